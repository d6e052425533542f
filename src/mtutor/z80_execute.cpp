// Z80 instruction execution: the run loop, the three opcode-map dispatchers
// and the arithmetic, logic, shift and block helpers they share.
#include <algorithm>
#include <climits>

#include "mtutor/z80.h"
#include "mtutor/z80_tables.h"

using namespace z80;

namespace {

constexpr int FieldY(uint8_t opcode) { return (opcode >> 3) & 7; }
constexpr int FieldZ(uint8_t opcode) { return opcode & 7; }
constexpr int FieldP(uint8_t opcode) { return (opcode >> 4) & 3; }
// PUSH and POP address the AF half of the word selectors.
constexpr int StackField(uint8_t opcode) { return 4 + FieldP(opcode); }
// Bit 3 of the block and RLD/RRD opcodes selects the downward form.
constexpr int BlockDirection(uint8_t opcode) { return (opcode & 0x08) ? -1 : 1; }

// The last-iteration and repeated-iteration costs of LDIR, CPIR, INIR, OTIR
// and their downward forms.
constexpr int BlockFinalTStates = 16;
constexpr int BlockRepeatTStates = 21;

}  // namespace

// --- memory and fetch ------------------------------------------------------

inline uint8_t Z80::FetchByte()
{
    const uint8_t value = m_memory[m_PC];
    m_PC = (m_PC + 1) & 0xFFFF;
    return value;
}

inline uint16_t Z80::FetchWord()
{
    const uint8_t low = FetchByte();
    return static_cast<uint16_t>(low | (FetchByte() << 8));
}

inline void Z80::WriteWord(uint16_t address, uint16_t value)
{
    m_memory[address] = static_cast<uint8_t>(value);
    m_memory[static_cast<uint16_t>(address + 1)] = static_cast<uint8_t>(value >> 8);
}

inline void Z80::PushWord(uint16_t value)
{
    uint16_t& sp = m_reg[RegSP];
    --sp;
    m_memory[sp] = static_cast<uint8_t>(value >> 8);
    --sp;
    m_memory[sp] = static_cast<uint8_t>(value);
}

inline uint16_t Z80::PopWord()
{
    uint16_t& sp = m_reg[RegSP];
    const uint16_t value = ReadWord(sp);
    sp = static_cast<uint16_t>(sp + 2);
    return value;
}

// (HL), or (IX+d) / (IY+d) with the displacement fetched and its cost added.
inline uint16_t Z80::MemoryOperandAddress(int indexCost)
{
    if (m_sel == &m_selector[SelectPlain]) {
        return m_reg[RegHL];
    }
    const auto displacement = static_cast<int8_t>(FetchByte());
    m_elapsed += indexCost;
    return static_cast<uint16_t>(IndexReg() + displacement);
}

// --- control transfer ------------------------------------------------------

inline bool Z80::Condition(int cc) const
{
    const auto flags = static_cast<uint8_t>(m_reg[RegAF]);
    return ((flags ^ kConditionXor[cc]) & kConditionMask[cc]) != 0;
}

// Targets from 0x2000 up are RAM, never resident: only the resident area
// costs a call of the hook.
inline Z80::Flow Z80::TransferTo(uint16_t target)
{
    m_PC = target;
    if (target < ResidentAreaEnd && ResidentTransferStops()) {
        return Flow::Stop;
    }
    return Flow::Next;
}

inline Z80::Flow Z80::CallTo(uint16_t target)
{
    PushWord(static_cast<uint16_t>(m_PC));
    return TransferTo(target);
}

bool Z80::ResidentTransferStops()
{
    for (;;) {
        const int result = ResidentCall();
        m_PC &= 0xFFFF;  // the hook may have moved PC
        if (result == ResidentStop) {
            // Stopped: a request to stop it (a yield just before) is done
            // with, and must not stop the next program at its first
            // instruction.
            m_runActive = false;
            m_stopRequest = false;
            return true;
        }
        if (result != ResidentReturn) {
            return false;
        }
        m_PC = PopWord();
        m_elapsed += 6;
        if (m_PC >= ResidentAreaEnd) {
            return false;
        }
    }
}

// DI and EI make sure the next instruction still runs in this run.
inline void Z80::RaiseBudget()
{
    if (m_budget <= INT_MAX - 4) {
        m_budget += 4;
    }
}

// --- 8-bit arithmetic and logic ------------------------------------------

