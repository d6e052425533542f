/*
 * Checks how start arguments are sorted into profiles, floppies, test files, hosts and options,
 * and the texts shown when one of them leads nowhere. Where many inputs are tried, a table of
 * cases goes through one function and the failure message names the argument. The profile lookup
 * also needs files on disk: it builds its own directory tree, names the profile directory and
 * moves the current directory while its cases run.
 */
#include "app/command_line.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include <gtest/gtest.h>

#include "profiles/profile_directory.h"
#include "test_files.h"

#include "net/zemlo_connection.h"

namespace {

TEST(CommandLine, ArgumentKindsByExtension)
{
    // The name alone decides, whatever its case, and none of these files is created. Only the end
    // counts: dir.ppf/host has the extension in its directory part and stays ArgumentOther, as
    // does the bare port number.
    struct Case {
        const char* argument;
        ArgumentKind kind;
    } cases[] = {
        {"work.ppf", ArgumentProfile},   {"A.PPF", ArgumentProfile},        {"C:\\x\\work.ppf", ArgumentProfile},
        {"disk.mte", ArgumentFloppy},    {"/tmp/Disk.MTE", ArgumentFloppy}, {"missing.trc", ArgumentTestFile},
        {"somehost", ArgumentOther},     {"plato.example.org", ArgumentOther}, {"dir.ppf/host", ArgumentOther},
        {"8005", ArgumentOther},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KindOfArgument(c.argument), c.kind) << c.argument;
}

TEST(CommandLine, ProfileNameDropsDirectoryAndExtension)
{
    // A backslash separates directories here as well as a slash, so a Windows path gives the same
    // name; the blank in My Host is kept.
    EXPECT_EQ(ProfileNameOfArgument("C:\\x\\work.ppf"), "work");
    EXPECT_EQ(ProfileNameOfArgument("/home/u/My Host.PPF"), "My Host");
    EXPECT_EQ(ProfileNameOfArgument("a.ppf"), "a");
}

TEST(CommandLine, AProfileArgumentIsAPathOrANameInTheProfilesThenTheCurrentDirectory)
{
    const std::filesystem::path root = TestFilePath("root");
    const std::filesystem::path profiles = root / "profiles", here = root / "here";
    std::filesystem::create_directories(profiles);
    std::filesystem::create_directories(here);
    // own.ppf lies in both directories and mail.ppf only in the current one, so the path that
    // comes back shows which place was searched first.
    for (const std::filesystem::path& file : {profiles / "own.ppf", here / "own.ppf", here / "mail.ppf"})
        std::ofstream(file) << "port=8005\n";
    SetProfileDirectory(profiles.string());
    // The current directory belongs to the whole process, so it is put back after the loop. The
    // checks are EXPECT, not ASSERT, because a failed ASSERT would leave the function before that
    // happens.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(here);
    struct Case {
        std::string argument;
        std::filesystem::path file;
    } cases[] = {
        {"own.ppf", profiles / "own.ppf"},         // the profile before the file here
        {"mail.ppf", "mail.ppf"},                  // no such profile: the file here
        {"./own.ppf", "./own.ppf"},                // a path is that file
        {(here / "own.ppf").string(), here / "own.ppf"},
        {"absent.ppf", profiles / "absent.ppf"},   // reported as the missing profile
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProfileArgumentFile(wxString::FromUTF8(c.argument)), wxString::FromUTF8(c.file.string()))
            << c.argument;
    std::filesystem::current_path(before);
}

TEST(CommandLine, HostForm)
{
    HostForm f = ParseHostForm(wxArrayString(1, "somehost"));
    EXPECT_EQ(f.host, "somehost");
    // Without a port 5004 is assumed, and a missing terminal type is -1, which keeps it apart from
    // a given 0.
    EXPECT_EQ(f.port, 5004);
    EXPECT_EQ(f.termtype, -1);

    wxArrayString args;
    args.Add("somehost");
    args.Add("8005");
    args.Add("12");
    f = ParseHostForm(args);
    EXPECT_EQ(f.port, 8005);
    EXPECT_EQ(f.termtype, 12);

    args[1] = "80x5";  // converted like atoi: leading digits
    // No leading digits convert to 0, not to the -1 of a missing argument.
    args[2] = "none";
    f = ParseHostForm(args);
    EXPECT_EQ(f.port, 80);
    EXPECT_EQ(f.termtype, 0);
}

TEST(ConnectionFailureTexts, ReasonByCode)
{
    const wxString tail = "You may open a new connection, reconnect\nto the same host/port, or close the window.";
    EXPECT_EQ(ConnectionFailureText(WordConnLost), "Your connection to the host was lost.\n\n" + tail);
    EXPECT_EQ(ConnectionFailureText(WordBadHost), "The hostname is unknown or invalid.\n\n" + tail);
    EXPECT_EQ(ConnectionFailureText(WordConnFailed), "The host is not reachable.\n\n" + tail);
    EXPECT_EQ(FailedConnectionText("h", 5004), "\nFailed: h:5004\n\nFor more information, see: ");
}

TEST(StartOptions, AnswersAndUnknownOptionsWhereverTheyStand)
{
    struct Case {
        std::vector<const char*> argv;
        InfoOption info;
        const char* unknown;
        bool dialog;
    };
    // An option must match in full, so --helpme is unknown. The first of --bogus and --help
    // decides, and --dialog sets its own flag while info stays InfoNone.
    const Case cases[] = {
        {{"zemlo", "--help"}, InfoHelp, "", false},
        {{"zemlo", "-h"}, InfoHelp, "", false},
        {{"zemlo", "--version"}, InfoVersion, "", false},
        {{"zemlo", "-V"}, InfoVersion, "", false},
        {{"zemlo", "a.ppf", "--help"}, InfoHelp, "", false},
        {{"zemlo", "somehost", "8005"}, InfoNone, "", false},
        {{"zemlo"}, InfoNone, "", false},
        {{"zemlo", "--dialog"}, InfoNone, "", true},
        {{"zemlo", "a.ppf", "--dialog"}, InfoNone, "", true},
        {{"zemlo", "--helpme"}, InfoUnknown, "--helpme", false},
        {{"zemlo", "a.ppf", "--bogus", "--help"}, InfoUnknown, "--bogus", false},
        {{"zemlo", "-x"}, InfoUnknown, "-x", false},
    };
    for (const Case& c : cases) {
        // The vector has no closing null pointer as main's argv has, so the function must stop at
        // the count.
        const StartOptions options = StartOptionsOf(static_cast<int>(c.argv.size()), c.argv.data());
        EXPECT_EQ(options.info, c.info) << c.argv.back();
        EXPECT_EQ(options.unknownOption, c.unknown) << c.argv.back();
        EXPECT_EQ(options.dialog, c.dialog) << c.argv.back();
    }
}

TEST(TestFileTexts, NothingReadableNamesTheFileAndItsFirstLine)
{
    EXPECT_EQ(NothingReadableText("garbage.trc", "PK??"),
              "Nothing in garbage.trc could be read as a trace.\nIts first line: PK??");
    EXPECT_EQ(NothingReadableText("empty.trc", ""), "Nothing in empty.trc could be read as a trace.\nThe file holds no text.");
    // Bytes that are not UTF-8 are shown one character each.
    EXPECT_EQ(NothingReadableText("l.trc", "caf\xe9"), wxString::FromUTF8("Nothing in l.trc could be read as a trace.\nIts first line: caf\u00e9"));
}

TEST(StartOptions, Texts)
{
    StartOptions options;
    options.info = InfoVersion;
    EXPECT_EQ(InfoOptionText(options, "1.2.3"), "zemlo 1.2.3\n");
    options.info = InfoHelp;
    // rfind from position 0 can match only at the very start, so this is a test for a prefix.
    EXPECT_EQ(InfoOptionText(options, "1.2.3").rfind(kUsageText, 0), 0u);
    options.info = InfoUnknown;
    options.unknownOption = "--bogus";
    const std::string text = InfoOptionText(options, "1.2.3");
    EXPECT_EQ(text.rfind("zemlo: unknown option '--bogus'\n", 0), 0u) << text;
    EXPECT_NE(text.find(kUsageText), std::string::npos) << text;
}

TEST(InfoOptions, AnArgumentStartingWithADashIsNoHost)
{
    EXPECT_TRUE(IsOption("--help"));
    EXPECT_TRUE(IsOption("-x"));
    // A lone dash has nothing after it to name an option and is not taken as one.
    EXPECT_FALSE(IsOption("-"));
    EXPECT_FALSE(IsOption("somehost"));
    EXPECT_FALSE(IsOption("8005"));
}

}  // namespace
