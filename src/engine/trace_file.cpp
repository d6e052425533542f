#include "engine/trace_file.h"

#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

TraceFile& TraceFile::Instance()
{
    static TraceFile instance;
    return instance;
}

TraceFile::TraceFile() : m_fileName("zemlo" + std::to_string(getpid()) + ".trc") {}

TraceFile::~TraceFile()
{
    Close();
}

void TraceFile::Open(const std::string& path)
{
    Close();
    if (path.empty()) {
        m_file = stdout;
        m_ownsFile = false;
        return;
    }
    FILE* file = OpenOwnRegularFile(path);
    if (file == nullptr) {
        std::fprintf(stderr, "Failure opening trace file %s\n", path.c_str());
        return;
    }
    m_file = file;
    m_ownsFile = true;
}

// The trace file sits in the current directory under a name anyone can
// guess, so a planted symbolic link, FIFO, device or hard link must not
// be followed or emptied: the file is opened without following links and
// without blocking, and truncated only when it is a regular file of ours
// with no other name.
FILE* TraceFile::OpenOwnRegularFile(const std::string& path)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        return nullptr;
    struct stat status;
    const bool ours = fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == geteuid() &&
                      status.st_nlink == 1;
    if (!ours || ftruncate(fd, 0) != 0 || fcntl(fd, F_SETFL, 0) != 0) {
        close(fd);
        return nullptr;
    }
    FILE* file = fdopen(fd, "w");
    if (file == nullptr)
        close(fd);
    return file;
}

void TraceFile::Close()
{
    if (m_file == nullptr)
        return;
    if (m_ownsFile)
        std::fclose(m_file);
    else
        std::fflush(m_file);
    m_file = nullptr;
    m_ownsFile = false;
}

std::string TraceTimeStamp(int hour, int minute, int second, int millisecond)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d.%03d: ", hour, minute, second, millisecond);
    return buffer;
}

static std::string NowStamp()
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const int millis = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    return TraceTimeStamp(local.tm_hour, local.tm_min, local.tm_sec, millis);
}

void TraceFile::TraceLine(const std::string& text)
{
    if (m_file == nullptr)
        return;
    std::string line = NowStamp();
    line += text;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), m_file);
}

void TraceFile::TraceLineV(const char* prefix, const char* format, va_list args)
{
    if (m_file == nullptr)
        return;
    // Nearly every line fits the buffer on the stack: it is formatted once.
    char shortLine[256];
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(shortLine, sizeof shortLine, format, copy);
    va_end(copy);
    std::string text = prefix ? prefix : "";
    if (length > 0 && static_cast<size_t>(length) < sizeof shortLine) {
        text.append(shortLine, static_cast<size_t>(length));
    } else if (length > 0) {
        std::vector<char> buffer(static_cast<size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        text.append(buffer.data(), static_cast<size_t>(length));
    }
    TraceLine(text);
}

void TraceFile::TraceLineFormatted(const char* format, ...)
{
    if (m_file == nullptr)
        return;
    va_list args;
    va_start(args, format);
    TraceLineV(nullptr, format, args);
    va_end(args);
}
