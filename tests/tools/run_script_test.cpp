// Run scripts: the parser's steps and bad lines, and the runner against a
// terminal at its seam.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "script/run_script.h"
#include "script/script_runner.h"

namespace {

// Stands in for the process environment. A null pointer means the variable is not set, while EMPTY
// is set to no text, and the parser must tell the two apart. The map is static so that the
// returned pointers stay valid after the call.
const EnvironmentLookup kEnvironment = [](const std::string& name) -> const char* {
    static const std::map<std::string, std::string> values = {{"PW", "s3cret"}, {"EMPTY", ""}};
    const auto it = values.find(name);
    return it == values.end() ? nullptr : it->second.c_str();
};

// Parses a script that must be good. It uses EXPECT because ASSERT cannot be used in a function
// that returns a value, so after a failure the caller still gets whatever steps were stored.
std::vector<ScriptStep> Parse(const std::string& script)
{
    std::vector<ScriptStep> steps;
    ScriptError error;
    EXPECT_TRUE(ParseScript(script, kEnvironment, steps, error)) << error.line << ": " << error.reason;
    return steps;
}

TEST(RunScriptTest, CommandsTakeTheirArguments)
{
    const std::vector<ScriptStep> steps = Parse(
        "# a comment\n"
        "\n"
        "  wait \"Press  NEXT\" 2.5\n"
        "wait-gone Loading\n"
        "quiet 300\n"
        "type \"a \\\"b\\\"\\\\\\n\\t\\$x\"\n"
        "key NEXT STOP1 a 0x3FF 026\n"
        "touch 0 511\n"
        "sleep 20\n"
        "snap \"my screen.png\"\n");
    ASSERT_EQ(steps.size(), 8u);
    EXPECT_EQ(steps[0].kind, StepKind::Wait);
    EXPECT_EQ(steps[0].line, 3);
    // The source drops the indentation but keeps the quotes and the two spaces inside them.
    EXPECT_EQ(steps[0].source, "wait \"Press  NEXT\" 2.5");
    EXPECT_EQ(steps[0].text, "Press  NEXT");
    EXPECT_EQ(steps[0].seconds, 2.5);
    EXPECT_EQ(steps[1].kind, StepKind::WaitGone);
    // Without a number the limit is 10 seconds.
    EXPECT_EQ(steps[1].seconds, 10);
    EXPECT_EQ(steps[2].milliseconds, 300);
    // Past the C++ escaping, the script says \" twice, then \\, \n, \t and \$, and each becomes
    // one character.
    EXPECT_EQ(steps[3].text, "a \"b\"\\\n\t$x");
    // An escaped $ reads no variable, so the text is not secret.
    EXPECT_FALSE(steps[3].secret);
    // A key can be a palette name, a single character, a hexadecimal number or an octal one: NEXT
    // and 026 give the same key.
    EXPECT_EQ(steps[4].keys, (std::vector<int>{026, 072, 0101, 0x3FF, 026}));
    EXPECT_EQ(steps[5].x, 0);
    EXPECT_EQ(steps[5].y, 511);
    EXPECT_EQ(steps[7].kind, StepKind::Snap);
    EXPECT_EQ(steps[7].text, "my screen.png");
}

// Names are matched whole and by case: "next", "12x" and "NEXT2" give -1. A capital is the small
// letter's key plus 040, as 0101 for a and 0141 for A. Numbers end at 0x3FF, so 0x400 is refused.
TEST(RunScriptTest, PaletteNamesAndCodesGiveKeys)
{
    const struct {
        const char* name;
        int key;
    } cases[] = {{"NEXT", 026},  {"NEXT1", 066}, {"BACK", 030},   {"STOP1", 072}, {"ACCESS", 074},
                 {"+", 016},     {"z", 0132},    {"A", 0141},     {"0", 0},       {"0x200", 0x200},
                 {"next", -1},   {"0x400", -1},  {"12x", -1},     {"", -1},       {"NEXT2", -1}};
    for (const auto& c : cases) EXPECT_EQ(PlatoKeyForName(c.name), c.key) << c.name;
}

TEST(RunScriptTest, EnvironmentValuesMakeTheTypedTextSecret)
{
    // The first text is quoted and the second bare; variables are replaced in both. A name ends at
    // the first character that cannot belong to it, here the backslash, the second $ and the full
    // stop. EMPTY adds nothing and is no error, because it is set.
    const std::vector<ScriptStep> steps = Parse("type \"$PW\\n\"\ntype x$PW$EMPTY.\n");
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].text, "s3cret\n");
    EXPECT_TRUE(steps[0].secret);
    // The source keeps the variable's name and not its value, so a step can be reported without
    // showing the secret.
    EXPECT_EQ(steps[0].source, "type \"$PW\\n\"");
    EXPECT_EQ(steps[1].text, "xs3cret.");
    EXPECT_TRUE(steps[1].secret);
}

