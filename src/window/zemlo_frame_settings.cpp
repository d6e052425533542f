// The terminal window's session settings: opening the dialog and taking
// over what it hands back.
#include "profiles/pref_dialog_model.h"
#include "profiles/profile_settings.h"
#include "profiles/terminal_settings_from_profile.h"
#include "window/frame_host.h"
#include "window/wx_colour.h"
#include "window/zemlo_canvas.h"
#include "window/zemlo_frame.h"

void ZemloFrame::OnSessionSettings(wxCommandEvent&)
{
    m_host.ShowSessionSettings(this);
}

void ZemloFrame::ApplySessionSettings(const ProfileSettings& edited, bool floppy0Changed, bool floppy1Changed)
{
    const bool tutorColorChanged = edited.TutorColor != m_profile->TutorColor;
    // Only what the dialog shows: zoom, bars and location changed in the
    // window meanwhile stay as they are.
    CopyKeys(edited, *m_profile, PrefUse::Session, true);
    m_profile->m_chosenFloppy = edited.m_chosenFloppy;
    m_terminal.ApplySettings(ToTerminalSettings(*m_profile));
    if (floppy0Changed)
        m_terminal.SyncFloppy(0);
    if (floppy1Changed)
        m_terminal.SyncFloppy(1);
    m_canvas->SetBackgroundColour(ToColour(m_profile->background));
    if (tutorColorChanged) {
        BuildMenuBar();
        BuildContextMenu();
    }
    UpdateSessionStatus();
    RefreshDisplay();
}
