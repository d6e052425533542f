// Z80Bus: what the processor reaches outside itself, besides its memory.
//
// A processor (Z80) is given a bus once, when it is built. Its 64 KiB of
// memory is its own, read and written directly, so that the execution loop
// makes no call for a memory access; port I/O and the resident trap are
// calls on the bus:
//   InPort / OutPort  - 8-bit port I/O (the upper address byte is not
//                       passed on),
//   ResidentCall      - asked after every taken jump, call or return into
//                       the resident area (0x0000-0x1FFF), with the target,
//                       so that the machine can run resident routines
//                       natively: it answers whether the processor goes on
//                       at the target, returns to its caller or stops.
// The machine that holds the processor implements it (MtutorMachine, and
// for CP/M programs and tests a Z80Board).
//
// Threading: the processor's thread (the GUI thread in the program).
#pragma once

#include <array>
#include <cstdint>

using Z80Memory = std::array<uint8_t, 0x10000>;

// A little-endian word of memory, as the processor reads and writes one:
// the high byte of a word at 0xFFFF is at 0x0000.
inline uint16_t MemoryWord(const Z80Memory& memory, uint16_t address)
{
    return static_cast<uint16_t>(memory[address] | (memory[static_cast<uint16_t>(address + 1)] << 8));
}
inline void SetMemoryWord(Z80Memory& memory, uint16_t address, uint16_t value)
{
    memory[address] = static_cast<uint8_t>(value);
    memory[static_cast<uint16_t>(address + 1)] = static_cast<uint8_t>(value >> 8);
}

class Z80Bus {
public:
    enum ResidentResult { ResidentContinue = 0, ResidentReturn = 1, ResidentStop = 2 };

    virtual uint8_t InPort(uint8_t port) = 0;
    virtual void OutPort(uint8_t port, uint8_t value) = 0;
    virtual ResidentResult ResidentCall(uint16_t address) = 0;

protected:
    ~Z80Bus() = default;
};
