// The area the engine notes as drawn for the window: every pixel that
// changes must be inside it, or the window would leave it unshown.
#include <memory>
#include <string>
#include <vector>

#include "host_output_samples.h"

namespace {

constexpr int kRows = ZemloTerminal::ScreenSize;

TEST(DrawnExtentTest, DotsBecomeBufferCellsAndWrap)
{
    const struct {
        int x, y, width, height;
        int left, top, right, bottom;
    } cases[] = {
        {0, 0, 1, 1, 0, 511, 0, 511},        // the bottom left dot is the last buffer row's first pixel
        {511, 511, 1, 1, 511, 0, 511, 0},
        {8, 496, 8, 16, 8, 0, 15, 15},       // a character on the top text line
        {8, 500, 8, 20, 8, 0, 15, 511},      // wraps from the top to the bottom: all rows
        {505, 3, 16, 8, 0, 501, 511, 508},   // wraps from the right to the left: all columns
        {-1, -1, 2, 1, 0, 0, 511, 0},        // taken modulo 512
        {0, 0, 5000, 1, 0, 511, 511, 511},
    };
    for (const auto& c : cases) {
        DrawnExtent e;
        e.AddDots(c.x, c.y, c.width, c.height);
        EXPECT_EQ(e.Left(), c.left) << c.x << "," << c.y;
        EXPECT_EQ(e.Top(), c.top) << c.x << "," << c.y;
        EXPECT_EQ(e.Right(), c.right) << c.x << "," << c.y;
        EXPECT_EQ(e.Bottom(), c.bottom) << c.x << "," << c.y;
    }
    DrawnExtent e;
    e.AddArea(10, 5, 20, 3);
    e.AddArea(100, 1, 7, 1);
    const DrawnExtent taken = e.Take();
    EXPECT_EQ(taken.Left(), 10);
    EXPECT_EQ(taken.Top(), 7);
    EXPECT_EQ(taken.Right(), 100);
    EXPECT_EQ(taken.Bottom(), 22);
    EXPECT_TRUE(e.Empty());
}

// Checks after every step that nothing changed outside the area noted for it.
class UnshownAreaCheck {
public:
    explicit UnshownAreaCheck(RecordingTerminal& t) : m_t(t) { Snapshot(); }

    void Step(const std::string& what)
    {
        const DrawnExtent drawn = m_t->Display().TakeUnshownArea();
        const uint32_t* now = m_t->Display().Pixels();
        for (int row = 0; row < kRows; ++row) {
            // The columns of this row inside the area: [first, end).
            const bool rowInside = !drawn.Empty() && row >= drawn.Top() && row <= drawn.Bottom();
            const int first = rowInside ? drawn.Left() : kRows;
            const int end = rowInside ? drawn.Right() + 1 : kRows;
            const uint32_t* nowRow = now + static_cast<size_t>(row) * kRows;
            const uint32_t* shownRow = m_shown.data() + static_cast<size_t>(row) * kRows;
            if (!std::equal(nowRow, nowRow + first, shownRow) || !std::equal(nowRow + end, nowRow + kRows, shownRow + end)) {
                ADD_FAILURE() << what << ": row " << row << " changed outside the noted area " << drawn.Left() << ","
                              << drawn.Top() << " - " << drawn.Right() << "," << drawn.Bottom();
                break;
            }
        }
        Snapshot();
    }

private:
    void Snapshot()
    {
        m_t->Display().TakeUnshownArea();
        m_shown.assign(m_t->Display().Pixels(), m_t->Display().Pixels() + kRows * kRows);
    }

    RecordingTerminal& m_t;
    std::vector<uint32_t> m_shown;
};

TEST(UnshownAreaTest, HostOutputChangesOnlyTheNotedArea)
{
    std::unique_ptr<UnshownAreaCheck> check;
    ForEachHostOutputSample([&check](DrawingTerminal& t) -> UnitCheck {
        check = std::make_unique<UnshownAreaCheck>(t);
        return [&check](const std::string& where) { check->Step(where); };
    });
}

TEST(UnshownAreaTest, EngineDrawingChangesOnlyTheNotedArea)
{
    DrawingTerminal t;
    UnshownAreaCheck check(t);
    t->Display().PlotDot(3, 3, t->CurrentPen());
    check.Step("dot");
    t->Display().PlotLine(10, 500, 300, 20, t->CurrentPen());
    check.Step("line");
    t->Display().BlockErase(500, 505, 20, 30, t->CurrentPen());  // sorted corners
    check.Step("block erase");
    t->SetCharModeByte(ZemloTerminal::CharVertical | ZemloTerminal::CharSize2);
    t->PlotChar(505, 3, 0, 0x21, false);  // vertical, size 2, across the wrap
    check.Step("vertical size-2 character");
    t->SetCharModeByte(ZemloTerminal::CharSize2);
    t->PlotChar(100, 500, 0, 0x22, false);
    check.Step("size-2 character across the top");
    t->m_Y = 0;
    t->DecodeWord('\n', true);  // a line feed of the plain phase
    check.Step("scroll");
    t->Ascii().SetWindowRegion(1, {10, 400, 200, 300});
    t->Ascii().SaveWindowImage(1);
    t->FullScreenErase();
    check.Step("erase");
    t->Ascii().RestoreWindowImage(1);
    check.Step("restore");
    TerminalSettings recoloured;
    recoloured.noColor = true;
    recoloured.foreground = RgbColor::Of(1, 2, 3);
    t->ApplySettings(recoloured);
    check.Step("recolour");
    t->m_X = 200;
    t->m_Y = 200;
    t->PaintFill(0);
    check.Step("paint fill");
}

}  // namespace
