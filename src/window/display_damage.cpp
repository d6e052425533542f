// DisplayDamage: see display_damage.h.
#include "window/display_damage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr int kSize = DisplayDamage::Size;
constexpr size_t kRowBytes = kSize * sizeof(uint32_t);
// Interpolating paths blend each device pixel from neighbouring dots, and
// rounding may push a dot's edge by a device pixel.
constexpr int kSlackDots = 1;
constexpr int kSlackPixels = 1;

void ConvertRow(const uint32_t* in, const PixelLayout& layout, uint32_t* out)
{
    for (int column = 0; column < kSize; ++column)
        out[column] = CairoPixel(in[column], layout);
}

// The first and one past the last column where two rows differ.
void ChangedColumns(const uint32_t* now, const uint32_t* shown, int& first, int& end)
{
    first = 0;
    while (now[first] == shown[first])
        ++first;
    end = kSize;
    while (now[end - 1] == shown[end - 1])
        --end;
}
}  // namespace

DamageRect DisplayDamage::Take(const uint32_t* pixels, const PixelLayout& layout, const DrawnRows& drawn,
                               ShownImage shown)
{
    const bool whole = !m_shownValid;
    const DrawnRows rows = whole ? DrawnRows::All() : drawn;
    m_shownValid = true;
    DamageRect damage{kSize, kSize, 0, 0};
    uint32_t now[kSize];
    for (int row = rows.top; row < rows.bottom; ++row) {
        ConvertRow(pixels + row * kSize, layout, now);
        uint32_t* shownRow = shown.pixels + static_cast<size_t>(row) * shown.stride;
        if (!whole && std::memcmp(now, shownRow, kRowBytes) == 0)
            continue;
        int first = 0, end = kSize;
        if (!whole)
            ChangedColumns(now, shownRow, first, end);
        std::copy(now + first, now + end, shownRow + first);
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
