// DisplayModel: character glyphs into the display pixels and the selection,
// and characters into the text shadow.
//
// Glyphs are 8 x 16 dots (16 x 32 in size 2), rotated a quarter turn
// counter-clockwise in vertical writing. The selection shows every
// character upright at the cell holding its position, black on gray.
#include <algorithm>
#include <array>

#include "engine/display_model.h"
#include "engine/glyph_tables.h"
#include "engine/screen_text_listener.h"

namespace {
constexpr uint16_t kSpace = 0x20;
constexpr uint16_t kAcute = 0x0301;
constexpr uint16_t kGrave = 0x0300;
constexpr uint16_t kCaron = 0x030C;
constexpr uint16_t kCedilla = 0x0327;
constexpr int kErase = 2, kWrite = 3;  // write/erase modes

bool IsCombiningMark(uint16_t ch)
{
    return ch >= 0x0300 && ch <= 0x036F;
}

// One glyph dot onto one pixel: set dots take the set colour (XOR-combined
// in XOR mode), clear dots the clear colour unless they leave the pixel be.
// A select, not a branch: glyph dots are no pattern a branch predictor
// learns, and a kept pixel is written back unchanged.
template <bool Xor, bool KeepClear>
inline void PaintDot(uint32_t& pixel, bool set, uint32_t setColor, uint32_t clearColor, uint32_t alpha)
{
    const uint32_t old = pixel;
    const uint32_t drawn = Xor ? ((old ^ setColor) | alpha) : setColor;
    pixel = set ? drawn : (KeepClear ? old : clearColor);
}

// Calls dot(row, column, set) for every dot of the glyph, in buffer rows
// and columns, row by row of the buffer. Every dot of a glyph lands on a
// distinct place (the cell is smaller than the screen), so the order of the
// walk does not change the result, XOR included. The scale is a template
// argument: this loop is the whole cost of text.
template <int scale, typename Dot>
inline void WalkGlyph(int x, int y, const uint16_t* glyph, bool vertical, Dot dot)
{
    if (!vertical) {
        for (int j = 0; j < 16; ++j) {
            for (int sy = 0; sy < scale; ++sy) {
                const int row = 511 - ((y + scale * j + sy) & 511);
                for (int i = 0; i < 8; ++i) {
                    const bool set = (glyph[i] >> j) & 1;
                    for (int sx = 0; sx < scale; ++sx)
                        dot(row, (x + scale * i + sx) & 511, set);
                }
            }
        }
        return;
    }
    // Vertical: bit j of column i is dot (x - s*j, y + s*i); a size-2 block
    // grows to the right and downwards.
    for (int i = 0; i < 8; ++i) {
        const uint16_t column = glyph[i];
        for (int sy = 0; sy < scale; ++sy) {
            const int row = 511 - ((y + scale * i - sy) & 511);
            for (int j = 0; j < 16; ++j) {
                const bool set = (column >> j) & 1;
                for (int sx = 0; sx < scale; ++sx)
                    dot(row, (x - scale * j + sx) & 511, set);
            }
        }
    }
}

template <typename Dot>
void WalkAtScale(int x, int y, const uint16_t* glyph, bool vertical, int scale, Dot dot)
{
    if (scale == 1)
        WalkGlyph<1>(x, y, glyph, vertical, dot);
    else
        WalkGlyph<2>(x, y, glyph, vertical, dot);
}

template <bool Xor, bool KeepClear>
void BlitGlyph(uint32_t* bitmap, int x, int y, const uint16_t* glyph, uint32_t setColor, uint32_t clearColor,
               uint32_t alpha, bool vertical, int scale)
{
    WalkAtScale(x, y, glyph, vertical, scale, [=](int row, int column, bool set) {
        PaintDot<Xor, KeepClear>(bitmap[row * 512 + column], set, setColor, clearColor, alpha);
    });
}

// An 8 x 8 bit matrix, a byte a row, mirrored on its diagonal: bit c of
// byte r becomes bit r of byte c.
uint64_t Transposed(uint64_t x)
{
    uint64_t t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAull;
    x ^= t ^ (t << 7);
    t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCull;
    x ^= t ^ (t << 14);
    t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ull;
    return x ^ t ^ (t << 28);
}

// The glyph's 16 rows, a byte each: bit i of row j is column i's bit j.
std::array<uint8_t, 16> GlyphRows(const uint16_t* glyph)
{
    std::array<uint8_t, 16> rows{};
    for (int half = 0; half < 2; ++half) {
        uint64_t columns = 0;
        for (int i = 0; i < 8; ++i)
            columns |= uint64_t((glyph[i] >> (8 * half)) & 0xFF) << (8 * i);
        const uint64_t transposed = Transposed(columns);
        for (int j = 0; j < 8; ++j)
            rows[8 * half + j] = uint8_t(transposed >> (8 * j));
    }
    return rows;
}

// Each bit twice: bit i becomes bits 2i and 2i + 1.
uint16_t Doubled(uint8_t bits)
{
    unsigned wide = bits;
    wide = (wide | (wide << 4)) & 0x0F0Fu;
    wide = (wide | (wide << 2)) & 0x3333u;
    wide = (wide | (wide << 1)) & 0x5555u;
    return uint16_t(wide | (wide << 1));
}

// Upright at a cell's corner, each row of a glyph is whole bytes of the
// selection: the common case, done a byte at a time.
void MarkUprightGlyph(SelectionImage& image, int x, int y, const uint16_t* glyph, bool keepClear, int scale)
{
    const std::array<uint8_t, 16> rows = GlyphRows(glyph);
    for (int j = 0; j < 16; ++j) {
        if (scale == 1) {
            image.PutCellRow(x, 511 - ((y + j) & 511), rows[j], keepClear);
            continue;
        }
        const uint16_t wide = Doubled(rows[j]);
        for (int sy = 0; sy < 2; ++sy) {
            const int row = 511 - ((y + 2 * j + sy) & 511);
            image.PutCellRow(x, row, uint8_t(wide), keepClear);
            image.PutCellRow(x + 8, row, uint8_t(wide >> 8), keepClear);
        }
    }
}

// Turned a quarter, a glyph's rows cross the bytes: dot by dot.
template <bool KeepClear>
void MarkVerticalGlyph(SelectionImage& image, int x, int y, const uint16_t* glyph, int scale)
{
    WalkAtScale(x, y, glyph, true, scale, [&image](int row, int column, bool set) {
        if (set || !KeepClear)
            image.Put(column, row, set);
    });
}
}  // namespace

