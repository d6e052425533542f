// PangoFontRenderer: draws the outline-font characters of the ASCII
// protocol into a terminal's display pixels, with Pango and Cairo and no
// display connection.
//
// The window and the tools give their terminals this renderer as their
// host's OutlineFontRenderer, so a replayed trace and the window show the
// same pixels. Fonts come from fontconfig: the face
// name first, then the generic family of the font number (monospace, serif,
// sans-serif, cursive), then fontconfig's own substitute, so a face that is
// not installed never fails. Text is anti-aliased with gray levels; the
// renderer uses its own font map and fixed font options (hinting, 96 dpi),
// not the desktop's, so the result does not depend on the session.
//
// A character is rendered as a coverage mask the size of its logical
// extent (advance width by line height) and combined into the pixels:
//   opaque      - the extent is filled with the back colour first,
//   transparent - only covered pixels change, blended by coverage,
//   XOR         - pixels covered at least half are XOR-ed with the text
//                 colour (opaque: the others with the back colour), so that
//                 drawing twice restores them.
// Every pixel written carries the layout's alpha mask. Drawing is clipped
// to the 512 x 512 buffer.
//
// The font map is made when the first character is measured or drawn.
//
// Threading: one renderer per terminal, used on the GUI thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/outline_font.h"

class PangoFontRenderer final : public OutlineFontRenderer {
public:
    PangoFontRenderer();
    ~PangoFontRenderer() override;
    PangoFontRenderer(const PangoFontRenderer&) = delete;
    PangoFontRenderer& operator=(const PangoFontRenderer&) = delete;

    bool Measure(const OutlineFont& font, char32_t ch, int& width, int& height) override;
    void Draw(const FontDrawRequest& request, uint32_t* pixels, const PixelLayout& layout) override;

private:
    struct State;
    State& Started();
    std::unique_ptr<State> m_state;  // made at the first character
};
