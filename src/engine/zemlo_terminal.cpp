// Terminal state, construction, colours and tracing.
#include "engine/zemlo_terminal.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <utility>

#include "engine/trace_file.h"

ZemloTerminal::ZemloTerminal(TerminalHost& host, const TerminalSettings& settings, const PixelLayout& layout,
                             DisplayModel::Storage storage)
    : m_host(host), m_settings(settings), m_display(layout, std::move(storage))
{
    // The mode bytes and margin live in the machine's memory, so they are set up here and not by
    // member initialisers.
    Registers().Initialise();
    m_X = 0;
    m_Y = 496;
    m_currentFg = m_hostFg = settings.foreground;
    m_currentBg = m_hostBg = settings.background;
    // MicroTutor starts in the profile's colours, not black on black.
    m_mtutorFg = settings.foreground;
    m_mtutorBg = settings.background;
    SetColors(m_hostFg, m_hostBg);
    // The host hears nothing while its terminal is made: there is no
    // selection yet to clear.
    EraseScreen();
}

ZemloTerminal::~ZemloTerminal() = default;

DisplayModel::Storage ZemloTerminal::LeaveStorage()
{
    return m_display.ReleaseStorage();
}

void ZemloTerminal::AdoptConnection(std::unique_ptr<ZemloConnection> connection)
{
    // Any connection held before is destroyed here; a null one leaves the terminal without a
    // connection, and AsciiMode is then false.
    m_connection = std::move(connection);
    if (!m_connection)
        return;
    m_connection->m_owner = this;
    PushConnectionSettings();
}

void ZemloTerminal::PushConnectionSettings()
{
    if (!m_connection)
        return;
    ConnectionSettings settings;
    settings.classicSpeed = m_settings.classicSpeed;
    settings.gswEnable = m_settings.gswenable;
    // Flow control reaches the connection only outside the plain phase, which is where a terminal
    // starts; setting m_flowControl alone therefore changes nothing until the phase ends and the
    // settings are pushed again.
    settings.asciiFlowControl = m_flowControl && !m_asciiPlainPhase;
    settings.station = m_station;
    settings.audioFile = m_audioFile;
    settings.audioFormat = m_audioFormat;
    m_connection->ApplySettings(settings);
}

// Changes only the current pair and the display's; the host and MicroTutor pairs keep their
// values, so a caller can switch back to either.
void ZemloTerminal::SetColors(const RgbColor& foreground, const RgbColor& background)
{
    Trace("fg: %d %d %d; bg: %d %d %d", foreground.red, foreground.green, foreground.blue, background.red,
                 background.green, background.blue);
    m_currentFg = foreground;
    m_currentBg = background;
    m_display.SetColours(foreground, background);
}

void ZemloTerminal::FullScreenErase()
{
    EraseScreen();
    m_host.ClearSelection();
}

void ZemloTerminal::EraseScreen()
{
    // Only the mode is dropped: m_font keeps its family and size for a later ApplyFont.
    m_outlineFontMode = false;
    m_display.EraseScreen();
}

void ZemloTerminal::TraceV(const char* format, va_list args)
{
    TraceFile& trace = TraceFile::Instance();
    if (!trace.IsOpen())
        return;
    char prefix[64];
    // The word is shown in octal, padded to seven digits: 65 appears as 0000101.
    std::snprintf(prefix, sizeof prefix, "%07o seq %6u wc %3d ", m_decodePosition.word, m_decodePosition.sequence,
                  m_decodePosition.wordCount);
    trace.TraceLineV(prefix, format, args);
}

void ZemloTerminal::SetTracing(bool on)
{
    TraceFile& trace = TraceFile::Instance();
    // Without this return, switching on twice would reopen the trace file and empty it.
    if (on == m_tracing)
        return;
    if (on) {
        // Records the switch, not the file: if Open fails, the trace stays closed and lines are
        // dropped, yet switching off still works as usual.
        m_tracing = true;
        trace.Open(trace.FileName());
        if (m_localBooted)
            trace.TraceLine("Trace on, locally booted");
        else if (AsciiMode())
            trace.TraceLine("Trace on, ASCII terminal");
        else
            trace.TraceLine("Trace on, Classic terminal");
    } else {
        // Must come before Close, since TraceLine drops whatever arrives once the file is closed.
        trace.TraceLine("Trace off");
        trace.Close();
        m_tracing = false;
    }
    UpdateSessionStatus();
}
