// ZemloFrame: the terminal window; see zemlo_frame.h.
#include "window/zemlo_frame.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <cairo.h>

#include <wx/app.h>
#include <wx/config.h>
#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/rawbmp.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include "engine/key_tables.h"
#include "engine/pango_font_renderer.h"
#include "profiles/profile_settings.h"
#include "profiles/profile_consent.h"
#include "profiles/terminal_settings_from_profile.h"
#include "script/run_script.h"
#include "window/key_palette.h"
#include "window/pixel_copy.h"
#include "window/terminal_accessible.h"
#include "window/screen_image_writer.h"
#include "window/window_front.h"
#include "window/wx_colour.h"
#include "window/zemlo_canvas.h"

namespace {
constexpr int kStatusFields = 3;
constexpr int kFieldSelection = 0;
constexpr int kFieldSession = 1;
constexpr int kFieldConnection = 2;
constexpr int kShellFirstWaitMs = 2000;
constexpr int64_t kFrameNanoseconds = 16666667;  // one frame at 60 Hz

}  // namespace

// Writes test bytes into the first pixel and sees where they land.
bool ProbePixelLayout(PixelLayout& layout)
{
    wxBitmap probe(ZemloTerminal::ScreenSize, ZemloTerminal::ScreenSize, 32);
    wxAlphaPixelData data(probe);
    if (!data)
        return false;
    wxAlphaPixelData::Iterator p(data);
    p.Red() = 1;
    p.Green() = 2;
    p.Blue() = 3;
    p.Alpha() = 4;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&p.Data());
    for (int i = 0; i < 4; ++i) {
        switch (bytes[i]) {
        case 1: layout.redByte = i; break;
        case 2: layout.greenByte = i; break;
        case 3: layout.blueByte = i; break;
        case 4: layout.alphaMask = 0xFFu << (8 * i); break;
        default: break;
        }
    }
    return true;
}

namespace {

std::vector<ScreenArea> AllScreens()
{
    std::vector<ScreenArea> screens;
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) {
        wxDisplay display(i);
        const wxRect g = display.GetGeometry();
        const wxRect c = display.GetClientArea();
        screens.push_back({{g.x, g.y, g.width, g.height}, {c.x, c.y, c.width, c.height}});
    }
    return screens;
}

// Where a window remembered at the profile's location may open.
wxPoint RestoredPosition(const ProfileSettings& profile)
{
    int x = static_cast<int>(profile.restorex);
    int y = static_cast<int>(profile.restorey);
    ClampWindowPosition(AllScreens(), x, y);
    return wxPoint(x, y);
}

// Where a new window opens: a locked location as it is; otherwise off the
// windows already open there, so they do not stack exactly.
wxPoint OpeningPosition(const FrameHost& host, const ProfileSettings& profile)
{
    if (profile.restorelock)
        return RestoredPosition(profile);
    std::vector<ScreenRect> open;
    for (ZemloFrame* frame = host.FirstFrame(); frame; frame = frame->m_next) {
        const wxRect r = frame->GetRect();
        open.push_back({r.x, r.y, r.width, r.height});
        open.push_back({frame->m_openedAt.x, frame->m_openedAt.y, r.width, r.height});
    }
    int x = static_cast<int>(profile.restorex);
    int y = static_cast<int>(profile.restorey);
    CascadePosition(AllScreens(), open, x, y);
    return wxPoint(x, y);
}

// The selection's pixels into a bitmap of the display's size.
void FillSelectionBitmap(wxBitmap& bitmap, const DisplayModel& display)
{
    wxAlphaPixelData data(bitmap);
    if (!data)
        return;
    wxAlphaPixelData::Iterator p(data);
    uint8_t* row = reinterpret_cast<uint8_t*>(&p.Data());
    for (int y = 0; y < DisplayModel::Size; ++y, row += data.GetRowStride())
        display.SelectionRow(y, reinterpret_cast<uint32_t*>(row));
}

// Copies one rectangle of the engine's pixels into the same place of the
// bitmap.
void FillBitmapRect(wxBitmap& bitmap, const uint32_t* pixels, int size, const DamageRect& r)
{
    const int width = r.right - r.left;
    wxAlphaPixelData data(bitmap, wxPoint(r.left, r.top), wxSize(width, r.bottom - r.top));
    if (!data)
        return;
    wxAlphaPixelData::Iterator p(data);
    uint8_t* destination = reinterpret_cast<uint8_t*>(&p.Data());
    for (int row = r.top; row < r.bottom; ++row, destination += data.GetRowStride())
        CopyPixels(pixels + row * size + r.left, width, 1, destination, data.GetRowStride());
}

}  // namespace

