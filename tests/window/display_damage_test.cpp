// The changed part of the display and the canvas pixels that show it.
#include <gtest/gtest.h>

#include "window/display_damage.h"

namespace {

// The engine's bound of what it drew, as buffer pixels [left, right) x
// [top, bottom).
TEST(DisplayDamageTest, DamageIsTheDrawnExtent)
{
    DrawnExtent drawn;
    EXPECT_TRUE(DamageOf(drawn).Empty());
    drawn.AddArea(40, 261, 7, 194);
    const DamageRect r = DamageOf(drawn);
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.top, 7);
    EXPECT_EQ(r.right, 301);
    EXPECT_EQ(r.bottom, 201);
    const DamageRect all = DamageOf(DrawnExtent::Everything());
    EXPECT_EQ(all.right - all.left, 512);
    EXPECT_EQ(all.bottom - all.top, 512);
}

TEST(DisplayDamageTest, UnionHoldsBothAndIgnoresEmptyOnes)
{
    const DamageRect a{10, 20, 11, 21}, b{300, 5, 302, 6};
    const DamageRect u = Union(a, b);
    EXPECT_EQ(u.left, 10);
    EXPECT_EQ(u.top, 5);
    EXPECT_EQ(u.right, 302);
    EXPECT_EQ(u.bottom, 21);
    EXPECT_EQ(Union(DamageRect{}, b).left, 300);
    EXPECT_EQ(Union(a, DamageRect{}).right, 11);
}

// A dot and a device pixel of slack on each side, at the geometry's scale
// and offsets.
TEST(DisplayDamageTest, DeviceAreaCoversTheChangedDotsWithSlack)
{
    const DamageRect oneDot{10, 20, 11, 21};
    DisplayGeometry zoom2;
    zoom2.xScale = zoom2.yScale = 2.0f;
    const ScreenRect a = DeviceArea(oneDot, zoom2);
    EXPECT_EQ(a.x, (5 + 10 - 1) * 2 - 1);
    EXPECT_EQ(a.y, (5 + 20 - 1) * 2 - 1);
    EXPECT_EQ(a.x + a.width, (5 + 11 + 1) * 2 + 1);
    EXPECT_EQ(a.y + a.height, (5 + 21 + 1) * 2 + 1);

    DisplayGeometry stretched;
    stretched.xScale = 1.5f;
    stretched.yScale = 0.75f;
    stretched.xOffset = 7;
    stretched.yOffset = 3;
    const ScreenRect b = DeviceArea(oneDot, stretched);
    EXPECT_EQ(b.x, 23);                 // floor(16 * 1.5) - 1
    EXPECT_EQ(b.y, 15);                 // floor(22 * 0.75) - 1
    EXPECT_EQ(b.x + b.width, 30);       // ceil(19 * 1.5) + 1
    EXPECT_EQ(b.y + b.height, 20);      // ceil(25 * 0.75) + 1

    EXPECT_EQ(DeviceArea(DamageRect{}, zoom2).width, 0);
}

}  // namespace
