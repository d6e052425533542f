// RunTerminal: the terminal engine as zemlo-run drives it without a window.
//
// The tool's TerminalHost, and the owner of its terminal: it serves the
// terminal's deadlines on the steady clock (the tool's loop calls
// ServeDueTimers and waits until NextTimerDue or a wake-up), hands what the
// terminal sends and the host's output to the script runner's
// TerminalScriptTarget (Target), and remembers how the connection ended.
// The other needs are the recording host's.
//
// Threading: everything on the tool's main thread, except WakeUp, which the
// connection's threads call; WaitForChange blocks the main thread until a
// wake-up or the given time.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

#include "engine/pango_font_renderer.h"
#include "engine/zemlo_terminal.h"
#include "recording_host.h"
#include "script/terminal_script_target.h"

class RunTerminal : public RecordingHost {
public:
    explicit RunTerminal(const TerminalSettings& settings);
    ~RunTerminal() override;

    ZemloTerminal& Terminal() { return m_terminal; }
    // Milliseconds since the terminal was made.
    int64_t NowMs() const;
    // Serves every deadline due by now.
    void ServeDueTimers();
    // The next deadline, in NowMs time; far away when there is none.
    int64_t NextTimerDue() const;
    // Until a wake-up from the connection or untilMs.
    void WaitForChange(int64_t untilMs);
    // The code of the word that ended the connection (WordConnLost, ...),
    // or 0 while it lasts.
    int EndedBy() const { return m_endedBy; }

    // The runner's view of the terminal; snaps are the engine's pixels.
    TerminalScriptTarget& Target() { return m_target; }

    // TerminalHost
    void WakeUp() override;
    void RefreshDisplay() override { m_target.NoteHostOutput(NowMs()); }
    void OnSendData(const unsigned char* data, int length) override;
    void Pause(long milliseconds) override { SystemPause(milliseconds); }
    void ShowError(const std::string& message) override;
    void ShowFloppyError(const std::string& text) override { ShowError(text); }
    void ShowConnectionFailure(int code, const std::string& text) override;

private:
    const std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    int m_endedBy = 0;
    std::mutex m_wakeLock;
    std::condition_variable m_wake;
    bool m_woken = false;  // under m_wakeLock
    PangoFontRenderer m_fonts;
    ZemloTerminal m_terminal;
    TerminalScriptTarget m_target;
};