inline void Z80::Add8(uint8_t value, int carry)
{
    const unsigned a = A();
    const unsigned result = a + value + static_cast<unsigned>(carry);
    const unsigned carries = a ^ value ^ result;
    SetFlags(static_cast<uint8_t>(kSignZero[result & 0xFF] | ((result >> 8) & FlagC) | (carries & FlagH) |
                               kOverflow[(carries >> 7) & 3]));
    A() = static_cast<uint8_t>(result);
}

inline void Z80::Sub8(uint8_t value, int carry)
{
    const unsigned a = A();
    const unsigned result = (a - value - static_cast<unsigned>(carry)) & 0x1FF;
    const unsigned borrows = a ^ value ^ result;
    SetFlags(static_cast<uint8_t>(kSignZero[result & 0xFF] | ((result >> 8) & FlagC) | FlagN | (borrows & FlagH) |
                               kOverflow[(borrows >> 7) & 3]));
    A() = static_cast<uint8_t>(result);
}

// CP takes bits 3 and 5 from the operand, not from the difference.
inline void Z80::Compare(uint8_t value)
{
    const uint8_t a = A();
    Sub8(value, 0);
    A() = a;
    SetFlags(static_cast<uint8_t>((F() & ~(FlagX | FlagY)) | (value & (FlagX | FlagY))));
}

inline void Z80::And8(uint8_t value)
{
    A() &= value;
    SetFlags(static_cast<uint8_t>(kSignZeroParity[A()] | FlagH));
}

inline void Z80::Xor8(uint8_t value)
{
    A() ^= value;
    SetFlags(kSignZeroParity[A()]);
}

inline void Z80::Or8(uint8_t value)
{
    A() |= value;
    SetFlags(kSignZeroParity[A()]);
}

inline uint8_t Z80::Inc8(uint8_t value)
{
    const auto result = static_cast<uint8_t>(value + 1);
    SetFlags(static_cast<uint8_t>((F() & FlagC) | kSignZero[result] | (result == 0x80 ? FlagV : 0) |
                               ((result & 0x0F) == 0 ? FlagH : 0)));
    return result;
}

inline uint8_t Z80::Dec8(uint8_t value)
{
    const auto result = static_cast<uint8_t>(value - 1);
    SetFlags(static_cast<uint8_t>((F() & FlagC) | FlagN | kSignZero[result] | (value == 0x80 ? FlagV : 0) |
                               ((value & 0x0F) == 0 ? FlagH : 0)));
    return result;
}

void Z80::DecimalAdjust()
{
    const uint8_t a = A();
    const uint8_t flags = F();
    uint8_t correction = 0;
    uint8_t carry = flags & FlagC;
    if ((flags & FlagH) || (a & 0x0F) > 9) {
        correction = 0x06;
    }
    if (carry || a > 0x99) {
        correction |= 0x60;
        carry = FlagC;
    }
    uint8_t half;
    uint8_t result;
    if (flags & FlagN) {
        half = ((flags & FlagH) && (a & 0x0F) < 6) ? FlagH : 0;
        result = static_cast<uint8_t>(a - correction);
    } else {
        half = (a & 0x0F) > 9 ? FlagH : 0;
        result = static_cast<uint8_t>(a + correction);
    }
    A() = result;
    SetFlags(static_cast<uint8_t>(kSignZeroParity[result] | half | carry | (flags & FlagN)));
}

// SCF and CCF: bits 3 and 5 are ((Q ^ F) | A): A's bits after an
// instruction that wrote the flags, A's or the old F's bits after one that
// left them alone.
inline void Z80::SetCarry(uint8_t carryAndHalf)
{
    const uint8_t flags = F();
    SetFlags((flags & (FlagS | FlagZ | FlagV)) | (((m_Q ^ flags) | A()) & (FlagX | FlagY)) | carryAndHalf);
}

// --- 16-bit arithmetic ----------------------------------------------------

inline uint16_t Z80::Add16(uint16_t a, uint16_t b)
{
    const unsigned result = static_cast<unsigned>(a) + b;
    const unsigned carries = a ^ b ^ result;
    SetFlags(static_cast<uint8_t>((F() & (FlagS | FlagZ | FlagV)) | ((result >> 16) & FlagC) | ((carries >> 8) & FlagH) |
                               ((result >> 8) & (FlagX | FlagY))));
    return static_cast<uint16_t>(result);
}