wxBEGIN_EVENT_TABLE(ZemloFrame, wxFrame)
    EVT_IDLE(ZemloFrame::OnIdleEvent)
    EVT_CLOSE(ZemloFrame::OnClose)
    EVT_ACTIVATE(ZemloFrame::OnActivate)
    EVT_SIZE(ZemloFrame::OnSize)
    EVT_MOVE(ZemloFrame::OnMove)
    EVT_ICONIZE(ZemloFrame::OnIconize)
    EVT_MENU(wxID_CLOSE, ZemloFrame::OnCloseCommand)
    EVT_MENU(IdShowMenuBar, ZemloFrame::OnShowMenuBar)
    EVT_MENU(IdShowStatusBar, ZemloFrame::OnShowStatusBar)
    EVT_MENU(IdStretch, ZemloFrame::OnStretch)
    EVT_MENU(IdKeepAspect, ZemloFrame::OnKeepAspect)
    EVT_MENU(IdSaveLocation, ZemloFrame::OnSaveLocation)
    EVT_MENU(IdRestoreLocation, ZemloFrame::OnRestoreLocation)
    EVT_MENU(IdFullScreen, ZemloFrame::OnFullScreen)
    EVT_MENU(IdConnectAgain, ZemloFrame::OnConnectAgain)
    EVT_MENU(IdSaveGswAudio, ZemloFrame::OnSaveGswAudio)
    EVT_MENU(IdKeyPalette, ZemloFrame::OnKeyPalette)
    EVT_MENU(IdResetMtutor, ZemloFrame::OnResetMtutor)
    EVT_MENU(IdSessionSettings, ZemloFrame::OnSessionSettings)
    EVT_MENU(IdCopyScreen, ZemloFrame::OnCopyScreen)
    EVT_MENU(wxID_COPY, ZemloFrame::OnCopy)
    EVT_MENU(wxID_PASTE, ZemloFrame::OnPaste)
    EVT_MENU(IdPastePrintout, ZemloFrame::OnPaste)
    EVT_UPDATE_UI(wxID_PASTE, ZemloFrame::OnUpdatePaste)
    EVT_MENU(wxID_PRINT, ZemloFrame::OnPrint)
    EVT_MENU(wxID_PRINT_SETUP, ZemloFrame::OnPageSetup)
    EVT_MENU(wxID_PREVIEW, ZemloFrame::OnPrintPreview)
    EVT_MENU(IdSaveScreen, ZemloFrame::OnSaveScreen)
    EVT_MENU_RANGE(IdColorizeFirst, IdColorizeLast, ZemloFrame::OnColorize)
    EVT_MENU(IdExecuteUrl, ZemloFrame::OnExecuteUrl)
    EVT_MENU(IdMailTo, ZemloFrame::OnMailTo)
    EVT_MENU(IdSearchThis, ZemloFrame::OnSearchThis)
    EVT_MENU(IdRunScript, ZemloFrame::OnRunScript)
wxEND_EVENT_TABLE()

ZemloFrame::ZemloFrame(FrameHost& host, const wxString& title, std::unique_ptr<ProfileSettings> profile,
                       std::unique_ptr<ZemloConnection> connection)
    : wxFrame(nullptr, wxID_ANY, title, OpeningPosition(host, *profile), wxDefaultSize,
              wxDEFAULT_FRAME_STYLE | wxCLIP_CHILDREN, "frame"),
      m_host(host),
      m_profile(std::move(profile)),
      m_fontRenderer(std::make_unique<PangoFontRenderer>()),
      m_terminal(*this, ToTerminalSettings(*m_profile), host.DisplayPixelLayout())
{
    m_openedAt = GetPosition();
    m_paletteWanted = m_host.KeyPaletteShown();
    m_terminal.AdoptConnection(std::move(connection));
    m_scale = m_profile->scale;
    const float initialScale = m_scale > 0 ? static_cast<float>(m_scale) : 1.0f;
    m_geometry.xScale = m_geometry.yScale = initialScale;

    m_deadlineTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnDeadlineTimer(); });
    m_scriptTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { AdvanceScript(); });
    m_framePaintTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { PaintUnpainted(); });

    if (m_host.WindowIcon().IsOk())
        SetIcon(m_host.WindowIcon());
    m_contentScale = GetContentScaleFactor();
    m_zoomFactors = ZoomFactors(m_contentScale);
    Bind(wxEVT_MENU, &ZemloFrame::OnZoom, this, IdZoomFirst, IdZoomFirst + static_cast<int>(m_zoomFactors.size()) - 1);

    BuildMenuBar();
    BuildContextMenu();
    RunShellFirst();
    UpdateStatusBar();

    m_displayBitmap.Create(ZemloTerminal::ScreenSize, ZemloTerminal::ScreenSize, 32);
    m_selectionBitmap.Create(ZemloTerminal::ScreenSize, ZemloTerminal::ScreenSize, 32);
    m_hiResBitmap.Create(ZemloTerminal::HiResSize, ZemloTerminal::HiResSize, 32);

    m_canvas = new ZemloCanvas(this, *this);
    m_accessible = std::make_unique<TerminalAccessible>(m_canvas->m_wxwindow, m_terminal, [this](int column, int row) {
        const wxRect cell = m_canvas->CellRect(column, row);
        return ScreenRect{cell.x, cell.y, cell.width, cell.height};
    });
    m_canvas->SetBackgroundColour(ToColour(m_profile->background));
    if (m_paletteWanted)
        ShowPalette(true);
    m_terminal.SetColors(m_profile->foreground, m_profile->background);
    SetClientSize(static_cast<int>(522 * m_geometry.xScale), static_cast<int>(522 * m_geometry.yScale) + PaletteHeight());
    m_terminal.FullScreenErase();
    UpdateDisplayScale();

    m_host.LinkWindow(this);
    m_terminal.SyncFloppy(0);
    m_terminal.SyncFloppy(1);
    if (m_terminal.Connection())
        m_terminal.Connection()->Connect();
    m_terminal.m_bootRequest = m_profile->MTUTORBOOT;
    BringToFront(*this);
    // Busy until the connection reports (a local one already has). Set once
    // the window is on its way to the screen, where alone a cursor shows:
    // loading the cursor theme before would delay the window by some 3 ms.
    if (!m_connectionReported)
        SetCursor(wxCursor(wxCURSOR_WAIT));
}

