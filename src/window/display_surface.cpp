// DisplaySurface: see display_surface.h.
#include "window/display_surface.h"

#include <algorithm>
#include <cmath>

#include <cairo.h>
#include <wx/graphics.h>

#include "window/display_damage.h"

namespace {
constexpr int kDots = ZemloTerminal::ScreenSize;
// A row beyond the band on either side: the clip and the sampling round in
// different fixed-point precisions, so a pixel at a band's edge may be
// sampled from the neighbouring row.
constexpr int kStripSurfaceRows = DisplaySurface::StripRows + 2;

// One row into Cairo's form. Whole rows converted into a buffer of the
// function's own let the compiler convert several pixels at a time (it
// need not fear that the output overlaps the input or the layout): three
// times faster than converting straight into the strip.
void ConvertRow(const uint32_t* in, const PixelLayout& layout, uint32_t* out)
{
    uint32_t converted[kDots];
    for (int column = 0; column < kDots; ++column)
        converted[column] = CairoPixel(in[column], layout);
    std::copy(converted, converted + kDots, out);
}

int Clamped(double value)
{
    return static_cast<int>(std::clamp(value, 0.0, static_cast<double>(kDots)));
}
}  // namespace

DisplaySurface::~DisplaySurface()
{
    for (cairo_surface_t* strip : m_strips)
        if (strip)
            cairo_surface_destroy(strip);
}

cairo_t* DisplaySurface::ContextOf(wxDC& dc)
{
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    return gc ? static_cast<cairo_t*>(gc->GetNativeContext()) : nullptr;
}

void DisplaySurface::MakeLike(cairo_surface_t* target)
{
    if (m_strips[0] || !target)
        return;
    for (cairo_surface_t*& strip : m_strips)
        strip = cairo_surface_create_similar_image(target, CAIRO_FORMAT_RGB24, kDots, kStripSurfaceRows);
}

bool DisplaySurface::Usable() const
{
    for (cairo_surface_t* strip : m_strips)
        if (!strip || cairo_surface_status(strip) != CAIRO_STATUS_SUCCESS)
            return false;
    return true;
}

bool DisplaySurface::PaintOnto(cairo_t* cr, const DisplayGeometry& g, DisplayPixels display)
{
    if (!cr || !Usable())
        return false;
    // The context's scroll origin and the display scale make up Cairo's
    // transformation; the square is then filled in display dots, which
    // also keeps the drawing inside it.
    cairo_save(cr);
    cairo_scale(cr, g.xScale, g.yScale);
    double x1, y1, x2, y2;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    // The display rows the clip reaches, and a row more on either side.
    const int top = Clamped(std::floor(y1 - g.yOffset) - 1);
    const int bottom = Clamped(std::ceil(y2 - g.yOffset) + 1);
    const bool reachesTheColumns = x2 > g.xOffset && x1 < g.xOffset + kDots;
    for (int band = top; reachesTheColumns && band < bottom; band += StripRows) {
        const int bandEnd = std::min(band + StripRows, bottom);
        const int first = std::max(band - 1, 0);
        const int end = std::min(bandEnd + 1, kDots);
        cairo_surface_t* strip = m_strips[(band / StripRows) % kStrips];
        Fill(strip, display, first, end);
        PaintBand(cr, g, strip, band, bandEnd, first, end);
    }
    cairo_restore(cr);
    return true;
}

void DisplaySurface::Fill(cairo_surface_t* strip, DisplayPixels display, int first, int end)
{
    // Waits for the display server to have read the strip's last band.
    cairo_surface_flush(strip);
    auto* data = cairo_image_surface_get_data(strip);
    const int stride = cairo_image_surface_get_stride(strip);
    for (int row = first; row < end; ++row)
        ConvertRow(display.pixels + static_cast<size_t>(row) * kDots, display.layout,
                   reinterpret_cast<uint32_t*>(data + static_cast<size_t>(row - first) * stride));
    cairo_surface_mark_dirty_rectangle(strip, 0, 0, kDots, end - first);
}

// Draws display rows [top, bottom) from the strip, which holds rows
// [first, end).
void DisplaySurface::PaintBand(cairo_t* cr, const DisplayGeometry& g, cairo_surface_t* strip, int top, int bottom,
                               int first, int end)
{
    cairo_save(cr);
    // Without antialiasing the band's clip takes exactly the device pixels
    // whose centres lie in it, so neighbouring bands neither overlap nor
    // leave a gap. A pixel whose centre lies outside the square has nothing
    // to show, as in an image of the whole display.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_rectangle(cr, g.xOffset, g.yOffset + top, kDots, bottom - top);
    cairo_clip(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    // Only the strip's rows that hold the band and its neighbours: a sample
    // beyond the display's first or last row finds nothing, as it would in
    // an image of the whole display.
    cairo_surface_t* rows = cairo_surface_create_for_rectangle(strip, 0, 0, kDots, end - first);
    cairo_rectangle(cr, g.xOffset, g.yOffset, kDots, kDots);
    cairo_set_source_surface(cr, rows, g.xOffset, g.yOffset + first);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_fill(cr);
    cairo_surface_destroy(rows);
    cairo_restore(cr);
}