void Z80::Adc16(uint16_t value)
{
    const unsigned hl = m_reg[RegHL];
    const unsigned result = hl + value + (F() & FlagC);
    const unsigned carries = hl ^ value ^ result;
    SetFlags(static_cast<uint8_t>(((result >> 16) & FlagC) | ((carries >> 8) & FlagH) |
                               ((result >> 8) & (FlagS | FlagX | FlagY)) | ((result & 0xFFFF) ? 0 : FlagZ) |
                               kOverflow[(carries >> 15) & 3]));
    m_reg[RegHL] = static_cast<uint16_t>(result);
}

void Z80::Sbc16(uint16_t value)
{
    const unsigned hl = m_reg[RegHL];
    const unsigned result = (hl - value - (F() & FlagC)) & 0x1FFFF;
    const unsigned borrows = hl ^ value ^ result;
    SetFlags(static_cast<uint8_t>(FlagN | ((result >> 16) & FlagC) | ((borrows >> 8) & FlagH) |
                               ((result >> 8) & (FlagS | FlagX | FlagY)) | ((result & 0xFFFF) ? 0 : FlagZ) |
                               kOverflow[(borrows >> 15) & 3]));
    m_reg[RegHL] = static_cast<uint16_t>(result);
}

// --- rotates, shifts and bits ----------------------------------------------

inline uint8_t Z80::ShiftFlags(uint8_t result, int carry)
{
    SetFlags(static_cast<uint8_t>(kSignZeroParity[result] | carry));
    return result;
}

uint8_t Z80::Rlc(uint8_t v) { return ShiftFlags(static_cast<uint8_t>((v << 1) | (v >> 7)), v >> 7); }
uint8_t Z80::Rrc(uint8_t v) { return ShiftFlags(static_cast<uint8_t>((v >> 1) | (v << 7)), v & 1); }
uint8_t Z80::Rl(uint8_t v) { return ShiftFlags(static_cast<uint8_t>((v << 1) | (F() & FlagC)), v >> 7); }
uint8_t Z80::Rr(uint8_t v) { return ShiftFlags(static_cast<uint8_t>((v >> 1) | ((F() & FlagC) << 7)), v & 1); }
uint8_t Z80::Sla(uint8_t v) { return ShiftFlags(static_cast<uint8_t>(v << 1), v >> 7); }
uint8_t Z80::Sra(uint8_t v) { return ShiftFlags(static_cast<uint8_t>((v >> 1) | (v & 0x80)), v & 1); }
uint8_t Z80::Sll(uint8_t v) { return ShiftFlags(static_cast<uint8_t>((v << 1) | 1), v >> 7); }
uint8_t Z80::Srl(uint8_t v) { return ShiftFlags(static_cast<uint8_t>(v >> 1), v & 1); }

// RLCA, RLA, RRCA and RRA keep S, Z and P/V.
inline void Z80::RotateAccumulator(uint8_t result, int carry)
{
    A() = result;
    SetFlags(static_cast<uint8_t>((F() & (FlagS | FlagZ | FlagV)) | (result & (FlagX | FlagY)) | carry));
}

// Bits 3 and 5 come from the tested register, or for a memory operand from
// the low byte of its address.
inline void Z80::Bit(int bit, uint8_t value, uint8_t undocumentedSource)
{
    const unsigned tested = value & (1u << bit);
    SetFlags(static_cast<uint8_t>((F() & FlagC) | FlagH | (undocumentedSource & (FlagX | FlagY)) | (tested & FlagS) |
                               (tested ? 0 : (FlagZ | FlagV))));
}

void Z80::RotateDigit(bool left)
{
    uint8_t& memory = m_memory[m_reg[RegHL]];
    const uint8_t m = memory;
    const uint8_t a = A();
    if (left) {
        memory = static_cast<uint8_t>((m << 4) | (a & 0x0F));
        A() = static_cast<uint8_t>((a & 0xF0) | (m >> 4));
    } else {
        memory = static_cast<uint8_t>((m >> 4) | (a << 4));
        A() = static_cast<uint8_t>((a & 0xF0) | (m & 0x0F));
    }
    SetFlags(static_cast<uint8_t>((F() & FlagC) | kSignZeroParity[A()]));
}

// --- block instructions ------------------------------------------------------

// A repetition that goes on takes bits 3 and 5 from bits 11 and 13 of the
// address of the repeating instruction.
inline void Z80::RepeatingFlags()
{
    const unsigned instruction = (m_PC - 2) & 0xFFFF;
    SetFlags((F() & ~(FlagX | FlagY)) | ((instruction >> 8) & (FlagX | FlagY)));
}

