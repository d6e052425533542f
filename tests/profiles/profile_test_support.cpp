/*
 * Gives a test its own profiles directory and reads and writes files there byte for byte. SetUp
 * creates a temporary root with the profiles directory inside and points the program at it;
 * TearDown undoes both. StoredText saves into that directory and reads the file back, so it works
 * only between the two. The UTF-16 and UTF-32 helpers just build bytes, which a test can pass to
 * WriteBytes.
 */
#include "profile_test_support.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "profiles/profile_directory.h"

namespace fs = std::filesystem;

void ProfileDirTest::SetUp() {
    // mkdtemp needs the six X characters at the end and replaces them in place, so the string must
    // be writable.
    std::string pattern = (fs::temp_directory_path() / "zemlo-profiles-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_root = pattern;
    fs::create_directory(Profiles());
    SetProfileDirectory(wxString::FromUTF8(Profiles()));
}

void ProfileDirTest::TearDown() {
    SetProfileDirectory(wxString());
    // With an error code remove_all does not throw, so a failed cleanup does not fail the test.
    std::error_code ignored;
    fs::remove_all(m_root, ignored);
}

std::vector<std::string> ProfileDirTest::ProfileDirEntries() const {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(Profiles())) {
        names.push_back(entry.path().filename().string());
    }
    // The directory iterator promises no order.
    std::sort(names.begin(), names.end());
    return names;
}

std::string ProfileDirTest::StoredText(const ProfileSettings& settings) {
    // Working on a copy leaves the caller's name and m_valid untouched.
    ProfileSettings copy(settings);
    copy.m_valid = true;
    EXPECT_TRUE(copy.SetName("stored-text-scratch"));
    EXPECT_TRUE(copy.SaveProfile());
    const std::string text = ReadBytes(ProfilePath("stored-text-scratch.ppf"));
    fs::remove(ProfilePath("stored-text-scratch.ppf"));
    return text;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

bool FileExists(const std::string& path) {
    return fs::exists(path);
}

std::string Utf16WithBom(const wxString& text, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (wxUniChar c : text) {
        const unsigned unit = c.GetValue();  // the tests use the basic plane only
        const char high = char(unit >> 8);
        const char low = char(unit & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

std::string Utf32LeWithBom(const wxString& text) {
    // The explicit length keeps the two zero bytes, at which a plain C string would end.
    std::string bytes("\xFF\xFE\0\0", 4);
    for (wxUniChar c : text) {
        const unsigned unit = c.GetValue();
        for (int shift = 0; shift < 32; shift += 8) {
            bytes += char((unit >> shift) & 0xFF);
        }
    }
    return bytes;
}
