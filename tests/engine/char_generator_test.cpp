// Character generator: glyph placement, control codes, text shadow merging.
#include "engine/glyph_tables.h"
#include "engine_fixture.h"

namespace {
using namespace classic;

// Checks how character codes become dots, position moves, mode bits and text cells. The fixture
// owns one terminal; most tests set the write mode and position with host words, feed octal codes
// to PlotCharCode, then read the display pixels, the selection picture and the text shadow. Code
// 077 uncovers: the code after it acts as a control instead of a glyph, and that state stays in
// the terminal between calls. Some tests call PlotChar or StoreShadowChar directly to choose the
// exact spot, and the later ones build their own terminals to vary the settings.
class CharGeneratorTest : public ::testing::Test {
protected:
    RecordingTerminal t;
    // Data mode 3 makes the data words that follow carry characters; w picks how their dots are
    // written.
    void Mode(int w) { t.Words({LoadMode(w, 3)}); }
    void At(int x, int y) { t.Words({LoadX(x), LoadY(y)}); }
    // Hands the codes straight to the generator, so a sequence need not be padded to the three
    // characters of a word.
    void Codes(std::initializer_list<int> codes)
    {
        for (int c : codes)
            t->PlotCharCode(c);
    }
    // True when the glyph dot (column i, bit j) of M0 code is lit at (x, y).
    bool GlyphDot(int code, int i, int j) const { return (kGlyphTable[code][i] >> j) & 1; }
};

TEST_F(CharGeneratorTest, PlotsGlyphColumnsBottomUpAndAdvances)
{
    Mode(ZemloTerminal::ModeWrite);
    At(16, 32);
    Codes({01});  // 'a'
    // The comparison runs both ways: a dot lit outside the glyph fails just as a missing one does.
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 16; ++j)
            EXPECT_EQ(t.Pixel(16 + i, 32 + j) == t->Display().ForegroundPixel(), GlyphDot(01, i, j)) << i << "," << j;
    EXPECT_EQ(t->m_X, 24);
    // Cells are 8 by 16 dots, so (16, 32) is column 16 / 8 = 2 and row 32 / 16 = 2.
    EXPECT_EQ(t->Display().TextAt(2, 2).character, u'a');
}

TEST_F(CharGeneratorTest, UncoverCodesApplyControlsEvenAcrossWords)
{
    Mode(ZemloTerminal::ModeRewrite);
    At(40, 200);
    // The uncover code ends the first word and its line feed opens the second, so the state must
    // outlive a word. The line feed takes y from 200 to 184; the four 055 codes around it each
    // advance x by 8.
    t.Words({Chars(055, 055, 077), Chars(012, 055, 055)});
    EXPECT_EQ(t->m_Y, 184);
    EXPECT_EQ(t->m_X, 40 + 4 * 8);

    At(40, 200);
    // A second 077 leaves the uncover state on, so 012 is still a line feed and nothing is
    // plotted.
    Codes({077, 077, 012});
    EXPECT_EQ(t->m_Y, 184);
    EXPECT_EQ(t->m_X, 40);
}

TEST_F(CharGeneratorTest, ControlCodesMoveThePosition)
{
    // Every case starts at (100, 200) with the margin at 30. Size 2 doubles the line feed to 32
    // dots (200 - 32 = 168), and vertical writing turns it into a move of 16 to the right (100 +
    // 16 = 116).
    struct Case {
        int charMode;
        int code;
        // The position expected after the code; it may lie off the screen, as 520 and -17 do.
        int x, y;
    } cases[] = {
        {0, 010, 92, 200},                       // backspace
        {0, 011, 108, 200},                      // forward space
        {0, 012, 100, 184},                      // line feed
        {0, 013, 100, 216},                      // reverse line feed
        {0, 014, 0, 496},                        // form feed
        {ZemloTerminal::CharReverse, 014, 520, 496},
        {ZemloTerminal::CharVertical, 014, 0, -17},
        {0, 015, 30, 184},                       // carriage return to the margin
        {0, 016, 100, 205},                      // superscript
        {0, 017, 100, 195},                      // subscript
        {ZemloTerminal::CharSize2, 012, 100, 168},
        {ZemloTerminal::CharVertical, 012, 116, 200},
        {ZemloTerminal::CharVertical, 011, 100, 208},
    };
    for (const Case& c : cases) {
        // Setting the uncover bit in the mode byte stands in for a leading 077, so one call is
        // enough to run the control.
        t->SetCharModeByte(static_cast<uint8_t>(c.charMode | ZemloTerminal::CharUncover));
        t->SetMargin(30);
        t->m_X = 100;
        t->m_Y = 200;
        t->PlotCharCode(c.code);
        EXPECT_EQ(t->m_X, c.x) << "code " << std::oct << c.code << " mode " << c.charMode;
        EXPECT_EQ(t->m_Y, c.y) << "code " << std::oct << c.code << " mode " << c.charMode;
    }
}

