// Z80: the terminal's emulated Zilog Z80 processor.
//
// The processor alone: its registers, its 64 KiB of memory, the run loop
// and the instruction set. It knows nothing of the machine around it: it
// is given a bus (z80_bus.h) when it is built and reaches everything
// outside through it: port I/O, and the resident trap after every taken
// jump, call or return into 0x0000-0x1FFF (addresses from 0x2000 up are
// plain RAM, so a transfer to them costs one comparison and no call). The
// memory is a member, so that the execution loop addresses it at a fixed
// offset: a memory access is neither a call nor a pointer load.
// MtutorMachine holds one for a terminal; Z80Board one on a bus that does
// nothing, for CP/M programs, benchmarks and tests.
//
// Its registers, memory and run flags are private: Reg/SetReg and the
// accessors below read and set them; Memory() is for the machine that
// holds the processor, which offers the rest of the program its own
// guarded reads and writes. Run() executes synchronously for a budget of
// T-states in the calling thread (the GUI thread); the object is never
// shared between threads.
//
// Decoding is table-driven (z80_tables.h): one class lookup and one switch
// per instruction, generated from the class list (z80_class_list.h), whose
// every class X has its member ExecuteX; the members live in one file per
// instruction group (z80_exec_*.inc), which z80_execute.cpp puts together
// so that the switch inlines them. Register operands go through a
// RegisterSelector, so the DD and FD forms share the code of the HL forms.
#pragma once

#include <cstdint>

#include "mtutor/z80_bus.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "the register file is addressed as bytes, low byte first");

class Z80 {
public:
    // Word registers of the register file, each addressable as two bytes,
    // low byte first (C B, E D, L H, F A, IXl IXh, IYl IYh).
    enum WordRegister { RegBC, RegDE, RegHL, RegAF, RegIX, RegIY, RegSP, WordRegisterCount };
    // The alternate set, in the order of BC', DE', HL', AF'.
    enum AlternateRegister { AltBC, AltDE, AltHL, AltAF, AlternateRegisterCount };

    static constexpr uint16_t ResidentAreaEnd = 0x2000;

    // The bus must outlive the processor; the memory starts zeroed.
    explicit Z80(Z80Bus& bus);
    // The register selectors point into the object itself.
    Z80(const Z80&) = delete;
    Z80& operator=(const Z80&) = delete;

    // The machine's way into the memory the processor executes from.
    Z80Memory& Memory() { return m_memory; }
    const Z80Memory& Memory() const { return m_memory; }

    void Reset();
    int Run(int budget);
    // For a hook whose work has used up the caller's time: the run ends
    // after the instruction under way, as when its budget is spent, having
    // used only the T-states counted so far.
    void EndRunEarly() { m_budget = m_elapsed; }

    // --- registers ----------------------------------------------------------
    uint16_t Reg(WordRegister r) const { return m_reg[r]; }
    void SetReg(WordRegister r, uint16_t v) { m_reg[r] = v; }
    uint8_t RegLow(WordRegister r) const { return static_cast<uint8_t>(m_reg[r]); }
    uint8_t RegHigh(WordRegister r) const { return static_cast<uint8_t>(m_reg[r] >> 8); }
    void SetRegLow(WordRegister r, uint8_t v) { m_reg[r] = static_cast<uint16_t>((m_reg[r] & 0xFF00) | v); }
    void SetRegHigh(WordRegister r, uint8_t v) { m_reg[r] = static_cast<uint16_t>((m_reg[r] & 0x00FF) | (v << 8)); }
    uint16_t AltReg(AlternateRegister r) const { return m_alt[r]; }
    void SetAltReg(AlternateRegister r, uint16_t v) { m_alt[r] = v; }
    uint16_t PC() const { return m_PC; }
    void SetPC(uint16_t pc) { m_PC = pc; }
    // I, the interrupt vector register, and R, the memory refresh register.
    int InterruptVector() const { return m_I; }
    void SetInterruptVector(int i) { m_I = i & 0xFF; }
    int Refresh() const { return (m_R7 & 0x80) | (m_refreshCount & 0x7F); }
    void SetRefresh(int r)
    {
        m_R7 = static_cast<uint8_t>(r & 0x80);
        m_refreshCount = static_cast<unsigned>(r & 0x7F);
    }
    int Iff1() const { return m_IFF1; }
    int Iff2() const { return m_IFF2; }
    void SetIff(int iff1, int iff2)
    {
        m_IFF1 = iff1 != 0;
        m_IFF2 = iff2 != 0;
    }
    int InterruptMode() const { return m_IM; }
    void SetInterruptMode(int mode) { m_IM = mode; }
    // Q: the flags the last instruction produced if it wrote F, else 0 (POP
    // AF and EX AF,AF' move F without writing it). SCF and CCF read it.
    uint8_t Q() const { return m_Q; }
    void SetQ(uint8_t q) { m_Q = q; }

