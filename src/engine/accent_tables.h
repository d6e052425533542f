// Accent and overstrike data shared by copying and pasting.
//
// PLATO writes an accented letter as the letter overstruck with an accent;
// the text shadow records such a cell as the base character followed by
// the combining marks written over it. Copying turns known overstrikes
// into one character (OverstrikeTable); pasting types a character as the
// keys that make the same overstrike (UnicodePasteKeys). Both directions
// are built from the same rows, so they cannot disagree: the composed
// letters are generated at build time from Unicode canonical composition,
// the rest is the small hand-kept data in accent_tables.cpp.
//
// Threading: the tables are built on first use and read-only afterwards.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

// One of PLATO's seven accents: the combining mark the text shadow holds,
// the spacing character a copy gives for the accent written over a space,
// and the key that follows ACCESS to type the accent.
struct Accent {
    char16_t mark;
    char16_t spacingForm;
    int platoKey;
};
constexpr int kAccentCount = 7;
extern const Accent kAccents[kAccentCount];

// A letter whose overstrike with an accent composes to one character.
struct ComposedLetter {
    char16_t base;
    char16_t mark;
    char16_t composed;
};
constexpr int kComposedLetterCount = 170;
extern const ComposedLetter kComposedLetters[kComposedLetterCount];

// A cell string of two or three code units (zero-padded) and the single
// character it copies as.
struct OverstrikeRow {
    std::array<char16_t, 4> key;
    char16_t result;
};
// 190 rows: the composed letters, an accent over a space, other overstrikes.
const std::vector<OverstrikeRow>& OverstrikeTable();
// The result for a cell string, or 0 when no row matches exactly.
char16_t LookUpOverstrike(const std::array<char16_t, 4>& key);

// A character beyond plain ASCII and the packed key sequence that types it.
struct PasteCharacter {
    char16_t character;
    uint32_t keys;
};
// 223 rows: the composed letters, the seven marks alone, other characters.
const std::vector<PasteCharacter>& UnicodePasteTable();
// The packed keys for a character, or kNoKeys.
uint32_t UnicodePasteKeys(char16_t character);

// Packs up to four PLATO keys, first key in the lowest byte; -1 = no key.
constexpr uint32_t PackKeys(int a, int b = -1, int c = -1, int d = -1)
{
    uint32_t packed = 0;
    int shift = 0;
    for (int key : {a, b, c, d}) {
        packed |= static_cast<uint32_t>(key < 0 ? 0xFF : key & 0xFF) << shift;
        shift += 8;
    }
    return packed;
}
// A packed sequence followed by more keys (the keys past four are dropped).
uint32_t AppendKeys(uint32_t packed, std::initializer_list<int> keys);
