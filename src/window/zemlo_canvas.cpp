// ZemloCanvas: painting, mouse selection, touches and the wheel; see
// zemlo_canvas.h.
#include "window/zemlo_canvas.h"

#include "profiles/profile_settings.h"

#include <gtk/gtk.h>
#include <wx/dcclient.h>
#include <wx/utils.h>

#include "engine/keyboard.h"

#include "window/display_painter.h"
#include "window/wx_key_table.h"
#include "window/zemlo_frame.h"

namespace {
constexpr int kDots = 512;

// Caps Lock is asked for only when a setting uses it: the question is a
// round trip to the X server on every key.
KeyEvent ToKeyEvent(const wxKeyEvent& event, int code, bool wantCapsLock)
{
    KeyEvent key;
    key.code = code;
    key.shift = event.ShiftDown();
    key.control = event.RawControlDown();
    key.alt = event.AltDown();
    key.capsLock = wantCapsLock && wxGetKeyState(WXK_CAPITAL);
    return key;
}
}  // namespace

wxBEGIN_EVENT_TABLE(ZemloCanvas, wxScrolledWindow)
    EVT_LEFT_DOWN(ZemloCanvas::OnLeftDown)
    EVT_LEFT_UP(ZemloCanvas::OnLeftUp)
    EVT_RIGHT_UP(ZemloCanvas::OnRightUp)
    EVT_MOTION(ZemloCanvas::OnMotion)
    EVT_MOUSEWHEEL(ZemloCanvas::OnWheel)
    EVT_KEY_DOWN(ZemloCanvas::OnKeyDown)
    EVT_CHAR(ZemloCanvas::OnChar)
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
    dc.DestroyClippingRegion();
    // The toolkit still clips the paint to the part that needs it.
    Paint(dc, GetUpdateRegion().GetBox());
}

void ZemloCanvas::Paint(wxDC& dc, const wxRect& clip)
{
    m_frame->PaintBegins();
    // The selection as it stands when painting starts.
    const SelectionRegion selection = m_frame->Selection();
    const DisplayGeometry& g = m_frame->Geometry();
    const bool fullScreen = m_frame->FullScreenMode();
    const int contentScale = static_cast<int>(GetContentScaleFactor());

    wxSize area = GetVirtualSize();
    area.IncTo(GetClientSize());
    PaintMargins(dc, g, area, GetBackgroundColour());
    if (PaintsFromSurface()) {
        if (!m_frame->PaintDisplaySurface(dc))
            PaintScaled(dc, m_frame->DisplayBitmap(), g, fullScreen);
    } else if (DoublesPixels()) {
        PaintDoubled(dc, m_frame->Terminal().DisplayPixels(), m_frame->HiResBitmap(), g, contentScale, fullScreen);
    } else if (IsReduction(g)) {
        PaintReduced(dc, m_frame->DisplayBitmap(), g, fullScreen);
    } else {
        PaintBilinear(dc, m_frame->DisplayBitmap(), g, fullScreen);
    }
    if (selection.rows != 0 && selection.columns != 0)
        PaintSelection(dc, m_frame->SelectionBitmap(), selection, g);
    m_frame->PaintEnds(clip);
}

bool ZemloCanvas::DoublesPixels() const
{
    const DisplayGeometry& g = m_frame->Geometry();
    return static_cast<int>(GetContentScaleFactor()) > 1 && g.xScale >= 1 && g.yScale >= 1;
}

bool ZemloCanvas::PaintsFromSurface() const
{
    const DisplayGeometry& g = m_frame->Geometry();
    return !DoublesPixels() && !IsReduction(g) && !(m_frame->FancyScale() && !IsPlainFactor(g.xScale, g.yScale));
}

// Paints inside rect (canvas pixels) straight onto the window, without
// waiting for the toolkit's next paint event.
bool ZemloCanvas::PaintNow(const wxRect& rect)
{
    if (!IsShownOnScreen())
        return false;
    if (PaintsFromSurface() && !m_frame->Selection().Exists())
        return PaintSurfaceNow(rect);
    wxClientDC dc(this);
    dc.SetClippingRegion(rect);
    DoPrepareDC(dc);
    Paint(dc, rect);
    return true;
}

// The display's own surface straight onto the window: building a toolkit
// drawing context for it costs more than the paint of a character. The
// margins around the display never change between paints, so only the
// display square is drawn.
bool ZemloCanvas::PaintSurfaceNow(const wxRect& rect)
{
    GdkWindow* window = GTKGetDrawingWindow();
    if (!window)
        return false;
    // Drawing on a window outside its paint cycle, as the toolkit's own
    // client drawing context does.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    cairo_t* cr = gdk_cairo_create(window);
    G_GNUC_END_IGNORE_DEPRECATIONS
    cairo_rectangle(cr, rect.x, rect.y, rect.width, rect.height);
    cairo_clip(cr);
    const wxPoint origin = CalcScrolledPosition(wxPoint(0, 0));
    cairo_translate(cr, origin.x, origin.y);
    m_frame->PaintBegins();
    const bool painted = m_frame->PaintDisplaySurface(cr);
    m_frame->PaintEnds(rect);
    cairo_destroy(cr);
    // Out to the display server now, not when the main loop next polls
    // (after the toolkit's idle processing).
    gdk_display_flush(gdk_window_get_display(window));
    return painted;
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
    if (m_touchEnabled && x >= 0 && x < kDots && y >= 0 && y < kDots && m_frame->Terminal().CanSend())
        m_frame->Terminal().SendTouch(x, y);
}

void ZemloCanvas::OnKeyDown(wxKeyEvent& event)
{
    const int code = PcKeyOfWxKey(event.GetKeyCode());
    if (code >= 0 && m_frame->StopScriptByKey())
        return;
    if (code >= 0 && m_frame->Terminal().HandleKeyDown(ToKeyEvent(event, code, m_frame->Terminal().Settings().ignoreCapLock)))
        return;
    // Without UseAccel the menus carry no Ctrl shortcuts; passing a Ctrl
    // key on would still let GTK run its stock ones (Ctrl+W closes).
    if (event.ControlDown() && !event.AltDown() && !m_frame->Profile().UseAccel)
        return;
    event.Skip();
}

void ZemloCanvas::OnChar(wxKeyEvent& event)
{
    const wxChar character = event.GetUnicodeKey();
    if (character != WXK_NONE && m_frame->StopScriptByKey())
        return;
    if (character == WXK_NONE || !m_frame->Terminal().HandleKeyChar(
                                         ToKeyEvent(event, static_cast<int>(character), m_frame->Terminal().Settings().ignoreCapLock)))
        event.Skip();
}

void ZemloCanvas::OnRightUp(wxMouseEvent& event)
{
    if (wxMenu* menu = m_frame->ContextMenu())
        PopupMenu(menu, event.GetPosition());
}

void ZemloCanvas::OnWheel(wxMouseEvent& event)
{
    m_frame->Terminal().SendExternal(event.GetWheelRotation() > 0 ? 254 : 1);
    event.Skip();
}
