// Decoding in time slices: the processor runs of the driver loop cut into
// chunks that fit the slice, and pauses of the decoder that wait on the
// display timer instead of sleeping.
//
// A processor chunk is small enough that a slice overruns its end by well
// under a millisecond; the clock is read once per chunk.
#include <algorithm>

#include "engine/zemlo_terminal.h"

namespace {
constexpr int kProcessorChunk = 1000000;  // T-states
}  // namespace

bool ZemloTerminal::SliceOver() const
{
    return m_sliceDeadline != 0 && SteadyNanoseconds() >= m_sliceDeadline;
}

void ZemloTerminal::StartHostRoutine()
{
    m_hostRoutine = true;
    m_hostRoutineYielded = false;
    m_processorWakeAt = 0;
    m_processorBudget = m_runBudget;
    StartMtutorClocks();
    RunProcessor();
}

// A host routine has returned to r.main, stopped, jumped wild, halted or
// spent its budget: it is over, and the processor stays idle until the next
// host word in data modes 5-7 starts another. Nothing resumes it, so the
// driver loop decodes the words behind it.
void ZemloTerminal::EndHostRoutine()
{
    m_hostRoutine = false;
    m_hostRoutineYielded = false;
    Cpu().SetRunActive(false);
}

// Runs what is left of the run's budget until the program halts or stops,
// the budget is spent or the slice is over; returns the T-states used. A
// halt counts the rest of the budget, as an undivided run reports it. A
// host routine that sleeps or yields keeps the rest of its budget for when
// it goes on.
int ZemloTerminal::RunProcessorSlices()
{
    if (StillAsleep())
        return 0;
    m_processorWakeAt = 0;
    m_hostRoutineYielded = false;
    Z80& cpu = Cpu();
    int used = 0;
    while (m_processorBudget > 0) {
        const int chunk = std::min(m_processorBudget, kProcessorChunk);
        const int elapsed = cpu.Run(chunk);
        used += elapsed;
        if (cpu.BudgetSpent()) {
            m_processorBudget -= std::min(elapsed, chunk);  // less when a resident call ended it early
        } else if (m_hostRoutine && cpu.StoppedOnRequest()) {
            // Asleep (the words behind it wait for the wake-up), or yielded
            // through r.execx (they are decoded before it goes on).
            m_processorBudget = std::max(m_processorBudget - elapsed, 1);
            m_hostRoutineYielded = m_processorWakeAt == 0;
            break;
        } else {
            const bool halted = cpu.RunActive() && !cpu.StoppedOnRequest();
            if (halted)
                used += m_processorBudget - elapsed;
            m_processorBudget = 0;
        }
        if (SliceOver())
            break;
    }
    if (m_processorBudget == 0 && m_hostRoutine)
        EndHostRoutine();
    return used;
}

// --- resident sleeps -------------------------------------------------------------

void ZemloTerminal::SleepProcessor(long milliseconds)
{
    if (milliseconds <= 0)
        return;
    if (m_sliceDeadline == 0) {
        m_host.Pause(milliseconds);
        return;
    }
    m_processorWakeAt = SteadyNanoseconds() + milliseconds * 1000000;
    Cpu().RequestStop();
    StillAsleep();
}

// While a sleep lasts, (re)arms the timer that ends it; a timer that fired
// a little early is armed again for the rest.
bool ZemloTerminal::StillAsleep()
{
    if (!ProcessorAsleep())
        return false;
    const int64_t rest = m_processorWakeAt - SteadyNanoseconds();
    const int milliseconds = static_cast<int>(std::max<int64_t>(1, (rest + 999999) / 1000000));
    if (m_hostRoutine) {
        m_delayTicks = 1;
        StartClock(TerminalClock::Display, milliseconds, true);
    } else {
        StartClock(TerminalClock::MtutorResume, milliseconds, false);
    }
    return true;
}

// --- pauses ----------------------------------------------------------------------

void ZemloTerminal::SendWithPauses(std::initializer_list<int> values)
{
    // Values still waiting (only outside the driver loop, which decodes
    // nothing during a pause) go first, in order.
    FinishPauses();
    m_pausedSends.assign(values);
    if (m_settings.charDelay <= 0) {
        FinishPauses();
        return;
    }
    m_pausing = true;
    EndPause();
}

void ZemloTerminal::FinishPauses()
{
    for (; !m_pausedSends.empty(); m_pausedSends.pop_front())
        SendExternal(m_pausedSends.front());
    if (m_pausing)
        StopClock(TerminalClock::Display);
    m_pausing = false;
}

void ZemloTerminal::StartPause()
{
    m_pausing = true;
    m_delayTicks = 1;
    StartClock(TerminalClock::Display, static_cast<int>(m_settings.charDelay), true);
}

// At the end of a pause: sends the next waiting value and pauses again;
// true while the decoder has to go on waiting.
bool ZemloTerminal::EndPause()
{
    if (!m_pausing)
        return false;
    m_pausing = false;
    if (m_pausedSends.empty())
        return false;
    SendExternal(m_pausedSends.front());
    m_pausedSends.pop_front();
    StartPause();
    return true;
}
