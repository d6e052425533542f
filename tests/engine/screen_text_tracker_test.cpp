// The screen's text as a screen reader is told it: the edits per display
// refresh, and offsets of cells and rows.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>

#include "engine/screen_text_tracker.h"
#include "engine/selection_text.h"
#include "engine/utf8.h"
#include "engine/zemlo_terminal.h"

namespace {

// Checks how the tracker turns changed cells into text edits. A test writes into a blank Screen
// and tells the tracker which cells it touched; Update then compares those with the text it holds
// and returns the edits since the last refresh. Start has to come first, as it takes in the whole
// screen. Applied replays the edits on the old text, which must give the new one. The last two
// tests map cells, rows, lines and words to offsets in that text.
constexpr int kColumns = ZemloTerminal::ShadowColumns;
constexpr int kRows = ZemloTerminal::ShadowRows;

// A text shadow of blank cells; cells addressed with row 0 at the top.
struct Screen {
    std::array<ShadowCell, kColumns * kRows> cells;
    Screen() { cells.fill(ShadowCell{u' ', 0, 0, 0}); }
    // The shadow stores the bottom row first, so the row is turned over here: row 0 at the top
    // lies at index 31 * 64.
    ShadowCell& At(int column, int row) { return cells[(kRows - 1 - row) * kColumns + column]; }
    // Changes the cells and tells the tracker, as the terminal would. The text must not be empty
    // and must fit in its row, because the last cell is found from its length.
    void Write(ScreenTextTracker& tracker, int column, int row, const std::u16string& text)
    {
        for (size_t i = 0; i < text.size(); ++i)
            At(column + static_cast<int>(i), row) = ShadowCell{text[i], 0, 0, 0};
        tracker.ScreenTextChanged(row * kColumns + column, row * kColumns + column + static_cast<int>(text.size()) - 1);
    }
};

// Each offset counts in the text as the earlier edits have left it, so the edits have to be
// applied in order. The removed text is compared first, which catches an edit at the wrong place
// that would otherwise give a confusing result.
std::u32string Applied(std::u32string text, const std::vector<ScreenTextTracker::Edit>& edits)
{
    for (const auto& edit : edits) {
        EXPECT_EQ(text.substr(edit.offset, edit.removed.size()), edit.removed);
        text.replace(edit.offset, edit.removed.size(), edit.inserted);
    }
    return text;
}

TEST(ScreenTextTrackerTest, ALineOnABlankRowIsOneInsertOfIt)
{
    Screen screen;
    ScreenTextTracker tracker;
    tracker.Start(screen.cells.data(), true);
    EXPECT_EQ(tracker.Text(), std::u32string(kRows, U'\n'));
    screen.Write(tracker, 0, 2, u"Hello, PLATO");
    const auto edits = tracker.Update(screen.cells.data(), true);
    ASSERT_EQ(edits.size(), 1u);
    // The two blank rows above are trimmed to one line end each, so row 2 starts at offset 2.
    EXPECT_EQ(edits[0].offset, 2);
    EXPECT_EQ(edits[0].removed, U"");
    EXPECT_EQ(edits[0].inserted, U"Hello, PLATO");
    EXPECT_TRUE(tracker.Update(screen.cells.data(), true).empty());
    // The same text written again changes nothing.
    screen.Write(tracker, 0, 2, u"Hello");
    EXPECT_TRUE(tracker.Update(screen.cells.data(), true).empty());
}

TEST(ScreenTextTrackerTest, RunsOfChangedRowsAreSeparateEditsInOrder)
{
    Screen screen;
    ScreenTextTracker tracker;
    // Written before Start, so it belongs to the starting text and gives no edit later.
    screen.Write(tracker, 4, 3, u"abc");
    tracker.Start(screen.cells.data(), true);
    screen.Write(tracker, 4, 3, u"abcdef");
    screen.Write(tracker, 0, 20, u"xy");
    const std::u32string before = tracker.Text();
    const auto edits = tracker.Update(screen.cells.data(), true);
    ASSERT_EQ(edits.size(), 2u);
    // Three line ends come before row 3, then four leading spaces and "abc": 3 + 4 + 3 = 10. Only
    // the added "def" is inserted.
    EXPECT_EQ(edits[0].offset, 3 + 7);
    EXPECT_EQ(edits[0].inserted, U"def");
    // The offset is that of the new text: 20 line ends and the 10 characters now in row 3 give 30,
    // three more than in the old text.
    EXPECT_EQ(edits[1].offset, tracker.LineStart(20));
    EXPECT_EQ(edits[1].inserted, U"xy");
    EXPECT_EQ(Applied(before, edits), tracker.Text());
}

TEST(ScreenTextTrackerTest, AFullScreenEraseIsOneEdit)
{
    Screen screen;
    ScreenTextTracker tracker;
    screen.Write(tracker, 0, 0, u"top");
    screen.Write(tracker, 10, 31, u"bottom");
    tracker.Start(screen.cells.data(), false);
    const std::u32string before = tracker.Text();
    screen.cells.fill(ShadowCell{u' ', 0, 0, 0});
    // The whole screen is told at once, and one edit is expected although only the first and the
    // last row held text.
    tracker.ScreenTextChanged(0, kColumns * kRows - 1);
    const auto edits = tracker.Update(screen.cells.data(), false);
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0].offset, 0);
    EXPECT_EQ(Utf8OfUtf32(edits[0].removed).substr(0, 3), "top");
    EXPECT_EQ(Applied(before, edits), tracker.Text());
}

