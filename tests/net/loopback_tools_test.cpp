// The loopback tools end to end: zemlo-testhost serving a terminal's host
// connection, and zemlo-replay --bytes playing a raw capture through a real
// host connection.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "host_fixture.h"
#include "test_files.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A file that can't be opened reads as an empty string, so a tool that wrote nothing shows up as a
// failed comparison and not as an exception.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const std::string& path, const Bytes& bytes)
{
    // The stream is a temporary, so it is flushed and closed at the end of this statement; the
    // tool started next finds the whole file.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
}

// A status that is not a normal exit becomes -1, which lies outside the 0 to 255 of real exit
// codes and so can't match an expected one.
int ExitStatus(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

int RunTool(const std::string& command)
{
    // Each run truncates the same tool.err, so its text has to be read before the next RunTool.
    // Standard output is left alone, which lets a test capture it.
    return ExitStatus(std::system((command + " 2>" + TestFilePath("tool.err")).c_str()));
}

// zemlo-testhost started in the background; its first stdout line is the port.
struct TestHostProcess {
    FILE* out = nullptr;
    int port = 0;
    explicit TestHostProcess(const std::string& arguments)
    {
        out = popen((std::string(ZEMLO_TESTHOST) + " --port 0 " + arguments).c_str(), "r");
        // The read blocks until the tool prints its port, so the constructor returns when a
        // terminal can be pointed at it. Port 0 means the start failed, and tests assert on it.
        if (out && fscanf(out, "%d", &port) != 1) port = 0;
    }
    int Wait()
    {
        // pclose waits for the tool to exit, so the terminal must have disconnected first or this
        // call hangs. Clearing the pointer keeps the destructor from closing it again.
        int status = pclose(out);
        out = nullptr;
        return ExitStatus(status);
    }
    ~TestHostProcess()
    {
        if (out) pclose(out);
    }
};

// Load mode (write, characters), X 0, Y 0, "a:", then an echo request.
Bytes CaptureOfClassicHost()
{
    Bytes bytes;
    for (int word : {0100037, 0200000, 0201000}) AppendClassicWord(bytes, word);
    // It sits on a word boundary, after three whole words, and comes back in octal as the 205 of
    // the replay tool's message.
    bytes.push_back(0205);  // a stray byte: framing resynchronises
    for (int word : {01010055, 0300160}) AppendClassicWord(bytes, word);
    return bytes;
}

TEST(TestHostTool, ServesRecordsAndExitsWhenTheTerminalDisconnects)
{
    const std::string serve = TestFilePath("serve.bin");
    const std::string record = TestFilePath("record.hex");
    WriteFile(serve, ClassicStream(300));
    TestHostProcess host("--serve " + serve + " --record " + record + " --keep-open");
    ASSERT_GT(host.port, 0);
    {
        // The inner block ends the session before Wait, since this host exits when its terminal
        // goes away.
        HostSession session(host.port);
        session.connection->Connect();
        ASSERT_TRUE(session.TakeUntil(WordConnected));
        std::vector<int> words = session.Take(300);
        ASSERT_EQ(words.size(), 300u);
        for (int i = 0; i < 300; i++) EXPECT_EQ(words[size_t(i)], StreamWord(i));
        EXPECT_TRUE(session.Take(1, 200).empty());  // kept open: no end of connection
        const unsigned char key[2] = {0x00, 0x94};
        ASSERT_EQ(session.connection->SendData(key, 2), NetOk);
        // Gives the host time to read and record the key before the block ends the connection.
        usleep(100 * 1000);
    }
    EXPECT_EQ(host.Wait(), 0);
    EXPECT_EQ(ReadFile(record), "00 94\n");
}

TEST(TestHostTool, SendsAtTheRateAndClosesAfterTheLastByte)
{
    const std::string serve = TestFilePath("rated.bin");
    WriteFile(serve, ClassicStream(200));  // 600 bytes at 3000 bytes per second
    TestHostProcess host("--serve " + serve + " --rate 3000");
    ASSERT_GT(host.port, 0);
    HostSession session(host.port);
    session.connection->Connect();
    ASSERT_TRUE(session.TakeUntil(WordConnected));
    // The clock starts once the connection is reported, when some bytes may already be on their
    // way. 600 / 3000 gives 200 ms, so the lower bound is 150 and the upper one leaves room for a
    // busy machine.
    auto start = std::chrono::steady_clock::now();
    std::vector<int> words = session.TakeToEnd();
    auto elapsed = std::chrono::steady_clock::now() - start;
    // The 200 words sent plus the closing WordConnLost.
    ASSERT_EQ(words.size(), 201u);
    EXPECT_EQ(words.back(), WordConnLost);
    EXPECT_GT(elapsed, std::chrono::milliseconds(150));
    EXPECT_LT(elapsed, std::chrono::milliseconds(1500));
    session.Destroy();
    EXPECT_EQ(host.Wait(), 0);
}

TEST(TestHostTool, RefusesBadArguments)
{
    const std::string tool = ZEMLO_TESTHOST;
    EXPECT_EQ(RunTool(tool + " --serve x.bin"), 2);  // no port
    EXPECT_EQ(RunTool(tool + " --port 0"), 2);       // nothing to serve
    EXPECT_EQ(RunTool(tool + " --port 70000 --serve x.bin"), 2);
    EXPECT_EQ(RunTool(tool + " --port 0 --serve " + TestFilePath("no-such-file.bin")), 2);
    EXPECT_NE(ReadFile(TestFilePath("tool.err")).find("no-such-file.bin"), std::string::npos);
}

TEST(ReplayBytes, ACaptureGoesThroughDetectionAndFraming)
{
    const std::string capture = TestFilePath("capture.bin");
    WriteFile(capture, CaptureOfClassicHost());
    // The capture works on the process's standard output descriptor, which the tool inherits. It
    // is ended before the first assertion, so a failure can't leave output redirected.
    testing::internal::CaptureStdout();
    int status = RunTool(std::string(ZEMLO_REPLAY) + " --bytes " + capture + " --text " + TestFilePath("capture.txt") +
                         " --sent " + TestFilePath("capture.hex"));
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(status, 0) << ReadFile(TestFilePath("tool.err"));
    EXPECT_EQ(out, "Plato output out of sync byte 0: 205\n");
    std::string text = ReadFile(TestFilePath("capture.txt"));
    // 32 rows of 64 characters, each with a newline, make 2080 bytes. Y 0 is the bottom row, so
    // its text starts at 31 * 65 = 2015.
    ASSERT_EQ(text.size(), 32u * 65);
    EXPECT_EQ(text.substr(31 * 65, 3), "a: ");
    EXPECT_EQ(ReadFile(TestFilePath("capture.hex")), "01 8a\n");  // the echo went back to the host
}

TEST(ReplayBytes, AnAsciiCaptureIsDetectedAsAscii)
{
    const std::string capture = TestFilePath("ascii.bin");
    const std::string hello = "Hello, PLATO";
    WriteFile(capture, Bytes(hello.begin(), hello.end()));
    ASSERT_EQ(RunTool(std::string(ZEMLO_REPLAY) + " --bytes " + capture + " --text " + TestFilePath("ascii.txt")), 0)
        << ReadFile(TestFilePath("tool.err"));
    // ASCII text lands on the top row, at offset 0, whereas the classic capture placed its text at
    // the bottom.
    EXPECT_EQ(ReadFile(TestFilePath("ascii.txt")).substr(0, hello.size()), hello);
}

TEST(ReplayBytes, AMissingCaptureExitsWithTwo)
{
    EXPECT_EQ(RunTool(std::string(ZEMLO_REPLAY) + " --bytes " + TestFilePath("missing.bin")), 2);
    EXPECT_NE(ReadFile(TestFilePath("tool.err")).find("missing.bin"), std::string::npos);
    EXPECT_EQ(RunTool(std::string(ZEMLO_REPLAY) + " --bytes " + TestFilePath("missing.bin") + " extra.trc"), 2);
}

}  // namespace
