// Tables of the character generator; see glyph_tables.cpp.
#pragma once

#include <cstdint>

constexpr int kGlyphCount = 138;
constexpr int kBlankGlyph = 055;  // M0 space: all dots clear

extern const uint16_t kGlyphTable[kGlyphCount][8];
extern const uint16_t kGlyphUnicode[kGlyphCount];

struct OverstrikeMark {
    uint16_t spacing;
    uint16_t combining;
};
constexpr int kOverstrikeCount = 7;
extern const OverstrikeMark kOverstrikeMarks[kOverstrikeCount];

struct ShipColorEntry {
    int key;
    int team;
};
constexpr int kShipColorCount = 72;
extern const ShipColorEntry kShipColors[kShipColorCount];

// Team 0-3 of a loadable character's ship-colour key, or -1.
int ShipTeamFor(int key);
// The combining mark for a spacing accent, or 0.
uint16_t CombiningMarkFor(uint16_t spacing);

// Generic font families, mapped to the toolkit's (or the renderer's) own.
enum class FontFamily { Default, Decorative, Roman, Script, Swiss, Modern, Teletype };

struct FontFace {
    int number;
    const char* faceName;
    FontFamily family;
};
constexpr int kFontFaceCount = 9;
extern const FontFace kFontFaces[kFontFaceCount];
