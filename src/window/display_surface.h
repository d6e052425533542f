// DisplaySurface: the window's own image of the display for painting.
//
// Drawing the display through the toolkit's bitmap converts all 512 x 512
// pixels into a new drawing surface on every paint, whatever part changed.
// This keeps a Cairo image surface instead, made by MakeLike to suit the
// surface a paint draws onto: for an X window an image in memory shared
// with the display server, which paints straight from it, so no other copy
// of the display is needed for the upload. Until then there is nothing
// shown and Update reports the whole display. Update finds what changed in
// the rows the engine drew by comparing them with the surface
// (DisplayDamage), converts just that from the engine's pixel layout into
// Cairo's, and returns the changed rectangle. Paint draws it through the
// drawing context's own Cairo context with nearest-neighbour enlargement at
// the display geometry, filling just the display square - the same pixels
// as the bitmap path, and only within the paint's update region. Paint
// returns false when the drawing context has no Cairo context, or the
// surface could not be made; the caller then paints the bitmap. PaintOnto
// draws the same way onto a Cairo context the caller made for the window
// (its transformation the canvas's scroll origin, its clip the part to
// paint), for a repaint that need not build a drawing context.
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
    DisplaySurface() = default;
    ~DisplaySurface();
    DisplaySurface(const DisplaySurface&) = delete;
    DisplaySurface& operator=(const DisplaySurface&) = delete;

    // The Cairo context of a drawing context, or nullptr.
    static cairo_t* ContextOf(wxDC& dc);
    // Once: the surface suits target (the next Update fills it whole).
    void MakeLike(cairo_surface_t* target);
    DamageRect Update(const uint32_t* pixels, const PixelLayout& layout, const DrawnRows& drawn);
    bool Paint(wxDC& dc, const DisplayGeometry& g) const;
    bool PaintOnto(cairo_t* cr, const DisplayGeometry& g) const;

private:
    bool Usable() const;

    cairo_surface_t* m_surface = nullptr;
    DisplayDamage m_damage;
};