TEST_F(CharGeneratorTest, ModeControlsSetCharacterModeBits)
{
    // Each control needs its own 077, because the uncover state lasts for one code. 023 selects
    // memory 3; 031, 033 and 035 turn on vertical, reverse and size 2, the three bits of mask
    // 0x61.
    Codes({077, 023, 077, 031, 077, 033, 077, 035});
    EXPECT_EQ(t->CharMemorySelected(), 3);
    EXPECT_EQ(t->CharModeByte() & 0x61, 0x61);
    // The even code below each of those three clears the same bit.
    Codes({077, 030, 077, 032, 077, 034});
    EXPECT_EQ(t->CharModeByte() & 0x61, 0);
}

TEST_F(CharGeneratorTest, GlyphsWrapAroundTheRightEdge)
{
    Mode(ZemloTerminal::ModeWrite);
    At(508, 100);
    Codes({043});  // '8': columns 1-5 lit
    EXPECT_EQ(t.Pixel(1, 105), t->Display().ForegroundPixel());  // glyph column 5 -> x 513
    // 508 + 8 = 516 wraps to 4, so the position is brought back into the screen after the glyph.
    EXPECT_EQ(t->m_X, 4);
}

TEST_F(CharGeneratorTest, ReverseFormFeedPlotsAtColumnEightThenWraps)
{
    Mode(ZemloTerminal::ModeWrite);
    Codes({077, 033, 077, 014});
    // The form feed leaves x at 520 unwrapped; the dots wrap when they are drawn.
    EXPECT_EQ(t->m_X, 520);
    Codes({043});
    // Glyph column 1 goes to x 521, which wraps to 9, and bit 5 goes to y 496 + 5.
    EXPECT_EQ(t.Pixel(9, 496 + 5), t->Display().ForegroundPixel());
    // Reverse writing steps back by 8: 520 - 8 = 512, which wraps to 0.
    EXPECT_EQ(t->m_X, 0);
}

TEST_F(CharGeneratorTest, VerticalWritingTurnsGlyphsCounterClockwise)
{
    Mode(ZemloTerminal::ModeWrite);
    At(200, 100);
    Codes({077, 031, 034});  // '1': column 3 is 0x0FF0
    // Turned, glyph column 3 becomes y 100 + 3 and bit j becomes x 200 - j. 0x0FF0 has bits 4 to
    // 11 set, so x runs from 196 down to 189.
    for (int j = 4; j <= 11; ++j)
        EXPECT_EQ(t.Pixel(200 - j, 103), t->Display().ForegroundPixel()) << j;
    EXPECT_EQ(t->m_Y, 108);
}