// INIR, INDR, OTIR and OTDR going on: besides bits 3 and 5, H and P/V are
// adjusted from B and from the carry of the byte plus the port-side count;
// with a carry, by the direction bit 7 of the byte gives to the B counter.
inline void Z80::RepeatingIoFlags(uint8_t value, unsigned sum)
{
    RepeatingFlags();
    const uint8_t b = B();
    const auto oddParity = [](unsigned v) { return (kSignZeroParity[v & 7] & FlagV) ^ FlagV; };
    unsigned flags = F();
    if (sum > 0xFF) {
        flags &= ~FlagH;
        if (value & 0x80) {
            flags ^= oddParity(b - 1u);
            flags |= (b & 0x0F) == 0x00 ? FlagH : 0;
        } else {
            flags ^= oddParity(b + 1u);
            flags |= (b & 0x0F) == 0x0F ? FlagH : 0;
        }
    } else {
        flags ^= oddParity(b);
    }
    SetFlags(flags);
}

bool Z80::TransferStep(int direction, bool repeating)
{
    const uint8_t value = m_memory[m_reg[RegHL]];
    m_memory[m_reg[RegDE]] = value;
    m_reg[RegHL] = static_cast<uint16_t>(m_reg[RegHL] + direction);
    m_reg[RegDE] = static_cast<uint16_t>(m_reg[RegDE] + direction);
    const uint16_t count = --m_reg[RegBC];
    const unsigned n = value + A();
    SetFlags(static_cast<uint8_t>((F() & (FlagS | FlagZ | FlagC)) | (count ? FlagV : 0) | (n & FlagX) |
                               ((n << 4) & FlagY)));
    if (repeating && count != 0) {
        RepeatingFlags();
    }
    return count == 0;
}

bool Z80::CompareStep(int direction, bool repeating)
{
    const uint8_t value = m_memory[m_reg[RegHL]];
    const uint8_t a = A();
    const auto difference = static_cast<uint8_t>(a - value);
    const uint8_t half = (a ^ value ^ difference) & FlagH;
    m_reg[RegHL] = static_cast<uint16_t>(m_reg[RegHL] + direction);
    const uint16_t count = --m_reg[RegBC];
    const unsigned n = static_cast<uint8_t>(difference - (half ? 1 : 0));
    SetFlags(static_cast<uint8_t>((F() & FlagC) | FlagN | half | (count ? FlagV : 0) |
                               (kSignZero[difference] & (FlagS | FlagZ)) | (n & FlagX) | ((n << 4) & FlagY)));
    const bool last = count == 0 || difference == 0;
    if (repeating && !last) {
        RepeatingFlags();
    }
    return last;
}

// After INI/IND/OUTI/OUTD: S, Z, 5, 3 from B; N set; H and C when the byte
// plus the port-side count overflows; P/V the parity of that sum's low three
// bits with B.
inline void Z80::BlockIoFlags(unsigned sum)
{
    const uint8_t b = B();
    SetFlags(static_cast<uint8_t>(kSignZero[b] | FlagN | (sum > 0xFF ? (FlagH | FlagC) : 0) |
                               (kSignZeroParity[(sum & 7) ^ b] & FlagV)));
}

bool Z80::InputStep(int direction, bool repeating)
{
    const uint8_t value = InPort(C());
    m_memory[m_reg[RegHL]] = value;
    --B();
    m_reg[RegHL] = static_cast<uint16_t>(m_reg[RegHL] + direction);
    const unsigned sum = value + static_cast<uint8_t>(C() + direction);
    BlockIoFlags(sum);
    if (repeating && B() != 0) {
        RepeatingIoFlags(value, sum);
    }
    return B() == 0;
}

bool Z80::OutputStep(int direction, bool repeating)
{
    const uint8_t value = m_memory[m_reg[RegHL]];
    --B();
    OutPort(C(), value);
    m_reg[RegHL] = static_cast<uint16_t>(m_reg[RegHL] + direction);
    const unsigned sum = value + L();
    BlockIoFlags(sum);
    if (repeating && B() != 0) {
        RepeatingIoFlags(value, sum);
    }
    return B() == 0;
}

