// Display damage: which part of the display changed since it was last
// shown, and which canvas pixels show it.
//
// The engine draws into its 512 x 512 pixels from many places (dots,
// lines, characters, erases, paint fills, saved windows, outline fonts,
// MicroTutor); each writer notes the area it touched, and the window takes
// that bound (DrawnExtent) as the part to show again. DamageOf turns it
// into a rectangle of buffer pixels.
//
// DeviceArea converts a changed rectangle into the canvas pixels that show
// it at a geometry, with a dot and a pixel of slack on each side for the
// pixels that rounding and interpolation let it reach.
//
// Threading: GUI thread only (plain data).
#pragma once

#include <cstdint>

#include "engine/drawn_extent.h"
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

// The rectangle of an extent of the engine's display pixels.
DamageRect DamageOf(const DrawnExtent& drawn);
// The smallest rectangle holding both.
DamageRect Union(const DamageRect& a, const DamageRect& b);

// Unscrolled canvas pixels (device units) covering a damaged rectangle.
ScreenRect DeviceArea(const DamageRect& damage, const DisplayGeometry& g);