ZemloFrame::~ZemloFrame()
{
    // The accessible listens to the terminal's display, and the terminal,
    // the last member, goes first.
    m_accessible.reset();
    // The connection's threads call WakeUp until it is gone.
    m_terminal.AdoptConnection(nullptr);
    m_deadlineTimer.Stop();
    m_scriptTimer.Stop();
    m_framePaintTimer.Stop();
    if (m_menuBar && GetMenuBar() != m_menuBar)
        delete m_menuBar;
    m_host.UnlinkWindow(this);
    m_host.WindowGone();
}

// The profile's command to run before connecting (a tunnel, say); it gets
// two seconds to come up. A profile file may come from anyone, so the user
// is asked before a command runs the first time (profile_consent.h).
// The command runs without a shell.
void ZemloFrame::RunShellFirst()
{
    const wxString command = m_profile->ShellFirst.Strip(wxString::both);
    if (command.empty() || !ProfileAllows(ConsentSubject::ShellFirst, command))
        return;
    // A command that does not start is skipped without a message.
    wxLogNull quiet;
    if (wxExecute(command, wxEXEC_ASYNC) > 0)
        wxMilliSleep(kShellFirstWaitMs);
}

// An image a profile file names is opened for reading and writing only once
// the user has allowed it; one they chose themselves needs no question.
bool ZemloFrame::FloppyImageAllowed(int drive, const std::string& path)
{
    const wxString image = wxString::FromUTF8(path);
    return !FloppyNeedsConsent(*m_profile, drive, image) || ProfileAllows(ConsentSubject::FloppyImage, image);
}

bool ZemloFrame::ProfileAllows(ConsentSubject subject, const wxString& value)
{
    wxConfigBase* store = wxConfigBase::Get(false);
    // The answer belongs to the file the command or image came from.
    const wxString file = m_profile->SourceFile().GetFullPath();
    switch (StoredConsent(store, subject, file, value)) {
    case ConsentAnswer::Yes: return true;
    case ConsentAnswer::No: return false;
    case ConsentAnswer::Ask: break;
    }
    const wxString profile = m_profile->m_profileName.empty() ? file : m_profile->m_profileName;
    const ConsentQuestion question = ConsentQuestionOf(subject, profile, file, value);
    if (!question.answerable) {
        wxMessageBox(question.message, question.caption, wxOK | wxICON_WARNING);
        return false;
    }
    wxMessageDialog ask(nullptr, question.message, question.caption,
                        wxYES_NO | wxNO_DEFAULT | wxICON_WARNING | wxCENTRE);
    ask.SetYesNoLabels(question.yesLabel, question.noLabel);
    const bool yes = ask.ShowModal() == wxID_YES;
    RememberConsent(store, subject, file, value, yes);
    return yes;
}

ScreenOutputSettings& ZemloFrame::ScreenOutput()
{
    return m_host.ScreenOutput();
}

bool ZemloFrame::FancyScale() const
{
    return m_profile->fancyscale;
}

// --- bitmaps -------------------------------------------------------------------

const wxBitmap& ZemloFrame::DisplayBitmap()
{
    TakeDamage();
    PaintUnpainted();
    if (!m_unshownDamage.Empty()) {
        FillBitmapRect(m_displayBitmap, m_terminal.Display().Pixels(), ZemloTerminal::ScreenSize, m_unshownDamage);
        m_unshownDamage = DamageRect{};
    }
    return m_displayBitmap;
}

DamageRect ZemloFrame::TakeDamage()
{
    const DamageRect damage = DamageOf(m_terminal.Display().TakeUnshownArea());
    m_unshownDamage = Union(m_unshownDamage, damage);
    if (m_canvas && !damage.Empty()) {
        const ScreenRect area = DeviceArea(damage, m_geometry);
        const wxPoint at = m_canvas->CalcScrolledPosition(wxPoint(area.x, area.y));
        m_unpaintedArea.Add(ScreenRect{at.x, at.y, area.width, area.height});
    }
    return damage;
}

bool ZemloFrame::PaintDisplaySurface(wxDC& dc)
{
    return PaintDisplaySurface(DisplaySurface::ContextOf(dc));
}

bool ZemloFrame::PaintDisplaySurface(cairo_t* cr)
{
    if (cr)
        m_displaySurface.MakeLike(cairo_get_target(cr));
    TakeDamage();
    const DisplayModel& display = m_terminal.Display();
    return m_displaySurface.PaintOnto(cr, m_geometry, DisplayPixels{display.Pixels(), display.Layout()});
}

const wxBitmap& ZemloFrame::SelectionBitmap()
{
    if (m_selectionStale) {
        FillSelectionBitmap(m_selectionBitmap, m_terminal.Display());
        m_selectionStale = false;
    }
    return m_selectionBitmap;
}

void ZemloFrame::PaintBegins()
{
    m_painting = true;
    m_paintTiming.PaintBegins();
}

