// What an in-process test window needs from the application: a pixel
// layout and empty answers to everything else.
#pragma once

#include <memory>

#include "profiles/profile_settings.h"
#include "window/frame_host.h"
#include "window/zemlo_frame.h"

// Lets a test build a real terminal window without the application, by answering the window's
// calls with fixed values and dropping its requests. Only the pixel layout is real, probed on
// construction. The window is handed the host by reference, so the host must outlive it.
class QuietHost : public FrameHost {
public:
    QuietHost() { ProbePixelLayout(m_layout); }
    const wxIcon& WindowIcon() const override { return m_icon; }
    const PixelLayout& DisplayPixelLayout() const override { return m_layout; }
    void LinkWindow(ZemloFrame*) override {}
    void UnlinkWindow(ZemloFrame*) override {}
    void WindowGone() override {}
    ZemloFrame* FirstFrame() const override { return nullptr; }
    bool KeyPaletteShown() const override { return false; }
    void SetKeyPaletteShown(bool) override {}
    void DoConnect(std::unique_ptr<ProfileSettings>) override {}
    void ShowConnectDialog() override {}
    // Answers as if the user had cancelled, without a dialog that would wait for input.
    int ShowConnectionFailure(wxWindow*, int, const wxString&, const ProfileSettings&) override { return wxID_CANCEL; }
    ScreenOutputSettings& ScreenOutput() override { return m_output; }
    void ShowSessionSettings(ZemloFrame*) override {}

private:
    wxIcon m_icon;
    PixelLayout m_layout;
    ScreenOutputSettings m_output;
};
