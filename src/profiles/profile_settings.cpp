#include "profiles/profile_settings.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

#include <sys/stat.h>

#include <wx/convauto.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/strconv.h>

#include "profiles/profile_directory.h"
#include "profiles/profile_values.h"

// cyberserv.org runs a public PLATO host on the classic port 5004.
const char kDefaultProfileHost[] = "cyberserv.org";
const char kDefaultSearchURL[] = "https://duckduckgo.com/?q=";

namespace {

const char kProfileExtension[] = "ppf";
// The start of the scratch file's name during a save; a hidden name without
// the profile extension, so that no listing of profiles shows it.
const char kScratchPrefix[] = ".zemlo-save-";

bool IsUsable(const wxFileName& file) {
    return file.IsOk() && file.HasName();
}

// The part of a profile name after its last directory separator. Both kinds
// of slash count on every system, so that a path typed for another system
// cannot leave the profiles directory either (profile names never contain
// either slash).
wxString NamePart(const wxString& name) {
    static const wxString separators = wxS("/\\") + wxFileName::GetVolumeSeparator();
    const size_t last = name.find_last_of(separators);
    return last == wxString::npos ? name : name.substr(last + 1);
}

// The toolkit's automatic decoding reads the UTF-8 forms of surrogates and
// of values above U+10FFFF as characters, which no encoder takes back: the
// save would stop at an assertion and write nothing in their place. Each such
// character becomes U+FFFD, the replacement character. (File names decoded
// from the directory can hold them too.)
bool IsEncodable(wxUint32 value) {
    return value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
}

bool IsEncodable(const wxString& text) {
    return std::all_of(text.begin(), text.end(), [](wxUniChar c) { return IsEncodable(c.GetValue()); });
}

void MakeEncodable(wxString& text) {
    if (IsEncodable(text)) {  // a read-only scan: writing through iterators costs more
        return;
    }
    for (wxString::iterator it = text.begin(); it != text.end(); ++it) {
        if (!IsEncodable(wxUniChar(*it).GetValue())) {
            *it = wxUniChar(0xFFFD);
        }
    }
}

// The toolkit's automatic decoding gives no text at all for a file that
// starts with a UTF-8 byte-order mark and then holds invalid UTF-8: it would
// load as all defaults, and its next save would lose everything it held.
// Such a file is read as UTF-8 with each invalid byte becoming U+FFFD.
bool ReadProfileText(wxFile& file, wxString& text) {
    if (!file.ReadAll(&text, wxConvAuto())) {
        return false;
    }
    const wxFileOffset length = file.Length();
    if (!text.empty() || length < 3) {
        return true;
    }
    std::string bytes(static_cast<size_t>(length), '\0');
    if (file.Seek(0) != 0 || file.Read(bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        bytes.compare(0, 3, "\xEF\xBB\xBF") != 0) {
        return true;
    }
    // The lenient conversion maps an invalid byte b to U+100000 + b.
    const wxMBConvUTF8 lenient(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    text = wxString(bytes.data() + 3, lenient, bytes.size() - 3);
    for (wxString::iterator it = text.begin(); it != text.end(); ++it) {
        const wxUint32 value = wxUniChar(*it).GetValue();
        if (value >= 0x100000 && value <= 0x1000FF) {
            *it = wxUniChar(0xFFFD);
        }
    }
    return true;
}

bool WriteAll(wxFile& file, const std::string& bytes) {
    const char* next = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const size_t written = file.Write(next, left);
        if (written == 0) {
            return false;
        }
        next += written;
        left -= written;
    }
    return file.Flush();
}

// The saved file keeps the permissions of the file it replaces.
void TakePermissionsOf(const wxString& original, const wxFile& replacement) {
    wxStructStat status;
    if (wxStat(original, &status) == 0) {
        fchmod(replacement.fd(), status.st_mode & 07777);
    }
}

// A failed step: its diagnostic on standard output, its error number kept.
ProfileSaveResult SaveFailed(ProfileSaveResult::Outcome outcome, int error, const wxString& fileName,
                             const char* diagnostic) {
    fputs(diagnostic, stdout);
    return {outcome, error, fileName};
}

}  // namespace

wxString ProfileSaveResult::Message() const {
    wxString text;
    switch (outcome) {
    case Saved: return wxString();
    case NotSavable: return _("The profile has no usable name or no valid settings, so it was not saved.");
    case OpenError: text = _("The profile file could not be created: "); break;
    case WriteError: text = _("The profile file could not be written: "); break;
    case RenameError: text = _("The profile file could not be replaced: "); break;
    }
    return text + fileName + "\n" + wxSysErrorMsgStr(static_cast<unsigned long>(error));
}

ProfileSettings::ProfileSettings() {
    SetDefaults();
}

ProfileSettings::ProfileSettings(const wxString& name, bool load) {
    SetName(name);
    SetDefaults();
    if (load) {
        LoadProfile();
    }
}

void ProfileSettings::SetDefaults() {
    m_helpWindow = false;
    m_valid = true;
    restorelock = false;
    ShellFirst.clear();
    autoconnect = false;
    host = wxString::FromAscii(kDefaultProfileHost);
    port = 5004;
    termtype = -1;
    ShowSignon = false;
    ShowSysName = false;
    ShowHost = true;
    ShowStation = true;
    classicSpeed = false;
    gswenable = true;
    numpadArrows = true;
    ignoreCapLock = false;
    platoKeyboard = false;
    UseAccel = false;
    beep = true;
    DisableShiftSpace = false;
    DisableMouseDrag = false;
    fancyscale = false;
    scale = 1.0;
    statusbar = true;
    menubar = true;
    restorex = 50;
    restorey = 50;
    noColor = false;
    foreground = RgbColor::Of(255, 144, 0);
    background = RgbColor::Of(0, 0, 0);
    charDelay = 165;
    lineDelay = 500;
    autoLF = 0;
    smartPaste = false;
    convDot7 = false;
    conv8Sp = false;
    TutorColor = false;
    TrimEnd = true;
    SearchURL = wxString::FromAscii(kDefaultSearchURL);
    MTUTORBOOT = false;
    FLOPPY0M = false;
    FLOPPY1M = false;
    FLOPPY0NAM.clear();
    FLOPPY1NAM.clear();
}

bool ProfileSettings::SetName(const wxString& name) {
    const wxFileName file = ProfileFileName(name);
    if (!IsUsable(file)) {
        return false;
    }
    m_profileFile = file;
    m_profileName = file.GetName();
    return true;
}

bool ProfileSettings::LoadProfile() {
    m_valid = false;
    if (!IsUsable(m_profileFile)) {
        return false;
    }
    const wxString path = m_profileFile.GetFullPath();
    if (!wxFileName::FileExists(path)) {
        return false;
    }
    wxLogNull quiet;  // a file that does not open is the caller's to report
    wxFile file;
    wxString text;
    if (!file.Open(path) || !ReadProfileText(file, text)) {
        return false;
    }
    MakeEncodable(text);
    wxString source = path;  // named in messages
    MakeEncodable(source);
    ApplyProfileLines(*this, text, source);
    m_valid = true;
    return true;
}

ProfileSaveResult ProfileSettings::SaveProfile() {
    if (!m_valid || !IsUsable(m_profileFile)) {
        return {ProfileSaveResult::NotSavable, 0, m_profileFile.GetFullPath()};
    }
    wxLogNull quiet;  // failures are reported on standard output below
    const wxString target = m_profileFile.GetFullPath();
    wxFile file;
    errno = 0;
    // The scratch file has a short name of its own, so that any profile whose
    // name fits the file system can be saved.
    const wxString scratchPrefix = m_profileFile.GetPathWithSep() + wxString::FromAscii(kScratchPrefix);
    const wxString temporary = wxFileName::CreateTempFileName(scratchPrefix, &file);
    if (temporary.empty() || !file.IsOpened()) {
        return SaveFailed(ProfileSaveResult::OpenError, errno, target, "profile save failed, open error\n");
    }
    TakePermissionsOf(target, file);
    errno = 0;
    const bool written = WriteAll(file, ProfileFileText(*this));
    const bool closed = file.Close();
    if (!closed || !written) {
        const int error = errno;
        wxRemoveFile(temporary);
        return SaveFailed(ProfileSaveResult::WriteError, error, target, "profile save failed, write error\n");
    }
    if (!wxRenameFile(temporary, target, true)) {
        const int error = errno;
        wxRemoveFile(temporary);
        return SaveFailed(ProfileSaveResult::RenameError, error, target, "profile save failed, rename error\n");
    }
    return {};
}

::ProfileKind ProfileSettings::ProfileKind() const {
    if (!m_valid) {
        return ProfileInvalid;
    }
    if (MTUTORBOOT) {
        return FLOPPY0M && !FLOPPY0NAM.empty() ? ProfileLocal : ProfileInvalid;
    }
    return !host.empty() && port != 0 ? ProfileHost : ProfileInvalid;
}

wxFileName ProfileSettings::ProfileFileName(const wxString& name) {
    const wxString base = NamePart(name);
    // A name that no encoding can write names no file (and converting it for
    // the file system would stop at the toolkit's assertion).
    if (base.empty() || !IsEncodable(base)) {
        return wxFileName();
    }
    wxFileName file = wxFileName::DirName(ProfileDirectory());
    file.SetFullName(base + wxS(".") + wxString::FromAscii(kProfileExtension));
    return file;
}

bool ProfileSettings::DeleteProfileFile(const wxString& name) {
    const wxFileName file = ProfileFileName(name);
    if (!IsUsable(file) || !file.FileExists()) {
        return false;
    }
    wxLogNull quiet;
    return wxRemoveFile(file.GetFullPath());
}