// Random writes anywhere, told as the terminal tells them: the edits always
// turn the old text into the new, which is what "Copy text" gives.
TEST(ScreenTextTrackerTest, EditsAlwaysLeadToTheScreensText)
{
    // The fixed seed gives the same writes in each run, so a failure can be repeated.
    std::mt19937 random(29);
    const std::u16string characters = u"  ab e\u00e9\u0301q";
    for (const bool trimEnd : {false, true}) {
        Screen screen;
        ScreenTextTracker tracker;
        tracker.Start(screen.cells.data(), trimEnd);
        for (int refresh = 0; refresh < 200; ++refresh) {
            const std::u32string before = tracker.Text();
            // Between none and five writes, so refreshes without a change are covered too.
            for (int write = random() % 6; write > 0; --write) {
                const int column = random() % kColumns, row = random() % kRows;
                const char16_t ch = characters[random() % characters.size()];
                // A combining mark cannot fill a cell by itself, so it is stored as the first mark
                // on a q.
                screen.At(column, row) = (ch == u'\u0301') ? ShadowCell{u'q', ch, 0, 0} : ShadowCell{ch, 0, 0, 0};
                tracker.ScreenTextChanged(row * kColumns + column, row * kColumns + column);
            }
            const auto edits = tracker.Update(screen.cells.data(), trimEnd);
            // Stops at the first mismatch, since each refresh builds on the text of the one
            // before.
            ASSERT_EQ(Applied(before, edits), tracker.Text());
            ASSERT_EQ(Utf8OfUtf32(tracker.Text()), ScreenText(screen.cells.data(), trimEnd));
        }
    }
}

TEST(ScreenTextTrackerTest, CellsAndRowsAsOffsets)
{
    Screen screen;
    ScreenTextTracker tracker;
    screen.At(0, 1) = ShadowCell{u'q', u'\u0301', 0, 0};  // two characters
    screen.At(1, 1) = ShadowCell{0, 0, 0, 0};             // none
    screen.At(2, 1) = ShadowCell{u'x', 0, 0, 0};
    tracker.Start(screen.cells.data(), true);
    const int line1 = tracker.LineStart(1);
    EXPECT_EQ(line1, 1);
    // Row 1 reads as q, its mark and x. The empty cell in column 1 adds no character, so columns 1
    // and 2 share offset 2, and columns past the text give the line end at offset 3.
    const struct {
        int column, offset;
    } cases[] = {{0, 0}, {1, 2}, {2, 2}, {3, 3}, {40, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(tracker.OffsetOfCell(screen.cells.data(), c.column, 1), line1 + c.offset) << c.column;
    const struct {
        int offset, column;
    } columns[] = {{0, 0}, {1, 0}, {2, 2}, {3, 3}};  // the mark is its base's; the line end after the text
    for (const auto& c : columns)
        EXPECT_EQ(tracker.ColumnOfOffset(screen.cells.data(), line1 + c.offset), c.column) << c.offset;
    EXPECT_EQ(tracker.RowOfOffset(0), 0);
    EXPECT_EQ(tracker.RowOfOffset(line1 + 3), 1);  // the line end belongs to its row
    EXPECT_EQ(tracker.RowOfOffset(line1 + 4), 2);
    // The start of the row after the last is the end of the whole text, and it still counts as the
    // last row.
    EXPECT_EQ(tracker.RowOfOffset(tracker.LineStart(kRows)), kRows - 1);
}

TEST(ScreenTextTrackerTest, LinesAndWordsAroundAnOffset)
{
    Screen screen;
    ScreenTextTracker tracker;
    screen.Write(tracker, 0, 0, u"one  two");
    screen.Write(tracker, 0, 1, u"x");
    tracker.Start(screen.cells.data(), true);  // "one  two\nx\n\n..."
    // Ends are exclusive, and a line includes its line end: "one  two" has 8 characters, so it
    // runs from 0 to 9. A word takes the blanks and line ends after it, so "one" ends at 5. "x"
    // starts at 9 and reaches the end of the text at 41: its own character and the 31 line ends of
    // rows 1 to 31. Offset 41 itself still gives that last word.
    const struct {
        int offset, start, end;
    } lines[] = {{0, 0, 9}, {8, 0, 9}, {9, 9, 11}, {11, 11, 12}}, words[] = {
        {0, 0, 5}, {2, 0, 5}, {3, 0, 5}, {5, 5, 9}, {8, 5, 9}, {9, 9, 41}, {12, 9, 41}, {41, 9, 41}};
    for (const auto& c : lines) {
        EXPECT_EQ(tracker.LineAt(c.offset).start, c.start) << c.offset;
        EXPECT_EQ(tracker.LineAt(c.offset).end, c.end) << c.offset;
    }
    for (const auto& c : words) {
        EXPECT_EQ(tracker.WordAt(c.offset).start, c.start) << c.offset;
        EXPECT_EQ(tracker.WordAt(c.offset).end, c.end) << c.offset;
    }
}

}  // namespace
