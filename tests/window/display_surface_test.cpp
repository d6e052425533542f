// The display painted band by band through the strip shows every device
// pixel from the dot it lies in, at every geometry and clip, draws nothing
// outside the clip, and at whole zoom factors shows exactly what one image
// of the whole display painted at once shows.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "window/display_damage.h"
#include "window/display_surface.h"

namespace {

constexpr int kDots = ZemloTerminal::ScreenSize;
// Red, green, blue, alpha in byte order, as the toolkit's bitmaps are here.
constexpr PixelLayout kRgba{0xFF000000u, 0, 1, 2};

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

Surface MakeImage(int width, int height)
{
    return Surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height), &cairo_surface_destroy);
}

// Every dot its own colour, so a dot drawn from the wrong row or column shows.
std::vector<uint32_t> PatternPixels()
{
    std::vector<uint32_t> pixels(kDots * kDots);
    for (int row = 0; row < kDots; ++row)
        for (int column = 0; column < kDots; ++column)
            pixels[row * kDots + column] =
                0xFF000000u | (static_cast<uint32_t>(row * 2654435761u ^ column * 40503u) & 0xFFFFFFu);
    return pixels;
}

struct Clip {
    double x, y, width, height;  // device pixels
};

Surface Target(const DisplayGeometry& g)
{
    Surface target = MakeImage(g.virtualWidth, g.virtualHeight);
    cairo_t* cr = cairo_create(target.get());
    cairo_set_source_rgb(cr, 0x20 / 255.0, 0x30 / 255.0, 0x40 / 255.0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(target.get());
    return target;
}

cairo_t* ClippedContext(cairo_surface_t* target, const Clip& clip)
{
    cairo_t* cr = cairo_create(target);
    cairo_rectangle(cr, clip.x, clip.y, clip.width, clip.height);
    cairo_clip(cr);
    return cr;
}

// How the whole display is painted from one image of it.
Surface PaintWhole(const std::vector<uint32_t>& pixels, const DisplayGeometry& g, const Clip& clip)
{
    Surface image = MakeImage(kDots, kDots);
    cairo_surface_flush(image.get());
    auto* data = cairo_image_surface_get_data(image.get());
    const int stride = cairo_image_surface_get_stride(image.get());
    for (int row = 0; row < kDots; ++row)
        for (int column = 0; column < kDots; ++column)
            reinterpret_cast<uint32_t*>(data + row * stride)[column] = CairoPixel(pixels[row * kDots + column], kRgba);
    cairo_surface_mark_dirty(image.get());
    Surface target = Target(g);
    cairo_t* cr = ClippedContext(target.get(), clip);
    cairo_scale(cr, g.xScale, g.yScale);
    cairo_rectangle(cr, g.xOffset, g.yOffset, kDots, kDots);
    cairo_set_source_surface(cr, image.get(), g.xOffset, g.yOffset);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(target.get());
    return target;
}

Surface PaintInBands(DisplaySurface& surface, const std::vector<uint32_t>& pixels, const DisplayGeometry& g,
                     const Clip& clip)
{
    Surface target = Target(g);
    surface.MakeLike(target.get());
    cairo_t* cr = ClippedContext(target.get(), clip);
    EXPECT_TRUE(surface.PaintOnto(cr, g, DisplayPixels{pixels.data(), kRgba}));
    cairo_destroy(cr);
    cairo_surface_flush(target.get());
    return target;
}

uint32_t At(cairo_surface_t* image, int x, int y)
{
    const int stride = cairo_image_surface_get_stride(image);
    return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(image) + y * stride)[x] & 0xFFFFFFu;
}

// The first device pixel where two targets differ, or none.
std::string FirstDifference(cairo_surface_t* a, cairo_surface_t* b)
{
    for (int y = 0; y < cairo_image_surface_get_height(a); ++y)
        for (int x = 0; x < cairo_image_surface_get_width(a); ++x)
            if (At(a, x, y) != At(b, x, y))
                return "device pixel " + std::to_string(x) + "," + std::to_string(y);
    return "";
}

// The display dots a device pixel's centre may be taken from: the one it
// lies in, or either one where it lies on the edge between two (there the
// rounding of Cairo's arithmetic, which depends on the area painted,
// decides).
std::vector<int> DotsAt(int device, float scale, int offset)
{
    const double at = (device + 0.5) / scale - offset;
    std::vector<int> dots{static_cast<int>(std::floor(at - 1e-3))};
    if (static_cast<int>(std::floor(at + 1e-3)) != dots[0])
        dots.push_back(static_cast<int>(std::floor(at + 1e-3)));
    return dots;
}