TEST(RunScriptTest, BadLinesSayWhereAndWhy)
{
    const struct {
        const char* line;
        const char* reason;
    } cases[] = {
        {"jump 3", "unknown command \"jump\""},
        {"wait", "usage: wait TEXT [SECONDS]"},
        {"wait a 1 2", "usage: wait TEXT [SECONDS]"},
        {"wait \"\"", "the text to wait for is empty"},
        {"wait x 0", "not a number of seconds: \"0\""},
        {"wait x soon", "not a number of seconds: \"soon\""},
        {"wait-gone", "usage: wait-gone TEXT [SECONDS]"},
        {"quiet -5", "not a number of milliseconds: \"-5\""},
        {"type \"open", "the quoted text has no closing \""},
        {"type \"a\"b", "a space must follow the closing \""},
        {"type a b", "usage: type TEXT"},
        {"type \"\\q\"", "unknown escape \\q"},
        {"type x\\", "the line ends in \\"},
        {"type $NOPE", "the environment variable NOPE is not set"},
        {"type $1", "$ must be followed by the name of an environment variable (\\$ types a $)"},
        {"key", "usage: key NAME..."},
        {"key NEXT SHOUT", "unknown key \"SHOUT\""},
        {"touch 512 0", "not a dot from 0 to 511: \"512\""},
        {"touch 1", "usage: touch X Y"},
        {"sleep", "usage: sleep MS"},
        {"snap", "usage: snap FILE.png"},
        {"sent a b", "usage: sent FILE.hex"},
        {"trace \"\"", "the file name is empty"},
    };
    for (const auto& c : cases) {
        std::vector<ScriptStep> steps;
        ScriptError error;
        EXPECT_FALSE(ParseScript(std::string("wait ok\n# fine\n") + c.line + "\nwait later\n", kEnvironment, steps,
                                 error))
            << c.line;
        EXPECT_EQ(error.line, 3) << c.line;
        EXPECT_EQ(error.reason, c.reason) << c.line;
    }
}

