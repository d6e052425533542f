// zemlo-replay with ASCII protocol output: outline fonts come from the font
// renderer (anti-aliased pixels in the text), echo replies are encoded as
// escape sequences.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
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

}  // namespace
