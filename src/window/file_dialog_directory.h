// The directory that the windows' file dialogs open in: the directory of
// the last file chosen in any of them, for the rest of the session (empty
// at first: the current directory). GUI thread only.
#pragma once

#include <wx/string.h>

const wxString& FileDialogDirectory();
void RememberFileDialogDirectory(const wxString& directory);
