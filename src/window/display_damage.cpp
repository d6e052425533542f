// Display damage: see display_damage.h.
#include "window/display_damage.h"

#include <algorithm>
#include <cmath>

namespace {
// Interpolating paths blend each device pixel from neighbouring dots, and
// rounding may push a dot's edge by a device pixel.
constexpr int kSlackDots = 1;
constexpr int kSlackPixels = 1;
}  // namespace

// The extent's right and bottom are the last touched dots, while DamageRect ends one past them: an
// extent from column 10 to column 10 becomes [10, 11), one dot wide.
DamageRect DamageOf(const DrawnExtent& drawn)
{
    if (drawn.Empty())
        return DamageRect{};
    return DamageRect{drawn.Left(), drawn.Top(), drawn.Right() + 1, drawn.Bottom() + 1};
}

DamageRect Union(const DamageRect& a, const DamageRect& b)
{
    // An empty rectangle must not enter the minimum: its default zeros would stretch the union to
    // the display's top left corner.
    if (a.Empty())
        return b;
    if (b.Empty())
        return a;
    return DamageRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                      std::max(a.bottom, b.bottom)};
}

ScreenRect DeviceArea(const DamageRect& damage, const DisplayGeometry& g)
{
    if (damage.Empty())
        return ScreenRect{};
    const auto start = [](int offset, int dot, float scale) {
        // Rounds down and then steps out by the slack: offset 0, dot 10 and scale 1.5 give
        // floor(13.5) - 1 = 12, though the dot starts at 15. Dots at the edge can give negative
        // positions, which are not clipped here.
        return static_cast<int>(std::floor((offset + dot - kSlackDots) * scale)) - kSlackPixels;
    };
    const auto end = [](int offset, int dot, float scale) {
        // The dot passed here is already one past the damage, so for the single dot 10 it is 11:
        // ceil(12 * 1.5) + 1 = 19.
        return static_cast<int>(std::ceil((offset + dot + kSlackDots) * scale)) + kSlackPixels;
    };
    const int left = start(g.xOffset, damage.left, g.xScale);
    const int top = start(g.yOffset, damage.top, g.yScale);
    const int right = end(g.xOffset, damage.right, g.xScale);
    const int bottom = end(g.yOffset, damage.bottom, g.yScale);
    return ScreenRect{left, top, right - left, bottom - top};
}
