// RunTerminal: deadlines, sent bytes and wake-ups of a headless run.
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

RunTerminal::RunTerminal(const TerminalSettings& settings) : m_terminal(*this, settings)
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
    if (!Typing())
        m_terminal.m_maskKeysInTrace = false;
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
    m_sentLines += m_terminal.m_maskKeysInTrace ? "****" : HexLine(data, length);
    m_sentLines += '\n';
}

void RunTerminal::ShowError(const std::string& message) { std::fprintf(stderr, "zemlo-run: %s\n", message.c_str()); }

void RunTerminal::ShowConnectionFailure(int code, const std::string&) { m_endedBy = code; }

std::string RunTerminal::ScreenText() const { return TextShadowUtf8(m_terminal.Display()); }

void RunTerminal::TypeText(const std::u16string& text, bool secret)
{
    m_terminal.m_maskKeysInTrace = secret;
    m_terminal.StartPaste(text, false);
}

bool RunTerminal::SaveSnap(const std::string& path, std::string& error) { return WriteDisplayPng(m_terminal.Display(), path, error); }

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
    m_terminal.SetTracing(false);
    trace.SetFileName(path);
    m_terminal.SetTracing(true);
    if (trace.IsOpen()) return true;
    m_terminal.SetTracing(false);
    error = "cannot write the trace " + path;
    return false;
}
