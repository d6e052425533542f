// Keyboard translation: PC key events into PLATO keys.
//
// The window hands the engine two kinds of events: typed characters
// (HandleKeyChar) and key presses (HandleKeyDown). Key codes below 128 are
// characters (letters in upper case, as a key press reports them); special
// keys use the PcKey codes below, to which the window maps its toolkit's
// key codes. Both handlers return true when the event was consumed; false
// passes it on (to make a character event or run a menu accelerator).
// GUI thread only.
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

struct KeyEvent {
    int code = 0;  // character (char handler), or key code (key-down handler)
    bool shift = false;
    bool control = false;
    bool alt = false;
    bool capsLock = false;
};
