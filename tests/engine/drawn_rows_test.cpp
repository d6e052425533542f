// The rows the engine notes as drawn: every row whose pixels change must be
// inside the noted band, or the window would leave it unshown.
#include <memory>
#include <string>
#include <vector>

#include "host_output_samples.h"

namespace {

constexpr int kRows = ZemloTerminal::ScreenSize;

TEST(DrawnRowsTest, DisplayRowsBecomeBufferRowsAndWrap)
{
    const struct {
        int y, count, top, bottom;
    } cases[] = {
        {0, 1, 511, 512},     // the bottom display row is the last buffer row
        {511, 1, 0, 1},
        {496, 16, 0, 16},     // the top text line
        {500, 20, 0, 512},    // wraps from the top to the bottom: two pieces, one band
        {-1, 2, 0, 512},      // y is taken modulo 512
        {0, 5000, 0, 512},
    };
    for (const auto& c : cases) {
        DrawnRows rows;
        rows.NoteDisplayRows(c.y, c.count);
        EXPECT_EQ(rows.top, c.top) << c.y << "+" << c.count;
        EXPECT_EQ(rows.bottom, c.bottom) << c.y << "+" << c.count;
    }
    DrawnRows rows;
    rows.Note(10, 20);
    rows.Note(5, 7);
    EXPECT_EQ(rows.Take().top, 5);
    EXPECT_TRUE(rows.Empty());
}

// Checks after every step that nothing changed outside the band noted for it.
class DrawnRowsCheck {
public:
    explicit DrawnRowsCheck(RecordingTerminal& t) : m_t(t) { Snapshot(); }

    void Step(const std::string& what)
    {
        const DrawnRows drawn = m_t->Display().TakeDrawnRows();
        const uint32_t* now = m_t->Display().Pixels();
        for (int row = 0; row < kRows; ++row) {
            if (row >= drawn.top && row < drawn.bottom)
                continue;
            if (!std::equal(now + row * kRows, now + (row + 1) * kRows, m_shown.begin() + row * kRows)) {
                ADD_FAILURE() << what << ": row " << row << " changed outside the noted rows [" << drawn.top << ", "
                              << drawn.bottom << ")";
                break;
            }
        }
        Snapshot();
    }

private:
    void Snapshot()
    {
        m_t->Display().TakeDrawnRows();
        m_shown.assign(m_t->Display().Pixels(), m_t->Display().Pixels() + kRows * kRows);
    }

    RecordingTerminal& m_t;
    std::vector<uint32_t> m_shown;
};

TEST(DrawnRowsTest, HostOutputChangesOnlyTheNotedRows)
{
    std::unique_ptr<DrawnRowsCheck> check;
    ForEachHostOutputSample([&check](DrawingTerminal& t) -> UnitCheck {
        check = std::make_unique<DrawnRowsCheck>(t);
        return [&check](const std::string& where) { check->Step(where); };
    });
}

TEST(DrawnRowsTest, EngineDrawingChangesOnlyTheNotedRows)
{
    DrawingTerminal t;
    DrawnRowsCheck check(t);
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
