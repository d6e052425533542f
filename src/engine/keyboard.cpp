// Keyboard translation: typed characters and key presses into PLATO keys,
// sent as packed key sequences through SendKey.
#include <cctype>

#include "engine/key_tables.h"
#include "engine/keyboard.h"
#include "engine/zemlo_terminal.h"

namespace {
// The shift bit of a PLATO key. ORed into a packed sequence it lands in the low byte, so it shifts
// only the first key sent: 015 becomes 055.
constexpr uint32_t kShift = 040;
constexpr int kKeyEquals = 0133;
constexpr int kKeyComma = 0137;

bool IsLetter(int c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Ctrl combinations the menus keep as accelerators when UseAccel is on.
bool IsMenuAccelerator(int k)
{
    for (char c : {'c', 'g', 'm', 'n', 'p', 's', 'u', 'v', 'w', 'x'})
        if (k == c)
            return true;
    return false;
}
}  // namespace

// Scans in table order, so the first of two entries for the same PC key wins.
int LookUpKey(const KeyMapping* table, int count, int pcKey)
{
    for (int i = 0; i < count; ++i)
        if (table[i].pcKey == pcKey)
            return table[i].platoKey;
    return -1;
}

// Keys go out low byte first, and a 0xFF byte is skipped as empty. SingleKey(0133) is 0xFFFFFF5B,
// so only 0x5B is sent; kNoKeys sends nothing, even with the shift bit ORed in.
void ZemloTerminal::SendKeySequence(uint32_t packed)
{
    if (!CanSend())
        return;
    for (int i = 0; i < 4; ++i) {
        const uint32_t key = (packed >> (8 * i)) & 0xFF;
        if (key != 0xFF)
            SendKey(static_cast<int>(key));
    }
}

// The list must end in -1, which is not sent. An empty list leaves the Paste clock alone.
void ZemloTerminal::SendKeyList(const int* keys)
{
    for (; *keys != -1; ++keys) {
        SendKey(*keys);
        StartClock(TerminalClock::Paste, static_cast<int>(m_settings.charDelay), false);
    }
}

void ZemloTerminal::SendTouch(int x, int y)
{
    if (!CanSend())
        return;
    if (m_featuresReported) {
        // Each coordinate goes as its five low bits, then its four high bits: x = 300 gives 0x4C,
        // 0x49.
        const unsigned char bytes[6] = {0x1B,
                                        0x1F,
                                        static_cast<unsigned char>(0x40 | (x & 0x1F)),
                                        static_cast<unsigned char>(0x40 | ((x >> 5) & 0x0F)),
                                        static_cast<unsigned char>(0x40 | (y & 0x1F)),
                                        static_cast<unsigned char>(0x40 | ((y >> 5) & 0x0F))};
        SendBytes(bytes, 6);
    }
    // The key names a 32-dot square and follows the fine position when that was sent. x = 300, y =
    // 100 is column 9, row 3: 0x100 + 144 + 3 = 0x193.
    SendKey(0x100 + 16 * (x / 32) + (y / 32));
}

bool ZemloTerminal::HandleKeyChar(const KeyEvent& event)
{
    // Asked before anything else, so the key that stops a paste is consumed and not sent as well.
    if (m_paste.StopByKey())
        return true;
    if (!CanSend() || event.control || event.alt)
        return false;
    int c = event.code;
    // With caps lock on, Shift alone decides the case: 'A' typed without it becomes 'a'.
    if (m_settings.ignoreCapLock && event.capsLock && IsLetter(c))
        c = event.shift ? std::toupper(c) : std::tolower(c);
    // The range tests must come first, as they guard the table index.
    if (c < 0 || c >= 128 || kCharacterKeys[c] == kNoKeys)
        return false;
    SendKeySequence(kCharacterKeys[c]);
    return true;
}

bool ZemloTerminal::HandleKeyDown(const KeyEvent& event)
{
    if (m_paste.StopByKey())
        return true;
    if (!CanSend())
        return false;
    int k = event.code;
    if (k == PcKeyShift || k == PcKeyAlt || k == PcKeyControl)
        return false;
    if (k >= 'A' && k <= 'Z')
        k = std::tolower(k);
    uint32_t s = event.shift ? kShift : 0;

    // Must precede the Alt branch, which would otherwise take Alt with this key.
    if ((event.control || event.alt) && k == kModifiedAssignKey.pcKey) {
        SendKey(static_cast<int>(kModifiedAssignKey.platoKey | s));
        return true;
    }
    if (event.alt)
        return AltKey(k, s);
    if (event.control && k == ']') {
        SetTracing(!m_tracing);
        return true;
    }
    const bool plainSpace = m_settings.DisableShiftSpace && k == ' ';
    if (plainSpace)
        s = 0;
    if (event.control && ((k >= 0x20 && k < 128) || plainSpace))
        return ControlKey(k, s, event.shift);
    return SpecialKey(k, s, event.control);
}

bool ZemloTerminal::AltKey(int k, uint32_t s)
{
    if (k >= 128)
        return false;
    // Shifted = is looked up as +, and the shift bit is still added below.
    if (k == '=' && s)
        k = '+';
    const int plato = LookUpKey(kAltKeys, kAltKeyCount, k);
    if (plato < 0)
        return false;
    SendKey(static_cast<int>(plato | s));
    return true;
}

bool ZemloTerminal::ControlKey(int k, uint32_t s, bool shiftHeld)
{
    if (m_settings.UseAccel && !shiftHeld) {
        const bool shortcut = IsMenuAccelerator(k) || (m_settings.TutorColor && k >= '0' && k <= '9');
        // A shortcut the host declines goes on as a PLATO key.
        if (shortcut && m_host.RunMenuShortcut(k))
            return true;
    }
    uint32_t v;
    if (IsLetter(k)) {
        // A letter uses the table entry of its control character: 'c' (0x63) reads index 3.
        v = kCharacterKeys[k & 0x1F];
    } else {
        if (k == '=' && shiftHeld)
            k = '+';
        s = kShift;
        // Other characters are sent shifted whether or not Shift is held. The bit would reach only
        // the first key of a longer sequence, so those are refused.
        v = IsSingleKey(kCharacterKeys[k]) ? kCharacterKeys[k] : kNoKeys;
    }
    if (v == kNoKeys)
        return false;
    SendKeySequence(v | s);
    return true;
}

bool ZemloTerminal::SpecialKey(int k, uint32_t s, bool controlHeld)
{
    uint32_t v = kNoKeys;
    if (m_settings.platoKeyboard && k == '+') {
        v = SingleKey(kKeyEquals);
    } else if (m_settings.numpadArrows) {
        const int arrow = LookUpKey(kNumpadArrowKeys, kNumpadArrowKeyCount, k);
        if (arrow >= 0)
            v = SingleKey(arrow);
    }
    if (v == kNoKeys) {
        int plato = LookUpKey(kSpecialKeys, kSpecialKeyCount, k);
        if (plato >= 0 && controlHeld) {
            // With Ctrl, numpad digits gain the shift bit, while plus and minus change to other
            // keys.
            if (k >= PcKeyNumpad0 && k <= PcKeyNumpad9)
                s = kShift;
            else if (k == PcKeyAdd || k == PcKeyNumpadAdd)
                plato = 056;
            else if (k == PcKeySubtract || k == PcKeyNumpadSubtract)
                plato = 057;
        }
        if (plato >= 0) {
            v = SingleKey(plato);
        } else if (k >= 0 && k < 128) {
            // False lets the character event follow, so HandleKeyChar sends the character instead.
            if (!m_settings.platoKeyboard || kCharacterKeys[k] == kNoKeys)
                return false;
            v = k == '<' ? SingleKey(kKeyComma) : kCharacterKeys[k];
        } else {
            return true;
        }
    }
    SendKeySequence(v | s);
    return true;
}
