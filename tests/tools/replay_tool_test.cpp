// zemlo-replay end to end: a trace file in, a PNG, text, sent bytes and a
// trace out.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "test_files.h"

namespace {

// Runs the tool through the shell and returns its exit status, or -1 when it did not exit
// normally, as when a signal ended it. Standard error goes to replay.err, which the next run
// overwrites, so a test reads that file before it calls this again.
int RunReplay(const std::string& args)
{
    const std::string command = std::string(ZEMLO_REPLAY) + " " + args + " 2>" + TestFilePath("replay.err");
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    // Rows count from the top but the terminal's Y counts from the bottom, so dot (x, y) of a
    // 512-dot screen is At(x, 511 - y). Column and row must lie inside the image.
    const unsigned char* At(int column, int row) const { return &rgb[(row * width + column) * 3]; }
};

// A file that cannot be opened as a PNG gives an image of width and height 0, which the caller's
// size assertions catch.
Image ReadPng(const std::string& path)
{
    Image image;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        return image;
    // The format has to be set before PNG_IMAGE_SIZE, which derives the buffer size from it: 512 *
    // 512 * 3 = 786432 bytes for a full screen.
    png.format = PNG_FORMAT_RGB;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgb.resize(PNG_IMAGE_SIZE(png));
    png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr);
    return image;
}

// Load mode (write, characters, erase), X 0, Y 0, "a:", echo 0160.
const char* kTrace =
    "0100037 seq 1 wc 1\n"
    "0200000 seq 2 wc 2\n"
    "0201000 seq 3 wc 3\n"
    "1010055 seq 4 wc 4\n"
    "0300160 seq 5 wc 5\n";

TEST(ReplayToolTest, RendersTextAndRecordsReplies)
{
    const std::string input = TestFilePath("replay_in.trc");
    // The temporary stream closes at the end of this statement, so the trace is on disk before the
    // tool starts.
    std::ofstream(input) << kTrace;
    ASSERT_EQ(RunReplay(input + " --png " + TestFilePath("out.png") + " --text " + TestFilePath("out.txt") +
                        " --sent " + TestFilePath("out.hex") + " --trace " + TestFilePath("out.trc")),
              0)
        << ReadTestFile(TestFilePath("replay.err"));

    const Image image = ReadPng(TestFilePath("out.png"));
    ASSERT_EQ(image.width, 512);
    ASSERT_EQ(image.height, 512);
    // 'a' has its lowest column dot (column 6, bit 4) at dot (6, 4): row 507.
    const unsigned char* lit = image.At(6, 511 - 4);
    EXPECT_EQ(lit[0], 255);
    EXPECT_EQ(lit[1], 144);
    EXPECT_EQ(lit[2], 0);
    // The dot just below the lowest one of the letter stays black, which pins the character's
    // height on the screen.
    EXPECT_EQ(image.At(6, 511 - 3)[0], 0);

    const std::string text = ReadTestFile(TestFilePath("out.txt"));
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 32u);
    EXPECT_EQ(lines[0], std::string(64, ' '));
    // Y 0 is the bottom line, hence the last of the 32. Data word 1010055 holds the codes 01, 00
    // and 055: "a", ":" and a space.
    EXPECT_EQ(lines[31].substr(0, 3), "a: ");
    EXPECT_EQ(lines[31].size(), 64u);

    // The echo word is answered with one two-byte reply; the other four words send nothing.
    EXPECT_EQ(ReadTestFile(TestFilePath("out.hex")), "01 8a\n");
    const std::string trace = ReadTestFile(TestFilePath("out.trc"));
    EXPECT_NE(trace.find("1010055 seq      4 wc   4 char 01 00 55 (a: )"), std::string::npos) << trace;
}

TEST(ReplayToolTest, UnreadableInputExitsWithTwo)
{
    EXPECT_EQ(RunReplay(TestFilePath("does-not-exist.trc") + " --png " + TestFilePath("never.png")), 2);
    const std::string err = ReadTestFile(TestFilePath("replay.err"));
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
    EXPECT_NE(err.find("does-not-exist.trc"), std::string::npos);
    // An option with no file name after it, and no input file either, ends with the same status.
    EXPECT_EQ(RunReplay("--png"), 2);
}

}  // namespace
