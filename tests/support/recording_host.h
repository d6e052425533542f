// RecordingHost: a TerminalHost that records what the terminal asks of it,
// for the tests, benchmarks, fuzz targets and tools that run a terminal
// without a window.
//
// Every need is counted or kept (sent bytes, refreshes, bells, status texts,
// boxes, pauses, shortcuts asked, deadline changes); the answers are the
// fields a test sets (menu shortcuts the "window" has, whether a floppy
// image is allowed, the font renderer, if any). The clock is the system's
// steady clock until a test takes it over (UseManualClock), after which it
// stands at `now`, moved on by `clockStep` at every reading. Pauses are
// recorded, not slept. A tool that needs more (real pauses, fonts, a
// key feeder) derives from it and overrides just that.
//
// RecordingFonts is a renderer without glyphs: every character measures
// the same, and drawing only records the request.
//
// Threading: the terminal's thread, except WakeUp (any thread; counted
// atomically).
#pragma once

#include <atomic>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/outline_font.h"
#include "engine/terminal_host.h"

class RecordingFonts : public OutlineFontRenderer {
public:
    bool Measure(const OutlineFont& font, char32_t ch, int& width, int& height) override;
    void Draw(const FontDrawRequest& request, uint32_t* pixels, const PixelLayout& layout) override;

    bool available = true;  // false: no font loads
    int width = 9;
    int height = 18;
    std::vector<FontDrawRequest> drawn;
};

class RecordingHost : public TerminalHost {
public:
    // TerminalViewHost
    void RefreshDisplay() override { ++refreshes; }
    void ClearSelection() override { ++selectionClears; }
    void SetTouchEnabled(bool enabled) override;
    OutlineFontRenderer* FontRenderer() override { return fontRenderer; }

    // TerminalMessageHost
    void UpdateTitle() override { ++titleUpdates; }
    void RingBell() override { ++bells; }
    void RequestAttention() override { ++attentionRequests; }
    void SetConnectionStatusText(const std::string& text) override { connectionStatus = text; }
    void UpdateConnectionStatus() override { ++connectionStatusUpdates; }
    void UpdateSessionStatus() override { ++sessionStatusUpdates; }
    void EnableGswAudioSave(bool enabled) override { gswAudioSave = enabled; }
    void ShowError(const std::string& message) override { errors.push_back(message); }
    void ShowFloppyError(const std::string& text) override { floppyErrors.push_back(text); }
    void ShowConnectionFailure(int code, const std::string& text) override;
    bool FloppyImageAllowed(int drive, const std::string& path) override;
    std::string Translate(const char* text) const override { return text; }

    // TerminalInputHost
    bool RunMenuShortcut(int key) override;
    void OnMtutorInputPoll() override { ++inputPolls; }

    // TerminalSystemHost
    int64_t SteadyNanoseconds() const override;
    void DeadlinesChanged() override { ++deadlineChanges; }
    void Pause(long milliseconds) override { pauses.push_back(milliseconds); }
    void OperatingSystem(int& identifier, int& major, int& minor) const override;
    void WakeUp() override { ++wakeUps; }
    void OnSendData(const unsigned char* data, int length) override { sent.emplace_back(data, data + length); }

    // Every byte sent since the last call, in order.
    std::vector<unsigned char> TakeSentBytes();

    // The clock stands at start from now on.
    void UseManualClock(int64_t start = 1)
    {
        manualClock = true;
        now = start;
    }

    // What the terminal did.
    std::vector<std::vector<unsigned char>> sent;  // one entry per SendData
    int refreshes = 0;
    int selectionClears = 0;
    bool touchEnabled = false;
    int touchCalls = 0;
    int titleUpdates = 0;
    int bells = 0;
    int attentionRequests = 0;
    std::string connectionStatus;
    int connectionStatusUpdates = 0;
    int sessionStatusUpdates = 0;
    bool gswAudioSave = false;
    std::vector<std::string> errors;
    std::vector<std::string> floppyErrors;
    int failureCode = 0;
    std::string failureText;
    std::vector<std::pair<int, std::string>> floppyImagesAsked;
    std::vector<int> shortcutsRun;
    int inputPolls = 0;
    int deadlineChanges = 0;
    std::vector<long> pauses;
    std::atomic<int> wakeUps{0};

    // The answers it gives.
    std::set<int> menuShortcuts;  // Ctrl keys the window has commands for
    bool floppyImagesAllowed = true;
    OutlineFontRenderer* fontRenderer = nullptr;
    bool manualClock = false;
    mutable int64_t now = 0;   // the manual clock, nanoseconds
    int64_t clockStep = 0;     // added at every reading of the manual clock
};
