// Test support for the profile tests: a fresh temporary directory that the
// profiles directory points at for the duration of one test, and byte-exact
// file helpers.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/string.h>

#include "profiles/profile_settings.h"

class ProfileDirTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The temporary directory; profiles live in its subdirectory "profiles".
    std::string Root() const { return m_root; }
    std::string Profiles() const { return m_root + "/profiles"; }
    std::string ProfilePath(const std::string& fileName) const { return Profiles() + "/" + fileName; }

    // The file names in the profiles directory, sorted.
    std::vector<std::string> ProfileDirEntries() const;
    // What the record looks like on disk: its saved text under a scratch name.
    std::string StoredText(const ProfileSettings& settings);

private:
    std::string m_root;
};

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);

// A UTF-8 string as UTF-16 or UTF-32 bytes with byte-order mark.
std::string Utf16WithBom(const wxString& text, bool bigEndian);
std::string Utf32LeWithBom(const wxString& text);
