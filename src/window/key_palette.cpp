// ZemloKeyPalette; see key_palette.h.
#include "window/key_palette.h"

#include <wx/accel.h>
#include <wx/intl.h>
#include <wx/sizer.h>

#include "window/wx_key_table.h"

namespace {
// Three rows: the 21 keys and Shift.
constexpr int kColumns = 8;

// An empty name means that WxKeyOfPcKey gave a negative code for the stroke; PcKeysText relies on
// this to leave the stroke out.
wxString StrokeName(const PcKeyStroke& stroke)
{
    const int wxKey = WxKeyOfPcKey(stroke.pcKey);
    if (wxKey < 0)
        return wxString();
    int flags = 0;
    if (stroke.control)
        flags |= wxACCEL_CTRL;
    if (stroke.alt)
        flags |= wxACCEL_ALT;
    if (stroke.shift)
        flags |= wxACCEL_SHIFT;
    return wxAcceleratorEntry(flags, wxKey).ToString();
}
}  // namespace

wxString PcKeysText(int platoKey)
{
    wxString keys;
    for (const PcKeyStroke& stroke : PcKeyStrokesFor(platoKey)) {
        const wxString name = StrokeName(stroke);
        // Skipping here, before the separator is added, keeps ", " strictly between two names.
        if (name.empty())
            continue;
        if (!keys.empty())
            keys += ", ";
        keys += name;
    }
    return keys;
}

// The panel is the parent of the buttons and the toggle, so the toolkit destroys them with it and
// the stored pointers are never deleted here.
ZemloKeyPalette::ZemloKeyPalette(wxWindow* parent, std::function<void(int key)> send)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "keyPalette"),
      m_send(std::move(send))
{
    auto* grid = new wxGridSizer(kColumns, 0, 0);
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        m_buttons[i] = new wxButton(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
        // A click leaves the keyboard with the display.
        m_buttons[i]->SetCanFocus(false);
        // The handler captures the position, not the key, because the key at a position depends on
        // the Shift toggle at the moment of the click.
        m_buttons[i]->Bind(wxEVT_BUTTON, [this, i](wxCommandEvent&) { OnKey(i); });
        grid->Add(m_buttons[i], 1, wxEXPAND);
    }
    m_shift = new wxToggleButton(this, wxID_ANY, _("Shift"), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    m_shift->SetToolTip(_("Shows and sends the shifted keys"));
    m_shift->SetCanFocus(false);
    m_shift->Bind(wxEVT_TOGGLEBUTTON, [this](wxCommandEvent&) { Relabel(); });
    grid->Add(m_shift, 1, wxEXPAND);
    SetSizer(grid);
    // This has to follow the creation of m_shift, which KeyAt dereferences; until here the buttons
    // have empty labels.
    Relabel();
}

void ZemloKeyPalette::Relabel()
{
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        const int key = KeyAt(i);
        m_buttons[i]->SetLabel(wxString::FromUTF8(PlatoKeyLegend(key)));
        m_buttons[i]->SetToolTip(wxString::Format(_("PC keys: %s"), PcKeysText(key)));
    }
    // The buttons fit their text exactly, so new legends can change the sizes the grid has to work
    // with.
    Layout();
}

void ZemloKeyPalette::OnKey(size_t index)
{
    m_send(KeyAt(index));
}
