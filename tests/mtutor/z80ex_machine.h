// Z80exMachine: Debian's z80ex core (the reference the Z80 tests and the
// Z80 benchmark compare this program's processor with) on a flat 64 KiB
// memory, its ports reading 0 and ignoring writes. One thread at a time.
#pragma once

#include <z80ex/z80ex.h>

#include <cstdint>

struct Z80exMachine {
    uint8_t memory[65536] = {};
    Z80EX_CONTEXT* cpu = nullptr;

    Z80exMachine() { cpu = z80ex_create(Read, this, Write, this, PortRead, this, PortWrite, this, Vector, this); }
    ~Z80exMachine() { z80ex_destroy(cpu); }
    Z80exMachine(const Z80exMachine&) = delete;
    Z80exMachine& operator=(const Z80exMachine&) = delete;

    // One whole instruction, its DD/FD prefixes included (z80ex steps
    // them on their own); returns its T-states.
    int Step()
    {
        int tstates = 0;
        do {
            tstates += z80ex_step(cpu);
        } while (z80ex_last_op_type(cpu) != 0);
        return tstates;
    }

private:
    static Z80EX_BYTE Read(Z80EX_CONTEXT*, Z80EX_WORD address, int, void* self)
    {
        return static_cast<Z80exMachine*>(self)->memory[address];
    }
    static void Write(Z80EX_CONTEXT*, Z80EX_WORD address, Z80EX_BYTE value, void* self)
    {
        static_cast<Z80exMachine*>(self)->memory[address] = value;
    }
    static Z80EX_BYTE PortRead(Z80EX_CONTEXT*, Z80EX_WORD, void*) { return 0; }
    static void PortWrite(Z80EX_CONTEXT*, Z80EX_WORD, Z80EX_BYTE, void*) {}
    static Z80EX_BYTE Vector(Z80EX_CONTEXT*, void*) { return 0xFF; }
};