TEST_F(CharGeneratorTest, SizeTwoDoublesDotsAndEmptiesNeighbourCells)
{
    Mode(ZemloTerminal::ModeRewrite);
    // The filler shows which cells the doubled glyph empties and which it leaves alone.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            t->Display().SetTextCell(c, r, ShadowCell{'x', 0, 0, 0});
    At(0, 0);
    // 035 is a control because of the 077 before it; 034 has none and plots as a glyph.
    Codes({077, 035, 034});  // '1' doubled: column 3 -> x 6 and 7
    // Bit 4 of column 3 doubles to x 6 and 7, y 8 and 9; the two checks take opposite corners of
    // that square.
    EXPECT_EQ(t.Pixel(6, 8), t->Display().ForegroundPixel());
    EXPECT_EQ(t.Pixel(7, 9), t->Display().ForegroundPixel());
    EXPECT_EQ(t->m_X, 16);
    EXPECT_EQ(t->Display().TextAt(0, 0).character, u'1');
    // The covered neighbours hold 0 rather than a space, which tells them apart from blank cells.
    EXPECT_EQ(t->Display().TextAt(1, 0).character, 0);
    EXPECT_EQ(t->Display().TextAt(0, 1).character, 0);
    EXPECT_EQ(t->Display().TextAt(1, 1).character, 0);
    // The doubled glyph is 16 dots wide and ends before column 2.
    EXPECT_EQ(t->Display().TextAt(2, 0).character, 'x');
}

TEST_F(CharGeneratorTest, WriteModeOverstrikeStoresACombiningMark)
{
    Mode(ZemloTerminal::ModeWrite);
    At(80, 160);
    // The backspace returns x to 80, so the accent lands on the letter and becomes its mark.
    Codes({01, 077, 010, 077, 021, 035});  // a, backspace, M1 circumflex
    const ShadowCell& cell = t->Display().TextAt(10, 10);
    EXPECT_EQ(cell.character, u'a');
    EXPECT_EQ(cell.mark1, 0x0302);
    EXPECT_EQ(t->Display().TextAt(11, 10).character, 0x20);
}

TEST_F(CharGeneratorTest, RewriteModeReplacesInsteadOfMerging)
{
    Mode(ZemloTerminal::ModeRewrite);
    At(80, 160);
    // The same codes as in the write mode test; just the mode differs, and here the accent takes
    // the cell over.
    Codes({01, 077, 010, 077, 021, 035});
    EXPECT_EQ(t->Display().TextAt(10, 10).character, u'^');
    EXPECT_EQ(t->Display().TextAt(10, 10).mark1, 0);
}

TEST_F(CharGeneratorTest, AcuteBelowReadsAsCedillaAndAcuteOnGraveAsCaron)
{
    Mode(ZemloTerminal::ModeWrite);
    At(80, 160);
    t->Display().StoreShadowChar(80, 160, u'c', t->CharStyle(), false);
    // y 155 lies in row 9, yet the mark goes to the letter in row 10: merging looks at the
    // character stored last, not at the cell under the dot.
    t->Display().StoreShadowChar(80, 155, 0x00B4, t->CharStyle(), false);
    EXPECT_EQ(t->Display().TextAt(10, 10).mark1, 0x0327);

    t->Display().StoreShadowChar(160, 160, u'o', t->CharStyle(), false);
    t->Display().StoreShadowChar(160, 160, u'`', t->CharStyle(), false);
    // The grave is already the mark of the letter, and the acute changes that mark into a caron
    // instead of adding another.
    t->Display().StoreShadowChar(160, 160, 0x00B4, t->CharStyle(), false);
    EXPECT_EQ(t->Display().TextAt(20, 10).mark1, 0x030C);
}

TEST_F(CharGeneratorTest, HalfStepEMergesOntoTheLetterBefore)
{
    Mode(ZemloTerminal::ModeWrite);
    EXPECT_FALSE(t->Display().StoreShadowChar(80, 160, u'a', t->CharStyle(), false));
    // Four dots is half a cell. True reports a merge, and the mark is the plain letter, not a
    // combining character.
    EXPECT_TRUE(t->Display().StoreShadowChar(84, 160, u'e', t->CharStyle(), false));
    EXPECT_EQ(t->Display().TextAt(10, 10).mark1, u'e');
}

