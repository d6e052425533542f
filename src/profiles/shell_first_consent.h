// ShellFirst consent: whether a profile's ShellFirst command may run when a
// window opens.
//
// A profile file can come from anywhere (a mail attachment, a download), and
// its ShellFirst command runs before the window connects. So the first time
// a command is about to run, the user is asked, and the answer is kept in
// the configuration store for that profile file and that exact command
// text: a changed command, or the same command in another profile file, is
// asked about again.
//
// Stored under the group "/ShellFirst": one subgroup per (file, command)
// pair, named by a hash of the two, holding the file, the command and the
// answer; a lookup compares the file and command themselves, so two pairs
// with the same hash are only asked about again.
//
// Threading: GUI thread (the store is the application's).
#pragma once

#include <wx/confbase.h>
#include <wx/string.h>

enum class ShellFirstAnswer {
    Ask,     // no answer stored: ask the user
    Run,     // the user allowed it
    DontRun, // the user refused it
};

// The stored answer for `command` in `profileFile`; Ask when there is none
// or no store.
ShellFirstAnswer StoredShellFirstAnswer(wxConfigBase* store, const wxString& profileFile, const wxString& command);

// Keeps the user's answer (and writes the store out).
void RememberShellFirstAnswer(wxConfigBase* store, const wxString& profileFile, const wxString& command, bool run);
