// ScreenTextListener: told which cells of the screen's text have changed.
//
// The screen's text is the text shadow: 32 rows of 64 cells, row 0 at the
// top, cell number row * 64 + column. Whatever stores a character in the
// shadow or blanks cells of it tells its listener the range it touched,
// at once, on the GUI thread; a full-screen erase is one call over every
// cell. A listener that reports to the outside (a screen reader) gathers
// the ranges and reports them once per display refresh, so a flood of
// host output is not one report per character.
#pragma once

class ScreenTextListener {
public:
    virtual ~ScreenTextListener() = default;
    // Cells firstCell to lastCell, both included, may hold other text now.
    virtual void ScreenTextChanged(int firstCell, int lastCell) = 0;
};