// What the paint did not reach is painted when the frame is over.
void ZemloFrame::PaintEnds(const wxRect& clip)
{
    m_painting = false;
    m_paintTiming.PaintEnds();
    m_unpaintedArea.Painted(ScreenRect{clip.x, clip.y, clip.width, clip.height});
    if (!m_unpaintedArea.Empty())
        PaintWhenFrameIsOver();
}

// Only the canvas pixels that show changed dots are repainted; with a
// selection shown, the whole canvas, since the selection pixels change too.
void ZemloFrame::RefreshDisplay()
{
    if (m_script)
        m_script->Target().NoteHostOutput(m_script->NowMs());
    m_selectionStale = true;
    TakeDamage();
    m_paintTiming.RefreshRequested();
    if (!m_canvas)
        return;
    m_accessible->DisplayRefreshed();
    if (m_selectionRegion.Exists()) {
        const wxSize size = m_canvas->GetClientSize();
        m_unpaintedArea.Add(ScreenRect{0, 0, size.x, size.y});
    }
    PaintUnpainted();
}

// What changed is painted at once unless a paint began less than a frame
// ago; then all that waits is painted when that frame is over, so a flood
// gets one paint a frame. (Asking the toolkit for a paint event instead
// would add its frame clock's paints to these.)
void ZemloFrame::PaintUnpainted()
{
    if (m_unpaintedArea.Empty() || !m_canvas || m_painting)
        return;
    if (m_paintTiming.PaintedWithin(kFrameNanoseconds)) {
        PaintWhenFrameIsOver();
        return;
    }
    m_framePaintTimer.Stop();
    const ScreenRect& area = m_unpaintedArea.Bounds();
    const wxRect rect(area.x, area.y, area.width, area.height);
    if (!m_canvas->PaintNow(rect))
        m_canvas->RefreshRect(rect, false);
}

void ZemloFrame::PaintWhenFrameIsOver()
{
    if (m_framePaintTimer.IsRunning())
        return;
    const int64_t rest = kFrameNanoseconds - m_paintTiming.SincePaint();
    m_framePaintTimer.StartOnce(std::max(1, static_cast<int>((rest + 999999) / 1000000)));
}

// --- driver loop -------------------------------------------------------------

void ZemloFrame::OnIdleEvent(wxIdleEvent& event)
{
    if (RunDriverLoop())
        event.RequestMore();
}

// Work left after the first run goes on in idle events, as a flood's does.
void ZemloFrame::OnWoken()
{
    if (RunDriverLoop())
        wxWakeUpIdle();
}

// True while more work waits. A modal dialog opened from inside the loop
// (a floppy error) runs the main loop, and with it wake-ups and idle
// events; those leave the work to the run under way, which looks for more
// when it returns.
bool ZemloFrame::RunDriverLoop()
{
    if (m_inDriverLoop)
        return false;
    m_inDriverLoop = true;
    m_paintTiming.Woken(m_terminal.Connection() ? m_terminal.Connection()->m_receivedAt.load() : 0);
    const bool more = m_terminal.OnIdle();
    m_inDriverLoop = false;
    AdvanceScript();
    return more;
}

void ZemloFrame::WakeUp()
{
    if (m_waker.Works())
        m_waker.Wake();
    else
        wxWakeUpIdle();
}

// The timer is set again for what is left: it may fire a little before the
// deadline, when serving finds nothing due.
void ZemloFrame::OnDeadlineTimer()
{
    m_terminal.OnDeadline(SteadyNanoseconds());
    AdvanceScript();
}

void ZemloFrame::DeadlinesChanged()
{
    const std::optional<int64_t> next = m_terminal.NextDeadline();
    if (!next) {
        m_deadlineTimer.Stop();
        return;
    }
    const int64_t rest = *next - SteadyNanoseconds();
    m_deadlineTimer.StartOnce(static_cast<int>(std::max<int64_t>(1, (rest + 999999) / 1000000)));
}

void ZemloFrame::ShowConnectionFailure(int code, const std::string& text)
{
    // Shown after the idle handler has returned: a modal loop inside the
    // driver loop would run the driver loop again.
    if (m_failureShown)
        return;
    m_failureShown = true;
    CallAfter(&ZemloFrame::RunFailureDialog, code, wxString::FromUTF8(text));
}

void ZemloFrame::RunFailureDialog(int code, wxString text)
{
    Iconize(false);
    const int result = m_host.ShowConnectionFailure(this, code, text, *m_profile);
    if (result == wxID_OK) {
        m_host.ShowConnectDialog();
        return;
    }
    if (result == IdConnectAgain) {
        wxCommandEvent again(wxEVT_MENU, IdConnectAgain);
        OnConnectAgain(again);
    }
    Close(true);
}

// --- terminal host -----------------------------------------------------------------

void ZemloFrame::UpdateTitle()
{
    TitleParts parts;
    parts.showSignon = m_profile->ShowSignon;
    parts.showSysName = m_profile->ShowSysName;
    parts.showHost = m_profile->ShowHost;
    parts.showStation = m_profile->ShowStation;
    parts.hostConnection = m_terminal.Connection() && m_terminal.Connection()->ConnType() == ConnTypeHost;
    parts.name = wxString::FromUTF8(m_terminal.m_signonName);
    parts.group = wxString::FromUTF8(m_terminal.m_signonGroup);
    parts.system = wxString::FromUTF8(m_terminal.m_signonSystem);
    parts.station = wxString::FromUTF8(m_terminal.m_station);
    parts.host = m_profile->host;
    SetTitle(ComposeTitle(parts));
}

