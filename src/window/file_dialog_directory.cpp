// The file dialogs' shared directory (see file_dialog_directory.h).
#include "window/file_dialog_directory.h"

namespace {
wxString& Directory()
{
    static wxString directory;
    return directory;
}
}  // namespace

const wxString& FileDialogDirectory() { return Directory(); }

void RememberFileDialogDirectory(const wxString& directory) { Directory() = directory; }
