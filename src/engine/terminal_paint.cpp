// The terminal's paint: a flood fill from the position with a pattern, for
// the ASCII protocol's paint field and MicroTutor's r.paint; the fill itself
// is the display model's (paint_fill.cpp).
//
// Patterns: 0 solid, 1-95 the M0-column character of ASCII byte p + 32,
// 96-223 the M1-column character of byte p - 96, 256 and up memory p >> 7,
// code p & 0x7F. A pattern naming no character paints nothing at all: bytes
// without a text-table entry, 224-255, memories above M3 (they have no
// storage) and codes above 63 (a loadable memory holds 64 characters).
#include "engine/ascii_tables.h"
#include "engine/trace_file.h"
#include "engine/zemlo_terminal.h"

namespace {
constexpr int kLastM0Pattern = 95;
constexpr int kLastM1Pattern = 223;
constexpr int kFirstMemoryPattern = 256;
constexpr int kLoadableCodes = 64;
constexpr int kLastLoadableMemory = 3;

// The character a pattern value names.
AsciiTextEntry PatternCharacter(int pattern)
{
    if (pattern >= 1 && pattern <= kLastM0Pattern)
        return AsciiTextFor(pattern + 0x20, AsciiTextColumn::M0);
    if (pattern > kLastM0Pattern && pattern <= kLastM1Pattern)
        return AsciiTextFor(pattern - 96, AsciiTextColumn::M1);
    if (pattern >= kFirstMemoryPattern) {
        const int memory = pattern >> 7;
        const int code = pattern & 0x7F;
        if (memory <= kLastLoadableMemory && code < kLoadableCodes)
            return {static_cast<int8_t>(memory), static_cast<int8_t>(code)};
    }
    return {-1, 0};
}
}  // namespace

void ZemloTerminal::PaintFill(int pattern)
{
    const uint16_t* tile = nullptr;
    if (pattern != 0) {
        const AsciiTextEntry character = PatternCharacter(pattern);
        if (!character.Defined())
            return;
        tile = GlyphFor(character.memory, character.code);
    }
    DisplayModel::PaintWalk marked, painted;
    if (!m_display.PaintFill(m_X, m_Y, tile, TraceFile::Instance().IsOpen(), marked, painted))
        return;
    Trace("paintwalker: %d pixels, %d max stack", marked.pixels, marked.maxStack);
    Trace("paintwalker: %d pixels, %d max stack", painted.pixels, painted.maxStack);
}
