// RunTerminal: the terminal engine as zemlo-run drives it without a window.
//
// The tool's TerminalHost, and the owner of its terminal: it serves the
// terminal's deadlines on the steady clock (the tool's loop calls
// ServeDueTimers and waits until NextTimerDue or a wake-up), records what
// the terminal sends as hex lines (a masked line "****" while a secret is
// typed), notes when the host last sent something, and remembers how the
// connection ended. To the script runner it is a ScriptTerminal. The other
// needs are the recording host's.
//
// Threading: everything on the tool's main thread, except WakeUp, which the
// connection's threads call; WaitForChange blocks the main thread until a
// wake-up or the given time.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

#include "engine/pango_font_renderer.h"
#include "engine/zemlo_terminal.h"
#include "recording_host.h"
#include "script_runner.h"

class RunTerminal : public RecordingHost, public ScriptTerminal {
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

    // ScriptTerminal
    std::string ScreenText() const override;
    void TypeText(const std::u16string& text, bool secret) override;
    bool Typing() const override { return m_terminal.Clocks().Running(TerminalClock::Paste); }
    void SendKey(int key) override { m_terminal.SendKey(key); }
    void SendTouch(int x, int y) override { m_terminal.SendTouch(x, y); }
    int64_t LastHostOutputMs() const override { return m_lastHostOutputMs.load(); }
    bool SaveSnap(const std::string& path, std::string& error) override;
    bool SaveText(const std::string& path, std::string& error) override;
    bool SaveSent(const std::string& path, std::string& error) override;
    bool StartTrace(const std::string& path, std::string& error) override;

    // TerminalHost
    void WakeUp() override;
    void RefreshDisplay() override { NoteHostOutput(); }
    void OnSendData(const unsigned char* data, int length) override;
    void Pause(long milliseconds) override { SystemPause(milliseconds); }
    void ShowError(const std::string& message) override;
    void ShowFloppyError(const std::string& text) override { ShowError(text); }
    void ShowConnectionFailure(int code, const std::string& text) override;

private:
    void NoteHostOutput() { m_lastHostOutputMs.store(NowMs()); }

    const std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    std::string m_sentLines;
    std::atomic<int64_t> m_lastHostOutputMs{0};
    int m_endedBy = 0;
    std::mutex m_wakeLock;
    std::condition_variable m_wake;
    bool m_woken = false;  // under m_wakeLock
    PangoFontRenderer m_fonts;
    ZemloTerminal m_terminal;
};
