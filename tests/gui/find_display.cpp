// find_display: looks for a terminal's 512 x 512 display, pixel for pixel,
// inside a screenshot of its window.
//
//   find_display SHOT.png REFERENCE.png
//
// Exit status 0 and the offset on standard output when REFERENCE appears
// exactly in SHOT; 1 with the closest candidate's mismatch count when it
// does not; 2 when an image can't be read.
#include <png.h>

#include <cstdio>
#include <vector>

namespace {

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

bool ReadPng(const char* path, Image& image)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path))
        return false;
    png.format = PNG_FORMAT_RGB;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgb.resize(PNG_IMAGE_SIZE(png));
    return png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr) != 0;
}

bool SamePixel(const unsigned char* a, const unsigned char* b)
{
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

long Mismatches(const Image& shot, const Image& reference, int ox, int oy, long giveUpAfter)
{
    long count = 0;
    for (int y = 0; y < reference.height; ++y)
        for (int x = 0; x < reference.width; ++x)
            if (!SamePixel(shot.At(ox + x, oy + y), reference.At(x, y)) && ++count > giveUpAfter)
                return count;
    return count;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: find_display SHOT.png REFERENCE.png\n");
        return 2;
    }
    Image shot, reference;
    if (!ReadPng(argv[1], shot) || !ReadPng(argv[2], reference)) {
        std::fprintf(stderr, "find_display: can't read the images\n");
        return 2;
    }
    long best = reference.width * static_cast<long>(reference.height) + 1;
    int bestX = 0, bestY = 0;
    for (int oy = 0; oy + reference.height <= shot.height; ++oy)
        for (int ox = 0; ox + reference.width <= shot.width; ++ox) {
            const long count = Mismatches(shot, reference, ox, oy, best);
            if (count == 0) {
                std::printf("%d %d\n", ox, oy);
                return 0;
            }
            if (count < best) {
                best = count;
                bestX = ox;
                bestY = oy;
            }
        }
    std::printf("no exact match; closest candidate at %d %d differs in %ld pixels\n", bestX, bestY, best);
    return 1;
}
