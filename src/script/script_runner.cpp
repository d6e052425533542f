// ScriptRunner: the steps, one after the other.
#include "script/script_runner.h"

#include <algorithm>
#include <cmath>

// Moves the list of steps as far as the given time and the terminal allow, then returns, so the
// caller's thread is not held by a wait. Advance begins a step once and performs it again on later
// calls until its outcome is no longer Wait; the position, the start time and the begun flag carry
// that progress between calls. Times passed in must be on the clock that LastHostOutputMs uses,
// since the two are compared.
ScriptRunner::ScriptRunner(std::vector<ScriptStep> steps, ScriptTerminal& terminal, StepObserver observer)
    : m_steps(std::move(steps)), m_terminal(terminal), m_observer(std::move(observer))
{
}

RunState ScriptRunner::Advance(int64_t nowMs)
{
    while (m_next < m_steps.size()) {
        const ScriptStep& step = m_steps[m_next];
        if (!m_started) Begin(step, nowMs);
        switch (Perform(step, nowMs)) {
        case Outcome::Wait: return RunState::Waiting;
        case Outcome::TimedOut: return RunState::TimedOut;
        case Outcome::Failed: return RunState::Failed;
        case Outcome::Done: break;
        }
        if (m_observer) m_observer(step, nowMs - m_stepStartMs);
        m_started = false;
        ++m_next;
    }
    return RunState::Finished;
}

// Keys and touches go once, when the step begins; typing begins then and
// goes on at the terminal's paste pace.
void ScriptRunner::Begin(const ScriptStep& step, int64_t nowMs)
{
    m_started = true;
    m_stepStartMs = nowMs;
    // Clears the limit of the step before; typing sets none, so without this Deadline() would
    // still give an old time while the paste runs.
    m_deadline = kNoDeadline;
    if (step.kind == StepKind::Type) m_terminal.TypeText(Utf16Of(step.text), step.secret);
    for (int key : step.keys) m_terminal.SendKey(key);
    if (step.kind == StepKind::Touch) m_terminal.SendTouch(step.x, step.y);
}

ScriptRunner::Outcome ScriptRunner::Perform(const ScriptStep& step, int64_t nowMs)
{
    switch (step.kind) {
    case StepKind::Wait:
    case StepKind::WaitGone: return WaitForText(step, nowMs);
    case StepKind::Quiet: return WaitForQuiet(step, nowMs);
    case StepKind::Type: return m_terminal.Typing() ? Outcome::Wait : Outcome::Done;
    case StepKind::Key:
    case StepKind::Touch: return Outcome::Done;
    case StepKind::Sleep: return WaitUntil(m_stepStartMs + step.milliseconds, nowMs);
    default: return Output(step);
    }
}

int64_t ScriptRunner::TimeLimit(const ScriptStep& step) const
{
    // Counts from the step's start: a 10 s limit on a step begun at 5000 ends at 15000.
    return m_stepStartMs + static_cast<int64_t>(std::llround(step.seconds * 1000));
}

ScriptRunner::Outcome ScriptRunner::WaitUntil(int64_t dueMs, int64_t nowMs)
{
    if (nowMs >= dueMs) return Outcome::Done;
    m_deadline = dueMs;
    return Outcome::Wait;
}

ScriptRunner::Outcome ScriptRunner::WaitForText(const ScriptStep& step, int64_t nowMs)
{
    const bool shown = m_terminal.ScreenText().find(step.text) != std::string::npos;
    // One test serves both kinds: wait is done when the text is shown, wait-gone when it is not.
    // It comes before the time check, so a match found at or after the limit still succeeds.
    if (shown == (step.kind == StepKind::Wait)) return Outcome::Done;
    // Done from WaitUntil means here that the limit has passed, which is a timeout.
    if (WaitUntil(TimeLimit(step), nowMs) == Outcome::Wait) return Outcome::Wait;
    m_problem = (step.kind == StepKind::Wait ? "timed out waiting for \"" : "timed out waiting for the end of \"") +
                step.text + "\"";
    return Outcome::TimedOut;
}

ScriptRunner::Outcome ScriptRunner::WaitForQuiet(const ScriptStep& step, int64_t nowMs)
{
    // Silence counts from the host's last output, even if that was before the step: output at 1000
    // and 500 ms of quiet end a step begun at 1400 at 1500.
    const int64_t quietAt = m_terminal.LastHostOutputMs() + step.milliseconds;
    if (nowMs >= quietAt) return Outcome::Done;
    if (nowMs >= TimeLimit(step)) {
        m_problem = "timed out waiting for " + std::to_string(step.milliseconds) + " ms without host output";
        return Outcome::TimedOut;
    }
    // New output moves quietAt later, so the limit caps it: quietAt 15300 with a limit of 15000
    // asks for 15000.
    m_deadline = std::min(quietAt, TimeLimit(step));
    return Outcome::Wait;
}

ScriptRunner::Outcome ScriptRunner::Output(const ScriptStep& step)
{
    std::string error;
    bool written = false;
    switch (step.kind) {
    case StepKind::Snap: written = m_terminal.SaveSnap(step.text, error); break;
    case StepKind::Text: written = m_terminal.SaveText(step.text, error); break;
    case StepKind::Sent: written = m_terminal.SaveSent(step.text, error); break;
    // Perform leaves only the four output kinds to this method, so this case is Trace.
    default: written = m_terminal.StartTrace(step.text, error); break;
    }
    if (written) return Outcome::Done;
    m_problem = error;
    return Outcome::Failed;
}
