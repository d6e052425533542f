// ScreenTextTracker: the screen's text as a screen reader was last told it,
// and the edits that bring it up to date.
//
// Holds the text shown (ScreenText: 32 lines, top row first, each ending
// in a line feed) as characters, line by line. As a ScreenTextListener it
// notes which rows changed; Update then compares just those rows with the
// screen now and gives one edit per run of changed rows: the characters
// removed and inserted between the run's common beginning and end. So a
// line written on an empty row is one insert of that line, a full-screen
// erase one edit, and rows that only look changed give none.
//
// Offsets count characters (Unicode code points), as ATK's do.
//
// Threading: GUI thread, like the terminal that tells it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/screen_text_listener.h"

struct ShadowCell;

class ScreenTextTracker : public ScreenTextListener {
public:
    static constexpr int Rows = 32;

    struct Span {
        int start = 0;
        int end = 0;  // after the last character
    };

    struct Edit {
        int offset = 0;  // in the text as the edits before this one left it
        std::u32string removed;
        std::u32string inserted;
    };

    // Takes the screen's text now as the text shown.
    void Start(const ShadowCell* shadow, bool trimEnd);
    void ScreenTextChanged(int firstCell, int lastCell) override;
    // The edits, top first, that turn the text shown into the screen's
    // text now; afterwards that is the text shown.
    std::vector<Edit> Update(const ShadowCell* shadow, bool trimEnd);

    const std::u32string& Text() const { return m_text; }
    // Offset of the first character of a row (0 at the top); Rows gives
    // the length of the text.
    int LineStart(int row) const { return m_lineStarts[row]; }
    // The row holding an offset; the end of the text is in the last row.
    int RowOfOffset(int offset) const;
    // The line holding an offset, its line feed included.
    Span LineAt(int offset) const;
    // The word holding an offset and the white space after it; an offset
    // in white space belongs to the word before (ATK's word-start bounds).
    Span WordAt(int offset) const;
    // Offset of a cell (row 0 at the top) in the text shown: the row's
    // start plus the characters of the cells before it, at most the row's
    // line end.
    int OffsetOfCell(const ShadowCell* shadow, int column, int row) const;
    // The column of the cell whose text holds an offset (of its row); a
    // line end is in the column after the row's text.
    int ColumnOfOffset(const ShadowCell* shadow, int offset) const;

private:
    void Rejoin();

    std::array<std::u32string, Rows> m_lines;  // each with its line feed
    std::array<int, Rows + 1> m_lineStarts{};
    std::u32string m_text;
    uint32_t m_changedRows = 0;  // bit r: row r (0 at the top)
    bool m_trimEnd = false;
};
