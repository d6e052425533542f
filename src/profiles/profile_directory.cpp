/*
 * Keeps one process-wide directory string and answers a platform default while it is empty. The
 * setter only stores the string and creates nothing; creation asks for the directory in force at
 * that moment, so it has to follow the setting.
 */
#include "profiles/profile_directory.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>
#if !defined(__UNIX__) || defined(__APPLE__)
#include <wx/stdpaths.h>
#endif

namespace {

// The static is built on first use, so even a call from another file's static initialiser finds a
// constructed string.
wxString& CurrentDirectory() {
    static wxString directory;
    return directory;
}

#if defined(__UNIX__) && !defined(__APPLE__)
const char kApplicationDirectory[] = "zemlo";

wxString XdgDataHome() {
    wxString dataHome;
    if (wxGetEnv("XDG_DATA_HOME", &dataHome) && wxFileName(dataHome).IsAbsolute()) {
        return dataHome;
    }
    wxFileName fallback = wxFileName::DirName(wxGetHomeDir());
    fallback.AppendDir(".local");
    fallback.AppendDir("share");
    return fallback.GetPath();
}
#endif

}  // namespace

wxString DefaultProfileDirectory() {
#if defined(__UNIX__) && !defined(__APPLE__)
    // DirName takes the last component as a directory too, so GetPath() keeps it.
    wxFileName directory = wxFileName::DirName(XdgDataHome());
    directory.AppendDir(kApplicationDirectory);
    return directory.GetPath();
#else
    return wxStandardPaths::Get().GetUserDataDir();
#endif
}

wxString ProfileDirectory() {
    if (CurrentDirectory().empty()) {
        return DefaultProfileDirectory();
    }
    return CurrentDirectory();
}

void SetProfileDirectory(const wxString& directory) {
    // An empty string brings the default back.
    CurrentDirectory() = directory;
}

bool CreateProfileDirectory() {
    const wxString directory = ProfileDirectory();
    wxLogNull quiet;  // the caller reports the failure in its own words
    return wxFileName::Mkdir(directory, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
}
