// ZemloCanvas: painting, mouse selection, touches and the wheel; see
// zemlo_canvas.h.
#include "window/zemlo_canvas.h"

#include <wx/dcclient.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/rawbmp.h>

#include "window/pixel_copy.h"
#include "window/zemlo_frame.h"

namespace {
constexpr int kDots = 512;

bool IsPlainFactor(float x, float y)
{
    return (x == 1.0f && y == 1.0f) || (x == 2.0f && y == 2.0f) || (x == 3.0f && y == 3.0f);
}

// Enlargement by the drawing context's scale replicates pixels.
void UseNearestNeighbour(wxDC& dc)
{
    if (wxGraphicsContext* gc = dc.GetGraphicsContext())
        gc->SetInterpolationQuality(wxINTERPOLATION_NONE);
}
}  // namespace

wxBEGIN_EVENT_TABLE(ZemloCanvas, wxScrolledWindow)
    EVT_LEFT_DOWN(ZemloCanvas::OnLeftDown)
    EVT_LEFT_UP(ZemloCanvas::OnLeftUp)
    EVT_RIGHT_UP(ZemloCanvas::OnRightUp)
    EVT_MOTION(ZemloCanvas::OnMotion)
    EVT_MOUSEWHEEL(ZemloCanvas::OnWheel)
wxEND_EVENT_TABLE()

ZemloCanvas::ZemloCanvas(ZemloFrame* frame)
    : wxScrolledWindow(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                       wxHSCROLL | wxVSCROLL | wxWANTS_CHARS, "panel"),
      m_frame(frame)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
}

void ZemloCanvas::OnDraw(wxDC& dc)
{
    const SelectionRegion selection = m_frame->Selection();
    dc.DestroyClippingRegion();
    const DisplayGeometry& g = m_frame->Geometry();
    const int contentScale = static_cast<int>(GetContentScaleFactor());

    // The margins around the display square.
    wxSize area = GetVirtualSize();
    area.IncTo(GetClientSize());
    const int left = static_cast<int>(g.xOffset * g.xScale);
    const int top = static_cast<int>(g.yOffset * g.yScale);
    const int right = static_cast<int>((g.xOffset + kDots) * g.xScale);
    const int bottom = static_cast<int>((g.yOffset + kDots) * g.yScale);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(GetBackgroundColour()));
    dc.DrawRectangle(0, 0, area.x, top);
    dc.DrawRectangle(0, bottom, area.x, area.y - bottom);
    dc.DrawRectangle(0, top, left, bottom - top);
    dc.DrawRectangle(right, top, area.x - right, bottom - top);

    if (contentScale <= 1 || g.xScale < 1 || g.yScale < 1) {
        if (m_frame->FancyScale() && !IsPlainFactor(g.xScale, g.yScale))
            PaintBilinear(dc);
        else
            PaintScaled(dc);
    } else {
        PaintDoubled(dc, contentScale);
    }
    if (selection.rows != 0 && selection.columns != 0)
        PaintSelection(dc, selection.rows, selection.columns);
}

void ZemloCanvas::PaintScaled(wxDC& dc)
{
    const DisplayGeometry& g = m_frame->Geometry();
    UseNearestNeighbour(dc);
    dc.SetUserScale(g.xScale, g.yScale);
    if (!m_frame->FullScreenMode())
        dc.SetClippingRegion(g.xOffset, g.yOffset, kDots, kDots);
    dc.DrawBitmap(m_frame->DisplayBitmap(), g.xOffset, g.yOffset, false);
    dc.DestroyClippingRegion();
    dc.SetUserScale(1.0, 1.0);
}

void ZemloCanvas::PaintBilinear(wxDC& dc)
{
    const DisplayGeometry& g = m_frame->Geometry();
    const int width = static_cast<int>(kDots * g.xScale);
    const int height = static_cast<int>(kDots * g.yScale);
    const int x = static_cast<int>((g.xScale - 1) * g.xOffset + g.xOffset);
    const int y = static_cast<int>((g.yScale - 1) * g.yOffset + g.yOffset);
    wxImage image = m_frame->DisplayBitmap().ConvertToImage();
    image.Rescale(width, height, wxIMAGE_QUALITY_BILINEAR);
    if (!m_frame->FullScreenMode())
        dc.SetClippingRegion(x, y, width, height);
    dc.DrawBitmap(wxBitmap(image), x, y, false);
    dc.DestroyClippingRegion();
}

