// Pixel copies; see pixel_copy.h.
#include "window/pixel_copy.h"

#include <cstring>

namespace {
constexpr int kSourceSize = 512;
}

// The source rows are packed without gaps, so row n starts at n * width pixels. The stride must be
// at least width * 4 bytes, or rows would overlap in the destination.
void CopyPixels(const uint32_t* source, int width, int height, uint8_t* destination, int destinationStride)
{
    const size_t rowBytes = static_cast<size_t>(width) * sizeof(uint32_t);
    // Without padding the whole block is one run: a width of 512 with a stride of 2048 takes this
    // path.
    if (destinationStride == static_cast<int>(rowBytes)) {
        std::memcpy(destination, source, rowBytes * height);
        return;
    }
    for (int row = 0; row < height; ++row)
        std::memcpy(destination + static_cast<size_t>(row) * destinationStride, source + row * width, rowBytes);
}

// The destination needs 1024 rows of at least 4096 bytes each. Source row 3, for example, fills
// rows 6 and 7.
void DoublePixels(const uint32_t* source, uint8_t* destination, int destinationStride)
{
    const size_t doubledBytes = 2 * kSourceSize * sizeof(uint32_t);
    for (int row = 0; row < kSourceSize; ++row) {
        uint8_t* upper = destination + static_cast<size_t>(2 * row) * destinationStride;
        uint32_t* out = reinterpret_cast<uint32_t*>(upper);
        const uint32_t* in = source + row * kSourceSize;
        for (int column = 0; column < kSourceSize; ++column) {
            out[2 * column] = in[column];
            out[2 * column + 1] = in[column];
        }
        std::memcpy(upper + destinationStride, upper, doubledBytes);
    }
}
