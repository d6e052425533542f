// The name field of a toolkit save dialog, made to save on Return.
//
// GTK's file chooser makes its Save button (the dialog's default) usable
// only a moment after the name field changed, so a name typed briskly and
// confirmed with Return at once was not saved: Return met a default that
// could not act. Here the Save button follows the name field at once:
// usable whenever a name is typed.
//
// Threading: GUI thread only.
#pragma once

#include <wx/filedlg.h>

// Call before the dialog is shown.
void SaveOnReturn(wxFileDialog& dialog);
