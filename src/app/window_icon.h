// The window icon "zemlo_32", built into the program: 32 x 32 pixels of
// four bytes each (red, green, blue and alpha, not premultiplied), rows
// from the top. tools/make_icons draws it with the installed icon set, so
// it holds the pixels of zemlo_32.png; having them in the program spares
// decoding a PNG file at every start.
//
// Threading: constant data.
#pragma once

constexpr int kWindowIconSize = 32;
extern const unsigned char kWindowIconPixels[kWindowIconSize * kWindowIconSize * 4];
