// The help floppy's texts: the plain text file of topics and pages, the
// keyboard topic made from the engine's key tables, and the 6-bit character
// strings the help program draws with r.chars.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/keyboard.h"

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

// The keyboard topic's lines: each named PLATO key and the PC keys for it,
// then the key pad's arrow keys.
std::vector<std::string> KeyboardLines();
// The PC keys that give a PLATO key, joined by ", " ("" for none).
std::string PcKeysFor(int platoKey);

// A PC key the keyboard topic names, as the keyboard receives it: a key
// press, or a typed character.
struct HelpKeyStroke {
    std::string name;  // "F6", "Ctrl-H", "Keypad +", "the + key"
    KeyEvent event;
    bool typed = false;  // a typed character rather than a key press
};
// The PC keys named for a PLATO key; a shifted key that has none of its
// own is Shift with its unshifted key's.
std::vector<HelpKeyStroke> HelpKeyStrokesFor(int platoKey);

// A key pad digit that types a PLATO arrow key while numpadArrows is on.
struct HelpArrowKey {
    int digit;
    int pcKey;
    int platoKey;
};
std::vector<HelpArrowKey> KeypadArrowKeys();

// The text as character codes, ended by 0x3F 0x00: codes of the first
// character memory as they are, those of the second with bit 6 set. False
// for a character neither memory has.
bool EncodeHelpString(const std::string& text, std::vector<uint8_t>& out);
