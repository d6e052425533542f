// The terminal window's menus: the menu bar, the context menu and the View
// items both carry. Menus are always rebuilt whole.
#include <string>

#include "profiles/profile_settings.h"
#include "window/menu_accelerators.h"
#include "window/selection_commands.h"
#include "window/zemlo_frame.h"

namespace {
// A null connection counts as not a host window, so callers may dereference the connection once
// this has returned true.
bool IsHostWindow(ZemloConnection* connection)
{
    return connection && connection->ConnType() == ConnTypeHost;
}
}  // namespace

// The accelerator is the tab-led suffix the toolkit parses into a shortcut. With UseAccel off the
// item gets none, so FindShortcut can't match it either. The setting is read as the item is built,
// so a change shows only after a rebuild.
wxString ZemloFrame::Label(const wxString& label, const char* accelerator) const
{
    return m_profile->UseAccel ? label + accelerator : label;
}

wxMenu* ZemloFrame::BuildFileMenu()
{
    auto* menu = new wxMenu;
    menu->Append(wxID_NEW, Label(_("New Terminal Window..."), "\tCtrl-N"), _("New Terminal Window"));
    // Reset MicroTutor and Connect Again exclude each other: a MTUTORBOOT profile gets the first,
    // other profiles the second if connected to a host, and a window that is neither gets none.
    if (m_profile->MTUTORBOOT)
        menu->Append(IdResetMtutor, _("Reset MicroTutor"), _("Reset the MicroTutor boot process"));
    if (!m_profile->MTUTORBOOT && IsHostWindow(m_terminal.Connection()))
        menu->Append(IdConnectAgain, Label(_("Connect Again"), "\tCtrl-Shift-N"), _("Connect to the same host"));
    menu->AppendSeparator();
    menu->Append(IdSaveScreen, Label(_("Save Screen"), "\tCtrl-S"), _("Save screen image to file"));
    if (IsHostWindow(m_terminal.Connection())) {
        // Enabled once the host speaks the classic protocol.
        menu->Append(IdSaveGswAudio, _("Save GSW Audio"), _("Save GSW sound to audio file"))
            ->Enable(m_terminal.Connection()->m_connMode == ConnModeClassic);
    }
    menu->Append(wxID_PRINT, Label(_("Print..."), "\tCtrl-P"), _("Print screen content"));
    menu->Append(wxID_PRINT_SETUP, _("Page Setup..."), _("Printout page setup"));
    menu->Append(wxID_PREVIEW, _("Print Preview"), _("Preview screen print"));
    menu->AppendSeparator();
    // Before the profile items: the last three items keep their places.
    menu->Append(IdRunScript, _("Run Script..."), _("Run a script of keys and waits in this window"));
    menu->Append(wxID_PREFERENCES, _("Edit Profiles..."), _("Set program configuration"));
    if (!m_profile->m_helpWindow)
        menu->Append(IdSessionSettings, _("Session Settings..."), _("Set the session settings"));
    menu->AppendSeparator();
    menu->Append(wxID_CLOSE, Label(_("Close"), "\tCtrl-W"), _("Close this window"));
    menu->Append(wxID_EXIT, _("Exit"), _("Quit this program"));
    return menu;
}

// Execute URL, Mail to... and Search this...: enabled by a selection.
void ZemloFrame::AppendSelectionCommandItems(wxMenu* menu)
{
    // Each build starts these three disabled, whatever is selected. RunMenuShortcut still finds
    // their shortcuts then and returns true, but sends no command unless an update handler enables
    // the item.
    menu->Append(IdExecuteUrl, Label(_("Execute URL"), "\tCtrl-X"), _("Execute URL"))->Enable(false);
    menu->Append(IdMailTo, Label(_("Mail to..."), "\tCtrl-M"), _("Mail to..."))->Enable(false);
    menu->Append(IdSearchThis, Label(_("Search this..."), "\tCtrl-G"), _("Search this..."))->Enable(false);
}


wxMenu* ZemloFrame::BuildHelpMenu()
{
    auto* menu = new wxMenu;
    menu->Append(wxID_ABOUT, _("About Zemlo"), _("Show about dialog"));
    menu->Append(IdHelpKeyboard, _("Zemlo keyboard"), _("Show keyboard description"));
    menu->Append(IdHelpIndex, _("Zemlo help"), _("Show Zemlo help index"));
    return menu;
}

