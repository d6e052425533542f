// ScriptRunner: runs the steps of a run script (run_script.h) against a
// live terminal, one step after the other, without blocking.
//
// The runner owns no clock, thread or terminal: its owner calls Advance
// with the time whenever something may have changed (a decode slice, a
// timer, the deadline the runner asked for), and the runner does every
// step that can be done at that moment, then says whether it waits, has
// finished, or has failed. So a headless tool and a window can drive it
// alike. The terminal is reached through ScriptTerminal only.
//
// Secrets: a type step that holds one asks the terminal to type it masked
// (its keys shown as "****" in traces and sent-byte records); the runner's
// own reports show a step by its source line, which names the variable,
// never its value.
//
// Threading: the owner's thread (the GUI thread in a window).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "script/run_script.h"

// What the runner needs of the terminal it drives.
class ScriptTerminal {
public:
    virtual ~ScriptTerminal() = default;
    // The whole screen's text, as "Copy text" gives it.
    virtual std::string ScreenText() const = 0;
    // Types UTF-16 text as "Paste plain text" does; `secret` masks its keys.
    virtual void TypeText(const std::u16string& text, bool secret) = 0;
    virtual bool Typing() const = 0;
    virtual void SendKey(int key) = 0;
    virtual void SendTouch(int x, int y) = 0;
    // When the host last sent something, on the runner's clock (ms).
    virtual int64_t LastHostOutputMs() const = 0;
    // The outputs; false with a reason when the file cannot be written.
    virtual bool SaveSnap(const std::string& path, std::string& error) = 0;
    virtual bool SaveText(const std::string& path, std::string& error) = 0;
    virtual bool SaveSent(const std::string& path, std::string& error) = 0;
    virtual bool StartTrace(const std::string& path, std::string& error) = 0;
};

enum class RunState {
    Waiting,   // a step waits: call Advance again by Deadline() or on a change
    Finished,  // every step is done
    TimedOut,  // a wait or quiet step ran out of time
    Failed,    // an output could not be written
};

class ScriptRunner {
public:
    // Told of each finished step and the milliseconds it took.
    using StepObserver = std::function<void(const ScriptStep& step, int64_t elapsedMs)>;

    ScriptRunner(std::vector<ScriptStep> steps, ScriptTerminal& terminal, StepObserver observer = StepObserver());

    RunState Advance(int64_t nowMs);
    // The latest time the waiting step wants to be asked again; kNoDeadline
    // when only a change of the terminal can move it on.
    static constexpr int64_t kNoDeadline = INT64_MAX;
    int64_t Deadline() const { return m_deadline; }
    // The step that waits, timed out or failed; null once finished.
    const ScriptStep* Current() const { return m_next < m_steps.size() ? &m_steps[m_next] : nullptr; }
    // Why the run failed or what timed out, in a sentence.
    const std::string& Problem() const { return m_problem; }
    // A key typed by the user stops the run: it is then over (Finished).
    void Stop() { m_next = m_steps.size(); }

private:
    enum class Outcome { Done, Wait, TimedOut, Failed };
    void Begin(const ScriptStep& step, int64_t nowMs);
    Outcome Perform(const ScriptStep& step, int64_t nowMs);
    Outcome WaitForText(const ScriptStep& step, int64_t nowMs);
    Outcome WaitForQuiet(const ScriptStep& step, int64_t nowMs);
    Outcome Output(const ScriptStep& step);
    Outcome WaitUntil(int64_t dueMs, int64_t nowMs);
    int64_t TimeLimit(const ScriptStep& step) const;

    std::vector<ScriptStep> m_steps;
    ScriptTerminal& m_terminal;
    StepObserver m_observer;
    size_t m_next = 0;
    bool m_started = false;  // the current step has begun
    int64_t m_stepStartMs = 0;
    int64_t m_deadline = 0;
    std::string m_problem;
};
