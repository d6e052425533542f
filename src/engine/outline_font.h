// Outline fonts of the ASCII protocol: the font a host selects, a request to
// draw one character with it, and OutlineFontRenderer, the interface through
// which the terminal measures and draws such characters.
//
// The terminal asks its host for a renderer (TerminalHost::FontRenderer);
// the window and the tools give one on Pango (pango_font_renderer.h), which
// lives outside the engine's core library, and a host without one leaves
// the terminal with its built-in glyphs.
//
// Threading: a renderer is used on the thread of the terminal it serves.
#pragma once

#include <cstdint>
#include <string>

#include "engine/pixel_layout.h"
#include "settings/rgb_color.h"

// An outline font as the ASCII protocol selects it.
struct OutlineFont {
    std::string faceName;
    int family = 0;
    int size = 16;
    bool italic = false;
    bool bold = false;
    bool strikeThrough = false;
    bool underlined = false;
};

// A request to draw one character with an outline font into a pixel buffer.
struct FontDrawRequest {
    const OutlineFont* font = nullptr;
    char32_t character = 0;
    int column = 0;   // left edge, buffer column
    int topRow = 0;   // top edge, buffer row
    RgbColor text;
    RgbColor back;
    bool opaque = false;
    bool xorMode = false;
};

class OutlineFontRenderer {
public:
    virtual ~OutlineFontRenderer() = default;
    // Extent of one character (advance width, line height) in pixels;
    // false if no font could be loaded.
    virtual bool Measure(const OutlineFont& font, char32_t ch, int& width, int& height) = 0;
    // Draws request.character with its top-left corner at (column, topRow)
    // of a 512 x 512 pixel buffer laid out as layout says, opaque alpha
    // included.
    virtual void Draw(const FontDrawRequest& request, uint32_t* pixels, const PixelLayout& layout) = 0;
};