    // --- run flags ------------------------------------------------------------
    // A stop asked for (by a resident routine, or from outside between
    // runs) ends the run before the next instruction.
    void RequestStop() { m_stopRequest = true; }
    bool StopRequested() const { return m_stopRequest; }
    // The last Run ended on a stop request.
    bool StoppedOnRequest() const { return m_stoppedOnRequest; }
    // The last Run ended because its budget was used up, not by a halt, a
    // stop request or a resident stop: the program would go on.
    bool BudgetSpent() const { return m_budgetSpent; }
    // A program is under way: set by every Run, cleared by a resident stop
    // and by whoever abandons the program.
    bool RunActive() const { return m_runActive; }
    void SetRunActive(bool active) { m_runActive = active; }

private:
    bool m_stopRequest = false;
    bool m_stoppedOnRequest = false;
    bool m_budgetSpent = false;
    bool m_runActive = false;

    uint16_t m_reg[WordRegisterCount] = {};
    uint16_t m_alt[AlternateRegisterCount] = {};
    int m_I = 0;
    // R: bit 7 as written, bits 0-6 the low bits of a count of opcode
    // fetches (one increment per fetch, the masking left to the reads).
    uint8_t m_R7 = 0;
    unsigned m_refreshCount = 0;
    uint16_t m_PC = 0;  // 16 bits: every step of it wraps at the top of memory
    int m_IFF1 = 0;
    int m_IFF2 = 0;
    int m_IM = 0;
    uint8_t m_Q = 0;

    Z80Bus& m_bus;

    // Operand decoding for one prefix state: entries 0-7 of the Z80 operand
    // numbering are the 8-bit registers B C D E H L (HL) A (entry 6 is never
    // dereferenced), wordReg[0-3] are BC DE HL SP, wordReg[4-7] BC DE HL AF;
    // the DD and FD selectors put IX or IY (and their halves) in place of HL.
    struct RegisterSelector {
        uint8_t* byteReg[8];
        uint16_t* wordReg[8];
    };
    enum SelectorKind { SelectPlain, SelectIX, SelectIY, SelectorCount };
    // How an instruction leaves the run loop; Prefix: a DD or FD prefix
    // chose the index register, the instruction follows.
    enum class Flow { Next, Halt, Stop, Prefix };

    void BuildSelectors();

    uint8_t& A() { return ByteOf(RegAF, 1); }
    uint8_t& F() { return ByteOf(RegAF, 0); }
    uint8_t& B() { return ByteOf(RegBC, 1); }
    uint8_t& C() { return ByteOf(RegBC, 0); }
    uint8_t& L() { return ByteOf(RegHL, 0); }
    uint8_t& ByteOf(WordRegister r, int high) { return reinterpret_cast<uint8_t*>(&m_reg[r])[high]; }
    // Every flag result goes through here, so that Q follows.
    void SetFlags(unsigned flags)
    {
        F() = static_cast<uint8_t>(flags);
        m_flagsWritten = static_cast<uint8_t>(flags);
    }
    uint8_t& Reg8(int field) { return *m_sel->byteReg[field]; }
    uint8_t& PlainReg8(int field) { return *m_selector[SelectPlain].byteReg[field]; }
    uint16_t& Reg16(int field) { return *m_sel->wordReg[field]; }
    uint16_t& IndexReg() { return *m_sel->wordReg[RegHL]; }

