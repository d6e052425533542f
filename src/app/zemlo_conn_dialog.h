// The two connection dialogs.
//
// ZemloConnDialog ("Open a new terminal window"): modeless, at most one;
// lists the saved profiles and opens a terminal window for the chosen one,
// connecting to its host ("Connect") or booting MicroTutor locally
// ("Boot"). With no saved profiles it writes "Default Classic" and
// "Default Ascii" first. It reaches the application through the DialogHost
// it is given; its destruction may end the program.
//
// ZemloConnFailDialog: shown modally by a terminal window whose connection
// failed or dropped. Results: wxID_OK "New Connection", IdConnectAgain (40)
// "Reconnect", wxID_CANCEL "Close" or the close box.
//
// Threading: GUI thread only.
#pragma once

#include <memory>

#include <wx/button.h>
#include <wx/dialog.h>

class DialogHost;
class ProfileList;
class ProfileSettings;

class ZemloConnDialog : public wxDialog {
public:
    ZemloConnDialog(DialogHost& host, wxWindow* parent, wxWindowID id, const wxString& title,
                    const wxPoint& position, const wxSize& size);
    ~ZemloConnDialog() override;

    void SelectProfile(int index);
    void UpdateConnectButton();
    void RefreshProfile();
    // The profile editor opened from here saved, added or deleted a
    // profile: the list is read again and the selected profile reloaded.
    void ProfilesChanged();
    // A profile of the list is selected (and loaded).
    bool HasSelectedProfile() const { return m_profile != nullptr; }

private:
    void OnSelect(wxCommandEvent& event);
    void OnDoubleClick(wxCommandEvent& event);
    void OnConnect(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnEdit(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void ConnectAndClose();
    void WriteDefaultProfiles();

    DialogHost& m_host;
    std::unique_ptr<ProfileSettings> m_profile;
    ProfileList* m_profileList = nullptr;
    wxButton* m_connectButton = nullptr;

    wxDECLARE_EVENT_TABLE();
};

class ZemloConnFailDialog : public wxDialog {
public:
    ZemloConnFailDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& position,
                        const wxSize& size, int reason, const ProfileSettings& profile);

private:
    void OnButton(wxCommandEvent& event);

    wxDECLARE_EVENT_TABLE();
};

// Where the connection-failed dialog points for more about the host service.
extern const char kHostInformationUrl[];
