// The processor's results and flags against Debian's z80ex core, one
// instruction at a time over whole ranges of operands and incoming flags:
// every A and F for DAA and the other accumulator instructions, every A,
// operand and carry for the 8-bit arithmetic and logic, every operand and
// flag state for INC, DEC, the rotates, shifts and BIT, a spread of 16-bit
// operands for the HL arithmetic, and LD A,I with every I and interrupt
// flip-flop state.
//
// Only what z80ex gets as the silicon does is compared: after SCF and CCF
// z80ex takes bits 3 and 5 from A alone, where the chip also looks at the
// flags the instruction before left (this processor's Q), so those two bits
// are left out there. The vector suite (z80_suite_test.cpp) covers the rest.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "mtutor/z80_board.h"
#include "z80ex_machine.h"

namespace {

constexpr uint16_t kCode = 0x4000;  // above the resident area
constexpr uint8_t kUndocumentedBits = 0x28;

struct Registers {
    uint16_t af = 0, bc = 0, hl = 0;
    uint8_t i = 0;  // I, IFF1 and IFF2 are set, not compared
    bool iff1 = false, iff2 = false;
    bool operator==(const Registers& o) const { return af == o.af && bc == o.bc && hl == o.hl; }
};

std::string Describe(const Registers& r)
{
    char text[64];
    std::snprintf(text, sizeof text, "AF=%04x BC=%04x HL=%04x", r.af, r.bc, r.hl);
    return text;
}

// z80ex running one instruction from a register state.
class Reference {
public:
    Registers Execute(const std::vector<uint8_t>& code, const Registers& in)
    {
        std::copy(code.begin(), code.end(), m_machine.memory + kCode);
        Z80EX_CONTEXT* cpu = m_machine.cpu;
        z80ex_set_reg(cpu, regAF, in.af);
        z80ex_set_reg(cpu, regBC, in.bc);
        z80ex_set_reg(cpu, regHL, in.hl);
        z80ex_set_reg(cpu, regI, in.i);
        z80ex_set_reg(cpu, regIFF1, in.iff1);
        z80ex_set_reg(cpu, regIFF2, in.iff2);
        z80ex_set_reg(cpu, regSP, 0xF000);
        z80ex_set_reg(cpu, regPC, kCode);
        m_machine.Step();
        return {z80ex_get_reg(cpu, regAF), z80ex_get_reg(cpu, regBC), z80ex_get_reg(cpu, regHL)};
    }

private:
    Z80exMachine m_machine;
};

class Z80Reference : public ::testing::Test {
protected:
    std::unique_ptr<Z80Board> cpu = std::make_unique<Z80Board>();
    std::unique_ptr<Reference> reference = std::make_unique<Reference>();
    int mismatches = 0;

    Registers Execute(const std::vector<uint8_t>& code, const Registers& in)
    {
        std::copy(code.begin(), code.end(), cpu->Memory().begin() + kCode);
        cpu->Cpu().SetReg(Z80::RegAF, in.af);
        cpu->Cpu().SetReg(Z80::RegBC, in.bc);
        cpu->Cpu().SetReg(Z80::RegHL, in.hl);
        cpu->Cpu().SetInterruptVector(in.i);
        cpu->Cpu().SetIff(in.iff1, in.iff2);
        cpu->Cpu().SetReg(Z80::RegSP, 0xF000);
        cpu->Cpu().SetPC(kCode);
        cpu->Cpu().SetQ(0);
        cpu->Cpu().Run(1);  // one instruction
        return {cpu->Cpu().Reg(Z80::RegAF), cpu->Cpu().Reg(Z80::RegBC), cpu->Cpu().Reg(Z80::RegHL)};
    }

