// DiagnosticLimit: one kind of diagnostic line on standard output (framing
// resynchronisation, a skipped test data line, a refused memory write) that
// outside input can repeat at will, limited so that a hostile host or file
// cannot fill a log or a disk.
//
// The first few lines of a kind are printed as they come. After that the
// lines are only counted, and at most once a second one summary line says
// how many were left out and how many that makes per second. A kind that
// has been quiet for a while starts afresh with its first few lines. Lines
// still counted when the program ends are summed up then.
//
// Interface: one object per kind, usually a function-local static; Print
// formats like printf. Output stream and clock are given for tests.
// StartAllAfresh makes every live limit of the process start afresh at once:
// the test programs call it before each test, so that the lines one test
// provoked never hide those another expects.
//
// Threading: Print may be called from any thread (the network receiver
// threads and the GUI thread share kinds); a lock guards the counters, and
// another the process's list of live limits.
#pragma once

#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>

class DiagnosticLimit {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    static constexpr int FirstLines = 10;                   // printed in full
    static constexpr std::chrono::seconds SummaryPeriod{1};  // at most one summary per period
    static constexpr std::chrono::seconds QuietReset{10};   // quiet this long: start afresh

    // `kind` names the lines in the summary; `out` null means standard output.
    explicit DiagnosticLimit(std::string kind, std::FILE* out = nullptr, Clock clock = Clock());
    ~DiagnosticLimit();
    DiagnosticLimit(const DiagnosticLimit&) = delete;
    DiagnosticLimit& operator=(const DiagnosticLimit&) = delete;

    void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Prints the summary of lines counted but not yet summed up.
    void Flush();
    // Every live limit prints its summary and prints its next lines in full
    // again, as after a quiet spell.
    static void StartAllAfresh();

private:
    std::chrono::steady_clock::time_point Now() const;
    void SummaryLocked(std::chrono::steady_clock::time_point now);
    void StartAfreshLocked(std::chrono::steady_clock::time_point now);

    const std::string m_kind;
    std::FILE* const m_out;
    const Clock m_clock;
    std::mutex m_lock;
    int m_printed = 0;
    unsigned long m_leftOut = 0;
    std::chrono::steady_clock::time_point m_last{};
    std::chrono::steady_clock::time_point m_periodStart{};
};
