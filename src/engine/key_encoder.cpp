// Key encoder; see key_encoder.h.
#include "engine/key_encoder.h"

#include "engine/key_tables.h"

namespace {

constexpr KeyBytes kNothing = {{0, 0, 0}, 0};
constexpr int kFirstHighCode = 0200;

// The byte of a keyboard key in the ASCII protocol, or kNoAscii.
int AsciiOf(int key)
{
    // The range test keeps the index inside the 128-entry table, so negative keys and codes from
    // 0200 up give kNoAscii.
    return key >= 0 && key < kFirstHighCode ? kKeyToAscii[key] : kNoAscii;
}

// One lookup only, so a replacement is not itself replaced: 0x0A goes as 0x09 although 0x09 has an
// entry of its own, and 0x05 goes as 0x1B 0x04.
KeyBytes FlowControlled(uint8_t byte)
{
    for (const FlowControlSubstitution& s : kFlowControlSubstitutions)
        if (s.byte == byte)
            return {{s.sent[0], s.sent[1], 0}, s.length};
    return {{byte, 0, 0}, 1};
}

KeyBytes AsciiKeyboardKey(int key, bool flowControl)
{
    const int ascii = AsciiOf(key);
    if (ascii == kNoAscii)
        return kNothing;
    const auto byte = static_cast<uint8_t>(ascii);
    return flowControl ? FlowControlled(byte) : KeyBytes{{byte, 0, 0}, 1};
}

KeyBytes AsciiHighCode(int key, const KeyEncoding& encoding)
{
    if (encoding.plainPhase)
        return kNothing;
    if (key == kKeyXoff || key == kKeyXon) {
        if (!encoding.flowControl)
            return kNothing;
        return {{key == kKeyXoff ? kAsciiXoffByte : kAsciiXonByte, 0, 0}, 1};
    }
    return AsciiEscapedKeyBytes(key);
}

}  // namespace

KeyBytes EncodeKey(int key, const KeyEncoding& encoding)
{
    if (encoding.protocol == KeyProtocol::Classic)
        return ClassicKeyBytes(key);
    // Negative keys also come this way and end with length 0.
    if (key < kFirstHighCode)
        return AsciiKeyboardKey(key, encoding.flowControl);
    return AsciiHighCode(key, encoding);
}

int MtutorKeyFor(int key)
{
    // Goes through the unsubstituted ASCII byte whatever the flow control: key 054 gives 0x1C,
    // which maps to 034.
    const int ascii = AsciiOf(key);
    return ascii == kNoAscii ? -1 : kAsciiToMtutor[ascii];
}
