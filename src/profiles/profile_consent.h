// Profile consent: whether a profile file may make the program act outside
// its window on its own: run its ShellFirst command before the window
// connects, or open the floppy images it names for reading and writing.
//
// A profile file can come from anywhere (a mail attachment, a download). So
// the first time a command is about to run, or an image named by the file
// is about to be opened, the user is asked, and the answer is kept in the
// configuration store for that profile file and that exact command text or
// image path: a changed command or path, or the same one in another profile
// file, is asked about again. An image the user chose in the dialogs or on
// the command line is no question: the window does not ask about it.
//
// Stored under one group per subject ("/ShellFirst", "/FloppyImage"): one
// subgroup per (file, value) pair, named by a hash of the two, holding the
// file, the value and the answer; a lookup compares the file and value
// themselves, so two pairs with the same hash are only asked about again.
//
// The question's texts are made here too (ConsentQuestionOf), so that they
// are tested without a display. The command or image path asked about is
// shown whole, in rows of a dialog line; one too long for the question to
// show cannot be agreed to (the user is told, and it is not run or used).
// The profile's name and file are shown as one short line each.
//
// Threading: GUI thread (the store is the application's).
#pragma once

#include <wx/confbase.h>
#include <wx/string.h>

class ProfileSettings;

enum class ConsentSubject {
    ShellFirst,   // the value is the command
    FloppyImage,  // the value is the image's path
};

enum class ConsentAnswer {
    Ask,  // no answer stored: ask the user
    Yes,  // the user allowed it
    No,   // the user refused it
};

// The stored answer for `value` in `profileFile`; Ask when there is none or
// no store.
ConsentAnswer StoredConsent(wxConfigBase* store, ConsentSubject subject, const wxString& profileFile,
                            const wxString& value);

// Keeps the user's answer (and writes the store out).
void RememberConsent(wxConfigBase* store, ConsentSubject subject, const wxString& profileFile, const wxString& value,
                     bool yes);

// What the question box shows. `profile` names the profile as the user
// knows it (its name, or its file when it has none).
struct ConsentQuestion {
    wxString caption;
    wxString message;
    wxString yesLabel;  // with the mnemonic
    wxString noLabel;
    // False when the value is too long to show whole: the box then only
    // tells the user, and the answer is no.
    bool answerable = true;
};
ConsentQuestion ConsentQuestionOf(ConsentSubject subject, const wxString& profile, const wxString& profileFile,
                                  const wxString& value);

// Whether opening `path` in `drive` for `profile` needs the user's consent:
// the profile has a file and the path is not the one the user chose.
bool FloppyNeedsConsent(const ProfileSettings& profile, int drive, const wxString& path);
// After the profile was saved to its file: the images the user chose for
// it are allowed for that file, so opening it later asks nothing.
void RememberChosenFloppies(wxConfigBase* store, const ProfileSettings& profile);
