// RunTerminal: deadlines, sent bytes and wake-ups of a headless run.
#include "run_terminal.h"

#include <cstdio>

#include "screen_export.h"

RunTerminal::RunTerminal(const TerminalSettings& settings)
    : m_terminal(*this, settings),
      m_target(m_terminal, [this](const std::string& path, std::string& error) {
          return WriteDisplayPng(m_terminal.Display(), path, error);
      })
{
    fontRenderer = &m_fonts;
}

// The connection calls WakeUp until it is gone.
RunTerminal::~RunTerminal() { m_terminal.AdoptConnection(nullptr); }

int64_t RunTerminal::NowMs() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_start).count();
}

// A secret typed by the script is masked until its paste is over.
void RunTerminal::ServeDueTimers()
{
    m_terminal.OnDeadline(SteadyNanoseconds());
    m_target.EndMaskWhenTyped();
}

int64_t RunTerminal::NextTimerDue() const
{
    const std::optional<int64_t> next = m_terminal.NextDeadline();
    if (!next)
        return INT64_MAX;
    const int64_t startNs = std::chrono::duration_cast<std::chrono::nanoseconds>(m_start.time_since_epoch()).count();
    // Rounded up: waking before the deadline would find nothing due.
    return (*next - startNs + 999999) / 1000000;
}

void RunTerminal::WakeUp()
{
    m_target.NoteHostOutput(NowMs());
    {
        std::lock_guard<std::mutex> lock(m_wakeLock);
        m_woken = true;
    }
    m_wake.notify_one();
}

void RunTerminal::WaitForChange(int64_t untilMs)
{
    std::unique_lock<std::mutex> lock(m_wakeLock);
    const auto until = m_start + std::chrono::milliseconds(std::min<int64_t>(untilMs, NowMs() + 3600 * 1000));
    m_wake.wait_until(lock, until, [this] { return m_woken; });
    m_woken = false;
}

void RunTerminal::OnSendData(const unsigned char* data, int length)
{
    m_target.NoteSent(data, length);
}

void RunTerminal::ShowError(const std::string& message) { std::fprintf(stderr, "zemlo-run: %s\n", message.c_str()); }

void RunTerminal::ShowConnectionFailure(int code, const std::string&) { m_endedBy = code; }
