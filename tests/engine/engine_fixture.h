// A terminal with a recording host, and helpers to build classic words.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/zemlo_terminal.h"
#include "recording_host.h"

// A connection whose mode and backlog the test sets.
class FakeConnection : public ZemloConnection {
public:
    explicit FakeConnection(int mode = ConnModeClassic) { m_connMode = mode; }
    int ConnType() override { return ConnTypeHost; }
    int NextWord() override { return WordNone; }
    int PendingWords() override { return pending; }
    void ApplySettings(const ConnectionSettings& s) override { settings = s; }
    int pending = 0;
    ConnectionSettings settings;
};

// A connection that delivers a scripted list of words, then WordNone.
class ScriptedConnection : public ZemloConnection {
public:
    explicit ScriptedConnection(int mode) { m_connMode = mode; }
    int ConnType() override { return ConnTypeTest; }
    int NextWord() override
    {
        if (words.empty())
            return WordNone;
        const int w = words.front();
        words.pop_front();
        return w;
    }
    int PendingWords() override { return static_cast<int>(words.size()); }
    std::deque<int> words;
};

// A terminal with a recording host (the fixture is the host; the terminal
// under test is reached with ->), and helpers to feed it and read it.
class RecordingTerminal : public RecordingHost {
public:
    explicit RecordingTerminal(const TerminalSettings& settings = TerminalSettings()) : terminal(*this, settings) {}

    ZemloTerminal* operator->() { return &terminal; }
    const ZemloTerminal* operator->() const { return &terminal; }
    operator ZemloTerminal&() { return terminal; }
    operator const ZemloTerminal&() const { return terminal; }

    // The classic PLATO keys sent since the last call (two bytes each).
    std::vector<int> TakeSentKeys()
    {
        std::vector<int> keys;
        for (const auto& bytes : sent)
            keys.push_back((bytes[0] << 7) | (bytes[1] & 0x7F));
        sent.clear();
        return keys;
    }

    ScriptedConnection* AttachScript(int mode, std::initializer_list<int> words)
    {
        auto connection = std::make_unique<ScriptedConnection>(mode);
        connection->words.assign(words);
        ScriptedConnection* raw = connection.get();
        terminal.AdoptConnection(std::move(connection));
        return raw;
    }

    FakeConnection* Attach(int mode = ConnModeClassic)
    {
        auto connection = std::make_unique<FakeConnection>(mode);
        FakeConnection* raw = connection.get();
        terminal.AdoptConnection(std::move(connection));
        return raw;
    }
    // Decodes a sequence of classic words; returns the result of the last.
    bool Words(std::initializer_list<uint32_t> words)
    {
        bool changed = false;
        for (uint32_t w : words)
            changed = terminal.DecodeWord(static_cast<int>(w), false);
        return changed;
    }
    uint32_t Pixel(int x, int y) const { return terminal.Display().Pixel(x, y); }
    uint32_t SelectionPixel(int x, int y) const { return terminal.Display().SelectionPixel(x, y); }

    // The milliseconds a running clock was started for; 0 when it is stopped.
    int TimerMs(TerminalClock clock) const
    {
        return terminal.Clocks().Running(clock) ? terminal.Clocks().IntervalMs(clock) : 0;
    }
    bool TimerRunning(TerminalClock clock) const { return terminal.Clocks().Running(clock); }
    // Moves the manual clock on and serves the deadlines due by then.
    void Advance(int64_t nanoseconds)
    {
        now += nanoseconds;
        terminal.OnDeadline(now);
    }

    // Moves the manual clock on by the clock's interval, so that it is due,
    // and serves the deadlines.
    void FireClock(TerminalClock clock) { Advance(int64_t(terminal.Clocks().IntervalMs(clock)) * 1000000); }

    ZemloTerminal terminal;
};

namespace classic {
constexpr uint32_t Data = 1u << 18;
// Load mode: write/erase mode w, data mode d, optional screen erase.
constexpr uint32_t LoadMode(int w, int d, bool erase = false) { return 0100000u | (d << 3) | (w << 1) | (erase ? 1 : 0); }
constexpr uint32_t LoadX(int v) { return 0200000u | (v & 0777); }
constexpr uint32_t LoadY(int v) { return 0201000u | (v & 0777); }
constexpr uint32_t Echo(int e) { return 0300000u | (e & 0177); }
constexpr uint32_t LoadAddress(int a) { return 0400000u | (a & 077777); }
constexpr uint32_t Point(int x, int y) { return Data | ((x & 0777) << 9) | (y & 0777); }
constexpr uint32_t Chars(int a, int b, int c) { return Data | (a << 12) | (b << 6) | c; }
}  // namespace classic
