// Exports of a display model for zemlo-replay and the tests: the display
// as a PNG image (the text shadow's lines are ScreenText, in
// engine/selection_text.h).
#pragma once

#include <string>

class DisplayModel;

// Writes the display as a 512 x 512 RGB PNG, top screen row first.
bool WriteDisplayPng(const DisplayModel& display, const std::string& path, std::string& error);
