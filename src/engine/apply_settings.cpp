// ZemloTerminal::ApplySettings: settings changed while the terminal runs.
#include "engine/zemlo_terminal.h"

void ZemloTerminal::ApplySettings(const TerminalSettings& settings)
{
    m_settings = settings;
    PushConnectionSettings();
    const bool classic = m_connection && m_connection->m_connMode == ConnModeClassic;
    if (!settings.noColor && !classic)
        return;
    const uint32_t oldForeground = m_fgPixel;
    const uint32_t oldBackground = m_bgPixel;
    SetColors(settings.foreground, settings.background);
    if (m_fgPixel != oldForeground || m_bgPixel != oldBackground) {
        NoteDrawnEverything();
        for (uint32_t& pixel : m_display) {
            if (pixel == oldForeground)
                pixel = m_fgPixel;
            else if (pixel == oldBackground)
                pixel = m_bgPixel;
        }
    }
    m_host.RefreshDisplay();
}
