// ShellFirst consent: an answer is kept for one profile file and one exact
// command, in a real configuration file.
#include <gtest/gtest.h>

#include <memory>

#include <wx/fileconf.h>

#include "profile_test_support.h"
#include "profiles/shell_first_consent.h"

namespace {

// The configuration file lies in the test's temporary root, beside the profiles directory, so
// TearDown removes it and no answer reaches another test.
class ShellFirstConsentTest : public ProfileDirTest {
protected:
    std::unique_ptr<wxFileConfig> OpenStore()
    {
        return std::make_unique<wxFileConfig>("Zemlo", wxEmptyString, Root() + "/zemlo.conf", wxEmptyString,
                                              wxCONFIG_USE_LOCAL_FILE);
    }
};

TEST_F(ShellFirstConsentTest, AnAnswerHoldsForItsFileAndExactCommandOnly)
{
    const wxString file = "/home/u/.local/share/zemlo/tunnel.ppf";
    const wxString command = "ssh -N -L 5004:plato:5004 gate";
    auto store = OpenStore();
    EXPECT_EQ(StoredShellFirstAnswer(store.get(), file, command), ShellFirstAnswer::Ask);
    RememberShellFirstAnswer(store.get(), file, command, true);
    // A second command for the same file must not displace the answer to the first.
    RememberShellFirstAnswer(store.get(), file, "rm -rf ~", false);

    // The new store is built, and reads the file, before the assignment destroys the old one. The
    // answers must therefore be on disk as soon as RememberShellFirstAnswer returns.
    store = OpenStore();  // read back from the file
    // One added blank makes it a different command, so the question is asked again.
    struct Case {
        const char* what;
        wxString file;
        wxString command;
        ShellFirstAnswer answer;
    } cases[] = {
        {"allowed", file, command, ShellFirstAnswer::Run},
        {"refused", file, "rm -rf ~", ShellFirstAnswer::DontRun},
        {"command changed", file, command + " ", ShellFirstAnswer::Ask},
        {"another file", "/tmp/tunnel.ppf", command, ShellFirstAnswer::Ask},
        {"unnamed profile", "", command, ShellFirstAnswer::Ask},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StoredShellFirstAnswer(store.get(), c.file, c.command), c.answer) << c.what;
    }
    // Without a store there is no remembered answer, so the result is Ask.
    EXPECT_EQ(StoredShellFirstAnswer(nullptr, file, command), ShellFirstAnswer::Ask);
}

TEST_F(ShellFirstConsentTest, ALaterAnswerReplacesTheEarlierOne)
{
    auto store = OpenStore();
    // Quotes, a backslash and a tab must survive being written to the file and read back, or the
    // command would no longer match.
    const wxString command = "echo \"quoted\" \\ and\ttab";
    RememberShellFirstAnswer(store.get(), "a.ppf", command, true);
    RememberShellFirstAnswer(store.get(), "a.ppf", command, false);
    store = OpenStore();
    EXPECT_EQ(StoredShellFirstAnswer(store.get(), "a.ppf", command), ShellFirstAnswer::DontRun);
}

}  // namespace
