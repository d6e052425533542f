// ScriptSession: a run script (src/script/) played in a live terminal
// window, as File > "Run Script..." starts it.
//
// Owns the script's runner and its TerminalScriptTarget over the window's
// terminal, and the clock of the run (milliseconds since it began). The
// window calls Advance whenever something may have changed (a driver-loop
// run, a deadline served, the session's own timer at DeadlineMs), tells
// it of the host's output and the bytes sent, and stops it when the user
// types a key. StatusText says what the run does or how it ended.
//
// Threading: the GUI thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "script/script_runner.h"
#include "script/terminal_script_target.h"

class ScriptSession {
public:
    ScriptSession(ZemloTerminal& terminal, std::vector<ScriptStep> steps, TerminalScriptTarget::SnapWriter snapWriter);

    int64_t NowMs() const;
    RunState Advance();
    // When Advance wants to be called again at the latest;
    // ScriptRunner::kNoDeadline when only a change can move the run on.
    int64_t DeadlineMs() const { return m_runner.Deadline(); }
    // The user typed a key: the run is over.
    void Stop() { m_runner.Stop(); }
    TerminalScriptTarget& Target() { return m_target; }
    const ScriptRunner& Runner() const { return m_runner; }

private:
    const std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    TerminalScriptTarget m_target;
    ScriptRunner m_runner;
};

// The status text of a run in that state: the line it waits at, or how it
// ended ("Script finished", the line and what it waited for).
std::string ScriptStatusText(RunState state, const ScriptRunner& runner);
