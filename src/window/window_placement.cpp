// Window sizing and placement; see window_placement.h.
#include "window/window_placement.h"

#include <algorithm>
#include <cstdlib>

namespace {
// Single precision and truncation match how the frame turns its scale into a client size.
constexpr float kFramedDots = 522.0f;
// Windows whose corners are this close count as stacked on each other.
constexpr int kSameSpot = 8;
constexpr int kEmptyFieldWidth = 40;
constexpr int kFieldPadding = 16;

bool Fits(double factor, const WindowDecoration& decoration, const ScreenRect& area)
{
    // Truncated, so a factor of 1.25 gives 652 from 652.5. A window that exactly fills the area
    // still fits.
    const int side = static_cast<int>(kFramedDots * static_cast<float>(factor));
    return side + decoration.width <= area.width && side + decoration.height <= area.height;
}

// Compares top-left corners only, strictly: 7 pixels apart on both axes is occupied, 8 on either
// axis is free.
bool Occupied(const std::vector<ScreenRect>& openWindows, int x, int y)
{
    return std::any_of(openWindows.begin(), openWindows.end(), [x, y](const ScreenRect& w) {
        return std::abs(w.x - x) < kSameSpot && std::abs(w.y - y) < kSameSpot;
    });
}

// Needs at least one screen, since a point outside every display falls back to the first one.
const ScreenRect& ClientAreaAt(const std::vector<ScreenArea>& screens, int x, int y)
{
    for (const ScreenArea& s : screens)
        if (s.geometry.Contains(x, y))
            return s.clientArea;
    return screens.front().clientArea;
}
}  // namespace

double FittingZoom(const std::vector<double>& factors, double requested, const WindowDecoration& decoration,
                   const ScreenRect& workArea)
{
    // Zero and negative values are scaling modes, not sizes, so they pass through untested.
    if (requested <= 0 || Fits(requested, decoration, workArea))
        return requested;
    double best = 0;
    double smallest = requested;
    for (double f : factors) {
        if (f <= 0)
            break;
        smallest = std::min(smallest, f);
        if (f < requested && f > best && Fits(f, decoration, workArea))
            best = f;
    }
    // With factors 1, 1.5 and 2, a request of 2, 80 pixels of decoration and a wide area 900 high,
    // 2 needs 1124 and 1.5 needs 863, so 1.5 is used. At height 600 even 1 needs 602, and 1 is
    // returned as the smallest.
    return best > 0 ? best : smallest;
}

void CascadePosition(const std::vector<ScreenArea>& screens, const std::vector<ScreenRect>& openWindows, int& x,
                     int& y)
{
    if (screens.empty())
        return;
    ClampWindowPosition(screens, x, y);
    // Taken once, after the first clamp, so each wrap restarts on the same screen.
    const ScreenRect area = ClientAreaAt(screens, x, y);
    // Each pass down the screen starts one step further right, so a wrap
    // does not land on the first window again.
    int column = 0;
    // At most one move more than there are open windows, so the loop ends even if clamping keeps
    // returning an occupied spot.
    for (size_t tries = 0; tries <= openWindows.size() && Occupied(openWindows, x, y); ++tries) {
        x += kCascadeStep;
        y += kCascadeStep;
        const int clampedX = x, clampedY = y;
        ClampWindowPosition(screens, x, y);
        // The clamp changed the stepped position, so it had run past the limits. In an area
        // starting at (0, 0) the first restart is at (30, 0).
        if (x != clampedX || y != clampedY) {
            ++column;
            x = area.x + column * kCascadeStep;
            y = area.y;
            ClampWindowPosition(screens, x, y);
        }
    }
}

namespace {
// Space left between a window and a dialog placed beside it.
constexpr int kBesideGap = 8;

int Clamped(int value, int low, int size, int areaSize)
{
    // The lower bound is applied last, so an oversized dialog keeps its top or left edge visible:
    // size 700 in an area of 600 from 0 gives 0, not -100.
    return std::max(low, std::min(value, low + areaSize - size));
}

bool Inside(const ScreenRect& area, int x, int y, int width, int height)
{
    return x >= area.x && y >= area.y && x + width <= area.x + area.width && y + height <= area.y + area.height;
}
}  // namespace

void PlaceBeside(const ScreenRect& window, const ScreenRect& display, int width, int height,
                 const ScreenRect& workArea, int& x, int& y)
{
    const int besideY = Clamped(window.y, workArea.y, height, workArea.height);
    const int underX = Clamped(display.x, workArea.x, width, workArea.width);
    const struct {
        int x, y;
    } candidates[] = {
        {window.x + window.width + kBesideGap, besideY},
        {window.x - width - kBesideGap, besideY},
        {display.x + display.width, besideY},
        {display.x - width, besideY},
        {underX, display.y + display.height},
        {underX, display.y - height},
    };
    // The array order is the order of preference; the first candidate wholly inside the work area
    // wins.
    for (const auto& c : candidates) {
        if (Inside(workArea, c.x, c.y, width, height)) {
            x = c.x;
            y = c.y;
            return;
        }
    }
    x = Clamped(candidates[0].x, workArea.x, width, workArea.width);
    y = besideY;
}

int StatusFieldWeight(int textWidth)
{
    // An empty field gets 40 + 16 = 56, a text 100 pixels wide gets 116.
    return std::max(textWidth, kEmptyFieldWidth) + kFieldPadding;
}
