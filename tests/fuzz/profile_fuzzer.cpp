// Fuzz target: profile files. The input is a profile name, a newline, and
// the file's bytes. The file is loaded, saved and loaded again: the second
// load must give every stored setting as the first (as the file shows it),
// and nothing may be written outside the profiles directory, whatever the
// name holds.
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "profiles/profile_directory.h"
#include "profiles/profile_keys.h"
#include "profiles/profile_settings.h"
#include "profiles/profile_values.h"

namespace fs = std::filesystem;

namespace {

// This process's own directory: ROOT/profiles holds the profiles, and
// nothing else may ever appear in ROOT.
struct Directories {
    fs::path root;
    fs::path profiles;
    Directories()
    {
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
        SetProfileDirectory(wxString::FromUTF8(profiles.string()));
    }
    ~Directories()
    {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

wxString StoredText(const ProfileSettings& settings)
{
    wxString text;
    for (const ProfileKey& key : kProfileKeys)
        text << FormatProfileLine(settings, key) << "\n";
    return text;
}

bool WriteFile(const fs::path& path, const uint8_t* data, size_t size)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

// Only the profile's own file may be in the profiles directory, and only
// the profiles directory in the root.
void CheckNothingElseWritten(const Directories& dirs, const fs::path& profileFile)
{
    for (const fs::directory_entry& entry : fs::directory_iterator(dirs.root))
        if (entry.path() != dirs.profiles)
            std::abort();
    for (const fs::directory_entry& entry : fs::directory_iterator(dirs.profiles))
        if (entry.path() != profileFile)
            std::abort();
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
    const fs::path file(std::string(fileName.data(), fileName.length()));
    if (file.parent_path() != dirs.profiles)
        std::abort();  // a name reached outside the directory
    if (!WriteFile(file, contents, contentSize))
        return 0;  // a name the file system refuses (too long, say)
    if (first.LoadProfile()) {
        const ProfileSaveResult saved = first.SaveProfile();
        // The save writes a scratch file with a longer name beside the
        // profile's, which a name near the system's limit cannot have.
        if (!saved && saved.error != ENAMETOOLONG)
            std::abort();
        ProfileSettings second(first.m_profileName, true);
        if (!second.m_valid || StoredText(first) != StoredText(second))
            std::abort();
    }
    CheckNothingElseWritten(dirs, file);
    fs::remove(file);
    return 0;
}
