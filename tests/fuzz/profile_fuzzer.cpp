// Fuzz target: profile files. The input is a profile name, a newline, and
// the file's bytes. The file is loaded, saved and loaded again: the second
// load must give every stored setting as the first (as the file shows it),
// and nothing may be written outside the profiles directory, whatever the
// name holds. What a window and the dialogs make of the loaded profile is
// built too: the loaded values must lie within their limits, the window's
// geometry for its zoom must be a window the toolkit can show, and the
// texts of the connection-failed dialog and of the consent questions must
// be made of short lines.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "profiles/profile_consent.h"
#include "profiles/profile_directory.h"
#include "profiles/profile_ranges.h"
#include "profiles/profile_settings.h"
#include "profiles/profile_values.h"
#include "window/window_geometry.h"
#include "window/window_placement.h"

#include <wx/debug.h>

namespace fs = std::filesystem;

namespace {

// A failed toolkit assertion (which the program shows in a dialog) is a
// finding like a crash.
void AbortOnAssertion(const wxString& file, int line, const wxString& function, const wxString& condition,
                      const wxString& message)
{
    std::fprintf(stderr, "%s:%d: assertion \"%s\" failed in %s(): %s\n", file.utf8_str().data(), line,
                 condition.utf8_str().data(), function.utf8_str().data(), message.utf8_str().data());
    std::abort();
}

// This process's own directory: ROOT/profiles holds the profiles, and
// nothing else may ever appear in ROOT.
struct Directories {
    fs::path root;
    fs::path profiles;
    // Open once and read again for each input: a directory opened afresh
    // costs more than the rest of a run.
    DIR* rootListing;
    DIR* profilesListing;
    Directories()
    {
        wxSetAssertHandler(AbortOnAssertion);
        // File names in UTF-8, as on a desktop.
        std::setlocale(LC_ALL, "C.UTF-8");
        // Saving syncs the file to its disk; in memory that costs nothing.
        const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "zemlo-profile-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        root = pattern;
        profiles = root / "profiles";
        fs::create_directory(profiles);
        rootListing = opendir(root.c_str());
        profilesListing = opendir(profiles.c_str());
        if (!rootListing || !profilesListing)
            std::abort();
        SetProfileDirectory(wxString::FromUTF8(profiles.string()));
    }
    ~Directories()
    {
        closedir(rootListing);
        closedir(profilesListing);
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

bool WriteFile(const char* path, const uint8_t* data, size_t size)
{
    const int file = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (file < 0)
        return false;
    const bool written = write(file, data, size) == ssize_t(size);
    return close(file) == 0 && written;
}

// The names in `directory` but "." and "..", read again from its start.
std::vector<std::string> EntriesOf(DIR* directory)
{
    std::vector<std::string> names;
    rewinddir(directory);
    while (const dirent* entry = readdir(directory))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    return names;
}

// The part of `path` after the profiles directory and a slash, or nothing.
std::string_view InProfilesDirectory(const Directories& dirs, std::string_view path)
{
    const std::string& directory = dirs.profiles.native();
    if (path.size() <= directory.size() + 1 || path.compare(0, directory.size(), directory) != 0 ||
        path[directory.size()] != '/')
        return {};
    return path.substr(directory.size() + 1);
}

// Only the profile's own file may be in the profiles directory, and only
// the profiles directory in the root.
void CheckNothingElseWritten(const Directories& dirs, std::string_view profileFileName)
{
    const std::vector<std::string> inRoot = EntriesOf(dirs.rootListing);
    if (inRoot.size() != 1 || inRoot[0] != dirs.profiles.filename())
        std::abort();
    const std::vector<std::string> inProfiles = EntriesOf(dirs.profilesListing);
    if (inProfiles.size() != 1 || inProfiles[0] != profileFileName)
        std::abort();
}

// Every text value within the limit of its key; every number one the
// program can act on.
void CheckLimits(const ProfileSettings& p)
{
    if (p.host.length() > kLongestHostName)
        std::abort();
    for (const wxString* text : {&p.ShellFirst, &p.SearchURL, &p.FLOPPY0NAM, &p.FLOPPY1NAM})
        if (text->length() > kLongestProfileText)
            std::abort();
    if (!(p.scale == -1 || p.scale == 0 || (p.scale >= kSmallestZoom && p.scale <= 3)))
        std::abort();
    if (p.port < 0 || p.port > 65535)
        std::abort();
    if (!p.MTUTORBOOT && (p.ProfileKind() == ProfileHost) != (!p.host.empty() && p.port != 0))
        std::abort();
}

// The window for the profile's zoom, in a window and in full screen, on a
// screen of normal and of twice the density: a size the toolkit can give a
// window, never none (the toolkit stops on a minimum above the maximum).
void CheckGeometry(const ProfileSettings& p)
{
    constexpr int kSmallestWindow = 261;  // 522 dots at half size
    constexpr int kLargestWindow = 1566;
    for (const bool fullScreen : {false, true}) {
        const DisplayGeometry g = ComputeDisplayGeometry(p.scale, fullScreen, 1920, 1080);
        // A zoom is at most 3; fitted to the screen, the display grows with it.
        const float largestScale = p.scale > 0 ? 3.0f : 1920.0f / 522;
        if (!(g.xScale > 0 && g.yScale > 0 && g.xScale <= largestScale && g.yScale <= largestScale))
            std::abort();
        if (g.snapClient && (g.clientWidth < kSmallestWindow || g.clientHeight < kSmallestWindow ||
                             g.clientWidth > kLargestWindow || g.clientHeight > kLargestWindow))
            std::abort();
    }
    if (p.scale > 0)
        for (const double density : {1.0, 2.0})
            if (FittingZoom(ZoomFactors(density), p.scale, {10, 60}, {0, 0, 800, 600}) < kSmallestZoom)
                std::abort();
}

// No line of a dialog's text longer than a few dialog lines' worth.
void CheckShortLines(const wxString& text)
{
    constexpr size_t kLongestLine = 4 * 80;
    for (const wxString& line : wxSplit(text, '\n', '\0'))
        if (line.length() > kLongestLine)
            std::abort();
}

void CheckDialogTexts(const ProfileSettings& p)
{
    CheckShortLines(FailedConnectionText(p.host, p.port));
    const wxString file = p.m_profileFile.GetFullPath();
    for (const auto& [subject, value] : {std::pair{ConsentSubject::ShellFirst, &p.ShellFirst},
                                         std::pair{ConsentSubject::FloppyImage, &p.FLOPPY0NAM},
                                         std::pair{ConsentSubject::FloppyImage, &p.FLOPPY1NAM}})
        CheckShortLines(ConsentQuestionOf(subject, p.m_profileName, file, *value).message);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Directories dirs;
    const uint8_t* newline = static_cast<const uint8_t*>(std::memchr(data, '\n', size));
    if (!newline)
        return 0;
    // A file name holds no NUL (nor does a command line or the editor's field).
    if (std::memchr(data, '\0', size_t(newline - data)))
        return 0;
    const wxString name = wxString::FromUTF8(reinterpret_cast<const char*>(data), size_t(newline - data));
    const uint8_t* contents = newline + 1;
    const size_t contentSize = size - size_t(contents - data);

    ProfileSettings first;
    if (!first.SetName(name))
        return 0;
    const wxString fullPath = first.m_profileFile.GetFullPath();
    const wxScopedCharBuffer fileName = fullPath.fn_str();
    if (fileName.length() == 0)
        return 0;  // a name the file system's encoding cannot hold
    const std::string file(fileName.data(), fileName.length());
    const std::string_view fileInProfiles = InProfilesDirectory(dirs, file);
    if (fileInProfiles.empty() || fileInProfiles.find('/') != std::string_view::npos)
        std::abort();  // a name reached outside the directory
    if (!WriteFile(file.c_str(), contents, contentSize))
        return 0;  // a name the file system refuses (too long, say)
    if (first.LoadProfile()) {
        CheckLimits(first);
        CheckGeometry(first);
        CheckDialogTexts(first);
        // A file that loads can be saved, whatever its name or text holds.
        if (!first.SaveProfile())
            std::abort();
        // Loaded again from the same file (the name was resolved above).
        ProfileSettings second;
        second.m_profileFile = first.m_profileFile;
        second.LoadProfile();
        if (!second.m_valid || ProfileFileText(first) != ProfileFileText(second))
            std::abort();
    }
    CheckNothingElseWritten(dirs, fileInProfiles);
    unlink(file.c_str());
    return 0;
}
