// Files of the running test's own.
//
// ctest runs the tests side by side, one process per test, and other builds
// may run theirs in the same temporary directory at the same time. Every
// file a test writes lives in a directory of its process's own (named from
// the process id, removed when the process ends) and is named from the
// test's suite and name, so no two tests ever share one.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

inline const std::filesystem::path& TestProcessDirectory()
{
    struct Directory {
        std::filesystem::path path;
        Directory() : path(testing::TempDir() + "zemlo-tests-" + std::to_string(getpid()))
        {
            std::filesystem::create_directories(path);
        }
        ~Directory()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Directory directory;
    return directory.path;
}

inline std::string TestFilePath(const std::string& name)
{
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string owner = test ? std::string(test->test_suite_name()) + "-" + test->name() : "outside-a-test";
    std::replace(owner.begin(), owner.end(), '/', '_');  // parameterised tests have slashes in their names
    return (TestProcessDirectory() / (owner + "-" + name)).string();
}

// The whole content of a file ("" when it cannot be read).
inline std::string ReadTestFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
