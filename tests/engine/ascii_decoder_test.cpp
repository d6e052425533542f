// ASCII decoder: plain-terminal phase, escapes and controls, coordinate
// assembly, data modes, text, echo replies, SSF and skipping.
#include "ascii_fixture.h"
#include "engine/glyph_tables.h"

namespace {
using namespace ascii;

// True when the glyph of table entry index is drawn at (x, y) in fg on bg.
::testing::AssertionResult GlyphAt(const AsciiTerminal& t, const uint16_t* glyph, int x, int y)
{
    // Each glyph word is one column, left to right, bit 0 its lowest dot, since y grows upward.
    // Cleared bits must show the background, so dots left from an earlier character fail too.
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 16; ++j) {
            const bool set = (glyph[i] >> j) & 1;
            if (t.Pixel(x + i, y + j) != (set ? t->Display().ForegroundPixel() : t->Display().BackgroundPixel()))
                return ::testing::AssertionFailure() << "dot " << i << "," << j;
        }
    return ::testing::AssertionSuccess();
}

TEST(AsciiPlainPhase, TextReturnAndLineFeed)
{
    AsciiTerminal t;
    EXPECT_TRUE(t.Feed("A"));
    EXPECT_TRUE(t.Feed("B"));
    EXPECT_TRUE(GlyphAt(t, kGlyphTable[64 + 1], 0, 496));
    EXPECT_TRUE(GlyphAt(t, kGlyphTable[64 + 2], 8, 496));
    EXPECT_EQ(t->Display().TextAt(0, 31).character, u'A');
    EXPECT_EQ(t->Display().TextAt(1, 31).character, u'B');
    EXPECT_EQ(t->m_X, 16);

    EXPECT_TRUE(t.Feed("\r"));
    EXPECT_EQ(t->m_X, 0);
    EXPECT_TRUE(t.Feed("\n"));
    EXPECT_EQ(t->m_Y, 480);
    EXPECT_EQ(t->ModeByte(), 0x0D);
    EXPECT_TRUE(t->m_asciiPlainPhase);
}

TEST(AsciiPlainPhase, LineFeedOnTheBottomLineScrolls)
{
    AsciiTerminal t;
    t.Feed(std::string(31, '\n'));
    ASSERT_EQ(t->m_Y, 0);
    t.Feed("Z");
    // Taken before the scroll, to check that the selection pixels move up 16 dots together with
    // the picture.
    const uint32_t selectionAtZ = t->Display().SelectionPixel(1, 0);
    const int clearsBefore = t.selectionClears;

    t.Feed("\n");
    // The position stays while the picture moves up: Z, code 032 octal, goes from row 0 to row 1
    // and a blank line takes its place.
    EXPECT_EQ(t->m_Y, 0);
    EXPECT_TRUE(GlyphAt(t, kGlyphTable[64 + 032], 0, 16));
    EXPECT_EQ(t->Display().TextAt(0, 1).character, u'Z');
    EXPECT_EQ(t->Display().TextAt(0, 0).character, u' ');
    EXPECT_EQ(t->Display().SelectionPixel(1, 16), selectionAtZ);
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 16; ++y)
            ASSERT_EQ(t.Pixel(x, y), t->Display().BackgroundPixel());
    EXPECT_EQ(t.selectionClears, clearsBefore + 1);
}

TEST(AsciiPlainPhase, IgnoresEscapesAndHighBytes)
{
    AsciiTerminal t;
    t.Feed("Q");
    EXPECT_FALSE(t.Feed(Esc('\x0c')));
    EXPECT_EQ(t->Display().TextAt(0, 31).character, u'Q');
    EXPECT_TRUE(t->DecodeWord(0x85, true));
    EXPECT_FALSE(t->DecodeWord(WordConnected, true));
    EXPECT_EQ(t->m_X, 8);
    EXPECT_TRUE(t->m_asciiPlainPhase);
}

