// Z80: the terminal's emulated Zilog Z80 processor.
//
// Each terminal window owns one processor (ZemloTerminal derives from it)
// with its own 64 KiB memory. The processor knows nothing of the terminal:
// it reaches the outside world only through three virtual hooks,
//   InPort / OutPort  - 8-bit port I/O (upper address byte not passed on),
//   ResidentCall      - consulted after every taken control transfer, so that
//                       the window can run resident routines natively.
// Run() executes synchronously for a budget of T-states in the calling
// thread (the GUI thread); the object is never shared between threads.
//
// Memory 0x0000-0x1FFF is the resident area: the terminal side may not write
// there (WriteRAM refuses with a message), executing Z80 code may.
#pragma once

#include <cstdint>

class Z80 {
public:
    enum ResidentResult { ResidentContinue = 0, ResidentReturn = 1, ResidentStop = 2 };

    // Word registers of the register file, each addressable as two bytes,
    // low byte first (C B, E D, L H, F A, IXl IXh, IYl IYh).
    enum WordRegister { RegBC, RegDE, RegHL, RegAF, RegIX, RegIY, RegSP, WordRegisterCount };

    static constexpr uint16_t ResidentAreaEnd = 0x2000;

    Z80();
    virtual ~Z80();

    virtual uint8_t InPort(uint8_t port);
    virtual void OutPort(uint8_t port, uint8_t value);
    virtual int ResidentCall();

    void Reset();
    int Run(int budget);

    // Guarded terminal-side write: refuses addresses below 0x2000.
    void WriteRAM(uint16_t address, uint8_t value);

    uint8_t ReadRAM(uint16_t address) const { return m_memory[address]; }
    uint16_t ReadRAM16(uint16_t address) const
    {
        return static_cast<uint16_t>(m_memory[address] | (m_memory[static_cast<uint16_t>(address + 1)] << 8));
    }
    // Guarded little-endian 16-bit write through WriteRAM.
    void WriteRAM16(uint16_t address, uint16_t value)
    {
        WriteRAM(address, static_cast<uint8_t>(value));
        WriteRAM(static_cast<uint16_t>(address + 1), static_cast<uint8_t>(value >> 8));
    }

    uint16_t Reg(WordRegister r) const { return m_reg[r]; }
    void SetReg(WordRegister r, uint16_t v) { m_reg[r] = v; }
    uint8_t RegLow(WordRegister r) const { return static_cast<uint8_t>(m_reg[r]); }
    uint8_t RegHigh(WordRegister r) const { return static_cast<uint8_t>(m_reg[r] >> 8); }
    void SetRegLow(WordRegister r, uint8_t v) { m_reg[r] = static_cast<uint16_t>((m_reg[r] & 0xFF00) | v); }
    void SetRegHigh(WordRegister r, uint8_t v) { m_reg[r] = static_cast<uint16_t>((m_reg[r] & 0x00FF) | (v << 8)); }

    bool m_stopRequest = false;
    bool m_stoppedOnRequest = false;
    bool m_runActive = false;
    int m_mtutorLevel = 0;
    bool m_localBooted = false;
    bool m_trace = false;
    uint16_t m_secondTicks = 0;

    uint16_t m_reg[WordRegisterCount] = {};
    uint16_t m_alt[4] = {};  // BC', DE', HL', AF'
    int m_I = 0;
    int m_R = 0;
    int m_PC = 0;
    int m_IFF1 = 0;
    int m_IFF2 = 0;
    int m_IM = 0;

    uint8_t m_memory[65536];

protected:
    // Run's entry hook for the resident patches of the MicroTutor image.
    virtual void ApplyResidentPatches() {}
};
