#include "app/command_line.h"

#include <vector>

#include <gtest/gtest.h>

#include "net/zemlo_connection.h"

namespace {

TEST(CommandLine, ArgumentKindsByExtension)
{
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
    EXPECT_EQ(ProfileNameOfArgument("C:\\x\\work.ppf"), "work");
    EXPECT_EQ(ProfileNameOfArgument("/home/u/My Host.PPF"), "My Host");
    EXPECT_EQ(ProfileNameOfArgument("a.ppf"), "a");
}

TEST(CommandLine, HostForm)
{
    HostForm f = ParseHostForm(wxArrayString(1, "somehost"));
    EXPECT_EQ(f.host, "somehost");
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

// A host of megabytes (the dialog laid it all out and hung) or of several
// lines is shown as one short line.
TEST(ConnectionFailureTexts, AHostIsShownAsOneShortLine)
{
    const wxString host = wxString(wxUniChar('h'), 10 << 20) + "\nsecond";
    const wxString text = FailedConnectionText(host, 5004);
    EXPECT_LT(text.length(), 150u);
    EXPECT_TRUE(text.StartsWith("\nFailed: hhh")) << text;
    EXPECT_NE(text.Find("second:5004\n"), wxNOT_FOUND) << text;
}

TEST(InfoOptions, HelpAndVersionAnswerWhereverTheyStand)
{
    struct Case {
        std::vector<const char*> argv;
        InfoOption option;
    };
    const Case cases[] = {
        {{"zemlo", "--help"}, InfoHelp},
        {{"zemlo", "-h"}, InfoHelp},
        {{"zemlo", "--version"}, InfoVersion},
        {{"zemlo", "-V"}, InfoVersion},
        {{"zemlo", "a.ppf", "--help"}, InfoHelp},
        {{"zemlo", "somehost", "8005"}, InfoNone},
        {{"zemlo"}, InfoNone},
        {{"zemlo", "--helpme"}, InfoNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InfoOptionOf(static_cast<int>(c.argv.size()), c.argv.data()), c.option) << c.argv.back();
    EXPECT_EQ(InfoOptionText(InfoVersion, "1.2.3"), "zemlo 1.2.3\n");
    EXPECT_EQ(InfoOptionText(InfoHelp, "1.2.3").rfind(kUsageText, 0), 0u);
}

TEST(InfoOptions, AnArgumentStartingWithADashIsNoHost)
{
    EXPECT_TRUE(IsOption("--help"));
    EXPECT_TRUE(IsOption("-x"));
    EXPECT_FALSE(IsOption("-"));
    EXPECT_FALSE(IsOption("somehost"));
    EXPECT_FALSE(IsOption("8005"));
}

}  // namespace
