// Exports of a terminal's screen for zemlo-replay and the tests: the display
// as a PNG image (the text shadow's lines are ScreenTextLines, in
// engine/selection_text.h).
#pragma once

#include <string>

class ZemloTerminal;

// Writes the display as a 512 x 512 RGB PNG, top screen row first.
bool WriteDisplayPng(const ZemloTerminal& terminal, const std::string& path, std::string& error);
