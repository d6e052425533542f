// The changed part of the display and the canvas pixels that show it.
#include <gtest/gtest.h>

#include <vector>

#include "window/display_damage.h"

namespace {

constexpr int kSize = DisplayDamage::Size;

struct Change {
    int column, row;
};

TEST(DisplayDamageTest, ReportsTheBoundsOfWhatChangedSinceTheLastTake)
{
    const struct {
        std::vector<Change> changes;
        DamageRect expected;
    } cases[] = {
        {{}, {0, 0, 0, 0}},
        {{{10, 20}}, {10, 20, 11, 21}},
        {{{0, 0}, {511, 511}}, {0, 0, 512, 512}},
        {{{300, 7}, {40, 9}, {41, 200}}, {40, 7, 301, 201}},
    };
    for (const auto& c : cases) {
        std::vector<uint32_t> pixels(kSize * kSize, 0xFF000000u);
        DisplayDamage damage;
        const DamageRect first = damage.Take(pixels.data(), DrawnRows::All());
        EXPECT_EQ(first.right - first.left, kSize);
        EXPECT_EQ(first.bottom - first.top, kSize);
        for (const Change& change : c.changes)
            pixels[change.row * kSize + change.column] = 0xFF123456u;
        const DamageRect r = damage.Take(pixels.data(), DrawnRows::All());
        EXPECT_EQ(r.Empty(), c.expected.Empty());
        if (!r.Empty()) {
            EXPECT_EQ(r.left, c.expected.left);
            EXPECT_EQ(r.top, c.expected.top);
            EXPECT_EQ(r.right, c.expected.right);
            EXPECT_EQ(r.bottom, c.expected.bottom);
        }
        EXPECT_TRUE(damage.Take(pixels.data(), DrawnRows::All()).Empty());  // now shown
    }
}

TEST(DisplayDamageTest, InvalidateReportsTheWholeDisplayAgain)
{
    std::vector<uint32_t> pixels(kSize * kSize, 0);
    DisplayDamage damage;
    damage.Take(pixels.data(), DrawnRows::All());
    damage.Invalidate();
    const DamageRect r = damage.Take(pixels.data(), DrawnRows::All());
    EXPECT_EQ(r.right - r.left, kSize);
    EXPECT_EQ(r.bottom - r.top, kSize);
}

// Only the rows the engine noted as drawn are compared.
TEST(DisplayDamageTest, ComparesOnlyTheDrawnRows)
{
    std::vector<uint32_t> pixels(kSize * kSize, 0);
    DisplayDamage damage;
    damage.Take(pixels.data(), DrawnRows{});
    pixels[7 * kSize + 30] = 1;
    pixels[20 * kSize + 40] = 1;
    const DamageRect r = damage.Take(pixels.data(), DrawnRows{5, 10});
    EXPECT_EQ(r.left, 30);
    EXPECT_EQ(r.top, 7);
    EXPECT_EQ(r.right, 31);
    EXPECT_EQ(r.bottom, 8);
    const DamageRect rest = damage.Take(pixels.data(), DrawnRows::All());
    EXPECT_EQ(rest.top, 20);
    EXPECT_EQ(rest.bottom, 21);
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
