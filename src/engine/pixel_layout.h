// PixelLayout: how the window's pixel memory lays out a 32-bit pixel.
//
// The engine writes its display pixels in this layout, so the window copies
// them without conversion; the font renderer blends into the same layout.
#pragma once

#include <cstdint>

struct PixelLayout {
    uint32_t alphaMask = 0xFF000000u;
    int redByte = 2;
    int greenByte = 1;
    int blueByte = 0;
};
