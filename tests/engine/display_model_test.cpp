// DisplayModel on its own: dot mapping and the dot rule, lines, block and
// whole-screen erases, glyphs and the text shadow, the text listener's
// ranges, window images and paint, with no terminal around it.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "engine/display_model.h"
#include "engine/glyph_tables.h"
#include "engine/screen_text_listener.h"

namespace {

// Exercises the display model through its public calls and compares dots, text cells, the
// selection picture and reported areas with expected sets. Coordinates run from the bottom left,
// while bitmap rows and listener cells count from the top, so many checks convert with 511 - y or
// 31 - row. The fixture starts each test with a blank orange-on-black screen, and LitDots reads
// the result back as a set. Text and dots are stored by separate calls, StoreShadowChar and
// PlotGlyph, and tests that need both make both.
constexpr Pen kWrite{3, false};
constexpr Pen kErase{2, false};
constexpr Pen kXor{3, true};
const RgbColor kOrange = RgbColor::Of(255, 144, 0);
const RgbColor kBlack = RgbColor::Of(0, 0, 0);

using Dots = std::set<std::pair<int, int>>;

class DisplayModelTest : public ::testing::Test {
protected:
    DisplayModelTest()
    {
        // The colours come first because the erase fills the screen with the background set here.
        d.SetColours(kOrange, kBlack);
        d.EraseScreen();
    }
    uint32_t fg() const { return d.ForegroundPixel(); }
    uint32_t bg() const { return d.BackgroundPixel(); }
    // Matches the current foreground exactly: after a colour change, dots drawn in the old colour
    // no longer count as lit.
    Dots LitDots() const
    {
        Dots dots;
        for (int y = 0; y < 512; ++y)
            for (int x = 0; x < 512; ++x)
                if (d.Pixel(x, y) == fg())
                    dots.insert({x, y});
        return dots;
    }

