// Z80Board: a processor with 64 KiB of memory of its own on a bus that
// does nothing: every port reads 0 and takes writes without effect, and no
// address is resident. For running plain Z80 code (zemlo-cpm, the
// benchmarks, the processor tests); a board that needs ports or a trap
// derives from it and overrides the bus's calls.
//
// Memory() is the processor's memory, for the board's user to load and
// inspect; it starts zeroed. Threading: one thread at a time.
#pragma once

#include "mtutor/z80.h"

class Z80Board : public Z80Bus {
public:
    Z80Board() : m_cpu(*this) {}
    virtual ~Z80Board() = default;
    Z80Board(const Z80Board&) = delete;
    Z80Board& operator=(const Z80Board&) = delete;

    Z80& Cpu() { return m_cpu; }
    const Z80& Cpu() const { return m_cpu; }
    Z80Memory& Memory() { return m_cpu.Memory(); }
    const Z80Memory& Memory() const { return m_cpu.Memory(); }

    uint8_t InPort(uint8_t) override { return 0; }
    void OutPort(uint8_t, uint8_t) override {}
    ResidentResult ResidentCall(uint16_t) override { return ResidentContinue; }

private:
    Z80 m_cpu;
};
