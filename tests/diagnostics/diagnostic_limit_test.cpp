// DiagnosticLimit: the first lines of a kind in full, then one summary a
// second, with a clock the test moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "diagnostics/diagnostic_limit.h"

namespace {

using namespace std::chrono;

struct Capture {
    char* buffer = nullptr;
    size_t size = 0;
    std::FILE* stream = open_memstream(&buffer, &size);
    steady_clock::time_point now{};
    DiagnosticLimit limit{"out of sync", stream, [this] { return now; }};

    ~Capture()
    {
        std::fclose(stream);
        std::free(buffer);
    }
    std::string Text()
    {
        std::fflush(stream);
        return std::string(buffer, size);
    }
    int Lines()
    {
        std::string text = Text();
        return int(std::count(text.begin(), text.end(), '\n'));
    }
};

TEST(DiagnosticLimit, FirstLinesInFullThenOneSummaryASecond)
{
    Capture c;
    for (int i = 0; i < DiagnosticLimit::FirstLines; i++) c.limit.Print("byte %d\n", i);
    EXPECT_EQ(c.Lines(), DiagnosticLimit::FirstLines);
    for (int i = 0; i < 500; i++) {
        c.now += milliseconds(2);  // 500 lines in one second
        c.limit.Print("byte %d\n", i);
    }
    std::string text = c.Text();
    EXPECT_EQ(text.substr(text.rfind("byte 9\n")), "byte 9\nout of sync: 500 more not shown (500 per second)\n");
    c.now += milliseconds(100);
    c.limit.Print("byte x\n");
    c.limit.Flush();
    EXPECT_EQ(c.Text().substr(text.size()), "out of sync: 1 more not shown (1 per second)\n");
}

// The flood that printed 5 MB: random bytes for 68 s, here 100,000 lines a
// second, comes out as the first lines and one summary per second.
TEST(DiagnosticLimit, AFloodStaysSmall)
{
    Capture c;
    for (int second = 0; second < 68; second++)
        for (int i = 0; i < 100000; i++) {
            c.now += microseconds(10);
            c.limit.Print("Plato output out of sync byte 0: %03o\n", i & 0377);
        }
    c.limit.Flush();
    EXPECT_LE(c.Lines(), DiagnosticLimit::FirstLines + 69);
    EXPECT_NE(c.Text().find("more not shown (100000 per second)\n"), std::string::npos);
}

TEST(DiagnosticLimit, AQuietKindStartsAfresh)
{
    Capture c;
    for (int i = 0; i < DiagnosticLimit::FirstLines + 5; i++) c.limit.Print("early\n");
    c.now += DiagnosticLimit::QuietReset;
    c.limit.Print("late\n");
    std::string text = c.Text();
    EXPECT_NE(text.find("out of sync: 5 more not shown"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 5), "late\n");
}

// What the test programs do before each test: every live limit, not only
// the first, sums up and prints in full again; a destroyed one is left alone.
TEST(DiagnosticLimit, StartAllAfreshSumsUpAndPrintsInFullAgain)
{
    Capture full, partly;
    std::make_unique<Capture>().reset();
    for (int i = 0; i < DiagnosticLimit::FirstLines + 3; i++) full.limit.Print("early\n");
    for (int i = 0; i < DiagnosticLimit::FirstLines - 1; i++) partly.limit.Print("early\n");
    DiagnosticLimit::StartAllAfresh();
    full.limit.Print("again\n");
    for (int i = 0; i < DiagnosticLimit::FirstLines; i++) partly.limit.Print("again\n");
    const std::string text = full.Text();
    EXPECT_EQ(text.substr(text.rfind("early\n")), "early\nout of sync: 3 more not shown (3 per second)\nagain\n");
    EXPECT_EQ(partly.Lines(), 2 * DiagnosticLimit::FirstLines - 1);
}

}  // namespace
