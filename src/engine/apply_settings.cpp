// ZemloTerminal::ApplySettings: settings changed while the terminal runs.
#include "engine/zemlo_terminal.h"

void ZemloTerminal::ApplySettings(const TerminalSettings& settings)
{
    m_settings = settings;
    PushConnectionSettings();
    const bool classic = m_connection && m_connection->m_connMode == ConnModeClassic;
    // The colours from the settings reach the display only with noColor set or on a classic
    // connection.
    if (!settings.noColor && !classic)
        return;
    // Read before SetColors replaces them: RepaintColours needs the old pair to know which pixels
    // to change.
    const uint32_t oldForeground = m_display.ForegroundPixel();
    const uint32_t oldBackground = m_display.BackgroundPixel();
    SetColors(settings.foreground, settings.background);
    m_display.RepaintColours(oldForeground, oldBackground);
    m_host.RefreshDisplay();
}
