// FrameHost: what a terminal window needs from the application around it.
//
// The application keeps the list of windows, ends the program when the last
// window has gone, opens new windows and owns the connection dialogs; a
// ZemloFrame is given a FrameHost at construction and reaches the
// application only through it. GUI thread only.
#pragma once

#include <memory>

#include <wx/icon.h>
#include <wx/string.h>

#include "engine/zemlo_terminal.h"
#include "window/screen_output_settings.h"

class ProfileSettings;
class ZemloFrame;
class wxWindow;

class FrameHost {
public:
    virtual ~FrameHost() = default;

    // The windows' icon, or a null icon when none is installed.
    virtual const wxIcon& WindowIcon() const = 0;
    // How the toolkit's 32-bit bitmaps lay out a pixel, probed once at start.
    virtual const PixelLayout& DisplayPixelLayout() const = 0;
    // The window list: a window links itself when built and unlinks itself
    // when destroyed, then reports that it has gone.
    virtual void LinkWindow(ZemloFrame* frame) = 0;
    virtual void UnlinkWindow(ZemloFrame* frame) = 0;
    virtual void WindowGone() = 0;
    // The first of the open windows (linked by m_next); new windows
    // cascade off them.
    virtual ZemloFrame* FirstFrame() const = 0;
    // Whether new windows show the key palette; kept in the configuration
    // store.
    virtual bool KeyPaletteShown() const = 0;
    virtual void SetKeyPaletteShown(bool shown) = 0;
    // Opens a terminal window for the profile ("Connect Again").
    virtual void DoConnect(std::unique_ptr<ProfileSettings> profile) = 0;
    // Shows the connection dialog ("New Connection").
    virtual void ShowConnectDialog() = 0;
    // The modal connection-failed dialog over parent: wxID_OK for a new
    // connection, IdConnectAgain to reconnect, wxID_CANCEL to close.
    virtual int ShowConnectionFailure(wxWindow* parent, int code, const wxString& text,
                                      const ProfileSettings& profile) = 0;
    // Print settings, page setup and the last save directory of all windows.
    virtual ScreenOutputSettings& ScreenOutput() = 0;
    // Opens the session settings of `frame` ("Session Settings..."), unless
    // a session settings dialog is open already; an accepted dialog calls
    // the frame's ApplySessionSettings.
    virtual void ShowSessionSettings(ZemloFrame* frame) = 0;
};
