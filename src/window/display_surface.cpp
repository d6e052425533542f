// DisplaySurface: see display_surface.h.
#include "window/display_surface.h"

#include <cairo.h>
#include <wx/graphics.h>

namespace {
constexpr int kDots = ZemloTerminal::ScreenSize;

// One engine pixel as Cairo's native 0xAARRGGBB (the display is opaque).
uint32_t CairoPixel(uint32_t pixel, const PixelLayout& layout)
{
    const auto byte = [pixel](int index) { return (pixel >> (8 * index)) & 0xFFu; };
    return 0xFF000000u | byte(layout.redByte) << 16 | byte(layout.greenByte) << 8 | byte(layout.blueByte);
}
}  // namespace

DisplaySurface::DisplaySurface() : m_surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kDots, kDots)) {}

DisplaySurface::~DisplaySurface()
{
    cairo_surface_destroy(m_surface);
}

void DisplaySurface::Update(const uint32_t* pixels, const PixelLayout& layout, const DamageRect& damage)
{
    if (damage.Empty() || cairo_surface_status(m_surface) != CAIRO_STATUS_SUCCESS)
        return;
    cairo_surface_flush(m_surface);
    unsigned char* data = cairo_image_surface_get_data(m_surface);
    const int stride = cairo_image_surface_get_stride(m_surface);
    for (int row = damage.top; row < damage.bottom; ++row) {
        uint32_t* out = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(row) * stride);
        const uint32_t* in = pixels + row * kDots;
        for (int column = damage.left; column < damage.right; ++column)
            out[column] = CairoPixel(in[column], layout);
    }
    cairo_surface_mark_dirty_rectangle(m_surface, damage.left, damage.top, damage.right - damage.left,
                                       damage.bottom - damage.top);
}

bool DisplaySurface::Paint(wxDC& dc, const DisplayGeometry& g) const
{
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    return PaintOnto(gc ? static_cast<cairo_t*>(gc->GetNativeContext()) : nullptr, g);
}

bool DisplaySurface::PaintOnto(cairo_t* cr, const DisplayGeometry& g) const
{
    if (!cr || cairo_surface_status(m_surface) != CAIRO_STATUS_SUCCESS)
        return false;
    // The context's scroll origin and the display scale make up Cairo's
    // transformation; the square is then filled in display dots, which
    // also keeps the drawing inside it.
    cairo_save(cr);
    cairo_scale(cr, g.xScale, g.yScale);
    cairo_rectangle(cr, g.xOffset, g.yOffset, kDots, kDots);
    cairo_set_source_surface(cr, m_surface, g.xOffset, g.yOffset);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_fill(cr);
    cairo_restore(cr);
    return true;
}
