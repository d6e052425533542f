// Character generator: classic 6-bit codes into glyph dots, the control
// codes that move the position, and the text shadow that copying reads.
//
// Glyphs are 8 x 16 dots (16 x 32 in size 2), rotated a quarter turn
// counter-clockwise in vertical writing. Memories: M0 and M1 are built in,
// M2 and M3 are the loadable character memory. M4-M7 can be selected but
// have no storage: their characters draw as a blank cell (clear dots per
// the write mode) and are recorded as spaces, so that nothing is read
// outside the tables. M2 and M3 characters have no known Unicode meaning
// and are recorded as spaces too.
#include <algorithm>

#include "engine/glyph_tables.h"
#include "engine/zemlo_terminal.h"

namespace {
constexpr uint16_t kSpace = 0x20;
constexpr uint16_t kAcute = 0x0301;
constexpr uint16_t kGrave = 0x0300;
constexpr uint16_t kCaron = 0x030C;
constexpr uint16_t kCedilla = 0x0327;
constexpr int kExtraGlyphCodes = kGlyphCount - 64;  // M1 codes 0-73

inline int Wrap(int v) { return v & 511; }
// Position registers may hold any int; sums are taken without overflow.
inline int WrapSum(int a, int b) { return static_cast<int>((static_cast<unsigned>(a) + static_cast<unsigned>(b)) & 511); }
}  // namespace

int ShipTeamFor(int key)
{
    const ShipColorEntry* end = kShipColors + kShipColorCount;
    const ShipColorEntry* it =
        std::lower_bound(kShipColors, end, key, [](const ShipColorEntry& e, int k) { return e.key < k; });
    return (it != end && it->key == key) ? it->team : -1;
}

uint16_t CombiningMarkFor(uint16_t spacing)
{
    for (const OverstrikeMark& m : kOverstrikeMarks)
        if (m.spacing == spacing)
            return m.combining;
    return 0;
}

static bool IsCombiningMark(uint16_t ch)
{
    return ch >= 0x0300 && ch <= 0x036F;
}

static bool OutlineApplies(bool outlineMode, int memory)
{
    return outlineMode && memory <= 1;
}

int ZemloTerminal::AlongStep() const
{
    const uint8_t b = CharModeByte();
    if (OutlineApplies(m_outlineFontMode, CharMemorySelected()))
        return 8;
    const int step = (b & CharSize2) ? 16 : 8;
    return (b & CharReverse) ? -step : step;
}

int ZemloTerminal::LineStep() const
{
    const uint8_t b = CharModeByte();
    if (OutlineApplies(m_outlineFontMode, CharMemorySelected()))
        return m_fontCharHeight;
    const int step = (b & CharSize2) ? 32 : 16;
    return (b & CharVertical) ? -step : step;
}

int ZemloTerminal::ScriptStep() const
{
    if (OutlineApplies(m_outlineFontMode, CharMemorySelected()))
        return m_fontCharHeight / 3;
    return LineStep() / 16 * 5;
}

void ZemloTerminal::PlotCharCode(int code)
{
    const int c = code & 077;
    const uint8_t b = CharModeByte();
    if (c == 077) {
        SetCharModeByte(b | CharUncover);
        return;
    }
    if (b & CharUncover) {
        SetCharModeByte(b & ~CharUncover);
        ApplyControlCode(c);
        return;
    }
    const int memory = CharMemorySelected();
    const uint16_t ch = memory <= 1 ? kGlyphUnicode[64 * memory + c] : kSpace;
    const bool size2 = b & CharSize2;
    if (OutlineApplies(m_outlineFontMode, memory)) {
        StoreShadowChar(m_X, m_Y, ch, size2);
        DrawFontChar(m_X, m_Y, ch);
        return;
    }
    const bool merged = StoreShadowChar(m_X, m_Y, ch, size2);
    PlotChar(m_X, m_Y, memory, c, merged);
    int& along = (b & CharVertical) ? m_Y : m_X;
    along = WrapSum(along, AlongStep());
}

