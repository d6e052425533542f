// ZemloFrame: one terminal window.
//
// The top-level window around a ZemloTerminal engine: it owns its terminal
// (and through it the connection), the canvas that paints the display, the
// menu bar with its File, Edit, View and Help menus, the context menu, the
// optional three-field status bar, the title, the deadline timer,
// window-location memory and full screen. It is the terminal's
// TerminalHost, implemented with the toolkit, and its canvas's CanvasHost
// (zemlo_frame_canvas.cpp), and reaches the application only through the
// FrameHost it is given.
//
// Deadlines: the terminal keeps its clocks (display tick, MicroTutor ticks,
// resume, paste) as deadlines; the window keeps one one-shot timer set to
// the next of them, set again whenever the terminal says they changed, and
// serves them (ZemloTerminal::OnDeadline) when it fires.
//
// Run scripts: File > "Run Script..." plays a script in the window through
// a ScriptSession (script_session.h), advanced after every driver-loop run
// and deadline and at its own deadline; a key the user types stops it. The clipboard
// commands (copy text, copy screen, paste) and the Ctrl menu shortcuts are
// in zemlo_frame_clipboard.cpp.
//
// Driver loop: the connection's wake-up (WakeUp, through a GuiWaker),
// idle events and the display tick run the engine's loop. A wake-up runs
// it at once, from the main loop's poll; while the engine says more work
// is waiting, idle events carry it on. A quiet window sleeps until the
// connection's receiver thread wakes it, so it costs no processor time.
//
// Repaints: each refresh of the engine takes the rectangle of the display
// drawn since the last (DamageOf), then paints just that part of the canvas
// at once (DisplaySurface), unless a paint began less than a frame ago; then everything changed meanwhile is painted when that
// frame is over (a one-shot timer). So one echoed character costs a tiny
// paint without waiting for a frame, and a flood at most one paint per
// frame. A change found by any paint (a toolkit paint clipped to an
// expose, say) stays unpainted (UnpaintedArea) until a paint reaches it.
//
// Threading: GUI thread, except WakeUp, which any thread may call.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include <wx/bitmap.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/print.h>
#include <wx/timer.h>

#include "engine/zemlo_terminal.h"
#include "profiles/profile_consent.h"
#include "window/canvas_host.h"
#include "window/display_damage.h"
#include "window/display_surface.h"
#include "window/frame_host.h"
#include "window/gui_waker.h"
#include "window/paint_timing.h"
#include "window/screen_output_settings.h"
#include "window/script_session.h"
#include "window/unpainted_area.h"
#include "window/window_geometry.h"
#include "window/window_placement.h"

class ProfileSettings;
class ZemloCanvas;
class ZemloKeyPalette;
class PangoFontRenderer;
class TerminalAccessible;

// Menu and command identifiers of the terminal window.
enum ZemloCommand {
    IdShowMenuBar = 1,
    IdShowStatusBar = 2,
    IdStretch = 3,
    IdKeepAspect = 4,
    IdSaveLocation = 5,
    IdRestoreLocation = 6,
    IdZoomFirst = 7,
    IdCopyScreen = 39,
    IdConnectAgain = 40,
    IdResetMtutor = 41,
    IdSessionSettings = 42,
    IdSaveScreen = 43,
    IdSaveGswAudio = 44,
    IdHelpKeyboard = 45,
    IdHelpIndex = 46,
    IdPastePrintout = 47,
    IdFullScreen = 48,
    IdRunScript = 49,
    IdKeyPalette = 90,
    IdExecuteUrl = 56,
    IdMailTo = 57,
    IdSearchThis = 58,
    IdColorizeFirst = 59,  // the ten TUTOR colorization commands
    IdColorizeLast = 68,
};

// How the toolkit lays out the pixels of a 512 x 512 32-bit bitmap; false
// when it gives no raw access to them, and no window can draw.
bool ProbePixelLayout(PixelLayout& layout);

class ZemloFrame : public wxFrame, public TerminalHost, public CanvasHost {
public:
    ZemloFrame(FrameHost& host, const wxString& title, std::unique_ptr<ProfileSettings> profile,
               std::unique_ptr<ZemloConnection> connection);
    ~ZemloFrame() override;

    ProfileSettings& Profile() { return *m_profile; }
    ZemloTerminal& Terminal() { return m_terminal; }
    const ZemloTerminal& Terminal() const { return m_terminal; }