TEST_F(CharGeneratorTest, EraseModeDrawsBackgroundAndRecordsASpace)
{
    Mode(ZemloTerminal::ModeRewrite);
    At(80, 160);
    Codes({043});
    Mode(ZemloTerminal::ModeErase);
    At(80, 160);
    Codes({043});
    EXPECT_EQ(t.Pixel(81, 164), t->Display().BackgroundPixel());
    EXPECT_EQ(t->Display().TextAt(10, 10).character, 0x20);
    for (int j = 0; j < 16; ++j)
        EXPECT_NE(t.SelectionPixel(81, 160 + j), t->Display().AlphaMask()) << j;
    // The erased dot must match a cell where nothing was written, so the selection shows plain
    // gray again.
    EXPECT_EQ(t.SelectionPixel(81, 165), t.SelectionPixel(0, 0));
}

TEST_F(CharGeneratorTest, InverseModeShowsTheGlyphInTheSelection)
{
    Mode(ZemloTerminal::ModeInverse);
    At(83, 161);  // the selection cell is aligned to 80, 160
    Codes({043});
    // The glyph starts at x 83, so lit column 1, bit 5 is at (84, 166) and turns to background,
    // while the clear column 0 turns to foreground.
    EXPECT_EQ(t.Pixel(84, 166), t->Display().BackgroundPixel());
    EXPECT_EQ(t.Pixel(83, 166), t->Display().ForegroundPixel());
    EXPECT_EQ(t.SelectionPixel(81, 165), t->Display().AlphaMask());
}

TEST_F(CharGeneratorTest, UnstoredMemoriesDrawBlankCells)
{
    Mode(ZemloTerminal::ModeRewrite);
    At(80, 160);
    // A dot lit beforehand proves that the blank glyph is really drawn over the cell.
    t->Display().PlotDot(82, 164, t->CurrentPen());
    Codes({077, 026, 043});  // M6
    EXPECT_EQ(t.Pixel(82, 164), t->Display().BackgroundPixel());
    EXPECT_EQ(t->Display().TextAt(10, 10).character, 0x20);
    EXPECT_EQ(t->m_X, 88);
    // Nothing is compared here; the call just has to return for a code outside the table.
    t->PlotChar(0, 0, 1, 200, false);  // M1 beyond the extra glyphs
}

TEST_F(CharGeneratorTest, LoadableCharactersComeFromCharacterMemory)
{
    Mode(ZemloTerminal::ModeWrite);
    // Eight words make a character and M3 starts at word 512. 0x8001 sets bits 0 and 15, the
    // lowest and highest dots of each column.
    for (int i = 0; i < 8; ++i)
        t->m_charMemory[512 + i] = 0x8001;
    At(80, 160);
    Codes({077, 023, 0});  // M3 code 0 is not an Empire ship
    EXPECT_EQ(t.Pixel(80, 160), t->Display().ForegroundPixel());
    EXPECT_EQ(t.Pixel(87, 175), t->Display().ForegroundPixel());
    EXPECT_EQ(t.Pixel(80, 161), t->Display().BackgroundPixel());
}

TEST(ShipColorTest, TeamCharactersUseProfileColoursAndRestoreTheCurrentPair)
{
    TerminalSettings settings;
    settings.shipColor[1] = RgbColor::Of(0, 255, 0);  // klingon
    settings.backgroundShip = RgbColor::Of(0, 0, 64);
    RecordingTerminal t(settings);
    // M3 code 1 starts at 512 + 1 * 8.
    for (int i = 0; i < 8; ++i)
        t->m_charMemory[512 + 8 + i] = 0x0001;
    // Rewrite mode also paints the clear dots, which is how the ship background becomes visible at
    // (80, 161).
    t.Words({LoadMode(1, 3), LoadX(80), LoadY(160)});
    const uint32_t fg = t->Display().ForegroundPixel();
    t->PlotChar(80, 160, 3, 1, false);  // key 3 + 4 = 7: klingon
    EXPECT_EQ(t.Pixel(80, 160), 0xFF00FF00u);
    EXPECT_EQ(t.Pixel(80, 161), 0xFF000040u);
    EXPECT_EQ(t->Display().ForegroundPixel(), fg);

    // Set before the next terminal is built, since the settings are handed over in its
    // constructor.
    settings.noColorShips = true;
    RecordingTerminal plain(settings);
    plain->m_charMemory[512 + 8] = 1;
    plain.Words({LoadMode(1, 3)});
    plain->PlotChar(80, 160, 3, 1, false);
    EXPECT_EQ(plain.Pixel(80, 160), plain->Display().ForegroundPixel());
}

