// The canvas pixels that still wait for a paint.
#include <gtest/gtest.h>

#include "window/unpainted_area.h"

namespace {

void ExpectBounds(const UnpaintedArea& area, const ScreenRect& expected)
{
    ASSERT_FALSE(area.Empty());
    EXPECT_EQ(area.Bounds().x, expected.x);
    EXPECT_EQ(area.Bounds().y, expected.y);
    EXPECT_EQ(area.Bounds().width, expected.width);
    EXPECT_EQ(area.Bounds().height, expected.height);
}

TEST(UnpaintedAreaTest, ChangesAddUpToTheirBoundingRectangle)
{
    UnpaintedArea area;
    EXPECT_TRUE(area.Empty());
    area.Add(ScreenRect{100, 50, 0, 10});  // nothing changed
    EXPECT_TRUE(area.Empty());
    area.Add(ScreenRect{100, 50, 20, 10});
    area.Add(ScreenRect{10, 200, 5, 5});
    ExpectBounds(area, ScreenRect{10, 50, 110, 155});
}

// An expose paints only the part a menu covered; the rest of a page drawn
// meanwhile still waits.
TEST(UnpaintedAreaTest, APaintClearsOnlyWhatItsClipCovers)
{
    const ScreenRect display{0, 0, 522, 522};
    const struct {
        ScreenRect clip;
        bool cleared;
    } cases[] = {
        {{0, 0, 522, 522}, true},
        {{-5, -5, 600, 600}, true},
        {{0, 0, 230, 240}, false},   // the File menu's part
        {{1, 0, 521, 522}, false},   // one column short on the left
        {{0, 0, 521, 522}, false},   // one column short on the right
        {{0, 0, 522, 521}, false},   // one row short at the bottom
    };
    for (const auto& c : cases) {
        UnpaintedArea area;
        area.Add(display);
        area.Painted(c.clip);
        EXPECT_EQ(area.Empty(), c.cleared) << c.clip.x << "," << c.clip.y << " " << c.clip.width << "x" << c.clip.height;
        if (!c.cleared)
            ExpectBounds(area, display);
    }
}

}  // namespace
