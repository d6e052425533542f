// DisplayDamage: which part of the display changed since it was last shown,
// and the shown image brought up to date.
//
// The engine draws into its 512 x 512 pixels from many places (dots,
// lines, characters, erases, paint fills, saved windows, outline fonts,
// MicroTutor); each writer notes only the band of rows it touched
// (DrawnRows), and the window compares those rows with the image it shows
// them from (the paint surface, in Cairo's pixel form), so a rectangle is
// exact however loosely the band was noted, and no second copy of the
// display is kept for it. Take converts each drawn row, compares it with
// the shown row, copies the changed columns into the shown image and
// returns the bounding rectangle of the changed pixels; the first Take, and
// the first after Invalidate, compares nothing, fills the whole shown image
// and reports the whole display.
//
// DeviceArea converts a changed rectangle into the canvas pixels that show
// it at a geometry, with a dot and a pixel of slack on each side for the
// pixels that rounding and interpolation let it reach.
//
// Threading: GUI thread only (plain data).
#pragma once

#include <cstdint>

#include "engine/drawn_rows.h"
#include "engine/zemlo_terminal.h"
#include "window/window_geometry.h"

// Buffer columns [left, right) and rows [top, bottom), row 0 at the top.
struct DamageRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool Empty() const { return right <= left || bottom <= top; }
};

// One engine pixel (in the probed layout) as Cairo's native 0xAARRGGBB
// (the display is opaque).
inline uint32_t CairoPixel(uint32_t pixel, const PixelLayout& layout)
{
    const auto byte = [pixel](int index) { return (pixel >> (8 * index)) & 0xFFu; };
    return 0xFF000000u | byte(layout.redByte) << 16 | byte(layout.greenByte) << 8 | byte(layout.blueByte);
}

// The image the display is shown from: Size x Size Cairo pixels, rows
// `stride` pixels apart.
struct ShownImage {
    uint32_t* pixels;
    int stride;
};

class DisplayDamage {
public:
    static constexpr int Size = 512;

    // Rows outside drawn are taken to be as they were shown.
    DamageRect Take(const uint32_t* pixels, const PixelLayout& layout, const DrawnRows& drawn, ShownImage shown);
    // The next Take reports the whole display.
    void Invalidate() { m_shownValid = false; }

private:
    bool m_shownValid = false;
};

// Unscrolled canvas pixels (device units) covering a damaged rectangle.
ScreenRect DeviceArea(const DamageRect& damage, const DisplayGeometry& g);