// The host loads a full-dot M2 code 1 (key 6, a federation ship) and plots
// it: with the settings of a fresh profile every dot of it shows.
TEST(ShipColorTest, AFullDotShipIsVisibleWithFreshSettings)
{
    RecordingTerminal t;
    t.Words({LoadAddress(0x2340 + 16), LoadMode(ZemloTerminal::ModeWrite, 2)});
    // Each word is one glyph column, and the load address moves on by itself.
    for (int column = 0; column < 8; ++column)
        t.Words({Data | 0xFFFF});
    t.Words({LoadMode(ZemloTerminal::ModeWrite, 3), LoadX(80), LoadY(160), Chars(077, 022, 01)});
    const uint32_t background = t.Pixel(0, 0);
    for (int x = 80; x < 88; ++x)
        for (int y = 160; y < 176; ++y)
            ASSERT_NE(t.Pixel(x, y), background) << x << "," << y;
    EXPECT_EQ(t.Pixel(80, 160), t->Display().PixelOf(kDefaultShipColors[2]));
}

TEST(ShadowMergeTest, EachTerminalKeepsItsOwnLastCharacter)
{
    RecordingTerminal first, second;
    for (RecordingTerminal* t : {&first, &second})
        t->Words({LoadMode(3, 3)});
    first->Display().StoreShadowChar(80, 160, u'a', first->CharStyle(), false);
    // This write has to come between the letter and its accent: a last character shared by both
    // terminals would now point at (200, 300) and the merge would fail.
    second->Display().StoreShadowChar(200, 300, u'b', second->CharStyle(), false);
    EXPECT_TRUE(first->Display().StoreShadowChar(80, 160, u'`', first->CharStyle(), false));
    EXPECT_EQ(first->Display().TextAt(10, 10).mark1, 0x0300);
    EXPECT_EQ(second->Display().TextAt(10, 10).mark1, 0);
}

TEST(GlyphTableTest, ShipAndOverstrikeLookups)
{
    // A key is the code times 4 plus the memory number: 75 = 18 * 4 + 3 is M3 code 18. A key that
    // belongs to no team gives -1.
    EXPECT_EQ(ShipTeamFor(75), 0);
    EXPECT_EQ(ShipTeamFor(214), 1);
    EXPECT_EQ(ShipTeamFor(143), 2);
    EXPECT_EQ(ShipTeamFor(234), 3);
    EXPECT_EQ(ShipTeamFor(8), -1);
    EXPECT_EQ(CombiningMarkFor(0x00B8), 0x0327);
    EXPECT_EQ(CombiningMarkFor(u'a'), 0);
    EXPECT_EQ(kGlyphUnicode[0], u':');
    EXPECT_EQ(kGlyphUnicode[137], 0x00B8);
}

}  // namespace

namespace {
TEST(ShadowMergeTest, WritingOverAnErasedCellReplacesTheSpace)
{
    RecordingTerminal t;
    t.Words({classic::LoadMode(3, 3, true), classic::LoadX(0), classic::LoadY(0)});
    t->PlotCharCode(01);
    EXPECT_EQ(t->Display().TextAt(0, 0).character, u'a');
    EXPECT_EQ(t->Display().TextAt(0, 0).mark1, 0);

    // A space that was just written can carry an accent: the cell keeps 0x20 and gains the mark,
    // while above the letter took the place of the blank.
    t->Display().StoreShadowChar(80, 160, 0x20, t->CharStyle(), false);
    EXPECT_TRUE(t->Display().StoreShadowChar(80, 160, u'^', t->CharStyle(), false));
    EXPECT_EQ(t->Display().TextAt(10, 10).character, 0x20);
    EXPECT_EQ(t->Display().TextAt(10, 10).mark1, 0x0302);
}
}  // namespace
