// A terminal window's status bar and title as the user meets them,
// in-process with a real window (run under Xvfb's default 640 x 480
// screen, where no zoom above 1 fits).
#include <memory>

#include <gtest/gtest.h>
#include <wx/statusbr.h>

#include "profiles/profile_settings.h"
#include "quiet_frame_host.h"

namespace {

constexpr int kFieldSelection = 0;
constexpr int kFieldConnection = 2;

class WindowStatusTest : public testing::Test {
protected:
    void TearDown() override { delete m_frame; }

    void Open(std::unique_ptr<ProfileSettings> profile, std::unique_ptr<ZemloConnection> connection)
    {
        m_frame = new ZemloFrame(m_host, "Zemlo", std::move(profile), std::move(connection));
    }
    wxString Field(int field) const
    {
        wxStatusBar* bar = m_frame->GetStatusBar();
        return bar ? bar->GetStatusText(field) : wxString("(no status bar)");
    }
    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        m_frame->GetEventHandler()->ProcessEvent(event);
    }

    QuietHost m_host;
    ZemloFrame* m_frame = nullptr;
};

// The local connection reports its status as it connects, which must not
// wipe what the window says about the boot.
TEST_F(WindowStatusTest, ABootedWindowKeepsSayingSo)
{
    auto profile = std::make_unique<ProfileSettings>();
    profile->MTUTORBOOT = true;
    Open(std::move(profile), std::make_unique<ZemloLocalConnection>());
    EXPECT_EQ(Field(kFieldConnection), " Booted from floppy");
    m_frame->UpdateConnectionStatus();
    EXPECT_EQ(Field(kFieldConnection), " Booted from floppy");
}

TEST_F(WindowStatusTest, AConnectedWindowIsTitledAsItsProfileSays)
{
    const struct {
        bool showHost;
        const char* title;
    } cases[] = {{true, "plato.example.org"}, {false, "Zemlo"}};
    for (const auto& c : cases) {
        auto profile = std::make_unique<ProfileSettings>();
        profile->host = "plato.example.org";
        profile->ShowHost = c.showHost;
        Open(std::move(profile), std::make_unique<IdleClassicConnection>());
        EXPECT_EQ(m_frame->GetTitle(), "Zemlo") << "before it connects";
        m_frame->UpdateConnectionStatus();
        EXPECT_EQ(m_frame->GetTitle(), c.title);
        delete m_frame;
        m_frame = nullptr;
    }
}

// The busy cursor lasts while a host connection has not reported; a local
// connection reports as the window opens, so its window never shows it.
TEST_F(WindowStatusTest, TheCursorIsBusyUntilTheConnectionReports)
{
    Open(std::make_unique<ProfileSettings>(), std::make_unique<IdleClassicConnection>());
    EXPECT_TRUE(m_frame->GetCursor().IsOk()) << "connecting";
    m_frame->UpdateConnectionStatus();
    EXPECT_FALSE(m_frame->GetCursor().IsOk()) << "connected";
    delete m_frame;
    Open(std::make_unique<ProfileSettings>(), std::make_unique<ZemloLocalConnection>());
    EXPECT_FALSE(m_frame->GetCursor().IsOk()) << "local";
}

// Zoom 3 does not fit the screen; the notice lasts exactly as long as the
// zoom shown differs from the one chosen.
TEST_F(WindowStatusTest, TheZoomNoticeGoesWithItsCause)
{
    auto profile = std::make_unique<ProfileSettings>();
    profile->scale = 3;
    Open(std::move(profile), std::make_unique<IdleClassicConnection>());
    const wxString notice = Field(kFieldSelection);
    EXPECT_TRUE(notice.StartsWith("Zoom 3x does not fit")) << notice;

    Command(IdStretch);
    EXPECT_EQ(Field(kFieldSelection), "") << "stretched";
    Command(IdFullScreen);
    Command(IdFullScreen);
    EXPECT_EQ(Field(kFieldSelection), "") << "stretched, after full screen";
    Command(IdZoomFirst + 2);
    EXPECT_EQ(Field(kFieldSelection), notice) << "zoom 3 again";
    Command(IdZoomFirst);
    EXPECT_EQ(Field(kFieldSelection), "") << "zoom 1";
    Command(IdKeepAspect);
    EXPECT_EQ(Field(kFieldSelection), "") << "keep aspect ratio";
}

}  // namespace
