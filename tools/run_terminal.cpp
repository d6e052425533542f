// RunTerminal: timers, sent bytes and wake-ups of a headless run.
#include "run_terminal.h"

#include <cstdio>
#include <fstream>

#include "engine/trace_file.h"
#include "screen_export.h"

namespace {
bool WriteWholeFile(const std::string& path, const std::string& content, std::string& error)
{
    std::ofstream out(path, std::ios::binary);
    out << content;
    if (out.flush()) return true;
    error = "cannot write " + path;
    return false;
}
}  // namespace

RunTerminal::RunTerminal(const TerminalSettings& settings) : ZemloTerminal(settings) {}

// The connection calls WakeUp until it is gone.
RunTerminal::~RunTerminal() { AdoptConnection(nullptr); }

int64_t RunTerminal::NowMs() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_start).count();
}

void RunTerminal::StartTimer(int id, int milliseconds, bool oneShot)
{
    m_timers[id] = {NowMs() + milliseconds, milliseconds, oneShot};
}

void RunTerminal::ServeDueTimers(int64_t nowMs)
{
    for (auto it = m_timers.begin(); it != m_timers.end();) {
        const int id = it->first;
        Timer& timer = it->second;
        ++it;
        if (timer.dueMs > nowMs) continue;
        if (timer.oneShot)
            m_timers.erase(id);
        else
            timer.dueMs = nowMs + std::max(timer.periodMs, 1);
        FireTimer(id);
        it = m_timers.upper_bound(id);
    }
}

void RunTerminal::FireTimer(int id)
{
    switch (id) {
    case TimerDisplay: OnDisplayTick(); break;
    case TimerMtutorTick: OnMtutorTick(); break;
    case TimerSecond: OnSecondTick(); break;
    case TimerMtutorResume: OnMtutorResumeTimer(); break;
    case TimerPaste:
        OnPasteTick();
        if (!Typing()) m_maskKeysInTrace = false;
        break;
    default: break;
    }
}

int64_t RunTerminal::NextTimerDue() const
{
    int64_t next = INT64_MAX;
    for (const auto& timer : m_timers) next = std::min(next, timer.second.dueMs);
    return next;
}

void RunTerminal::WakeUp()
{
    NoteHostOutput();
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
    m_sentLines += m_maskKeysInTrace ? "****" : HexLine(data, length);
    m_sentLines += '\n';
}

void RunTerminal::ShowError(const std::string& message) { std::fprintf(stderr, "zemlo-run: %s\n", message.c_str()); }

void RunTerminal::ShowConnectionFailure(int code, const std::string&) { m_endedBy = code; }

std::string RunTerminal::ScreenText() const { return TextShadowUtf8(Display()); }

void RunTerminal::TypeText(const std::u16string& text, bool secret)
{
    m_maskKeysInTrace = secret;
    StartPaste(text, false);
}

bool RunTerminal::SaveSnap(const std::string& path, std::string& error) { return WriteDisplayPng(Display(), path, error); }

bool RunTerminal::SaveText(const std::string& path, std::string& error)
{
    return WriteWholeFile(path, ScreenText(), error);
}

bool RunTerminal::SaveSent(const std::string& path, std::string& error)
{
    return WriteWholeFile(path, m_sentLines, error);
}

bool RunTerminal::StartTrace(const std::string& path, std::string& error)
{
    TraceFile& trace = TraceFile::Instance();
    SetTracing(false);
    trace.SetFileName(path);
    SetTracing(true);
    if (trace.IsOpen()) return true;
    SetTracing(false);
    error = "cannot write the trace " + path;
    return false;
}
