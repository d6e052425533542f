/*
 * Checks the helpers that put the display on a printed page and into an image file. Page placement
 * and ink conversion are compared with worked results. For image files, a chosen name and a filter
 * number first become a full path, and the format is then read back from that path, so the two
 * steps have to agree.
 */
#include "window/screen_output.h"

#include <gtest/gtest.h>

namespace {

TEST(PagePlacement, DisplayFillsShorterSideAndIsCentred)
{
    struct Case {
        int width, height;
        double scale;
        int originX, originY;
    };
    // The scale is the shorter side over 600, which leaves a margin around the 512 dots. For 4800
    // x 6000 it is 8, the display takes 4096 units, and the origins are (4800 - 4096) / 2 = 352
    // and (6000 - 4096) / 2 = 952.
    const Case cases[] = {
        {4800, 6000, 8.0, 352, 952},
        {6000, 4800, 8.0, 952, 352},
        {600, 600, 1.0, 44, 44},
    };
    for (const Case& c : cases) {
        const PagePlacement p = PlaceDisplayOnPage(c.width, c.height);
        EXPECT_DOUBLE_EQ(p.scale, c.scale) << c.width << "x" << c.height;
        EXPECT_EQ(p.originX, c.originX);
        EXPECT_EQ(p.originY, c.originY);
    }
    // Margins that are not whole device units are truncated.
    const PagePlacement a4 = PlaceDisplayOnPage(595, 842);
    EXPECT_DOUBLE_EQ(a4.scale, 595.0 / 600.0);
    // The display is about 507.73 units wide here, so the margins of 43.63 and 167.13 become 43
    // and 167.
    EXPECT_EQ(a4.originX, static_cast<int>((595 - 512 * a4.scale) * 0.5));
    EXPECT_EQ(a4.originY, static_cast<int>((842 - 512 * a4.scale) * 0.5));
}

TEST(InkOnPaper, OnlyTheBackgroundIsPaper)
{
    uint8_t rgb[] = {
        0, 0, 0,        // the background: paper
        255, 144, 0,    // foreground
        0, 0, 1,        // nearly the background: still ink
        255, 255, 255,  // white dot on the screen: ink on paper
    };
    // Converts four pixels of three bytes in place; the last three arguments are the background
    // colour, which has to match exactly.
    InkOnPaper(rgb, 4, 0, 0, 0);
    const uint8_t expected[] = {255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (size_t i = 0; i < sizeof rgb; ++i)
        EXPECT_EQ(rgb[i], expected[i]) << "byte " << i;
}

TEST(ScreenImageFile, WildcardListsTheFiveFormatsInOrder)
{
    // The filter numbers in the next test count these entries from zero, so the order matters.
    EXPECT_EQ(ScreenImageWildcard(), "PNG files (*.png)|*.png|TIF files (*.tif)|*.tif|BMP files (*.bmp)|*.bmp|"
                                     "PNM files (*.pnm)|*.pnm|XPM files (*.xpm)|*.xpm");
}

TEST(ScreenImageFile, ExtensionRule)
{
    struct Case {
        const char* chosen;
        size_t filter;
        const char* path;
        ScreenImageFormat format;
    };
    // A known extension is kept in any letter case and outranks the filter: shot.png with filter 2
    // stays PNG. Otherwise the filter's extension is appended, even after an unknown one, so
    // shot.jpg becomes shot.jpg.bmp. A dot in a directory name is no extension.
    const Case cases[] = {
        {"/tmp/shot.PNG", 0, "/tmp/shot.PNG", ScreenImageFormat::Png},
        {"/tmp/shot", 0, "/tmp/shot.png", ScreenImageFormat::Png},
        {"/tmp/shot.jpg", 0, "/tmp/shot.jpg.png", ScreenImageFormat::Png},
        {"/tmp/shot.tiff", 1, "/tmp/shot.tiff", ScreenImageFormat::Tiff},
        {"/tmp/shot.TIF", 1, "/tmp/shot.TIF", ScreenImageFormat::Tiff},
        {"/tmp/shot.png", 2, "/tmp/shot.png", ScreenImageFormat::Png},
        {"/tmp/save3.tif", 0, "/tmp/save3.tif", ScreenImageFormat::Tiff},
        {"/tmp/shot.Xpm", 1, "/tmp/shot.Xpm", ScreenImageFormat::Xpm},
        {"/tmp/shot.jpg", 2, "/tmp/shot.jpg.bmp", ScreenImageFormat::Bmp},
        {"/tmp/shot.pnm", 3, "/tmp/shot.pnm", ScreenImageFormat::Pnm},
        {"/tmp/a.b/shot", 4, "/tmp/a.b/shot.xpm", ScreenImageFormat::Xpm},
    };
    for (const Case& c : cases) {
        const wxString path = ScreenImagePath(c.chosen, c.filter);
        EXPECT_EQ(path, c.path);
        ScreenImageFormat format = ScreenImageFormat::Png;
        ASSERT_TRUE(ScreenImageFormatOf(path, format)) << path;
        EXPECT_EQ(format, c.format) << path;
    }
    ScreenImageFormat format;
    EXPECT_FALSE(ScreenImageFormatOf("/tmp/shot.jpg", format));
}

}  // namespace
