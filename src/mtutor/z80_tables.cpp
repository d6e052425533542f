// Z80 decoding tables. The class maps follow the Zilog opcode map row by row
// (one line per high nibble); see z80_tables.h for the interface.
#include "mtutor/z80_tables.h"

namespace z80 {

namespace {

// Builds the flag bits that depend on the result byte alone, leaving C, H, N and P/V clear for
// others to add. It expects v in 0..255: the zero test looks at the whole int, so 0x100 would give
// no Z although its low byte is 0.
constexpr uint8_t SignZero(int v)
{
    // S, Y and X sit in F at the same positions as bits 7, 5 and 3 of the byte, so one mask (0xA8)
    // copies them without shifting: 0xFF gives 0xA8, 0x28 gives 0x28, and 0 gives just Z, 0x40.
    return static_cast<uint8_t>((v & (FlagS | FlagY | FlagX)) | (v == 0 ? FlagZ : 0));
}

// Flips the answer once per one bit, so the work depends on how many bits are set and not on their
// positions. v must not be negative.
constexpr bool EvenParity(int v)
{
    // Zero has no one bits, so the loop is skipped and it counts as even.
    bool even = true;
    // v & (v - 1) clears the lowest set bit: 0x0B goes to 0x0A, 0x08 and then 0, three flips, so
    // its parity is odd.
    for (; v != 0; v &= v - 1) {
        even = !even;
    }
    return even;
}

constexpr std::array<uint8_t, 256> BuildSignZero()
{
    // The braces zero the array; before C++20 a constexpr function may not declare an
    // uninitialised local.
    std::array<uint8_t, 256> table{};
    // The counter is an int because a uint8_t would wrap from 255 to 0 and never end the loop.
    for (int v = 0; v < 256; ++v) {
        table[v] = SignZero(v);
    }
    return table;
}

// Calls SignZero directly instead of reading kSignZero, so the two tables don't depend on each
// other's order of definition.
constexpr std::array<uint8_t, 256> BuildSignZeroParity()
{
    std::array<uint8_t, 256> table{};
    for (int v = 0; v < 256; ++v) {
        // Parity shares its bit with overflow, hence FlagV. Entry 0 is 0x44 (Z and even parity),
        // entry 0x80 is 0x80 (one bit, odd), and entry 0xFF is 0xAC.
        table[v] = static_cast<uint8_t>(SignZero(v) | (EvenParity(v) ? FlagV : 0));
    }
    return table;
}

// Short name that keeps the ED map's rows on one line each.
constexpr InstructionClass Undef = EdUndefined;

}  // namespace

// LD r,r with the same register on both sides is entered as NOP.
const std::array<uint8_t, 256> kPlainClass = {
    Nop, LdRrNn, LdBcA, IncRr, IncR, DecR, LdRN, Rlca, ExAf, AddHlRr, LdABc, DecRr, IncR, DecR, LdRN, Rrca,  // 00
    Djnz, LdRrNn, LdDeA, IncRr, IncR, DecR, LdRN, Rla, Jr, AddHlRr, LdADe, DecRr, IncR, DecR, LdRN, Rra,  // 10
    JrCc, LdRrNn, LdNnHl, IncRr, IncR, DecR, LdRN, Daa, JrCc, AddHlRr, LdHlNnInd, DecRr, IncR, DecR, LdRN, Cpl,  // 20
    JrCc, LdRrNn, LdNnA, IncRr, IncM, DecM, LdMN, Scf, JrCc, AddHlRr, LdANn, DecRr, IncR, DecR, LdRN, Ccf,  // 30
    Nop, LdRR, LdRR, LdRR, LdRR, LdRR, LdRM, LdRR, LdRR, Nop, LdRR, LdRR, LdRR, LdRR, LdRM, LdRR,  // 40
    LdRR, LdRR, Nop, LdRR, LdRR, LdRR, LdRM, LdRR, LdRR, LdRR, LdRR, Nop, LdRR, LdRR, LdRM, LdRR,  // 50
    LdRR, LdRR, LdRR, LdRR, Nop, LdRR, LdRM, LdRR, LdRR, LdRR, LdRR, LdRR, LdRR, Nop, LdRM, LdRR,  // 60
    LdMR, LdMR, LdMR, LdMR, LdMR, LdMR, Halt, LdMR, LdRR, LdRR, LdRR, LdRR, LdRR, LdRR, LdRM, Nop,  // 70
    AddR, AddR, AddR, AddR, AddR, AddR, AddM, AddR, AdcR, AdcR, AdcR, AdcR, AdcR, AdcR, AdcM, AdcR,  // 80
    SubR, SubR, SubR, SubR, SubR, SubR, SubM, SubR, SbcR, SbcR, SbcR, SbcR, SbcR, SbcR, SbcM, SbcR,  // 90
    AndR, AndR, AndR, AndR, AndR, AndR, AndM, AndR, XorR, XorR, XorR, XorR, XorR, XorR, XorM, XorR,  // A0
    OrR, OrR, OrR, OrR, OrR, OrR, OrM, OrR, CpR, CpR, CpR, CpR, CpR, CpR, CpM, CpR,  // B0
    RetCc, Pop, JpCc, Jp, CallCc, Push, AddN, Rst, RetCc, Ret, JpCc, PrefixCb, CallCc, Call, AdcN, Rst,  // C0
    RetCc, Pop, JpCc, OutNA, CallCc, Push, SubN, Rst, RetCc, Exx, JpCc, InAN, CallCc, PrefixDd, SbcN, Rst,  // D0
    RetCc, Pop, JpCc, ExSpHl, CallCc, Push, AndN, Rst, RetCc, JpHl, JpCc, ExDeHl, CallCc, PrefixEd, XorN, Rst,  // E0
    RetCc, Pop, JpCc, Di, CallCc, Push, OrN, Rst, RetCc, LdSpHl, JpCc, Ei, CallCc, PrefixFd, CpN, Rst,  // F0
};

// Bits 6-7 select rotate/shift, BIT, RES or SET; bits 0-2 the operand.
const std::array<uint8_t, 256> kCbClass = {
    RlcR, RlcR, RlcR, RlcR, RlcR, RlcR, RlcM, RlcR, RrcR, RrcR, RrcR, RrcR, RrcR, RrcR, RrcM, RrcR,  // 00
    RlR, RlR, RlR, RlR, RlR, RlR, RlM, RlR, RrR, RrR, RrR, RrR, RrR, RrR, RrM, RrR,  // 10
    SlaR, SlaR, SlaR, SlaR, SlaR, SlaR, SlaM, SlaR, SraR, SraR, SraR, SraR, SraR, SraR, SraM, SraR,  // 20
    SllR, SllR, SllR, SllR, SllR, SllR, SllM, SllR, SrlR, SrlR, SrlR, SrlR, SrlR, SrlR, SrlM, SrlR,  // 30
    BitR, BitR, BitR, BitR, BitR, BitR, BitM, BitR, BitR, BitR, BitR, BitR, BitR, BitR, BitM, BitR,  // 40
    BitR, BitR, BitR, BitR, BitR, BitR, BitM, BitR, BitR, BitR, BitR, BitR, BitR, BitR, BitM, BitR,  // 50
    BitR, BitR, BitR, BitR, BitR, BitR, BitM, BitR, BitR, BitR, BitR, BitR, BitR, BitR, BitM, BitR,  // 60
    BitR, BitR, BitR, BitR, BitR, BitR, BitM, BitR, BitR, BitR, BitR, BitR, BitR, BitR, BitM, BitR,  // 70
    ResR, ResR, ResR, ResR, ResR, ResR, ResM, ResR, ResR, ResR, ResR, ResR, ResR, ResR, ResM, ResR,  // 80
    ResR, ResR, ResR, ResR, ResR, ResR, ResM, ResR, ResR, ResR, ResR, ResR, ResR, ResR, ResM, ResR,  // 90
    ResR, ResR, ResR, ResR, ResR, ResR, ResM, ResR, ResR, ResR, ResR, ResR, ResR, ResR, ResM, ResR,  // A0
    ResR, ResR, ResR, ResR, ResR, ResR, ResM, ResR, ResR, ResR, ResR, ResR, ResR, ResR, ResM, ResR,  // B0
    SetR, SetR, SetR, SetR, SetR, SetR, SetM, SetR, SetR, SetR, SetR, SetR, SetR, SetR, SetM, SetR,  // C0
    SetR, SetR, SetR, SetR, SetR, SetR, SetM, SetR, SetR, SetR, SetR, SetR, SetR, SetR, SetM, SetR,  // D0
    SetR, SetR, SetR, SetR, SetR, SetR, SetM, SetR, SetR, SetR, SetR, SetR, SetR, SetR, SetM, SetR,  // E0
    SetR, SetR, SetR, SetR, SetR, SetR, SetM, SetR, SetR, SetR, SetR, SetR, SetR, SetR, SetM, SetR,  // F0
};

// Opcodes the Zilog manual does not define are ED-undefined, except the
// undocumented mirrors of NEG, RETN/RETI and IM, which act as those.
const std::array<uint8_t, 256> kEdClass = {
    Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef,  // 00
    Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef,  // 10
    Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef,  // 20
    Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef,  // 30
    InRC, OutCR, SbcHlRr, LdNnRr, Neg, Retn, Im, LdIRA, InRC, OutCR, AdcHlRr, LdRrNnInd, Neg, Retn, Im, LdIRA,  // 40
    InRC, OutCR, SbcHlRr, LdNnRr, Neg, Retn, Im, LdAIR, InRC, OutCR, AdcHlRr, LdRrNnInd, Neg, Retn, Im, LdAIR,  // 50
    InRC, OutCR, SbcHlRr, LdNnRr, Neg, Retn, Im, Rld, InRC, OutCR, AdcHlRr, LdRrNnInd, Neg, Retn, Im, Rld,  // 60
    InRC, OutCR, SbcHlRr, LdNnRr, Neg, Retn, Im, Undef, InRC, OutCR, AdcHlRr, LdRrNnInd, Neg, Retn, Im, Undef,  // 70
    Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef,  // 80
    Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef,  // 90
    Ldi, Cpi, Ini, Outi, Undef, Undef, Undef, Undef, Ldi, Cpi, Ini, Outi, Undef, Undef, Undef, Undef,  // A0
    Ldir, Cpir, Inir, Otir, Undef, Undef, Undef, Undef, Ldir, Cpir, Inir, Otir, Undef, Undef, Undef, Undef,  // B0
    Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef,  // C0
    Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef,  // D0
    Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef,  // E0
    Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef, Undef,  // F0
};

// The builders are constexpr and take no arguments, so both tables are constant-initialised: they
// are filled before any dynamic initialiser runs and need no set-up call.
const std::array<uint8_t, 256> kSignZero = BuildSignZero();
const std::array<uint8_t, 256> kSignZeroParity = BuildSignZeroParity();
// Signed overflow happens when the two carries differ. 0x7F + 0x01 carries into bit 7 but not out
// (index 1, set); 0x80 + 0x80 carries only out (index 2, set); 0xFF + 0x01 does both (index 3,
// clear).
const std::array<uint8_t, 4> kOverflow = {0, FlagV, FlagV, 0};

// Conditions come in pairs on one flag. The even entry of a pair inverts the flag, so that it
// holds when the flag is clear; the odd entry leaves it as it is. This order must stay in step
// with kConditionMask.
const std::array<uint8_t, 8> kConditionXor = {FlagZ, 0, FlagC, 0, FlagV, 0, FlagS, 0};
// The mask drops the other flags after the XOR. With F = 0x41, cc 0 (NZ) gives (0x41 ^ 0x40) &
// 0x40 = 0 and fails, while cc 3 (C) gives 0x41 & 0x01 = 1 and holds.
const std::array<uint8_t, 8> kConditionMask = {FlagZ, FlagZ, FlagC, FlagC, FlagV, FlagV, FlagS, FlagS};

// Entry n is n * 8, which equals bits 3-5 of the RST opcode left in place: 0xEF & 0x38 is 0x28,
// entry 5.
const std::array<uint16_t, 8> kRstTarget = {0x00, 0x08, 0x10, 0x18, 0x20, 0x28, 0x30, 0x38};
// ExecuteIm masks its three-bit field to two bits, so the index stays in range and the mirrors
// fold onto the same entries: ED 5E has field 3 and ED 7E field 7, and both give mode 2. Indexes 0
// and 1 both select mode 0.
const std::array<uint8_t, 4> kInterruptMode = {0, 0, 1, 2};

}  // namespace z80
