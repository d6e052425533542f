// The connection dialogs; see zemlo_conn_dialog.h.
#include "app/zemlo_conn_dialog.h"

#include <wx/font.h>
#include <wx/hyperlink.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/command_line.h"
#include "app/dialog_host.h"
#include "app/profile_list.h"
#include "profiles/profile_settings.h"
#include "window/zemlo_frame.h"

// Two dialogs share this code: a modeless one that lists saved profiles and opens the chosen one,
// and a modal one that reports a failed connection and returns the user's choice. In the first, a
// selection loads the named profile into m_profile, whose kind then decides the label and state of
// the connect button. Connecting moves that profile to the host and closes the dialog. The
// destructor reports to the host, which may end the program, so a new terminal window has to be
// opened before the dialog closes.
const char kHostInformationUrl[] = "https://www.cyber1.org/";

namespace {
constexpr int kConnectionDialogHelpTopic = 9;
// One set of ids serves both dialogs. IdReconnect is just a button id; the modal result for that
// button is the separate IdConnectAgain.
enum { IdProfileList = 100, IdConnectButton, IdNewConnection, IdReconnect, IdHelpButton, IdEdit };
constexpr int kBorder = 5;
constexpr long kDefaultAsciiPort = 8005;
}  // namespace

wxBEGIN_EVENT_TABLE(ZemloConnDialog, wxDialog)
    EVT_LISTBOX(IdProfileList, ZemloConnDialog::OnSelect)
    EVT_LISTBOX_DCLICK(IdProfileList, ZemloConnDialog::OnDoubleClick)
    EVT_BUTTON(IdConnectButton, ZemloConnDialog::OnConnect)
    EVT_BUTTON(wxID_CANCEL, ZemloConnDialog::OnCancel)
    EVT_BUTTON(IdEdit, ZemloConnDialog::OnEdit)
    EVT_BUTTON(IdHelpButton, ZemloConnDialog::OnHelp)
    EVT_CLOSE(ZemloConnDialog::OnClose)
wxEND_EVENT_TABLE()

