// Z80 construction, reset, register selectors and the guarded terminal-side write.
#include "mtutor/z80.h"

#include <cstring>

#include "diagnostics/diagnostic_limit.h"

Z80::Z80()
{
    std::memset(m_memory, 0, sizeof m_memory);
    Reset();
}

Z80::~Z80() = default;

uint8_t Z80::InPort(uint8_t)
{
    return 0;
}

void Z80::OutPort(uint8_t, uint8_t) {}

int Z80::ResidentCall()
{
    return ResidentContinue;
}

void Z80::Reset()
{
    BuildSelectors();
    m_reg[RegAF] = 0xFFFF;
    m_reg[RegSP] = 0xFFFF;
    m_PC = 0;
    m_I = 0;
    m_IFF1 = m_IFF2 = 0;
    m_IM = 0;
}

void Z80::BuildSelectors()
{
    const WordRegister indexRegister[SelectorCount] = {RegHL, RegIX, RegIY};
    for (int kind = 0; kind < SelectorCount; ++kind) {
        const WordRegister index = indexRegister[kind];
        m_selector[kind] = RegisterSelector{
            {&ByteOf(RegBC, 1), &ByteOf(RegBC, 0), &ByteOf(RegDE, 1), &ByteOf(RegDE, 0), &ByteOf(index, 1),
             &ByteOf(index, 0), &ByteOf(index, 0), &ByteOf(RegAF, 1)},
            {&m_reg[RegBC], &m_reg[RegDE], &m_reg[index], &m_reg[RegSP], &m_reg[RegBC], &m_reg[RegDE], &m_reg[index],
             &m_reg[RegAF]},
        };
    }
    m_sel = &m_selector[SelectPlain];
}

void Z80::WriteRAM(uint16_t address, uint8_t value)
{
    if (address < ResidentAreaEnd) {
        static DiagnosticLimit refused("WriteRAM refused");  // host data can ask for it at will
        refused.Print("!!! WriteRAM Attempted write at offset %04x with data %02x failed.  PC = %04x\n", address,
                      value, m_PC);
        return;
    }
    m_memory[address] = value;
}
