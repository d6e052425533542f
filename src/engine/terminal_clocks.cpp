// TerminalClocks: deadlines of the terminal's timers; see terminal_clocks.h.
#include "engine/terminal_clocks.h"

#include <algorithm>

namespace {
// Stores one deadline per clock and never waits itself: Next tells the caller how long it may
// wait, and TakeDue then serves the clocks one at a time.
constexpr int64_t kNanosecondsPerMs = 1000000;
}  // namespace

void TerminalClocks::Start(TerminalClock clock, int milliseconds, bool periodic, int64_t now)
{
    Entry& entry = At(clock);
    entry.running = true;
    entry.periodic = periodic;
    entry.milliseconds = milliseconds;
    entry.due = now + int64_t(milliseconds) * kNanosecondsPerMs;
}

std::optional<int64_t> TerminalClocks::Next() const
{
    std::optional<int64_t> next;
    for (const Entry& entry : m_entries)
        if (entry.running && (!next || entry.due < *next))
            next = entry.due;
    return next;
}

bool TerminalClocks::TakeDue(TerminalClock clock, int64_t now)
{
    Entry& entry = At(clock);
    if (!entry.running || entry.due > now)
        return false;
    // Counting from now drops missed ticks: a 17 ms clock due at 100 ms but served at 130 ms is
    // next due at 147 ms.
    if (entry.periodic)
        entry.due = now + int64_t(std::max(entry.milliseconds, 1)) * kNanosecondsPerMs;
    else
        entry.running = false;
    return true;
}
