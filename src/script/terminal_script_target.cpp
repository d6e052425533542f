// TerminalScriptTarget: a terminal as a run script drives it; see
// terminal_script_target.h.
#include "script/terminal_script_target.h"

#include <fstream>

#include "engine/selection_text.h"
#include "engine/trace_file.h"
#include "engine/zemlo_terminal.h"
#include "script/hex_line.h"

namespace {
// Turns the runner's requests into calls on the terminal and its answers into text and files.
// Masking spans several calls: TypeText sets the terminal's flag, NoteSent reads it for each send,
// and EndMaskWhenTyped clears it once the paste clock has stopped.
bool WriteWholeFile(const std::string& path, const std::string& content, std::string& error)
{
    std::ofstream out(path, std::ios::binary);
    out << content;
    // A failed open leaves the stream in a failed state, so this one test covers opening, writing
    // and flushing.
    if (out.flush())
        return true;
    error = "cannot write " + path;
    return false;
}
}  // namespace

TerminalScriptTarget::TerminalScriptTarget(ZemloTerminal& terminal, SnapWriter snapWriter)
    : m_terminal(terminal), m_snapWriter(std::move(snapWriter))
{
}

void TerminalScriptTarget::NoteSent(const unsigned char* data, int length)
{
    // While masked, one "****" stands for the whole send, so its length is not recorded either.
    m_sentLines += m_terminal.m_maskKeysInTrace ? "****" : HexLine(data, length);
    m_sentLines += '\n';
}

void TerminalScriptTarget::EndMaskWhenTyped()
{
    if (!Typing())
        m_terminal.m_maskKeysInTrace = false;
}

std::string TerminalScriptTarget::ScreenText() const
{
    // The leading :: picks the free function; without it the name would find this method.
    return ::ScreenText(m_terminal.Display().Text(), false);
}

void TerminalScriptTarget::TypeText(const std::u16string& text, bool secret)
{
    // Set before the paste starts, so that keys sent from within StartPaste are covered too.
    m_terminal.m_maskKeysInTrace = secret;
    m_terminal.StartPaste(text, false);
}

bool TerminalScriptTarget::Typing() const
{
    return m_terminal.Clocks().Running(TerminalClock::Paste);
}

void TerminalScriptTarget::SendKey(int key)
{
    m_terminal.SendKey(key);
}

void TerminalScriptTarget::SendTouch(int x, int y)
{
    m_terminal.SendTouch(x, y);
}

bool TerminalScriptTarget::SaveText(const std::string& path, std::string& error)
{
    return WriteWholeFile(path, ScreenText(), error);
}

bool TerminalScriptTarget::SaveSent(const std::string& path, std::string& error)
{
    return WriteWholeFile(path, m_sentLines, error);
}

bool TerminalScriptTarget::StartTrace(const std::string& path, std::string& error)
{
    TraceFile& trace = TraceFile::Instance();
    m_terminal.SetTracing(false);
    trace.SetFileName(path);
    m_terminal.SetTracing(true);
    // Whether the file opened is read from the trace itself; on failure tracing is switched off
    // again.
    if (trace.IsOpen())
        return true;
    m_terminal.SetTracing(false);
    error = "cannot write the trace " + path;
    return false;
}
