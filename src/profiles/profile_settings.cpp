#include "profiles/profile_settings.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/convauto.h>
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

const wxChar kProfileSuffix[] = wxS(".ppf");
// The scratch file's name during a save (mkostemp fills in the Xs); a hidden
// name without the profile extension, so that no listing of profiles shows it.
const wxChar kScratchPattern[] = wxS(".zemlo-save-XXXXXX");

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

// The profiles directory as a file name. Every load and save names its
// file; the directory is parsed again only when it has changed.
const wxFileName& ProfileDirectoryName() {
    static bool parsed = false;
    static wxString directory;
    static wxFileName name;
    const wxString current = ProfileDirectory();
    if (!parsed || current != directory) {
        name = wxFileName::DirName(current);
        directory = current;
        parsed = true;
    }
    return name;
}

// The toolkit's automatic decoding reads the UTF-8 forms of surrogates and
// of values above U+10FFFF as characters, which no encoder takes back: the
// save would stop at an assertion and write nothing in their place. Each such
// character becomes U+FFFD, the replacement character. (File names decoded
// from the directory can hold them too.)
bool IsEncodable(wxUint32 value) {
    return value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
}

bool IsEncodable(wchar_t c) {
    return IsEncodable(static_cast<wxUint32>(c));
}

// A read-only scan of the text's own characters first: writing through
// wxString's iterators costs more. Text that is all below the surrogates
// (nearly every file) shows in the bitwise or of its codes, a pass without a
// test per character.
bool IsEncodable(const wxString& text) {
    const wchar_t* const begin = text.wc_str();
    const wchar_t* const end = begin + text.length();
    wxUint32 codes = 0;
    for (const wchar_t* c = begin; c != end; ++c) {
        codes |= static_cast<wxUint32>(*c);
    }
    return codes < 0xD800 || std::all_of(begin, end, [](wchar_t c) { return IsEncodable(c); });
}

void MakeEncodable(wxString& text) {
    if (IsEncodable(text)) {
        return;
    }
    for (wxString::iterator it = text.begin(); it != text.end(); ++it) {
        if (!IsEncodable(wxUniChar(*it).GetValue())) {
            *it = wxUniChar(0xFFFD);
        }
    }
}

// The bytes of the regular file `path` (in the file system's encoding);
// false for a file that is missing, is not a regular file or does not read.
// It is read to its end in one piece: nothing of it is converted before the
// text as a whole is decoded.
bool ReadRegularFile(const char* path, std::string& bytes) {
    struct stat status;
    if (stat(path, &status) != 0 || !S_ISREG(status.st_mode)) {
        return false;
    }
    const int file = open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        return false;
    }
    // One byte more than the size, so that the end shows in the same read.
    bytes.resize(static_cast<size_t>(status.st_size) + 1);
    size_t filled = 0;
    ssize_t got = 0;
    while ((got = read(file, bytes.data() + filled, bytes.size() - filled)) != 0) {
        if (got < 0 && errno != EINTR) {
            break;
        }
        filled += static_cast<size_t>(std::max<ssize_t>(got, 0));
        if (filled == bytes.size()) {
            bytes.resize(bytes.size() * 2);
        }
    }
    close(file);
    bytes.resize(filled);
    return got == 0;
}

// The toolkit's automatic decoding gives no text at all for a file that
// starts with a UTF-8 byte-order mark and then holds invalid UTF-8: it would
// load as all defaults, and its next save would lose everything it held.
// Such a file is read as UTF-8 with each invalid byte becoming U+FFFD.
wxString DecodeProfileText(const std::string& bytes) {
    wxString text(bytes.data(), wxConvAuto(), bytes.size());
    if (!text.empty() || bytes.compare(0, 3, "\xEF\xBB\xBF") != 0) {
        return text;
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
    return text;
}

// Writes all of `bytes` to `file` and syncs it to its disk.
bool WriteAndSync(int file, const std::string& bytes) {
    const char* next = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = write(file, next, left);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        next += written;
        left -= static_cast<size_t>(written);
    }
    return fsync(file) == 0;
}

// The saved file keeps the permissions of the file it replaces.
void TakePermissionsOf(const char* original, int replacement) {
    struct stat status;
    if (stat(original, &status) == 0) {
        fchmod(replacement, status.st_mode & 07777);
    }
}

// Where the system cannot rename the scratch file over the profile (the
// profile is a mount point, say), the toolkit copies it over instead.
bool RenameByToolkit(const std::string& scratchName, const wxString& target) {
    wxLogNull quiet;  // failures are reported on standard output
    return wxRenameFile(wxString(scratchName.c_str(), *wxConvFileName), target, true);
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
    // Made once: a record is made for every load.
    static const wxString defaultHost = wxString::FromAscii(kDefaultProfileHost);
    static const wxString defaultSearchURL = wxString::FromAscii(kDefaultSearchURL);
    host = defaultHost;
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
    SearchURL = defaultSearchURL;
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
    m_sourceFile.Clear();
    if (!IsUsable(m_profileFile)) {
        m_valid = false;
        return false;
    }
    return ReadSettingsFrom(m_profileFile.GetFullPath());
}

bool ProfileSettings::LoadProfileFrom(const wxString& path) {
    m_sourceFile.Clear();
    const wxFileName source(path);
    if (!IsUsable(m_profileFile) || !source.SameAs(m_profileFile)) {
        m_sourceFile = source;
        m_sourceFile.MakeAbsolute();
    }
    return ReadSettingsFrom(path);
}

bool ProfileSettings::ReadSettingsFrom(const wxString& path) {
    m_valid = false;
    const wxScopedCharBuffer fileName = path.fn_str();
    std::string bytes;
    if (fileName.length() == 0 || !ReadRegularFile(fileName.data(), bytes)) {
        return false;
    }
    wxString text = DecodeProfileText(bytes);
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
    const wxString target = m_profileFile.GetFullPath();
    const wxScopedCharBuffer targetName = target.fn_str();
    // The scratch file has a short name of its own, so that any profile whose
    // name fits the file system can be saved.
    const wxString scratchPattern = m_profileFile.GetPathWithSep() + kScratchPattern;
    const wxScopedCharBuffer scratchPatternName = scratchPattern.fn_str();
    std::string scratchName(scratchPatternName.data(), scratchPatternName.length());
    errno = 0;
    const int file = mkostemp(scratchName.data(), O_CLOEXEC);
    if (file < 0) {
        return SaveFailed(ProfileSaveResult::OpenError, errno, target, "profile save failed, open error\n");
    }
    TakePermissionsOf(targetName.data(), file);
    errno = 0;
    const bool written = WriteAndSync(file, ProfileFileText(*this));
    const bool closed = close(file) == 0;
    if (!closed || !written) {
        const int error = errno;
        unlink(scratchName.c_str());
        return SaveFailed(ProfileSaveResult::WriteError, error, target, "profile save failed, write error\n");
    }
    if (rename(scratchName.c_str(), targetName.data()) != 0 && !RenameByToolkit(scratchName, target)) {
        const int error = errno;
        unlink(scratchName.c_str());
        return SaveFailed(ProfileSaveResult::RenameError, error, target, "profile save failed, rename error\n");
    }
    m_sourceFile.Clear();  // from now on the profile's own file holds it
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
    wxFileName file = ProfileDirectoryName();
    file.SetFullName(base + kProfileSuffix);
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
