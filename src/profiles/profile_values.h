// Profile values: how one stored setting is written as a file line and how a
// line read from a file changes the record.
//
// Written: bools as 0 or 1, integers in decimal, the zoom factor with six
// decimals and "." as decimal point, colours as three decimal components
// separated by blanks (an unset colour as 0 0 0), strings as they are except
// that line breaks become blanks.
//
// Read: the key is the text before the first "=", the value the text after
// it, both trimmed; keys compare exactly and unknown keys are ignored. A bool
// is true exactly for "1". Integers (signed 32-bit) and the zoom factor are
// read from the start of the value and trailing text is ignored; no number,
// a number out of range or a factor that is not finite leaves the setting
// unchanged. A colour needs three whole numbers separated by white space;
// each is taken modulo 256 and the colour becomes set. A colour value with
// fewer than three numbers leaves the colour as it was. A number outside the
// range the preferences dialog allows for its key (profile_ranges.h) is
// brought to the nearer end of it (port 0 excepted: it stays, and leaves the
// profile unusable), a zoom within it that the window cannot show to the
// nearest one it can, with a line on standard output naming `source` (the
// file), the key and both values. A text longer than its key may hold is cut
// to its first characters, with a line naming the key and both lengths.
//
// Threading: pure functions.
#pragma once

#include <string>

#include <wx/string.h>

#include "profiles/profile_keys.h"

// The line of `key` without line end, appended to `utf8` in UTF-8.
void AppendProfileLine(std::string& utf8, const ProfileSettings& settings, const ProfileKey& key);
// The whole file SaveProfile writes: every stored key's line, in file order,
// each with the platform's line end, in UTF-8.
std::string ProfileFileText(const ProfileSettings& settings);
// Applies every line of `text`, a whole file's contents; lines end at "\n",
// "\r\n" or "\r".
void ApplyProfileLines(ProfileSettings& settings, const wxString& text, const wxString& source);