    void IncrementR() { ++m_refreshCount; }
    uint8_t FetchByte();
    uint16_t FetchWord();
    uint16_t ReadWord(uint16_t address) const { return MemoryWord(m_memory, address); }
    void WriteWord(uint16_t address, uint16_t value) { SetMemoryWord(m_memory, address, value); }
    void PushWord(uint16_t value);
    uint16_t PopWord();
    uint16_t MemoryOperandAddress(int indexCost);
    uint8_t ImmediateOperand();
    uint8_t MemoryOperand();
    int Carry() { return F() & 0x01; }

    // One instruction from its first opcode byte; the three opcode maps'
    // dispatch switches, each given the class and the opcode.
    Flow Execute(uint8_t opcode);
    Flow ExecuteIndexed();
    Flow ExecutePlainClass(uint8_t cls, uint8_t opcode);
    Flow ExecuteCbClass(uint8_t cls, uint8_t opcode);
    Flow ExecuteEdClass(uint8_t cls, uint8_t opcode);
    // The instruction classes, one member each.
#define Z80_PLAIN(name) Flow Execute##name(uint8_t opcode);
#define Z80_CB(name) Z80_PLAIN(name)
#define Z80_ED(name) Z80_PLAIN(name)
#include "mtutor/z80_class_list.h"
    void StoreCbResult(uint8_t opcode, uint8_t value);
    Flow TransferTo(uint16_t target);
    Flow CallTo(uint16_t target);
    uint16_t RelativeTarget();
    bool ResidentTransferStops();
    bool Condition(int cc) const;
    void RaiseBudget();

    // 8-bit arithmetic and logic on A.
    void Add8(uint8_t value, int carry);
    void Sub8(uint8_t value, int carry);
    void Compare(uint8_t value);
    void And8(uint8_t value);
    void Xor8(uint8_t value);
    void Or8(uint8_t value);
    uint8_t Inc8(uint8_t value);
    uint8_t Dec8(uint8_t value);
    void DecimalAdjust();
    void SetCarry(uint8_t carryAndHalf);
    // 16-bit arithmetic on HL (IX, IY).
    uint16_t Add16(uint16_t a, uint16_t b);
    void Adc16(uint16_t value);
    void Sbc16(uint16_t value);
    // Rotates and shifts of the CB group; they set the flags.
    uint8_t Rlc(uint8_t v);
    uint8_t Rrc(uint8_t v);
    uint8_t Rl(uint8_t v);
    uint8_t Rr(uint8_t v);
    uint8_t Sla(uint8_t v);
    uint8_t Sra(uint8_t v);
    uint8_t Sll(uint8_t v);
    uint8_t Srl(uint8_t v);
    uint8_t ShiftFlags(uint8_t result, int carry);
    void RotateAccumulator(uint8_t result, int carry);
    void Bit(int bit, uint8_t value, uint8_t undocumentedSource);
    void RotateDigit(bool left);

    // One step of the block groups; each returns whether a repetition ends.
    // In a repeating form (repeating set) a step that is not the last leaves
    // the flags of an interrupted repetition.
    bool TransferStep(int direction, bool repeating);
    bool CompareStep(int direction, bool repeating);
    bool InputStep(int direction, bool repeating);
    bool OutputStep(int direction, bool repeating);
    void BlockIoFlags(unsigned sum);
    void RepeatingFlags();
    void RepeatingIoFlags(uint8_t value, unsigned sum);
    template <bool (Z80::*Step)(int, bool)>
    Flow Repeat(uint8_t opcode);
    template <bool (Z80::*Step)(int, bool)>
    Flow Once(uint8_t opcode);

    RegisterSelector m_selector[SelectorCount];
    const RegisterSelector* m_sel = &m_selector[SelectPlain];
    int m_elapsed = 0;
    int m_budget = 0;
    // The flags the instruction under way wrote, 0 while it wrote none: Q
    // once it is done (flags of 0 written or none written give the same Q).
    uint8_t m_flagsWritten = 0;
    uint16_t m_cbAddress = 0;     // (HL) or (IX+d)/(IY+d) of the CB instruction under way
    // Last, so that the registers above sit at short offsets.
    Z80Memory m_memory{};
};
