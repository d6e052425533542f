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
#include "engine/glyph_tables.h"
#include "engine/zemlo_terminal.h"

namespace {
constexpr uint16_t kSpace = 0x20;
constexpr int kExtraGlyphCodes = kGlyphCount - 64;  // M1 codes 0-73

// Position registers may hold any int; sums are taken without overflow.
inline int WrapSum(int a, int b) { return static_cast<int>((static_cast<unsigned>(a) + static_cast<unsigned>(b)) & 511); }
}  // namespace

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
        m_display.StoreShadowChar(m_X, m_Y, ch, CharStyle(), size2);
        DrawFontChar(m_X, m_Y, ch);
        return;
    }
    const bool merged = m_display.StoreShadowChar(m_X, m_Y, ch, CharStyle(), size2);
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
    // A ship of the Empire game draws in its team's colour, with the
    // current colours back afterwards (untraced).
    const RgbColor savedFg = m_currentFg, savedBg = m_currentBg;
    bool shipColored = false;
    if (!m_settings.noColorShips && (memory == 2 || memory == 3)) {
        const int team = ShipTeamFor(memory + 4 * code);
        if (team >= 0) {
            SetColors(m_settings.shipColor[team], m_settings.backgroundShip);
            shipColored = true;
        }
    }
    m_display.PlotGlyph(x, y, GlyphFor(memory, code), CharStyle(), merged);
    if (shipColored) {
        m_currentFg = savedFg;
        m_currentBg = savedBg;
        m_display.SetColours(savedFg, savedBg);
    }
}