// Copy and paste: the head of the Edit menu and of the context menu. The
// paste commands exist only where keys can be typed (local boot, host).
void ZemloFrame::AppendClipboardItems(wxMenu* menu, bool contextMenu)
{
    menu->Append(IdCopyScreen, _("Copy Screen"), _("Copy screen to clipboard"));
    menu->Append(wxID_COPY, Label(_("Copy text"), "\tCtrl-C"), _("Copy text only to clipboard"))->Enable(false);
    if (!HasPasteCommands())
        return;
    // Only the label differs between the two menus. The identifier is the same, and OnPaste tells
    // plain text from printout by identifier alone.
    menu->Append(wxID_PASTE, Label(contextMenu ? _("Paste ASCII") : _("Paste plain text"), "\tCtrl-V"),
                 _("Paste plain text"));
    menu->Append(IdPastePrintout, _("Paste Printout"), _("Paste Cyber printout format"));
}

// Relies on the order of the connection types: those that take typed keys must come before
// ConnTypeTest. Without a connection there are no paste commands, and so no colorization items.
bool ZemloFrame::HasPasteCommands()
{
    return m_terminal.Connection() && m_terminal.Connection()->ConnType() < ConnTypeTest;
}

wxMenu* ZemloFrame::BuildEditMenu()
{
    auto* menu = new wxMenu;
    AppendClipboardItems(menu, false);
    menu->AppendSeparator();
    AppendSelectionCommandItems(menu);
    // The separator is added along with the items, so the menu never ends in a bare line.
    if (HasColorization()) {
        menu->AppendSeparator();
        AppendColorizationItems(menu);
    }
    return menu;
}

// Runs once for the menu bar and once for the context menu, giving both the same identifiers. That
// is why SetCheck has to update two items for one setting.
void ZemloFrame::AppendViewItems(wxMenu* menu)
{
    menu->AppendCheckItem(IdShowMenuBar, _("Display menu bar"), _("Display menu bar"))->Check(m_profile->menubar);
    if (!m_profile->m_helpWindow)
        menu->AppendCheckItem(IdShowStatusBar, _("Display status bar"), _("Display status bar"))
            ->Check(m_profile->statusbar);
    menu->AppendCheckItem(IdKeyPalette, _("Key Palette"), _("Show buttons for the PLATO keys a PC keyboard lacks"))
        ->Check(m_paletteWanted);
    menu->AppendSeparator();
    if (m_profile->restorelock)
        menu->Append(IdSaveLocation, _("Save location on close"), _("Save window location on close"));
    else
        menu->Append(IdSaveLocation, _("Save location now"), _("Save window location now"));
    menu->Append(IdRestoreLocation, _("Restore Location"), _("Restore window location"));
    menu->AppendSeparator();
    // The list ends at the first factor that is zero or negative, or at the vector's end: {1, 2,
    // 0} gives identifiers 7 and 8. Identifiers from 39 on belong to other commands, so there is
    // room for 32 factors.
    for (size_t i = 0; i < m_zoomFactors.size() && m_zoomFactors[i] > 0; ++i) {
        const wxString label = ZoomLabel(m_contentScale, m_zoomFactors[i]);
        menu->AppendRadioItem(IdZoomFirst + static_cast<int>(i), label, label);
    }
    // These follow the zoom items without a separator so that all of them form one radio group, in
    // which checking one clears the rest.
    menu->AppendRadioItem(IdStretch, _("Stretch display"), _("Stretch display"));
    menu->AppendRadioItem(IdKeepAspect, _("Keep aspect ratio"), _("Keep aspect ratio"));
    menu->AppendSeparator();
    menu->Append(IdFullScreen, Label(_("Full Screen"), "\tCtrl-U"), _("Display in full screen mode"));
}