// At any scale: a device pixel wholly inside the clip and the display
// square shows a dot its centre lies in; one wholly outside the clip is
// left as it was.
std::string FirstMisplaced(cairo_surface_t* target, const std::vector<uint32_t>& pixels, const DisplayGeometry& g,
                           const Clip& clip)
{
    const auto inside = [](int device, double from, double to) { return device >= from && device + 1 <= to; };
    const auto outside = [](int device, double from, double to) { return device + 1 <= from || device >= to; };
    const uint32_t margin = At(Target(g).get(), 0, 0);
    const std::vector<std::vector<int>> rows = [&] {
        std::vector<std::vector<int>> dots;
        for (int y = 0; y < cairo_image_surface_get_height(target); ++y)
            dots.push_back(DotsAt(y, g.yScale, g.yOffset));
        return dots;
    }();
    for (int y = 0; y < cairo_image_surface_get_height(target); ++y)
        for (int x = 0; x < cairo_image_surface_get_width(target); ++x) {
            const auto where = [x, y] { return "device pixel " + std::to_string(x) + "," + std::to_string(y); };
            if (outside(x, clip.x, clip.x + clip.width) || outside(y, clip.y, clip.y + clip.height)) {
                if (At(target, x, y) != margin)
                    return where() + " drawn outside the clip";
                continue;
            }
            if (!inside(x, clip.x, clip.x + clip.width) || !inside(y, clip.y, clip.y + clip.height) ||
                !inside(x, g.xOffset * g.xScale, (g.xOffset + kDots) * g.xScale) ||
                !inside(y, g.yOffset * g.yScale, (g.yOffset + kDots) * g.yScale))
                continue;
            bool found = false;
            for (int row : rows[y])
                for (int column : DotsAt(x, g.xScale, g.xOffset))
                    found |= (CairoPixel(pixels[row * kDots + column], kRgba) & 0xFFFFFFu) == At(target, x, y);
            if (!found)
                return where() + " shows no dot it lies in";
        }
    return "";
}

Clip AreaClip(const ScreenRect& area)
{
    return Clip{static_cast<double>(area.x), static_cast<double>(area.y), static_cast<double>(area.width),
                static_cast<double>(area.height)};
}

DisplayGeometry Geometry(float xScale, float yScale, int xOffset, int yOffset)
{
    DisplayGeometry g;
    g.xScale = xScale;
    g.yScale = yScale;
    g.xOffset = xOffset;
    g.yOffset = yOffset;
    g.virtualWidth = static_cast<int>((kDots + 2 * xOffset) * xScale) + 2;
    g.virtualHeight = static_cast<int>((kDots + 2 * yOffset) * yScale) + 2;
    return g;
}

TEST(DisplaySurfaceTest, BandsShowWhatOneImageOfTheDisplayShows)
{
    const std::vector<uint32_t> pixels = PatternPixels();
    const DisplayGeometry geometries[] = {
        Geometry(1, 1, 5, 5),          Geometry(2, 2, 5, 5),       Geometry(3, 3, 5, 5),
        Geometry(1.37f, 2.11f, 3, 7),  Geometry(2.5f, 1.5f, 0, 2), Geometry(1.0f, 1.7f, 11, 0),
        // Device pixel centres on the edges between bands.
        Geometry(1.5f, 1.5f, 1, 1),    Geometry(1.7f, 1.7f, 1, 1),
    };
    for (const DisplayGeometry& g : geometries) {
        const auto device = [&g](double dotX, double dotY, double dots, double rows) {
            return Clip{(g.xOffset + dotX) * g.xScale, (g.yOffset + dotY) * g.yScale, dots * g.xScale,
                        rows * g.yScale};
        };
        const Clip clips[] = {
            {0, 0, static_cast<double>(g.virtualWidth), static_cast<double>(g.virtualHeight)},
            device(100, DisplaySurface::StripRows - 3, 40, 7),      // across a band boundary
            device(0, 2 * DisplaySurface::StripRows, 512, 1),       // one row at a boundary
            device(500, 505, 30, 30),                               // over the bottom right edges
            AreaClip(DeviceArea(DamageRect{7, 300, 15, 316}, g)),   // a character's damage
        };
        for (const Clip& clip : clips) {
            DisplaySurface surface;
            const Surface bands = PaintInBands(surface, pixels, g, clip);
            const std::string what = "scale " + std::to_string(g.xScale) + " x " + std::to_string(g.yScale) +
                                     ", clip " + std::to_string(clip.x) + "," + std::to_string(clip.y) + " " +
                                     std::to_string(clip.width) + " x " + std::to_string(clip.height);
            EXPECT_EQ(FirstMisplaced(bands.get(), pixels, g, clip), "") << what;
            // Whole zoom factors leave Cairo's arithmetic nothing to round:
            // the same pixels, edges included.
            if (g.xScale == std::floor(g.xScale) && g.yScale == std::floor(g.yScale)) {
                EXPECT_EQ(FirstDifference(PaintWhole(pixels, g, clip).get(), bands.get()), "") << what;
            }
        }
    }
}

// Later paints show the pixels as they are then, also where an earlier paint
// left the strip holding other rows.
TEST(DisplaySurfaceTest, EachPaintShowsThePixelsAsTheyAreThen)
{
    std::vector<uint32_t> pixels = PatternPixels();
    const DisplayGeometry g = Geometry(2, 2, 5, 5);
    const Clip all{0, 0, static_cast<double>(g.virtualWidth), static_cast<double>(g.virtualHeight)};
    DisplaySurface surface;
    PaintInBands(surface, pixels, g, all);
    for (uint32_t& pixel : pixels)
        pixel ^= 0x00FFFFFFu;
    const Surface whole = PaintWhole(pixels, g, all);
    const Surface bands = PaintInBands(surface, pixels, g, all);
    EXPECT_EQ(FirstDifference(whole.get(), bands.get()), "");
}

TEST(DisplaySurfaceTest, WithoutAContextNothingIsPainted)
{
    DisplaySurface surface;
    const std::vector<uint32_t> pixels = PatternPixels();
    EXPECT_FALSE(surface.PaintOnto(nullptr, DisplayGeometry{}, DisplayPixels{pixels.data(), kRgba}));
    Surface target = Target(DisplayGeometry{});
    cairo_t* cr = cairo_create(target.get());
    EXPECT_FALSE(surface.PaintOnto(cr, DisplayGeometry{}, DisplayPixels{pixels.data(), kRgba}));  // no strip yet
    cairo_destroy(cr);
}

}  // namespace
