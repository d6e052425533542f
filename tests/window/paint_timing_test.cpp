// The display timing trace line: one per update, at the end of its paint.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "engine/trace_file.h"
#include "test_files.h"
#include "window/paint_timing.h"

namespace {

TEST(PaintTimingTest, TracesTheStepsOfAnUpdateWhenItsPaintEnds)
{
    const std::string path = TestFilePath("timing.trc");
    TraceFile::Instance().Open(path);
    PaintTiming timing;
    timing.PaintBegins();  // an expose before any update: no line
    timing.PaintEnds();
    timing.Woken(PaintTiming::Now() - 2000000);  // the bytes came 2 ms ago
    timing.RefreshRequested();
    timing.PaintBegins();
    timing.PaintEnds();
    timing.PaintBegins();  // nothing new to show: no line
    timing.PaintEnds();
    TraceFile::Instance().Close();

    std::ifstream in(path);
    std::string line;
    int lines = 0;
    long long received = -1, decoded = -1, waited = -1, painted = -1;
    while (std::getline(in, line)) {
        const size_t at = line.find("display timing: ");
        if (at == std::string::npos)
            continue;
        ++lines;
        EXPECT_EQ(std::sscanf(line.c_str() + at,
                              "display timing: receive to wake-up %lld us, decode %lld us, refresh to paint %lld us, "
                              "paint %lld us",
                              &received, &decoded, &waited, &painted),
                  4)
            << line;
    }
    EXPECT_EQ(lines, 1);
    EXPECT_GE(received, 2000);
    EXPECT_GE(decoded, 0);
    EXPECT_GE(waited, 0);
    EXPECT_GE(painted, 0);
}

}  // namespace
