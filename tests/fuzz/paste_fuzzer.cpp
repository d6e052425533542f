// Fuzz target: clipboard text pasted as PLATO keys. The first byte chooses
// the paste rules (plain or printout, TUTOR rules, tab conversions), the
// second the automatic line length; the rest is the clipboard text as
// UTF-16 code units, lone surrogates and all. Every tick must type
// keyboard keys only (0 to 0177), and the paste must end after at most one
// tick per code unit.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/paste_engine.h"

namespace {

constexpr int kLastKeyboardKey = 0177;
constexpr uint32_t kNoKey = 0xFF;

class CheckedKeys : public PasteKeySink {
public:
    void SendKey(int key) override
    {
        if (key < 0 || key > kLastKeyboardKey)
            std::abort();
    }
    void SendKeySequence(uint32_t packed) override
    {
        for (int i = 0; i < 4; ++i) {
            const uint32_t key = (packed >> (8 * i)) & 0xFF;
            if (key != kNoKey)
                SendKey(static_cast<int>(key));
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    TerminalSettings settings;
    const bool printout = data[0] & 1;
    settings.smartPaste = data[0] & 2;
    settings.convDot7 = data[0] & 4;
    settings.conv8Sp = data[0] & 8;
    settings.autoLF = data[1] % 121;  // what the preferences allow
    std::u16string text;
    for (size_t i = 2; i + 1 < size; i += 2)
        text.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));

    PasteEngine paste;
    CheckedKeys keys;
    if (paste.Start(text, printout, settings) < 0)
        std::abort();
    size_t ticks = 0;
    while (paste.Tick(settings, keys) >= 0)
        if (++ticks > text.size())
            std::abort();  // a paste that does not end
    if (paste.Running())
        std::abort();
    return 0;
}