// The repeating forms loop here rather than re-executing the instruction.
// When the budget runs out mid-way, PC goes back to the instruction, so the
// next Run continues the repetition where it stopped.
template <bool (Z80::*Step)(int, bool)>
void Z80::Repeat(int direction)
{
    int alreadyCounted = 8;  // the ED prefix and the opcode fetch
    for (;;) {
        const bool last = (this->*Step)(direction, true);
        m_elapsed += (last ? BlockFinalTStates : BlockRepeatTStates) - alreadyCounted;
        if (last) {
            return;
        }
        alreadyCounted = 0;
        if (m_elapsed >= m_budget) {
            m_PC = (m_PC - 2) & 0xFFFF;
            return;
        }
        IncrementR();
        IncrementR();
    }
}

// --- CB map --------------------------------------------------------------

// A memory result of the CB group; after DD CB / FD CB it is also copied
// into the register the opcode names.
inline void Z80::StoreCbResult(uint8_t opcode, uint16_t address, uint8_t value)
{
    m_memory[address] = value;
    m_elapsed += 7;
    if (m_sel != &m_selector[SelectPlain] && FieldZ(opcode) != 6) {
        Reg8(FieldZ(opcode)) = value;
    }
}

Z80::Flow Z80::ExecuteCb()
{
    if (m_sel != &m_selector[SelectPlain]) {
        ExecuteIndexedCb();
        return Flow::Next;
    }
    const uint8_t opcode = FetchByte();
    IncrementR();
    m_elapsed += 4;
    ExecuteCbClass(opcode, kCbClass[opcode], m_reg[RegHL]);
    return Flow::Next;
}

// DD CB d op / FD CB d op: every opcode acts on (IX+d) or (IY+d).
void Z80::ExecuteIndexedCb()
{
    const auto displacement = static_cast<int8_t>(FetchByte());
    const auto address = static_cast<uint16_t>(IndexReg() + displacement);
    const uint8_t opcode = FetchByte();
    m_elapsed += 8;
    ExecuteCbClass(opcode, kCbClass[(opcode & 0xF8) | 6], address);
}

void Z80::ExecuteCbClass(uint8_t opcode, uint8_t cls, uint16_t address)
{
    const int y = FieldY(opcode);
    const int z = FieldZ(opcode);
    const uint8_t memory = m_memory[address];
    switch (cls) {
    case RlcR: Reg8(z) = Rlc(Reg8(z)); break;
    case RrcR: Reg8(z) = Rrc(Reg8(z)); break;
    case RlR: Reg8(z) = Rl(Reg8(z)); break;
    case RrR: Reg8(z) = Rr(Reg8(z)); break;
    case SlaR: Reg8(z) = Sla(Reg8(z)); break;
    case SraR: Reg8(z) = Sra(Reg8(z)); break;
    case SllR: Reg8(z) = Sll(Reg8(z)); break;
    case SrlR: Reg8(z) = Srl(Reg8(z)); break;
    case RlcM: StoreCbResult(opcode, address, Rlc(memory)); break;
    case RrcM: StoreCbResult(opcode, address, Rrc(memory)); break;
    case RlM: StoreCbResult(opcode, address, Rl(memory)); break;
    case RrM: StoreCbResult(opcode, address, Rr(memory)); break;
    case SlaM: StoreCbResult(opcode, address, Sla(memory)); break;
    case SraM: StoreCbResult(opcode, address, Sra(memory)); break;
    case SllM: StoreCbResult(opcode, address, Sll(memory)); break;
    case SrlM: StoreCbResult(opcode, address, Srl(memory)); break;
    case BitR: Bit(y, Reg8(z), Reg8(z)); break;
    case BitM:
        Bit(y, memory, static_cast<uint8_t>(address));
        m_elapsed += 4;
        break;
    case SetR: Reg8(z) |= static_cast<uint8_t>(1u << y); break;
    case SetM: StoreCbResult(opcode, address, static_cast<uint8_t>(memory | (1u << y))); break;
    case ResR: Reg8(z) &= static_cast<uint8_t>(~(1u << y)); break;
    case ResM: StoreCbResult(opcode, address, static_cast<uint8_t>(memory & ~(1u << y))); break;
    default: break;
    }
}

// --- ED map ----------------------------------------------------------------

