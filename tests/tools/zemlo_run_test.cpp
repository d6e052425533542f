// zemlo-run end to end: scripts against a scripted loopback host in both
// protocols, and against the help floppy booted locally.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/key_encoder.h"
#include "engine/key_tables.h"
#include "engine/paste_tables.h"
#include "host_fixture.h"
#include "scripted_host.h"
#include "test_files.h"

namespace {

constexpr int kNextKey = 026;
// Eight characters, so nine keys with NEXT; the counts of masked keys depend on this length. The
// tests place it unquoted in a shell command, so it must hold no spaces or shell characters.
const char kPassword[] = "Sesame42";

struct RunResult {
    int status = -1;
    std::string out, err;
};

// Writes the script to script.zrs, runs zemlo-run on it and returns its status and both outputs.
// The environment text is a NAME=value assignment put before the program, so the shell sets it for
// this run alone. The file names are fixed and the next call overwrites them, which is why the
// outputs are returned as strings.
RunResult ZemloRun(const std::string& args, const std::string& script, const std::string& environment = "")
{
    const std::string scriptFile = TestFilePath("script.zrs");
    std::ofstream(scriptFile) << script;
    const std::string out = TestFilePath("run.out"), err = TestFilePath("run.err");
    const std::string command = environment + " " + ZEMLO_RUN + " " + args + " " + scriptFile + " >" + out +
                                " 2>" + err;
    const int status = std::system(command.c_str());
    // A status of -1 means the program did not exit normally, so it cannot be mistaken for one of
    // its own exit codes.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadTestFile(out), ReadTestFile(err)};
}

std::string HostArgs(const ScriptedHost& host) { return "127.0.0.1 " + std::to_string(host.Port()); }

// The bytes a terminal sends for typed text in a protocol, as a host sees them.
std::vector<uint8_t> KeyBytes(const std::string& text, KeyProtocol protocol)
{
    const KeyEncoding encoding{protocol, true, false};
    std::vector<uint8_t> bytes;
    for (char c : text) {
        // A newline stands for the NEXT key; other characters take the low eight bits of their
        // paste table entry as the key.
        const int key = c == '\n' ? kNextKey : int(PlainPasteTable()[static_cast<unsigned char>(c)] & 0xFF);
        // The leading :: is needed because this function's own name hides the type of the same
        // name.
        const ::KeyBytes frame = EncodeKey(key, encoding);
        bytes.insert(bytes.end(), frame.data, frame.data + frame.length);
    }
    return bytes;
}

// A classic screen: a whole erase, then the text (lower-case letters and
// spaces) at the top left, three 6-bit characters a data word.
std::vector<uint8_t> ClassicScreen(const std::string& text)
{
    constexpr int kEraseAndWriteChars = 0100037, kX = 0200000 | 16, kY = 0201000 | 400, kSpace = 055;
    std::vector<int> codes;
    // Letters map to 1 for a up to 26 for z, and the space has a code of its own.
    for (char c : text) codes.push_back(c == ' ' ? kSpace : c - 'a' + 1);
    while (codes.size() % 3) codes.push_back(kSpace);
    std::vector<uint8_t> bytes;
    for (int word : {kEraseAndWriteChars, kX, kY}) AppendClassicWord(bytes, word);
    // The padding above makes the count a multiple of three, so i + 1 and i + 2 are in range:
    // "welcome" has 7 codes, is filled up to 9 and takes 3 words. Bit 18 marks a data word, so
    // "abc" becomes octal 1010203.
    for (size_t i = 0; i < codes.size(); i += 3)
        AppendClassicWord(bytes, (1 << 18) | (codes[i] << 12) | (codes[i + 1] << 6) | codes[i + 2]);
    return bytes;
}

std::vector<uint8_t> AsciiScreen(const std::string& text)
{
    // The line ends on both sides keep the text on a line of its own, apart from earlier screens.
    const std::string line = "\r\n" + text + "\r\n";
    return std::vector<uint8_t>(line.begin(), line.end());
}

// Ties a key encoding to the matching way to draw a screen, so that one test body can serve both
// protocols.
struct Protocol {
    const char* name;
    KeyProtocol keys;
    std::vector<uint8_t> (*screen)(const std::string& text);
};
const Protocol kProtocols[] = {{"classic", KeyProtocol::Classic, ClassicScreen},
                               {"ascii", KeyProtocol::Ascii, AsciiScreen}};

// A host that asks for a name, a course and a password, then signs on.
std::vector<HostTurn> SignOnTurns(const Protocol& protocol)
{
    // The host sends a screen only after the keys of its turn have arrived, so the script's
    // answers must come in this order. Name and course take six keys each with NEXT and the
    // password nine, 21 in all.
    return {{KeyBytes("alice\n", protocol.keys), protocol.screen("your course please")},
            {KeyBytes("zemlo\n", protocol.keys), protocol.screen("your password please")},
            {KeyBytes(std::string(kPassword) + "\n", protocol.keys), protocol.screen("you are signed on")}};
}

// The sign-on example of the README.
const std::string kSignOnScript = ReadTestFile(ZEMLO_SIGNON_EXAMPLE);

// The help floppy, copied: a booted image is the run's own, as in a window.
std::string HelpImageCopy()
{
    const std::string copy = TestFilePath("help.mte");
    // Several tests use the same copy name, so an earlier copy has to be replaced.
    std::filesystem::copy_file(ZEMLO_HELP_IMAGE, copy, std::filesystem::copy_options::overwrite_existing);
    return copy;
}

// GoogleTest finds this by the argument's type and prints the protocol's name; otherwise it would
// dump the bytes of the struct.
void PrintTo(const Protocol& protocol, std::ostream* out) { *out << protocol.name; }

class ZemloRunProtocolTest : public ::testing::TestWithParam<Protocol> {};

TEST_P(ZemloRunProtocolTest, SignOnScriptPassesAndKeepsThePasswordOutOfItsRecords)
{
    const Protocol& protocol = GetParam();
    ScriptedHost host(protocol.screen("welcome type your name"), SignOnTurns(protocol));
    const std::string text = TestFilePath("screen.txt"), sent = TestFilePath("sent.hex");
    const std::string trace = TestFilePath("run.trc");
    // The two commands added to the example script save the final screen and the sent bytes once
    // the sign-on is complete.
    const RunResult run = ZemloRun("--verbose --trace " + trace + " " + HostArgs(host),
                             kSignOnScript + "text " + text + "\nsent " + sent + "\n",
                             std::string("PLATO_PASSWORD=") + kPassword);
    // Joins the host's thread, which ends when the terminal is gone. TurnsAnswered reads a plain
    // member that this thread writes, so it may be called only afterwards.
    host.Finish();
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(host.TurnsAnswered(), 3u);
    EXPECT_NE(ReadTestFile(text).find("you are signed on"), std::string::npos);
    EXPECT_NE(run.err.find("line 10: wait \"signed on\" 20 ("), std::string::npos) << run.err;
    EXPECT_EQ((run.out + run.err).find(kPassword), std::string::npos);

    // The password's nine keys (with NEXT) are masked, the name's and the
    // course's twelve are not.
    const std::string traced = ReadTestFile(trace);
    // The trace words its key lines differently in the two protocols; the text right after this
    // prefix is either the key or its mask.
    const std::string keyLine = protocol.keys == KeyProtocol::Classic ? ": key to plato " : ": ascii mode key to plato ";
    int masked = 0, shown = 0;
    // Each search starts one character past the last match, so a key line is counted once, as
    // masked or as shown.
    for (size_t at = traced.find(keyLine); at != std::string::npos; at = traced.find(keyLine, at + 1))
        ++(traced.compare(at + keyLine.size(), 4, "****") == 0 ? masked : shown);
    EXPECT_EQ(masked, 9) << traced;
    EXPECT_EQ(shown, 12) << traced;
    const std::string hex = ReadTestFile(sent);
    // The file has four asterisks for each masked key in both protocols, 36 in all.
    EXPECT_EQ(std::count(hex.begin(), hex.end(), '*'), 9 * 4) << hex;
}

// The time of day of the trace line that ends at `at`, in ms ("HH:MM:SS.mmm").
long TraceMs(const std::string& trace, size_t at)
{
    // The stamp is the 12 characters just before `at`, so `at` must be the position of the ": key
    // to plato" text that follows it.
    const std::string stamp = trace.substr(at - 12, 12);
    // Counts from midnight: 01:02:03.004 gives ((1 * 60 + 2) * 60 + 3) * 1000 + 4 = 3723004.
    return ((std::stol(stamp.substr(0, 2)) * 60 + std::stol(stamp.substr(3, 2))) * 60 + std::stol(stamp.substr(6, 2))) *
               1000 + std::stol(stamp.substr(9, 3));
}

TEST(ZemloRunTest, ProfileGivesTheHostAndThePace)
{
    const Protocol& classic = kProtocols[0];
    ScriptedHost host(classic.screen("welcome type your name"), SignOnTurns(classic));
    const std::string profile = TestFilePath("fast.ppf");
    // The port is chosen at run time, so the profile is written after the host exists. The command
    // line names no host, which leaves the profile as the only source of the address.
    std::ofstream(profile) << "host=127.0.0.1\nport=" << host.Port() << "\ncharDelay=1\nlineDelay=1\n";
    const std::string trace = TestFilePath("run.trc");
    const RunResult run = ZemloRun("--trace " + trace + " --profile " + profile, kSignOnScript,
                                   std::string("PLATO_PASSWORD=") + kPassword);
    host.Finish();
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(host.TurnsAnswered(), 3u);
    // At the default pace (165 ms a key) the 21 keys take over 3 s.
    const std::string traced = ReadTestFile(trace);
    const size_t first = traced.find(": key to plato "), last = traced.rfind(": key to plato ");
    // TraceMs needs a real position. If a first key line exists, the search from the end finds one
    // too, so this check covers both.
    ASSERT_NE(first, std::string::npos) << traced;
    // From first to last key there are 20 gaps, 20 * 165 = 3300 ms at the default pace. The limit
    // of 2000 lies below that and leaves room for the host's answers.
    EXPECT_LT(TraceMs(traced, last) - TraceMs(traced, first), 2000) << traced;
}

TEST(ZemloRunTest, ProfileFloppiesOpenOnlyWhenGivenWithBoot)
{
    const std::string image = HelpImageCopy(), profile = TestFilePath("local.ppf");
    std::ofstream(profile) << "MTUTORBOOT=1\nFLOPPY0M=1\nFLOPPY0NAM=" << image << "\n";
    // The profile asks for a boot and names the image, but without --boot the run must end with
    // status 2 and say which option to give.
    const RunResult refused = ZemloRun("--profile " + profile, "wait \"Press a letter\"\n");
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("boots a floppy: give the image with --boot IMAGE.mte"), std::string::npos)
        << refused.err;
    // The same profile is accepted once the image is also named on the command line.
    const RunResult booted = ZemloRun("--profile " + profile + " --boot " + image, "wait \"Press a letter\"\n");
    EXPECT_EQ(booted.status, 0) << booted.err;
}