// The connection sends XON/XOFF from its own threads: it learns at once
// when the host turns flow control on and when PLATO mode ends.
TEST(AsciiPlatoMode, TheConnectionFollowsTheFlowControlSwitch)
{
    AsciiTerminal t;
    t.Feed(Echo(0x52));
    EXPECT_FALSE(t.link->settings.asciiFlowControl);  // plain phase: no flow control
    t.Plato();
    t.Feed(Echo(0x52));
    EXPECT_TRUE(t.link->settings.asciiFlowControl);
    t.Feed(Esc('\x03'));
    EXPECT_FALSE(t.link->settings.asciiFlowControl);
}

TEST(AsciiPlatoMode, EnteringAndLeaving)
{
    AsciiTerminal t;
    ascii::TraceCapture trace;
    t.Plato();
    EXPECT_FALSE(t->m_asciiPlainPhase);
    EXPECT_EQ(t->ModeByte(), 0x0D);
    t.Feed(MoveTo(100, 200) + Esc('\x02'));
    EXPECT_EQ(t->m_X, 100);
    EXPECT_EQ(t->m_Y, 200);
    EXPECT_NE(trace.Text().find("Still in PLATO terminal mode"), std::string::npos);

    // Each flag is switched on first, so that the checks show which ones leaving clears and that
    // xor survives.
    t.Feed(Echo(0x52) + Echo(0x60) + Esc('\x16') + Esc('\x03'));
    EXPECT_TRUE(t->m_asciiPlainPhase);
    EXPECT_FALSE(t->m_flowControl);
    EXPECT_FALSE(t->m_featuresReported);
    EXPECT_TRUE(t->m_xorMode);  // modes are kept
    EXPECT_EQ(t->m_X, 0);
    EXPECT_EQ(t->m_Y, 496);
}

TEST(AsciiPlatoMode, EscapesSetModes)
{
    AsciiTerminal t;
    t.Plato();
    struct Case {
        char c;
        int modeByte;
        bool xorMode;
    } cases[] = {
        {'\x11', 0x0C, false}, {'\x12', 0x0F, false}, {'\x13', 0x0E, false}, {'\x14', 0x0D, false},
        {'\x16', 0x0E, true},  {'P', 0x0A, false},    {'S', 0x0A, false},    {'T', 0x16, false},
        {'U', 0x1A, false},    {'V', 0x1E, false},
    };
    for (const Case& c : cases) {
        // 0x0E is data mode 3 with write bits 2. The control-code escapes replace the low two
        // bits, so 0x11 gives 0x0C, and the letters replace the data mode above them, so P gives 2
        // * 4 + 2 = 0x0A. The xor flag starts as the opposite of what is expected.
        t->SetModeByte(0x0E);
        t->m_xorMode = !c.xorMode;
        EXPECT_FALSE(t.Feed(Esc(c.c)));
        EXPECT_EQ(t->ModeByte(), c.modeByte) << int(c.c);
        EXPECT_EQ(t->m_xorMode, c.xorMode) << int(c.c);
    }
    t.Feed(Esc('E') + Esc('K') + Esc('M') + Esc('O'));
    EXPECT_EQ(t->CharMemorySelected(), 3);
    EXPECT_EQ(t->CharModeByte() & 0x61, ZemloTerminal::CharVertical | ZemloTerminal::CharReverse |
                                            ZemloTerminal::CharSize2);
    t.Feed(Esc('B') + Esc('J') + Esc('L') + Esc('N'));
    EXPECT_EQ(t->CharModeByte(), 0);
}

TEST(AsciiPlatoMode, ControlCharactersKeepXor)
{
    AsciiTerminal t;
    t.Plato();
    t->m_xorMode = true;
    // Unlike the escapes that choose a data mode, which clear the xor flag, these single control
    // characters leave it set.
    struct Case {
        char c;
        int dataMode;
    } cases[] = {{'\x1c', 0}, {'\x1d', 1}, {'\x1f', 3}, {'\x19', 4}};
    for (const Case& c : cases) {
        EXPECT_FALSE(t.Feed(std::string(1, c.c)));
        EXPECT_EQ(t->DataMode(), c.dataMode);
        EXPECT_TRUE(t->m_xorMode);
    }
    EXPECT_EQ(t->Classic().DataWordCount(), 0);
}

