// Window geometry and window texts that need no display.
//
// The arithmetic of the terminal window, kept apart from the toolkit so it
// is tested without a display: the display scale and margins for a canvas
// size (UpdateDisplayScale), where a remembered window position may be put
// on the screens present (ClampWindowPosition), the character region a
// mouse drag selects and its status text (UpdateSelection), the window
// title, and the status-bar texts. Scale arithmetic is single precision,
// converted to integers by truncation, as the canvas paints with it.
//
// Threading: pure functions; the texts go through the translation lookup.
#pragma once

#include <string>
#include <vector>

#include <wx/string.h>

#include "engine/selection_text.h"

// Where and how large the 512 x 512 display is painted inside the canvas.
struct DisplayGeometry {
    float xScale = 1.0f;  // device pixels per display dot
    float yScale = 1.0f;
    int xOffset = 5;      // margins, in display dots
    int yOffset = 5;
    int virtualWidth = 522;
    int virtualHeight = 522;
    int scrollRate = 1;   // pixels per scroll step; 0 = no scrolling
    bool snapClient = false;  // the frame's client size must become clientWidth x clientHeight
    int clientWidth = 0;
    int clientHeight = 0;
};

// scale: a positive zoom factor, 0 = keep aspect ratio, -1 = stretch.
// (width, height): the frame's client size, or in full screen the display's size.
DisplayGeometry ComputeDisplayGeometry(double scale, bool fullScreen, int width, int height);

struct ScreenRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool Contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
};

// One display: its whole area and its client area (without panels).
struct ScreenArea {
    ScreenRect geometry;
    ScreenRect clientArea;
};

// Top-left corner for a 522 x 522 window remembered at (x, y): inside the
// client area of the display holding the point (or the first display), 5
// pixels clear of its right edge and 25 of its bottom edge.
void ClampWindowPosition(const std::vector<ScreenArea>& screens, int& x, int& y);

// Whether the pointer at (x, y) has left the drag threshold around the
// start (sx, sy); with mouse drag disabled it never does.
bool IsSelectionDrag(int x, int y, int sx, int sy, bool disableMouseDrag);
// The region a drag from (sx, sy) to (x, y) selects (coordinates clamped).
SelectionRegion SelectionFromDrag(int x, int y, int sx, int sy);
// "CxR, f=F1-F2[, g=G1-G2]": the size of a selection and where a text that
// wide lands when centred; empty for no selection.
wxString SelectionStatusText(const SelectionRegion& region);

// What the window title is made of.
struct TitleParts {
    bool showSignon = false, showSysName = false, showHost = false, showStation = false;
    bool hostConnection = false;
    wxString name, group, system, station, host;
};
wxString ComposeTitle(const TitleParts& parts);

// Status field 1: floppy indicators, a marker, the profile name.
struct SessionStatus {
    wxString floppy0, floppy1;
    bool tracing = false;
    bool gswActive = false;
    bool platoKeyboard = false;
    wxString profileName;
};
wxString SessionStatusText(const SessionStatus& status);

// Status field 2 once the connection delivers data: "host Classic", "ASCII"...
// connType and connMode as the connection reports them.
wxString ConnectionStatusText(int connType, const wxString& host, int connMode);

// Status field 2 when the status bar appears.
wxString InitialConnectionStatusText(bool mtutorBoot, bool hasConnection, bool connected,
                                     const wxString& connectionText);

// The zoom factors offered in the View menu for a content scale factor,
// and the label format of their items.
std::vector<double> ZoomFactors(double contentScaleFactor);
wxString ZoomLabel(double contentScaleFactor, double factor);