// The new bar is built in full before the old one is replaced, and m_menuBar points to it even
// when it is not shown, because RunMenuShortcut searches it there.
void ZemloFrame::BuildMenuBar()
{
    wxMenuBar* old = m_menuBar;
    m_menuBar = new wxMenuBar;
    m_menuBar->Append(BuildFileMenu(), _("File"));
    m_menuBar->Append(BuildEditMenu(), _("Edit"));
    auto* view = new wxMenu;
    AppendViewItems(view);
    m_menuBar->Append(view, _("View"));
    m_menuBar->Append(BuildHelpMenu(), _("Help"));
    for (size_t i = 0; i < m_menuBar->GetMenuCount(); ++i)
        HideStockAccelerators(m_menuBar->GetMenu(i));
    // Must be read before SetMenuBar changes the answer. It is false on the first build, when
    // there is no old bar.
    const bool installed = old && GetMenuBar() == old;
    if (!m_fullScreen && m_profile->menubar)
        SetMenuBar(m_menuBar);
    else if (installed)
        SetMenuBar(nullptr);
    // Only now has the frame let go of the old bar, by replacement or by SetMenuBar(nullptr).
    // Deleting it sooner would leave the frame with a dangling pointer.
    delete old;
    // Needs the new bar in place, as it compares the frame's bar with m_menuBar.
    UpdateAccelerators();
    CheckScaleItem();
}

// The TUTOR colorization items exist for authors with TutorColor on, in a
// window that types into a host or a local boot, as pasting does.
bool ZemloFrame::HasColorization()
{
    return m_profile->TutorColor && HasPasteCommands();
}

void ZemloFrame::AppendColorizationItems(wxMenu* menu)
{
    const auto& commands = ColorizationCommands();
    // The index sets both shortcut and identifier: command 3 gets Ctrl-3 and 59 + 3 = 62, from
    // which OnColorize subtracts 59 again. An eleventh command would pass IdColorizeLast.
    for (size_t i = 0; i < commands.size(); ++i) {
        const wxString label = wxString::FromUTF8(commands[i].label);
        const std::string accelerator = "\tCtrl-" + std::to_string(i);
        menu->Append(IdColorizeFirst + static_cast<int>(i), Label(label, accelerator.c_str()), label);
    }
}

void ZemloFrame::BuildContextMenu()
{
    // Assigning the new menu destroys the previous one, so no pointer to the old menu or its items
    // may be kept across this call.
    m_contextMenu = std::make_unique<wxMenu>();
    AppendClipboardItems(m_contextMenu.get(), true);
    m_contextMenu->AppendSeparator();
    AppendSelectionCommandItems(m_contextMenu.get());
    m_contextMenu->AppendSeparator();
    if (!m_profile->m_helpWindow) {
        m_contextMenu->Append(IdSessionSettings, _("Session Settings..."), _("Set the session settings"));
        m_contextMenu->AppendSeparator();
    }
    AppendViewItems(m_contextMenu.get());
    if (HasColorization()) {
        m_contextMenu->AppendSeparator();
        AppendColorizationItems(m_contextMenu.get());
    }
    HideStockAccelerators(m_contextMenu.get());
    CheckScaleItem();
}

// While the menu bar is not installed its shortcuts still work, as the
// context menu shows them.
void ZemloFrame::UpdateAccelerators()
{
    // An installed bar handles its own shortcuts, so the table is filled only while the bar is
    // absent and UseAccel is on.
    const bool barInstalled = m_menuBar && GetMenuBar() == m_menuBar;
    SetAcceleratorTable(m_profile->UseAccel && !barInstalled ? MenuBarAccelerators(m_menuBar) : wxNullAcceleratorTable);
}

// Either menu may not exist yet, and an item may be absent, like the status bar item in a help
// window; both cases are passed over.
void ZemloFrame::SetCheck(int id, bool on)
{
    for (wxMenuItem* item : {m_menuBar ? m_menuBar->FindItem(id) : nullptr,
                             m_contextMenu ? m_contextMenu->FindItem(id) : nullptr})
        if (item && item->IsCheckable())
            item->Check(on);
}

void ZemloFrame::CheckScaleItem()
{
    int id = -1;
    if (m_scale == -1.0)
        id = IdStretch;
    else if (m_scale == 0.0)
        id = IdKeepAspect;
    else
        for (size_t i = 0; i < m_zoomFactors.size(); ++i)
            if (m_zoomFactors[i] == m_scale)
                id = IdZoomFirst + static_cast<int>(i);
    if (id >= 0)
        SetCheck(id, true);
}
