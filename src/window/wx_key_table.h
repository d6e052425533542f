// The toolkit's key codes for the keyboard translation's PcKey codes.
#pragma once

// A PcKey code (engine/keyboard.h) for a wxWidgets key code: codes below 128
// pass unchanged, special keys map to their PcKey, others give -1.
int PcKeyOfWxKey(int wxKeyCode);
// The other way: the toolkit's key code for a PcKey code, or -1.
int WxKeyOfPcKey(int pcKey);
