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

TEST(StatusFieldWeight, ALongTextGetsTheLargerShare)
{
    EXPECT_GT(StatusFieldWeight(180), StatusFieldWeight(60));
    EXPECT_GE(StatusFieldWeight(180), 180);
    EXPECT_GT(StatusFieldWeight(0), 0);
}

}  // namespace
