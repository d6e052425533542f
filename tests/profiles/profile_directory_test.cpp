// Where the profile files live: the per-user XDG data directory.
#include <gtest/gtest.h>

#include <ostream>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "profiles/profile_directory.h"

namespace {

// Sets or clears an environment variable for the lifetime of the object.
class ScopedEnv {
public:
    // The old value is copied into a string because the setenv below may invalidate the pointer
    // getenv returned.
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) {
            m_saved = old;
        }
        // Null removes the variable, while an empty string sets it to empty; the Unset and Empty
        // cases need that difference.
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    // With nothing saved the variable did not exist before, so it is removed again instead of
    // being left empty.
    ~ScopedEnv() {
        if (m_saved) {
            setenv(m_name, m_saved->c_str(), 1);
        } else {
            unsetenv(m_name);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive the object; string literals do.
    const char* m_name;
    std::optional<std::string> m_saved;
};

struct DirectoryCase {
    const char* what;
    const char* xdgDataHome;  // null: unset
    const char* expected;
};

void PrintTo(const DirectoryCase& c, std::ostream* os) { *os << c.what; }

class ProfileDirectoryTest : public testing::TestWithParam<DirectoryCase> {};

TEST_P(ProfileDirectoryTest, FollowsXdgDataHome) {
    // A fixed HOME makes the fallback path the same on every machine.
    ScopedEnv home("HOME", "/home/plato");
    ScopedEnv data("XDG_DATA_HOME", GetParam().xdgDataHome);
    EXPECT_EQ(GetParam().expected, DefaultProfileDirectory());
    // The set directory outlives a single test, so it is cleared before the default is checked.
    SetProfileDirectory(wxString());
    EXPECT_EQ(GetParam().expected, ProfileDirectory()) << "nothing set: the default";
}

// A relative XDG_DATA_HOME counts as unset, as the XDG rules demand.
INSTANTIATE_TEST_SUITE_P(
    Xdg, ProfileDirectoryTest,
    testing::Values(DirectoryCase{"Set", "/data/home", "/data/home/zemlo"},
                    DirectoryCase{"Unset", nullptr, "/home/plato/.local/share/zemlo"},
                    DirectoryCase{"Empty", "", "/home/plato/.local/share/zemlo"},
                    DirectoryCase{"Relative", "relative/dir", "/home/plato/.local/share/zemlo"}),
    [](const testing::TestParamInfo<DirectoryCase>& info) { return std::string(info.param.what); });

TEST(ProfileDirectoryCreateTest, CreatesTheSetDirectoryWithItsParents) {
    std::string root = (std::filesystem::temp_directory_path() / "zemlo-dir-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so paths under root can be built only after this
    // call.
    ASSERT_NE(mkdtemp(root.data()), nullptr);
    const std::string nested = root + "/share/zemlo";

    SetProfileDirectory(wxString::FromUTF8(nested));
    EXPECT_EQ(wxString::FromUTF8(nested), ProfileDirectory());
    EXPECT_TRUE(CreateProfileDirectory());
    EXPECT_TRUE(std::filesystem::is_directory(nested));
    EXPECT_TRUE(CreateProfileDirectory()) << "an existing directory is fine";

    // A plain file will stand where the parent directory is needed, which makes creation fail even
    // for root.
    SetProfileDirectory(wxString::FromUTF8(root + "/file/zemlo"));
    std::filesystem::path blocker = root + "/file";
    { std::FILE* f = std::fopen(blocker.c_str(), "w"); std::fclose(f); }
    EXPECT_FALSE(CreateProfileDirectory());

    // Later tests in the same process must not inherit a directory that is about to be removed.
    SetProfileDirectory(wxString());
    std::filesystem::remove_all(root);
}

}  // namespace
