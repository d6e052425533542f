// The terminal's display state: its registers at start, the pen its modes
// give the display model, full-screen erase and colours. (The primitives
// themselves: display_model_test.cpp.)
#include "engine_fixture.h"

namespace {

// Checks pixels and registers of a freshly built terminal through the recording fixture. Each test
// gets its own terminal, so mode or colour changes don't carry over. The drawing tests set modes
// on the terminal, pass its current pen to the display and read the pixel back. The RAM test
// builds its own host and terminal.
class DisplayTest : public ::testing::Test {
protected:
    RecordingTerminal t;
    uint32_t fg() const { return t->Display().ForegroundPixel(); }
    uint32_t bg() const { return t->Display().BackgroundPixel(); }
    // Replaces only the low two bits, so 0x0F with mode 1 gives 0x0D; a mode above 3 would spill
    // into the bits kept.
    void SetWriteMode(int mode) { t->SetModeByte(static_cast<uint8_t>((t->ModeByte() & ~3) | mode)); }
};

TEST_F(DisplayTest, StartsErasedWithDocumentedRegisters)
{
    EXPECT_EQ(t->ModeByte(), 0x0F);
    EXPECT_EQ(t->CharModeByte(), 0);
    EXPECT_EQ(t->m_X, 0);
    EXPECT_EQ(t->m_Y, 496);
    EXPECT_EQ(t->Machine().ReadRAM(0x22EB), 60);
    EXPECT_EQ(t->Machine().ReadRAM16(0x2306), 0x2340);
    EXPECT_EQ(t->Machine().ReadRAM16(0x2308), 0x2740);
    EXPECT_EQ(t->Display().ForegroundPixel(), 0xFFFF9000u);  // 255 144 0 with alpha
    // ASSERT stops at the first wrong pixel instead of reporting up to 262144 failures.
    for (int i = 0; i < 512 * 512; ++i)
        ASSERT_EQ(t->Display().Pixels()[i], t->Display().BackgroundPixel());
    EXPECT_EQ(t->Display().TextAt(5, 5).character, 0x20);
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
    // XOR of two opaque pixels cancels their alpha (FF ^ FF = 00), so the mask has to put it back.
    EXPECT_EQ(t.Pixel(20, 20), (before ^ fg()) | t->Display().AlphaMask());
    // A second XOR with the same pen brings the old colour back.
    t->Display().PlotDot(20, 20, t->CurrentPen());
    EXPECT_EQ(t.Pixel(20, 20), before | t->Display().AlphaMask());
}

TEST_F(DisplayTest, FullScreenEraseKeepsModesButDropsOutlineFont)
{
    // Differs from the starting 0x0F, so an erase that reset the mode would show.
    t->SetModeByte(0x0D);
    t->m_xorMode = true;
    t->m_outlineFontMode = true;
    t->Display().PlotDot(1, 1, t->CurrentPen());
    // Counted from here, as clears during start-up may already be included.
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

TEST(WriteRamTest, RefusesTheResidentAreaWithAMessage)
{
    RecordingHost host;
    ZemloTerminal t(host);
    t.Cpu().SetPC(0x1234);
    testing::internal::CaptureStdout();
    // The last refused address and the first writable one, so the boundary is pinned from both
    // sides.
    t.Machine().WriteRAM(0x1FFF, 0xAB);
    t.Machine().WriteRAM(0x2000, 0xCD);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "!!! WriteRAM Attempted write at offset 1fff with data ab failed.  PC = 1234\n");
    EXPECT_EQ(t.Machine().ReadRAM(0x1FFF), 0);
    EXPECT_EQ(t.Machine().ReadRAM(0x2000), 0xCD);
}

}  // namespace
