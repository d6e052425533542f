// A terminal window taking over accepted session settings, in-process with
// a real window (run under Xvfb): menus, display colours and the settings
// the window changed itself.
#include <cstdio>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/menu.h>

#include "test_files.h"
#include "profiles/profile_consent.h"
#include "profiles/profile_settings.h"
#include "quiet_frame_host.h"

namespace {

// Each test gets a new window on a default profile and an idle connection, edits a copy of the
// window's profile, and passes the copy to ApplySessionSettings. It then looks at the menus, the
// display pixels, the engine's settings or the drives to see what was taken over. The copy plays
// the part of the settings dialog, so the window's own profile stays as it was until the call.
class SessionApplyTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_frame = new ZemloFrame(m_host, "Zemlo", std::make_unique<ProfileSettings>(),
                                 std::make_unique<IdleClassicConnection>());
    }
    // The window was given m_host, so it is deleted here, while that member still exists. A plain
    // delete is used because Destroy() would leave a top-level window to idle processing, and no
    // event loop runs in these tests.
    void TearDown() override { delete m_frame; }

    // A missing menu bar counts as a missing item, so a true result also shows that the window has
    // a bar.
    static bool Has(wxMenuBar* bar, int id) { return bar && bar->FindItem(id) != nullptr; }
    static bool Has(wxMenu* menu, int id) { return menu && menu->FindItem(id) != nullptr; }

    QuietHost m_host;
    ZemloFrame* m_frame = nullptr;
};

TEST_F(SessionApplyTest, TutorColorAddsAndRemovesTheColorizationItems)
{
    ASSERT_FALSE(Has(m_frame->GetMenuBar(), IdColorizeFirst));
    ProfileSettings edited = m_frame->Profile();
    edited.TutorColor = true;
    m_frame->ApplySessionSettings(edited, false, false);
    EXPECT_TRUE(Has(m_frame->GetMenuBar(), IdColorizeFirst));
    EXPECT_TRUE(Has(m_frame->ContextMenu(), IdColorizeFirst));
    edited.TutorColor = false;
    m_frame->ApplySessionSettings(edited, false, false);
    EXPECT_FALSE(Has(m_frame->GetMenuBar(), IdColorizeFirst));
}

TEST_F(SessionApplyTest, ColoursRepaintAndSettingsReachTheEngine)
{
    // The dot is drawn before the colours change. Its pixel must then turn to the new foreground
    // and the untouched neighbour at (101, 100) to the new background, which needs a repaint of
    // what is already on the display.
    m_frame->Terminal().Display().PlotDot(100, 100, m_frame->Terminal().CurrentPen());
    ProfileSettings edited = m_frame->Profile();
    edited.foreground = RgbColor::Of(0, 255, 0);
    edited.background = RgbColor::Of(0, 0, 80);
    edited.charDelay = 40;
    edited.ignoreCapLock = true;
    m_frame->ApplySessionSettings(edited, false, false);
    EXPECT_EQ(m_frame->Terminal().Display().PixelOf(RgbColor::Of(0, 255, 0)), m_frame->Terminal().Display().Pixel(100, 100));
    EXPECT_EQ(m_frame->Terminal().Display().PixelOf(RgbColor::Of(0, 0, 80)), m_frame->Terminal().Display().Pixel(101, 100));
    EXPECT_EQ(40, m_frame->Terminal().Settings().charDelay);
    EXPECT_TRUE(m_frame->Terminal().Settings().ignoreCapLock);
    EXPECT_TRUE(m_frame->Profile().foreground.SameRgb(RgbColor::Of(0, 255, 0)));
}

TEST_F(SessionApplyTest, WhatTheWindowChangedItselfStays)
{
    ProfileSettings edited = m_frame->Profile();  // the dialog's copy
    m_frame->Profile().menubar = false;           // then changed in the window
    m_frame->Profile().scale = 2;
    edited.beep = false;
    // The copy still holds the menu bar and scale from before the window changed them, and only
    // beep was edited in it. Storing the whole copy would undo the window's changes, so the call
    // has to carry over just what the dialog edited.
    m_frame->ApplySessionSettings(edited, false, false);
    EXPECT_FALSE(m_frame->Profile().menubar);
    EXPECT_DOUBLE_EQ(2, m_frame->Profile().scale);
    EXPECT_FALSE(m_frame->Profile().beep);
}

TEST_F(SessionApplyTest, AChangedFloppyDriveOpensAndCloses)
{
    const std::string image = TestFilePath("drive1.mte");
    // Opening for writing and closing at once leaves an empty file, which is enough for the drive
    // to take it as an image.
    std::fclose(std::fopen(image.c_str(), "w"));
    ProfileSettings edited = m_frame->Profile();
    edited.FLOPPY1M = true;
    edited.FLOPPY1NAM = wxString::FromUTF8(image);
    m_frame->ApplySessionSettings(edited, false, false);
    EXPECT_FALSE(m_frame->Terminal().Drive(1).HasImage()) << "an unchanged drive is left alone";
    // The settings are the same as in the call above, so it is the last argument alone that makes
    // the drive open.
    m_frame->ApplySessionSettings(edited, false, true);
    EXPECT_TRUE(m_frame->Terminal().Drive(1).HasImage());
    EXPECT_FALSE(m_frame->Terminal().Drive(0).HasImage());
    edited.FLOPPY1M = false;
    m_frame->ApplySessionSettings(edited, false, true);
    EXPECT_FALSE(m_frame->Terminal().Drive(1).HasImage());
}

// A window whose profile came from a file: an image the user picked in the
// session settings opens, whatever the store says about that file and path;
// one the file names follows the stored answer (a refusal here, so that no
// question comes up).
TEST_F(SessionApplyTest, AnImageTheUserPickedNeedsNoConsent)
{
    const wxString picked = wxString::FromUTF8(TestFilePath("picked.mte"));
    const wxString named = wxString::FromUTF8(TestFilePath("named.mte"));
    for (const wxString& image : {picked, named})
        std::fclose(std::fopen(image.utf8_str(), "w"));
    wxFileConfig store("Zemlo", wxEmptyString, TestFilePath("zemlo.conf"), wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
    // The consent answers are looked up in the global configuration, so the test's store takes its
    // place. The store lives on this stack frame, which is why the previous one is put back before
    // the test ends.
    wxConfigBase* const previous = wxConfigBase::Set(&store);
    m_frame->Profile().m_profileFile = wxFileName(TestFilePath("received.ppf"));
    const wxString file = m_frame->Profile().m_profileFile.GetFullPath();
    for (const wxString& image : {picked, named})
        RememberConsent(&store, ConsentSubject::FloppyImage, file, image, false);

    ProfileSettings edited = m_frame->Profile();
    edited.FLOPPY1M = true;
    edited.FLOPPY1NAM = picked;
    edited.m_chosenFloppy[1] = picked;
    m_frame->ApplySessionSettings(edited, false, true);
    EXPECT_TRUE(m_frame->Terminal().Drive(1).HasImage());
    // The name now differs from m_chosenFloppy[1], so the image no longer counts as picked and the
    // stored refusal applies. The drive ends up empty, which shows that the picked image was
    // closed as well.
    edited.FLOPPY1NAM = named;
    m_frame->ApplySessionSettings(edited, false, true);
    EXPECT_FALSE(m_frame->Terminal().Drive(1).HasImage());
    wxConfigBase::Set(previous);
}

}  // namespace