Z80::Flow Z80::ExecuteEd()
{
    m_sel = &m_selector[SelectPlain];
    const uint8_t opcode = FetchByte();
    IncrementR();
    m_elapsed += 4;
    const int y = FieldY(opcode);
    const int p = FieldP(opcode);
    const int direction = BlockDirection(opcode);
    switch (kEdClass[opcode]) {
    case LdAIR:
        A() = static_cast<uint8_t>((opcode & 0x08) ? m_R : m_I);
        SetFlags(static_cast<uint8_t>((F() & FlagC) | kSignZero[A()] | (m_IFF2 ? FlagV : 0)));
        m_elapsed += 1;
        break;
    case LdIRA:
        ((opcode & 0x08) ? m_R : m_I) = A();
        m_elapsed += 1;
        break;
    case LdRrNnInd:
        Reg16(p) = ReadWord(FetchWord());
        m_elapsed += 12;
        break;
    case LdNnRr:
        WriteWord(FetchWord(), Reg16(p));
        m_elapsed += 12;
        break;
    case Ldi:
        TransferStep(direction, false);
        m_elapsed += 8;
        break;
    case Ldir: Repeat<&Z80::TransferStep>(direction); break;
    case Cpi:
        CompareStep(direction, false);
        m_elapsed += 8;
        break;
    case Cpir: Repeat<&Z80::CompareStep>(direction); break;
    case Ini:
        InputStep(direction, false);
        m_elapsed += 8;
        break;
    case Inir: Repeat<&Z80::InputStep>(direction); break;
    case Outi:
        OutputStep(direction, false);
        m_elapsed += 8;
        break;
    case Otir: Repeat<&Z80::OutputStep>(direction); break;
    case AdcHlRr:
        Adc16(Reg16(p));
        m_elapsed += 7;
        break;
    case SbcHlRr:
        Sbc16(Reg16(p));
        m_elapsed += 7;
        break;
    case Neg: {
        const uint8_t value = A();
        A() = 0;
        Sub8(value, 0);
        break;
    }
    case Im: m_IM = kInterruptMode[y & 3]; break;
    case Rld:
        RotateDigit(direction < 0);
        m_elapsed += 10;
        break;
    case Retn:
        m_IFF1 = m_IFF2;
        m_PC = PopWord();
        m_elapsed += 6;
        break;
    case InRC: {
        const uint8_t value = InPort(C());
        SetFlags(static_cast<uint8_t>((F() & FlagC) | kSignZeroParity[value]));
        if (y != 6) {
            Reg8(y) = value;
        }
        m_elapsed += 4;
        break;
    }
    case OutCR:
        OutPort(C(), y == 6 ? 0 : Reg8(y));
        m_elapsed += 4;
        break;
    default: break;  // ED-undefined: a two-byte no-operation
    }
    return Flow::Next;
}

// --- plain map -------------------------------------------------------------

