// TerminalRegisters: the named view of the terminal registers that the
// engine and MicroTutor share in Z80 memory, 0x22EB-0x2309.
//
// The registers live in the processor's memory because MicroTutor reads
// and writes them directly; the terminal side (decoders, resident, boot,
// key path) reads and writes them only through this view, whose address
// table below is the one place that names them. Multi-byte registers are
// little-endian. All of them lie above the resident area, so the view
// writes them directly.
//
// The view holds a reference to the memory of the machine it belongs to
// (MtutorMachine) and owns nothing. Threading: the machine's thread.
#pragma once

#include <cstdint>

#include "mtutor/z80_bus.h"

class TerminalRegisters {
public:
    enum Address : uint16_t {
        AddrConstant22EB = 0x22EB,   // 60, read only by Z80 programs
        AddrTickCounter = 0x22EC,    // advanced by the 17 ms MicroTutor clock
        AddrMargin = 0x22F0,         // where a carriage return goes back to
        AddrRunClear = 0x22F2,       // cleared at the start of every decoder run
        AddrCharMode = 0x22F4,       // character-mode byte
        AddrModeByte = 0x22F6,       // write/erase mode (bits 0-1), data mode (bits 2-4)
        AddrStepDirection = 0x22F8,  // r.stepx (bit 1) and r.stepy (bit 0) step down when set
        AddrKeysToMtutor = 0x22FA,   // bit 0: keys go to MicroTutor
        AddrLastSsf = 0x22FC,        // low byte of the last r.ssf argument
        AddrMode5Vector = 0x2300,    // the routines of data modes 5, 6 and 7
        AddrMode6Vector = 0x2302,
        AddrMode7Vector = 0x2304,
        AddrCharMemBase = 0x2306,    // where the loadable character memory begins
        AddrConstant2308 = 0x2308,   // 0x2740, read only by Z80 programs
    };

    explicit TerminalRegisters(Z80Memory& memory) : m_memory(memory) {}
    TerminalRegisters(const TerminalRegisters&) = delete;
    TerminalRegisters& operator=(const TerminalRegisters&) = delete;

    // The values a new terminal starts with.
    void Initialise()
    {
        SetModeByte(0x0F);
        SetCharModeByte(0);
        SetMargin(0);
        SetKeyRouting(0);
        m_memory[AddrConstant22EB] = 60;
        SetWord(AddrCharMemBase, 0x2340);
        SetWord(AddrConstant2308, 0x2740);
    }

    uint8_t ModeByte() const { return m_memory[AddrModeByte]; }
    void SetModeByte(uint8_t value) { m_memory[AddrModeByte] = value; }
    uint8_t CharModeByte() const { return m_memory[AddrCharMode]; }
    void SetCharModeByte(uint8_t value) { m_memory[AddrCharMode] = value; }
    int Margin() const { return static_cast<int16_t>(Word(AddrMargin)); }
    void SetMargin(int value) { SetWord(AddrMargin, static_cast<uint16_t>(value)); }
    // The whole key-routing byte; bit 0 says MicroTutor wants the keyboard.
    uint8_t KeyRouting() const { return m_memory[AddrKeysToMtutor]; }
    void SetKeyRouting(uint8_t value) { m_memory[AddrKeysToMtutor] = value; }
    bool KeysToMtutor() const { return (KeyRouting() & 1) != 0; }
    void SetKeysToMtutor(bool on) { SetKeyRouting(static_cast<uint8_t>((KeyRouting() & ~1) | (on ? 1 : 0))); }
    uint16_t TickCounter() const { return Word(AddrTickCounter); }
    void SetTickCounter(uint16_t value) { SetWord(AddrTickCounter, value); }
    void ClearRunByte() { m_memory[AddrRunClear] = 0; }
    uint8_t StepDirection() const { return m_memory[AddrStepDirection]; }
    void SetStepDirection(uint8_t value) { m_memory[AddrStepDirection] = value; }
    void SetLastSpecialFunction(uint8_t value) { m_memory[AddrLastSsf] = value; }
    // The routine's address of data mode 5, 6 or 7.
    static uint16_t RoutineVectorAddress(int mode)
    {
        return mode == 5 ? AddrMode5Vector : mode == 6 ? AddrMode6Vector : AddrMode7Vector;
    }
    uint16_t RoutineVector(int mode) const { return Word(RoutineVectorAddress(mode)); }
    uint16_t CharMemoryBase() const { return Word(AddrCharMemBase); }

private:
    uint16_t Word(uint16_t address) const { return MemoryWord(m_memory, address); }
    void SetWord(uint16_t address, uint16_t value) { SetMemoryWord(m_memory, address, value); }

    Z80Memory& m_memory;
};
