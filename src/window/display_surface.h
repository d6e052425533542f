// DisplaySurface: paints the engine's display pixels onto the window.
//
// The engine holds the display's one full image. A paint converts the rows
// of it that the paint's clip reaches into Cairo's pixel form, a band of
// StripRows rows at a time, through two strips that MakeLike makes to suit
// the surface paints draw onto: for an X window images in memory shared
// with the display server, which reads them from there. So the window
// keeps no second full image of the display (a megabyte per window), only
// the strips (a quarter of one). The strips take turns, so one is filled
// while the server reads the other; a strip waits until the server has
// read its last band before it takes the next. Each band is drawn with
// nearest-neighbour enlargement at the display geometry, within the
// display square: the same pixels as the bitmap path, and only within the
// paint's clip. Bands meet without a seam: each device pixel is drawn by
// the band its centre lies in, and a strip holds a row beyond its band on
// either side for pixels whose sample falls across the boundary.
//
// PaintOnto draws onto a Cairo context: a paint's drawing context's own
// (ContextOf), or one the caller made for the window (its transformation
// the canvas's scroll origin, its clip the part to paint) for a repaint
// that need not build a drawing context. It returns false without a
// context, or when the strips could not be made; the caller then paints
// the bitmap.
//
// Threading: GUI thread only.
#pragma once

#include <cstdint>

#include <wx/dc.h>

#include "engine/zemlo_terminal.h"
#include "window/window_geometry.h"

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo cairo_t;

// The engine's display pixels, 512 x 512 in the probed layout.
struct DisplayPixels {
    const uint32_t* pixels;
    const PixelLayout& layout;
};

class DisplaySurface {
public:
    // Display rows converted and drawn at a time.
    static constexpr int StripRows = 64;

    DisplaySurface() = default;
    ~DisplaySurface();
    DisplaySurface(const DisplaySurface&) = delete;
    DisplaySurface& operator=(const DisplaySurface&) = delete;

    // The Cairo context of a drawing context, or nullptr.
    static cairo_t* ContextOf(wxDC& dc);
    // Once: the strips suit target.
    void MakeLike(cairo_surface_t* target);
    bool PaintOnto(cairo_t* cr, const DisplayGeometry& g, DisplayPixels display);

private:
    bool Usable() const;
    // Display rows [first, end) into the strip's first rows.
    void Fill(cairo_surface_t* strip, DisplayPixels display, int first, int end);
    void PaintBand(cairo_t* cr, const DisplayGeometry& g, cairo_surface_t* strip, int top, int bottom, int first,
                   int end);

    // Two, taken in turn: one is filled while the display server reads the
    // other.
    static constexpr int kStrips = 2;
    cairo_surface_t* m_strips[kStrips] = {};
};
