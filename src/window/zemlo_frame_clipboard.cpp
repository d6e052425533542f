// The terminal window's clipboard commands: "Copy text" (the selection's
// text), "Copy Screen" (the display image), the two paste commands, which
// hand clipboard text to the engine's paste, and Ctrl menu shortcuts.
#include <memory>

#include <wx/accel.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/log.h>

#include "window/zemlo_frame.h"

namespace {
// The text as UTF-16 code units, characters beyond the BMP as surrogate
// pairs.
std::u16string Utf16Of(const wxString& text)
{
    std::u16string units;
    for (wxUniChar c : text) {
        const char32_t ch = c.GetValue();
        if (ch < 0x10000) {
            units += static_cast<char16_t>(ch);
        } else {
            units += static_cast<char16_t>(0xD800 + ((ch - 0x10000) >> 10));
            units += static_cast<char16_t>(0xDC00 + ((ch - 0x10000) & 0x3FF));
        }
    }
    return units;
}

bool ClipboardHasText()
{
    return wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT);
}

// Gives data to the clipboard, which owns it from then on; reports what
// went wrong.
void PutOnClipboard(wxDataObject* data, const wxString& failure)
{
    std::unique_ptr<wxDataObject> owned(data);
    wxClipboardLocker clipboard;
    if (!clipboard) {
        wxLogError("%s", _("Can't open clipboard."));
        return;
    }
    if (!wxTheClipboard->SetData(owned.release()))
        wxLogError("%s", failure);
}

// The item of a menu (or its submenus) whose shortcut is Ctrl+key.
wxMenuItem* FindShortcut(wxMenu* menu, int key)
{
    if (!menu)
        return nullptr;
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (wxMenuItem* inner = FindShortcut(item->GetSubMenu(), key))
            return inner;
        const std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
        if (accel && accel->GetFlags() == wxACCEL_CTRL && wxToupper(accel->GetKeyCode()) == wxToupper(key))
            return item;
    }
    return nullptr;
}
}  // namespace

wxString ZemloFrame::GetSelectionText(bool url) const
{
    return wxString::FromUTF8(
        SelectionText(m_terminal.Display().Text(), Selection(), url ? TextForm::Url : TextForm::Copy, m_terminal.Settings().TrimEnd));
}

void ZemloFrame::OnCopy(wxCommandEvent&)
{
    PutOnClipboard(new wxTextDataObject(GetSelectionText(false)), _("Can't copy text to the clipboard"));
}

void ZemloFrame::OnCopyScreen(wxCommandEvent&)
{
    // A copy of the pixels as they are now: the display bitmap changes
    // under the clipboard's feet otherwise.
    const wxBitmap& display = DisplayBitmap();
    const wxBitmap image = display.GetSubBitmap(wxRect(0, 0, display.GetWidth(), display.GetHeight()));
    PutOnClipboard(new wxBitmapDataObject(image), _("Can't copy image to the clipboard"));
}

void ZemloFrame::OnPaste(wxCommandEvent& event)
{
    wxClipboardLocker clipboard;
    if (!clipboard) {
        wxLogError(_("Can't open clipboard."));
        return;
    }
    if (!ClipboardHasText()) {
        wxLogWarning(_("No text data on clipboard"));
        return;
    }
    wxTextDataObject data;
    if (!wxTheClipboard->GetData(data)) {
        wxLogError(_("Can't paste data from the clipboard"));
        return;
    }
    m_terminal.StartPaste(Utf16Of(data.GetText()), event.GetId() == IdPastePrintout);
}

void ZemloFrame::OnUpdatePaste(wxUpdateUIEvent& event)
{
    wxLogNull quiet;
    event.Enable(ClipboardHasText());
}

bool ZemloFrame::RunMenuShortcut(int key)
{
    // The menu bar holds the items even while it is hidden.
    wxMenuItem* item = nullptr;
    for (size_t i = 0; !item && m_menuBar && i < m_menuBar->GetMenuCount(); ++i)
        item = FindShortcut(m_menuBar->GetMenu(i), key);
    if (!item)
        item = FindShortcut(m_contextMenu.get(), key);
    if (!item)
        return false;
    const int id = item->GetId();
    wxUpdateUIEvent update(id);
    update.SetEventObject(this);
    bool enabled = item->IsEnabled();
    if (ProcessWindowEvent(update) && update.GetSetEnabled())
        enabled = update.GetEnabled();
    if (enabled) {
        wxCommandEvent command(wxEVT_MENU, id);
        command.SetEventObject(this);
        ProcessWindowEvent(command);
    }
    return true;
}