    // Runs the instruction on both cores and reports the first few states
    // where they differ in anything but the bits of F left out.
    void Compare(const char* name, const std::vector<uint8_t>& code, const Registers& in, uint8_t ignoredFlags = 0)
    {
        Registers ours = Execute(code, in);
        Registers theirs = reference->Execute(code, in);
        ours.af &= static_cast<uint16_t>(~ignoredFlags);
        theirs.af &= static_cast<uint16_t>(~ignoredFlags);
        if (!(ours == theirs) && ++mismatches <= 5)
            ADD_FAILURE() << name << " from " << Describe(in) << ": " << Describe(ours) << ", z80ex "
                          << Describe(theirs);
    }
};

// Every A with every F: DAA and the instructions that work on A alone.
TEST_F(Z80Reference, AccumulatorInstructionsOverEveryAAndFlagState)
{
    const struct {
        const char* name;
        std::vector<uint8_t> code;
        uint8_t ignoredFlags;
    } instructions[] = {
        {"DAA", {0x27}, 0},   {"CPL", {0x2F}, 0},  {"NEG", {0xED, 0x44}, 0},
        {"RLCA", {0x07}, 0},  {"RRCA", {0x0F}, 0}, {"RLA", {0x17}, 0},
        {"RRA", {0x1F}, 0},   {"SCF", {0x37}, kUndocumentedBits}, {"CCF", {0x3F}, kUndocumentedBits},
    };
    for (const auto& instruction : instructions)
        for (unsigned af = 0; af <= 0xFFFF; ++af)
            Compare(instruction.name, instruction.code, {static_cast<uint16_t>(af), 0x1234, 0x5678},
                    instruction.ignoredFlags);
    EXPECT_EQ(mismatches, 0);
}

// ADD ADC SUB SBC AND XOR OR CP A,B for every A, B and incoming carry.
TEST_F(Z80Reference, ArithmeticAndLogicOverEveryOperandPair)
{
    const char* names[] = {"ADD", "ADC", "SUB", "SBC", "AND", "XOR", "OR", "CP"};
    for (int operation = 0; operation < 8; ++operation) {
        const std::vector<uint8_t> code = {static_cast<uint8_t>(0x80 | (operation << 3))};
        for (unsigned a = 0; a < 256; ++a)
            for (unsigned b = 0; b < 256; ++b)
                for (unsigned carry = 0; carry < 2; ++carry)
                    Compare(names[operation], code,
                            {static_cast<uint16_t>((a << 8) | carry), static_cast<uint16_t>(b << 8), 0});
    }
    EXPECT_EQ(mismatches, 0);
}

// INC and DEC B, the CB rotates and shifts of B and BIT b,B, for every B
// with every F.
TEST_F(Z80Reference, RegisterOperationsOverEveryOperandAndFlagState)
{
    struct Instruction {
        std::string name;
        std::vector<uint8_t> code;
    };
    std::vector<Instruction> instructions = {{"INC B", {0x04}}, {"DEC B", {0x05}}};
    const char* shifts[] = {"RLC", "RRC", "RL", "RR", "SLA", "SRA", "SLL", "SRL"};
    for (int shift = 0; shift < 8; ++shift)
        instructions.push_back({std::string(shifts[shift]) + " B", {0xCB, static_cast<uint8_t>(shift << 3)}});
    for (int bit = 0; bit < 8; ++bit)
        instructions.push_back({"BIT " + std::to_string(bit) + ",B", {0xCB, static_cast<uint8_t>(0x40 | (bit << 3))}});
    for (const auto& instruction : instructions)
        for (unsigned b = 0; b < 256; ++b)
            for (unsigned f = 0; f < 256; ++f)
                Compare(instruction.name.c_str(), instruction.code,
                        {static_cast<uint16_t>(0xA500 | f), static_cast<uint16_t>(b << 8 | 0x5A), 0x1234});
    EXPECT_EQ(mismatches, 0);
}

// ADD, ADC and SBC HL,BC over 16-bit values chosen around every carry and
// overflow boundary, with and without an incoming carry.
TEST_F(Z80Reference, SixteenBitArithmeticAroundEveryBoundary)
{
    std::vector<uint16_t> values;
    for (unsigned base : {0x0000u, 0x0FFFu, 0x7FFFu, 0x8000u, 0xFFFFu, 0x00FFu, 0x0100u})
        for (int delta = -2; delta <= 2; ++delta)
            values.push_back(static_cast<uint16_t>(base + delta));
    for (unsigned k = 0; k < 64; ++k)
        values.push_back(static_cast<uint16_t>(k * 0x0421u + (k << 12)));
    const struct {
        const char* name;
        std::vector<uint8_t> code;
    } instructions[] = {{"ADD HL,BC", {0x09}}, {"ADC HL,BC", {0xED, 0x4A}}, {"SBC HL,BC", {0xED, 0x42}}};
    for (const auto& instruction : instructions)
        for (uint16_t hl : values)
            for (uint16_t bc : values)
                for (uint16_t f : {0x00, 0x01, 0xFE, 0xFF})
                    Compare(instruction.name, instruction.code, {static_cast<uint16_t>(0x3C00 | f), bc, hl});
    EXPECT_EQ(mismatches, 0);
}

// LD A,I over every I, with each interrupt flip-flop state: P/V is IFF2.
TEST_F(Z80Reference, LoadFromIOverEveryValueAndInterruptState)
{
    for (unsigned i = 0; i < 256; ++i)
        for (int iffs = 0; iffs < 4; ++iffs)
            for (uint16_t f : {0x00, 0xFF}) {
                Registers in{f, 0, 0};
                in.i = static_cast<uint8_t>(i);
                in.iff1 = iffs & 1;
                in.iff2 = iffs & 2;
                Compare("LD A,I", {0xED, 0x57}, in);
            }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
