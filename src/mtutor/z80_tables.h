// Z80 decoding tables: instruction classes of the three opcode maps and the
// constant flag tables the processor computes flags with.
//
// Interface: plain constant data, read-only, shared by every processor
// instance and safe to read from any thread.
#pragma once

#include <array>
#include <cstdint>

namespace z80 {

// The Z80 instruction classes (z80_class_list.h). Each opcode of the plain,
// CB and ED maps belongs to exactly one class; "M" stands for the (HL)
// operand form, which becomes (IX+d) or (IY+d) after a DD or FD prefix.
enum InstructionClass : uint8_t {
#define Z80_PLAIN(name) name,
#define Z80_CB(name) name,
#define Z80_ED(name) name,
#include "mtutor/z80_class_list.h"
    InstructionClassCount
};
static_assert(InstructionClassCount == 124, "the opcode maps use 124 instruction classes");

extern const std::array<uint8_t, 256> kPlainClass;
extern const std::array<uint8_t, 256> kCbClass;
extern const std::array<uint8_t, 256> kEdClass;

// Flag bits of F.
enum Flag : uint8_t {
    FlagC = 0x01, FlagN = 0x02, FlagV = 0x04, FlagX = 0x08,
    FlagH = 0x10, FlagY = 0x20, FlagZ = 0x40, FlagS = 0x80,
};

// For a byte v: S, Y and X copied from v, Z when v is 0.
extern const std::array<uint8_t, 256> kSignZero;
// kSignZero, plus P/V when v has an even number of one bits.
extern const std::array<uint8_t, 256> kSignZeroParity;
// P/V of an 8-bit addition or subtraction, indexed by the carries (borrows)
// into and out of bit 7: bit 0 the carry into bit 7, bit 1 the carry out.
extern const std::array<uint8_t, 4> kOverflow;

// Condition cc (NZ Z NC C PO PE P M) holds when
// ((F ^ kConditionXor[cc]) & kConditionMask[cc]) != 0.
extern const std::array<uint8_t, 8> kConditionXor;
extern const std::array<uint8_t, 8> kConditionMask;

extern const std::array<uint16_t, 8> kRstTarget;
// Interrupt mode set by IM, indexed by bits 3-4 of the ED opcode.
extern const std::array<uint8_t, 4> kInterruptMode;

}  // namespace z80