void ZemloFrame::SetTouchEnabled(bool enabled)
{
    if (m_canvas)
        m_canvas->SetTouchEnabled(enabled);
}

void ZemloFrame::RingBell()
{
    wxBell();
}

void ZemloFrame::RequestAttention()
{
    if (!IsActive())
        RequestUserAttention();
}

void ZemloFrame::SetStatus(int field, const wxString& text)
{
    wxStatusBar* bar = GetStatusBar();
    if (bar && bar->GetStatusText(field) != text) {
        bar->SetStatusText(text, field);
        FitStatusFields();
    }
}

// The fields share the bar by what their texts need, so a long connection
// text is not cut while the other fields have room to spare.
void ZemloFrame::FitStatusFields()
{
    wxStatusBar* bar = GetStatusBar();
    if (!bar)
        return;
    int widths[kStatusFields];
    for (int i = 0; i < kStatusFields; ++i)
        widths[i] = -StatusFieldWeight(bar->GetTextExtent(bar->GetStatusText(i)).x);
    bar->SetStatusWidths(kStatusFields, widths);
}

void ZemloFrame::SetConnectionStatusText(const std::string& text)
{
    SetStatus(kFieldConnection, wxString::FromUTF8(text));
}

// A booted window has no connection to report: its field keeps saying it
// was booted from the floppy (or what MicroTutor reported since).
void ZemloFrame::UpdateConnectionStatus()
{
    m_connectionReported = true;
    SetCursor(wxNullCursor);
    if (BootsFromFloppy())
        return;
    wxString text;
    if (ZemloConnection* connection = m_terminal.Connection())
        text = ConnectionStatusText(connection->ConnType(), m_profile->host, connection->m_connMode);
    SetStatus(kFieldConnection, text);
    // Connected, the title says what the profile's title settings ask for
    // (the host, by default) before any sign-on arrives.
    if (m_terminal.Connection() && m_terminal.Connection()->ConnType() == ConnTypeHost)
        UpdateTitle();
}

void ZemloFrame::UpdateSessionStatus()
{
    if (!GetStatusBar())
        return;
    SessionStatus status;
    status.floppy0 = m_terminal.Drive(0).ActivityText();
    status.floppy1 = m_terminal.Drive(1).ActivityText();
    status.tracing = m_terminal.Tracing();
    status.gswActive = m_terminal.Connection() && m_terminal.Connection()->m_gswActive;
    status.platoKeyboard = m_profile->platoKeyboard;
    status.profileName = m_profile->m_profileName;
    SetStatus(kFieldSession, SessionStatusText(status));
}

void ZemloFrame::ShowError(const std::string& message)
{
    wxMessageBox(wxString::FromUTF8(message), _("Error"), wxOK | wxICON_ERROR, this);
}

void ZemloFrame::ShowFloppyError(const std::string& text)
{
    wxMessageBox(wxString::FromUTF8(text), _("Floppy error"), wxOK | wxICON_ERROR, this);
}

OutlineFontRenderer* ZemloFrame::FontRenderer()
{
    return m_fontRenderer.get();
}

void ZemloFrame::OperatingSystem(int& identifier, int& major, int& minor) const
{
    SystemOperatingSystem(identifier, major, minor);
}

std::string ZemloFrame::Translate(const char* text) const
{
    return std::string(wxGetTranslation(wxString::FromUTF8(text)).utf8_str());
}

// --- selection -----------------------------------------------------------------

void ZemloFrame::UpdateSelection(int x, int y, int startX, int startY)
{
    if (IsSelectionDrag(x, y, startX, startY, m_profile->DisableMouseDrag)) {
        m_selectionRegion = SelectionFromDrag(x, y, startX, startY);
        const bool copy = m_selectionRegion.columns > 0;
        EnableSelectionItems(copy, copy && !m_profile->SearchURL.empty());
        if (m_canvas)
            m_canvas->Refresh(false);
        return;
    }
    SetStatus(kFieldSelection, SelectionStatusText(m_selectionRegion));
}

void ZemloFrame::ClearSelection()
{
    if (!m_selectionRegion.Exists())
        return;
    m_selectionRegion.rows = m_selectionRegion.columns = 0;
    EnableSelectionItems(false, false);
    SetStatus(kFieldSelection, wxString());
    if (m_canvas)
        m_canvas->Refresh(false);
}

void ZemloFrame::EnableSelectionItems(bool copy, bool search)
{
    const std::pair<int, bool> items[] = {{wxID_COPY, copy}, {IdExecuteUrl, copy}, {IdMailTo, copy}, {IdSearchThis, search}};
    for (const auto& [id, on] : items) {
        if (wxMenuItem* item = m_menuBar ? m_menuBar->FindItem(id) : nullptr)
            item->Enable(on);
        if (wxMenuItem* item = m_contextMenu ? m_contextMenu->FindItem(id) : nullptr)
            item->Enable(on);
    }
}

// --- geometry --------------------------------------------------------------------

