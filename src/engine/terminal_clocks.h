// TerminalClocks: the terminal's timers as deadlines on a steady clock.
//
// Five clocks, each periodic or one-shot: the display tick (pacing, pauses,
// a host routine's sleep), the MicroTutor 17 ms tick, the one-second tick,
// the MicroTutor resume and the paste pacing. A clock is started for a
// number of milliseconds from a given time; a periodic one, served, is due
// again that long after the time it was served (at least a millisecond),
// a one-shot one stops. Clocks due at the same time are served in the
// order of TerminalClock.
//
// A plain value owned by ZemloTerminal, which serves the clocks and tells
// its host when they change (terminal_host.h). Times are nanoseconds.
//
// Threading: the terminal's thread only.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

enum class TerminalClock { Display, MtutorTick, Second, MtutorResume, Paste };

class TerminalClocks {
public:
    static constexpr int Count = 5;

    void Start(TerminalClock clock, int milliseconds, bool periodic, int64_t now);
    void Stop(TerminalClock clock) { At(clock).running = false; }
    bool Running(TerminalClock clock) const { return At(clock).running; }
    // The milliseconds the clock was last started for.
    int IntervalMs(TerminalClock clock) const { return At(clock).milliseconds; }
    // The earliest deadline of the running clocks.
    std::optional<int64_t> Next() const;
    // Whether the clock is due by now; if so it is served: stopped, or
    // (periodic) due again its interval after now.
    bool TakeDue(TerminalClock clock, int64_t now);

private:
    struct Entry {
        bool running = false;
        bool periodic = false;
        int milliseconds = 0;
        int64_t due = 0;
    };
    Entry& At(TerminalClock clock) { return m_entries[static_cast<int>(clock)]; }
    const Entry& At(TerminalClock clock) const { return m_entries[static_cast<int>(clock)]; }

    std::array<Entry, Count> m_entries{};
};
