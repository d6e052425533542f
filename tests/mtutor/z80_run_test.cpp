// Run-loop behaviour of the Z80 that the per-instruction vectors do not
// reach: the resident hook, stop requests, budgets and block repetition,
// HALT, DI/EI, 8-bit ports and address wrap-around.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "mtutor/z80_board.h"

namespace {

// A processor with scripted hook answers that records every hook call and
// port access.
class ProbeCpu : public Z80Board {
public:
    std::map<uint16_t, ResidentResult> m_answers;    // ResidentCall result by PC
    std::map<uint16_t, bool> m_requestStopAt;         // request a stop when called there
    std::vector<uint16_t> m_calls;                    // PCs ResidentCall saw
    std::vector<std::pair<uint8_t, uint8_t>> m_outputs;
    std::vector<uint8_t> m_inputPorts;
    uint8_t m_inputValue = 0;

    // Logs the address first, then raises a scripted stop request, then hands back the scripted
    // answer, so one call can both request a stop and be answered with a return. The check against
    // PC holds the processor to setting PC to the target before it consults the hook.
    ResidentResult ResidentCall(uint16_t pc) override
    {
        EXPECT_EQ(pc, Cpu().PC());
        m_calls.push_back(pc);
        // The presence of the key decides; the mapped bool is not looked at.
        if (m_requestStopAt.count(pc)) {
            Cpu().RequestStop();
        }
        // An address without an entry is answered with ResidentContinue, so execution carries on
        // at the target as it would in ordinary memory.
        const auto found = m_answers.find(pc);
        return found == m_answers.end() ? ResidentContinue : found->second;
    }
    void OutPort(uint8_t port, uint8_t value) override { m_outputs.emplace_back(port, value); }
    uint8_t InPort(uint8_t port) override
    {
        m_inputPorts.push_back(port);
        return m_inputValue;
    }
    // Copies bytes without touching PC. The address is a 16-bit value, so a block that runs past
    // 0xFFFF goes on at 0x0000.
    void Load(uint16_t address, std::vector<uint8_t> bytes)
    {
        for (uint8_t byte : bytes) {
            Memory()[address++] = byte;
        }
    }
    // Places code and points PC at it.
    void Code(uint16_t address, std::vector<uint8_t> bytes)
    {
        Load(address, std::move(bytes));
        Cpu().SetPC(address);
    }
    // Reads a word low byte first, as the Z80 stores it. The cast on the second address makes a
    // word at 0xFFFF take its high byte from 0x0000.
    uint16_t WordAt(uint16_t address) const
    {
        return static_cast<uint16_t>(Memory()[address] | (Memory()[static_cast<uint16_t>(address + 1)] << 8));
    }
    // Does by hand what a PUSH would do, without running an instruction or using T-states. With SP
    // at 0xF000, pushing 0x4567 leaves SP at 0xEFFE, 0x67 at 0xEFFE and 0x45 at 0xEFFF. A later
    // return pops it and brings SP back to 0xF000.
    void PushOnStack(uint16_t value)
    {
        const auto sp = static_cast<uint16_t>(Cpu().Reg(Z80::RegSP) - 2);
        Cpu().SetReg(Z80::RegSP, sp);
        Memory()[sp] = static_cast<uint8_t>(value);
        Memory()[static_cast<uint16_t>(sp + 1)] = static_cast<uint8_t>(value >> 8);
    }
};

// The stack starts at 0xF000, well above the code the tests place, and R starts at 0 so that a
// test can read it as a count of opcode fetches. AF is left at its value from construction,
// 0xFFFF, so tests that depend on A or F set them first.
std::unique_ptr<ProbeCpu> MakeCpu()
{
    auto cpu = std::make_unique<ProbeCpu>();
    cpu->Cpu().SetReg(Z80::RegSP, 0xF000);
    cpu->Cpu().SetRefresh(0);
    return cpu;
}

// Masks for the F register. FlagV is the shared parity/overflow bit: the PE condition tests it,
// and the block instructions use it to show that BC has not reached zero.
constexpr uint8_t FlagC = 0x01, FlagN = 0x02, FlagV = 0x04, FlagZ = 0x40;

// --- construction and the guarded write ---------------------------------

TEST(Z80State, ConstructionAndResetSetTheDocumentedRegisters)
{
    auto cpu = std::make_unique<Z80Board>();
    // The fatal assertion ends the test at the first non-zero byte instead of reporting up to
    // 65536 failures.
    for (unsigned address = 0; address < 65536; ++address) {
        ASSERT_EQ(cpu->Memory()[address], 0) << address;
    }
    EXPECT_EQ(cpu->Cpu().Reg(Z80::RegAF), 0xFFFF);
    EXPECT_EQ(cpu->Cpu().Reg(Z80::RegSP), 0xFFFF);
    EXPECT_EQ(cpu->Cpu().PC(), 0);
    EXPECT_FALSE(cpu->Cpu().StopRequested() || cpu->Cpu().RunActive());

    // Gives both kinds of state values that differ from the reset values: BC and memory must
    // survive Reset, while AF, PC, the interrupt flip-flops and the interrupt mode must go back.
    // Without these changes, a Reset that did nothing would pass.
    cpu->Cpu().SetReg(Z80::RegBC, 0x1234);
    cpu->Cpu().SetReg(Z80::RegAF, 0x0102);
    cpu->Cpu().SetPC(0x4000);
    cpu->Cpu().SetIff(1, 1);
    cpu->Cpu().SetInterruptMode(1);
    cpu->Memory()[0x5000] = 0x99;
    cpu->Cpu().Reset();
    EXPECT_EQ(cpu->Cpu().Reg(Z80::RegBC), 0x1234);
    EXPECT_EQ(cpu->Cpu().Reg(Z80::RegAF), 0xFFFF);
    EXPECT_EQ(cpu->Cpu().PC(), 0);
    EXPECT_EQ(cpu->Cpu().Iff1() + cpu->Cpu().Iff2() + cpu->Cpu().InterruptMode(), 0);
    EXPECT_EQ(cpu->Memory()[0x5000], 0x99);
}

// --- the resident hook ------------------------------------------------------

TEST(Z80Hook, CallAnsweredWithReturnActsAsCallAndRet)
{
    auto cpu = MakeCpu();
    cpu->Code(0x3000, {0xCD, 0x34, 0x12, 0x00});  // CALL 0x1234
    cpu->m_answers[0x1234] = Z80Bus::ResidentReturn;
    // A budget of 1 runs a single instruction, since an instruction that has begun is completed.
    // The CALL costs 17 T-states and the return made for the hook adds 6, in the same run.
    EXPECT_EQ(cpu->Cpu().Run(1), 17 + 6);
    EXPECT_EQ(cpu->Cpu().PC(), 0x3003);
    EXPECT_EQ(cpu->Cpu().Reg(Z80::RegSP), 0xF000);
    // SP is back where it was, yet the return address is still in memory below it. This shows that
    // the CALL really pushed 0x3003 before the hook was consulted, rather than being skipped.
    EXPECT_EQ(cpu->WordAt(0xEFFE), 0x3003);
    EXPECT_EQ(cpu->m_calls, std::vector<uint16_t>{0x1234});
}

TEST(Z80Hook, JumpAnsweredWithReturnGoesToTheStackTop)
{
    // JP pushes nothing, so the return made for the hook takes whatever word is on top of the
    // stack, here 0x4567. This is how resident code reached by a jump returns to the caller of the
    // code that jumped.
    auto cpu = MakeCpu();
    cpu->PushOnStack(0x4567);
    cpu->Code(0x3000, {0xC3, 0x00, 0x02});  // JP 0x0200
    cpu->m_answers[0x0200] = Z80Bus::ResidentReturn;
    EXPECT_EQ(cpu->Cpu().Run(1), 10 + 6);
    EXPECT_EQ(cpu->Cpu().PC(), 0x4567);
    EXPECT_EQ(cpu->Cpu().Reg(Z80::RegSP), 0xF000);
}

TEST(Z80Hook, ReturnIntoTheResidentAreaConsultsTheHookAgain)
{
    auto cpu = MakeCpu();
    // The word pushed last is popped first: the return from 0x0200 goes to 0x0300, which is itself
    // resident and is answered with a return to 0x5000. Each of these returns costs 6 T-states,
    // and the budget of 1, long used up, does not cut the chain short.
    cpu->PushOnStack(0x5000);
    cpu->PushOnStack(0x0300);
    cpu->Code(0x3000, {0xC3, 0x00, 0x02});  // JP 0x0200
    cpu->m_answers[0x0200] = Z80Bus::ResidentReturn;
    cpu->m_answers[0x0300] = Z80Bus::ResidentReturn;
    EXPECT_EQ(cpu->Cpu().Run(1), 10 + 6 + 6);
    EXPECT_EQ(cpu->Cpu().PC(), 0x5000);
    EXPECT_EQ(cpu->m_calls, (std::vector<uint16_t>{0x0200, 0x0300}));
}

TEST(Z80Hook, StopEndsTheRunAtTheTarget)
{
    auto cpu = MakeCpu();
    cpu->Code(0x3000, {0x00, 0xC3, 0x00, 0x01});  // NOP; JP 0x0100
    cpu->m_answers[0x0100] = Z80Bus::ResidentStop;
    // The NOP takes 4 T-states and the JP 10. A stop adds no 6, because no return is made, and PC
    // stays at the target. RunActive going false is what tells this ending from a spent budget or
    // a stop request, both of which leave it true.
    EXPECT_EQ(cpu->Cpu().Run(1000), 14);
    EXPECT_EQ(cpu->Cpu().PC(), 0x0100);
    EXPECT_FALSE(cpu->Cpu().RunActive());
    EXPECT_FALSE(cpu->Cpu().StoppedOnRequest());
}

// One row of the table below. The setup function runs after the code is loaded, so it can set
// registers or push a return address. An empty expectedCalls means that the hook must not be
// consulted at all.
struct TransferCase {
    const char* name;
    std::vector<uint8_t> code;  // placed at 0x2010
    std::function<void(ProbeCpu&)> setup;
    std::vector<uint16_t> expectedCalls;
};

// Which transfers consult the hook: taken jumps, calls and returns into the
// resident area do; RST, RETI/RETN, untaken conditions, falling through and
// targets from 0x2000 up do not.
TEST(Z80Hook, TransferKindsThatConsultTheHook)
{
    const auto none = [](ProbeCpu&) {};
    // The code sits just above the resident area so that a backward relative jump can reach it. A
    // two-byte JR at 0x2010 counts from 0x2012, and the displacement 0xE0 is -32, giving 0x1FF2.
    // DJNZ decrements B before testing it, so B = 2 jumps and B = 1 does not. The targets 0x1FFF
    // and 0x2000 lie on either side of the boundary.
    const std::vector<TransferCase> cases = {
        {"JP nn", {0xC3, 0x00, 0x01}, none, {0x0100}},
        {"JP Z,nn taken", {0xCA, 0x00, 0x01}, [](ProbeCpu& c) { c.Cpu().SetRegLow(Z80::RegAF, FlagZ); }, {0x0100}},
        {"JP Z,nn not taken", {0xCA, 0x00, 0x01}, [](ProbeCpu& c) { c.Cpu().SetRegLow(Z80::RegAF, 0); }, {}},
        {"JR e", {0x18, 0xE0}, none, {0x1FF2}},
        {"JR NZ,e taken", {0x20, 0xE0}, [](ProbeCpu& c) { c.Cpu().SetRegLow(Z80::RegAF, 0); }, {0x1FF2}},
        {"JR NZ,e not taken", {0x20, 0xE0}, [](ProbeCpu& c) { c.Cpu().SetRegLow(Z80::RegAF, FlagZ); }, {}},
        {"DJNZ taken", {0x10, 0xE0}, [](ProbeCpu& c) { c.Cpu().SetRegHigh(Z80::RegBC, 2); }, {0x1FF2}},
        {"DJNZ not taken", {0x10, 0xE0}, [](ProbeCpu& c) { c.Cpu().SetRegHigh(Z80::RegBC, 1); }, {}},
        {"JP (HL)", {0xE9}, [](ProbeCpu& c) { c.Cpu().SetReg(Z80::RegHL, 0x0100); }, {0x0100}},
        {"JP (IX)", {0xDD, 0xE9}, [](ProbeCpu& c) { c.Cpu().SetReg(Z80::RegIX, 0x0100); }, {0x0100}},
        {"JP (IY)", {0xFD, 0xE9}, [](ProbeCpu& c) { c.Cpu().SetReg(Z80::RegIY, 0x0100); }, {0x0100}},
        {"CALL nn", {0xCD, 0x00, 0x01}, none, {0x0100}},
        {"CALL C,nn taken", {0xDC, 0x00, 0x01}, [](ProbeCpu& c) { c.Cpu().SetRegLow(Z80::RegAF, FlagC); }, {0x0100}},
        {"CALL C,nn not taken", {0xDC, 0x00, 0x01}, [](ProbeCpu& c) { c.Cpu().SetRegLow(Z80::RegAF, 0); }, {}},
        {"RET", {0xC9}, [](ProbeCpu& c) { c.PushOnStack(0x0100); }, {0x0100}},
        {"RET PE taken", {0xE8},
         [](ProbeCpu& c) {
             // The return address is pushed in both RET PE cases, so the flag alone decides
             // whether 0x0100 is reached.
             c.PushOnStack(0x0100);
             c.Cpu().SetRegLow(Z80::RegAF, FlagV);
         },
         {0x0100}},
        {"RET PE not taken", {0xE8},
         [](ProbeCpu& c) {
             c.PushOnStack(0x0100);
             c.Cpu().SetRegLow(Z80::RegAF, 0);
         },
         {}},
        {"RST 38", {0xFF}, none, {}},
        {"RETI", {0xED, 0x4D}, [](ProbeCpu& c) { c.PushOnStack(0x0100); }, {}},
        {"RETN", {0xED, 0x45}, [](ProbeCpu& c) { c.PushOnStack(0x0100); }, {}},
        {"JP to the last resident address", {0xC3, 0xFF, 0x1F}, none, {0x1FFF}},
        {"JP to RAM", {0xC3, 0x00, 0x20}, none, {}},
        {"CALL to RAM", {0xCD, 0x00, 0x30}, none, {}},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh processor, because m_calls would otherwise carry over. Run(1)
        // executes just the transfer under test; the instruction at the target does not run and so
        // cannot add calls of its own.
        auto cpu = MakeCpu();
        cpu->Code(0x2010, c.code);
        c.setup(*cpu);
        cpu->Cpu().Run(1);
        EXPECT_EQ(cpu->m_calls, c.expectedCalls) << c.name;
    }
}

TEST(Z80Hook, FallingThroughIntoTheResidentAreaDoesNotConsultIt)
{
    auto cpu = MakeCpu();
    // This code already lies inside the resident area, so it also shows that executing there does
    // not consult the hook; arriving by a transfer does. Three NOPs of 4 T-states use the budget
    // of 12 exactly and leave PC at 0x0102.
    cpu->Code(0x00FF, {0x00, 0x00, 0x00});
    EXPECT_EQ(cpu->Cpu().Run(12), 12);
    EXPECT_EQ(cpu->Cpu().PC(), 0x0102);
    EXPECT_TRUE(cpu->m_calls.empty());
}

// --- stop requests ------------------------------------------------------------

TEST(Z80Stop, RunWithARequestPendingExecutesNothing)
{
    auto cpu = MakeCpu();
    cpu->Code(0x3000, {0x3C});  // INC A
    // The request is made before Run and must still count: Run may not clear it on entry. Run uses
    // it up instead, which is why StopRequested is false afterwards while StoppedOnRequest records
    // the reason for the ending.
    cpu->Cpu().RequestStop();
    EXPECT_EQ(cpu->Cpu().Run(1000), 0);
    EXPECT_EQ(cpu->Cpu().PC(), 0x3000);
    EXPECT_TRUE(cpu->Cpu().StoppedOnRequest());
    EXPECT_FALSE(cpu->Cpu().StopRequested());
    EXPECT_TRUE(cpu->Cpu().RunActive());
    // AF still at its construction value proves that INC A did not run, since it would have
    // changed both A and the flags.
    EXPECT_EQ(cpu->Cpu().Reg(Z80::RegAF), 0xFFFF);
}

TEST(Z80Stop, RequestFromTheHookStopsBeforeTheNextInstruction)
{
    auto cpu = MakeCpu();
    cpu->Code(0x3000, {0xCD, 0x00, 0x01, 0x3C, 0x3C});  // CALL 0x0100; INC A; INC A
    cpu->Cpu().SetReg(Z80::RegAF, 0);
    cpu->m_answers[0x0100] = Z80Bus::ResidentReturn;
    cpu->m_requestStopAt[0x0100] = true;
    // The request is raised inside the hook, but the transfer is finished first: 17 T-states for
    // the CALL and 6 for the return. PC is therefore 0x3003, after the CALL, and not the resident
    // address.
    EXPECT_EQ(cpu->Cpu().Run(1000), 23);
    EXPECT_EQ(cpu->Cpu().PC(), 0x3003);
    EXPECT_TRUE(cpu->Cpu().StoppedOnRequest());

    // The earlier request is used up, so this run executes normally and clears StoppedOnRequest. A
    // was set to 0 at the start, so a value of 1 means exactly one INC A has run.
    EXPECT_EQ(cpu->Cpu().Run(1), 4);  // the next run resumes with the first INC A
    EXPECT_FALSE(cpu->Cpu().StoppedOnRequest());
    EXPECT_EQ(cpu->Cpu().PC(), 0x3004);
    EXPECT_EQ(cpu->Cpu().RegHigh(Z80::RegAF), 1);
}

// --- budget, HALT, DI/EI ------------------------------------------------------

TEST(Z80Run, BudgetEndsAfterTheInstructionThatReachesIt)
{
    auto cpu = MakeCpu();
    cpu->Code(0x3000, {0x00, 0x01, 0x00, 0x00, 0x00});  // NOP; LD BC,0; NOP
    // After the NOP 4 of the 5 T-states are used, so LD BC,nn still starts and its 10 bring the
    // total to 14. The return value is what was really used, so a caller that adds up slices has
    // to count the overshoot.
    EXPECT_EQ(cpu->Cpu().Run(5), 14);
    EXPECT_EQ(cpu->Cpu().PC(), 0x3004);
    EXPECT_TRUE(cpu->Cpu().RunActive());
    EXPECT_FALSE(cpu->Cpu().StoppedOnRequest());
}

TEST(Z80Run, HaltEndsTheRunAndTheNextRunContinuesAfterIt)
{
    auto cpu = MakeCpu();
    cpu->Code(0x3000, {0x01, 0x00, 0x00, 0x76, 0x3C});  // LD BC,0; HALT; INC A
    // LD BC,nn and HALT take only 14 T-states, but HALT also uses up what is left of the budget,
    // so the run reports all 100. PC is already past the HALT, and the next run does not meet it
    // again.
    EXPECT_EQ(cpu->Cpu().Run(100), 100);
    EXPECT_EQ(cpu->Cpu().PC(), 0x3004);
    EXPECT_TRUE(cpu->Cpu().RunActive());
    EXPECT_FALSE(cpu->Cpu().StoppedOnRequest());

    cpu->Cpu().SetPC(0x3000);
    // After LD BC,nn 10 of the 12 T-states are used, so HALT still runs and takes the total to 14.
    // With nothing left to use up, the real count is reported: the result is the larger of the
    // budget and the T-states used.
    EXPECT_EQ(cpu->Cpu().Run(12), 14) << "T-states used exceed the budget";
    EXPECT_EQ(cpu->Cpu().Run(1), 4);
    EXPECT_EQ(cpu->Cpu().PC(), 0x3005);
}

TEST(Z80Run, DiAndEiAlwaysLetTheNextInstructionRun)
{
    auto cpu = MakeCpu();
    cpu->Code(0x3000, {0xFB, 0x00, 0x00});  // EI; NOP; NOP
    // EI raises the budget from 1 to 5. After its own 4 T-states there is still room for the NOP
    // to start, which gives 8.
    EXPECT_EQ(cpu->Cpu().Run(1), 8);
    EXPECT_EQ(cpu->Cpu().Iff1(), 1);
    EXPECT_EQ(cpu->Cpu().Iff2(), 1);

    cpu->Code(0x3000, {0xF3, 0x00, 0x00, 0x00, 0x00});  // DI; NOP x4
    // The budget of 10 becomes 14, so DI and three NOPs run: 4, 8, 12, 16. Without the increase,
    // the run would end at 12. The second case is needed because a budget of 1 alone cannot tell a
    // raised budget from a rule that merely runs one more instruction.
    EXPECT_EQ(cpu->Cpu().Run(10), 16) << "the budget itself grows by 4";
    EXPECT_EQ(cpu->Cpu().Iff1() + cpu->Cpu().Iff2(), 0);
}

TEST(Z80Run, UndefinedEdOpcodeIsAnEightStateNop)
{
    auto cpu = MakeCpu();
    cpu->Code(0x3000, {0xED, 0x00});
    const Z80::WordRegister all[] = {Z80::RegBC, Z80::RegDE, Z80::RegHL, Z80::RegAF};
    EXPECT_EQ(cpu->Cpu().Run(1), 8);
    EXPECT_EQ(cpu->Cpu().PC(), 0x3002);
    // Both bytes are opcode fetches and R counts each of them, although the instruction does
    // nothing.
    EXPECT_EQ(cpu->Cpu().Refresh(), 2);
    for (auto r : all) {
        EXPECT_EQ(cpu->Cpu().Reg(r), r == Z80::RegAF ? 0xFFFF : 0);
    }
}

// --- prefixes and R --------------------------------------------------------

// R counts in its low seven bits; bit 7 stays as it was written.
TEST(Z80Run, RefreshWrapsInSevenBitsAndKeepsBitSeven)
{
    // A NOP is one fetch, so R advances by one. From 0xFF the low seven bits wrap to 0 while bit 7
    // stays, giving 0x80 and not 0x00; from 0x7F, with bit 7 clear, the result is 0x00.
    struct Case {
        int start;
        int expected;
    } cases[] = {{0x7F, 0x00}, {0xFF, 0x80}, {0x3E, 0x3F}};
    for (const auto& c : cases) {
        auto cpu = MakeCpu();
        cpu->Code(0x3000, {0x00});  // NOP
        cpu->Cpu().SetRefresh(c.start);
        cpu->Cpu().Run(1);
        EXPECT_EQ(cpu->Cpu().Refresh(), c.expected) << c.start;
    }
}

TEST(Z80Prefix, LastIndexPrefixDecides)
{
    // An index prefix replaces the one before it. LD IX,nn takes 14 T-states with one prefix, and
    // the overridden prefix adds 4, giving 18. The budget of 1 shows that prefixes and opcode
    // count as one instruction, with no end of run between them.
    struct Case {
        std::vector<uint8_t> code;
        Z80::WordRegister target;
        int tstates;
    } cases[] = {
        {{0xDD, 0xDD, 0x21, 0x34, 0x12}, Z80::RegIX, 18},
        {{0xDD, 0xFD, 0x21, 0x34, 0x12}, Z80::RegIY, 18},
        {{0xFD, 0xDD, 0x21, 0x34, 0x12}, Z80::RegIX, 18},
    };
    for (const auto& c : cases) {
        auto cpu = MakeCpu();
        cpu->Code(0x3000, c.code);
        // Starting from 0xFF, the two prefixes and the opcode move R through 0x80 and 0x81 to
        // 0x82.
        cpu->Cpu().SetRefresh(0xFF);
        EXPECT_EQ(cpu->Cpu().Run(1), c.tstates);
        EXPECT_EQ(cpu->Cpu().Reg(c.target), 0x1234);
        EXPECT_EQ(cpu->Cpu().Reg(Z80::RegHL), 0);
        EXPECT_EQ(cpu->Cpu().Refresh(), 0x82) << "three fetches counted, bit 7 kept";
    }
}

// A prefix chooses the index register for its instruction only.
TEST(Z80Prefix, TheInstructionAfterAnIndexedOneUsesHlAgain)
{
    auto cpu = MakeCpu();
    // Each prefixed instruction is followed by a plain one that names HL. If the prefix lingered,
    // 0x5678 would land in IX and 0x55 would be written through IY instead of to 0x5678. The
    // closing HALT ends the run before it reaches unwritten memory.
    cpu->Code(0x3000, {0xDD, 0x21, 0x34, 0x12,   // LD IX,0x1234
                       0x21, 0x78, 0x56,         // LD HL,0x5678
                       0xFD, 0x36, 0x01, 0xAA,   // LD (IY+1),0xAA
                       0x36, 0x55,               // LD (HL),0x55
                       0x76});
    cpu->Cpu().SetReg(Z80::RegIY, 0x4000);
    cpu->Cpu().Run(1000);
    EXPECT_EQ(cpu->Cpu().Reg(Z80::RegIX), 0x1234);
    EXPECT_EQ(cpu->Cpu().Reg(Z80::RegHL), 0x5678);
    EXPECT_EQ(cpu->Memory()[0x4001], 0xAA);
    EXPECT_EQ(cpu->Memory()[0x5678], 0x55);
}

TEST(Z80Prefix, IndexPrefixOnAnInstructionWithoutHlCostsFourMore)
{
    auto cpu = MakeCpu();
    cpu->Code(0x3000, {0xDD, 0x3E, 0x5A});  // LD A,0x5A
    // LD A,n takes 7 T-states by itself and the prefix adds 4. The prefix changes nothing else, so
    // IX stays 0.
    EXPECT_EQ(cpu->Cpu().Run(1), 11);
    EXPECT_EQ(cpu->Cpu().RegHigh(Z80::RegAF), 0x5A);
    EXPECT_EQ(cpu->Cpu().Reg(Z80::RegIX), 0);
    EXPECT_EQ(cpu->Cpu().PC(), 0x3003);
}

// --- wrap-around ------------------------------------------------------------

TEST(Z80Wrap, WordAccessesAndFetchesWrapAtTheTopOfMemory)
{
    auto cpu = MakeCpu();
    // The word at 0xFFFF has its low byte in the last cell of memory and its high byte in the
    // first.
    cpu->Memory()[0xFFFF] = 0x34;
    cpu->Memory()[0x0000] = 0x12;
    cpu->Code(0x3000, {0x2A, 0xFF, 0xFF});  // LD HL,(0xFFFF)
    cpu->Cpu().Run(1);
    EXPECT_EQ(cpu->Cpu().Reg(Z80::RegHL), 0x1234);

    // With SP at 1, PUSH writes the high byte 0xAB to 0x0000, and then SP wraps to 0xFFFF for the
    // low byte 0xCD.
    cpu->Cpu().SetReg(Z80::RegSP, 0x0001);
    cpu->Cpu().SetReg(Z80::RegBC, 0xABCD);
    cpu->Code(0x3000, {0xC5});  // PUSH BC
    cpu->Cpu().Run(1);
    EXPECT_EQ(cpu->Cpu().Reg(Z80::RegSP), 0xFFFF);
    EXPECT_EQ(cpu->Memory()[0xFFFF], 0xCD);
    EXPECT_EQ(cpu->Memory()[0x0000], 0xAB);

    cpu->Code(0xFFFE, {0x11, 0x78});  // LD DE,0x5678 with its last byte at 0x0000
    // This cell still holds 0xAB from the PUSH above. It has to be set separately because the code
    // block covers only 0xFFFE and 0xFFFF.
    cpu->Memory()[0x0000] = 0x56;
    EXPECT_EQ(cpu->Cpu().Run(1), 10);
    EXPECT_EQ(cpu->Cpu().Reg(Z80::RegDE), 0x5678);
    EXPECT_EQ(cpu->Cpu().PC(), 0x0001);

    // The jump ends at 0xFFFF, so its displacement counts from 0x0000 and leads to 0x0002. That is
    // a taken jump into the resident area and is recorded. The previous instruction also ended
    // there, at 0x0001, but by running on, so m_calls holds one entry.
    cpu->Code(0xFFFE, {0x18, 0x02});  // JR +2 from 0x0000
    cpu->Cpu().Run(1);
    EXPECT_EQ(cpu->Cpu().PC(), 0x0002);
    EXPECT_EQ(cpu->m_calls, std::vector<uint16_t>{0x0002});
}

// --- block instructions --------------------------------------------------------

TEST(Z80Block, LdirWithZeroCountCopiesAllOfMemory)
{
    auto cpu = MakeCpu();
    cpu->Code(0x3000, {0xED, 0xB0});
    // The destination is one byte ahead of the source, so each copy reads the byte just written
    // and 0xAA spreads through memory. A count of 0 is decremented before it is tested and so
    // means 65536 steps. The spread also overwrites the LDIR itself at 0x3000, and the run must
    // still complete, so a repeat may not fetch the opcode from memory again.
    cpu->Cpu().SetReg(Z80::RegHL, 0x4000);
    cpu->Cpu().SetReg(Z80::RegDE, 0x4001);
    cpu->Cpu().SetReg(Z80::RegBC, 0);
    cpu->Memory()[0x4000] = 0xAA;
    // Each step that repeats costs 21 T-states and the last one 16. The budget equals the total,
    // so the run ends right after the block instruction.
    const int tstates = 65535 * 21 + 16;
    EXPECT_EQ(cpu->Cpu().Run(tstates), tstates);
    // Counts the wrong bytes and checks the sum once, so that a failure gives one message and not
    // thousands.
    int notSpread = 0;
    for (unsigned address = 0; address < 65536; ++address) {
        notSpread += cpu->Memory()[address] != 0xAA;
    }
    EXPECT_EQ(notSpread, 0);
    EXPECT_EQ(cpu->Cpu().Reg(Z80::RegBC), 0);
    EXPECT_EQ(cpu->Cpu().Reg(Z80::RegHL), 0x4000);
    EXPECT_EQ(cpu->Cpu().Reg(Z80::RegDE), 0x4001);
    EXPECT_EQ(cpu->Cpu().PC(), 0x3002);
    EXPECT_EQ(cpu->Cpu().Refresh(), 0) << "2 x 65536 fetches wrap the 7-bit counter";
}

// Runs a block instruction, followed by a jump that stops the processor,
// once with a large budget and once in slices of `slice` T-states; both must
// end in the same state after the same number of T-states.
void ExpectSlicedRunMatches(const std::vector<uint8_t>& block, const std::function<void(ProbeCpu&)>& setup, int slice)
{
    auto whole = MakeCpu();
    auto sliced = MakeCpu();
    for (ProbeCpu* cpu : {whole.get(), sliced.get()}) {
        for (int k = 0; k < 64; ++k) {
            // Byte k holds k * 7 modulo 256. Since 7 is odd, the 64 values are all different, and
            // a search can match in one place only.
            cpu->Memory()[0x5000 + k] = static_cast<uint8_t>(k * 7);
        }
        std::vector<uint8_t> code = block;
        code.insert(code.end(), {0xC3, 0x00, 0x01});  // JP 0x0100, which stops
        cpu->Code(0x3000, code);
        cpu->m_answers[0x0100] = Z80Bus::ResidentStop;
        // Runs last, so that a case can override the registers and memory prepared above.
        setup(*cpu);
    }
    const int wholeTStates = whole->Cpu().Run(1000000);
    int slicedTStates = 0;
    int runs = 0;
    do {
        slicedTStates += sliced->Cpu().Run(slice);
        ++runs;
        // PC back at the block instruction means that the budget ran out in mid-count. That is
        // what lets the next Run resume: the remaining count and addresses are in BC, DE and HL,
        // and no other progress is kept.
        if (sliced->Cpu().PC() == 0x3000) {
            EXPECT_TRUE(sliced->Cpu().RegLow(Z80::RegAF) & FlagV) << "an unfinished count leaves P/V set";
        }
    } while (sliced->Cpu().RunActive() && runs < 200);
    // Guards the test itself: if the slice were so large that the block finished at once, the
    // comparison would prove nothing about resuming.
    EXPECT_GT(runs, 2);
    EXPECT_EQ(sliced->Cpu().PC(), 0x0100);
    // The slices overshoot their budget, but each returns what it used, so the sum must still
    // equal the uninterrupted run.
    EXPECT_EQ(slicedTStates, wholeTStates);
    EXPECT_EQ(sliced->Cpu().Refresh(), whole->Cpu().Refresh());
    for (auto r : {Z80::RegBC, Z80::RegDE, Z80::RegHL, Z80::RegAF}) {
        EXPECT_EQ(sliced->Cpu().Reg(r), whole->Cpu().Reg(r)) << r;
    }
    EXPECT_TRUE(sliced->Memory() == whole->Memory());
}

TEST(Z80Block, LdirInterruptedByTheBudgetResumesWhereItStopped)
{
    // Forty bytes take 39 * 21 + 16 = 835 T-states, and the jump adds 10. A slice of 100 is not a
    // multiple of 21, so it ends after the fifth copy, at 105.
    ExpectSlicedRunMatches({0xED, 0xB0}, [](ProbeCpu& c) {
        c.Cpu().SetReg(Z80::RegHL, 0x5000);
        c.Cpu().SetReg(Z80::RegDE, 0x6000);
        c.Cpu().SetReg(Z80::RegBC, 40);
    }, 100);
}

TEST(Z80Block, CpdrInterruptedByTheBudgetResumesWhereItStopped)
{
    // The search goes down from 0x503F, where byte k is k * 7, and finds 7 at k = 1 after 63
    // compares. The count of 70 then still has 7 left, so the instruction ends on the match and
    // not on the count.
    ExpectSlicedRunMatches({0xED, 0xB9}, [](ProbeCpu& c) {
        c.Cpu().SetReg(Z80::RegHL, 0x503F);
        c.Cpu().SetReg(Z80::RegBC, 70);
        c.Cpu().SetRegHigh(Z80::RegAF, 0x07);  // matches 0x5001 on the 63rd compare
    }, 64);
}

TEST(Z80Block, OtirWithZeroCountSends256Bytes)
{
    auto cpu = MakeCpu();
    for (int k = 0; k < 256; ++k) {
        cpu->Memory()[0x5000 + k] = static_cast<uint8_t>(255 - k);
    }
    cpu->Code(0x3000, {0xED, 0xB3});
    cpu->Cpu().SetReg(Z80::RegHL, 0x5000);
    // B is the count and C the port, so 0x0042 asks for 256 bytes to port 0x42: B is decremented
    // from 0 to 255 before it is tested.
    cpu->Cpu().SetReg(Z80::RegBC, 0x0042);
    const int tstates = 255 * 21 + 16;
    EXPECT_EQ(cpu->Cpu().Run(tstates), tstates);
    // Fatal, because the loop below indexes m_outputs up to 255.
    ASSERT_EQ(cpu->m_outputs.size(), 256u);
    for (int k = 0; k < 256; ++k) {
        EXPECT_EQ(cpu->m_outputs[k], std::make_pair(uint8_t{0x42}, static_cast<uint8_t>(255 - k))) << k;
    }
    EXPECT_EQ(cpu->Cpu().Reg(Z80::RegBC), 0x0042);
    EXPECT_EQ(cpu->Cpu().Reg(Z80::RegHL), 0x5100);
    EXPECT_EQ(cpu->Cpu().RegLow(Z80::RegAF) & (FlagZ | FlagN), FlagZ | FlagN);
}

TEST(Z80Block, IndrStoresDownwardsAndCountsB)
{
    auto cpu = MakeCpu();
    cpu->Code(0x3000, {0xED, 0xBA});
    cpu->Cpu().SetReg(Z80::RegHL, 0x5003);
    // B = 3 is the count and C = 0x10 the port. The bytes go to 0x5003, 0x5002 and 0x5001, and HL
    // ends one below the last of them.
    cpu->Cpu().SetReg(Z80::RegBC, 0x0310);
    cpu->m_inputValue = 0x21;
    const int tstates = 2 * 21 + 16;
    EXPECT_EQ(cpu->Cpu().Run(tstates), tstates);
    EXPECT_EQ(cpu->m_inputPorts, (std::vector<uint8_t>{0x10, 0x10, 0x10}));
    EXPECT_EQ(cpu->Cpu().Reg(Z80::RegHL), 0x5000);
    EXPECT_EQ(cpu->Cpu().RegHigh(Z80::RegBC), 0);
    for (int address : {0x5001, 0x5002, 0x5003}) {
        EXPECT_EQ(cpu->Memory()[address], 0x21);
    }
    // Z is set because B reached 0. N is set although bit 7 of the input byte 0x21 is clear, so N
    // does not follow the data.
    EXPECT_EQ(cpu->Cpu().RegLow(Z80::RegAF) & (FlagZ | FlagN), FlagZ | FlagN);
}

// --- ports --------------------------------------------------------------

TEST(Z80Ports, PortNumbersAreEightBits)
{
    auto cpu = MakeCpu();
    cpu->Cpu().SetReg(Z80::RegBC, 0x1234);
    cpu->Cpu().SetReg(Z80::RegAF, 0x7700);
    cpu->m_inputValue = 0x80;
    //          OUT (0x56),A  IN A,(0x9A)  OUT (C),B   OUT (C),0   IN (C)      IN D,(C)
    cpu->Code(0x3000, {0xD3, 0x56, 0xDB, 0x9A, 0xED, 0x41, 0xED, 0x71, 0xED, 0x70, 0xED, 0x50});
    // Carry starts set so that the last check can show that the IN instructions keep it.
    cpu->Cpu().SetRegLow(Z80::RegAF, FlagC);
    EXPECT_EQ(cpu->Cpu().Run(11 + 11 + 12 + 12 + 12 + 12), 70);
    // C alone gives the port, so BC = 0x1234 addresses port 0x34 and B does not appear in the port
    // number. The last pair shows that the opcode without a register sends 0.
    EXPECT_EQ(cpu->m_outputs, (std::vector<std::pair<uint8_t, uint8_t>>{{0x56, 0x77}, {0x34, 0x12}, {0x34, 0x00}}));
    EXPECT_EQ(cpu->m_inputPorts, (std::vector<uint8_t>{0x9A, 0x34, 0x34}));
    EXPECT_EQ(cpu->Cpu().RegHigh(Z80::RegAF), 0x80);
    EXPECT_EQ(cpu->Cpu().RegHigh(Z80::RegDE), 0x80);
    EXPECT_EQ(cpu->Cpu().Reg(Z80::RegHL), 0) << "IN (C) sets flags only";
    // The flags come from the last instruction, IN D,(C). The value 0x80 sets S, is not zero, and
    // has a single bit set, so parity is odd and P/V stays clear.
    EXPECT_EQ(cpu->Cpu().RegLow(Z80::RegAF), 0x80 | FlagC) << "S from the value, C kept, H and N clear";
}

// Q, the flags an instruction wrote, is state of its own: a test can set it,
// every instruction leaves it, and SCF reads it.
TEST(Z80Q, EveryInstructionLeavesQAndScfReadsIt)
{
    // The columns af and qBefore are the state before the instruction, qAfter and fAfter the state
    // after it. AND A with A = 0 gives Z, H and P/V, 0x54, which F already held, and Q must still
    // become 0x54. For SCF, bits 3 and 5 come from A, plus those bits of F that Q does not account
    // for: with F = 0x28, Q = 0x28 gives 0x01 and Q = 0 gives 0x29.
    struct Case {
        const char* what;
        std::vector<uint8_t> code;
        uint16_t af;
        uint8_t qBefore;
        uint8_t qAfter;
        uint8_t fAfter;
    } cases[] = {
        {"AND A writes F even when it is unchanged", {0xA7}, 0x0054, 0x00, 0x54, 0x54},
        {"LD B,A leaves the flags alone", {0x47}, 0x0028, 0x28, 0x00, 0x28},
        {"POP AF moves F without writing it", {0xF1}, 0x0000, 0x28, 0x00, 0x28},
        {"SCF with Q set from outside: A's bits only", {0x37}, 0x0028, 0x28, 0x01, 0x01},
        {"SCF with Q clear: the old F's bits too", {0x37}, 0x0028, 0x00, 0x29, 0x29},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto cpu = MakeCpu();
        // Used by the POP AF case, which loads F with 0x28 from here; the other cases do not read
        // the stack.
        cpu->PushOnStack(0x0028);
        cpu->Code(0x3000, c.code);
        cpu->Cpu().SetReg(Z80::RegAF, c.af);
        cpu->Cpu().SetQ(c.qBefore);
        cpu->Cpu().Run(1);
        EXPECT_EQ(cpu->Cpu().Q(), c.qAfter);
        EXPECT_EQ(cpu->Cpu().RegLow(Z80::RegAF), c.fAfter);
    }
}

}  // namespace
