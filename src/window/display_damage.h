// DisplayDamage: which part of the display changed since it was last shown.
//
// The engine draws into its 512 x 512 pixels from many places (dots,
// lines, characters, erases, paint fills, saved windows, outline fonts,
// MicroTutor); each writer notes only the band of rows it touched
// (DrawnRows), and the window compares those rows with the copy it showed
// last, so a rectangle is exact however loosely the band was noted. Take
// returns the bounding rectangle of the changed pixels within the band and
// makes the current pixels the shown copy; the first Take, and the first
// after Invalidate, compares nothing and reports the whole display.
//
// DeviceArea converts a changed rectangle into the canvas pixels that show
// it at a geometry, with a dot and a pixel of slack on each side for the
// pixels that rounding and interpolation let it reach.
//
// Threading: GUI thread only (plain data).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/drawn_rows.h"
#include "window/window_geometry.h"

// Buffer columns [left, right) and rows [top, bottom), row 0 at the top.
struct DamageRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool Empty() const { return right <= left || bottom <= top; }
};

class DisplayDamage {
public:
    static constexpr int Size = 512;

    // Rows outside drawn are taken to be as they were shown.
    DamageRect Take(const uint32_t* pixels, const DrawnRows& drawn);
    // The next Take reports the whole display.
    void Invalidate() { m_shown.clear(); }

private:
    std::vector<uint32_t> m_shown;
};

// Unscrolled canvas pixels (device units) covering a damaged rectangle.
ScreenRect DeviceArea(const DamageRect& damage, const DisplayGeometry& g);
