// RgbColor: a colour as the profiles store it and the terminal draws it.
//
// A value type shared by the profile record, the terminal's settings and
// the window's colour conversions.
#pragma once

#include <cstdint>

struct RgbColor {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    bool set = false;  // an unset colour is black and marked unset

    static RgbColor Of(int r, int g, int b) { return {uint8_t(r), uint8_t(g), uint8_t(b), true}; }
    bool SameRgb(const RgbColor& o) const { return red == o.red && green == o.green && blue == o.blue; }
};
