// The terminal the decoder fuzz targets drive: the engine with window hooks
// that cost nothing, fake outline-font metrics that vary with the
// character, a check that font drawing stays inside the display, and a
// processor that runs host-loaded code (data modes 5-7) for a small budget
// of T-states, so that the routines a host loads are executed too.
//
// Speed: one terminal per process, built afresh for every input in the
// same storage and with the pixel buffers, their drawn extent and the paint
// scratch space of the one before, so an input costs no allocation of the
// big buffers, its first erase refills only what the one before drew, and it
// starts from exactly the state a new window has. Tracing writes to this process's own scratch file,
// emptied for every input.
//
// The first input byte chooses the set-up (FuzzSetup); the rest are the
// host's output.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "engine/trace_file.h"
#include "engine/zemlo_terminal.h"

class FuzzConnection : public ZemloConnection {
public:
    FuzzConnection(int mode, int pending) : m_pending(pending) { m_connMode = mode; }
    int ConnType() override { return ConnTypeHost; }
    int NextWord() override { return WordNone; }
    int PendingWords() override { return m_pending; }

private:
    int m_pending;
};

// Bits of the first input byte.
struct FuzzSetup {
    explicit FuzzSetup(uint8_t b)
        : plainPhase(b & 1), noColor(b & 2), tracing(b & 4), fonts(b & 8), backlog(b & 16), noColorShips(b & 32)
    {
    }
    bool plainPhase, noColor, tracing, fonts, backlog, noColorShips;
};

class FuzzTerminal : public ZemloTerminal {
public:
    // T-states one processor run may take: enough for a host routine's
    // loops, little enough to keep thousands of inputs a second.
    static constexpr int FuzzRunBudget = 4000;

    // The terminal for the next input, as a new window would have it.
    static FuzzTerminal& Fresh(const FuzzSetup& setup, int connMode)
    {
        alignas(FuzzTerminal) static unsigned char storage[sizeof(FuzzTerminal)];
        static FuzzTerminal* current = nullptr;
        std::vector<uint32_t> display, selection;
        std::vector<uint8_t> walkstack;  // the paint's scratch path, 256 KiB
        DrawnExtent drawn = DrawnExtent::Everything();
        if (current) {
            display = std::move(current->m_display);
            selection = std::move(current->m_selection);
            walkstack = std::move(current->m_walkstack);
            drawn = current->m_drawn;
            current->~FuzzTerminal();
        }
        current = new (storage) FuzzTerminal(setup, connMode, std::move(display), std::move(selection), drawn);
        current->m_walkstack = std::move(walkstack);
        return *current;
    }

    void Pause(long) override {}
    bool MeasureFontChar(const OutlineFont& font, char32_t ch, int& width, int& height) override
    {
        width = static_cast<int>(ch % 23) + font.size % 7;
        height = static_cast<int>(ch % 31) + font.size;
        return m_fonts;
    }
    void DrawFontText(const FontDrawRequest& request, uint32_t* pixels) override
    {
        if (request.column < 0 || request.column >= ScreenSize || request.topRow < 0 || request.topRow >= ScreenSize)
            std::abort();
        pixels[request.topRow * ScreenSize + request.column] ^= 1;
    }

private:
    FuzzTerminal(const FuzzSetup& setup, int connMode, std::vector<uint32_t> display, std::vector<uint32_t> selection,
                 const DrawnExtent& drawn)
        : ZemloTerminal(SettingsFor(setup), PixelLayout(), std::move(display), std::move(selection), drawn),
          m_fonts(setup.fonts)
    {
        m_runBudget = FuzzRunBudget;
        m_asciiPlainPhase = setup.plainPhase;
        AdoptConnection(std::make_unique<FuzzConnection>(connMode, setup.backlog ? DeferredEchoThreshold + 1 : 0));
        if (setup.tracing)
            TraceFile::Instance().Open(TraceScratchFile());
        else
            TraceFile::Instance().Close();
    }

    static TerminalSettings SettingsFor(const FuzzSetup& setup)
    {
        TerminalSettings settings;
        settings.noColor = setup.noColor;
        settings.noColorShips = setup.noColorShips;
        settings.charDelay = 0;
        return settings;
    }

    static const std::string& TraceScratchFile()
    {
        static const std::string path = [] {
            const char* dir = std::getenv("TMPDIR");
            std::string name = std::string(dir && *dir ? dir : "/tmp") + "/zemlo-fuzz-trace-" +
                               std::to_string(getpid()) + ".trc";
            std::atexit([] { std::remove(TraceScratchFile().c_str()); });
            return name;
        }();
        return path;
    }

    bool m_fonts;
};
