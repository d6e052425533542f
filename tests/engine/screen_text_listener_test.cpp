// The terminal tells its screen-text listener every cell of the text shadow
// that changed, numbered from the top row down.
#include <bitset>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/screen_text_listener.h"
#include "host_output_samples.h"

namespace {

// Checks that the terminal tells its listener about every change to the text shadow. ShadowCheck
// keeps a copy of the shadow, and after each step compares it with the present one and with the
// ranges told since the step before. One test runs it over the host output samples, another over
// single drawing calls such as erase, overstrike and scroll. The last test fixes the exact cell
// numbers and shows that an erase arrives as a single range.
constexpr int kCells = ZemloTerminal::ShadowColumns * ZemloTerminal::ShadowRows;

class RecordingListener : public ScreenTextListener {
public:
    void ScreenTextChanged(int firstCell, int lastCell) override { ranges.emplace_back(firstCell, lastCell); }
    std::vector<std::pair<int, int>> ranges;
};

// The listener's number of a cell of the shadow (row 0 at the bottom).
int CellNumber(int column, int row) { return (ZemloTerminal::ShadowRows - 1 - row) * ZemloTerminal::ShadowColumns + column; }

// After every step: each cell that differs from before was told, and every
// range told lies on the screen.
class ShadowCheck {
public:
    // Attaches the listener and takes the first copy, so only changes made after this point are
    // checked. The display is given the address of a member, so the check must stay alive while
    // the terminal draws.
    explicit ShadowCheck(ZemloTerminal& t) : m_t(t)
    {
        t.Display().SetTextListener(&m_listener);
        m_before.assign(t.Display().Text(), t.Display().Text() + kCells);
    }

    void Step(const std::string& what)
    {
        // Cells told without having changed are accepted; only a change that was not told fails.
        std::bitset<kCells> told;
        for (const auto& [first, last] : m_listener.ranges) {
            // Tested before the loop, because bitset::set throws on a number outside the screen.
            ASSERT_TRUE(first >= 0 && first <= last && last < kCells) << what << ": range " << first << "-" << last;
            for (int cell = first; cell <= last; ++cell)
                told.set(cell);
        }
        m_listener.ranges.clear();
        const ShadowCell* now = m_t.Display().Text();
        for (int row = 0; row < ZemloTerminal::ShadowRows; ++row)
            for (int column = 0; column < ZemloTerminal::ShadowColumns; ++column) {
                const ShadowCell& a = m_before[row * ZemloTerminal::ShadowColumns + column];
                const ShadowCell& b = now[row * ZemloTerminal::ShadowColumns + column];
                // The character and its two marks count as text. A cell that differs only in
                // another field need not be told.
                const bool same = a.character == b.character && a.mark1 == b.mark1 && a.mark2 == b.mark2;
                ASSERT_TRUE(same || told[CellNumber(column, row)])
                    << what << ": cell " << column << "," << row << " changed untold";
            }
        // The present shadow becomes the base, so the next step answers for its own changes only.
        m_before.assign(now, now + kCells);
    }

private:
    ZemloTerminal& m_t;
    RecordingListener m_listener;
    std::vector<ShadowCell> m_before;
};

void PlotAt(ZemloTerminal& t, int x, int y, int code)
{
    t.m_X = x;
    t.m_Y = y;
    t.PlotCharCode(code);
}

TEST(ScreenTextListenerTest, HostOutputTellsEveryChangedCell)
{
    // Kept outside the setup function, since the step function it returns uses the check after the
    // setup has ended.
    std::unique_ptr<ShadowCheck> check;
    ForEachHostOutputSample([&check](DrawingTerminal& t) -> UnitCheck {
        check = std::make_unique<ShadowCheck>(t);
        return [&check](const std::string& where) { check->Step(where); };
    });
}

TEST(ScreenTextListenerTest, EngineWritersTellTheirCells)
{
    DrawingTerminal t;
    ShadowCheck check(t);
    t->FullScreenErase();
    check.Step("erase");
    t->SetCharModeByte(ZemloTerminal::CharSize2);
    PlotAt(t, 504, 496, 0x21);  // size 2 in the top right corner: its neighbours wrap
    check.Step("size-2 character in the corner");
    t->SetCharModeByte(0);
    t->SetModeByte(ZemloTerminal::ModeWrite);
    PlotAt(t, 80, 80, 0x01);
    check.Step("character");
    PlotAt(t, 80, 80, 0x30);  // overstruck in place
    check.Step("overstrike");
    t->Display().BlockErase(500, 40, 20, 300, t->CurrentPen());
    check.Step("block erase");
    // On the bottom row a line feed has nowhere to go, so the screen scrolls and text moves in
    // many rows at once.
    t->m_Y = 0;
    t->DecodeWord('\n', true);  // a line feed of the plain phase
    check.Step("scroll");
}

TEST(ScreenTextListenerTest, CellsAreNumberedFromTheTopAndAnEraseIsOneRange)
{
    DrawingTerminal t;
    RecordingListener listener;
    t->Display().SetTextListener(&listener);
    PlotAt(t, 8 * 3, 496, 0x01);
    PlotAt(t, 8 * 63, 0, 0x01);
    // x 24 is column 3, and y 496 is the top row, which gives cell 3. Column 63 at y 0 is the last
    // cell: 31 * 64 + 63 = 2047.
    EXPECT_EQ(listener.ranges, (std::vector<std::pair<int, int>>{{3, 3}, {kCells - 1, kCells - 1}}));
    listener.ranges.clear();
    t->FullScreenErase();
    EXPECT_EQ(listener.ranges, (std::vector<std::pair<int, int>>{{0, kCells - 1}}));
    t->Display().SetTextListener(nullptr);
    PlotAt(t, 0, 0, 0x01);
    // The one range left is that of the erase; the plot after the listener was taken off added
    // nothing.
    EXPECT_EQ(listener.ranges.size(), 1u);
}

}  // namespace