TEST_P(ZemloRunProtocolTest, UnmetWaitFailsWithItsLineAndTheScreenText)
{
    const Protocol& protocol = GetParam();
    // With no turns the host sends its greeting and then reads until the terminal leaves, so the
    // second wait can end only by its own limit.
    ScriptedHost host(protocol.screen("welcome type your name"), {});
    const RunResult run = ZemloRun("--fail-snap " + HostArgs(host), "wait welcome\nwait \"never shown\" 0.3\n");
    EXPECT_EQ(run.status, 1);
    // The message holds the script line, the step's source and the reason; the text on the screen
    // at that moment follows in the same output.
    EXPECT_NE(run.err.find(":2: wait \"never shown\" 0.3: timed out waiting for \"never shown\""), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("welcome type your name"), std::string::npos) << run.err;
    // The picture takes its name from the script: script.zrs gives script.fail.png.
    EXPECT_FALSE(ReadTestFile(TestFilePath("script.fail.png")).empty());
}

TEST_P(ZemloRunProtocolTest, HostThatHangsUpEarlyGivesStatus2)
{
    const Protocol& protocol = GetParam();
    // The last argument makes the host hang up right after the greeting. The first wait must still
    // see that screen, and the second must end with the host's leaving and not with its limit of 5
    // seconds.
    ScriptedHost host(protocol.screen("welcome"), {}, true);
    const RunResult run = ZemloRun(HostArgs(host), "wait welcome\nwait \"more\" 5\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(":2: wait \"more\" 5: the host ended the session"), std::string::npos) << run.err;
}

