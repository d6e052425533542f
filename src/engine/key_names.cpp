// PLATO key legends and the PC keys that type them; see key_names.h.
#include "engine/key_names.h"

#include "engine/key_tables.h"
#include "engine/keyboard.h"

namespace {
constexpr int kShift = 040;

bool IsShiftedForm(int key)
{
    return (key & kShift) != 0 && key < 0100;
}
}  // namespace

const int kPaletteKeys[kPaletteKeyCount] = {
    026, 030, 025, 035, 031, 020, 021, 022, 023, 033, 027,
    024, 034, 062, 064, 032, 074, 012, 013, 015, 014,
};

std::string PlatoKeyLegend(int key)
{
    for (const PlatoKeyName& n : kPlatoKeyNames)
        if (n.platoKey == key)
            return n.name;
    if (IsShiftedForm(key)) {
        const std::string base = PlatoKeyLegend(key & ~kShift);
        if (!base.empty())
            return base + "1";
    }
    return std::string();
}

int PaletteKey(int key, bool shift)
{
    return shift && !IsShiftedForm(key) ? key | kShift : key;
}

std::vector<PcKeyStroke> PcKeyStrokesFor(int platoKey)
{
    // Shift adds 040 to what the special, Alt and Ctrl keys send.
    const int base = IsShiftedForm(platoKey) ? platoKey & ~kShift : platoKey;
    const bool shifted = base != platoKey;
    std::vector<PcKeyStroke> strokes;
    auto add = [&strokes](PcKeyStroke stroke) {
        for (const PcKeyStroke& s : strokes)
            if (s == stroke)
                return;
        strokes.push_back(stroke);
    };
    for (int pass = 0; pass < 2; ++pass) {
        // First the keys that send the key itself, then Shift with its base.
        const int wanted = pass == 0 ? platoKey : base;
        const bool shift = pass == 1;
        if (pass == 1 && !shifted)
            break;
        // The key pad's arrows send direction letters by default.
        for (const KeyMapping& m : kSpecialKeys)
            if (m.platoKey == wanted && LookUpKey(kNumpadArrowKeys, kNumpadArrowKeyCount, m.pcKey) < 0)
                add({m.pcKey, shift});
        if (wanted == kModifiedAssignKey.platoKey)
            add({kModifiedAssignKey.pcKey, shift, true});
        for (char letter = 'A'; letter <= 'Z'; ++letter)
            if (kCharacterKeys[letter & 0x1F] == SingleKey(wanted))
                add({letter, shift, true});
        for (const KeyMapping& m : kAltKeys)
            if (m.platoKey == wanted && m.pcKey >= 'a' && m.pcKey <= 'z')
                add({m.pcKey - 'a' + 'A', shift, false, true});
    }
    return strokes;
}
