// UnpaintedArea: see unpainted_area.h.
#include "window/unpainted_area.h"

#include <algorithm>

// Gathers changed rectangles into one bounding box and drops the box once a single paint has
// covered all of it.
void UnpaintedArea::Add(const ScreenRect& changed)
{
    if (changed.width <= 0 || changed.height <= 0)
        return;
    // Merging with an empty box would stretch the result to that box's own position.
    if (Empty()) {
        m_bounds = changed;
        return;
    }
    const int left = std::min(m_bounds.x, changed.x);
    const int top = std::min(m_bounds.y, changed.y);
    const int right = std::max(m_bounds.x + m_bounds.width, changed.x + changed.width);
    const int bottom = std::max(m_bounds.y + m_bounds.height, changed.y + changed.height);
    m_bounds = ScreenRect{left, top, right - left, bottom - top};
}

void UnpaintedArea::Painted(const ScreenRect& clip)
{
    const bool covered = clip.x <= m_bounds.x && clip.y <= m_bounds.y &&
                         clip.x + clip.width >= m_bounds.x + m_bounds.width &&
                         clip.y + clip.height >= m_bounds.y + m_bounds.height;
    // After a partial paint the whole box stays, since one rectangle cannot describe the
    // remainder.
    if (covered)
        m_bounds = ScreenRect{};
}
