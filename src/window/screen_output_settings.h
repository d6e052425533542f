// What every terminal window shares for printing and saving the screen: the
// print settings, the page setup (which embeds a copy of the print
// settings) and the directory the screen was last saved to. The application
// owns one and hands it to its windows.
//
// Threading: GUI thread.
#pragma once

#include <wx/cmndata.h>
#include <wx/string.h>

struct ScreenOutputSettings {
    wxPrintData print;
    wxPageSetupDialogData pageSetup;
    wxString saveDirectory;
};