TEST(AsciiPlatoMode, FullScreenEraseReportsAChange)
{
    AsciiTerminal t;
    t.Plato();
    // The literal is in two parts because the A, a hexadecimal digit, would otherwise be read as
    // part of the \x1f escape.
    t.Feed(MoveTo(8, 8) + "\x1f" "A");
    EXPECT_NE(t.Pixel(8, 12), t->Display().BackgroundPixel());
    EXPECT_TRUE(t.Feed(Esc('\x0c')));
    EXPECT_EQ(t.Pixel(8, 12), t->Display().BackgroundPixel());
}

TEST(AsciiCoordinates, PartsAndTheirRegisters)
{
    // Bytes 0x60 to 0x7F carry the low five bits of Y and 0x40 to 0x5F those of X, which end the
    // coordinate. Bytes 0x20 to 0x3F carry high bits, of Y at first and of X once low Y has come:
    // \x61\x21\x43 gives Y 6 * 32 + 1 = 193 and X 1 * 32 + 3 = 35. Parts not sent keep their old
    // bits, so \x45 alone turns X 100 into 3 * 32 + 5 = 101.
    struct Case {
        const char* name;
        std::string bytes;
        int x, y;
    } cases[] = {
        {"all four parts", "\x2f\x7f\x30\x5f", 31, 511},  // low X drops the bit 9 of high X 16
        {"low X alone", "\x45", 101, 200},
        {"low Y and low X", "\x61\x42", 98, 193},
        {"high X needs a part before", "\x61\x21\x43", 35, 193},
        {"high Y of 16 without low Y", "\x30\x42", 98, 520},
        {"a byte with the top bit does not count", "\x80\x41", 97, 200},
    };
    for (const Case& c : cases) {
        AsciiTerminal t;
        t.Plato();
        t.Feed(MoveTo(100, 200) + Esc('2') + c.bytes);
        EXPECT_EQ(t->m_X, c.x) << c.name;
        EXPECT_EQ(t->m_Y, c.y) << c.name;
        EXPECT_EQ(t->Ascii().CurrentField(), AsciiDecoder::FieldData) << c.name;
    }
}

TEST(AsciiCoordinates, DotsCarryABigYIntoX)
{
    AsciiTerminal t;
    t.Plato();
    t.Feed(MoveTo(0, 5) + Esc('\x12') + "\x1c");
    // The packed word is the sum of X * 512 and Y: 5 * 512 + 517 = 3077 = 6 * 512 + 5, which is
    // the dot 6, 5. Joining the two with a bitwise or would lose the carry and light 5, 5.
    EXPECT_TRUE(t.Feed("\x30\x45"));  // Y = 517 packed with X = 5
    EXPECT_EQ(t.Pixel(6, 5), t->Display().ForegroundPixel());
    EXPECT_EQ(t.Pixel(5, 5), t->Display().BackgroundPixel());
}

TEST(AsciiCoordinates, LinesMoveFirstThenDraw)
{
    AsciiTerminal t;
    t.Plato();
    t.Feed(Esc('\x12'));
    EXPECT_FALSE(t.Feed("\x1d" + Coord(10, 20)));
    EXPECT_EQ(t.Pixel(10, 20), t->Display().BackgroundPixel());
    EXPECT_TRUE(t.Feed(Coord(30, 20)));
    for (int x = 10; x <= 30; ++x)
        EXPECT_EQ(t.Pixel(x, 20), t->Display().ForegroundPixel()) << x;
    EXPECT_EQ(t->m_X, 30);
}

TEST(AsciiCoordinates, BlockEraseOnTheSecondCorner)
{
    AsciiTerminal t;
    t.Plato();
    t.Feed(Esc('\x12'));
    EXPECT_FALSE(t.Feed("\x19" + Coord(100, 100)));
    // Both corners belong to the block: columns 100 to 109, rows 90 to 100. In this write mode it
    // is filled with the foreground.
    EXPECT_TRUE(t.Feed(Coord(109, 90)));
    EXPECT_EQ(t.Pixel(100, 90), t->Display().ForegroundPixel());
    EXPECT_EQ(t.Pixel(109, 100), t->Display().ForegroundPixel());
    EXPECT_EQ(t.Pixel(110, 100), t->Display().BackgroundPixel());
    EXPECT_EQ(t->m_X, 100);
    // The position goes back to the first corner's X and to 15 dots under its Y: 100 - 15 = 85.
    EXPECT_EQ(t->m_Y, 85);
}

