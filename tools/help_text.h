// The help floppy's texts: the plain text file of topics and pages, the
// keyboard topic made from the engine's key tables, and the 6-bit character
// strings the help program draws with r.chars.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct HelpPage {
    std::string title;
    std::string footer;
    std::vector<std::string> lines;
};

struct HelpTopic {
    std::vector<HelpPage> pages;
};

constexpr int kHelpPageLines = 22;
constexpr int kHelpLineLength = 60;

// Reads the help text; false with a message on a malformed file.
bool ParseHelpText(const std::string& text, std::vector<HelpTopic>& topics, std::string& error);

// The keyboard topic's lines: each named PLATO key and the PC keys for it.
std::vector<std::string> KeyboardLines();
// The PC keys that give a PLATO key, joined by ", " ("" for none).
std::string PcKeysFor(int platoKey);

// The text as character codes, ended by 0x3F 0x00: codes of the first
// character memory as they are, those of the second with bit 6 set. False
// for a character neither memory has.
bool EncodeHelpString(const std::string& text, std::vector<uint8_t>& out);
