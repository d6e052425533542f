// ZemloPrefDialog: the preferences dialog, a modeless notebook that edits
// one profile record.
//
// Two uses, fixed at construction:
// - profile editor ("Edit Profiles..." or the connection dialog's "Edit"):
//   every page; loads, saves, saves as, deletes and resets profiles;
// - session settings of one terminal window: the pages a running window can
//   take; "Apply" hands the edited copy back to the window, no file is
//   written.
//
// The pages are built from the control table of PrefDialogModel, which also
// turns every control change into the edited profile at once; this class
// holds the toolkit's windows and the file and message-box side. It lives
// until Save succeeds, Apply, Cancel or its close box, then destroys itself
// and the application, which it reaches through the DialogHost it is given,
// forgets it.
//
// Threading: GUI thread only.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include <wx/dialog.h>

#include "profiles/pref_dialog_model.h"

class DialogHost;
class ProfileList;
class ZemloConnDialog;
class ZemloFrame;
class wxBookCtrlEvent;
class wxButton;
class wxNotebook;
class wxRadioBox;
class wxStaticText;
class wxTextCtrl;
class wxTextEntry;

class ZemloPrefDialog : public wxDialog {
public:
    // The profile editor; `connDialog` is the connection dialog it was
    // opened from (its parent), or null.
    ZemloPrefDialog(DialogHost& host, ZemloConnDialog* connDialog, wxWindowID id, const wxString& title,
                    const wxPoint& position, const wxSize& size);
    // The session settings of `frame`, editing a copy of `profile`.
    ZemloPrefDialog(DialogHost& host, ZemloFrame* frame, wxWindowID id, const wxString& title,
                    const wxPoint& position, const wxSize& size, const ProfileSettings& profile);
    ~ZemloPrefDialog() override;

    bool EditorMode() const { return m_model.Use() == PrefUse::Editor; }
    const PrefDialogModel& Model() const { return m_model; }

    // Loads the profile of list entry `index` (-1: a new default profile);
    // false, with an error box, when its file could not be read.
    bool LoadSelectedProfile(int index);
    void ShowProfile();
    void UpdateDialogTitle();
    void ShowOutsideProfile(const ProfileSettings& profile);

private:
    void BuildDialog();
    wxWindow* BuildProfilesPage(wxNotebook* notebook);
    void FillPage(size_t index);
    void AddControl(wxWindow* page, wxSizer* sizer, const PrefControl& control, int id);
    void ShowControl(const PrefControl& control, wxWindow* window);
    void Finish();

    void OnButton(wxCommandEvent& event);
    void OnCheckBox(wxCommandEvent& event);
    void OnTextChange(wxCommandEvent& event);
    void OnZoomChoice(wxCommandEvent& event);
    void OnProfileSelect(wxCommandEvent& event);
    void OnProfileActivate(wxCommandEvent& event);
    void OnDialogClose(wxCloseEvent& event);
    void OnPageChanged(wxBookCtrlEvent& event);

    void Save();
    void Apply();
    void Load();
    void Delete();
    void SaveAs();
    // Saves `profile`; false, with the reason in an error box, when that
    // failed.
    bool WriteProfile(ProfileSettings& profile);
    void SelectFloppyFile(int drive);
    bool FloppyFileExists(const wxString& path);
    void PickControlColour(const PrefControl& control, wxWindow* button);
    void Help();
    bool NumberFieldsComplete();
    void ProfilesChanged();
    void SetStatusText(const wxString& text);

    DialogHost& m_host;
    PrefDialogModel m_model;
    ZemloConnDialog* m_connDialog = nullptr;
    ZemloFrame* m_frame = nullptr;
    bool m_ready = false;

    struct PageWindow {
        PrefPage page;
        wxWindow* window;
        bool filled;  // its controls are made
    };
    std::vector<PageWindow> m_pages;
    wxNotebook* m_notebook = nullptr;
    ProfileList* m_profileList = nullptr;
    wxStaticText* m_statusText = nullptr;
    wxTextCtrl* m_nameField = nullptr;
    wxButton* m_saveAsButton = nullptr;
    wxButton* m_okButton = nullptr;
    // The window of every table control shown, by the control's identifier.
    std::map<int, wxWindow*> m_controlWindows;

    wxDECLARE_EVENT_TABLE();
};

// The toolkit's colour dialog, preset with `colour`: the chosen colour, or
// `colour` unchanged when the dialog is cancelled.
RgbColor PickColour(wxWindow* parent, const wxString& caption, const RgbColor& colour);
