// UnpaintedArea: the canvas pixels whose display dots changed and are not
// on the screen yet.
//
// The window takes the display's changes into its paint surface as soon as
// it finds them, whether a refresh, a paint or a copy of the screen found
// them; a paint then puts on the screen only what lies in its clip. A
// toolkit paint for an expose (a menu closing over the window) clips to
// the part that was covered, so changes found during it elsewhere - a whole
// new page drawn meanwhile - wait here for the next paint instead of being
// lost. The area is one bounding rectangle: painting a little more than
// changed costs little, showing less leaves the screen wrong.
//
// Threading: GUI thread only (plain data).
#pragma once

#include "window/window_geometry.h"

class UnpaintedArea {
public:
    bool Empty() const { return m_bounds.width <= 0 || m_bounds.height <= 0; }
    const ScreenRect& Bounds() const { return m_bounds; }

    void Add(const ScreenRect& changed);
    // A paint inside clip showed every change added so far there.
    void Painted(const ScreenRect& clip);

private:
    ScreenRect m_bounds;
};
