// The terminal's display state: its registers at start, the pen its modes
// give the display model, full-screen erase and colours. (The primitives
// themselves: display_model_test.cpp.)
#include "engine_fixture.h"

namespace {

class DisplayTest : public ::testing::Test {
protected:
    RecordingTerminal t;
    uint32_t fg() const { return t->Display().ForegroundPixel(); }
    uint32_t bg() const { return t->Display().BackgroundPixel(); }
    void SetWriteMode(int mode) { t->SetModeByte(static_cast<uint8_t>((t->ModeByte() & ~3) | mode)); }
};

TEST_F(DisplayTest, StartsErasedWithDocumentedRegisters)
{
    EXPECT_EQ(t->ModeByte(), 0x0F);
    EXPECT_EQ(t->CharModeByte(), 0);
    EXPECT_EQ(t->m_X, 0);
    EXPECT_EQ(t->m_Y, 496);
    EXPECT_EQ(t->ReadRAM(0x22EB), 60);
    EXPECT_EQ(t->ReadRAM16(0x2306), 0x2340);
    EXPECT_EQ(t->ReadRAM16(0x2308), 0x2740);
    EXPECT_EQ(t->Display().ForegroundPixel(), 0xFFFF9000u);  // 255 144 0 with alpha
    for (int i = 0; i < 512 * 512; ++i)
        ASSERT_EQ(t->Display().Pixels()[i], t->Display().BackgroundPixel());
    EXPECT_EQ(t->Display().TextAt(5, 5).character, 0x20);
}

TEST_F(DisplayTest, DotsMapToBitmapRowsFromTheTopAndWrap)
{
    struct Case {
        int x, y, column, row;
    } cases[] = {{0, 0, 0, 511}, {511, 511, 511, 0}, {520, 0, 8, 511}, {-5, 3, 507, 508}, {3, 512, 3, 511}};
    for (const Case& c : cases) {
        t->Display().PlotDot(c.x, c.y, t->CurrentPen());
        EXPECT_EQ(t->Display().Pixels()[c.row * 512 + c.column], fg()) << c.x << "," << c.y;
    }
}

TEST_F(DisplayTest, PenFollowsWriteModeAndXor)
{
    SetWriteMode(ZemloTerminal::ModeErase);
    t->Display().PlotDot(10, 10, t->CurrentPen());
    EXPECT_EQ(t.Pixel(10, 10), bg());
    SetWriteMode(ZemloTerminal::ModeWrite);
    t->Display().PlotDot(10, 10, t->CurrentPen());
    EXPECT_EQ(t.Pixel(10, 10), fg());

    t->m_xorMode = true;
    const uint32_t before = t.Pixel(20, 20);
    t->Display().PlotDot(20, 20, t->CurrentPen());
    EXPECT_EQ(t.Pixel(20, 20), (before ^ fg()) | t->Display().AlphaMask());
    t->Display().PlotDot(20, 20, t->CurrentPen());
    EXPECT_EQ(t.Pixel(20, 20), before | t->Display().AlphaMask());
}

std::set<std::pair<int, int>> LitDots(const RecordingTerminal& t)
{
    std::set<std::pair<int, int>> dots;
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x)
            if (t.Pixel(x, y) == t->Display().ForegroundPixel())
                dots.insert({x, y});
    return dots;
}

TEST_F(DisplayTest, LinesFollowBresenhamFromTheStartPoint)
{
    t->Display().PlotLine(0, 0, 4, 2, t->CurrentPen());
    EXPECT_EQ(LitDots(t), (std::set<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}));
}

TEST_F(DisplayTest, DiagonalLineUsesTheYMajorLoop)
{
    t->Display().PlotLine(3, 3, 0, 0, t->CurrentPen());
    EXPECT_EQ(LitDots(t), (std::set<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 2}, {3, 3}}));
}

TEST_F(DisplayTest, LineAcrossTheEdgeWrapsPixelsButNotTheLoop)
{
    t->Display().PlotLine(510, 5, 514, 5, t->CurrentPen());
    EXPECT_EQ(LitDots(t), (std::set<std::pair<int, int>>{{510, 5}, {511, 5}, {0, 5}, {1, 5}, {2, 5}}));
}

