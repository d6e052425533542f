// TraceFile: the process-wide trace of decoded words and terminal events.
//
// One time-stamped line per event, "HH:mm:ss.mmm: text". Tracing is open
// while a stream is attached; every entry point returns at once while it is
// closed, before any formatting. Written from the GUI thread only.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

class TraceFile {
public:
    static TraceFile& Instance();

    // Opens path for writing (truncating); an empty path traces to standard
    // output. A file already open is closed first. A symbolic link, or
    // anything but a regular file of this user with one name, is refused
    // and left as it is.
    void Open(const std::string& path);
    void Close();
    bool IsOpen() const { return m_file != nullptr; }

    // The file a window's trace switch opens: "zemlo<pid>.trc" in the current
    // directory unless set; empty means standard output (replayed tests).
    const std::string& FileName() const { return m_fileName; }
    void SetFileName(const std::string& name) { m_fileName = name; }

    void TraceLine(const std::string& text);
    void TraceLineFormatted(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void TraceLineV(const char* prefix, const char* format, va_list args);

private:
    static FILE* OpenOwnRegularFile(const std::string& path);
    TraceFile();
    ~TraceFile();
    TraceFile(const TraceFile&) = delete;
    TraceFile& operator=(const TraceFile&) = delete;

    FILE* m_file = nullptr;
    bool m_ownsFile = false;
    std::string m_fileName;
};

// Builds the "%s.%03d: " time-stamp prefix for a local time of day.
std::string TraceTimeStamp(int hour, int minute, int second, int millisecond);
