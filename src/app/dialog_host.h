// DialogHost: what the connection dialog and the preferences dialogs need
// from the application.
//
// The current profile's name, the profile kept aside from a file outside
// the profiles directory, opening a terminal window for a profile, the help
// window, the profile editor, the report of a profile that could not be
// saved, and word that a dialog has gone. ZemloApp implements it and hands
// it to each dialog it makes, so the dialogs reach the application only
// through this (tests/gui/conn_dialog_gui_test.cpp gives one a recording
// host).
//
// Threading: GUI thread only.
#pragma once

#include <memory>

#include <wx/string.h>

class ProfileSettings;
struct ProfileSaveResult;
class ZemloConnDialog;
class ZemloPrefDialog;

class DialogHost {
public:
    virtual ~DialogHost() = default;

    virtual const wxString& CurProfile() const = 0;
    virtual void SetCurProfile(const wxString& name) = 0;
    // Opens a terminal window for the profile, which the window owns.
    virtual void DoConnect(std::unique_ptr<ProfileSettings> profile) = 0;
    // The help window at a topic: 0 the index, 1 the keyboard, 2-8 the
    // preference pages, 9 the connection dialog.
    virtual void ShowHelp(int topic) = 0;
    // The profile editor, opened from `connDialog` (or null); while one is
    // open, ProfileEditorOpen is true.
    virtual void ShowProfileEditor(ZemloConnDialog* connDialog) = 0;
    virtual bool ProfileEditorOpen() const = 0;
    // The profile last opened from outside the profiles directory, or null;
    // OutsideProfileSaved: the editor saved it among the profiles.
    virtual const ProfileSettings* OutsideProfile() const = 0;
    virtual void OutsideProfileSaved(const wxString& name) = 0;
    // A profile could not be saved where the program saves its own.
    virtual void ProfileSaveFailed(const ProfileSaveResult& result) = 0;
    // The connection dialog, or a preferences dialog, was destroyed.
    virtual void ConnDialogGone() = 0;
    virtual void PrefDialogGone(ZemloPrefDialog* dialog) = 0;
};
