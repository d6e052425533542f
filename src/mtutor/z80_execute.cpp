// Z80 instruction execution: the run loop, the dispatch of each opcode map
// by instruction class, and the processor-control and prefix classes. The
// instruction groups are parts of this file (z80_exec_*.inc), so that the
// dispatch switches, generated from z80_class_list.h, inline their members.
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

#include "mtutor/z80_exec_access.inc"
#include "mtutor/z80_exec_loads.inc"
#include "mtutor/z80_exec_arithmetic.inc"
#include "mtutor/z80_exec_bits.inc"
#include "mtutor/z80_exec_jumps.inc"
#include "mtutor/z80_exec_blocks.inc"
#include "mtutor/z80_exec_io.inc"

// --- processor control --------------------------------------------------------

inline Z80::Flow Z80::ExecuteNop(uint8_t) { return Flow::Next; }
inline Z80::Flow Z80::ExecuteHalt(uint8_t) { return Flow::Halt; }

// DI and EI make sure the next instruction still runs in this run.
inline void Z80::RaiseBudget()
{
    if (m_budget <= INT_MAX - 4) {
        m_budget += 4;
    }
}

inline Z80::Flow Z80::ExecuteDi(uint8_t)
{
    m_IFF1 = m_IFF2 = 0;
    RaiseBudget();
    return Flow::Next;
}

inline Z80::Flow Z80::ExecuteEi(uint8_t)
{
    m_IFF1 = m_IFF2 = 1;
    RaiseBudget();
    return Flow::Next;
}

Z80::Flow Z80::ExecuteIm(uint8_t opcode)
{
    m_IM = kInterruptMode[FieldY(opcode) & 3];
    return Flow::Next;
}

// A two-byte no-operation.
Z80::Flow Z80::ExecuteEdUndefined(uint8_t) { return Flow::Next; }

// --- prefixes -------------------------------------------------------------------

// DD and FD choose IX or IY for the instruction that follows them.
inline Z80::Flow Z80::ExecutePrefixDd(uint8_t)
{
    m_sel = &m_selector[SelectIX];
    return Flow::Prefix;
}

inline Z80::Flow Z80::ExecutePrefixFd(uint8_t)
{
    m_sel = &m_selector[SelectIY];
    return Flow::Prefix;
}

// CB op acts on the register or (HL) the opcode names; DD CB d op and
// FD CB d op act on (IX+d) or (IY+d) whatever the opcode names.
[[gnu::noinline]] Z80::Flow Z80::ExecutePrefixCb(uint8_t)
{
    if (m_sel == &m_selector[SelectPlain]) {
        const uint8_t opcode = FetchByte();
        IncrementR();
        m_elapsed += 4;
        m_cbAddress = m_reg[RegHL];
        return ExecuteCbClass(kCbClass[opcode], opcode);
    }
    const auto displacement = static_cast<int8_t>(FetchByte());
    m_cbAddress = static_cast<uint16_t>(IndexReg() + displacement);
    const uint8_t opcode = FetchByte();
    m_elapsed += 8;
    return ExecuteCbClass(kCbClass[(opcode & 0xF8) | 6], opcode);
}

// The ED map ignores DD and FD prefixes before it.
[[gnu::noinline]] Z80::Flow Z80::ExecutePrefixEd(uint8_t)
{
    m_sel = &m_selector[SelectPlain];
    const uint8_t opcode = FetchByte();
    IncrementR();
    m_elapsed += 4;
    return ExecuteEdClass(kEdClass[opcode], opcode);
}

// --- dispatch -------------------------------------------------------------------

// One switch per opcode map, a case per class of that map; classes of
// other maps never reach it.
[[gnu::always_inline]] inline Z80::Flow Z80::ExecutePlainClass(uint8_t cls, uint8_t opcode)
{
    switch (cls) {
#define Z80_PLAIN(name) \
    case name: return Execute##name(opcode);
#define Z80_CB(name)
#define Z80_ED(name)
#include "mtutor/z80_class_list.h"
    default: __builtin_unreachable();  // the plain map holds plain classes only (z80_tables_test.cpp)
    }
}

Z80::Flow Z80::ExecuteCbClass(uint8_t cls, uint8_t opcode)
{
    switch (cls) {
#define Z80_PLAIN(name)
#define Z80_CB(name) \
    case name: return Execute##name(opcode);
#define Z80_ED(name)
#include "mtutor/z80_class_list.h"
    default: return Flow::Next;
    }
}

Z80::Flow Z80::ExecuteEdClass(uint8_t cls, uint8_t opcode)
{
    switch (cls) {
#define Z80_PLAIN(name)
#define Z80_CB(name)
#define Z80_ED(name) \
    case name: return Execute##name(opcode);
#include "mtutor/z80_class_list.h"
    default: return Flow::Next;
    }
}

// Inlined into Run: a call per instruction would cost more than most
// instructions. Each DD or FD prefix counts as an opcode fetch of its own.
// Every instruction starts with the HL selector, so only one after a
// prefix has to go back to it.
[[gnu::always_inline]] inline Z80::Flow Z80::Execute(uint8_t opcode)
{
    IncrementR();
    m_elapsed += 4;
    const Flow flow = ExecutePlainClass(kPlainClass[opcode], opcode);
    return flow == Flow::Prefix ? ExecuteIndexed() : flow;
}

// The instruction after a DD or FD prefix (or after a run of them).
Z80::Flow Z80::ExecuteIndexed()
{
    Flow flow;
    do {
        const uint8_t opcode = FetchByte();
        IncrementR();
        m_elapsed += 4;
        flow = ExecutePlainClass(kPlainClass[opcode], opcode);
    } while (flow == Flow::Prefix);
    m_sel = &m_selector[SelectPlain];
    return flow;
}

// --- run loop ----------------------------------------------------------------

int Z80::Run(int budget)
{
    m_stoppedOnRequest = false;
    m_budgetSpent = false;
    m_elapsed = 0;
    m_budget = budget;
    uint8_t opcode = FetchByte();
    m_runActive = true;
    for (;;) {
        if (m_stopRequest) {
            m_stopRequest = false;
            m_stoppedOnRequest = true;
            --m_PC;
            return m_elapsed;
        }
        const Flow flow = Execute(opcode);
        m_Q = m_flagsWritten;
        m_flagsWritten = 0;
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
