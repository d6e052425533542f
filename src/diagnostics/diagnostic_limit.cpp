/*
 * Prints the first lines of a kind in full, then only counts them and reports the count in summary
 * lines. Print drives all of this from the time between calls, with no timer, so a pending count
 * waits for the next Print, a Flush, StartAllAfresh or the destructor. Where both locks are
 * needed, the list's is taken before a limit's.
 */
#include "diagnostics/diagnostic_limit.h"

#include <algorithm>
#include <cstdarg>
#include <vector>

namespace {

// The live limits of the process. Made by the first limit's constructor, so
// it outlives every limit, function-local statics included.
struct LiveLimits {
    std::mutex lock;
    std::vector<DiagnosticLimit*> limits;
};

LiveLimits& Live()
{
    static LiveLimits live;
    return live;
}

}  // namespace

DiagnosticLimit::DiagnosticLimit(std::string kind, std::FILE* out, Clock clock)
    : m_kind(std::move(kind)), m_out(out), m_clock(std::move(clock))
{
    LiveLimits& live = Live();
    std::lock_guard<std::mutex> guard(live.lock);
    live.limits.push_back(this);
}

DiagnosticLimit::~DiagnosticLimit()
{
    {
        // Leaving the list first, under its lock, keeps StartAllAfresh from reaching a limit that
        // is being destroyed.
        LiveLimits& live = Live();
        std::lock_guard<std::mutex> guard(live.lock);
        live.limits.erase(std::find(live.limits.begin(), live.limits.end(), this));
    }
    Flush();
}

void DiagnosticLimit::StartAllAfresh()
{
    LiveLimits& live = Live();
    std::lock_guard<std::mutex> guard(live.lock);
    for (DiagnosticLimit* limit : live.limits) {
        std::lock_guard<std::mutex> limitGuard(limit->m_lock);
        limit->StartAfreshLocked(limit->Now());
    }
}

std::chrono::steady_clock::time_point DiagnosticLimit::Now() const
{
    return m_clock ? m_clock() : std::chrono::steady_clock::now();
}

void DiagnosticLimit::Print(const char* format, ...)
{
    std::FILE* out = m_out ? m_out : stdout;
    std::lock_guard<std::mutex> guard(m_lock);
    const auto now = Now();
    // Left-out lines also move m_last, so a steady flood never counts as quiet.
    if (m_printed > 0 && now - m_last >= QuietReset) StartAfreshLocked(now);
    m_last = now;
    if (m_printed < FirstLines) {
        ++m_printed;
        va_list args;
        va_start(args, format);
        std::vfprintf(out, format, args);
        va_end(args);
        std::fflush(out);
        // The period runs from the last full line, so the eleventh line brings a summary only if
        // it comes a second or more later.
        m_periodStart = now;
        return;
    }
    ++m_leftOut;
    if (now - m_periodStart >= SummaryPeriod) SummaryLocked(now);
}

void DiagnosticLimit::Flush()
{
    std::lock_guard<std::mutex> guard(m_lock);
    SummaryLocked(Now());
}

void DiagnosticLimit::StartAfreshLocked(std::chrono::steady_clock::time_point now)
{
    SummaryLocked(now);
    m_printed = 0;
}

void DiagnosticLimit::SummaryLocked(std::chrono::steady_clock::time_point now)
{
    if (m_leftOut == 0) return;
    std::FILE* out = m_out ? m_out : stdout;
    const double seconds = std::chrono::duration<double>(now - m_periodStart).count();
    // 500 lines over 2 seconds give 250; up to one second the count itself stands, which avoids
    // dividing by a tiny or zero time.
    const unsigned long perSecond = seconds > 1.0 ? static_cast<unsigned long>(double(m_leftOut) / seconds) : m_leftOut;
    std::fprintf(out, "%s: %lu more not shown (%lu per second)\n", m_kind.c_str(), m_leftOut, perSecond);
    std::fflush(out);
    m_leftOut = 0;
    m_periodStart = now;
}
