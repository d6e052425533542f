// make_icons: draws Zemlo's icon set with Cairo.
//
//   make_icons OUTDIR
//   make_icons --pixels FILE
//
// Writes zemlo_16.png ... zemlo_256.png: a dark PLATO screen in an orange
// frame, with a plasma-orange "Z" made of dots and a touch-panel grid.
// With --pixels, writes the 32 x 32 one as C++ source instead, the window
// icon the program has built in (app/window_icon.h): the same pixels as
// zemlo_32.png.
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

void DrawIcon(cairo_t* cr, double size)
{
    const double unit = size / 64.0;
    cairo_scale(cr, unit, unit);
    const double r = 9, x = 3, y = 3, w = 58, h = 58;
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 0.08, 0.06, 0.04);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 1.0, 0.565, 0.0);
    cairo_set_line_width(cr, 3.5);
    cairo_stroke(cr);

    // faint touch-panel grid
    cairo_set_source_rgba(cr, 1.0, 0.565, 0.0, 0.18);
    cairo_set_line_width(cr, 0.8);
    for (int i = 1; i < 4; ++i) {
        cairo_move_to(cr, 8 + i * 12, 9);
        cairo_line_to(cr, 8 + i * 12, 55);
        cairo_move_to(cr, 9, 8 + i * 12);
        cairo_line_to(cr, 55, 8 + i * 12);
    }
    cairo_stroke(cr);

    // the Z, drawn as a line of plasma dots
    cairo_set_source_rgb(cr, 1.0, 0.565, 0.0);
    const double points[][2] = {{16, 16}, {48, 16}, {16, 48}, {48, 48}};
    for (int segment = 0; segment < 3; ++segment) {
        const double* a = points[segment];
        const double* b = points[segment + 1];
        const int dots = 8;
        for (int d = 0; d <= dots; ++d) {
            const double t = static_cast<double>(d) / dots;
            cairo_arc(cr, a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, 3.0, 0, 2 * M_PI);
            cairo_fill(cr);
        }
    }
}

cairo_surface_t* IconSurface(int size)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    DrawIcon(cr, size);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    return surface;
}

// Cairo's premultiplied native-endian ARGB to the straight R, G, B, A bytes
// a PNG file holds, rounded as cairo's PNG writer rounds them.
void StraightRgba(uint32_t pixel, unsigned char* out)
{
    const unsigned alpha = pixel >> 24;
    if (alpha == 0) {
        std::memset(out, 0, 4);
        return;
    }
    for (int channel = 0; channel < 3; ++channel) {
        const unsigned premultiplied = (pixel >> (16 - 8 * channel)) & 0xff;
        out[channel] = static_cast<unsigned char>((premultiplied * 255 + alpha / 2) / alpha);
    }
    out[3] = static_cast<unsigned char>(alpha);
}

bool WritePixelSource(const char* path)
{
    FILE* out = std::fopen(path, "w");
    if (!out)
        return false;
    constexpr int size = 32;
    cairo_surface_t* surface = IconSurface(size);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::fputs("// Drawn by tools/make_icons --pixels: the 32 x 32 window icon.\n"
               "#include \"app/window_icon.h\"\n\n"
               "const unsigned char kWindowIconPixels[kWindowIconSize * kWindowIconSize * 4] = {\n",
               out);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            uint32_t pixel;
            std::memcpy(&pixel, data + y * stride + 4 * x, sizeof pixel);
            unsigned char rgba[4];
            StraightRgba(pixel, rgba);
            std::fprintf(out, "%s%u, %u, %u, %u,", x % 4 == 0 ? "    " : " ", rgba[0], rgba[1], rgba[2], rgba[3]);
            if (x % 4 == 3)
                std::fputc('\n', out);
        }
    }
    std::fputs("};\n", out);
    cairo_surface_destroy(surface);
    return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--pixels") == 0) {
        if (WritePixelSource(argv[2]))
            return 0;
        std::fprintf(stderr, "make_icons: cannot write %s\n", argv[2]);
        return 1;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icons OUTDIR\n       make_icons --pixels FILE\n");
        return 2;
    }
    for (int size : {16, 32, 48, 64, 128, 256}) {
        cairo_surface_t* surface = IconSurface(size);
        const std::string path = std::string(argv[1]) + "/zemlo_" + std::to_string(size) + ".png";
        const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
        cairo_surface_destroy(surface);
        if (status != CAIRO_STATUS_SUCCESS) {
            std::fprintf(stderr, "make_icons: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