void ZemloTerminal::ApplyControlCode(int code)
{
    const uint8_t b = CharModeByte();
    const bool vertical = b & CharVertical;
    int& along = vertical ? m_Y : m_X;
    int& across = vertical ? m_X : m_Y;
    switch (code) {
    case 010: along = WrapSum(along, -AlongStep()); break;
    case 011: along = WrapSum(along, AlongStep()); break;
    case 012: across = WrapSum(across, -LineStep()); break;
    case 013: across = WrapSum(across, LineStep()); break;
    case 014:
        m_Y = vertical ? LineStep() - 1 : 512 - LineStep();
        m_X = (b & CharReverse) ? 512 - AlongStep() : 0;
        break;
    case 015:
        along = Margin();
        across = WrapSum(across, -LineStep());
        break;
    case 016: across = WrapSum(across, ScriptStep()); break;
    case 017: across = WrapSum(across, -ScriptStep()); break;
    case 020: case 021: case 022: case 023: case 024: case 025: case 026: case 027:
        SetCharModeByte(static_cast<uint8_t>((b & ~CharMemoryMask) | ((code - 020) << 1)));
        break;
    case 030: SetCharModeByte(b & ~CharVertical); break;
    case 031: SetCharModeByte(b | CharVertical); break;
    case 032: SetCharModeByte(b & ~CharReverse); break;
    case 033: SetCharModeByte(b | CharReverse); break;
    case 034: SetCharModeByte(b & ~CharSize2); break;
    case 035: SetCharModeByte(b | CharSize2); break;
    default: break;
    }
}

const uint16_t* ZemloTerminal::GlyphFor(int memory, int code) const
{
    switch (memory) {
    case 0: return kGlyphTable[code & 077];
    case 1: return code >= 0 && code < kExtraGlyphCodes ? kGlyphTable[64 + code] : kGlyphTable[kBlankGlyph];
    case 2: return &m_charMemory[8 * (code & 077)];
    case 3: return &m_charMemory[512 + 8 * (code & 077)];
    default: return kGlyphTable[kBlankGlyph];
    }
}

void ZemloTerminal::PlotChar(int x, int y, int memory, int code, bool merged)
{
    const uint32_t savedFg = m_fgPixel, savedBg = m_bgPixel;
    const RgbColor savedCurrentFg = m_currentFg, savedCurrentBg = m_currentBg;
    bool shipColored = false;
    if (!m_settings.noColorShips && (memory == 2 || memory == 3)) {
        const int team = ShipTeamFor(memory + 4 * code);
        if (team >= 0) {
            SetColors(m_settings.shipColor[team], m_settings.backgroundShip);
            shipColored = true;
        }
    }

    const uint16_t* glyph = GlyphFor(memory, code);
    const int writeMode = WriteEraseMode();
    uint32_t setColor = m_fgPixel, clearColor = m_bgPixel;
    const uint16_t* selectionGlyph = glyph;
    if (!m_xorMode && !(writeMode & 1)) {
        std::swap(setColor, clearColor);
        if (writeMode == ModeErase)
            selectionGlyph = kGlyphTable[kBlankGlyph];
    }
    DrawGlyph(x, y, glyph, setColor, clearColor, ModeByte(), m_xorMode, m_display.data());
    DrawGlyph(x & ~7, y & ~15, selectionGlyph, m_selectionBlack, m_selectionGray, merged ? 3 : 1, false,
              m_selection.data());

    if (shipColored) {
        m_fgPixel = savedFg;
        m_bgPixel = savedBg;
        m_currentFg = savedCurrentFg;
        m_currentBg = savedCurrentBg;
    }
}

