// Tables of the key-sending path; see key_tables.cpp.
#pragma once

#include <cstdint>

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
