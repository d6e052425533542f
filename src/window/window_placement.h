// Where a terminal window goes and how large it may be, without a display.
//
// FittingZoom picks the zoom a window can really use on its screen: the
// user's choice when a window of that zoom fits the work area, otherwise
// the largest offered factor that does (the choice itself is kept, so a
// larger screen gets it again). CascadePosition moves a new window off the
// windows already open at its spot, so windows opened one after another
// do not hide each other. PlaceBeside keeps a dialog off the display it
// belongs to. FullScreenRestore remembers the windowed geometry across
// full screen.
//
// Threading: pure functions and a plain value; GUI thread in use.
#pragma once

#include <vector>

#include "window/window_geometry.h"

// Outer window size for a zoom factor: the framed display (522 dots per
// side) plus what the menu bar, status bar and window frame add.
struct WindowDecoration {
    int width = 0;
    int height = 0;
};

// The zoom to apply for the requested factor. A zoom fits when its window,
// decoration included, is no larger than the work area; when none of the
// factors fits, the smallest one is used.
double FittingZoom(const std::vector<double>& factors, double requested, const WindowDecoration& decoration,
                   const ScreenRect& workArea);

// Distance between cascaded windows, in pixels.
constexpr int kCascadeStep = 30;

// The position for a window that would open at (x, y) while windows are
// open at the given positions: moved down and right by kCascadeStep until
// no open window starts within a few pixels of it, back to the top-left of
// the work area when that would leave it, then kept on the screen as
// ClampWindowPosition does.
void CascadePosition(const std::vector<ScreenArea>& screens, const std::vector<ScreenRect>& openWindows, int& x,
                     int& y);

// Where a dialog of width by height opens so that it does not cover the
// terminal display it changes: beside the window (right, else left) when
// the work area has room, else beside the display area inside it (right,
// left, below, above); when nowhere fits, right of the window pulled back
// into the work area. window and display are in screen pixels.
void PlaceBeside(const ScreenRect& window, const ScreenRect& display, int width, int height,
                 const ScreenRect& workArea, int& x, int& y);

// The share of the status bar a field gets (as a variable width) for a
// text of the given width in pixels: enough for the text, and a little
// for an empty field.
int StatusFieldWeight(int textWidth);

// The windowed geometry while the window is in full screen: position and
// client size, which is what the window had, whatever its frame and bars.
struct WindowedGeometry {
    int x = 0, y = 0;
    int clientWidth = 0, clientHeight = 0;
};