void ZemloFrame::UpdateDisplayScale()
{
    if (!m_canvas)
        return;
    const wxSize client = GetClientSize();
    const int paletteHeight = PaletteHeight();
    wxSize available(client.x, std::max(0, client.y - paletteHeight));
    if (m_fullScreen)
        available = wxDisplay(this).GetGeometry().GetSize();
    const double scale = m_fullScreen ? m_scale : ZoomForScreen();
    ShowZoomNotice(scale);
    m_geometry = ComputeDisplayGeometry(scale, m_fullScreen, available.x, available.y);
    m_canvas->SetSize(available);
    m_canvas->SetVirtualSize(m_geometry.virtualWidth, m_geometry.virtualHeight);
    m_canvas->SetScrollRate(m_geometry.scrollRate, m_geometry.scrollRate);
    if (m_palette && m_palette->IsShown())
        m_palette->SetSize(0, available.y, client.x, paletteHeight);
    const wxSize zoomed(m_geometry.clientWidth, m_geometry.clientHeight + paletteHeight);
    if (m_geometry.snapClient && client != zoomed)
        SnapClientSize(zoomed);
    m_canvas->Refresh(false);
    // The toolkit brings an inactive window to the front to focus one of
    // its children: a window in the background that changes size must stay
    // there. Activation gives the canvas the focus.
    if (IsActive())
        m_canvas->SetFocus();
}

// A zoomed window keeps its size: a resize or maximize snaps back. GTK
// sends no new size request when the size it asks for is the one it asked
// for last, which is the case after the user's own resize; pinning the
// size for a moment makes it ask again.
void ZemloFrame::SnapClientSize(const wxSize& size)
{
    if (IsMaximized())
        Maximize(false);
    SetMinClientSize(size);
    SetMaxClientSize(size);
    SetClientSize(size);
    CallAfter([this] {
        SetMinSize(wxDefaultSize);
        SetMaxSize(wxDefaultSize);
    });
}

// The chosen zoom when its window fits the work area of the window's
// screen, else the largest that does.
double ZemloFrame::ZoomForScreen()
{
    if (m_scale <= 0)
        return m_scale;
    const wxSize outer = GetSize();
    const wxSize client = GetClientSize();
    const wxRect area = wxDisplay(this).GetClientArea();
    return FittingZoom(m_zoomFactors, m_scale, {outer.x - client.x, outer.y - client.y},
                       {area.x, area.y, area.width, area.height});
}

// The status bar says why the zoom shown is not the one chosen, for as
// long as it is not.
void ZemloFrame::ShowZoomNotice(double shown)
{
    const wxString notice =
        shown == m_scale ? wxString()
                         : wxString::Format(_("Zoom %gx does not fit this screen: %gx shown"), m_scale, shown);
    if (notice == m_zoomNotice)
        return;
    m_zoomNotice = notice;
    SetStatus(kFieldSelection, notice);
}

// Off the display, beside the window where the screen has room.
wxPoint ZemloFrame::BesidePosition(const wxSize& dialog)
{
    const wxRect window = GetScreenRect();
    wxRect display = window;
    if (m_canvas) {
        const wxPoint origin = m_canvas->ClientToScreen(m_canvas->CalcScrolledPosition(wxPoint(
            static_cast<int>(m_geometry.xOffset * m_geometry.xScale), static_cast<int>(m_geometry.yOffset * m_geometry.yScale))));
        display = wxRect(origin, wxSize(static_cast<int>(ZemloTerminal::ScreenSize * m_geometry.xScale),
                                        static_cast<int>(ZemloTerminal::ScreenSize * m_geometry.yScale)));
    }
    const wxRect area = wxDisplay(this).GetClientArea();
    int x = window.x, y = window.y;
    PlaceBeside({window.x, window.y, window.width, window.height}, {display.x, display.y, display.width, display.height},
                dialog.x, dialog.y, {area.x, area.y, area.width, area.height}, x, y);
    return wxPoint(x, y);
}

void ZemloFrame::OnSize(wxSizeEvent& event)
{
    UpdateDisplayScale();
    event.Skip();
}

// On another screen a zoom that did not fit may fit, or one that did not.
void ZemloFrame::OnMove(wxMoveEvent& event)
{
    const int display = wxDisplay::GetFromWindow(this);
    if (display != m_lastDisplay) {
        m_lastDisplay = display;
        UpdateDisplayScale();
    }
    event.Skip();
}

void ZemloFrame::OnIconize(wxIconizeEvent& event)
{
    if (!event.IsIconized())
        UpdateDisplayScale();
    event.Skip();
}

void ZemloFrame::OnActivate(wxActivateEvent& event)
{
    if (event.GetActive() && m_canvas)
        m_canvas->SetFocus();
    event.Skip();
}

// --- commands --------------------------------------------------------------------

void ZemloFrame::OnCloseCommand(wxCommandEvent&)
{
    Close(true);
}

void ZemloFrame::OnClose(wxCloseEvent&)
{
    if (!m_profile->restorelock) {
        const wxPoint position = GetPosition();
        UpdateProfileFile([position](ProfileSettings& stored) {
            stored.restorex = position.x;
            stored.restorey = position.y;
        });
    }
    m_terminal.StopProcessor();
    m_terminal.CloseFloppy(0);
    m_terminal.CloseFloppy(1);
    Destroy();
}