TEST(AsciiPosition, MarginCarriageReturnAndSteps)
{
    AsciiTerminal t;
    t.Plato();
    t.Feed(MoveTo(40, 300) + Esc('Z') + MoveTo(200, 300));
    EXPECT_EQ(t->Margin(), 40);
    t.Feed("\r");
    EXPECT_EQ(t->m_X, 40);
    EXPECT_EQ(t->m_Y, 284);
    t.Feed("\t\t\b\x0b");
    EXPECT_EQ(t->m_X, 48);
    EXPECT_EQ(t->m_Y, 300);
    // In double size a line is 32 dots and ESC @ rises 10; back in normal size ESC A sinks 5.
    t.Feed(Esc('O') + "\n");
    EXPECT_EQ(t->m_Y, 268);
    t.Feed(Esc('@'));
    EXPECT_EQ(t->m_Y, 278);
    t.Feed(Esc('N') + Esc('A'));
    EXPECT_EQ(t->m_Y, 273);

    t.Feed(Esc('K') + MoveTo(100, 60) + Esc('Z'));
    EXPECT_EQ(t->Margin(), 60);
    t.Feed("\r");
    EXPECT_EQ(t->m_Y, 60);
    EXPECT_EQ(t->m_X, 116);  // vertical: the line step is negated
    t.Feed("\x0c");
    EXPECT_EQ(t->m_X, 0);
    EXPECT_EQ(t->m_Y, -17);
}

TEST(AsciiText, ColumnsAndMemories)
{
    TerminalSettings settings;
    settings.noColorShips = true;  // M2 code 041 is an Empire ship
    AsciiTerminal t(settings);
    t.Plato();
    t.Feed(Esc('\x14') + "\x1f" + MoveTo(16, 32));
    EXPECT_TRUE(t.Feed("a"));
    EXPECT_TRUE(GlyphAt(t, kGlyphTable[1], 16, 32));
    EXPECT_EQ(t->Display().TextAt(2, 2).character, u'a');
    EXPECT_EQ(t->m_X, 24);

    t.Feed(Esc('C') + "0");  // M1 selected: alpha
    EXPECT_TRUE(GlyphAt(t, kGlyphTable[64 + 061], 24, 32));
    EXPECT_EQ(t->Display().TextAt(3, 2).character, u'\u03B1');
    t.Feed(">");  // an extra glyph
    EXPECT_TRUE(GlyphAt(t, kGlyphTable[129], 32, 32));
    EXPECT_EQ(t->m_X, 40);
    EXPECT_TRUE(t.Feed("K"));  // no character in the M1 column
    EXPECT_EQ(t->m_X, 40);

    // Each character takes 8 words, one per column, so code 041 octal starts at word 8 * 33 = 264.
    // The shifted pattern makes neighbouring columns differ, which catches columns drawn in the
    // wrong order.
    for (int i = 0; i < 8; ++i)
        t->m_charMemory[8 * 041 + i] = static_cast<uint16_t>(0x1111 << (i & 3));
    t.Feed(Esc('D') + "A");
    EXPECT_TRUE(GlyphAt(t, &t->m_charMemory[8 * 041], 40, 32));
    EXPECT_EQ(t->m_X, 48);

    t.Feed(Esc('B') + "\x7f");
    EXPECT_EQ(t->m_X, 48);
}

// The host loads a full-dot M2 "A" (key 134, a romulan ship) and plots it:
// with the settings of a fresh profile every dot of it shows.
TEST(AsciiText, AFullDotShipIsVisibleWithFreshSettings)
{
    AsciiTerminal t;
    t.Plato();
    // The load address counts bytes: 8 words of 2 bytes per character from 0x2340. Each 16-bit
    // word goes out as three units of six bits.
    t.Feed(Esc('W') + SixBits(0x2340 + 16 * 041, 3) + Esc('P'));
    for (int column = 0; column < 8; ++column)
        t.Feed(SixBits(0xFFFF, 3));
    t.Feed(Esc('\x14') + "\x1f" + MoveTo(80, 160) + Esc('D') + "A");
    const uint32_t background = t.Pixel(0, 0);
    for (int x = 80; x < 88; ++x)
        for (int y = 160; y < 176; ++y)
            ASSERT_NE(t.Pixel(x, y), background) << x << "," << y;
    EXPECT_EQ(t.Pixel(80, 160), t->Display().PixelOf(kDefaultShipColors[0]));
}