void DisplayModel::PlotGlyph(int x, int y, const uint16_t* glyph, const GlyphStyle& style, bool merged)
{
    const int writeMode = style.pen.writeMode & 3;
    uint32_t setColor = m_foreground, clearColor = m_background;
    const uint16_t* selectionGlyph = glyph;
    if (!style.pen.xorMode && !(writeMode & 1)) {
        std::swap(setColor, clearColor);
        if (writeMode == kErase)
            selectionGlyph = kGlyphTable[kBlankGlyph];
    }
    DrawGlyph(x, y, glyph, setColor, clearColor, writeMode & 2, style);
    DrawSelectionGlyph(x & ~7, y & ~15, selectionGlyph, merged, style);
}

void DisplayModel::DrawGlyph(int x, int y, const uint16_t* glyph, uint32_t setColor, uint32_t clearColor,
                             bool keepClear, const GlyphStyle& style)
{
    x &= Size - 1;  // every dot address is taken modulo 512 anyway
    y &= Size - 1;
    const bool vertical = style.vertical;
    const int scale = style.size2 ? 2 : 1;
    if (vertical)  // see WalkGlyph for the dots each orientation reaches
        NoteDrawnDots(x - 15 * scale, y - (scale - 1), 16 * scale, 8 * scale);
    else
        NoteDrawnDots(x, y, 8 * scale, 16 * scale);
    const uint32_t alpha = m_layout.alphaMask;
    uint32_t* bitmap = m_display.data();
    if (style.pen.xorMode) {
        if (keepClear)
            BlitGlyph<true, true>(bitmap, x, y, glyph, setColor, clearColor, alpha, vertical, scale);
        else
            BlitGlyph<true, false>(bitmap, x, y, glyph, setColor, clearColor, alpha, vertical, scale);
    } else if (keepClear) {
        BlitGlyph<false, true>(bitmap, x, y, glyph, setColor, clearColor, alpha, vertical, scale);
    } else {
        BlitGlyph<false, false>(bitmap, x, y, glyph, setColor, clearColor, alpha, vertical, scale);
    }
}

