#include "window/window_placement.h"

#include <gtest/gtest.h>

namespace {

const std::vector<double> kFactors = {1.0, 2.0, 3.0};

struct ZoomCase {
    double requested;
    WindowDecoration decoration;
    ScreenRect workArea;
    double applied;
};

TEST(FittingZoom, TakesTheLargestZoomThatFitsTheWorkArea)
{
    const ZoomCase cases[] = {
        // 1280 x 1024 with a 30-pixel panel: a zoom-2 window (1044 + 47
        // high) does not fit, zoom 1 does.
        {2.0, {2, 47}, {0, 30, 1280, 994}, 1.0},
        {3.0, {2, 47}, {0, 30, 1280, 994}, 1.0},
        {1.0, {2, 47}, {0, 30, 1280, 994}, 1.0},
        // A larger screen takes the choice as it is.
        {2.0, {2, 47}, {0, 0, 1920, 1200}, 2.0},
        {3.0, {2, 47}, {0, 0, 1920, 1200}, 2.0},
        {3.0, {2, 47}, {0, 0, 2560, 1700}, 3.0},
        // Exactly fitting counts as fitting.
        {2.0, {0, 0}, {0, 0, 1044, 1044}, 2.0},
        {2.0, {0, 1}, {0, 0, 1044, 1044}, 1.0},
        // Nothing fits: the smallest factor.
        {2.0, {0, 0}, {0, 0, 400, 400}, 1.0},
        // Stretch and keep-aspect are not zooms.
        {-1.0, {0, 0}, {0, 0, 400, 400}, -1.0},
        {0.0, {0, 0}, {0, 0, 400, 400}, 0.0},
    };
    for (const ZoomCase& c : cases)
        EXPECT_EQ(FittingZoom(kFactors, c.requested, c.decoration, c.workArea), c.applied)
            << "zoom " << c.requested << " in " << c.workArea.width << "x" << c.workArea.height;
}

TEST(FittingZoom, HighResolutionFactorsFallBackByHalves)
{
    const std::vector<double> factors = {0.5, 1.0, 1.5, 2.0, 2.5, 3.0};
    EXPECT_EQ(FittingZoom(factors, 3.0, {0, 40}, {0, 0, 1280, 1024}), 1.5);
}

const std::vector<ScreenArea> kScreen = {{{0, 0, 1280, 1024}, {0, 30, 1280, 994}}};

TEST(CascadePosition, AFreeSpotIsKept)
{
    int x = 50, y = 50;
    CascadePosition(kScreen, {{400, 400, 524, 571}}, x, y);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 50);
}

TEST(CascadePosition, EachNewWindowOpensOffsetFromTheLast)
{
    std::vector<ScreenRect> open;
    int previousX = -1;
    for (int i = 0; i < 4; ++i) {
        int x = 50, y = 50;
        CascadePosition(kScreen, open, x, y);
        EXPECT_EQ(x, 50 + i * kCascadeStep) << "window " << i;
        EXPECT_EQ(y, 50 + i * kCascadeStep) << "window " << i;
        EXPECT_NE(x, previousX);
        previousX = x;
        open.push_back({x, y, 524, 571});
    }
}

TEST(CascadePosition, WrapsToTheTopLeftAndStaysOnTheScreen)
{
    // A column of windows down to the bottom of the screen.
    std::vector<ScreenRect> open;
    for (int i = 0; i < 30; ++i) {
        int x = 50, y = 50;
        CascadePosition(kScreen, open, x, y);
        int clampedX = x, clampedY = y;
        ClampWindowPosition(kScreen, clampedX, clampedY);
        ASSERT_EQ(x, clampedX) << "window " << i;
        ASSERT_EQ(y, clampedY) << "window " << i;
        for (const ScreenRect& w : open)
            ASSERT_FALSE(w.x == x && w.y == y) << "window " << i << " on top of another at " << x << "," << y;
        open.push_back({x, y, 524, 571});
    }
}

// The session settings dialog (470 x 475) beside the terminal whose colours
// it changes.
TEST(PlaceBeside, ADialogKeepsOffTheDisplay)
{
    const struct {
        ScreenRect area, window, display;
        int x, y;
    } cases[] = {
        // Room on the right of the window.
        {{0, 0, 1600, 1400}, {50, 50, 524, 571}, {55, 75, 512, 512}, 582, 50},
        // Window at the right edge: on its left.
        {{0, 0, 1600, 1400}, {1070, 50, 524, 571}, {1075, 75, 512, 512}, 592, 50},
        // A window low on the screen: beside it, pulled up into the area.
        {{0, 0, 1600, 1000}, {50, 700, 524, 571}, {55, 725, 512, 512}, 582, 525},
        // A maximized window: below its display area.
        {{0, 0, 1280, 1024}, {0, 0, 1280, 1000}, {400, 30, 480, 480}, 400, 510},
        // No room anywhere: right of the window, kept on the screen.
        {{0, 0, 1024, 768}, {0, 0, 1024, 740}, {256, 60, 512, 512}, 554, 0},
    };
    for (const auto& c : cases) {
        int x = -1, y = -1;
        PlaceBeside(c.window, c.display, 470, 475, c.area, x, y);
        EXPECT_EQ(x, c.x) << "window at " << c.window.x << "," << c.window.y;
        EXPECT_EQ(y, c.y) << "window at " << c.window.x << "," << c.window.y;
    }
}

TEST(StatusFieldWeight, ALongTextGetsTheLargerShare)
{
    EXPECT_GT(StatusFieldWeight(180), StatusFieldWeight(60));
    EXPECT_GE(StatusFieldWeight(180), 180);
    EXPECT_GT(StatusFieldWeight(0), 0);
}

}  // namespace
