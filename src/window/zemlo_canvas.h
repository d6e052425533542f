// ZemloCanvas: the child window that paints a terminal's display.
//
// Paints the window's 512 x 512 display bitmap at the window's geometry:
// nearest-neighbour enlargement by the drawing context's scale, bilinear
// rescaling for non-integer factors when the profile asks for fancy
// scaling, or pixel doubling into the high-resolution buffer on displays
// with a content scale factor of 2 or more. The selected character cells
// show the selection bitmap. The mouse selects cells by dragging, reports
// a release as a touch while the host has touch input on, and the wheel
// sends external input bytes; the right button opens the context menu.
// Key presses and typed characters go to the keyboard translation. All it
// needs of its window comes through the CanvasHost it is given.
// Besides the toolkit's paint events, PaintNow paints a part of the canvas
// at once, the same way: the display surface straight onto the window when
// the canvas paints from it and no selection shows, else through a client
// drawing context.
//
// Threading: GUI thread only.
#pragma once

#include <wx/scrolwin.h>

class CanvasHost;

class ZemloCanvas : public wxScrolledWindow {
public:
    ZemloCanvas(wxWindow* parent, CanvasHost& host);

    void OnDraw(wxDC& dc) override;
    // Paints a part of the canvas at once; false when the canvas is not
    // on the screen.
    bool PaintNow(const wxRect& rect);
    void SetTouchEnabled(bool on);
    bool TouchEnabled() const { return m_touchEnabled; }
    // Display coordinates of a point in (scrolled) canvas coordinates.
    void WindowToDisplay(const wxPoint& point, int& x, int& y) const;
    // Where a text cell (row 0 at the top) is shown, in canvas coordinates.
    wxRect CellRect(int column, int row) const;

private:
    void Paint(wxDC& dc, const wxRect& clip);
    bool DoublesPixels() const;
    bool PaintsFromSurface() const;
    bool PaintSurfaceNow(const wxRect& rect);

    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnRightUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnWheel(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);

    CanvasHost& m_host;
    int m_dragStartX = -1;
    int m_dragStartY = -1;
    bool m_touchEnabled = false;

    wxDECLARE_EVENT_TABLE();
};
