// DisplaySurface: see display_surface.h.
#include "window/display_surface.h"

#include <cairo.h>
#include <wx/graphics.h>

namespace {
constexpr int kDots = ZemloTerminal::ScreenSize;
}  // namespace

DisplaySurface::~DisplaySurface()
{
    if (m_surface)
        cairo_surface_destroy(m_surface);
}

cairo_t* DisplaySurface::ContextOf(wxDC& dc)
{
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    return gc ? static_cast<cairo_t*>(gc->GetNativeContext()) : nullptr;
}

void DisplaySurface::MakeLike(cairo_surface_t* target)
{
    if (m_surface || !target)
        return;
    m_surface = cairo_surface_create_similar_image(target, CAIRO_FORMAT_RGB24, kDots, kDots);
    m_damage.Invalidate();
}

bool DisplaySurface::Usable() const
{
    return m_surface && cairo_surface_status(m_surface) == CAIRO_STATUS_SUCCESS;
}

DamageRect DisplaySurface::Update(const uint32_t* pixels, const PixelLayout& layout, const DrawnRows& drawn)
{
    if (!Usable())
        return DamageRect{0, 0, kDots, kDots};
    cairo_surface_flush(m_surface);
    const ShownImage shown{reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(m_surface)),
                           cairo_image_surface_get_stride(m_surface) / static_cast<int>(sizeof(uint32_t))};
    const DamageRect damage = m_damage.Take(pixels, layout, drawn, shown);
    if (!damage.Empty())
        cairo_surface_mark_dirty_rectangle(m_surface, damage.left, damage.top, damage.right - damage.left,
                                           damage.bottom - damage.top);
    return damage;
}

bool DisplaySurface::Paint(wxDC& dc, const DisplayGeometry& g) const
{
    return PaintOnto(ContextOf(dc), g);
}

bool DisplaySurface::PaintOnto(cairo_t* cr, const DisplayGeometry& g) const
{
    if (!cr || !Usable())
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
