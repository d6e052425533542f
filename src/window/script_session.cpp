// ScriptSession: a run script in a live window; see script_session.h.
#include "window/script_session.h"

#include <utility>

#include <wx/intl.h>
#include <wx/string.h>

// The runner is given m_target, so m_target must stay declared before m_runner: members are built
// in the order of their declaration and destroyed in reverse.
ScriptSession::ScriptSession(ZemloTerminal& terminal, std::vector<ScriptStep> steps,
                             TerminalScriptTarget::SnapWriter snapWriter)
    : m_target(terminal, std::move(snapWriter)), m_runner(std::move(steps), m_target)
{
}

// The steady clock keeps the script's waits unaffected by changes of the system time.
int64_t ScriptSession::NowMs() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_start).count();
}

RunState ScriptSession::Advance()
{
    const RunState state = m_runner.Advance(NowMs());
    // Called after the runner has had its turn, and whatever state it returned, so the target is
    // also asked on the advance that ends the run.
    m_target.EndMaskWhenTyped();
    return state;
}

// Only a waiting, timed-out or failed run with a current step names its line, and the latter two
// add the runner's problem text. Without a current step they fall through to the "Script finished"
// text at the end.
std::string ScriptStatusText(RunState state, const ScriptRunner& runner)
{
    const ScriptStep* step = runner.Current();
    switch (state) {
    case RunState::Finished: return std::string(_("Script finished").utf8_str());
    case RunState::Waiting:
        if (step)
            return std::string(wxString::Format(_("Script at line %d: %s"), step->line,
                                                wxString::FromUTF8(step->source)).utf8_str());
        break;
    case RunState::TimedOut:
    case RunState::Failed:
        if (step)
            return std::string(wxString::Format(_("Script failed at line %d: %s: %s"), step->line,
                                                wxString::FromUTF8(step->source),
                                                wxString::FromUTF8(runner.Problem())).utf8_str());
        break;
    }
    return std::string(_("Script finished").utf8_str());
}
