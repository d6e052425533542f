// Display painting; see display_painter.h.
#include "window/display_painter.h"

#include <algorithm>
#include <cmath>

#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/rawbmp.h>

#include "window/pixel_copy.h"

namespace {
constexpr int kDots = 512;

// Enlargement by the drawing context's scale replicates pixels.
void UseNearestNeighbour(wxDC& dc)
{
    if (wxGraphicsContext* gc = dc.GetGraphicsContext())
        gc->SetInterpolationQuality(wxINTERPOLATION_NONE);
}
}  // namespace

bool IsPlainFactor(float x, float y)
{
    // Both axes must have the same factor, so 2 by 3 is not plain. The comparison is exact; 2.01
    // is not plain either.
    return (x == 1.0f && y == 1.0f) || (x == 2.0f && y == 2.0f) || (x == 3.0f && y == 3.0f);
}

void PaintMargins(wxDC& dc, const DisplayGeometry& g, const wxSize& area, const wxColour& background)
{
    // Device pixels only partly covered by the display belong to the margins.
    const int left = static_cast<int>(std::ceil(g.xOffset * g.xScale));
    const int top = static_cast<int>(std::ceil(g.yOffset * g.yScale));
    // With offset 10 and scale 1.25 the display spans 12.5 to 652.5, so the left margin ends at 13
    // and the right one starts at 652, each taking the half-covered column.
    const int right = static_cast<int>(std::floor((g.xOffset + kDots) * g.xScale));
    const int bottom = static_cast<int>(std::floor((g.yOffset + kDots) * g.yScale));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(background));
    // Top and bottom strips take the full width, corners included; the side strips fill only the
    // rows between them.
    dc.DrawRectangle(0, 0, area.x, top);
    dc.DrawRectangle(0, bottom, area.x, area.y - bottom);
    dc.DrawRectangle(0, top, left, bottom - top);
    dc.DrawRectangle(right, top, area.x - right, bottom - top);
}

void PaintScaled(wxDC& dc, const wxBitmap& display, const DisplayGeometry& g, bool fullScreen)
{
    UseNearestNeighbour(dc);
    // From here on offsets and sizes are in dots. The scale must be set before the clip and the
    // bitmap, which both rely on it.
    dc.SetUserScale(g.xScale, g.yScale);
    if (!fullScreen)
        dc.SetClippingRegion(g.xOffset, g.yOffset, kDots, kDots);
    dc.DrawBitmap(display, g.xOffset, g.yOffset, false);
    dc.DestroyClippingRegion();
    // The context outlives this call, so its scale goes back to 1 for callers that draw in device
    // pixels, as PaintMargins does.
    dc.SetUserScale(1.0, 1.0);
}

void PaintBilinear(wxDC& dc, const wxBitmap& display, const DisplayGeometry& g, bool fullScreen)
{
    const int width = static_cast<int>(kDots * g.xScale);
    const int height = static_cast<int>(kDots * g.yScale);
    // This equals xScale * xOffset: scale 1.5 and offset 20 give 10 + 20 = 30. The image is
    // already enlarged, so it is placed in device pixels with no user scale.
    const int x = static_cast<int>((g.xScale - 1) * g.xOffset + g.xOffset);
    const int y = static_cast<int>((g.yScale - 1) * g.yOffset + g.yOffset);
    wxImage image = display.ConvertToImage();
    image.Rescale(width, height, wxIMAGE_QUALITY_BILINEAR);
    if (!fullScreen)
        dc.SetClippingRegion(x, y, width, height);
    dc.DrawBitmap(wxBitmap(image), x, y, false);
    dc.DestroyClippingRegion();
}

bool IsReduction(const DisplayGeometry& g)
{
    // One shrunken axis is enough, since dots would be dropped along it.
    return g.xScale < 1.0f || g.yScale < 1.0f;
}

void PaintReduced(wxDC& dc, const wxBitmap& display, const DisplayGeometry& g, bool fullScreen)
{
    // The size is at least one pixel, because an image cannot be rescaled to zero: a scale of
    // 0.001 gives 0.512, cut to 0 and raised to 1.
    const wxRect target(static_cast<int>(g.xScale * g.xOffset), static_cast<int>(g.yScale * g.yOffset),
                        std::max(1, static_cast<int>(kDots * g.xScale)), std::max(1, static_cast<int>(kDots * g.yScale)));
    wxImage reduced = display.ConvertToImage();
    reduced.Rescale(target.width, target.height, wxIMAGE_QUALITY_BOX_AVERAGE);
    if (!fullScreen)
        dc.SetClippingRegion(target);
    dc.DrawBitmap(wxBitmap(reduced), target.GetPosition(), false);
    dc.DestroyClippingRegion();
}

void PaintDoubled(wxDC& dc, const uint32_t* displayPixels, wxBitmap& hiRes, const DisplayGeometry& g, int contentScale,
                  bool fullScreen)
{
    {
        // The inner block ends the raw pixel access before the bitmap is drawn below.
        wxAlphaPixelData data(hiRes);
        // Without pixel access nothing is painted, and the context's scale and clip are still
        // untouched.
        if (!data)
            return;
        wxAlphaPixelData::Iterator p(data);
        DoublePixels(displayPixels, reinterpret_cast<uint8_t*>(&p.Data()), data.GetRowStride());
    }
    const int s = contentScale;
    UseNearestNeighbour(dc);
    // Dividing the scale by s cancels the factor s in the offsets: with scale 2, s 2 and offset
    // 10, the bitmap lands at 20 * 1 = 20 device pixels, where PaintScaled would put it.
    dc.SetUserScale(g.xScale / s, g.yScale / s);
    if (!fullScreen)
        dc.SetClippingRegion(s * g.xOffset, s * g.yOffset, kDots * s, kDots * s);
    dc.DrawBitmap(hiRes, s * g.xOffset, s * g.yOffset, false);
    dc.DestroyClippingRegion();
    dc.SetUserScale(1.0, 1.0);
}

void PaintSelection(wxDC& dc, const wxBitmap& selection, const SelectionRegion& region, const DisplayGeometry& g)
{
    UseNearestNeighbour(dc);
    dc.SetUserScale(g.xScale, g.yScale);
    // Cells are 8 by 16 dots and rows count upwards from the bottom: firstRow 0 with 2 rows starts
    // at dot row 511 - 32 = 479 and is 32 high. This clip applies in full screen too.
    dc.SetClippingRegion(g.xOffset + 8 * region.firstColumn, g.yOffset + 511 - 16 * (region.firstRow + region.rows),
                         8 * region.columns, 16 * region.rows);
    // The whole bitmap is drawn at the display's origin, so its dots line up with the display and
    // the clip alone picks the selected cells.
    dc.DrawBitmap(selection, g.xOffset, g.yOffset, false);
    dc.DestroyClippingRegion();
    dc.SetUserScale(1.0, 1.0);
}
