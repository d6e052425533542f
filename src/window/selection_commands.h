// What the Execute URL, Mail to... and Search this... commands hand to the
// desktop, made from the selected screen text; and the key sequences of the
// TUTOR colorization commands.
//
// The selected text comes from the host's screen, so it decides nothing but
// the address: only web and mail addresses are opened (a file: or
// javascript: text, or a bare path, is refused), and a search text is
// percent-encoded into the query so it cannot add parameters or change the
// search address.
//
// Threading: pure functions.
#pragma once

#include <vector>

#include <wx/string.h>

// The address an Execute URL selection opens: the text itself when its
// scheme is http, https or mailto (any case); "http://" and the text when it
// starts with "www."; false (nothing to open) otherwise.
bool WebAddressFromSelection(const wxString& urlText, wxString& address);

// The "mailto:" address made from the copy form of a selection: "/", " at ",
// "(at)" and "[at]" become "@"; " dot ", "(dot)" and "[dot]" become ".";
// "nospam" and "*" disappear; "," becomes "." (case-sensitive); white space
// at either end is dropped.
wxString MailAddressFromSelection(const wxString& copyText);

// The search address: searchUrl followed by the text percent-encoded as
// UTF-8 (everything but letters, digits and "-._~"); "%XX" escapes already
// in the text (the URL form has them) stay as they are.
wxString SearchAddress(const wxString& searchUrl, const wxString& text);

// The TUTOR colorization commands, in menu order.
struct ColorizationCommand {
    const char* label;
    std::vector<int> keys;  // PLATO key codes
};
const std::vector<ColorizationCommand>& ColorizationCommands();
