// TerminalSettings: the settings the terminal engine reads.
//
// A plain value struct, filled in one place from the profile record; the
// defaults here are the defaults of the profile keys, so a terminal built
// from a default-constructed struct behaves like one built from a fresh
// profile. It sits below both the engine and the profiles, which share it
// (and the ship colours' defaults) without including each other.
#pragma once

#include <string>

#include "settings/rgb_color.h"

// Empire ship colours of a fresh profile, by team (romulan, klingon,
// federation, orion), and their background: distinct from each other and
// from the background, so that a ship character is never drawn invisibly.
inline const RgbColor kDefaultShipColors[4] = {RgbColor::Of(0, 200, 0), RgbColor::Of(255, 64, 64),
                                               RgbColor::Of(64, 160, 255), RgbColor::Of(255, 220, 0)};
inline const RgbColor kDefaultShipBackground = RgbColor::Of(0, 0, 0);

struct TerminalSettings {
    RgbColor foreground = RgbColor::Of(255, 144, 0);
    RgbColor background = RgbColor::Of(0, 0, 0);
    bool beep = true;
    long charDelay = 165;  // milliseconds; also the decoder's pause
    // Paste: pause after a line end, line length for automatic line ends
    // (0 = off), the TUTOR pasting rules; copy: trim the ends of lines.
    long lineDelay = 500;
    long autoLF = 0;
    bool smartPaste = false;
    bool convDot7 = false;
    bool conv8Sp = false;
    bool TrimEnd = true;
    int termtype = -1;     // from the command line; -1 = none
    bool classicSpeed = false;
    bool gswenable = true;
    bool noColor = false;
    bool numpadArrows = true;
    bool ignoreCapLock = false;
    bool platoKeyboard = false;
    bool DisableShiftSpace = false;
    bool UseAccel = false;
    bool TutorColor = false;

    // MicroTutor: boot locally, and the two floppy drives (enabled, image file).
    bool MTUTORBOOT = false;
    bool FLOPPY0M = false;
    bool FLOPPY1M = false;
    std::string FLOPPY0NAM;
    std::string FLOPPY1NAM;

    // Empire ship colours, by team: romulan, klingon, federation, orion.
    bool noColorShips = false;
    RgbColor shipColor[4] = {kDefaultShipColors[0], kDefaultShipColors[1], kDefaultShipColors[2],
                             kDefaultShipColors[3]};
    RgbColor backgroundShip = kDefaultShipBackground;
};
