/*
 * Copies a profile record field by field into a new TerminalSettings and returns it by value, so a
 * later change to the profile needs another call. Nothing is checked here: the range limits are
 * applied where profile lines are read. A setting added to both records needs its own line here,
 * or the terminal keeps its default.
 */
#include "profiles/terminal_settings_from_profile.h"

TerminalSettings ToTerminalSettings(const ProfileSettings& profile) {
    TerminalSettings settings;
    settings.foreground = profile.foreground;
    settings.background = profile.background;
    settings.beep = profile.beep;
    settings.charDelay = profile.charDelay;
    settings.lineDelay = profile.lineDelay;
    settings.autoLF = profile.autoLF;
    settings.smartPaste = profile.smartPaste;
    settings.convDot7 = profile.convDot7;
    settings.conv8Sp = profile.conv8Sp;
    settings.TrimEnd = profile.TrimEnd;
    settings.termtype = profile.termtype;
    settings.classicSpeed = profile.classicSpeed;
    settings.gswenable = profile.gswenable;
    settings.noColor = profile.noColor;
    settings.numpadArrows = profile.numpadArrows;
    settings.ignoreCapLock = profile.ignoreCapLock;
    settings.platoKeyboard = profile.platoKeyboard;
    settings.DisableShiftSpace = profile.DisableShiftSpace;
    settings.UseAccel = profile.UseAccel;
    settings.TutorColor = profile.TutorColor;
    settings.MTUTORBOOT = profile.MTUTORBOOT;
    settings.FLOPPY0M = profile.FLOPPY0M;
    settings.FLOPPY1M = profile.FLOPPY1M;
    // These two leave as UTF-8 bytes in a std::string, whatever the locale: "é" becomes C3 A9.
    settings.FLOPPY0NAM = profile.FLOPPY0NAM.utf8_string();
    settings.FLOPPY1NAM = profile.FLOPPY1NAM.utf8_string();
    settings.noColorShips = profile.noColorShips;
    settings.shipColor[0] = profile.colorRomulan;
    settings.shipColor[1] = profile.colorKlingon;
    settings.shipColor[2] = profile.colorFederation;
    settings.shipColor[3] = profile.colorOrion;
    settings.backgroundShip = profile.backgroundShip;
    return settings;
}
