// Opening the trace file: what is planted under its name is left alone.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "engine/trace_file.h"
#include "test_files.h"

namespace {

// Opens the trace file under a name that is already taken and checks what becomes of the thing
// that holds it. Links and a fifo are refused with a message and tracing stays closed, while an
// ordinary file is emptied and written anew. The tests share the single TraceFile instance, so the
// fixture closes it after each one.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const std::string& path, const std::string& text)
{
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
        // The instance outlives the test, so an open trace would carry over into the next one.
        TraceFile::Instance().Close();
        std::filesystem::remove_all(dir);
    }
    std::string dir, trace, victim;
};

TEST_F(TraceOpenTest, PlantedNamesAreRefusedAndLeftAlone)
{
    struct Case {
        const char* name;
        std::function<void(const std::string& trace, const std::string& victim)> plant;
    } cases[] = {
        {"symbolic link", [](const std::string& t, const std::string& v) { ASSERT_EQ(symlink(v.c_str(), t.c_str()), 0); }},
        {"dangling link", [](const std::string& t, const std::string& v) {
             // The target does not exist: an open that followed the link would create victim.new,
             // which the loop looks for.
             ASSERT_EQ(symlink((v + ".new").c_str(), t.c_str()), 0);
         }},
        {"hard link", [](const std::string& t, const std::string& v) { ASSERT_EQ(link(v.c_str(), t.c_str()), 0); }},
        {"fifo", [](const std::string& t, const std::string&) { ASSERT_EQ(mkfifo(t.c_str(), 0600), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.plant(trace, victim);
        testing::internal::CaptureStderr();
        TraceFile::Instance().Open(trace);
        TraceFile::Instance().TraceLine("overwritten");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Failure opening trace file " + trace + "\n");
        EXPECT_FALSE(TraceFile::Instance().IsOpen());
        EXPECT_EQ(ReadFile(victim), "precious\n");
        EXPECT_NE(access((victim + ".new").c_str(), F_OK), 0);
        // Removes the planted name, not what a link points to, so the next case can plant its own.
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
    // The time stamp has a fixed width, so any rest of the older, longer line would show in the
    // size.
    EXPECT_EQ(text.size(), std::string("00:00:00.000: new\n").size());
}

}  // namespace
