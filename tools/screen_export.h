// Exports of a display model for zemlo-replay and the tests: the display
// as a PNG image and the text shadow as UTF-8 lines.
#pragma once

#include <string>

class DisplayModel;

// Writes the display as a 512 x 512 RGB PNG, top screen row first.
bool WriteDisplayPng(const DisplayModel& display, const std::string& path, std::string& error);

// The whole screen's text as "Copy text" gives it, without trimming: 32
// lines of 64 cells, top screen row first, each ending in a line feed.
std::string TextShadowUtf8(const DisplayModel& display);

// Two-digit lowercase hex bytes separated by spaces.
std::string HexLine(const unsigned char* data, int length);
