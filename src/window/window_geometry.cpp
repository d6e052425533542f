// Window geometry and window texts; see window_geometry.h.
#include "window/window_geometry.h"

#include <algorithm>
#include <cstdlib>

#include <wx/intl.h>

namespace {
// Pure calculations that turn window sizes, mouse positions and session state into display
// scaling, window placement, selected cells and the texts shown around the terminal. Geometry
// works in display dots, 512 each way or 522 with the margin, and converts to pixels through a
// scale. Nothing is kept between calls.
constexpr int kDisplayDots = 512;
constexpr float kFramedDots = 522.0f;  // the display plus a 5-dot margin on each side
constexpr int kFramedWindow = 522;
constexpr int kRightClearance = 5;
constexpr int kBottomClearance = 25;
constexpr int kDragThreshold = 3;
// Two points on the display are at most 511 dots apart, so no drag between them exceeds this.
constexpr int kNoDragThreshold = 512;

int Clamp511(int v)
{
    return std::clamp(v, 0, kDisplayDots - 1);
}

// Two values are modes, not factors: 0 fits the display with equal scales, -1 stretches each axis
// separately.
bool IsZoom(double scale)
{
    return scale != 0.0 && scale != -1.0;
}
}  // namespace

DisplayGeometry ComputeDisplayGeometry(double scale, bool fullScreen, int width, int height)
{
    DisplayGeometry g;
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    if (IsZoom(scale)) {
        const float s = static_cast<float>(scale);
        g.xScale = g.yScale = s;
        if (fullScreen) {
            // Offsets are in display dots, hence the division by the scale. At scale 2 on 1920 by
            // 1080 they are 224 and 14.
            g.xOffset = static_cast<int>((w - kDisplayDots * s) * 0.5f / s);
            g.yOffset = static_cast<int>((h - kDisplayDots * s) * 0.5f / s);
        } else {
            g.xOffset = g.yOffset = 5;
        }
        g.virtualWidth = g.virtualHeight = static_cast<int>(kFramedDots * s);
    } else {
        const bool stretch = scale == -1.0;
        // Fitting uses the shorter side for both axes: 1044 by 783 gives scale 1.5 and offsets 92
        // and 5.
        const float d = stretch ? w : std::min(w, h);
        const float e = stretch ? h : std::min(w, h);
        g.xScale = d / kFramedDots;
        g.yScale = e / kFramedDots;
        g.xOffset = static_cast<int>((w - kDisplayDots * g.xScale) * 0.5f / g.xScale);
        g.yOffset = static_cast<int>((h - kDisplayDots * g.yScale) * 0.5f / g.yScale);
        g.virtualWidth = width;
        g.virtualHeight = height;
    }
    g.scrollRate = fullScreen ? 0 : 1;
    g.snapClient = IsZoom(scale) && !fullScreen;
    if (g.snapClient) {
        g.clientWidth = static_cast<int>(kFramedDots * g.xScale);
        g.clientHeight = static_cast<int>(kFramedDots * g.yScale);
    }
    return g;
}

void ClampWindowPosition(const std::vector<ScreenArea>& screens, int& x, int& y)
{
    if (screens.empty())
        return;
    // The first screen serves when none contains the position.
    const ScreenArea* screen = &screens.front();
    for (const ScreenArea& s : screens)
        if (s.geometry.Contains(x, y)) {
            screen = &s;
            break;
        }
    const ScreenRect& a = screen->clientArea;
    // Pulls the framed window back inside the right edge, then the left. On an area from 0 to
    // 1920, x = 1500 becomes 1915 - 522 = 1393. The outer max runs last, so the left edge wins on
    // a narrow screen.
    x = std::max(a.x, std::min(a.x + a.width - kRightClearance, x + kFramedWindow) - kFramedWindow);
    y = std::max(a.y, std::min(a.y + a.height - kBottomClearance, y + kFramedWindow) - kFramedWindow);
}