    DisplayModel d;
};

TEST_F(DisplayModelTest, DotsMapToBitmapRowsFromTheTopAndWrap)
{
    // Both coordinates wrap at 512 before the row is turned over: y 512 becomes 0 and lands in row
    // 511, and x -5 becomes 507.
    struct Case {
        int x, y, column, row;
    } cases[] = {{0, 0, 0, 511}, {511, 511, 511, 0}, {520, 0, 8, 511}, {-5, 3, 507, 508}, {3, 512, 3, 511}};
    for (const Case& c : cases) {
        d.PlotDot(c.x, c.y, kWrite);
        // The bitmap is one run of rows of 512 pixels each, top row first.
        EXPECT_EQ(d.Pixels()[c.row * 512 + c.column], fg()) << c.x << "," << c.y;
    }
}

TEST_F(DisplayModelTest, DotRuleFollowsThePen)
{
    EXPECT_EQ(fg(), 0xFFFF9000u);  // 255 144 0 with alpha
    d.PlotDot(10, 10, kWrite);
    d.PlotDot(10, 10, kErase);
    EXPECT_EQ(d.Pixel(10, 10), bg());
    // On a single dot, rewrite acts like write, and inverse below acts like erase.
    d.PlotDot(10, 10, Pen{1, false});  // rewrite
    EXPECT_EQ(d.Pixel(10, 10), fg());
    d.PlotDot(10, 10, Pen{0, false});  // inverse
    EXPECT_EQ(d.Pixel(10, 10), bg());

    const uint32_t before = d.Pixel(20, 20);
    // The XOR flag overrides the mode: an erase pen would have left this dot at background.
    d.PlotDot(20, 20, Pen{2, true});  // XOR whatever the mode
    // XOR of two opaque pixels would clear the alpha bits, so they have to be put back.
    EXPECT_EQ(d.Pixel(20, 20), (before ^ fg()) | d.AlphaMask());
    // A second XOR with the same foreground restores the colour.
    d.PlotDot(20, 20, kXor);
    EXPECT_EQ(d.Pixel(20, 20), before | d.AlphaMask());
}

TEST_F(DisplayModelTest, LinesRunFromTheStartPointToTheEndPoint)
{
    struct Case {
        int x1, y1, x2, y2;
        // At an exact half the line steps towards its end point. From (0, 0) to (4, 2) the middle
        // height at x 3 is 1.5 and gives 2; drawn backwards the same column gives 1.
        Dots dots;
    } cases[] = {
        {0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        {4, 2, 0, 0, {{4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}},  // the start point decides the rounding
        {3, 3, 0, 0, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},          // |dx| = |dy|: the y-major loop
        {7, 1, 7, 4, {{7, 1}, {7, 2}, {7, 3}, {7, 4}}},
        {510, 5, 514, 5, {{510, 5}, {511, 5}, {0, 5}, {1, 5}, {2, 5}}},  // pixels wrap, the loop does not
        {9, 9, 9, 9, {{9, 9}}},
    };
    for (const Case& c : cases) {
        // Without this, the set would still hold the lines of earlier cases.
        d.EraseScreen();
        d.PlotLine(c.x1, c.y1, c.x2, c.y2, kWrite);
        EXPECT_EQ(LitDots(), c.dots) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
    }
}

TEST_F(DisplayModelTest, BlockEraseFillsBetweenSortedCornersAndWraps)
{
    struct Case {
        int x1, y1, x2, y2;
        int left, bottom, width, height;  // the dots filled, before wrapping
    } cases[] = {
        {10, 10, 5, 5, 5, 5, 6, 6},
        {5, 5, 10, 10, 5, 5, 6, 6},
        {500, 3, 520, 4, 500, 3, 21, 2},    // columns 500-511 and 0-8
        {2, 508, 3, 515, 2, 508, 2, 8},     // rows 508-511 and 0-3
        {-100000, -100000, 100000, 100000, 0, 0, 512, 512},
    };
    for (const Case& c : cases) {
        d.EraseScreen();
        d.BlockErase(c.x1, c.y1, c.x2, c.y2, kWrite);
        // Masking with 511 folds columns 512 to 520 onto 0 to 8. Being a set, it also holds each
        // dot once for the block that is larger than the screen.
        Dots expected;
        for (int y = c.bottom; y < c.bottom + c.height; ++y)
            for (int x = c.left; x < c.left + c.width; ++x)
                expected.insert({x & 511, y & 511});
        EXPECT_EQ(LitDots(), expected) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
    }
}

TEST_F(DisplayModelTest, BlockEraseBlanksCellsFromLowerLeftAndSize)
{
    struct Case {
        int x1, y1, x2, y2;
        // The cells start at the one holding the lower left corner, and their number is the size
        // rounded up to whole cells. From x 5 to 12 is 8 dots, so one column; from 0 to 8 is 9
        // dots, so two.
        std::set<std::pair<int, int>> blanked;  // (column, row)
    } cases[] = {
        {0, 0, 7, 15, {{0, 0}}},
        {5, 0, 12, 15, {{0, 0}}},  // cell (1, 0) has filled dots but keeps its text
        {0, 0, 8, 16, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        {504, 496, 511, 511, {{63, 31}}},
        {504, 496, 519, 527, {{63, 31}, {0, 31}, {63, 0}, {0, 0}}},  // wraps both ways
    };
    for (const Case& c : cases) {
        // Fills the cells that the cases can reach, with neighbours that must keep their text.
        for (int r : {0, 1, 2, 31})
            for (int col : {0, 1, 2, 63})
                d.SetTextCell(col, r, ShadowCell{'x', 0, 0, 0});
        d.BlockErase(c.x1, c.y1, c.x2, c.y2, kErase);
        for (int r : {0, 1, 2, 31})
            for (int col : {0, 1, 2, 63})
                EXPECT_EQ(d.TextAt(col, r).character, c.blanked.count({col, r}) ? 0x20 : 'x')
                    << "block " << c.x1 << "," << c.y1 << " cell " << col << "," << r;
    }
}

TEST_F(DisplayModelTest, BlockEraseGraysTheSelectionOfItsCells)
{
    const uint16_t* a = kGlyphTable[1];
    d.PlotGlyph(8, 0, a, GlyphStyle{kWrite, false, false}, false);
    // The letter leaves its top left dot clear, so this samples the gray behind the glyphs.
    const uint32_t gray = d.SelectionPixel(8, 15);
    // Two dots are erased in the display, but the selection loses the whole cell.
    d.BlockErase(9, 0, 10, 0, kErase);  // inside cell (1, 0)
    for (int y = 0; y < 16; ++y)
        for (int x = 8; x < 16; ++x)
            ASSERT_EQ(d.SelectionPixel(x, y), gray) << x << "," << y;

    // Cells 62, 63 and 0 of row 0: the erase wraps at the right edge and
    // leaves cell 1 and the row above alone.
    const uint16_t full[8] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    const GlyphStyle write{kWrite, false, false};
    // Full glyphs in cells 62, 63, 0 and 1 make any cell that was missed, or erased too much, show
    // as black.
    for (const int x : {496, 504, 0, 8})
        d.PlotGlyph(x, 0, full, write, false);
    d.PlotGlyph(504, 16, full, write, false);
    d.BlockErase(500, 3, 520, 4, kErase);
    for (int x = 0; x < 512; ++x) {
        const bool erased = x >= 496 || x < 8;
        // Cells 2 to 61 were not plotted and are gray anyway, so in this row only cell 1 stays
        // black.
        ASSERT_EQ(d.SelectionPixel(x, 7), erased || x >= 16 ? gray : d.AlphaMask()) << x;
        // y 20 is in the row above, where cell 63 must keep its glyph.
        ASSERT_EQ(d.SelectionPixel(x, 20), x >= 504 ? d.AlphaMask() : gray) << x;
    }
}

// A whole erase refills only what was drawn since the last one: the area it
// reports to the window is the area of the drawing.
TEST_F(DisplayModelTest, WholeEraseRefillsOnlyTheDrawnExtent)
{
    // Taking the area also clears it, so what the constructor drew does not count below.
    d.TakeUnshownArea();
    d.EraseScreen();
    EXPECT_TRUE(d.TakeUnshownArea().Empty());

    d.PlotLine(5, 100, 30, 103, kWrite);
    // Taken between the line and the erase, so that the next area comes from the erase alone.
    d.TakeUnshownArea();
    d.EraseScreen();
    const DrawnExtent area = d.TakeUnshownArea();
    EXPECT_EQ(area.Left(), 5);
    EXPECT_EQ(area.Right(), 30);
    // Window rows count from the top, so the higher end of the line, y 103, gives the top row 408.
    EXPECT_EQ(area.Top(), 511 - 103);
    EXPECT_EQ(area.Bottom(), 511 - 100);
    EXPECT_TRUE(LitDots().empty());

    // An erase in another colour refills everything.
    d.BlockErase(0, 0, 511, 511, kWrite);
    EXPECT_TRUE(d.TakeUnshownArea().Whole());
    EXPECT_EQ(LitDots().size(), 512u * 512u);
}

TEST_F(DisplayModelTest, GlyphsDrawIntoDisplaySelectionAndShadow)
{
    const uint16_t* a = kGlyphTable[1];
    const GlyphStyle style{kWrite, false, false};
    // False means that the character took a cell of its own instead of merging.
    EXPECT_FALSE(d.StoreShadowChar(83, 165, u'a', style, false));
    d.PlotGlyph(83, 165, a, style, false);
    // 83 / 8 and 165 / 16 both round down to 10.
    EXPECT_EQ(d.TextAt(10, 10).character, u'a');
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 16; ++j) {
            const bool set = (a[i] >> j) & 1;
            ASSERT_EQ(d.Pixel(83 + i, 165 + j) == fg(), set) << i << "," << j;
            // The selection holds the glyph at its cell, black on gray.
            ASSERT_EQ(d.SelectionPixel(80 + i, 160 + j) == d.AlphaMask(), set);
        }
    }
    // An accent written over it in write mode becomes its mark.
    EXPECT_TRUE(d.StoreShadowChar(83, 165, u'`', style, false));
    // The accent was stored at the same unaligned spot as the letter, so both resolve to one cell.
    EXPECT_EQ(d.TextAt(10, 10).mark1, 0x0300);
    // Erase mode records a space.
    d.StoreShadowChar(200, 200, u'b', GlyphStyle{kErase, false, false}, false);
    EXPECT_EQ(d.TextAt(25, 12).character, 0x20);
}

// Keeps the ranges in call order, so a test checks the order and number of reports as well as the
// cells.
struct RecordingListener : ScreenTextListener {
    void ScreenTextChanged(int firstCell, int lastCell) override { ranges.emplace_back(firstCell, lastCell); }
    std::vector<std::pair<int, int>> ranges;
};

// Listener cells count from the top row: shadow row r, column c is cell
// (31 - r) * 64 + c.
// A glyph's dots in the selection are the dots it has in the display when
// drawn at the corner of its cell in write mode, in every orientation and
// size and across the edges; an overstrike adds to the cell, a rewrite
// replaces it, and a scroll moves both alike. The selection is read both
// ways the window and the tests read it.
TEST_F(DisplayModelTest, TheSelectionHoldsTheGlyphsOfTheCells)
{
    // A reference model: it draws the same glyphs at cell corners, and its display dots must equal
    // the black dots in the selection of d.
    DisplayModel atCorner;
    atCorner.SetColours(kOrange, kBlack);
    const uint32_t gray = d.PixelOf(RgbColor::Of(140, 140, 140));
    // Compares the whole screen and counts mismatches, which gives one message per kind of error
    // instead of one per dot. A dot may be black or gray and nothing else, and SelectionRow must
    // agree with SelectionPixel.
    auto expectLikeCorner = [&](const char* what, int x, int y, const GlyphStyle& style) {
        std::vector<uint32_t> row(DisplayModel::Size);
        int differ = 0, neither = 0, rowsDiffer = 0;
        for (int r = 0; r < 512; ++r) {
            d.SelectionRow(r, row.data());
            for (int column = 0; column < 512; ++column) {
                // SelectionRow counts rows from the top and SelectionPixel takes y from the
                // bottom, hence 511 - r.
                const uint32_t pixel = d.SelectionPixel(column, 511 - r);
                differ += (pixel == d.AlphaMask()) != (atCorner.Pixel(column, 511 - r) == fg());
                neither += pixel != d.AlphaMask() && pixel != gray;
                rowsDiffer += row[column] != pixel;
            }
        }
        EXPECT_EQ(differ, 0) << what << " at " << x << "," << y << " vertical " << style.vertical << " size2 "
                             << style.size2;
        EXPECT_EQ(neither, 0) << what;
        EXPECT_EQ(rowsDiffer, 0) << what;
    };
    auto plot = [&](int x, int y, int glyph, const GlyphStyle& style, bool merged) {
        d.PlotGlyph(x, y, kGlyphTable[glyph], style, merged);
        // Clearing the low bits gives the cell corner: (509, 507) becomes (504, 496).
        atCorner.PlotGlyph(x & ~7, y & ~15, kGlyphTable[glyph], style, false);
    };
    // A cell corner, the middle of a cell, a spot where the glyph crosses both edges, the origin,
    // and one near the top.
    const std::pair<int, int> positions[] = {{80, 160}, {83, 173}, {509, 507}, {0, 0}, {12, 500}};
    for (const auto& [x, y] : positions) {
        for (const bool vertical : {false, true}) {
            for (const bool size2 : {false, true}) {
                const GlyphStyle write{kWrite, vertical, size2};
                // Both models start blank, or glyphs of the previous style would be compared too.
                d.EraseScreen();
                atCorner.EraseScreen();
                plot(x, y, 1, write, false);
                expectLikeCorner("a glyph", x, y, write);
                // Passing true marks the glyph as merged, so the selection keeps the first glyph
                // under it.
                plot(x, y, 2, write, true);
                expectLikeCorner("an overstrike", x, y, write);
                const GlyphStyle rewrite{Pen{1, false}, vertical, size2};
                plot(x, y, 3, rewrite, false);
                expectLikeCorner("a rewrite", x, y, rewrite);
                // The reference scrolls too, so the glyphs must still match one row higher.
                d.ScrollUpOneRow();
                atCorner.ScrollUpOneRow();
                expectLikeCorner("a scroll", x, y, rewrite);
            }
        }
    }
}

TEST_F(DisplayModelTest, TheListenerHearsTheCellsTouched)
{
    const GlyphStyle write{kWrite, false, false};
    const GlyphStyle size2{kWrite, false, true};
    using Ranges = std::vector<std::pair<int, int>>;
    struct Case {
        const char* name;
        std::function<void(DisplayModel&)> change;
        // The (first, last) cells in the order they are reported. A block is reported as one span:
        // 29 * 64 + 1 to 30 * 64 + 2 also takes in the untouched cells between its two rows.
        // Wrapping sideways gives the full row, and wrapping over the top gives two ranges.
        Ranges heard;
    } cases[] = {
        {"whole erase", [](DisplayModel& m) { m.EraseScreen(); }, {{0, 2047}}},
        {"whole block erase", [](DisplayModel& m) { m.BlockErase(0, 0, 511, 511, kErase); }, {{0, 2047}}},
        {"scroll", [](DisplayModel& m) { m.ScrollUpOneRow(); }, {{0, 2047}}},
        {"character at the bottom left", [&](DisplayModel& m) { m.StoreShadowChar(0, 0, 'a', write, false); },
         {{1984, 1984}}},
        {"mark on the last character",
         [&](DisplayModel& m) {
             // Row 10, column 10 is (31 - 10) * 64 + 10 = 1354, reported once for the letter and
             // once for its mark.
             m.StoreShadowChar(80, 160, 'a', write, false);
             m.StoreShadowChar(80, 160, '`', write, false);
         },
         {{1354, 1354}, {1354, 1354}}},
        {"size 2 at the top right, neighbours wrapping",
         [&](DisplayModel& m) { m.StoreShadowChar(504, 496, 'a', size2, true); },
         {{63, 63}, {0, 0}, {2047, 2047}, {1984, 1984}}},
        {"one cell set", [](DisplayModel& m) { m.SetTextCell(3, 31, ShadowCell{'q', 0, 0, 0}); }, {{3, 3}}},
        {"block of two by two cells", [](DisplayModel& m) { m.BlockErase(8, 16, 23, 47, kErase); },
         {{29 * 64 + 1, 30 * 64 + 2}}},
        {"block across the right edge", [](DisplayModel& m) { m.BlockErase(504, 0, 519, 15, kErase); },
         {{1984, 2047}}},
        {"block across the top edge", [](DisplayModel& m) { m.BlockErase(0, 496, 7, 527, kErase); },
         {{0, 0}, {1984, 1984}}},
        {"dots and lines", [](DisplayModel& m) { m.PlotLine(0, 0, 511, 511, kWrite); }, {}},
    };
    for (const Case& c : cases) {
        RecordingListener listener;
        d.SetTextListener(&listener);
        c.change(d);
        // The listener lives for one pass of the loop, so the model must let go of its pointer
        // before the pass ends.
        d.SetTextListener(nullptr);
        EXPECT_EQ(listener.ranges, c.heard) << c.name;
    }
}

TEST_F(DisplayModelTest, WindowImageRestoresItsClampedRegionOnce)
{
    d.BlockErase(0, 0, 511, 511, kWrite);
    ASSERT_TRUE(d.SaveWindowImage(2));
    // Slot 10 is refused, so a caller has to check the result.
    EXPECT_FALSE(d.SaveWindowImage(10));
    d.EraseScreen();
    // The corners are left -5, top 40, right 9 and bottom -3, so two sides lie off the screen.
    const auto area = d.RestoreWindowImage(2, DisplayModel::WindowRegion{-5, 40, 9, -3});
    ASSERT_TRUE(area);
    EXPECT_EQ(area->left, 0);
    EXPECT_EQ(area->top, 511 - 40);
    // The left edge is clamped to 0, but the width still comes from the given corners: 9 + 5 + 1 =
    // 15. The height is likewise 40 + 3 + 1 = 44.
    EXPECT_EQ(area->width, 15);
    EXPECT_EQ(area->height, 44);
    Dots expected;
    // The 44 rows start at row 471 and would run past the last one, so the copy stops at y 0.
    for (int y = 0; y <= 40; ++y)
        for (int x = 0; x < 15; ++x)
            expected.insert({x, y});
    EXPECT_EQ(LitDots(), expected);
    // A restore uses the image up, which is why the second one below returns nothing.
    EXPECT_FALSE(d.WindowImageSaved(2));
    EXPECT_FALSE(d.RestoreWindowImage(2, DisplayModel::WindowRegion{0, 511, 511, 0}));
}

TEST_F(DisplayModelTest, PaintFillsTheRegionAroundTheDotBothWays)
{
    for (bool traced : {false, true}) {
        d.SetColours(kOrange, kBlack);
        d.EraseScreen();
        // 10 columns by 5 rows, the 50 dots that both walks must count.
        d.BlockErase(10, 10, 19, 14, kWrite);
        d.BlockErase(30, 10, 31, 11, kWrite);  // apart from the first
        const uint32_t old = fg();
        // The new foreground tells painted dots from those still in the old colour.
        d.SetColours(RgbColor::Of(0, 255, 0), kBlack);
        DisplayModel::PaintWalk marked, painted;
        ASSERT_TRUE(d.PaintFill(12, 12, nullptr, traced, marked, painted));
        EXPECT_EQ(marked.pixels, 50) << traced;
        EXPECT_EQ(painted.pixels, 50) << traced;
        // The stack depth is reported by the traced walk and stays 0 in the other.
        EXPECT_EQ(marked.maxStack > 0, traced);
        // LitDots now looks for green, so it counts what was painted.
        EXPECT_EQ(LitDots().size(), 50u);
        // The second block does not touch the first, so the fill must not reach it.
        EXPECT_EQ(d.Pixel(30, 10), old);
    }
}

TEST(DisplayModelLayoutTest, ColoursLandAtTheProbedBytePositions)
{
    // Alpha takes the lowest byte, and red, green and blue take bytes 3, 2 and 1, so 0x11, 0x22,
    // 0x33 reads 0x112233FF.
    DisplayModel d(PixelLayout{0x000000FFu, 3, 2, 1});
    EXPECT_EQ(d.PixelOf(RgbColor::Of(0x11, 0x22, 0x33)), 0x112233FFu);
    d.SetColours(RgbColor::Of(1, 2, 3), RgbColor::Of(4, 5, 6));
    EXPECT_EQ(d.BackgroundPixel(), 0x040506FFu);
}

}  // namespace
