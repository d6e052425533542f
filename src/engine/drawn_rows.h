// DrawnRows: the band of display rows written since the window last looked.
//
// Every writer of the display pixels notes the rows it touches, so the
// window compares only that band with the pixels it showed last instead of
// the whole 1 MB buffer (a character costs a few kilobytes of comparison,
// not two full-buffer passes). The band is a bound, not an exact set:
// noting rows that did not change costs only comparison time, while a row
// changed and not noted would stay unshown, so a writer that cannot say
// cheaply where it drew notes everything.
//
// Rows here are rows of the pixel buffer, row 0 at the top of the screen,
// [top, bottom). NoteDisplayRows takes the decoder's rows instead (y counts
// up from the bottom and wraps at 512).
//
// Threading: GUI thread only (plain data).
#pragma once

#include <algorithm>

struct DrawnRows {
    static constexpr int Rows = 512;

    int top = 0;
    int bottom = 0;

    static DrawnRows All() { return DrawnRows{0, Rows}; }
    bool Empty() const { return bottom <= top; }

    void Note(int first, int end)
    {
        first = std::max(first, 0);
        end = std::min(end, Rows);
        if (end <= first)
            return;
        if (Empty()) {
            top = first;
            bottom = end;
            return;
        }
        top = std::min(top, first);
        bottom = std::max(bottom, end);
    }
    void NoteAll() { Note(0, Rows); }

    // Display rows y .. y+count-1, bottom-up and wrapping.
    void NoteDisplayRows(int y, int count)
    {
        y &= Rows - 1;
        count = std::min(count, Rows);
        if (y + count <= Rows) {
            Note(Rows - y - count, Rows - y);
            return;
        }
        Note(0, Rows - y);
        Note(2 * Rows - y - count, Rows);
    }

    // The band so far; the next one starts empty.
    DrawnRows Take()
    {
        const DrawnRows taken = *this;
        *this = DrawnRows{};
        return taken;
    }
};
