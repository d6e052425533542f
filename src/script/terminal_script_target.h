// TerminalScriptTarget: a terminal as a run script drives it (ScriptTerminal).
//
// The one adapter from the script runner to a ZemloTerminal, shared by
// zemlo-run's headless terminal and the window's "Run Script...": text is
// typed as "Paste plain text" types it (a secret with its keys masked as
// "****" in the trace and in the sent record until its paste is over),
// keys and touches go through the terminal's send path, the screen text is
// the whole text shadow in the copy form, and the outputs are written as
// zemlo-run documents them. Its owner tells it when the host's output
// arrived and what the terminal sent, and gives it the writer of snaps
// (the tool writes the engine's pixels, the window its screen image).
//
// Threading: the terminal's thread, except NoteHostOutput, which any
// thread may call.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "script/script_runner.h"

class ZemloTerminal;

class TerminalScriptTarget : public ScriptTerminal {
public:
    // Writes the display as a PNG image; false with a reason.
    using SnapWriter = std::function<bool(const std::string& path, std::string& error)>;

    TerminalScriptTarget(ZemloTerminal& terminal, SnapWriter snapWriter);

    // The host's output arrived at this time of the runner's clock.
    void NoteHostOutput(int64_t nowMs) { m_lastHostOutputMs.store(nowMs); }
    // The terminal sent these bytes: one line of the sent record.
    void NoteSent(const unsigned char* data, int length);
    // A secret's paste is over: its keys are no longer masked.
    void EndMaskWhenTyped();

    // ScriptTerminal
    std::string ScreenText() const override;
    void TypeText(const std::u16string& text, bool secret) override;
    bool Typing() const override;
    void SendKey(int key) override;
    void SendTouch(int x, int y) override;
    int64_t LastHostOutputMs() const override { return m_lastHostOutputMs.load(); }
    bool SaveSnap(const std::string& path, std::string& error) override { return m_snapWriter(path, error); }
    bool SaveText(const std::string& path, std::string& error) override;
    bool SaveSent(const std::string& path, std::string& error) override;
    bool StartTrace(const std::string& path, std::string& error) override;

private:
    ZemloTerminal& m_terminal;
    SnapWriter m_snapWriter;
    std::atomic<int64_t> m_lastHostOutputMs{0};
    std::string m_sentLines;
};
