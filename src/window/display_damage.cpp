// DisplayDamage: see display_damage.h.
#include "window/display_damage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr size_t kRowBytes = DisplayDamage::Size * sizeof(uint32_t);
// Interpolating paths blend each device pixel from neighbouring dots, and
// rounding may push a dot's edge by a device pixel.
constexpr int kSlackDots = 1;
constexpr int kSlackPixels = 1;

// The first and one past the last column where two rows differ.
void ChangedColumns(const uint32_t* now, const uint32_t* shown, int& first, int& end)
{
    first = 0;
    while (now[first] == shown[first])
        ++first;
    end = DisplayDamage::Size;
    while (now[end - 1] == shown[end - 1])
        --end;
}
}  // namespace

DamageRect DisplayDamage::Take(const uint32_t* pixels, const DrawnRows& drawn)
{
    if (m_shown.empty()) {
        m_shown.assign(pixels, pixels + Size * Size);
        return DamageRect{0, 0, Size, Size};
    }
    DamageRect damage{Size, Size, 0, 0};
    for (int row = drawn.top; row < drawn.bottom; ++row) {
        const uint32_t* now = pixels + row * Size;
        uint32_t* shown = m_shown.data() + row * Size;
        if (std::memcmp(now, shown, kRowBytes) == 0)
            continue;
        int first, end;
        ChangedColumns(now, shown, first, end);
        std::copy(now + first, now + end, shown + first);
        damage.left = std::min(damage.left, first);
        damage.right = std::max(damage.right, end);
        damage.top = std::min(damage.top, row);
        damage.bottom = row + 1;
    }
    return damage.Empty() ? DamageRect{} : damage;
}

ScreenRect DeviceArea(const DamageRect& damage, const DisplayGeometry& g)
{
    if (damage.Empty())
        return ScreenRect{};
    const auto start = [](int offset, int dot, float scale) {
        return static_cast<int>(std::floor((offset + dot - kSlackDots) * scale)) - kSlackPixels;
    };
    const auto end = [](int offset, int dot, float scale) {
        return static_cast<int>(std::ceil((offset + dot + kSlackDots) * scale)) + kSlackPixels;
    };
    const int left = start(g.xOffset, damage.left, g.xScale);
    const int top = start(g.yOffset, damage.top, g.yScale);
    const int right = end(g.xOffset, damage.right, g.xScale);
    const int bottom = end(g.yOffset, damage.bottom, g.yScale);
    return ScreenRect{left, top, right - left, bottom - top};
}
