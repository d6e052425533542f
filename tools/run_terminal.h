// RunTerminal: the terminal engine as zemlo-run drives it without a window.
//
// The one place where the tool meets the engine's window hooks: it serves
// the terminal's timers as deadlines on the steady clock (the tool's loop
// calls ServeDueTimers and waits until NextTimerDue or a wake-up), records
// what the terminal sends as hex lines (a masked line "****" while a secret
// is typed), notes when the host last sent something, and remembers how
// the connection ended. To the script runner it is a ScriptTerminal.
//
// Threading: everything on the tool's main thread, except WakeUp, which the
// connection's threads call; WaitForChange blocks the main thread until a
// wake-up or the given time.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "engine/pango_font_renderer.h"
#include "engine/zemlo_terminal.h"
#include "script_runner.h"

class RunTerminal : public ZemloTerminal, public ScriptTerminal {
public:
    explicit RunTerminal(const TerminalSettings& settings);
    ~RunTerminal() override;

    // Milliseconds since the terminal was made.
    int64_t NowMs() const;
    // Runs the hooks of every timer due by now.
    void ServeDueTimers(int64_t nowMs);
    int64_t NextTimerDue() const;
    // Until a wake-up from the connection or untilMs.
    void WaitForChange(int64_t untilMs);
    // The code of the word that ended the connection (WordConnLost, ...),
    // or 0 while it lasts.
    int EndedBy() const { return m_endedBy; }

    // ScriptTerminal
    std::string ScreenText() const override;
    void TypeText(const std::u16string& text, bool secret) override;
    bool Typing() const override { return TimerRunning(TimerPaste); }
    void SendKey(int key) override { ZemloTerminal::SendKey(key); }
    void SendTouch(int x, int y) override { ZemloTerminal::SendTouch(x, y); }
    int64_t LastHostOutputMs() const override { return m_lastHostOutputMs.load(); }
    bool SaveSnap(const std::string& path, std::string& error) override;
    bool SaveText(const std::string& path, std::string& error) override;
    bool SaveSent(const std::string& path, std::string& error) override;
    bool StartTrace(const std::string& path, std::string& error) override;

    // ZemloTerminal hooks
    void WakeUp() override;
    void RefreshDisplay() override { NoteHostOutput(); }
    void OnSendData(const unsigned char* data, int length) override;
    void StartTimer(int id, int milliseconds, bool oneShot) override;
    void StopTimer(int id) override { m_timers.erase(id); }
    bool TimerRunning(int id) const override { return m_timers.count(id) != 0; }
    void ShowError(const std::string& message) override;
    void ShowFloppyError(const std::string& text) override { ShowError(text); }
    void ShowConnectionFailure(int code, const std::string& text) override;
    bool MeasureFontChar(const OutlineFont& font, char32_t ch, int& width, int& height) override
    {
        return m_fonts.Measure(font, ch, width, height);
    }
    void DrawFontText(const FontDrawRequest& request, uint32_t* pixels) override
    {
        m_fonts.Draw(request, pixels, Display().Layout());
    }

private:
    struct Timer {
        int64_t dueMs;
        int periodMs;
        bool oneShot;
    };
    void FireTimer(int id);
    void NoteHostOutput() { m_lastHostOutputMs.store(NowMs()); }

    const std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    std::map<int, Timer> m_timers;
    std::string m_sentLines;
    std::atomic<int64_t> m_lastHostOutputMs{0};
    int m_endedBy = 0;
    std::mutex m_wakeLock;
    std::condition_variable m_wake;
    bool m_woken = false;  // under m_wakeLock
    PangoFontRenderer m_fonts;
};