    // The canvas's host. The display surface is painted by nearest-neighbour
    // enlargement; a paint comes from the toolkit or from RefreshDisplay.
    const DisplayGeometry& Geometry() const override { return m_geometry; }
    bool FullScreenMode() const override { return m_fullScreen; }
    bool FancyScale() const override;
    const SelectionRegion& Selection() const override { return m_selectionRegion; }
    const wxBitmap& DisplayBitmap() override;
    const wxBitmap& SelectionBitmap() override;
    const uint32_t* PaintPixels() const override;
    wxBitmap& HiResBitmap() override { return m_hiResBitmap; }
    bool PaintDisplaySurface(wxDC& dc) override;
    bool PaintDisplaySurface(cairo_t* cr) override;
    void PaintBegins() override;
    void PaintEnds(const wxRect& clip) override;
    bool KeyPressed(const KeyEvent& key) override;
    bool CharacterTyped(const KeyEvent& key) override;
    bool ReadsCapsLock() const override;
    bool MenuShortcutsOn() const override;
    void TouchAt(int x, int y) override;
    void ExternalInput(int value) override;
    void UpdateSelection(int x, int y, int startX, int startY) override;
    wxMenu* ContextMenu() override { return m_contextMenu.get(); }

    void UpdateDisplayScale();
    // Where a dialog of that size opens without covering the display.
    wxPoint BesidePosition(const wxSize& dialog);
    void BuildMenuBar();
    void BuildContextMenu();
    void UpdateStatusBar();
    // The session settings dialog was accepted: the settings it shows are
    // taken over at once, without reconnecting; a floppy drive whose
    // setting changed is opened again or closed.
    void ApplySessionSettings(const ProfileSettings& edited, bool floppy0Changed, bool floppy1Changed);

    // Window list of the application.
    ZemloFrame* m_next = nullptr;
    wxPoint m_openedAt;  // where the window was put when it opened
    ZemloFrame* m_prev = nullptr;

    // TerminalHost
    void RefreshDisplay() override;
    void ClearSelection() override;
    void SetTouchEnabled(bool enabled) override;
    OutlineFontRenderer* FontRenderer() override;
    void UpdateTitle() override;
    void RingBell() override;
    void RequestAttention() override;
    void SetConnectionStatusText(const std::string& text) override;
    void UpdateConnectionStatus() override;
    void UpdateSessionStatus() override;
    void EnableGswAudioSave(bool enabled) override;
    void ShowError(const std::string& message) override;
    void ShowFloppyError(const std::string& text) override;
    void ShowConnectionFailure(int code, const std::string& text) override;
    bool FloppyImageAllowed(int drive, const std::string& path) override;
    std::string Translate(const char* text) const override;
    bool RunMenuShortcut(int key) override;
    void OnMtutorInputPoll() override {}
    int64_t SteadyNanoseconds() const override { return SystemSteadyNanoseconds(); }
    void DeadlinesChanged() override;
    void Pause(long milliseconds) override { SystemPause(milliseconds); }
    void OperatingSystem(int& identifier, int& major, int& minor) const override;
    void WakeUp() override;
    void OnSendData(const unsigned char* data, int length) override;

    // The selection's text: the copy form, or with url the URL form.
    wxString GetSelectionText(bool url) const;

    // A key the user typed while a script runs stops the script, and is
    // not sent; true when it did.
    bool StopScriptByKey();
    // Runs the script file in this window (File > "Run Script...").
    void RunScriptFile(const wxString& path);

private:
    void AppendViewItems(wxMenu* menu);
    wxMenu* BuildFileMenu();
    wxMenu* BuildHelpMenu();
    wxMenu* BuildEditMenu();
    void AppendClipboardItems(wxMenu* menu, bool contextMenu);
    bool HasPasteCommands();
    wxString Label(const wxString& label, const char* accelerator) const;
    void EnableSelectionItems(bool copy, bool search);
    void SetCheck(int id, bool on);
    void CheckScaleItem();
    void UpdateAccelerators();
    void SetStatus(int field, const wxString& text);
    bool BootsFromFloppy();
    void RunFailureDialog(int code, wxString text);
    void UpdateProfileFile(const std::function<void(ProfileSettings&)>& change);
    // The zoom this window's screen can show for the chosen one.
    double ZoomForScreen();
    void ShowZoomNotice(double shown);
    void SnapClientSize(const wxSize& size);
    void FitStatusFields();

