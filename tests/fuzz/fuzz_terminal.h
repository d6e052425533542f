// The terminal the fuzz targets drive: the engine with window hooks that
// cost nothing, fake outline-font metrics that vary with the character, a
// check that font drawing stays inside the display, and a processor that
// stops before its first instruction, so that data modes 5-7 exercise the
// hand-over to MicroTutor without running host-loaded code for the
// 500,000,000 T-state budget.
//
// The first input byte chooses the set-up (FuzzSetup); the rest are the
// host's output.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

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
    FuzzTerminal(const FuzzSetup& setup, int connMode)
        : ZemloTerminal(SettingsFor(setup)), m_fonts(setup.fonts)
    {
        m_asciiPlainPhase = setup.plainPhase;
        AdoptConnection(std::make_unique<FuzzConnection>(connMode, setup.backlog ? DeferredEchoThreshold + 1 : 0));
        if (setup.tracing)
            TraceFile::Instance().Open("/dev/null");
        else
            TraceFile::Instance().Close();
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

protected:
    void ApplyResidentPatches() override { m_stopRequest = true; }

private:
    static TerminalSettings SettingsFor(const FuzzSetup& setup)
    {
        TerminalSettings settings;
        settings.noColor = setup.noColor;
        settings.noColorShips = setup.noColorShips;
        settings.charDelay = 0;
        return settings;
    }
    bool m_fonts;
};