void ZemloCanvas::PaintDoubled(wxDC& dc, int g)
{
    const DisplayGeometry& geometry = m_frame->Geometry();
    wxBitmap& hiRes = m_frame->HiResBitmap();
    {
        wxAlphaPixelData data(hiRes);
        if (!data)
            return;
        wxAlphaPixelData::Iterator p(data);
        DoublePixels(m_frame->DisplayPixels(), reinterpret_cast<uint8_t*>(&p.Data()), data.GetRowStride());
    }
    UseNearestNeighbour(dc);
    dc.SetUserScale(geometry.xScale / g, geometry.yScale / g);
    if (!m_frame->FullScreenMode())
        dc.SetClippingRegion(g * geometry.xOffset, g * geometry.yOffset, kDots * g, kDots * g);
    dc.DrawBitmap(hiRes, g * geometry.xOffset, g * geometry.yOffset, false);
    dc.DestroyClippingRegion();
    dc.SetUserScale(1.0, 1.0);
}

void ZemloCanvas::PaintSelection(wxDC& dc, int rows, int columns)
{
    const DisplayGeometry& g = m_frame->Geometry();
    const SelectionRegion& s = m_frame->Selection();
    UseNearestNeighbour(dc);
    dc.SetUserScale(g.xScale, g.yScale);
    dc.SetClippingRegion(g.xOffset + 8 * s.firstColumn, g.yOffset + 511 - 16 * (s.firstRow + rows), 8 * columns,
                         16 * rows);
    dc.DrawBitmap(m_frame->SelectionBitmap(), g.xOffset, g.yOffset, false);
    dc.DestroyClippingRegion();
    dc.SetUserScale(1.0, 1.0);
}

void ZemloCanvas::SetTouchEnabled(bool on)
{
    m_touchEnabled = on;
    SetCursor(on ? wxCursor(wxCURSOR_HAND) : wxNullCursor);
}

void ZemloCanvas::WindowToDisplay(const wxPoint& point, int& x, int& y) const
{
    const wxPoint u = CalcUnscrolledPosition(point);
    const DisplayGeometry& g = m_frame->Geometry();
    x = static_cast<int>(static_cast<float>(u.x) / g.xScale - static_cast<float>(g.xOffset));
    y = static_cast<int>(511.0f - (static_cast<float>(u.y) / g.yScale - static_cast<float>(g.yOffset)));
}

void ZemloCanvas::OnLeftDown(wxMouseEvent& event)
{
    WindowToDisplay(event.GetPosition(), m_dragStartX, m_dragStartY);
    m_frame->ClearSelection();
    event.Skip();
}

void ZemloCanvas::OnMotion(wxMouseEvent& event)
{
    if (event.LeftIsDown() && m_dragStartX >= 0) {
        int x, y;
        WindowToDisplay(event.GetPosition(), x, y);
        m_frame->UpdateSelection(x, y, m_dragStartX, m_dragStartY);
    }
    event.Skip();
}

void ZemloCanvas::OnLeftUp(wxMouseEvent& event)
{
    if (m_dragStartX < 0) {
        event.Skip();
        return;
    }
    int x, y;
    WindowToDisplay(event.GetPosition(), x, y);
    m_frame->UpdateSelection(x, y, m_dragStartX, m_dragStartY);
    m_dragStartX = -1;
    if (m_touchEnabled && x >= 0 && x < kDots && y >= 0 && y < kDots && m_frame->CanSend())
        ReportTouch(x, y);
}

void ZemloCanvas::ReportTouch(int x, int y)
{
    if (m_frame->m_featuresReported && m_frame->Connection()) {
        const unsigned char report[6] = {0x1B,
                                         0x1F,
                                         static_cast<unsigned char>(0x40 + (x & 0x1F)),
                                         static_cast<unsigned char>(0x40 + ((x >> 5) & 0x0F)),
                                         static_cast<unsigned char>(0x40 + (y & 0x1F)),
                                         static_cast<unsigned char>(0x40 + ((y >> 5) & 0x0F))};
        m_frame->Connection()->SendData(report, sizeof report);
    }
    m_frame->SendKey(0x100 + 16 * (x / 32) + y / 32);
}

void ZemloCanvas::OnRightUp(wxMouseEvent& event)
{
    if (wxMenu* menu = m_frame->ContextMenu())
        PopupMenu(menu, event.GetPosition());
}

void ZemloCanvas::OnWheel(wxMouseEvent& event)
{
    m_frame->SendExternal(event.GetWheelRotation() > 0 ? 254 : 1);
    event.Skip();
}
