// The changed part of the display and the canvas pixels that show it.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "window/display_damage.h"

namespace {

constexpr int kSize = DisplayDamage::Size;
// The shown image's rows are padded, as a Cairo surface's may be.
constexpr int kStride = kSize + 8;
// Red, green, blue, alpha in byte order, as the toolkit's bitmaps are here.
constexpr PixelLayout kRgba{0xFF000000u, 0, 1, 2};

struct Change {
    int column, row;
};

// Engine pixels, the image shown from them, and the damage between them.
struct Shown {
    std::vector<uint32_t> pixels = std::vector<uint32_t>(kSize * kSize, 0xFF000000u);
    std::vector<uint32_t> image = std::vector<uint32_t>(kSize * kStride, 0x5A5A5A5Au);
    DisplayDamage damage;

    DamageRect Take(const DrawnRows& drawn = DrawnRows::All())
    {
        return damage.Take(pixels.data(), kRgba, drawn, ShownImage{image.data(), kStride});
    }
    void Set(int column, int row, uint32_t value) { pixels[row * kSize + column] = value; }
    uint32_t ShownAt(int column, int row) const { return image[row * kStride + column]; }
    // Every pixel shown as the engine has it.
    bool ImageIsCurrent() const
    {
        for (int row = 0; row < kSize; ++row)
            for (int column = 0; column < kSize; ++column)
                if (ShownAt(column, row) != CairoPixel(pixels[row * kSize + column], kRgba))
                    return false;
        return true;
    }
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
        Shown shown;
        const DamageRect first = shown.Take();
        EXPECT_EQ(first.right - first.left, kSize);
        EXPECT_EQ(first.bottom - first.top, kSize);
        EXPECT_TRUE(shown.ImageIsCurrent());
        for (const Change& change : c.changes)
            shown.Set(change.column, change.row, 0xFF123456u);
        const DamageRect r = shown.Take();
        EXPECT_EQ(r.Empty(), c.expected.Empty());
        if (!r.Empty()) {
            EXPECT_EQ(r.left, c.expected.left);
            EXPECT_EQ(r.top, c.expected.top);
            EXPECT_EQ(r.right, c.expected.right);
            EXPECT_EQ(r.bottom, c.expected.bottom);
        }
        EXPECT_TRUE(shown.ImageIsCurrent());
        EXPECT_TRUE(shown.Take().Empty());  // now shown
    }
}

// The shown image holds Cairo's 0xAARRGGBB, opaque, whatever the engine's
// byte order.
TEST(DisplayDamageTest, ShowsEnginePixelsInCairosForm)
{
    Shown shown;
    shown.Set(3, 4, 0x00332211u);  // red 0x11, green 0x22, blue 0x33, no alpha
    shown.Take();
    EXPECT_EQ(shown.ShownAt(3, 4), 0xFF112233u);
    EXPECT_EQ(shown.ShownAt(kSize, 4), 0x5A5A5A5Au);  // the padding stays untouched
}

TEST(DisplayDamageTest, InvalidateReportsTheWholeDisplayAgain)
{
    Shown shown;
    shown.Take();
    std::fill(shown.image.begin(), shown.image.end(), 0u);  // the image lost
    shown.damage.Invalidate();
    const DamageRect r = shown.Take();
    EXPECT_EQ(r.right - r.left, kSize);
    EXPECT_EQ(r.bottom - r.top, kSize);
    EXPECT_TRUE(shown.ImageIsCurrent());
}

// Only the rows the engine noted as drawn are compared.
TEST(DisplayDamageTest, ComparesOnlyTheDrawnRows)
{
    Shown shown;
    shown.Take(DrawnRows{});
    shown.Set(30, 7, 1);
    shown.Set(40, 20, 1);
    const DamageRect r = shown.Take(DrawnRows{5, 10});
    EXPECT_EQ(r.left, 30);
    EXPECT_EQ(r.top, 7);
    EXPECT_EQ(r.right, 31);
    EXPECT_EQ(r.bottom, 8);
    EXPECT_NE(shown.ShownAt(40, 20), CairoPixel(1, kRgba));  // not drawn: not shown yet
    const DamageRect rest = shown.Take();
    EXPECT_EQ(rest.top, 20);
    EXPECT_EQ(rest.bottom, 21);
    EXPECT_TRUE(shown.ImageIsCurrent());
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