ZemloConnDialog::ZemloConnDialog(DialogHost& host, wxWindow* parent, wxWindowID id, const wxString& title,
                                 const wxPoint& position, const wxSize& size)
    : wxDialog(parent, id, title, position, size), m_host(host)
{
    const wxFont normal(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
    const wxFont bold(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD);

    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* heading = new wxStaticText(this, wxID_ANY, _("Select a profile and click Connect or Boot."));
    heading->SetFont(bold);
    top->Add(heading, 0, wxLEFT | wxRIGHT | wxTOP, kBorder);

    m_profileList = new ProfileList(this, IdProfileList);
    m_profileList->SetMinSize(wxSize(400, 222));
    top->Add(m_profileList, 1, wxEXPAND | wxALL, kBorder);

    auto* outer = new wxFlexGridSizer(1, 0, 0);
    outer->AddGrowableCol(0);
    outer->AddGrowableRow(0);
    auto* buttons = new wxFlexGridSizer(1, 4, 0, 0);
    // Column 1 holds Help and takes the spare width, which keeps Edit and Help at the left and
    // pushes Cancel and Connect to the right.
    buttons->AddGrowableCol(1);
    auto* edit = new wxButton(this, IdEdit, _("Edit"));
    edit->SetFont(normal);
    buttons->Add(edit, 0, wxALL, kBorder);
    auto* help = new wxButton(this, IdHelpButton, _("Help"));
    help->SetFont(normal);
    buttons->Add(help, 0, wxALL, kBorder);
    auto* cancel = new wxButton(this, wxID_CANCEL, _("Cancel"));
    cancel->SetFont(normal);
    buttons->Add(cancel, 0, wxALL, kBorder);
    m_connectButton = new wxButton(this, IdConnectButton, _("Connect"));
    m_connectButton->SetFont(normal);
    buttons->Add(m_connectButton, 0, wxALL, kBorder);
    outer->Add(buttons, 0, wxALIGN_CENTER_VERTICAL | wxEXPAND);
    top->Add(outer, 0, wxEXPAND | wxALL, kBorder);

    SetSizer(top);
    // Fit replaces the size given to the constructor, and SetSizeHints makes the fitted size the
    // smallest one the user can drag to.
    top->Fit(this);
    top->SetSizeHints(this);
    m_connectButton->SetDefault();
    m_connectButton->SetFocus();

    m_profileList->FillProfileList(m_host.CurProfile());
    if (m_profileList->IsEmpty())
        WriteDefaultProfiles();
    // Read only after the possible second fill, because refilling the list can change its
    // selection.
    const int selected = m_profileList->GetSelection();
    if (selected == wxNOT_FOUND) {
        m_connectButton->Disable();
        // A focused list selects its first entry by itself.
        cancel->SetFocus();
    } else {
        SelectProfile(selected);
    }
}

ZemloConnDialog::~ZemloConnDialog()
{
    m_host.ConnDialogGone();
}

void ZemloConnDialog::OnHelp(wxCommandEvent&)
{
    m_host.ShowHelp(kConnectionDialogHelpTopic);
}

void ZemloConnDialog::WriteDefaultProfiles()
{
    ProfileSettings classic("Default Classic", false);
    ProfileSettings ascii("Default Ascii", false);
    ascii.port = kDefaultAsciiPort;
    // The two saves are independent: when one fails it is reported and the other is still tried.
    // Filling the list again afterwards shows what was really written.
    for (ProfileSettings* profile : {&classic, &ascii}) {
        const ProfileSaveResult saved = profile->SaveProfile();
        if (!saved)
            m_host.ProfileSaveFailed(saved);
    }
    m_profileList->FillProfileList(m_host.CurProfile());
}

void ZemloConnDialog::SelectProfile(int index)
{
    const wxString name = index >= 0 ? m_profileList->GetString(index) : wxString();
    // Selecting the loaded profile again does not reread its file. After a failed load m_profile
    // is null, so choosing the same entry tries the file once more.
    if (m_profile && m_profile->m_profileName == name)
        return;
    m_profile = std::make_unique<ProfileSettings>(name, true);
    if (m_profile->m_valid) {
        UpdateConnectButton();
        return;
    }
    // The path has to be taken before reset() destroys the profile it comes from.
    const wxString path = m_profile->m_profileFile.GetFullPath();
    m_profile.reset();
    m_connectButton->Disable();
    wxMessageBox(wxString::Format(_("Profile '%s' not found. Problem loading file:\n\n    %s"), name, path),
                 _("Error"), wxOK | wxICON_ERROR, this);
}

void ZemloConnDialog::UpdateConnectButton()
{
    if (!m_profile)
        return;
    // The button's enabled state doubles as the test OnDoubleClick uses, so a kind that can
    // neither connect nor boot must leave it disabled.
    switch (m_profile->ProfileKind()) {
    case ProfileHost:
        m_connectButton->Enable();
        m_connectButton->SetLabel(_("Connect"));
        break;
    case ProfileLocal:
        m_connectButton->Enable();
        m_connectButton->SetLabel(_("Boot"));
        break;
    default:
        m_connectButton->Disable();
        break;
    }
}

void ZemloConnDialog::RefreshProfile()
{
    if (!m_profile)
        return;
    // The same object is reloaded from its file, and the button follows: a profile edited from a
    // host to a local one changes from "Connect" to "Boot".
    m_profile->LoadProfile();
    UpdateConnectButton();
}

void ZemloConnDialog::ProfilesChanged()
{
    m_profileList->FillProfileList(m_host.CurProfile());
    RefreshProfile();
}

void ZemloConnDialog::OnEdit(wxCommandEvent&)
{
    if (m_host.ProfileEditorOpen())
        return;
    // The editor fills its list by the host's current profile name and loads what is selected
    // there, so the name must be set before it opens.
    if (m_profile && !m_profile->m_profileName.empty())
        m_host.SetCurProfile(m_profile->m_profileName);
    m_host.ShowProfileEditor(this);
}

void ZemloConnDialog::OnSelect(wxCommandEvent& event)
{
    SelectProfile(event.GetSelection());
}

void ZemloConnDialog::OnDoubleClick(wxCommandEvent& event)
{
    SelectProfile(event.GetSelection());
    if (m_connectButton->IsEnabled())
        ConnectAndClose();
}

void ZemloConnDialog::OnConnect(wxCommandEvent&)
{
    ConnectAndClose();
}

void ZemloConnDialog::ConnectAndClose()
{
    // The move hands ownership to the host and leaves m_profile null. Opening the window before
    // closing matters because the program ends when its last window or dialog has gone.
    if (m_profile)
        m_host.DoConnect(std::move(m_profile));
    Close(true);
}

void ZemloConnDialog::OnCancel(wxCommandEvent&)
{
    Close(true);
}

void ZemloConnDialog::OnClose(wxCloseEvent&)
{
    // Destroy() puts off the deletion until pending events are handled, so the handlers that
    // called Close() can still return normally.
    Destroy();
}

// --- connection failed ---------------------------------------------------------

wxBEGIN_EVENT_TABLE(ZemloConnFailDialog, wxDialog)
    EVT_BUTTON(wxID_ANY, ZemloConnFailDialog::OnButton)
wxEND_EVENT_TABLE()

ZemloConnFailDialog::ZemloConnFailDialog(wxWindow* parent, wxWindowID id, const wxString& title,
                                         const wxPoint& position, const wxSize& size, int reason,
                                         const ProfileSettings& profile)
    : wxDialog(parent, id, title, position, size)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, ConnectionFailureText(reason)), 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP,
             kBorder);
    top->Add(new wxStaticText(this, wxID_ANY, FailedConnectionText(profile.host, profile.port)), 0, wxALL, kBorder);
    top->Add(new wxHyperlinkCtrl(this, wxID_ANY, wxString(), kHostInformationUrl), 0,
             wxLEFT | wxRIGHT | wxBOTTOM, kBorder);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxButton(this, IdNewConnection, _("New Connection")), 0, wxALL, kBorder);
    row->Add(new wxButton(this, IdReconnect, _("Reconnect")), 0, wxALL, kBorder);
    row->AddStretchSpacer();
    auto* close = new wxButton(this, wxID_CANCEL, _("Close"));
    row->Add(close, 0, wxALL, kBorder);
    top->Add(row, 0, wxEXPAND | wxALL, kBorder);

    SetSizer(top);
    top->Fit(this);
    top->SetSizeHints(this);
    close->SetDefault();
    close->SetFocus();
}

void ZemloConnFailDialog::OnButton(wxCommandEvent& event)
{
    // Each button of this dialog arrives here. The close box ends in the default case too, since
    // wxDialog turns it into a Cancel click.
    switch (event.GetId()) {
    case IdNewConnection:
        EndModal(wxID_OK);
        break;
    case IdReconnect:
        EndModal(IdConnectAgain);
        break;
    default:
        EndModal(wxID_CANCEL);
        break;
    }
}