// At a cell's corner. The selection is no part of the drawn extent: a
// whole erase clears it whole.
void DisplayModel::DrawSelectionGlyph(int x, int y, const uint16_t* glyph, bool keepClear, const GlyphStyle& style)
{
    const int scale = style.size2 ? 2 : 1;
    if (!style.vertical)
        MarkUprightGlyph(m_selection, x, y, glyph, keepClear, scale);
    else if (keepClear)
        MarkVerticalGlyph<true>(m_selection, x, y, glyph, scale);
    else
        MarkVerticalGlyph<false>(m_selection, x, y, glyph, scale);
}

bool DisplayModel::StoreShadowChar(int x, int y, uint16_t character, const GlyphStyle& style, bool clearNeighbours)
{
    x &= Size - 1;
    y &= Size - 1;
    const bool vertical = style.vertical;
    const bool size2 = style.size2;
    const int writeMode = style.pen.writeMode & 3;
    bool merged = false;
    uint16_t ch = character;

    if (writeMode == kErase)
        ch = kSpace;
    if (writeMode == kWrite) {
        const int deltaAlong = vertical ? y - m_lastShadowY : x - m_lastShadowX;
        const int deltaAcross = vertical ? x - m_lastShadowX : y - m_lastShadowY;
        const int half = size2 ? 8 : 4;
        const bool acrossClose = size2 ? (deltaAcross >= -20 && deltaAcross <= 22)
                                       : (deltaAcross >= -10 && deltaAcross <= 11);
        if ((deltaAlong == 0 || deltaAlong == half) && acrossClose) {
            merged = (ch == u'E' || ch == u'e') ? deltaAlong == half : deltaAlong == 0;
            if (const uint16_t mark = CombiningMarkFor(ch))
                ch = mark;
            if (ch == kAcute && deltaAcross < 0)
                ch = kCedilla;
        }
    }

    // The cell written: the last one stored for a mark, else this one.
    const int column = merged ? m_lastShadowX >> 3 : x >> 3;
    const int row = merged ? m_lastShadowY >> 4 : y >> 4;
    ShadowCell cell = TextAt(column, row);
    // A character written over an erased (space) cell replaces the space:
    // kept as a mark it would be lost when the cell is copied. Accents still
    // combine with a space, giving their spacing forms.
    const bool overBlank = cell.character == kSpace && !IsCombiningMark(ch);
    if (merged && cell.character != 0 && !overBlank) {
        if (cell.mark1 == 0)
            cell.mark1 = ch;
        else if (ch == kAcute && cell.mark1 == kGrave)
            cell.mark1 = kCaron;
        else
            cell.mark2 = ch;
        SetTextCell(column, row, cell);
        return true;
    }
    SetTextCell(column, row, ShadowCell{ch, 0, 0, 0});
    m_lastShadowX = x;
    m_lastShadowY = y;
    if (clearNeighbours) {
        const int own = x >> 3, ownRow = y >> 4;
        SetTextCell(own + 1, ownRow, ShadowCell{});
        SetTextCell(own, ownRow + 1, ShadowCell{});
        SetTextCell(own + 1, ownRow + 1, ShadowCell{});
    }
    return false;
}

void DisplayModel::SetTextCell(int column, int row, const ShadowCell& cell)
{
    m_textShadow[CellIndex(column, row)] = cell;
    TextChanged(column & (ShadowColumns - 1), 1, row & (ShadowRows - 1), 1);
}
