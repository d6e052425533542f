// PcKey: the codes of the PC keys the keyboard tables and the keyboard
// translation speak of.
//
// Codes below 128 are characters (letters in upper case, as a key press
// reports them); the special keys have the codes from PcKeyFirstSpecial
// on, to which the window maps its toolkit's key codes. Plain constants:
// the tables (key_tables.h) and the translation (keyboard.h) both build on
// them, and the tables need nothing else of the translation.
#pragma once

enum PcKey {
    PcKeyBack = 8,
    PcKeyTab = 9,
    PcKeyReturn = 13,
    PcKeyEscape = 27,
    PcKeySpace = 32,
    PcKeyDelete = 127,
    PcKeyFirstSpecial = 0x1000,
    PcKeyShift = PcKeyFirstSpecial,
    PcKeyAlt,
    PcKeyControl,
    PcKeyInsert,
    PcKeyMultiply,
    PcKeyDivide,
    PcKeyAdd,
    PcKeySubtract,
    PcKeyPause,
    PcKeyHome,
    PcKeyEnd,
    PcKeyLeft,
    PcKeyUp,
    PcKeyRight,
    PcKeyDown,
    PcKeyPageUp,
    PcKeyPageDown,
    PcKeyF1, PcKeyF2, PcKeyF3, PcKeyF4, PcKeyF5, PcKeyF6,
    PcKeyF7, PcKeyF8, PcKeyF9, PcKeyF10, PcKeyF11, PcKeyF12,
    PcKeyNumpad0, PcKeyNumpad1, PcKeyNumpad2, PcKeyNumpad3, PcKeyNumpad4,
    PcKeyNumpad5, PcKeyNumpad6, PcKeyNumpad7, PcKeyNumpad8, PcKeyNumpad9,
    PcKeyNumpadEnter,
    PcKeyNumpadSpace,
    PcKeyNumpadDelete,
    PcKeyNumpadInsert,
    PcKeyNumpadMultiply,
    PcKeyNumpadDivide,
    PcKeyNumpadAdd,
    PcKeyNumpadSubtract,
    PcKeyNumpadDecimal,
    PcKeyNumpadHome,
    PcKeyNumpadEnd,
    PcKeyNumpadLeft,
    PcKeyNumpadUp,
    PcKeyNumpadRight,
    PcKeyNumpadDown,
    PcKeyNumpadPageUp,
    PcKeyNumpadPageDown,
    PcKeyLastSpecial,
};