void ZemloFrame::OnResetMtutor(wxCommandEvent&)
{
    SetConnectionStatusText(Translate(" Booted from floppy"));
    m_terminal.BootInSlice();
}

// Changes the profile's own file, when it has one, beside the window's copy.
// A profile read from elsewhere has none yet (and its file elsewhere is
// never written).
void ZemloFrame::UpdateProfileFile(const std::function<void(ProfileSettings&)>& change)
{
    if (m_profile->m_profileName.empty() || m_profile->IsFromElsewhere())
        return;
    ProfileSettings stored(m_profile->m_profileName, true);
    if (!stored.m_valid)
        return;
    change(stored);
    if (const ProfileSaveResult saved = stored.SaveProfile(); !saved)
        ShowError(saved.Message().utf8_string());
}

void ZemloFrame::OnSaveLocation(wxCommandEvent&)
{
    if (m_profile->restorelock) {
        m_profile->restorelock = false;
        UpdateProfileFile([](ProfileSettings& stored) { stored.restorelock = false; });
    } else {
        const wxPoint position = GetPosition();
        m_profile->restorelock = true;
        m_profile->restorex = position.x;
        m_profile->restorey = position.y;
        UpdateProfileFile([position](ProfileSettings& stored) {
            stored.restorelock = true;
            stored.restorex = position.x;
            stored.restorey = position.y;
        });
    }
    BuildMenuBar();
    BuildContextMenu();
}

void ZemloFrame::OnRestoreLocation(wxCommandEvent&)
{
    Move(RestoredPosition(*m_profile));
}

void ZemloFrame::OnShowMenuBar(wxCommandEvent&)
{
    m_profile->menubar = !m_profile->menubar;
    SetCheck(IdShowMenuBar, m_profile->menubar);
    if (m_terminal.CanSend())
        SetCheck(IdShowStatusBar, m_profile->statusbar);
    if (!m_fullScreen)
        SetMenuBar(m_profile->menubar ? m_menuBar : nullptr);
    UpdateAccelerators();
    UpdateDisplayScale();
}

void ZemloFrame::OnShowStatusBar(wxCommandEvent&)
{
    m_profile->statusbar = !m_profile->statusbar;
    SetCheck(IdShowStatusBar, m_profile->statusbar);
    UpdateStatusBar();
    UpdateDisplayScale();
}

void ZemloFrame::SetScale(double scale)
{
    m_profile->scale = scale;
    m_scale = scale;
    CheckScaleItem();
    UpdateDisplayScale();
}

void ZemloFrame::OnStretch(wxCommandEvent&)
{
    SetScale(-1.0);
}

void ZemloFrame::OnKeepAspect(wxCommandEvent&)
{
    SetScale(0.0);
}

void ZemloFrame::OnZoom(wxCommandEvent& event)
{
    const size_t index = static_cast<size_t>(event.GetId() - IdZoomFirst);
    if (index < m_zoomFactors.size())
        SetScale(m_zoomFactors[index]);
}

void ZemloFrame::OnFullScreen(wxCommandEvent&)
{
    m_fullScreen = !m_fullScreen;
    if (m_fullScreen) {
        const wxPoint position = GetPosition();
        const wxSize client = GetClientSize();
        m_savedGeometry = {position.x, position.y, client.x, client.y};
        ShowKeyPalette();
        SetMenuBar(nullptr);
        UpdateStatusBar();
        ShowFullScreen(true, wxFULLSCREEN_ALL);
    } else {
        ShowFullScreen(false, wxFULLSCREEN_ALL);
        ShowPalette(m_paletteWanted);
        if (m_profile->menubar)
            SetMenuBar(m_menuBar);
        UpdateStatusBar();
        // The client size, not the outer size: the bars and the window
        // frame come back on their own and must not be added twice.
        Move(m_savedGeometry.x, m_savedGeometry.y);
        SetClientSize(m_savedGeometry.clientWidth, m_savedGeometry.clientHeight);
    }
    UpdateAccelerators();
    UpdateDisplayScale();
}

// --- key palette -------------------------------------------------------------------

// The palette sits below the display, never in full screen.
int ZemloFrame::PaletteHeight() const
{
    return m_palette && m_palette->IsShown() ? m_palette->GetBestSize().y : 0;
}

// Shown or hidden in this window; new windows follow the last choice.
void ZemloFrame::OnKeyPalette(wxCommandEvent&)
{
    m_paletteWanted = !m_paletteWanted;
    m_host.SetKeyPaletteShown(m_paletteWanted);
    SetCheck(IdKeyPalette, m_paletteWanted);
    ShowKeyPalette();
    UpdateDisplayScale();
}

// The display keeps its size: the window grows or shrinks by the palette.
void ZemloFrame::ShowKeyPalette()
{
    const int before = PaletteHeight();
    ShowPalette(m_paletteWanted && !m_fullScreen);
    if (m_fullScreen)
        return;
    const wxSize client = GetClientSize();
    SetClientSize(client.x, client.y - before + PaletteHeight());
}

// The palette's buttons are made when it is first shown: most windows never
// show it, and its dozens of buttons are a good part of a window's start.
void ZemloFrame::ShowPalette(bool show)
{
    if (!m_palette && !show)
        return;
    if (!m_palette)
        m_palette = new ZemloKeyPalette(this, [this](int key) { SendPaletteKey(key); });
    m_palette->Show(show);
}