bool IsSelectionDrag(int x, int y, int sx, int sy, bool disableMouseDrag)
{
    const int t = disableMouseDrag ? kNoDragThreshold : kDragThreshold;
    // Strictly greater: 3 dots is still a click, 4 is a drag.
    return std::abs(x - sx) > t || std::abs(y - sy) > t;
}

SelectionRegion SelectionFromDrag(int x, int y, int sx, int sy)
{
    x = Clamp511(x);
    y = Clamp511(y);
    sx = Clamp511(sx);
    sy = Clamp511(sy);
    SelectionRegion r;
    r.firstColumn = std::min(x, sx) / 8;
    r.firstRow = std::min(y, sy) / 16;
    // A last column counts only when fully reached, while any touched row counts. From x 10 to 30
    // gives 2 columns, to 31 gives 3; y 20 to 40 gives 2 rows.
    r.columns = (std::max(x, sx) - 8 * r.firstColumn + 1) / 8;
    r.rows = (std::max(y, sy) - 16 * r.firstRow) / 16 + 1;
    return r;
}

wxString SelectionStatusText(const SelectionRegion& region)
{
    if (!region.Exists())
        return wxString();
    const int c = region.columns;
    const int r = region.rows;
    // The range is 8 dots per column, centred on 256. Ten columns give f=216-296 and g=28-37; an
    // odd count starts off a column boundary, so g is left out.
    const int f1 = 256 - 4 * c;
    const int f2 = 256 + 4 * c;
    if (f1 % 8 == 0) {
        const int g1 = f1 / 8 + 1;
        return wxString::Format("%dx%d, f=%d-%d, g=%02d-%02d", c, r, f1, f2, g1, g1 + c - 1);
    }
    return wxString::Format("%dx%d, f=%d-%d", c, r, f1, f2);
}

wxString ComposeTitle(const TitleParts& parts)
{
    wxString title;
    if (parts.showSignon && !parts.name.empty() && !parts.group.empty()) {
        title = parts.name + "/" + parts.group;
        if (parts.showSysName && !parts.system.empty())
            title += "/" + parts.system;
    }
    if (parts.showHost && parts.hostConnection)
        title += " " + parts.host;
    if (parts.showStation && !parts.station.empty())
        title += " (" + parts.station + ")";
    // Without a sign-on the host or station part leaves a leading space.
    title.Trim(true).Trim(false);
    return title.empty() ? wxString("Zemlo") : title;
}

wxString SessionStatusText(const SessionStatus& status)
{
    wxString marker;
    // Only one marker fits, so the order of the tests is the priority.
    if (status.tracing)
        marker = _(" Trace | ");
    else if (status.gswActive)
        marker = wxString(wxUniChar(0x266C)) + " | ";
    else if (status.platoKeyboard)
        marker = _(" PLATO keyboard | ");
    else
        marker = " ";
    return status.floppy0 + status.floppy1 + marker + status.profileName;
}

wxString ConnectionStatusText(int connType, const wxString& host, int connMode)
{
    wxString text;
    if (connType == 1)
        text = host + " ";
    if (connMode == 2)
        text += _("ASCII");
    else if (connMode == 1)
        text += _("Classic");
    return text;
}

wxString InitialConnectionStatusText(bool mtutorBoot, bool hasConnection, bool connected,
                                     const wxString& connectionText)
{
    // Tested first, so a floppy boot is reported whatever the connection state.
    if (mtutorBoot)
        return _(" Booted from floppy");
    if (!hasConnection)
        return _(" Not connected");
    if (connected)
        return connectionText;
    return _(" Connecting...");
}

std::vector<double> ZoomFactors(double contentScaleFactor)
{
    if (contentScaleFactor == 2.0)
        return {0.5, 1.0, 1.5, 2.0, 2.5, 3.0};
    return {1.0, 2.0, 3.0};
}

wxString ZoomLabel(double contentScaleFactor, double factor)
{
    // Must match the test in ZoomFactors: without a decimal, 1.5 would read as 2.
    if (contentScaleFactor == 2.0)
        return wxString::Format(_("Zoom display %1.1fx"), factor);
    return wxString::Format(_("Zoom display %1.0fx"), factor);
}
