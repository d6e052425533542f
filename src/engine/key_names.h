// Legends of the PLATO keyboard's special keys, and the PC keys that type
// them.
//
// A key's legend is its name in the keyboard tables (kPlatoKeyNames: NEXT,
// BACK, ...); a shifted key (the key + 040) without a name of its own there
// (TERM, FONT and ACCESS have one) is its key's legend with "1", as PLATO
// writes them (NEXT1, STOP1). The PC keys of a PLATO key are worked out
// from the keyboard tables that drive the translation (special keys, Alt
// keys and Ctrl letters, with Shift for the shifted forms), with the
// default keyboard settings, so they can never disagree with what typing
// does.
//
// Threading: constant tables and pure functions.
#pragma once

#include <string>
#include <vector>

// The legend of a PLATO key 0-0177, or empty for a key without one
// (letters and digits are their own legends).
std::string PlatoKeyLegend(int key);

// A PC keystroke: a PcKey code (or an upper-case letter) and modifiers.
struct PcKeyStroke {
    int pcKey;
    bool shift = false;
    bool control = false;
    bool alt = false;
    bool operator==(const PcKeyStroke& o) const
    {
        return pcKey == o.pcKey && shift == o.shift && control == o.control && alt == o.alt;
    }
};

// The PC keystrokes that send exactly this PLATO key, in table order.
std::vector<PcKeyStroke> PcKeyStrokesFor(int platoKey);

// The special keys a PC keyboard lacks, in the order the key palette
// shows them (unshifted forms; TERM, FONT and ACCESS as themselves).
constexpr int kPaletteKeyCount = 21;
extern const int kPaletteKeys[kPaletteKeyCount];

// The key a palette button sends: with Shift the shifted form, for the
// keys that have one.
int PaletteKey(int key, bool shift);