// Sent as typing the key sends it; the keyboard goes back to the display.
void ZemloFrame::SendPaletteKey(int key)
{
    if (!StopScriptByKey())
        m_terminal.SendKeySequence(SingleKey(key));
    m_canvas->SetFocus();
}

// MicroTutor windows and the help window run from a floppy, not a host.
bool ZemloFrame::BootsFromFloppy()
{
    return m_profile->MTUTORBOOT || (m_terminal.Connection() && m_terminal.Connection()->ConnType() == ConnTypeLocal);
}

void ZemloFrame::OnConnectAgain(wxCommandEvent&)
{
    m_host.DoConnect(std::make_unique<ProfileSettings>(*m_profile));
}

// --- status bar ------------------------------------------------------------------

void ZemloFrame::UpdateStatusBar()
{
    const bool wanted = !m_fullScreen && m_profile->statusbar;
    const wxSize outer = GetSize();
    const wxSize client = GetClientSize();
    wxStatusBar* bar = GetStatusBar();
    if (wanted && !bar) {
        bar = CreateStatusBar(kStatusFields, wxSTB_DEFAULT_STYLE, wxID_ANY, "statusBar");
        wxString connectionText;
        ZemloConnection* connection = m_terminal.Connection();
        if (connection)
            connectionText = ConnectionStatusText(connection->ConnType(), m_profile->host, connection->m_connMode);
        bar->SetStatusText(InitialConnectionStatusText(BootsFromFloppy(), connection != nullptr,
                                                       connection && connection->m_connected, connectionText),
                           kFieldConnection);
        bar->SetStatusText(m_zoomNotice, kFieldSelection);
        UpdateSessionStatus();
        FitStatusFields();
    } else if (!wanted && bar) {
        SetStatusBar(nullptr);
        bar->Destroy();
    } else {
        return;
    }
    const wxSize newClient = GetClientSize();
    SetSize(outer.x, outer.y + client.y - newClient.y);
}

// --- run scripts -------------------------------------------------------------------

void ZemloFrame::OnSendData(const unsigned char* data, int length)
{
    if (m_script)
        m_script->Target().NoteSent(data, length);
}

void ZemloFrame::OnRunScript(wxCommandEvent&)
{
    wxFileDialog dialog(this, _("Run Script"), wxEmptyString, wxEmptyString,
                        _("Run scripts (*.zrs)|*.zrs|All files|*"), wxFD_OPEN | wxFD_FILE_MUST_EXIST,
                        wxDefaultPosition, wxDefaultSize, "filedlg");
    if (dialog.ShowModal() == wxID_CANCEL)
        return;
    RunScriptFile(dialog.GetPath());
}

// A script is parsed whole before its first step: a bad line starts
// nothing. A new script replaces one that runs.
void ZemloFrame::RunScriptFile(const wxString& path)
{
    std::ifstream in(path.utf8_string(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) {
        wxMessageBox(wxString::Format(_("Cannot read the script %s"), path), _("Run Script"), wxOK | wxICON_ERROR,
                     this);
        return;
    }
    std::vector<ScriptStep> steps;
    ScriptError error;
    if (!ParseScript(text.str(), [](const std::string& name) { return std::getenv(name.c_str()); }, steps, error)) {
        wxMessageBox(wxString::Format(_("%s, line %d: %s"), path, error.line, wxString::FromUTF8(error.reason)),
                     _("Run Script"), wxOK | wxICON_ERROR, this);
        return;
    }
    m_script = std::make_unique<ScriptSession>(m_terminal, std::move(steps),
                                               [this](const std::string& file, std::string& problem) {
                                                   wxString message;
                                                   if (WriteScreenImage(ScreenImage(), wxString::FromUTF8(file), message))
                                                       return true;
                                                   problem = message.utf8_string();
                                                   return false;
                                               });
    AdvanceScript();
}

// The status bar shows the line the script waits at; a wait that runs out
// or an output that cannot be written ends the run with a box that says
// where, and what the screen showed then.
void ZemloFrame::AdvanceScript()
{
    if (!m_script)
        return;
    const RunState state = m_script->Advance();
    const wxString status = wxString::FromUTF8(ScriptStatusText(state, m_script->Runner()));
    if (state == RunState::Waiting) {
        SetStatus(kFieldSelection, status);
        const int64_t deadline = m_script->DeadlineMs();
        if (deadline != ScriptRunner::kNoDeadline)
            m_scriptTimer.StartOnce(static_cast<int>(std::clamp<int64_t>(deadline - m_script->NowMs(), 1, INT32_MAX)));
        return;
    }
    const wxString screen = wxString::FromUTF8(m_script->Target().ScreenText());
    EndScript(status);
    if (state != RunState::Finished)
        wxMessageBox(status + "\n\n" + _("The screen text then:") + "\n" + screen, _("Run Script"),
                     wxOK | wxICON_WARNING, this);
}

void ZemloFrame::EndScript(const wxString& status)
{
    m_scriptTimer.Stop();
    m_script.reset();
    m_terminal.m_maskKeysInTrace = false;
    SetStatus(kFieldSelection, status);
}

bool ZemloFrame::StopScriptByKey()
{
    if (!m_script)
        return false;
    m_terminal.StopPaste();
    EndScript(_("Script stopped by a typed key"));
    return true;
}
