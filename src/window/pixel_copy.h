// Pixel copies between the engine's 32-bit buffers and the window's bitmap
// memory, whose rows may be padded (a stride in bytes).
//
// CopyPixels copies a width x height block row by row; DoublePixels
// enlarges a 512 x 512 image to 1024 x 1024 for high-resolution displays:
// each source pixel becomes two adjacent pixels, and each doubled row is
// written once and copied to the row below it.
//
// Threading: pure functions.
#pragma once

#include <cstdint>

void CopyPixels(const uint32_t* source, int width, int height, uint8_t* destination, int destinationStride);
void DoublePixels(const uint32_t* source, uint8_t* destination, int destinationStride);
