// A terminal with recording window hooks, and helpers to build classic words.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/zemlo_terminal.h"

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

class RecordingTerminal : public ZemloTerminal {
public:
    explicit RecordingTerminal(const TerminalSettings& settings = TerminalSettings()) : ZemloTerminal(settings) {}

    void OnSendData(const unsigned char* data, int length) override
    {
        sent.emplace_back(data, data + length);
    }
    // The classic PLATO keys sent since the last call (two bytes each).
    std::vector<int> TakeSentKeys()
    {
        std::vector<int> keys;
        for (const auto& bytes : sent)
            keys.push_back((bytes[0] << 7) | (bytes[1] & 0x7F));
        sent.clear();
        return keys;
    }
    void UpdateTitle() override { ++titleUpdates; }
    void RingBell() override { ++bells; }
    void SetTouchEnabled(bool enabled) override { touchEnabled = enabled; }
    void ClearSelection() override { ++selectionClears; }
    void Pause(long) override {}
    void RefreshDisplay() override { ++refreshes; }
    void StartTimer(int id, int milliseconds, bool) override { timers[id] = milliseconds; }
    void StopTimer(int id) override { timers.erase(id); }
    bool TimerRunning(int id) const override { return timers.count(id) != 0; }
    void SetConnectionStatusText(const std::string& text) override { connectionStatus = text; }
    bool RunMenuShortcut(int key) override
    {
        shortcutsRun.push_back(key);
        return menuShortcuts.count(key) != 0;
    }
    void ShowConnectionFailure(int code, const std::string& text) override
    {
        failureCode = code;
        failureText = text;
    }

    ScriptedConnection* AttachScript(int mode, std::initializer_list<int> words)
    {
        auto connection = std::make_unique<ScriptedConnection>(mode);
        connection->words.assign(words);
        ScriptedConnection* raw = connection.get();
        AdoptConnection(std::move(connection));
        return raw;
    }

    FakeConnection* Attach(int mode = ConnModeClassic)
    {
        auto connection = std::make_unique<FakeConnection>(mode);
        FakeConnection* raw = connection.get();
        AdoptConnection(std::move(connection));
        return raw;
    }
    // Decodes a sequence of classic words; returns the result of the last.
    bool Words(std::initializer_list<uint32_t> words)
    {
        bool changed = false;
        for (uint32_t w : words)
            changed = DecodeWord(static_cast<int>(w), false);
        return changed;
    }
    uint32_t Pixel(int x, int y) const { return Display().Pixel(x, y); }
    uint32_t SelectionPixel(int x, int y) const { return Display().SelectionPixels()[DisplayModel::PixelIndex(x, y)]; }

    std::vector<std::vector<unsigned char>> sent;
    int titleUpdates = 0;
    int bells = 0;
    int selectionClears = 0;
    bool touchEnabled = false;
    int refreshes = 0;
    std::map<int, int> timers;
    std::string connectionStatus;
    std::set<int> menuShortcuts;  // Ctrl keys the window has commands for
    std::vector<int> shortcutsRun;
    int failureCode = 0;
    std::string failureText;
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