TEST(AsciiText, OutlineFontDrawsOnlyM0)
{
    AsciiTerminal t;
    t.Plato();
    t->m_font.faceName = "Courier";
    t->m_font.size = 16;
    t->ApplyFont();
    ASSERT_TRUE(t->m_outlineFontMode);
    t.Feed("\x1f" + MoveTo(50, 100) + "W");
    ASSERT_EQ(t.fonts.drawn.size(), 1u);
    EXPECT_EQ(t.fonts.drawn[0].character, U'W');
    // The step is the width the font reports, not the fixed 8 dots; M1 below still uses the glyph
    // table and its step of 8.
    EXPECT_EQ(t->m_X, 50 + t.fonts.width);
    EXPECT_EQ(t->Display().TextAt(6, 6).character, u'W');

    t.Feed(Esc('C') + "0");
    EXPECT_EQ(t.fonts.drawn.size(), 1u);
    EXPECT_EQ(t->m_X, 50 + t.fonts.width + 8);
}

TEST(AsciiEcho, RepliesThroughTheSendPath)
{
    struct Case {
        int echo;
        int reply;  // -1: none
    } cases[] = {
        {0x52, 0x53}, {0x60, 0x69}, {0x70, 0x7C}, {0x71, 0x10}, {0x72, 0x00},
        {0x73, 0x60}, {0x7B, -1},   {0x05, 0x05}, {0x1F0 + 0x05, 0x75},  // only the low 7 bits count
    };
    for (const Case& c : cases) {
        TerminalSettings settings;
        settings.termtype = 3;
        // A fresh terminal for each request, since some of them set flags that would carry over to
        // the next case.
        AsciiTerminal t(settings);
        t.Plato();
        t.Feed(Echo(c.echo));
        // A reply is sent as a key with 0x80 added. For the last row 0x1F5 cut to seven bits is
        // 0x75.
        const std::vector<unsigned char> expected =
            c.reply < 0 ? std::vector<unsigned char>{} : ReplyBytes(0x80 + c.reply);
        EXPECT_EQ(t.SentBytes(), expected) << std::hex << c.echo;
    }
}

TEST(AsciiEcho, FlagsBellMarAndDeferral)
{
    AsciiTerminal t;
    t.Plato();
    t.Feed(Echo(0x52) + Echo(0x60) + Echo(0x7B));
    EXPECT_TRUE(t->m_flowControl);
    EXPECT_TRUE(t->m_featuresReported);
    EXPECT_EQ(t.bells, 1);

    t.sent.clear();
    // Request 0x7D answers with the memory address. The address 0x7B gets no reply, and 0x8123 is
    // stored without its top bit as 0x0123.
    t.Feed(Esc('W') + SixBits(0x7B, 3) + Echo(0x7D));
    EXPECT_TRUE(t.sent.empty());
    t.Feed(Esc('W') + SixBits(0x8123, 3) + Echo(0x7D));
    EXPECT_EQ(t->m_memoryAddress, 0x0123u);
    EXPECT_EQ(t.SentBytes(), ReplyBytes(0x80 + 0x123));

    t.sent.clear();
    // With pending above the threshold the reply is kept as a key instead of being sent: 0x41 +
    // 0x80 = 0xC1.
    t.link->pending = ZemloTerminal::DeferredEchoThreshold + 1;
    t.Feed(Echo(0x41));
    EXPECT_TRUE(t.sent.empty());
    EXPECT_EQ(t->m_deferredEchoKey, 0xC1);
}

