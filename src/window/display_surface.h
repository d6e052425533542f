// DisplaySurface: the window's own image of the display for painting.
//
// Drawing the display through the toolkit's bitmap converts all 512 x 512
// pixels into a new drawing surface on every paint, whatever part changed.
// This keeps a Cairo image surface instead: Update finds what changed in the
// rows the engine drew by comparing them with the surface (DisplayDamage),
// converts just that from the engine's pixel layout into Cairo's, and
// returns the changed rectangle (the drawn rows, whole, when the surface
// could not be made); and
// Paint draws it through the drawing context's own Cairo context with
// nearest-neighbour enlargement at the display geometry, filling just the
// display square - the same pixels as the bitmap path, and only within the
// paint's update region. Paint returns false when the
// drawing context has no Cairo context; the caller then paints the bitmap.
// PaintOnto draws the same way onto a Cairo context the caller made for
// the window (its transformation the canvas's scroll origin, its clip the
// part to paint), for a repaint that need not build a drawing context.
//
// Threading: GUI thread only.
#pragma once

#include <cstdint>

#include <wx/dc.h>

#include "engine/zemlo_terminal.h"
#include "window/display_damage.h"
#include "window/window_geometry.h"

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo cairo_t;

class DisplaySurface {
public:
    DisplaySurface();
    ~DisplaySurface();
    DisplaySurface(const DisplaySurface&) = delete;
    DisplaySurface& operator=(const DisplaySurface&) = delete;

    DamageRect Update(const uint32_t* pixels, const PixelLayout& layout, const DrawnRows& drawn);
    bool Paint(wxDC& dc, const DisplayGeometry& g) const;
    bool PaintOnto(cairo_t* cr, const DisplayGeometry& g) const;

private:
    cairo_surface_t* m_surface;
    DisplayDamage m_damage;
};
