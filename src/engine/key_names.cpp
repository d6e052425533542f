// PLATO key legends and the PC keys that type them; see key_names.h.
#include "engine/key_names.h"

#include "engine/key_tables.h"
#include "engine/keyboard.h"

namespace {
constexpr int kShift = 040;

struct KeyName {
    int key;
    const char* name;
};

// Rows: the key, then its shifted form.
const KeyName kKeyNames[] = {
    {012, "\u00D7"},   {052, "\u00D71"},  // ×
    {013, "\u00F7"},   {053, "\u00F71"},  // ÷
    {014, "TAB"},      {054, "TAB1"},
    {015, "ASSIGN"},   {055, "ASSIGN1"},
    {020, "SUPER"},    {060, "SUPER1"},
    {021, "SUB"},      {061, "SUB1"},
    {022, "ANS"},      {062, "TERM"},
    {023, "ERASE"},    {063, "ERASE1"},
    {024, "MICRO"},    {064, "FONT"},
    {025, "HELP"},     {065, "HELP1"},
    {026, "NEXT"},     {066, "NEXT1"},
    {027, "EDIT"},     {067, "EDIT1"},
    {030, "BACK"},     {070, "BACK1"},
    {031, "DATA"},     {071, "DATA1"},
    {032, "STOP"},     {072, "STOP1"},
    {033, "COPY"},     {073, "COPY1"},
    {034, "SQUARE"},   {074, "ACCESS"},
    {035, "LAB"},      {075, "LAB1"},
};

bool IsShiftedForm(int key)
{
    return (key & kShift) != 0 && key < 0100;
}
}  // namespace

const int kPaletteKeys[kPaletteKeyCount] = {
    026, 030, 025, 035, 031, 020, 021, 022, 023, 033, 027,
    024, 034, 062, 064, 032, 074, 012, 013, 015, 014,
};

const char* PlatoKeyName(int key)
{
    for (const KeyName& n : kKeyNames)
        if (n.key == key)
            return n.name;
    return nullptr;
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
        for (char letter = 'A'; letter <= 'Z'; ++letter)
            if (kCharacterKeys[letter & 0x1F] == SingleKey(wanted))
                add({letter, shift, true});
        for (const KeyMapping& m : kAltKeys)
            if (m.platoKey == wanted && m.pcKey >= 'a' && m.pcKey <= 'z')
                add({m.pcKey - 'a' + 'A', shift, false, true});
    }
    return strokes;
}
