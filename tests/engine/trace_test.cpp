// Tracing: line format, decoder prefix, open failures, planted names.
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

#include <unistd.h>

#include "engine/trace_file.h"
#include "engine_fixture.h"
#include "test_files.h"

namespace {

// Writes trace lines through a terminal and through the TraceFile instance directly, then reads
// the file back to check line format, truncation, refused opens and the lines that mark tracing
// being switched on and off. The instance is shared by the whole program, so the fixtures close it
// in TearDown. A trace is read back only after it is closed or tracing is switched off.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class TraceTest : public ::testing::Test {
protected:
    std::string path = TestFilePath("trace.trc");
    void TearDown() override
    {
        TraceFile::Instance().Close();
        std::remove(path.c_str());
    }
};

TEST(TraceTimeStampTest, IsZeroPaddedWithMilliseconds)
{
    EXPECT_EQ(TraceTimeStamp(14, 2, 3, 4), "14:02:03.004: ");
}

TEST_F(TraceTest, DecoderLinesCarryTheWordPrefix)
{
    RecordingTerminal t;
    // Opening the file directly leaves out the "Trace on" line that SetTracing writes, so the two
    // lines below are the whole text.
    TraceFile::Instance().Open(path);
    t->DecodeWord(0100036, false);
    t->Trace("after decoding");
    TraceFile::Instance().Close();
    const std::string text = ReadFile(path);
    // Once a word is decoded its value shows as 0000000 again, while seq and wc keep their counts,
    // so a later line still tells which word it came after.
    const std::regex expected(
        "\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d: 0100036 seq      1 wc   1 load mode 15 screen 0\n"
        "\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d: 0000000 seq      1 wc   1 after decoding\n");
    EXPECT_TRUE(std::regex_match(text, expected)) << text;
}

TEST_F(TraceTest, OpeningTruncatesAndClosedTracingWritesNothing)
{
    TraceFile& trace = TraceFile::Instance();
    trace.Open(path);
    trace.TraceLine("first");
    // A second Open without a Close starts the file over, so "first" is lost.
    trace.Open(path);
    trace.TraceLineFormatted("key to plato %03o", 026);
    trace.Close();
    trace.TraceLine("lost");
    const std::string text = ReadFile(path);
    EXPECT_EQ(text.find("first"), std::string::npos);
    EXPECT_NE(text.find(": key to plato 026\n"), std::string::npos);
    EXPECT_EQ(text.find("lost"), std::string::npos);
}

// Lines of every length come out whole, the prefix first: short ones are
// formatted in one pass, longer ones (a host's long text) in a second.
TEST_F(TraceTest, FormattedLinesOfAnyLengthAreWhole)
{
    TraceFile& trace = TraceFile::Instance();
    trace.Open(path);
    // With the two brackets the texts come to 256, 257, 258 and 5002 characters, not counting the
    // time stamp: just around 256 and far past it.
    const std::string texts[] = {std::string(254, 'a'), std::string(255, 'b'), std::string(256, 'c'),
                                 std::string(5000, 'd')};
    for (const std::string& text : texts)
        trace.TraceLineFormatted("[%s]", text.c_str());
    RecordingHost host;
    ZemloTerminal terminal(host);
    terminal.Trace("%s", texts[3].c_str());
    trace.Close();
    const std::string written = ReadFile(path);
    for (const std::string& text : texts)
        EXPECT_NE(written.find(": [" + text + "]\n"), std::string::npos) << text.size();
    // The earlier line with these 5000 letters has a bracket in front, not a space, so only the
    // terminal's line can match.
    EXPECT_NE(written.find(" " + texts[3] + "\n"), std::string::npos);  // after the word's prefix
}

TEST_F(TraceTest, UnwritableFileIsReportedAndLeavesTracingClosed)
{
    testing::internal::CaptureStderr();
    TraceFile::Instance().Open("/nonexistent-dir/zemlo1.trc");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Failure opening trace file /nonexistent-dir/zemlo1.trc\n");
    EXPECT_FALSE(TraceFile::Instance().IsOpen());
}

TEST_F(TraceTest, WindowSwitchAnnouncesTheTerminalKind)
{
    // Has to come before SetFileName, which replaces this default name made from the process id.
    EXPECT_EQ(TraceFile::Instance().FileName(), "zemlo" + std::to_string(getpid()) + ".trc");
    TraceFile::Instance().SetFileName(path);
    RecordingTerminal t;
    t.Attach(ConnModeAscii);
    t->SetTracing(true);
    EXPECT_TRUE(t->Tracing());
    t->SetTracing(false);
    EXPECT_FALSE(t->Tracing());
    const std::string text = ReadFile(path);
    EXPECT_NE(text.find(": Trace on, ASCII terminal\n"), std::string::npos);
    EXPECT_NE(text.find(": Trace off\n"), std::string::npos);
}

// What is planted under the trace file's name is left alone.
void WriteFile(const std::string& path, const std::string& text)
{
    // The temporary stream is closed at the end of the statement, so the text is in the file on
    // return.
    std::ofstream(path) << text;
}

class TraceOpenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = TestFilePath("dir");
        ASSERT_TRUE(std::filesystem::create_directory(dir));
        trace = dir + "/zemlo" + std::to_string(getpid()) + ".trc";
        victim = dir + "/victim";
        WriteFile(victim, "precious\n");
    }
    void TearDown() override
    {
        TraceFile::Instance().Close();
        std::filesystem::remove_all(dir);
    }
    std::string dir, trace, victim;
};

TEST_F(TraceOpenTest, PlantedNamesAreRefusedAndLeftAlone)
{
    struct Case {
        const char* name;
        // Returns void because ASSERT_ macros leave with a bare return; a failed one ends only the
        // planting, not the loop over the cases.
        std::function<void(const std::string& trace, const std::string& victim)> plant;
    } cases[] = {
        {"symbolic link", [](const std::string& t, const std::string& v) { ASSERT_EQ(symlink(v.c_str(), t.c_str()), 0); }},
        {"dangling link", [](const std::string& t, const std::string& v) {
             ASSERT_EQ(symlink((v + ".new").c_str(), t.c_str()), 0);
         }},
        {"hard link", [](const std::string& t, const std::string& v) { ASSERT_EQ(link(v.c_str(), t.c_str()), 0); }},
        {"fifo", [](const std::string& t, const std::string&) { ASSERT_EQ(mkfifo(t.c_str(), 0600), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.plant(trace, victim);
        testing::internal::CaptureStderr();
        // For the fifo this must return although nobody has the reading end open; a blocking open
        // for writing would wait here for good.
        TraceFile::Instance().Open(trace);
        TraceFile::Instance().TraceLine("overwritten");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Failure opening trace file " + trace + "\n");
        EXPECT_FALSE(TraceFile::Instance().IsOpen());
        EXPECT_EQ(ReadFile(victim), "precious\n");
        EXPECT_NE(access((victim + ".new").c_str(), F_OK), 0);
        unlink(trace.c_str());
    }
}

TEST_F(TraceOpenTest, AnOwnRegularFileIsTruncated)
{
    WriteFile(trace, "an older trace that is longer than the new one\n");
    TraceFile::Instance().Open(trace);
    TraceFile::Instance().TraceLine("new");
    TraceFile::Instance().Close();
    const std::string text = ReadFile(trace);
    EXPECT_EQ(text.substr(text.size() - 6), ": new\n");
    // Twelve characters of time, two of separator, three letters and a line end make 18, fewer
    // than the older text had, so leftovers would show.
    EXPECT_EQ(text.size(), std::string("00:00:00.000: new\n").size());
}

}  // namespace
