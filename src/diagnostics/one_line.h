// OneLine: a value from outside the program (a profile's host name, an
// image path, a command) as a dialog or a diagnostic line shows it: a single
// line of at most a given number of characters, so that no value, however
// long or however broken into lines, can fill a screen or make a dialog lay
// out megabytes of text.
//
// Line breaks, tabs and the other control characters become blanks. A text
// longer than the limit keeps its first and its last characters (the end of
// a path names the file) with "…" between them.
//
// WholeRows is for a value the user is asked to agree to, which must be
// seen whole: its own lines cut into rows, or nothing when it takes more
// rows than a question can show.
//
// Interface: pure functions over UTF-8 text; characters are counted as
// code points. Threading: any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// About what a dialog line holds.
constexpr size_t kOneLineCharacters = 80;
// What a value may take of a diagnostic line on standard output or error.
constexpr size_t kDiagnosticValueCharacters = 4 * kOneLineCharacters;

std::string OneLine(std::string_view utf8, size_t longest = kOneLineCharacters);

// The whole of `utf8` in rows of at most `width` characters: each of its
// line breaks starts a new row, other control characters become blanks.
// Empty when it would take more than `mostRows` rows: nothing is shown cut.
std::vector<std::string> WholeRows(std::string_view utf8, size_t width, size_t mostRows);
