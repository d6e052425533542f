// make_icons: draws Zemlo's icon set with Cairo.
//
//   make_icons OUTDIR
//
// Writes zemlo_16.png ... zemlo_256.png: a dark PLATO screen in an orange
// frame, with a plasma-orange "Z" made of dots and a touch-panel grid.
#include <cairo.h>

#include <cmath>
#include <cstdio>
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

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icons OUTDIR\n");
        return 2;
    }
    for (int size : {16, 32, 48, 64, 128, 256}) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
        cairo_t* cr = cairo_create(surface);
        DrawIcon(cr, size);
        cairo_destroy(cr);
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