// The protocol's name becomes the suffix of the test names, so it may hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(BothProtocols, ZemloRunProtocolTest, ::testing::ValuesIn(kProtocols),
                         [](const ::testing::TestParamInfo<Protocol>& info) { return info.param.name; });

TEST(ZemloRunTest, BadLineGivesStatus2BeforeConnecting)
{
    // A peer that listens but serves nothing: a connection attempt would be found by the Accept at
    // the end.
    LoopbackPeer peer;
    const RunResult run = ZemloRun("127.0.0.1 " + std::to_string(peer.Port()), "wait x\n\ntype \"unclosed\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("script.zrs:3: the quoted text has no closing \""), std::string::npos) << run.err;
    EXPECT_FALSE(peer.Accept(100));
}

TEST(ZemloRunTest, HostThatCannotBeReachedGivesStatus2)
{
    // The top-level name .invalid is reserved and does not resolve, so the test does not depend on
    // the network.
    const RunResult run = ZemloRun("no-such-host.invalid 5004", "wait x\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("cannot connect to no-such-host.invalid port 5004"), std::string::npos) << run.err;
}

TEST(ZemloRunTest, BootedHelpFloppyPagesThroughATopic)
{
    const std::string text = TestFilePath("page2.txt");
    // The letter opens the topic, NEXT turns to page 2 and BACK returns. The wait-gone shows that
    // the old footer was erased and not merely drawn over elsewhere.
    const RunResult run = ZemloRun("--boot " + HelpImageCopy(),
                             "wait \"Press a letter to choose a topic.\"\n"
                             "key a\n"
                             "wait \"Page 1 of 2.\"\n"
                             "key NEXT\n"
                             "wait \"Page 2 of 2.\"\n"
                             "wait-gone \"Page 1 of 2.\"\n"
                             "key BACK\n"
                             "wait \"Page 1 of 2.\"\n"
                             // The page's footer can show before its first
                             // line of text is drawn.
                             "wait \"The PLATO keyboard has keys a PC keyboard lacks.\"\n"
                             "text " + text + "\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(ReadTestFile(text).find("The PLATO keyboard has keys a PC keyboard lacks."), std::string::npos);
}

TEST(ZemloRunTest, WholeRunTimeoutGivesStatus1)
{
    ScriptedHost host(ClassicScreen("welcome"), {});
    // The sleep would take 5 seconds, so the limit for the whole run is what ends it. The status
    // is 1, as for a wait that times out.
    const RunResult run = ZemloRun("--timeout 0.3 " + HostArgs(host), "wait welcome\nsleep 5000\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("the run took longer than 0.3 s"), std::string::npos) << run.err;
}

}  // namespace