TEST_F(DisplayTest, BlockEraseSortsItsCorners)
{
    SetWriteMode(ZemloTerminal::ModeWrite);
    t->Display().BlockErase(10, 10, 5, 5, t->CurrentPen());
    const auto swapped = LitDots(t);
    t->FullScreenErase();
    SetWriteMode(ZemloTerminal::ModeWrite);
    t->Display().BlockErase(5, 5, 10, 10, t->CurrentPen());
    EXPECT_EQ(LitDots(t), swapped);
    EXPECT_EQ(swapped.size(), 36u);
}

TEST_F(DisplayTest, BlockEraseBlanksCellsFromLowerLeftAndSize)
{
    struct Case {
        int x1, y1, x2, y2;
        std::set<std::pair<int, int>> blanked;  // (column, row)
    } cases[] = {
        {0, 0, 7, 15, {{0, 0}}},
        {5, 0, 12, 15, {{0, 0}}},  // cell (1, 0) has filled dots but keeps its text
        {0, 0, 8, 16, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
    };
    for (const Case& c : cases) {
        for (int r = 0; r < 4; ++r)
            for (int col = 0; col < 4; ++col)
                t->Display().SetTextCell(col, r, ShadowCell{'x', 0, 0, 0});
        t->Display().BlockErase(c.x1, c.y1, c.x2, c.y2, t->CurrentPen());
        for (int r = 0; r < 4; ++r)
            for (int col = 0; col < 4; ++col)
                EXPECT_EQ(t->Display().TextAt(col, r).character, c.blanked.count({col, r}) ? 0x20 : 'x')
                    << "block " << c.x2 << "," << c.y2 << " cell " << col << "," << r;
    }
}

TEST_F(DisplayTest, HugeBlockCornersStayWithinTheScreen)
{
    SetWriteMode(ZemloTerminal::ModeWrite);
    t->Display().BlockErase(-100000, -100000, 100000, 100000, t->CurrentPen());
    EXPECT_EQ(LitDots(t).size(), 512u * 512u);
}

TEST_F(DisplayTest, FullScreenEraseKeepsModesButDropsOutlineFont)
{
    t->SetModeByte(0x0D);
    t->m_xorMode = true;
    t->m_outlineFontMode = true;
    t->Display().PlotDot(1, 1, t->CurrentPen());
    const int clears = t.selectionClears;
    t->FullScreenErase();
    EXPECT_EQ(t->ModeByte(), 0x0D);
    EXPECT_TRUE(t->m_xorMode);
    EXPECT_FALSE(t->m_outlineFontMode);
    EXPECT_EQ(t.Pixel(1, 1), bg());
    EXPECT_EQ(t.selectionClears, clears + 1);
}

TEST_F(DisplayTest, SetColorsChangesOnlyFuturePixels)
{
    t->Display().PlotDot(1, 1, t->CurrentPen());
    const uint32_t old = t.Pixel(1, 1);
    t->SetColors(RgbColor::Of(0, 255, 0), RgbColor::Of(0, 0, 255));
    EXPECT_EQ(t.Pixel(1, 1), old);
    t->Display().PlotDot(2, 2, t->CurrentPen());
    EXPECT_EQ(t.Pixel(2, 2), 0xFF00FF00u);
    EXPECT_EQ(t->Display().BackgroundPixel(), 0xFF0000FFu);
}

TEST(PixelLayoutTest, ColoursLandAtTheProbedBytePositions)
{
    PixelLayout rgba{0x000000FFu, 3, 2, 1};
    RecordingHost host;
    ZemloTerminal t(host, TerminalSettings(), rgba);
    EXPECT_EQ(t.Display().PixelOf(RgbColor::Of(0x11, 0x22, 0x33)), 0x112233FFu);
}

TEST(WriteRamTest, RefusesTheResidentAreaWithAMessage)
{
    RecordingHost host;
    ZemloTerminal t(host);
    t.m_PC = 0x1234;
    testing::internal::CaptureStdout();
    t.WriteRAM(0x1FFF, 0xAB);
    t.WriteRAM(0x2000, 0xCD);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "!!! WriteRAM Attempted write at offset 1fff with data ab failed.  PC = 1234\n");
    EXPECT_EQ(t.ReadRAM(0x1FFF), 0);
    EXPECT_EQ(t.ReadRAM(0x2000), 0xCD);
}

}  // namespace
