// The toolkit's key codes for the keyboard translation's PcKey codes.
#pragma once

// A PcKey code (engine/keyboard.h) for a wxWidgets key code: codes below 128
// pass unchanged, special keys map to their PcKey, others give -1.
int PcKeyOfWxKey(int wxKeyCode);
