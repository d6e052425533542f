// ZemloKeyPalette: a panel with a button for each PLATO key a PC keyboard
// lacks (NEXT, BACK, HELP, ... ASSIGN, TAB) and a Shift toggle for their
// shifted forms.
//
// Labels are the key legends and tooltips name the PC keys that type the
// same key, both from the keyboard's own tables (engine/key_names.h). A
// click hands the PLATO key to the owner's send function, which sends it
// the way typing does and gives the keyboard focus back to the display.
//
// Threading: GUI thread only.
#pragma once

#include <array>
#include <functional>

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/tglbtn.h>

#include "engine/key_names.h"

class ZemloKeyPalette : public wxPanel {
public:
    ZemloKeyPalette(wxWindow* parent, std::function<void(int key)> send);

    // The PLATO key the button at index i sends now.
    int KeyAt(size_t i) const { return PaletteKey(kPaletteKeys[i], m_shift->GetValue()); }

private:
    void Relabel();
    void OnKey(size_t index);

    std::function<void(int)> m_send;
    std::array<wxButton*, kPaletteKeyCount> m_buttons{};
    wxToggleButton* m_shift = nullptr;
};

// "Ctrl+Shift+F10"-style names of the PC keys that type a PLATO key.
wxString PcKeysText(int platoKey);
