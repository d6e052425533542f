/*
 * Checks the plain and the doubling pixel copy against sources in which every pixel encodes its
 * own position, so a pixel taken from the wrong place shows as a mismatch.
 */
#include "window/pixel_copy.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The column fills the low 12 bits and the row the bits above, so values stay distinct while both
// are below 4096: column 3, row 2 gives 0xFF002003.
uint32_t Pattern(int column, int row)
{
    return 0xFF000000u | static_cast<uint32_t>(row << 12) | static_cast<uint32_t>(column);
}

TEST(PixelCopy, PaddedRowsKeepTheirPadding)
{
    std::vector<uint32_t> source(4 * 3);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            source[row * 4 + column] = Pattern(column, row);
    // Strides are in bytes: 16 for four pixels plus 8 of padding.
    const int stride = 4 * 4 + 8;
    std::vector<uint8_t> destination(stride * 3, 0xAB);
    CopyPixels(source.data(), 4, 3, destination.data(), stride);
    for (int row = 0; row < 3; ++row) {
        const auto* out = reinterpret_cast<const uint32_t*>(destination.data() + row * stride);
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(out[column], Pattern(column, row));
        // Byte 16 is the first after the row's pixels; a copy of whole strides would overwrite its
        // 0xAB.
        EXPECT_EQ(destination[row * stride + 16], 0xAB);
    }
}

TEST(PixelCopy, DoublingMakesTwoByTwoBlocks)
{
    std::vector<uint32_t> source(512 * 512);
    for (int row = 0; row < 512; ++row)
        for (int column = 0; column < 512; ++column)
            source[row * 512 + column] = Pattern(column, row);
    const int stride = 1024 * 4;
    std::vector<uint8_t> destination(static_cast<size_t>(stride) * 1024);
    DoublePixels(source.data(), destination.data(), stride);
    const auto* out = reinterpret_cast<const uint32_t*>(destination.data());
    // Samples both edges and both halves of a block: row 3, column 777 must show source row 1,
    // column 388.
    for (int row : {0, 1, 2, 3, 500, 1022, 1023})
        for (int column : {0, 1, 2, 3, 777, 1022, 1023})
            EXPECT_EQ(out[row * 1024 + column], Pattern(column / 2, row / 2)) << row << "," << column;
}

}  // namespace
