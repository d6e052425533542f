// The window icon built into the program holds the pixels of the installed
// zemlo_32.png, as read back by libpng.
#include <png.h>

#include <vector>

#include <gtest/gtest.h>

#include "app/window_icon.h"

TEST(WindowIcon, IsThePixelsOfTheInstalledIcon)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&png, ZEMLO_ICON_32_PNG), 0) << ZEMLO_ICON_32_PNG;
    png.format = PNG_FORMAT_RGBA;
    ASSERT_EQ(png.width, static_cast<unsigned>(kWindowIconSize));
    ASSERT_EQ(png.height, static_cast<unsigned>(kWindowIconSize));
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(png));
    ASSERT_NE(png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr), 0);
    ASSERT_EQ(pixels.size(), sizeof kWindowIconPixels);
    int differing = 0;
    for (size_t i = 0; i < pixels.size(); ++i)
        differing += pixels[i] != kWindowIconPixels[i];
    EXPECT_EQ(differing, 0);
}
