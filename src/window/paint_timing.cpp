// PaintTiming: see paint_timing.h.
#include "window/paint_timing.h"

#include <chrono>

#include "engine/trace_file.h"

namespace {
// Turns a span of nanoseconds into whole microseconds, rounding down: from 5000000 to 5001999
// gives 1. A start that was never noted (0) or an end before the start gives 0, never a negative
// time.
long long Microseconds(int64_t from, int64_t to)
{
    return from > 0 && to >= from ? static_cast<long long>((to - from) / 1000) : 0;
}
}  // namespace

int64_t PaintTiming::Now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void PaintTiming::Woken(int64_t receivedAt)
{
    m_receivedAt = receivedAt;
    m_wokenAt = Now();
}

void PaintTiming::RefreshRequested()
{
    // A second request before the paint overwrites the first, so the decode step then runs to the
    // latest request.
    m_refreshAt = Now();
    m_refreshPending = true;
}

void PaintTiming::PaintBegins()
{
    m_paintAt = Now();
}

void PaintTiming::PaintEnds()
{
    if (!m_refreshPending)
        return;
    // Cleared even when tracing is closed; otherwise a later expose could report this old update
    // once tracing is opened.
    m_refreshPending = false;
    TraceFile& trace = TraceFile::Instance();
    if (!trace.IsOpen())
        return;
    const int64_t end = Now();
    trace.TraceLineFormatted("display timing: receive to wake-up %lld us, decode %lld us, refresh to paint %lld us, "
                             "paint %lld us",
                             Microseconds(m_receivedAt, m_wokenAt), Microseconds(m_wokenAt, m_refreshAt),
                             Microseconds(m_refreshAt, m_paintAt), Microseconds(m_paintAt, end));
}
