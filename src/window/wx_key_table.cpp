// Table of the toolkit's special keys and their PcKey codes.
#include "window/wx_key_table.h"

#include <wx/defs.h>

#include "engine/keyboard.h"

namespace {
// One row of the table that serves both directions of translation. The two codes sit in separate
// members so that a pointer to member can choose which one is searched and which one is returned,
// and both public functions share a single lookup.
struct KeyPair {
    int wxKey;
    int pcKey;
};

// Keys such as Tab, Enter, Escape and Delete need no row, because their toolkit codes are below
// 128. A code should appear once per column: the scan stops at the first match, so a later
// duplicate would never be found.
const KeyPair kSpecialKeys[] = {
    {WXK_SHIFT, PcKeyShift},
    {WXK_ALT, PcKeyAlt},
    {WXK_CONTROL, PcKeyControl},
    {WXK_INSERT, PcKeyInsert},
    {WXK_MULTIPLY, PcKeyMultiply},
    {WXK_DIVIDE, PcKeyDivide},
    {WXK_ADD, PcKeyAdd},
    {WXK_SUBTRACT, PcKeySubtract},
    {WXK_PAUSE, PcKeyPause},
    {WXK_HOME, PcKeyHome},
    {WXK_END, PcKeyEnd},
    {WXK_LEFT, PcKeyLeft},
    {WXK_UP, PcKeyUp},
    {WXK_RIGHT, PcKeyRight},
    {WXK_DOWN, PcKeyDown},
    {WXK_PAGEUP, PcKeyPageUp},
    {WXK_PAGEDOWN, PcKeyPageDown},
    {WXK_F1, PcKeyF1},
    {WXK_F2, PcKeyF2},
    {WXK_F3, PcKeyF3},
    {WXK_F4, PcKeyF4},
    {WXK_F5, PcKeyF5},
    {WXK_F6, PcKeyF6},
    {WXK_F7, PcKeyF7},
    {WXK_F8, PcKeyF8},
    {WXK_F9, PcKeyF9},
    {WXK_F10, PcKeyF10},
    {WXK_F11, PcKeyF11},
    {WXK_F12, PcKeyF12},
    {WXK_NUMPAD0, PcKeyNumpad0},
    {WXK_NUMPAD1, PcKeyNumpad1},
    {WXK_NUMPAD2, PcKeyNumpad2},
    {WXK_NUMPAD3, PcKeyNumpad3},
    {WXK_NUMPAD4, PcKeyNumpad4},
    {WXK_NUMPAD5, PcKeyNumpad5},
    {WXK_NUMPAD6, PcKeyNumpad6},
    {WXK_NUMPAD7, PcKeyNumpad7},
    {WXK_NUMPAD8, PcKeyNumpad8},
    {WXK_NUMPAD9, PcKeyNumpad9},
    {WXK_NUMPAD_ENTER, PcKeyNumpadEnter},
    {WXK_NUMPAD_SPACE, PcKeyNumpadSpace},
    {WXK_NUMPAD_DELETE, PcKeyNumpadDelete},
    {WXK_NUMPAD_INSERT, PcKeyNumpadInsert},
    {WXK_NUMPAD_MULTIPLY, PcKeyNumpadMultiply},
    {WXK_NUMPAD_DIVIDE, PcKeyNumpadDivide},
    {WXK_NUMPAD_ADD, PcKeyNumpadAdd},
    {WXK_NUMPAD_SUBTRACT, PcKeyNumpadSubtract},
    {WXK_NUMPAD_DECIMAL, PcKeyNumpadDecimal},
    {WXK_NUMPAD_HOME, PcKeyNumpadHome},
    {WXK_NUMPAD_END, PcKeyNumpadEnd},
    {WXK_NUMPAD_LEFT, PcKeyNumpadLeft},
    {WXK_NUMPAD_UP, PcKeyNumpadUp},
    {WXK_NUMPAD_RIGHT, PcKeyNumpadRight},
    {WXK_NUMPAD_DOWN, PcKeyNumpadDown},
    {WXK_NUMPAD_PAGEUP, PcKeyNumpadPageUp},
    {WXK_NUMPAD_PAGEDOWN, PcKeyNumpadPageDown},
};

// Codes below 128 are the same in both; special keys go through the table.
int Translate(int code, int KeyPair::*from, int KeyPair::*to)
{
    // Tested before the table, so a row whose source code is below 128 would have no effect.
    if (code >= 0 && code < 128)
        return code;
    for (const KeyPair& pair : kSpecialKeys)
        if (pair.*from == code)
            return pair.*to;
    // Negative codes and unlisted codes from 128 up end here. The canvas offers a key press to the
    // terminal only when the result is 0 or more.
    return -1;
}
}  // namespace

int PcKeyOfWxKey(int wxKeyCode)
{
    return Translate(wxKeyCode, &KeyPair::wxKey, &KeyPair::pcKey);
}

// Searches the column that PcKeyOfWxKey returns, so a new row works in both directions at once.
int WxKeyOfPcKey(int pcKey)
{
    return Translate(pcKey, &KeyPair::pcKey, &KeyPair::wxKey);
}