TEST(RunScriptTest, Utf8BecomesUtf16)
{
    // One, two, three and four UTF-8 bytes in turn; the last character lies above U+FFFF and
    // becomes a surrogate pair.
    EXPECT_EQ(Utf16Of("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), u"a\u00E9\u20AC\U0001F600");
    // Bad bytes become U+FFFD. C3 lacks its second byte, so it is replaced and the "(" after it is
    // kept. ED A0 80 would encode a lone surrogate, which UTF-8 forbids, and each of its three
    // bytes is replaced.
    EXPECT_EQ(Utf16Of("\xC3(\xED\xA0\x80"), u"\uFFFD(\uFFFD\uFFFD\uFFFD");
}

// A terminal at the runner's seam: a screen text the test sets, keys and
// typed texts recorded, typing that ends when the test says.
class FakeTerminal : public ScriptTerminal {
public:
    std::string screen;
    // Keys and touches are recorded in this one list, in the order they were sent.
    std::vector<int> keys;
    std::vector<std::pair<std::u16string, bool>> typed;
    std::vector<std::string> written;
    bool typing = false;
    bool writable = true;
    // On the same clock as the times the tests pass to Advance.
    int64_t lastOutputMs = 0;

    std::string ScreenText() const override { return screen; }
    void TypeText(const std::u16string& text, bool secret) override
    {
        typed.emplace_back(text, secret);
        // Stays true until the test clears it, so the test decides when the typing ends.
        typing = true;
    }
    bool Typing() const override { return typing; }
    void SendKey(int key) override { keys.push_back(key); }
    // Marks a touch with 0x100 and adds the 32-dot square it falls in, column in the high four
    // bits and row in the low four. For (64, 96) that is column 2 and row 3: 0x123.
    void SendTouch(int x, int y) override { keys.push_back(0x100 | (x >> 5 << 4) | (y >> 5)); }
    int64_t LastHostOutputMs() const override { return lastOutputMs; }
    bool SaveSnap(const std::string& path, std::string& error) override { return Write("snap " + path, error); }
    bool SaveText(const std::string& path, std::string& error) override { return Write("text " + path, error); }
    bool SaveSent(const std::string& path, std::string& error) override { return Write("sent " + path, error); }
    bool StartTrace(const std::string& path, std::string& error) override { return Write("trace " + path, error); }

private:
    // Records the kind of output with its path, so that one list shows both what was written and
    // in which order. When writable is false it records nothing and sets the error that the runner
    // reports.
    bool Write(const std::string& what, std::string& error)
    {
        if (!writable) error = "cannot write " + what;
        else written.push_back(what);
        return writable;
    }
};

TEST(ScriptRunnerTest, WaitEndsOnTheFirstAdvanceThatSeesTheText)
{
    FakeTerminal terminal;
    std::vector<std::pair<int, int64_t>> finished;
    ScriptRunner runner(Parse("wait ready 2\nkey NEXT\n"), terminal,
                        [&](const ScriptStep& step, int64_t ms) { finished.emplace_back(step.line, ms); });
    EXPECT_EQ(runner.Advance(100), RunState::Waiting);
    // The limit runs from the Advance that started the step: 100 + 2000.
    EXPECT_EQ(runner.Deadline(), 2100);
    EXPECT_TRUE(terminal.keys.empty());
    terminal.screen = "all ready now";
    // One Advance goes on through the steps that can finish at once, so the key is sent in the
    // same call that sees the text.
    EXPECT_EQ(runner.Advance(150), RunState::Finished);
    EXPECT_EQ(terminal.keys, std::vector<int>{026});
    // Times count from each step's own start: the wait began at 100 and ended at 150, and the key
    // took no time.
    EXPECT_EQ(finished, (std::vector<std::pair<int, int64_t>>{{1, 50}, {2, 0}}));
}

TEST(ScriptRunnerTest, WaitTimesOutAtItsLimitAndNotBefore)
{
    FakeTerminal terminal;
    ScriptRunner runner(Parse("wait ready 2\n"), terminal);
    EXPECT_EQ(runner.Advance(0), RunState::Waiting);
    EXPECT_EQ(runner.Advance(1999), RunState::Waiting);
    // The limit itself is already too late; 1999 is the last millisecond that still waits.
    EXPECT_EQ(runner.Advance(2000), RunState::TimedOut);
    // After a failure the current step remains the one that failed, so its line can be reported.
    EXPECT_EQ(runner.Current()->line, 1);
    EXPECT_EQ(runner.Problem(), "timed out waiting for \"ready\"");
}

TEST(ScriptRunnerTest, WaitGoneWaitsForTheTextToGo)
{
    FakeTerminal terminal;
    terminal.screen = "Loading";
    ScriptRunner runner(Parse("wait-gone Loading 1\n"), terminal);
    EXPECT_EQ(runner.Advance(0), RunState::Waiting);
    terminal.screen = "Done";
    EXPECT_EQ(runner.Advance(10), RunState::Finished);
}

TEST(ScriptRunnerTest, QuietCountsFromTheHostsLastOutput)
{
    FakeTerminal terminal;
    terminal.lastOutputMs = 400;
    ScriptRunner runner(Parse("quiet 300 1\n"), terminal);
    EXPECT_EQ(runner.Advance(500), RunState::Waiting);
    // Silence counts from the last output at 400, before the step began, so it is complete at 700
    // and not at 800.
    EXPECT_EQ(runner.Deadline(), 700);
    terminal.lastOutputMs = 650;
    // Output at 650 starts the count again, and the new deadline of 950 is still within the step's
    // limit of 500 + 1000.
    EXPECT_EQ(runner.Advance(700), RunState::Waiting);
    EXPECT_EQ(runner.Deadline(), 950);
    EXPECT_EQ(runner.Advance(950), RunState::Finished);

    terminal.lastOutputMs = 900;
    ScriptRunner busy(Parse("quiet 300 1\n"), terminal);
    EXPECT_EQ(busy.Advance(1000), RunState::Waiting);
    terminal.lastOutputMs = 1990;
    // The output at 1990 would need silence until 2290, but the step began at 1000 and its limit
    // of one second ends at 2000.
    EXPECT_EQ(busy.Advance(2000), RunState::TimedOut);
}

TEST(ScriptRunnerTest, TypingGoesOnUntilTheTerminalHasTypedIt)
{
    FakeTerminal terminal;
    ScriptRunner runner(Parse("type \"$PW\"\ntouch 64 96\nsleep 100\n"), terminal);
    EXPECT_EQ(runner.Advance(0), RunState::Waiting);
    // A second Advance during the typing must not hand the text over again; the size checks here
    // and at the end would show it.
    EXPECT_EQ(runner.Advance(50), RunState::Waiting);
    ASSERT_EQ(terminal.typed.size(), 1u);
    EXPECT_EQ(terminal.typed[0], std::make_pair(std::u16string(u"s3cret"), true));
    terminal.typing = false;
    // With the typing done, this one call ends the type step, sends the touch and starts the sleep
    // at 60, which gives the deadline of 160.
    EXPECT_EQ(runner.Advance(60), RunState::Waiting);
    EXPECT_EQ(terminal.keys, std::vector<int>{0x123});
    EXPECT_EQ(runner.Deadline(), 160);
    EXPECT_EQ(runner.Advance(159), RunState::Waiting);
    EXPECT_EQ(runner.Advance(160), RunState::Finished);
    EXPECT_EQ(terminal.typed.size(), 1u);
}

TEST(ScriptRunnerTest, OutputsThatFailStopTheRun)
{
    FakeTerminal terminal;
    ScriptRunner runner(Parse("snap a.png\ntext b.txt\nsent c.hex\ntrace d.trc\nkey NEXT\n"), terminal);
    EXPECT_EQ(runner.Advance(0), RunState::Finished);
    EXPECT_EQ(terminal.written, (std::vector<std::string>{"snap a.png", "text b.txt", "sent c.hex", "trace d.trc"}));

    terminal.writable = false;
    // The first run sent NEXT, so the list is emptied to show that the failing run stops before
    // its key step.
    terminal.keys.clear();
    ScriptRunner failing(Parse("text b.txt\nkey NEXT\n"), terminal);
    EXPECT_EQ(failing.Advance(0), RunState::Failed);
    EXPECT_EQ(failing.Problem(), "cannot write text b.txt");
    EXPECT_TRUE(terminal.keys.empty());
}

}  // namespace