// Inlined into Run: a call per instruction would cost more than most instructions.
[[gnu::always_inline]] inline Z80::Flow Z80::Execute(uint8_t opcode)
{
    m_sel = &m_selector[SelectPlain];
    for (;;) {
        IncrementR();
        m_elapsed += 4;
        switch (kPlainClass[opcode]) {
        case PrefixDd:
        case PrefixFd:
            m_sel = &m_selector[kPlainClass[opcode] == PrefixDd ? SelectIX : SelectIY];
            opcode = FetchByte();
            continue;
        case PrefixCb: return ExecuteCb();
        case PrefixEd: return ExecuteEd();

        case LdRR: Reg8(FieldY(opcode)) = Reg8(FieldZ(opcode)); break;
        case LdRN:
            Reg8(FieldY(opcode)) = FetchByte();
            m_elapsed += 3;
            break;
        case LdRM: {
            const uint16_t address = MemoryOperandAddress(8);
            PlainReg8(FieldY(opcode)) = m_memory[address];
            m_elapsed += 3;
            break;
        }
        case LdMR: {
            const uint16_t address = MemoryOperandAddress(8);
            m_memory[address] = PlainReg8(FieldZ(opcode));
            m_elapsed += 3;
            break;
        }
        case LdMN: {
            const uint16_t address = MemoryOperandAddress(5);
            m_memory[address] = FetchByte();
            m_elapsed += 6;
            break;
        }
        case LdABc:
            A() = m_memory[m_reg[RegBC]];
            m_elapsed += 3;
            break;
        case LdADe:
            A() = m_memory[m_reg[RegDE]];
            m_elapsed += 3;
            break;
        case LdANn:
            A() = m_memory[FetchWord()];
            m_elapsed += 9;
            break;
        case LdBcA:
            m_memory[m_reg[RegBC]] = A();
            m_elapsed += 3;
            break;
        case LdDeA:
            m_memory[m_reg[RegDE]] = A();
            m_elapsed += 3;
            break;
        case LdNnA:
            m_memory[FetchWord()] = A();
            m_elapsed += 9;
            break;
        case LdRrNn:
            Reg16(FieldP(opcode)) = FetchWord();
            m_elapsed += 6;
            break;
        case LdHlNnInd:
            IndexReg() = ReadWord(FetchWord());
            m_elapsed += 12;
            break;
        case LdNnHl:
            WriteWord(FetchWord(), IndexReg());
            m_elapsed += 12;
            break;
        case LdSpHl:
            m_reg[RegSP] = IndexReg();
            m_elapsed += 2;
            break;
        case Push:
            PushWord(Reg16(StackField(opcode)));
            m_elapsed += 7;
            break;
        case Pop:
            Reg16(StackField(opcode)) = PopWord();
            m_elapsed += 6;
            break;
        case ExDeHl: std::swap(m_reg[RegDE], m_reg[RegHL]); break;
        case ExAf: std::swap(m_reg[RegAF], m_alt[3]); break;
        case Exx:
            std::swap(m_reg[RegBC], m_alt[0]);
            std::swap(m_reg[RegDE], m_alt[1]);
            std::swap(m_reg[RegHL], m_alt[2]);
            break;
        case ExSpHl: {
            const uint16_t top = ReadWord(m_reg[RegSP]);
            WriteWord(m_reg[RegSP], IndexReg());
            IndexReg() = top;
            m_elapsed += 15;
            break;
        }

        case AddR: Add8(Reg8(FieldZ(opcode)), 0); break;
        case AdcR: Add8(Reg8(FieldZ(opcode)), F() & FlagC); break;
        case SubR: Sub8(Reg8(FieldZ(opcode)), 0); break;
        case SbcR: Sub8(Reg8(FieldZ(opcode)), F() & FlagC); break;
        case AndR: And8(Reg8(FieldZ(opcode))); break;
        case XorR: Xor8(Reg8(FieldZ(opcode))); break;
        case OrR: Or8(Reg8(FieldZ(opcode))); break;
        case CpR: Compare(Reg8(FieldZ(opcode))); break;
        case AddN: Add8(FetchByte(), 0); m_elapsed += 3; break;
        case AdcN: Add8(FetchByte(), F() & FlagC); m_elapsed += 3; break;
        case SubN: Sub8(FetchByte(), 0); m_elapsed += 3; break;
        case SbcN: Sub8(FetchByte(), F() & FlagC); m_elapsed += 3; break;
        case AndN: And8(FetchByte()); m_elapsed += 3; break;
        case XorN: Xor8(FetchByte()); m_elapsed += 3; break;
        case OrN: Or8(FetchByte()); m_elapsed += 3; break;
        case CpN: Compare(FetchByte()); m_elapsed += 3; break;
        case AddM: Add8(m_memory[MemoryOperandAddress(8)], 0); m_elapsed += 3; break;
        case AdcM: Add8(m_memory[MemoryOperandAddress(8)], F() & FlagC); m_elapsed += 3; break;
        case SubM: Sub8(m_memory[MemoryOperandAddress(8)], 0); m_elapsed += 3; break;
        case SbcM: Sub8(m_memory[MemoryOperandAddress(8)], F() & FlagC); m_elapsed += 3; break;
        case AndM: And8(m_memory[MemoryOperandAddress(8)]); m_elapsed += 3; break;
        case XorM: Xor8(m_memory[MemoryOperandAddress(8)]); m_elapsed += 3; break;
        case OrM: Or8(m_memory[MemoryOperandAddress(8)]); m_elapsed += 3; break;
        case CpM: Compare(m_memory[MemoryOperandAddress(8)]); m_elapsed += 3; break;

        case IncR: Reg8(FieldY(opcode)) = Inc8(Reg8(FieldY(opcode))); break;
        case DecR: Reg8(FieldY(opcode)) = Dec8(Reg8(FieldY(opcode))); break;
        case IncM: {
            uint8_t& memory = m_memory[MemoryOperandAddress(8)];
            memory = Inc8(memory);
            m_elapsed += 7;
            break;
        }
        case DecM: {
            uint8_t& memory = m_memory[MemoryOperandAddress(8)];
            memory = Dec8(memory);
            m_elapsed += 7;
            break;
        }
        case AddHlRr:
            IndexReg() = Add16(IndexReg(), Reg16(FieldP(opcode)));
            m_elapsed += 7;
            break;
        case IncRr:
            ++Reg16(FieldP(opcode));
            m_elapsed += 2;
            break;
        case DecRr:
            --Reg16(FieldP(opcode));
            m_elapsed += 2;
            break;

        case Daa: DecimalAdjust(); break;
        case Cpl:
            A() = static_cast<uint8_t>(~A());
            SetFlags(static_cast<uint8_t>((F() & (FlagS | FlagZ | FlagV | FlagC)) | FlagH | FlagN |
                                       (A() & (FlagX | FlagY))));
            break;
        case Scf: SetCarry(FlagC); break;
        case Ccf: SetCarry((F() & FlagC) ? FlagH : FlagC); break;
        case Nop: break;
        case Halt: return Flow::Halt;
        case Di:
            m_IFF1 = m_IFF2 = 0;
            RaiseBudget();
            break;
        case Ei:
            m_IFF1 = m_IFF2 = 1;
            RaiseBudget();
            break;
        case Rlca: RotateAccumulator(static_cast<uint8_t>((A() << 1) | (A() >> 7)), A() >> 7); break;
        case Rla: RotateAccumulator(static_cast<uint8_t>((A() << 1) | (F() & FlagC)), A() >> 7); break;
        case Rrca: RotateAccumulator(static_cast<uint8_t>((A() >> 1) | (A() << 7)), A() & 1); break;
        case Rra: RotateAccumulator(static_cast<uint8_t>((A() >> 1) | ((F() & FlagC) << 7)), A() & 1); break;

        case Jp:
            m_elapsed += 6;
            return TransferTo(FetchWord());
        case JpCc: {
            const uint16_t target = FetchWord();
            m_elapsed += 6;
            if (Condition(FieldY(opcode))) {
                return TransferTo(target);
            }
            break;
        }
        case Jr: {
            const auto offset = static_cast<int8_t>(FetchByte());
            m_elapsed += 8;
            return TransferTo(static_cast<uint16_t>(m_PC + offset));
        }
        case JrCc: {
            const auto offset = static_cast<int8_t>(FetchByte());
            m_elapsed += 3;
            if (Condition(FieldY(opcode) & 3)) {
                m_elapsed += 5;
                return TransferTo(static_cast<uint16_t>(m_PC + offset));
            }
            break;
        }
        case JpHl: return TransferTo(IndexReg());
        case Djnz: {
            const auto offset = static_cast<int8_t>(FetchByte());
            m_elapsed += 4;
            if (--B() != 0) {
                m_elapsed += 5;
                return TransferTo(static_cast<uint16_t>(m_PC + offset));
            }
            break;
        }
        case Call: {
            const uint16_t target = FetchWord();
            m_elapsed += 13;
            return CallTo(target);
        }
        case CallCc: {
            const uint16_t target = FetchWord();
            m_elapsed += 6;
            if (Condition(FieldY(opcode))) {
                m_elapsed += 7;
                return CallTo(target);
            }
            break;
        }
        case Ret:
            m_elapsed += 6;
            return TransferTo(PopWord());
        case RetCc:
            m_elapsed += 1;
            if (Condition(FieldY(opcode))) {
                m_elapsed += 6;
                return TransferTo(PopWord());
            }
            break;
        case Rst:
            PushWord(static_cast<uint16_t>(m_PC));
            m_PC = kRstTarget[FieldY(opcode)];
            m_elapsed += 7;
            break;

        case InAN: {
            const uint8_t port = FetchByte();
            A() = InPort(port);
            m_elapsed += 7;
            break;
        }
        case OutNA: {
            const uint8_t port = FetchByte();
            OutPort(port, A());
            m_elapsed += 7;
            break;
        }
        default: break;
        }
        return Flow::Next;
    }
}

// --- run loop ----------------------------------------------------------------

int Z80::Run(int budget)
{
    m_stoppedOnRequest = false;
    m_budgetSpent = false;
    m_elapsed = 0;
    m_budget = budget;
    m_PC &= 0xFFFF;
    uint8_t opcode = FetchByte();
    m_runActive = true;
    for (;;) {
        if (m_stopRequest) {
            m_stopRequest = false;
            m_stoppedOnRequest = true;
            m_PC = (m_PC - 1) & 0xFFFF;
            return m_elapsed;
        }
        const Flow flow = Execute(opcode);
        m_Q = m_flagsWritten ? F() : 0;
        m_flagsWritten = false;
        if (flow == Flow::Halt) {
            return std::max(m_elapsed, m_budget);
        }
        if (flow == Flow::Stop || m_elapsed >= m_budget) {
            m_budgetSpent = flow != Flow::Stop;
            return m_elapsed;
        }
        opcode = FetchByte();
    }
}
