// Outline fonts: the host picks a face, size and style; characters of M0
// (and M1 in classic strings) are then drawn by the window's font renderer
// through the host's OutlineFontRenderer. Without a renderer the terminal
// stays with its built-in glyphs.
#include <algorithm>

#include "engine/glyph_tables.h"
#include "engine/zemlo_terminal.h"

void ZemloTerminal::SelectFontFamily(int number)
{
    m_font.faceName = "default";
    m_font.family = static_cast<int>(FontFamily::Teletype);
    for (const FontFace& face : kFontFaces) {
        if (face.number == number) {
            m_font.faceName = face.faceName;
            m_font.family = static_cast<int>(face.family);
        }
    }
}

void ZemloTerminal::SetFontStyle(int flags)
{
    SetFontFlags(flags);
    ApplyFont();
}

void ZemloTerminal::SetFontFlags(int flags)
{
    m_font.italic = flags & 1;
    m_font.bold = flags & 2;
    m_font.strikeThrough = flags & 4;
    m_font.underlined = flags & 8;
    Trace("Font selected: %s, %d, %d", m_font.faceName.c_str(), m_font.size, flags & 15);
}

bool ZemloTerminal::MeasureFontChar(const OutlineFont& font, char32_t ch, int& width, int& height)
{
    OutlineFontRenderer* renderer = m_host.FontRenderer();
    width = height = 0;
    return renderer && renderer->Measure(font, ch, width, height);
}

void ZemloTerminal::ApplyFont()
{
    if (m_font.faceName.empty() || m_font.faceName == "default") {
        m_outlineFontMode = false;
        return;
    }
    int width = 0, height = 0;
    m_outlineFontMode = MeasureFontChar(m_font, U' ', width, height);
    if (m_outlineFontMode) {
        m_fontCharWidth = width;
        m_fontCharHeight = height;
    }
}

void ZemloTerminal::DrawFontChar(int x, int y, char32_t ch)
{
    FontDrawRequest request;
    request.font = &m_font;
    request.character = ch;
    switch (WriteEraseMode()) {
    case ModeInverse:
        request.opaque = true;
        request.text = m_hostBg;
        request.back = m_hostFg;
        break;
    case ModeRewrite:
        request.opaque = true;
        request.text = m_hostFg;
        request.back = m_hostBg;
        break;
    case ModeErase: request.text = m_hostBg; break;
    default: request.text = m_hostFg; break;
    }
    int width = 0, height = 0;
    MeasureFontChar(m_font, ch, width, height);
    m_fontCharWidth = width;
    m_fontCharHeight = height;
    m_X = static_cast<int>(static_cast<unsigned>(m_X) + static_cast<unsigned>(width));
    request.xorMode = m_xorMode;
    request.column = x & 511;
    request.topRow = 511 - std::min(std::max(y + height - 1, 0), 511);
    // The font may draw beyond the measured cell (accents, descenders).
    if (OutlineFontRenderer* renderer = m_host.FontRenderer())
        renderer->Draw(request, m_display.PixelsToDrawAnywhere(), m_display.Layout());
}