    void OnIdleEvent(wxIdleEvent& event);
    void OnWoken();
    bool RunDriverLoop();
    void PaintUnpainted();
    void PaintWhenFrameIsOver();
    void OnDeadlineTimer();
    void OnRunScript(wxCommandEvent& event);
    // The running script's next steps, after anything that may move it on.
    void AdvanceScript();
    void EndScript(const wxString& status);
    void OnClose(wxCloseEvent& event);
    void OnActivate(wxActivateEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnIconize(wxIconizeEvent& event);
    void OnMove(wxMoveEvent& event);
    void OnCloseCommand(wxCommandEvent& event);
    void OnShowMenuBar(wxCommandEvent& event);
    void OnShowStatusBar(wxCommandEvent& event);
    void OnStretch(wxCommandEvent& event);
    void OnKeepAspect(wxCommandEvent& event);
    void OnZoom(wxCommandEvent& event);
    void OnSaveLocation(wxCommandEvent& event);
    void OnRestoreLocation(wxCommandEvent& event);
    void OnFullScreen(wxCommandEvent& event);
    void OnConnectAgain(wxCommandEvent& event);
    void OnSaveGswAudio(wxCommandEvent& event);
    void OnSessionSettings(wxCommandEvent& event);
    void OnKeyPalette(wxCommandEvent& event);
    void SendPaletteKey(int key);
    void ShowKeyPalette();
    void ShowPalette(bool show);
    int PaletteHeight() const;
    void OnResetMtutor(wxCommandEvent& event);
    void OnCopy(wxCommandEvent& event);
    void OnCopyScreen(wxCommandEvent& event);
    void OnPaste(wxCommandEvent& event);
    void OnUpdatePaste(wxUpdateUIEvent& event);
    void OnPrint(wxCommandEvent& event);
    void OnPageSetup(wxCommandEvent& event);
    void OnPrintPreview(wxCommandEvent& event);
    void OnSaveScreen(wxCommandEvent& event);
    void OnColorize(wxCommandEvent& event);
    void OnExecuteUrl(wxCommandEvent& event);
    void OnMailTo(wxCommandEvent& event);
    void OnSearchThis(wxCommandEvent& event);
    void OpenAddress(const wxString& address);
    void AppendSelectionCommandItems(wxMenu* menu);
    void AppendColorizationItems(wxMenu* menu);
    bool HasColorization();
    ScreenOutputSettings& ScreenOutput();
    // The display as an RGB image, and as ink on paper for printing.
    wxImage ScreenImage();
    wxImage PaperImage();
    std::unique_ptr<wxPrintout> MakePrintout();
    void SetScale(double scale);
    void RunShellFirst();
    // The stored answer about a profile file's command or image, or the
    // user's, asked now and kept.
    bool ProfileAllows(ConsentSubject subject, const wxString& value);
    // The display's changes since the last call, also noted for the bitmap.
    DamageRect TakeDamage();

    FrameHost& m_host;
    std::unique_ptr<ProfileSettings> m_profile;
    std::unique_ptr<PangoFontRenderer> m_fontRenderer;
    ZemloCanvas* m_canvas = nullptr;
    std::unique_ptr<TerminalAccessible> m_accessible;  // the canvas for screen readers
    ZemloKeyPalette* m_palette = nullptr;  // made when first shown
    bool m_paletteWanted = false;
    wxMenuBar* m_menuBar = nullptr;  // owned while hidden, by the frame while shown
    std::unique_ptr<wxMenu> m_contextMenu;
    wxTimer m_deadlineTimer;  // one-shot, at the terminal's next deadline
    wxBitmap m_displayBitmap;
    wxBitmap m_selectionBitmap;
    wxBitmap m_hiResBitmap;
    DamageRect m_unshownDamage;  // changed since the bitmap was filled
    DisplaySurface m_displaySurface;
    bool m_connectionReported = false;  // the busy cursor's end
    UnpaintedArea m_unpaintedArea;
    bool m_painting = false;
    wxTimer m_framePaintTimer;  // paints what waits when the frame is over
    bool m_selectionStale = true;

    double m_scale = 1.0;
    DisplayGeometry m_geometry;
    bool m_fullScreen = false;
    WindowedGeometry m_savedGeometry;
    wxString m_zoomNotice;  // why the chosen zoom is not shown, or empty
    int m_lastDisplay = -1;  // the screen the window was last on
    std::vector<double> m_zoomFactors;
    double m_contentScale = 1.0;
    SelectionRegion m_selectionRegion;
    bool m_failureShown = false;
    PaintTiming m_paintTiming;
    // Before the connection, which wakes it from its threads.
    GuiWaker m_waker{[this] { OnWoken(); }};
    bool m_inDriverLoop = false;
    // Last: destroyed first, with its connection, whose threads wake the
    // window until then.
    ZemloTerminal m_terminal;
    // A script running in the window (File > "Run Script..."), and the
    // timer of its waits; on the terminal, so after it.
    std::unique_ptr<ScriptSession> m_script;
    wxTimer m_scriptTimer;

    wxDECLARE_EVENT_TABLE();
};
