// Z80 construction, reset and the register selectors.
#include "mtutor/z80.h"

Z80::Z80(Z80Bus& bus) : m_bus(bus)
{
    Reset();
}

// Memory, the other word registers, the alternate set, R and the run flags keep their values.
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
        // Slot 6 stands for (HL), which is no register; it repeats the low index byte only to keep
        // A at slot 7.
        m_selector[kind] = RegisterSelector{
            {&ByteOf(RegBC, 1), &ByteOf(RegBC, 0), &ByteOf(RegDE, 1), &ByteOf(RegDE, 0), &ByteOf(index, 1),
             &ByteOf(index, 0), &ByteOf(index, 0), &ByteOf(RegAF, 1)},
            {&m_reg[RegBC], &m_reg[RegDE], &m_reg[index], &m_reg[RegSP], &m_reg[RegBC], &m_reg[RegDE], &m_reg[index],
             &m_reg[RegAF]},
        };
    }
    // Decoding starts with HL, not IX or IY.
    m_sel = &m_selector[SelectPlain];
}
