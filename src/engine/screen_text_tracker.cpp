// The screen's text as last told, and its edits; see screen_text_tracker.h.
#include "engine/screen_text_tracker.h"

#include <algorithm>

#include "engine/selection_text.h"
#include "engine/utf8.h"
#include "engine/zemlo_terminal.h"

namespace {
// Keeps the text as last told in three forms that must agree: lines by row, the joined text and
// the offset at which each line starts. Notifications only set a bit per row. Update later rereads
// the marked rows, replaces their lines and returns the differences. The offset queries work on
// the stored text, so Start has to run before them.
constexpr uint32_t kAllRows = 0xFFFFFFFFu;
constexpr int kColumns = ZemloTerminal::ShadowColumns;

std::u32string LineOf(const ShadowCell* shadow, int row, bool trimEnd)
{
    // The line feed is added after trimming, so even a blank row is one character long and no two
    // rows start at the same offset.
    return Utf32OfUtf8(ScreenRowText(shadow, row, trimEnd)) + U'\n';
}

// The first column, 0 to the width, from which a condition holds for
// every column after.
template <typename Condition>
int FirstColumn(Condition holds)
{
    // Halving needs a condition that stays true once it has become true. If it holds nowhere the
    // result is kColumns, which is itself never tested.
    int low = 0, high = kColumns;
    while (low < high) {
        const int middle = (low + high) / 2;
        if (holds(middle))
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

bool IsSpace(char32_t ch)
{
    return ch == U' ' || ch == U'\n';
}

// What differs between two texts: the part of each between their common
// beginning and their common end.
ScreenTextTracker::Edit Difference(const std::u32string& before, const std::u32string& after)
{
    const size_t shorter = std::min(before.size(), after.size());
    size_t head = 0;
    while (head < shorter && before[head] == after[head])
        ++head;
    // The end may not reach into the beginning already matched: for "aa\n" and "aaa\n" head is 2
    // and tail stops at 1, which leaves one inserted "a". Without the limit the lengths below
    // would wrap under zero.
    size_t tail = 0;
    while (tail < shorter - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    ScreenTextTracker::Edit edit;
    edit.offset = static_cast<int>(head);
    edit.removed = before.substr(head, before.size() - head - tail);
    edit.inserted = after.substr(head, after.size() - head - tail);
    return edit;
}
}  // namespace

void ScreenTextTracker::Start(const ShadowCell* shadow, bool trimEnd)
{
    m_trimEnd = trimEnd;
    for (int row = 0; row < Rows; ++row)
        m_lines[row] = LineOf(shadow, row, trimEnd);
    m_changedRows = 0;
    Rejoin();
}

void ScreenTextTracker::ScreenTextChanged(int firstCell, int lastCell)
{
    // Cells 130 to 200 mark rows 2 and 3; cell numbers off the screen count for the top or bottom
    // row.
    const int first = std::clamp(firstCell / kColumns, 0, Rows - 1);
    const int last = std::clamp(lastCell / kColumns, 0, Rows - 1);
    for (int row = first; row <= last; ++row)
        m_changedRows |= 1u << row;
}

std::vector<ScreenTextTracker::Edit> ScreenTextTracker::Update(const ShadowCell* shadow, bool trimEnd)
{
    // Trimming can alter the text of a row whose cells did not change, so every row is read again.
    if (trimEnd != m_trimEnd)
        m_changedRows = kAllRows;
    m_trimEnd = trimEnd;
    std::vector<Edit> edits;
    for (int row = 0; row < Rows;) {
        if (!(m_changedRows & (1u << row))) {
            ++row;
            continue;
        }
        const int first = row;
        std::u32string before, after;
        for (; row < Rows && (m_changedRows & (1u << row)); ++row) {
            before += m_lines[row];
            m_lines[row] = LineOf(shadow, row, trimEnd);
            after += m_lines[row];
        }
        Edit edit = Difference(before, after);
        if (edit.removed.empty() && edit.inserted.empty())
            continue;
        // The edit's offset counts from the start of the run. The line starts already include the
        // earlier edits, because Rejoin follows each one.
        edit.offset += m_lineStarts[first];
        Rejoin();
        edits.push_back(std::move(edit));
    }
    m_changedRows = 0;
    return edits;
}

void ScreenTextTracker::Rejoin()
{
    m_text.clear();
    for (int row = 0; row < Rows; ++row) {
        m_lineStarts[row] = static_cast<int>(m_text.size());
        m_text += m_lines[row];
    }
    m_lineStarts[Rows] = static_cast<int>(m_text.size());
}

int ScreenTextTracker::RowOfOffset(int offset) const
{
    // The search covers the starts of rows 1 to 31 only, so the end of the text gives row 31 and a
    // negative offset row 0.
    const auto next = std::upper_bound(m_lineStarts.begin() + 1, m_lineStarts.end() - 1, offset);
    return static_cast<int>(next - m_lineStarts.begin()) - 1;
}

ScreenTextTracker::Span ScreenTextTracker::LineAt(int offset) const
{
    const int row = RowOfOffset(offset);
    return Span{m_lineStarts[row], m_lineStarts[row + 1]};
}

ScreenTextTracker::Span ScreenTextTracker::WordAt(int offset) const
{
    const auto inWord = [this](int at) { return !IsSpace(m_text[at]); };
    const int length = static_cast<int>(m_text.size());
    int start = std::clamp(offset, 0, length);
    // In "ab  cd", offset 3 steps back to the "b", then to 0, and the span becomes 0 to 4. White
    // space before the first word has no word to step back to and gives a span from 0 to that
    // word.
    while (start > 0 && (start == length || !inWord(start)))
        --start;
    while (start > 0 && inWord(start - 1))
        --start;
    int end = start;
    while (end < length && inWord(end))
        ++end;
    while (end < length && !inWord(end))
        ++end;
    return Span{start, end};
}

int ScreenTextTracker::OffsetOfCell(const ShadowCell* shadow, int column, int row) const
{
    // Regions count rows from the bottom, hence the flip. Column 0 makes an empty region and so
    // length 0.
    const SelectionRegion before{0, ZemloTerminal::ShadowRows - 1 - row, 1, std::clamp(column, 0, kColumns)};
    const int length = static_cast<int>(Utf32OfUtf8(SelectionText(shadow, before, TextForm::Copy, false)).size());
    const int lineLength = m_lineStarts[row + 1] - m_lineStarts[row] - 1;
    return m_lineStarts[row] + std::min(length, lineLength);
}

int ScreenTextTracker::ColumnOfOffset(const ShadowCell* shadow, int offset) const
{
    const int row = RowOfOffset(offset);
    const auto start = [&](int column) { return OffsetOfCell(shadow, column, row); };
    // The line end is at the first column that reaches it; a character in
    // the last column that starts at or before it.
    const int column = offset >= m_lineStarts[row + 1] - 1
                           ? FirstColumn([&](int c) { return start(c) >= offset; })
                           : FirstColumn([&](int c) { return start(c) > offset; }) - 1;
    // The line end of a full row finds no column and yields kColumns, which is brought back to the
    // last cell.
    return std::clamp(column, 0, kColumns - 1);
}
