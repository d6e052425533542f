// Keyboard translation: PC key events into PLATO keys.
//
// The window hands the engine two kinds of events: typed characters
// (HandleKeyChar) and key presses (HandleKeyDown). Key codes below 128 are
// characters (letters in upper case, as a key press reports them); special
// keys use the PcKey codes (pc_keys.h), to which the window maps its toolkit's
// key codes. Both handlers return true when the event was consumed; false
// passes it on (to make a character event or run a menu accelerator).
// GUI thread only.
#pragma once

#include "engine/pc_keys.h"

struct KeyEvent {
    int code = 0;  // character (char handler), or key code (key-down handler)
    bool shift = false;
    bool control = false;
    bool alt = false;
    bool capsLock = false;
};
