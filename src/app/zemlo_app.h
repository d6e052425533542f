// ZemloApp: the application object.
//
// Owns what every terminal window shares: the configuration store, the
// profiles and resources directories, the current profile name, the trace
// file name, the list of terminal windows, the help window, the connection
// dialog and the two modeless preferences dialogs (profile editor, session
// settings). It
// starts the program from the command line (without arguments: the current
// profile when it connects at start-up, else the connection dialog), opens
// terminal windows for profiles (DoConnect) and ends the main loop when the
// last window or dialog has gone (WindowGone). A profile opened from a file
// outside the profiles directory is kept aside for the profile editor,
// which saves it among the profiles; it becomes current only then.
//
// Threading: GUI thread only.
#pragma once

#include <memory>

#include <wx/app.h>
#include <wx/config.h>
#include <wx/icon.h>
#include <wx/intl.h>
#include <wx/string.h>

#include "app/dialog_host.h"
#include "profiles/profile_settings.h"
#include "window/frame_host.h"

class ProfileSettings;
struct ProfileSaveResult;
class ZemloFrame;
class ZemloConnDialog;
class ZemloPrefDialog;
class ZemloConnection;

class ZemloApp : public wxApp, public FrameHost, public DialogHost {
public:
    bool OnInit() override;
    int OnRun() override;
    int OnExit() override;
    wxLayoutDirection GetLayoutDirection() const override;

    // Arguments after the program name.
    void ProcessArguments(const wxArrayString& args);
    // Opens a terminal window for the profile, which the window owns from
    // then on.
    void DoConnect(std::unique_ptr<ProfileSettings> profile) override;
    // Opens a window for an explicit connection (command-line host form and
    // test files).
    ZemloFrame* OpenWindow(const wxString& title, std::unique_ptr<ProfileSettings> profile,
                           std::unique_ptr<ZemloConnection> connection);
    void ShowConnectDialog() override;
    // Shows the help window at a topic (0 the index, 1 the keyboard, 2-8
    // the preference pages, 9 the connection dialog); one help window at
    // most, built on first use.
    void ShowHelp(int topic) override;
    void CloseAllWindows();
    // A window or the connection dialog was destroyed.
    void WindowGone() override;

    // Window list, linked by the windows themselves.
    void LinkWindow(ZemloFrame* frame) override;
    void UnlinkWindow(ZemloFrame* frame) override;
    int ShowConnectionFailure(wxWindow* parent, int code, const wxString& text,
                              const ProfileSettings& profile) override;
    ZemloFrame* FirstFrame() const override { return m_firstFrame; }

    // The connection dialog clears itself here when destroyed; the program
    // may end.
    void ConnDialogGone() override;

    // The profile editor, made once; `connDialog` is the connection dialog
    // it is opened from (null for "Edit Profiles..."). When one is open it is
    // only raised, or left alone when the connection dialog asks.
    void ShowProfileEditor(ZemloConnDialog* connDialog = nullptr) override;
    // The session settings of `frame`, unless a session settings dialog is
    // open already (for any window).
    void ShowSessionSettings(ZemloFrame* frame) override;
    // A preferences dialog closed: the application forgets it.
    void PrefDialogGone(ZemloPrefDialog* dialog) override;
    bool ProfileEditorOpen() const override { return m_prefDialog != nullptr; }

    const wxString& ProfileDir() const { return m_profileDir; }
    const wxString& ResourceDir() const { return m_resourceDir; }
    const wxString& CurProfile() const override { return m_curProfile; }
    // The windows' icon, or a null icon when none is installed.
    const wxIcon& WindowIcon() const override { return m_windowIcon; }
    const PixelLayout& DisplayPixelLayout() const override { return m_pixelLayout; }
    void SetCurProfile(const wxString& name) override { m_curProfile = name; }
    // The profile last opened from a file outside the profiles directory,
    // until the profile editor saves it among the profiles; or null.
    const ProfileSettings* OutsideProfile() const override { return m_outsideProfile.get(); }
    // The editor saved it: it becomes the current profile, in the store too.
    void OutsideProfileSaved(const wxString& name) override;
    // Whether new terminal windows show the key palette; kept in the store.
    bool KeyPaletteShown() const override;
    void SetKeyPaletteShown(bool shown) override;
    ScreenOutputSettings& ScreenOutput() override { return *m_screenOutput; }
    // A profile could not be saved where the program saves its own: an
    // error box names the profiles directory and the reason, once per run.
    void ProfileSaveFailed(const ProfileSaveResult& result) override;

private:
    void OnNewWindow(wxCommandEvent& event);
    void OnExitCommand(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnEditProfiles(wxCommandEvent& event);
    void OnHelpKeyboard(wxCommandEvent& event);
    void OnHelpIndex(wxCommandEvent& event);
    wxString HelpImagePath() const;
    void ShowAbout();
    void InitLocale();
    void OpenConfig();
    void SetUpDirectories();
    void LoadWindowIcon();
    void OpenTestFile(const wxString& path);
    void OpenHostForm(const wxArrayString& args);

    std::unique_ptr<wxConfigBase> m_config;
    wxString m_profileDir;
    wxString m_resourceDir;
    wxString m_curProfile;
    std::unique_ptr<ProfileSettings> m_outsideProfile;
    bool m_profileDirReported = false;  // its problem has been shown
    std::string m_traceFileName;
    ZemloConnDialog* m_connDialog = nullptr;
    ZemloPrefDialog* m_prefDialog = nullptr;
    ZemloPrefDialog* m_sessionDialog = nullptr;
    ZemloFrame* m_firstFrame = nullptr;
    ZemloFrame* m_helpFrame = nullptr;
    std::unique_ptr<wxLocale> m_locale;
    wxIcon m_windowIcon;
    PixelLayout m_pixelLayout;
    bool m_noRawBitmap = false;  // the program ends at once, status 1
    // Made once the toolkit is up: print data needs its paper database.
    std::unique_ptr<ScreenOutputSettings> m_screenOutput;

    wxDECLARE_EVENT_TABLE();
};

wxDECLARE_APP(ZemloApp);
