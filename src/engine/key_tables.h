// Keyboard and key-sending tables; see key_tables.cpp.
#pragma once

#include <cstdint>

#include "engine/pc_keys.h"

constexpr int kNoAscii = -1;

// PLATO key 0-0177 to the byte the ASCII protocol sends, or kNoAscii.
extern const int16_t kKeyToAscii[128];

struct FlowControlSubstitution {
    uint8_t byte;
    uint8_t length;
    uint8_t sent[2];
};
constexpr int kFlowControlSubstitutionCount = 9;
// Bytes that collide with XON/XOFF-style controls while the host runs flow
// control, and what is sent for them instead.
extern const FlowControlSubstitution kFlowControlSubstitutions[kFlowControlSubstitutionCount];

// ASCII byte (from kKeyToAscii) to the key MicroTutor reads, or -1.
extern const int16_t kAsciiToMtutor[128];

// A packed key sequence that sends nothing.
constexpr uint32_t kNoKeys = 0xFFFFFFFFu;
// Packed sequence of one key k (0xFFFFFF00 + k).
constexpr uint32_t SingleKey(int key) { return 0xFFFFFF00u + static_cast<uint32_t>(key); }
constexpr bool IsSingleKey(uint32_t packed) { return (packed & 0xFFFFFF00u) == 0xFFFFFF00u && packed != kNoKeys; }

extern const uint32_t kCharacterKeys[128];

struct KeyMapping {
    int pcKey;
    int platoKey;
};
constexpr int kAltKeyCount = 21;
extern const KeyMapping kAltKeys[kAltKeyCount];
constexpr int kSpecialKeyCount = 56;
extern const KeyMapping kSpecialKeys[kSpecialKeyCount];
constexpr int kNumpadArrowKeyCount = 16;
extern const KeyMapping kNumpadArrowKeys[kNumpadArrowKeyCount];
// Ctrl or Alt with this PC key sends ASSIGN (with Shift, its shifted form).
constexpr KeyMapping kModifiedAssignKey = {PcKeyLeft, 015};

// The names of the PLATO keys that are not letters, digits or signs.
struct PlatoKeyName {
    int platoKey;
    const char* name;
};
constexpr int kPlatoKeyNameCount = 23;
extern const PlatoKeyName kPlatoKeyNames[kPlatoKeyNameCount];

// The PLATO key a table gives for a PC key, or -1.
int LookUpKey(const KeyMapping* table, int count, int pcKey);
