/*
 * Turns a display's packed pixels into an RGB image in memory and has libpng write it to a file.
 * The pixels are unpacked before the file is opened, and a PngWriter owns the file and the libpng
 * structs, so each return releases whatever had been acquired by then. Failures return false with
 * a message in error.
 */
#include "screen_export.h"

#include <png.h>

#include <cstdio>
#include <vector>

#include "engine/display_model.h"

namespace {

struct PngWriter {
    png_structp png = nullptr;
    png_infop info = nullptr;
    FILE* file = nullptr;
    ~PngWriter()
    {
        if (png)
            png_destroy_write_struct(&png, info ? &info : nullptr);
        if (file)
            std::fclose(file);
    }
};
}  // namespace

bool WriteDisplayPng(const DisplayModel& display, const std::string& path, std::string& error)
{
    constexpr int size = DisplayModel::Size;
    const PixelLayout& layout = display.Layout();
    std::vector<png_byte> rgb(size * size * 3);
    const uint32_t* pixels = display.Pixels();
    for (int i = 0; i < size * size; ++i) {
        // The layout gives each colour's byte position within the pixel value: with redByte 2 the
        // shift is 16, so 0x00FF9000 yields red 0xFF.
        rgb[3 * i + 0] = static_cast<png_byte>(pixels[i] >> (8 * layout.redByte));
        rgb[3 * i + 1] = static_cast<png_byte>(pixels[i] >> (8 * layout.greenByte));
        rgb[3 * i + 2] = static_cast<png_byte>(pixels[i] >> (8 * layout.blueByte));
    }
    std::vector<png_bytep> rows(size);
    for (int r = 0; r < size; ++r)
        rows[r] = &rgb[r * size * 3];

    PngWriter w;
    w.file = std::fopen(path.c_str(), "wb");
    if (!w.file) {
        error = "cannot write " + path;
        return false;
    }
    w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    w.info = w.png ? png_create_info_struct(w.png) : nullptr;
    // Also catches a failed write struct, as info is then null too.
    if (!w.info) {
        error = "cannot create a PNG writer";
        return false;
    }
    // libpng reports errors by jumping back here. The buffers and the writer are built above this
    // point, so the jump skips no destructors.
    if (setjmp(png_jmpbuf(w.png))) {
        error = "cannot write " + path;
        return false;
    }
    png_init_io(w.png, w.file);
    png_set_IHDR(w.png, w.info, size, size, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(w.png, w.info);
    png_write_image(w.png, rows.data());
    png_write_end(w.png, nullptr);
    return true;
}
