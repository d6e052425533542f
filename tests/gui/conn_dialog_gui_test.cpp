// The connection dialog against a recording DialogHost, in-process with a
// real dialog on profiles in the test's own directory.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>

#include "app/dialog_host.h"
#include "app/zemlo_conn_dialog.h"
#include "profiles/profile_directory.h"
#include "profiles/profile_settings.h"
#include "test_files.h"

namespace {

// Records what the dialog asks of the application.
class RecordingDialogHost : public DialogHost {
public:
    const wxString& CurProfile() const override { return current; }
    // Kept where CurProfile() reads it, so the dialog sees its own change as it would with the
    // application.
    void SetCurProfile(const wxString& name) override { current = name; }
    // The host owns the profile from here on, which lets a test examine it after the dialog is
    // gone.
    void DoConnect(std::unique_ptr<ProfileSettings> profile) override { connected.push_back(std::move(profile)); }
    void ShowHelp(int topic) override { helpTopics.push_back(topic); }
    void ShowProfileEditor(ZemloConnDialog* connDialog) override { editorOpenedFrom.push_back(connDialog); }
    bool ProfileEditorOpen() const override { return false; }
    const ProfileSettings* OutsideProfile() const override { return nullptr; }
    void OutsideProfileSaved(const wxString&) override {}
    void ProfileSaveFailed(const ProfileSaveResult&) override { ++saveFailures; }
    void ConnDialogGone() override { ++dialogsGone; }
    void PrefDialogGone(ZemloPrefDialog*) override {}

    wxString current;
    std::vector<std::unique_ptr<ProfileSettings>> connected;
    std::vector<int> helpTopics;
    std::vector<ZemloConnDialog*> editorOpenedFrom;
    int saveFailures = 0;
    int dialogsGone = 0;
};

class ConnDialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        const std::string directory = TestFilePath("profiles");
        std::filesystem::create_directories(directory);
        // Must come before the dialog is built, which already reads and writes profiles; otherwise
        // it would work on another directory.
        SetProfileDirectory(wxString::FromUTF8(directory));
        m_host.current = "Default Ascii";
        m_dialog = new ZemloConnDialog(m_host, nullptr, wxID_ANY, "connect", wxDefaultPosition, wxSize(450, 355));
    }
    void TearDown() override
    {
        // Null once a test has let the dialog close itself; it must not be destroyed a second
        // time.
        if (m_dialog)
            m_dialog->Destroy();
        // Destroy() on a dialog only queues the deletion. Idle processing carries it out while
        // m_host, which the dialog was given, still exists.
        wxTheApp->ProcessIdle();
    }

    void Click(const wxString& label)
    {
        auto* button = dynamic_cast<wxButton*>(wxWindow::FindWindowByLabel(label, m_dialog));
        // Fails for a missing label and for a window that is no button. The assertion leaves only
        // Click(), so the test itself goes on.
        ASSERT_NE(button, nullptr) << label;
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        // Command events travel from the button up to its parents, so a handler bound in the
        // dialog is reached too.
        button->GetEventHandler()->ProcessEvent(event);
    }

    RecordingDialogHost m_host;
    ZemloConnDialog* m_dialog = nullptr;
};

// Without saved profiles the dialog writes the two defaults and connects the
// current one; closing it tells the host, once.
TEST_F(ConnDialogTest, ConnectHandsTheSelectedProfileToTheHost)
{
    EXPECT_TRUE(m_dialog->HasSelectedProfile());
    Click("Connect");
    m_dialog = nullptr;  // it closes itself
    // Carries out a deletion left pending by the close, before the host's counts are checked.
    wxTheApp->ProcessIdle();
    // An assertion, not an expectation, since the lines below index the first element.
    ASSERT_EQ(m_host.connected.size(), 1u);
    EXPECT_EQ(m_host.connected[0]->m_profileName, "Default Ascii");
    EXPECT_EQ(m_host.connected[0]->port, 8005);
    EXPECT_EQ(m_host.dialogsGone, 1);
    EXPECT_EQ(m_host.saveFailures, 0);
}

TEST_F(ConnDialogTest, HelpAndEditAskTheHost)
{
    Click("Help");
    EXPECT_EQ(m_host.helpTopics, std::vector<int>{9});
    // Differs from the dialog's selection on purpose: the check after Edit can pass only if the
    // dialog sets the name back.
    m_host.current = "Default Classic";
    Click("Edit");
    EXPECT_EQ(m_host.editorOpenedFrom, std::vector<ZemloConnDialog*>{m_dialog});
    // The editor opens on the profile selected here.
    EXPECT_EQ(m_host.current, "Default Ascii");
    EXPECT_EQ(m_host.dialogsGone, 0);
}

}  // namespace