TEST(AsciiData, LoadMemoryThroughMode2)
{
    AsciiTerminal t;
    t.Plato();
    // Character 5 starts 5 * 8 * 2 = 80 bytes in. A loaded word has to reach both the machine's
    // RAM and the character memory, and moves the address on by 2.
    t.Feed(Esc('W') + SixBits(0x2340 + 2 * 8 * 5, 3) + Esc('P'));
    EXPECT_FALSE(t.Feed(SixBits(0xBEEF, 3)));
    EXPECT_EQ(t->Machine().ReadRAM16(0x2340 + 80), 0xBEEF);
    EXPECT_EQ(t->m_charMemory[8 * 5], 0xBEEF);
    EXPECT_EQ(t->m_memoryAddress, 0x2340u + 82);
}

TEST(AsciiData, Mode5CallsTheRoutineWithTheValue)
{
    AsciiTerminal t;
    t.Plato();
    // The routine halts at once, so the registers still hold what it was called with.
    t->Machine().WriteRAM(0x3000, 0x76);  // HALT
    t->Machine().WriteRAM16(TerminalRegisters::AddrMode5Vector, 0x3000);
    t.Feed(Esc('T'));
    // Six-bit units go out lowest first, and nothing runs until the third completes the 18 bits.
    // Of 0x31234 the low 16 go to DE as 0x1234 and the top two to C as 3.
    EXPECT_FALSE(t.Feed(SixBits(0x31234, 2)));
    EXPECT_TRUE(t.Feed(SixBits(0x31234 >> 12, 1)));
    EXPECT_EQ(t->Cpu().Reg(Z80::RegDE), 0x1234);
    EXPECT_EQ(t->Cpu().RegLow(Z80::RegBC), 3);
}

TEST(AsciiSsf, TouchSwitchAndCwsMode)
{
    AsciiTerminal t;
    t.Plato();
    t.Feed(Ssf(0x0420));
    EXPECT_TRUE(t.touchEnabled);
    t.Feed(Ssf(0x1C00));  // not aimed at the touch panel
    EXPECT_FALSE(t.touchEnabled);
    t.Feed(Ssf(0x1F00));
    EXPECT_EQ(t->Ascii().CwsState().mode, AsciiDecoder::CwsCollecting);
    t.Feed(Ssf(0x1D00));
    EXPECT_EQ(t->Ascii().CwsState().mode, AsciiDecoder::CwsReady);
}

TEST(AsciiFields, SkipThreeUnitsAfterRs)
{
    AsciiTerminal t;
    t.Plato();
    t.Feed(MoveTo(8, 8) + "\x1f" "A");
    const uint32_t lit = t.Pixel(8, 12);
    ASSERT_NE(lit, t->Display().BackgroundPixel());
    // An escape with its character is one unit, so the three skipped are erase, x and erase; the
    // next erase works again.
    EXPECT_FALSE(t.Feed("\x1e" + Esc('\x0c') + "x" + Esc('\x0c')));
    EXPECT_EQ(t.Pixel(8, 12), lit);
    EXPECT_EQ(t->m_X, 16);
    EXPECT_TRUE(t.Feed(Esc('\x0c')));
    EXPECT_EQ(t.Pixel(8, 12), t->Display().BackgroundPixel());
}

TEST(AsciiFields, AnEscapeAbandonsAField)
{
    AsciiTerminal t;
    t.Plato();
    const RgbColor before = t->m_hostFg;
    // The escape that begins MoveTo ends the colour field after two units, and the two bytes
    // behind the move must not be taken up as its rest.
    t.Feed(Esc('a') + "\x7f\x7f" + MoveTo(30, 40) + "\x7f\x7f");
    EXPECT_EQ(t->m_X, 30);
    EXPECT_EQ(t->m_Y, 40);
    EXPECT_TRUE(t->m_hostFg.SameRgb(before));
}

TEST(AsciiTrace, MessagesCarryTheUnit)
{
    AsciiTerminal t;
    ascii::TraceCapture trace;
    t.Plato();
    t.Feed(Esc('~') + Esc('\x13'));
    const std::string text = trace.Text();
    // The escape and its character form one unit, 0x1B7E for the tilde, printed as 15576 in octal;
    // 126 is the character alone.
    EXPECT_NE(text.find("0015576 seq      2 wc   0 Other unknown ESCAPE sequence: 126"), std::string::npos) << text;
    EXPECT_NE(text.find("load mode 14"), std::string::npos) << text;
}

}  // namespace
