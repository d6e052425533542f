// zemlo-cpm end to end: runs the tool as a process on CP/M programs (the
// self-test assembled from cpm_selftest.asm and small programs written here)
// and checks what it prints and how it exits.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "test_files.h"

namespace {

// Each test builds a command line, lets RunTool start the zemlo-cpm process through the shell, and
// checks the ToolResult that comes back. Programs given as bytes go through RunProgram, which
// writes them to a file for RunTool and removes it afterwards. An exitCode of -1 means the tool
// could not be started or did not exit normally, so it never matches an expected code.
struct ToolResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The arguments go into the shell command as they are, so callers put quotes around paths. A pipe
// from popen carries standard output only, which is why standard error takes the way through a
// file.
ToolResult RunTool(const std::string& arguments)
{
    const std::string errPath = TestFilePath("stderr.txt");
    const std::string command = std::string("'") + ZEMLO_CPM + "' " + arguments + " 2>'" + errPath + "'";
    ToolResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return result;
    }
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        result.out.append(buffer, n);
    }
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Read only after pclose has waited for the tool, when its error output is complete.
    result.err = ReadFile(errPath);
    std::remove(errPath.c_str());
    return result;
}

ToolResult RunProgram(const std::vector<uint8_t>& bytes)
{
    const std::string path = TestFilePath("program.com");
    // The unnamed stream closes at the end of this statement, so the whole program is on disk
    // before the tool opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ToolResult result = RunTool("'" + path + "'");
    std::remove(path.c_str());
    return result;
}

TEST(ZemloCpm, RunsTheSelfTestProgram)
{
    const ToolResult result = RunTool(std::string("'") + CPM_SELFTEST_COM + "'");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
    // 1 + 2 + ... + 100 is 5050, which is 13BA in hexadecimal.
    EXPECT_EQ(result.out,
              "zemlo-cpm self-test\r\n"
              "sum 1..100 = 13BA\r\n"
              "block copy ok\r\n"
              "BCD 19+28 = 47\r\n"
              "IX 30+12 = 42\r\n");
}

TEST(ZemloCpm, StatsLineGoesToStderr)
{
    const ToolResult result = RunTool(std::string("--stats '") + CPM_SELFTEST_COM + "'");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.out.find("block copy ok"), std::string::npos);
    std::smatch match;
    // regex_match has to cover all of standard error, so an extra line before or after the
    // statistics fails the test.
    ASSERT_TRUE(std::regex_match(result.err, match,
                                 std::regex("T-states: ([0-9]+), seconds: [0-9]+\\.[0-9]+, MHz: [0-9]+\\.[0-9]+\n")))
        << result.err;
    EXPECT_GT(std::stoll(match[1]), 5000);
}

TEST(ZemloCpm, WaysOfEndingAProgram)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> program;
        int exitCode;
        const char* out;
        // Compared with the whole of standard error, so "" demands silence. In the last case CALL
        // 5 occupies 0x0102 to 0x0104, which makes the reported return address 0105.
        const char* errPart;
    } cases[] = {
        // LD C,2; LD E,'A'; CALL 5; RET
        {"return to 0x0000", {0x0E, 0x02, 0x1E, 'A', 0xCD, 0x05, 0x00, 0xC9}, 0, "A", ""},
        // LD C,2; LD E,'B'; CALL 5; RST 0
        {"restart 0", {0x0E, 0x02, 0x1E, 'B', 0xCD, 0x05, 0x00, 0xC7}, 0, "B", ""},
        // LD C,0; CALL 5; LD C,2; LD E,'X'; CALL 5
        {"system reset", {0x0E, 0x00, 0xCD, 0x05, 0x00, 0x0E, 0x02, 0x1E, 'X', 0xCD, 0x05, 0x00}, 0, "", ""},
        // LD HL,(6); LD DE,0x010C; LD C,9; JP (HL): through the BDOS address at 0x0006
        {"BDOS through its vector",
         {0x2A, 0x06, 0x00, 0x11, 0x0C, 0x01, 0x0E, 0x09, 0xE9, 0x00, 0x00, 0x00, 'o', 'k', '$'}, 0, "ok", ""},
        // LD C,1; CALL 5 (console input)
        {"unsupported function", {0x0E, 0x01, 0xCD, 0x05, 0x00, 0xC9}, 1, "",
         "zemlo-cpm: BDOS function 1 is not supported (called from 0105)\n"},
    };
    for (const auto& c : cases) {
        const ToolResult result = RunProgram(c.program);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.name;
        EXPECT_EQ(result.out, c.out) << c.name;
        EXPECT_EQ(result.err, c.errPart) << c.name;
    }
}

TEST(ZemloCpm, ReportsUnreadableAndOversizedPrograms)
{
    ToolResult result = RunTool("'" + TestFilePath("missing.com") + "'");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("cannot open"), std::string::npos) << result.err;

    // Loaded at 0x0100, these 0xFE00 bytes would end just below 0xFF00, so the tool must refuse
    // them although they would fit in 64 KiB.
    result = RunProgram(std::vector<uint8_t>(0xFE00, 0));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("is larger than"), std::string::npos) << result.err;

    result = RunTool("");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("usage: zemlo-cpm"), std::string::npos) << result.err;
}

}  // namespace
