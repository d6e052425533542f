// zemlo-replay with ASCII protocol output: outline fonts come from the font
// renderer (anti-aliased pixels in the text), echo replies are encoded as
// escape sequences.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "test_files.h"

namespace {

// A trace line for each unit, as the trace facility writes them.
std::string TraceOf(const std::vector<int>& units)
{
    std::string text = "12:00:00.000: Trace on, ASCII terminal\n";
    char line[64];
    for (size_t i = 0; i < units.size(); ++i) {
        std::snprintf(line, sizeof line, "12:00:00.000: %07o seq %6zu wc   0 x\n", units[i], i + 1);
        text += line;
    }
    return text;
}

std::vector<int> Coordinate(int x, int y)
{
    return {0x20 | (y >> 5), 0x60 | (y & 31), 0x20 | (x >> 5), 0x40 | (x & 31)};
}

TEST(AsciiReplayTest, OutlineFontTextAndEchoReply)
{
    std::vector<int> units = {0x1B02, 0x1B0C, 0x1B58, 'F', 0x45, 0x58, 0x40, 0x1F, 0x1B32};  // Courier, 24 dots
    for (int u : Coordinate(100, 300))
        units.push_back(u);
    for (char c : std::string("WM"))
        units.push_back(c);
    for (int u : {0x1B59, 0x40 | 0x30, 0x41, 0x40})  // echo 0x70
        units.push_back(u);

    const std::string input = TestFilePath("ascii_in.trc");
    std::ofstream(input) << TraceOf(units);
    const std::string command = std::string(ZEMLO_REPLAY) + " " + input + " --png " + TestFilePath("ascii.png") +
                                " --sent " + TestFilePath("ascii.hex") + " 2>" + TestFilePath("ascii.err");
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadTestFile(TestFilePath("ascii.err"));

    EXPECT_EQ(ReadTestFile(TestFilePath("ascii.hex")), "1b 7c 63\n");

    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&png, TestFilePath("ascii.png").c_str()));
    png.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(png));
    ASSERT_TRUE(png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr));
    // Text in the default orange (255, 144, 0): anti-aliased edges give
    // levels between the full colour and black just above (100, 300).
    int full = 0, partial = 0;
    for (int row = 511 - 330; row <= 511 - 300; ++row)
        for (int column = 100; column < 140; ++column) {
            const int red = rgb[(row * 512 + column) * 3];
            full += red == 255;
            partial += red > 0 && red < 255;
        }
    EXPECT_GT(full, 0);
    EXPECT_GT(partial, 0);
}

// Forty lines of a host's greeting before it enters PLATO mode. The plain
// terminal scrolls at the bottom, so its screen shows lines 9 to 39; in
// PLATO mode from the start the lines would wrap to the top instead.
std::string Greeting()
{
    std::string bytes;
    for (int i = 0; i < 40; ++i)
        bytes += "line " + std::to_string(i) + "\r\n";
    return bytes + "\x1b\x02";
}

std::vector<std::string> ReplayedLines(const std::string& args, const std::string& name)
{
    const std::string out = TestFilePath(name + ".txt");
    const std::string command = std::string(ZEMLO_REPLAY) + " " + args + " --text " + out + " 2>" +
                                TestFilePath(name + ".err");
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadTestFile(TestFilePath(name + ".err"));
    std::vector<std::string> lines;
    std::istringstream in(ReadTestFile(out));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
    return lines;
}

// A host capture replays as a window shows it; a trace (taken once the
// window was in PLATO mode) skips the plain phase unless --plain asks.
TEST(AsciiReplayTest, TheGreetingScrollsInThePlainTerminalPhase)
{
    const std::string capture = TestFilePath("greeting.bin");
    std::ofstream(capture, std::ios::binary) << Greeting();
    std::vector<int> units;
    for (unsigned char c : Greeting())
        units.push_back(c);
    units.back() = 0x1B02;  // a trace holds ESC STX as one unit
    units.erase(units.end() - 2);
    const std::string trace = TestFilePath("greeting.trc");
    std::ofstream(trace) << TraceOf(units);

    const struct {
        std::string args;
        const char* firstLine;
    } cases[] = {
        {"--bytes " + capture, "line 9"},
        {trace + " --plain", "line 9"},
        {trace, "line 32"},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> lines = ReplayedLines(c.args, "greeting_out");
        ASSERT_EQ(lines.size(), 32u) << c.args;
        EXPECT_EQ(lines[0], c.firstLine) << c.args;
    }
}

}  // namespace
