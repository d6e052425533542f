// The name a screen reader speaks for a control that shows no label of its
// own (a list, a text field beside a separate label).
//
// wxWidgets names accessible objects only on Windows; under GTK the name
// is set on the control's ATK object, made for it here.
//
// Threading: GUI thread only.
#pragma once

#include <wx/string.h>

class wxWindow;

void SetAccessibleName(wxWindow* control, const wxString& name);
