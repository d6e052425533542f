// Profile directory: the per-user directory that holds the profile files.
//
// Layout: every profile is one file "NAME.ppf" stored directly in the user
// data directory of the application (no subdirectory). On Linux and other
// XDG desktops that directory is $XDG_DATA_HOME/zemlo, or
// ~/.local/share/zemlo when XDG_DATA_HOME is unset, empty or not an absolute
// path (as the XDG base directory rules say); on other systems it is the
// toolkit's user data directory of the application.
//
// Interface: the application sets the directory once at start-up, usually to
// DefaultProfileDirectory(), and creates it with CreateProfileDirectory();
// until something is set, ProfileDirectory() answers the default. Tests point
// it at a temporary directory.
//
// Threading: GUI thread only; the setting is a plain process-wide value.
#pragma once

#include <wx/string.h>

// The per-user default location of the profile files.
wxString DefaultProfileDirectory();

// The directory the profile files are read from and written to.
wxString ProfileDirectory();
void SetProfileDirectory(const wxString& directory);

// Creates ProfileDirectory() with all missing parents (permissions 0777 before
// the umask). True when the directory exists afterwards.
bool CreateProfileDirectory();
