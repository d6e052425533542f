// Text of a region of the text shadow, as copying and the URL commands take
// it.
//
// The text shadow records, per 8 x 16 dot cell, the character written there
// and up to two characters overstruck on it. A region of cells becomes
// Unicode text row by row, top row first: known overstrikes become one
// character (accented letters, spacing accents, a few symbols), a base with
// combining marks stays as it is, any other overstrike keeps its base
// character; "(©)" becomes "©".
//
// Copy form: each line optionally trimmed at its end; with more than one
// row every line ends in CR LF. URL form: each line trimmed at both ends,
// the lines joined, then rebuilt as a URI with the characters a URI cannot
// hold percent-encoded.
//
// Threading: pure functions of the cells they are given.
#pragma once

#include <string>

struct ShadowCell;

// A region of text cells: columns 8 dots wide, rows 16 high, row 0 at the
// bottom.
struct SelectionRegion {
    int firstColumn = 0;
    int firstRow = 0;
    int rows = 0;
    int columns = 0;
    bool Exists() const { return rows != 0 || columns != 0; }
};

enum class TextForm { Copy, Url };

// The region's text as UTF-8. shadow: 64 x 32 cells, row by row, row 0 at
// the bottom; cells outside the screen wrap around.
std::string SelectionText(const ShadowCell* shadow, const SelectionRegion& region, TextForm form, bool trimEnd);

// The text of screen row `row` (0 at the top) in the copy form of a
// one-row selection across the screen: no line end.
std::string ScreenRowText(const ShadowCell* shadow, int row, bool trimEnd);

// The whole screen in the copy form, its line ends line feeds: every row,
// top first, followed by "\n". This is the screen's text for screen readers,
// text exports (zemlo-replay --text) and the run scripts' waits.
std::string ScreenText(const ShadowCell* shadow, bool trimEnd);

// A URI split into scheme, authority, path, query and fragment and put
// together again, every character that its part may not hold
// percent-encoded (UTF-8); escapes already present stay as they are.
std::string RebuildUri(const std::string& text);
