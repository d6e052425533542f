/*
 * Checks the pure calculations behind the terminal window: display scaling, window placement, text
 * selection, title, status texts and zoom items. Each test passes plain values and compares the
 * result, so no window is opened and the tests share no state. The expected numbers follow from a
 * 512-dot square display with a 5-dot margin on each side, 522 dots in all, and from character
 * cells 8 dots wide and 16 high. Several tests change one struct step by step, so there the order
 * of the checks matters.
 */
#include "window/window_geometry.h"

#include <gtest/gtest.h>

namespace {

TEST(DisplayGeometry, ZoomInWindowKeepsMarginsAndSnapsClient)
{
    const DisplayGeometry g = ComputeDisplayGeometry(2.0, false, 1300, 900);
    EXPECT_FLOAT_EQ(g.xScale, 2.0f);
    EXPECT_FLOAT_EQ(g.yScale, 2.0f);
    // Offsets are in display dots before scaling, while the virtual and client sizes are in
    // pixels: 522 dots at zoom 2 give 1044. The height stays 1044 although only 900 pixels are
    // available.
    EXPECT_EQ(g.xOffset, 5);
    EXPECT_EQ(g.yOffset, 5);
    EXPECT_EQ(g.virtualWidth, 1044);
    EXPECT_EQ(g.virtualHeight, 1044);
    EXPECT_EQ(g.scrollRate, 1);
    EXPECT_TRUE(g.snapClient);
    EXPECT_EQ(g.clientWidth, 1044);
    EXPECT_EQ(g.clientHeight, 1044);
}

TEST(DisplayGeometry, ZoomInFullScreenCentres)
{
    const DisplayGeometry g = ComputeDisplayGeometry(2.0, true, 1920, 1080);
    // The screen is 1920 / 2 = 960 dots wide, which leaves (960 - 512) / 2 = 224 on each side;
    // vertically it is (540 - 512) / 2 = 14.
    EXPECT_EQ(g.xOffset, 224);
    EXPECT_EQ(g.yOffset, 14);
    EXPECT_EQ(g.scrollRate, 0);
    EXPECT_FALSE(g.snapClient);
}

TEST(DisplayGeometry, KeepAspectAndStretch)
{
    // A zoom of 0 keeps the aspect ratio, so the smaller side, 600, sets both scales; -1 below
    // stretches each axis by itself.
    const DisplayGeometry keep = ComputeDisplayGeometry(0.0, false, 1000, 600);
    EXPECT_FLOAT_EQ(keep.xScale, 600.0f / 522.0f);
    EXPECT_FLOAT_EQ(keep.yScale, 600.0f / 522.0f);
    // The exact quotient is 179, right where truncation to int can tip to 178, so the expectation
    // repeats the float arithmetic instead of naming a number.
    EXPECT_EQ(keep.xOffset, static_cast<int>((1000.0f - 512.0f * keep.xScale) * 0.5f / keep.xScale));
    EXPECT_GT(keep.xOffset, 100);  // centred horizontally
    EXPECT_EQ(keep.yOffset, 5);
    EXPECT_EQ(keep.virtualWidth, 1000);
    EXPECT_EQ(keep.virtualHeight, 600);
    EXPECT_FALSE(keep.snapClient);

    const DisplayGeometry stretch = ComputeDisplayGeometry(-1.0, false, 1000, 600);
    EXPECT_FLOAT_EQ(stretch.xScale, 1000.0f / 522.0f);
    EXPECT_FLOAT_EQ(stretch.yScale, 600.0f / 522.0f);
    EXPECT_EQ(stretch.xOffset, 5);
    EXPECT_EQ(stretch.yOffset, 5);
}

TEST(DisplayGeometry, FractionalZoomTruncates)
{
    const DisplayGeometry g = ComputeDisplayGeometry(1.5, false, 800, 800);
    EXPECT_EQ(g.virtualWidth, 783);
    EXPECT_EQ(g.clientWidth, 783);
}

TEST(ClampWindowPosition, KeepsTheWindowInsideTheClientArea)
{
    // Each entry pairs a display's full rectangle with its usable area; the first loses 30 pixels
    // at the top. The expected values imply a window of 527 x 547.
    const std::vector<ScreenArea> screens = {
        {{0, 0, 1920, 1080}, {0, 30, 1920, 1050}},
        {{1920, 0, 1280, 1024}, {1920, 0, 1280, 1024}},
    };
    struct Case {
        int x, y, wantX, wantY;
    } cases[] = {
        {-5000, -5000, 0, 30},                        // far above and left: first display's corner
        {100000, 100000, 1920 - 527, 30 + 1050 - 547},  // far below and right: first display, pulled back
        {600, 400, 600, 400},                         // fits as it is
        {1900, 700, 1393, 533},                       // near the right and bottom edges
        {2000, 100, 2000, 100},                       // on the second display
        {3100, 900, 1920 + 1280 - 527, 1024 - 547},   // second display, pulled back
    };
    for (const Case& c : cases) {
        int x = c.x, y = c.y;
        ClampWindowPosition(screens, x, y);
        EXPECT_EQ(x, c.wantX) << c.x << "," << c.y;
        EXPECT_EQ(y, c.wantY) << c.x << "," << c.y;
    }
}

TEST(Selection, DragRegions)
{
    // The drag runs up and to the left, so the corners have to be put in order first. Its 40 dots
    // of height touch three 16-dot rows, but 6 dots do not fill one 8-dot column.
    SelectionRegion r = SelectionFromDrag(6, 40, 0, 0);
    EXPECT_EQ(r.firstColumn, 0);
    EXPECT_EQ(r.firstRow, 0);
    EXPECT_EQ(r.columns, 0);  // a partly covered column does not count
    EXPECT_EQ(r.rows, 3);     // a partly covered row does

    r = SelectionFromDrag(100, 300, 179, 331);
    EXPECT_EQ(r.firstColumn, 12);
    EXPECT_EQ(r.firstRow, 18);
    EXPECT_EQ(r.columns, 10);
    EXPECT_EQ(r.rows, 3);

    r = SelectionFromDrag(-40, 900, 600, -3);  // clamped to the screen
    EXPECT_EQ(r.firstColumn, 0);
    EXPECT_EQ(r.firstRow, 0);
    EXPECT_EQ(r.columns, 64);
    EXPECT_EQ(r.rows, 32);
}

TEST(Selection, DragThreshold)
{
    // Three dots on both axes are still a click; four on either axis make a drag. With the last
    // argument true even 511 dots do not count.
    EXPECT_FALSE(IsSelectionDrag(103, 97, 100, 100, false));
    EXPECT_TRUE(IsSelectionDrag(104, 100, 100, 100, false));
    EXPECT_TRUE(IsSelectionDrag(100, 96, 100, 100, false));
    EXPECT_FALSE(IsSelectionDrag(511, 0, 0, 511, true));
}

TEST(Selection, StatusText)
{
    SelectionRegion r;
    EXPECT_EQ(SelectionStatusText(r), "");
    r.columns = 10;
    r.rows = 2;
    // The f range is that of a region centred on the display: 10 columns are 80 dots, (512 - 80) /
    // 2 = 216, and 216 + 80 = 296. A single row, as below, has no g part.
    EXPECT_EQ(SelectionStatusText(r), "10x2, f=216-296, g=28-37");
    r.columns = 9;
    r.rows = 1;
    EXPECT_EQ(SelectionStatusText(r), "9x1, f=220-292");
}

TEST(Title, ComposedFromSignonHostAndStation)
{
    TitleParts parts;
    EXPECT_EQ(ComposeTitle(parts), "Zemlo");

    parts.showSignon = parts.showSysName = parts.showHost = parts.showStation = true;
    parts.hostConnection = true;
    parts.name = "jones";
    parts.group = "pso";
    parts.system = "cyber1";
    parts.host = "cyberserv.org";
    parts.station = "1-12";
    EXPECT_EQ(ComposeTitle(parts), "jones/pso/cyber1 cyberserv.org (1-12)");

    parts.group.clear();  // sign-on needs name and group
    // The system name disappears together with the sign-on, although showSysName is still set.
    EXPECT_EQ(ComposeTitle(parts), "cyberserv.org (1-12)");

    parts.hostConnection = false;  // a test connection shows no host
    parts.showStation = false;
    EXPECT_EQ(ComposeTitle(parts), "Zemlo");

    parts.group = "pso";
    parts.showSysName = false;
    EXPECT_EQ(ComposeTitle(parts), "jones/pso");
}

TEST(StatusTexts, SessionField)
{
    SessionStatus s;
    s.profileName = "Default Classic";
    EXPECT_EQ(SessionStatusText(s), " Default Classic");
    s.platoKeyboard = true;
    EXPECT_EQ(SessionStatusText(s), " PLATO keyboard | Default Classic");
    s.gswActive = true;
    // The symbol takes the place of the keyboard text even though platoKeyboard is still true.
    EXPECT_EQ(SessionStatusText(s), wxString(wxUniChar(0x266C)) + " | Default Classic");
    s.tracing = true;
    s.floppy0 = "R0";
    s.floppy1 = "  ";
    EXPECT_EQ(SessionStatusText(s), "R0   Trace | Default Classic");
}

TEST(StatusTexts, ConnectionField)
{
    EXPECT_EQ(ConnectionStatusText(1, "cyberserv.org", 1), "cyberserv.org Classic");
    EXPECT_EQ(ConnectionStatusText(1, "localhost", 2), "localhost ASCII");
    EXPECT_EQ(ConnectionStatusText(1, "localhost", 0), "localhost ");
    // With connection type 3 the host name is left out and only the protocol is shown.
    EXPECT_EQ(ConnectionStatusText(3, "ignored", 2), "ASCII");

    // The floppy flag wins over both connection flags; the given text appears only when there is a
    // connection and it is up.
    EXPECT_EQ(InitialConnectionStatusText(true, true, true, "x"), " Booted from floppy");
    EXPECT_EQ(InitialConnectionStatusText(false, false, false, "x"), " Not connected");
    EXPECT_EQ(InitialConnectionStatusText(false, true, false, "x"), " Connecting...");
    EXPECT_EQ(InitialConnectionStatusText(false, true, true, "h Classic"), "h Classic");
}

TEST(ZoomItems, FactorsByContentScale)
{
    EXPECT_EQ(ZoomFactors(1.0), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(ZoomFactors(2.0), (std::vector<double>{0.5, 1, 1.5, 2, 2.5, 3}));
    EXPECT_EQ(ZoomLabel(1.0, 2.0), "Zoom display 2x");
    EXPECT_EQ(ZoomLabel(2.0, 1.5), "Zoom display 1.5x");
    // At content scale 2 the label keeps one decimal even for a whole factor; at scale 1 it has
    // none.
    EXPECT_EQ(ZoomLabel(2.0, 3.0), "Zoom display 3.0x");
}

}  // namespace