namespace {
// One glyph dot onto one pixel: set dots take the set colour (XOR-combined
// in XOR mode), clear dots the clear colour unless they leave the pixel be.
template <bool Xor, bool KeepClear>
inline void PaintDot(uint32_t& pixel, bool set, uint32_t setColor, uint32_t clearColor, uint32_t alpha)
{
    if (set)
        pixel = Xor ? ((pixel ^ setColor) | alpha) : setColor;
    else if (!KeepClear)
        pixel = clearColor;
}

// Walks the glyph row by row of the bitmap. Every dot of a glyph lands on
// a distinct pixel (the cell is smaller than the screen), so the order of
// the walk does not change the result, XOR included.
template <bool Xor, bool KeepClear>
void BlitGlyph(uint32_t* bitmap, int x, int y, const uint16_t* glyph, uint32_t setColor, uint32_t clearColor,
               uint32_t alpha, bool vertical, int scale)
{
    if (!vertical) {
        for (int j = 0; j < 16; ++j) {
            for (int sy = 0; sy < scale; ++sy) {
                uint32_t* row = bitmap + (511 - ((y + scale * j + sy) & 511)) * 512;
                for (int i = 0; i < 8; ++i) {
                    const bool set = (glyph[i] >> j) & 1;
                    for (int sx = 0; sx < scale; ++sx)
                        PaintDot<Xor, KeepClear>(row[(x + scale * i + sx) & 511], set, setColor, clearColor, alpha);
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
            uint32_t* row = bitmap + (511 - ((y + scale * i - sy) & 511)) * 512;
            for (int j = 0; j < 16; ++j) {
                const bool set = (column >> j) & 1;
                for (int sx = 0; sx < scale; ++sx)
                    PaintDot<Xor, KeepClear>(row[(x - scale * j + sx) & 511], set, setColor, clearColor, alpha);
            }
        }
    }
}
}  // namespace

void ZemloTerminal::DrawGlyph(int x, int y, const uint16_t* glyph, uint32_t setColor, uint32_t clearColor,
                              int modeByte, bool xorMode, uint32_t* bitmap)
{
    x &= 511;  // every dot address is taken modulo 512 anyway
    y &= 511;
    const bool keepClear = modeByte & 2;
    const uint8_t b = CharModeByte();
    const bool vertical = b & CharVertical;
    const int scale = (b & CharSize2) ? 2 : 1;
    if (vertical)  // see BlitGlyph for the dots each orientation reaches
        NoteDrawnDots(x - 15 * scale, y - (scale - 1), 16 * scale, 8 * scale);
    else
        NoteDrawnDots(x, y, 8 * scale, 16 * scale);
    if (xorMode) {
        if (keepClear)
            BlitGlyph<true, true>(bitmap, x, y, glyph, setColor, clearColor, m_alphaMask, vertical, scale);
        else
            BlitGlyph<true, false>(bitmap, x, y, glyph, setColor, clearColor, m_alphaMask, vertical, scale);
    } else if (keepClear) {
        BlitGlyph<false, true>(bitmap, x, y, glyph, setColor, clearColor, m_alphaMask, vertical, scale);
    } else {
        BlitGlyph<false, false>(bitmap, x, y, glyph, setColor, clearColor, m_alphaMask, vertical, scale);
    }
}

bool ZemloTerminal::StoreShadowChar(int x, int y, uint16_t character, bool clearNeighbours)
{
    x = Wrap(x);
    y = Wrap(y);
    const uint8_t b = CharModeByte();
    const bool vertical = b & CharVertical;
    const bool size2 = b & CharSize2;
    const int writeMode = WriteEraseMode();
    bool merged = false;
    uint16_t ch = character;

    if (writeMode == ModeErase)
        ch = kSpace;
    if (writeMode == ModeWrite) {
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

    const int column = (merged ? m_lastShadowX : x) >> 3, row = (merged ? m_lastShadowY : y) >> 4;
    ShadowCell& cell = ShadowAt(column, row);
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
        TellShadowRun(column, row, 1);
        return true;
    }
    cell = ShadowCell{ch, 0, 0, 0};
    m_lastShadowX = x;
    m_lastShadowY = y;
    TellShadowRun(column, row, 1);
    if (clearNeighbours) {
        const int left = x >> 3, bottom = y >> 4;
        ShadowAt(left + 1, bottom) = ShadowCell{};
        ShadowAt(left, bottom + 1) = ShadowCell{};
        ShadowAt(left + 1, bottom + 1) = ShadowCell{};
        TellShadowRun(left, bottom, 2);
        TellShadowRun(left, bottom + 1, 2);
    }
    return false;
}
