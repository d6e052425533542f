// Runs the external per-instruction Z80 test vectors (tests.in /
// tests.expected, see the README beside them) as one test per case, and
// this project's own cases in the same format (z80_flag_rules.*), which show
// the undocumented flag rules the vectors do not cover or have wrong.
//
// Each case sets up registers and memory, runs for the given T-states and
// compares registers, memory and the T-states used. The vectors come from a
// core with a different execution model in a few places; those differences
// are listed once in kDifferences, each with its reason, and every other part
// of an affected case is still compared.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "mtutor/z80_board.h"

namespace {

// A run of consecutive bytes starting at address. Apply wraps it from 0xFFFF to 0x0000.
struct MemoryBlock {
    uint16_t address = 0;
    std::vector<uint8_t> bytes;
};

// Register order of the vector files.
enum VectorWord { VAF, VBC, VDE, VHL, VAF2, VBC2, VDE2, VHL2, VIX, VIY, VSP, VPC, VMemptr, VectorWordCount };

// One processor state as the files describe it, used for both sides of a case. In an input,
// tstates is the budget for Run; in a result, it is the number of T-states used.
struct CpuState {
    // Indexed by VectorWord. The VMemptr word is read to keep the position in the file, but it is
    // neither loaded into the processor nor compared.
    std::array<uint16_t, VectorWordCount> words{};
    int i = 0, r = 0, iff1 = 0, iff2 = 0, im = 0, halted = 0, tstates = 0;
    std::vector<MemoryBlock> memory;
};

// Here expected holds the result just as the file gives it. ExpectedFor applies the known
// differences to a copy, so the tests that select a difference can still look at the original
// values.
struct SuiteCase {
    std::string name;
    CpuState input;
    CpuState expected;
    bool thirdParty = false;  // from the external vectors, not this project's cases
};

// Names the case in failure messages instead of dumping its bytes.
void PrintTo(const SuiteCase& c, std::ostream* out)
{
    *out << c.name;
}

// A processor whose port reads answer the high byte of the 16-bit port
// address, as the vectors were recorded: A for IN A,(n), B for the others.
class SuiteCpu : public Z80Board {
public:
    bool m_portHighFromA = false;
    uint8_t InPort(uint8_t) override
    {
        // The register is read at the time of the call, so the answer depends on A or B still
        // holding the address value when the processor reads the port.
        return m_portHighFromA ? Cpu().RegHigh(Z80::RegAF) : Cpu().RegHigh(Z80::RegBC);
    }
};

// Reads the words in VectorWord order. Hex is set again for every word because ReadInternals
// leaves its stream in decimal, and the next case is read from the same stream. On failure, the
// state is left partly filled.
bool ReadWords(std::istream& in, CpuState& state)
{
    for (auto& word : state.words) {
        if (!(in >> std::hex >> word)) {
            return false;
        }
    }
    return true;
}

// "I R IFF1 IFF2 IM halted tstates"
bool ReadInternals(std::istream& in, CpuState& state)
{
    return static_cast<bool>(in >> std::hex >> state.i >> state.r >> std::dec >> state.iff1 >> state.iff2 >>
                             state.im >> state.halted >> state.tstates);
}

bool ReadRegisters(std::istream& in, CpuState& state)
{
    return ReadWords(in, state) && ReadInternals(in, state);
}

// Memory lines "<address> <byte> ... -1"; the list ends with a line "-1"
// (tests.in) or a blank line (tests.expected).
void ReadMemory(std::istream& in, CpuState& state)
{
    std::string line;
    // The formatted reads before this leave the end of the state line unread. Without this call,
    // the loop would take that remainder for a blank line and return with no memory at all.
    std::getline(in, line);  // rest of the state line
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string token;
        // A line that is blank or starts with -1 ends the whole list, while a -1 after some bytes
        // ends just that block. For example, "5000 12 34 -1" gives 0x12 at 0x5000 and 0x34 at
        // 0x5001.
        if (!(fields >> token) || token == "-1") {
            return;
        }
        MemoryBlock block;
        block.address = static_cast<uint16_t>(std::stoul(token, nullptr, 16));
        while (fields >> token && token != "-1") {
            block.bytes.push_back(static_cast<uint8_t>(std::stoul(token, nullptr, 16)));
        }
        state.memory.push_back(block);
    }
}

// Skips blank lines and lines that begin with a space until it finds a case name. An empty result
// means the end of the file, which is what the loading loops test for.
std::string NextName(std::istream& in)
{
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] != ' ') {
            return line;
        }
    }
    return {};
}

// Reads each result as a name, indented lines that are skipped, a line of words, a line of
// internals and then memory lines up to a blank one. A file that cannot be opened gives an empty
// map.
std::map<std::string, CpuState> ReadExpected(const std::string& path)
{
    std::map<std::string, CpuState> results;
    std::ifstream in(path);
    for (std::string name = NextName(in); !name.empty(); name = NextName(in)) {
        CpuState state;
        std::string line;
        // The body is empty because the condition does the work: it passes over the indented lines
        // and leaves the first other line, the register words, in line.
        while (std::getline(in, line) && !line.empty() && line[0] == ' ') {
        }
        // Takes its own copy of the text, so line can be reused for the internals.
        std::istringstream words(line);
        std::getline(in, line);
        std::istringstream internals(line);
        // A malformed entry ends the reading, since the position in the file is no longer certain.
        // The results read so far are kept.
        if (!ReadWords(words, state) || !ReadInternals(internals, state)) {
            break;
        }
        std::string memoryLine;
        while (std::getline(in, memoryLine) && !memoryLine.empty()) {
            std::istringstream fields(memoryLine);
            std::string token;
            fields >> token;
            MemoryBlock block;
            block.address = static_cast<uint16_t>(std::stoul(token, nullptr, 16));
            while (fields >> token && token != "-1") {
                block.bytes.push_back(static_cast<uint8_t>(std::stoul(token, nullptr, 16)));
            }
            state.memory.push_back(block);
        }
        results[name] = state;
    }
    return results;
}

// Cases from base + ".in" and results from base + ".expected".
std::vector<SuiteCase> LoadCases(const std::string& base, bool thirdParty)
{
    std::ifstream in(base + ".in");
    // A missing file gives an empty list and not an error here; the Z80SuiteFiles tests turn it
    // into a failure.
    if (!in) {
        return {};
    }
    const auto expected = ReadExpected(base + ".expected");
    std::vector<SuiteCase> cases;
    for (std::string name = NextName(in); !name.empty(); name = NextName(in)) {
        SuiteCase c;
        c.name = name;
        c.thirdParty = thirdParty;
        if (!ReadRegisters(in, c.input)) {
            break;
        }
        ReadMemory(in, c.input);
        // Looked up after the memory has been read, so the stream stands at the next case either
        // way. A case without a result is dropped here, and the tests at the end of the file check
        // the number of cases for that reason.
        const auto found = expected.find(name);
        if (found != expected.end()) {
            c.expected = found->second;
            cases.push_back(c);
        }
    }
    return cases;
}

const std::vector<SuiteCase>& Suite()
{
    // Loaded on the first call and kept, so registering the tests and counting the cases use the
    // same list and the files are parsed once.
    static const std::vector<SuiteCase> cases = LoadCases(std::string(Z80_SUITE_DIR) + "/tests", true);
    return cases;
}

const std::vector<SuiteCase>& FlagRuleCases()
{
    static const std::vector<SuiteCase> cases = LoadCases(Z80_FLAG_RULES, false);
    return cases;
}

// --- where this processor differs from the vectors ---------------------------

uint8_t InputByte(const SuiteCase& c, int offset)
{
    const uint16_t pc = c.input.words[VPC];
    for (const auto& block : c.input.memory) {
        // The cast to 16 bits handles wrap-around and also rejects blocks that start above the
        // byte wanted. With PC at 0 and a block at 0x5000, the difference becomes 0xB000, far
        // beyond the block's size.
        const int index = static_cast<uint16_t>(pc + offset - block.address);
        if (index < static_cast<int>(block.bytes.size())) {
            return block.bytes[index];
        }
    }
    return 0;
}

bool IsIndexedCb(const SuiteCase& c)
{
    return (InputByte(c, 0) == 0xDD || InputByte(c, 0) == 0xFD) && InputByte(c, 1) == 0xCB;
}

// Final opcode byte of CB and DD/FD CB cases.
uint8_t CbOpcode(const SuiteCase& c)
{
    // With an index prefix, the order is prefix, 0xCB, displacement, opcode, so the opcode is at
    // offset 3; in a plain CB instruction, it is at offset 1. For any other instruction, the
    // result has no meaning, and callers check the first byte as well.
    return IsIndexedCb(c) ? InputByte(c, 3) : InputByte(c, 1);
}

bool IsMemoryBit(const SuiteCase& c)
{
    const uint8_t op = CbOpcode(c);
    const bool bitGroup = op >= 0x40 && op < 0x80;
    // The indexed forms address memory whatever their register field says. The plain form does so
    // only for field 6: CB 46 is BIT 0,(HL), but CB 47 tests A. The 0xCB check is needed because
    // CbOpcode returns a byte for every kind of instruction.
    return bitGroup && (IsIndexedCb(c) || (InputByte(c, 0) == 0xCB && (op & 7) == 6));
}

// Valid only for cases where IsIndexedCb holds. The displacement is signed, so 0xFE means -2, and
// an index of 0x1000 gives 0x0FFE; the sum wraps at 16 bits.
uint16_t IndexedAddress(const SuiteCase& c)
{
    const uint16_t index = c.input.words[InputByte(c, 0) == 0xDD ? VIX : VIY];
    return static_cast<uint16_t>(index + static_cast<int8_t>(InputByte(c, 2)));
}

// One known difference: applies selects the cases, adjust edits a copy of the expected state, and
// uncomparedFlags masks F bits on both sides of the comparison.
struct SuiteDifference {
    const char* rule;
    bool (*applies)(const SuiteCase&);
    void (*adjust)(const SuiteCase&, CpuState&);
    uint8_t uncomparedFlags = 0;  // F bits the vectors have wrong in these cases
};

// LDIR, CPIR, INIR, OTIR and their downward forms that go on repeating:
// PC is back at the instruction afterwards. Bit 1 of the opcode marks I/O.
bool IsRepeatingBlock(const SuiteCase& c, bool io)
{
    // The mask ignores bit 3, the direction, and bits 0 and 1, the operation, so it accepts 0xB0
    // to 0xB3 and 0xB8 to 0xBB. The test on PC then keeps just the cases whose T-states ran out
    // before the count did.
    const uint8_t op = InputByte(c, 1);
    return InputByte(c, 0) == 0xED && (op & 0xF4) == 0xB0 && ((op & 0x02) != 0) == io &&
           c.expected.words[VPC] == c.input.words[VPC];
}

void SkipFollowingNop(const SuiteCase& c, CpuState& e)
{
    // A fatal assertion leaves only this function, so the test body checks HasFatalFailure after
    // building the expected state.
    ASSERT_EQ(InputByte(c, 1), 0x00) << "the instruction after DI/EI is expected to be a NOP";
    e.words[VPC] = static_cast<uint16_t>(e.words[VPC] + 1);
    // The NOP is one more opcode fetch, which R counts in its low seven bits while bit 7 stays.
    e.r = (e.r & 0x80) | ((e.r + 1) & 0x7F);
    e.tstates += 4;
}

// Every entry that applies is used, in this order and on the same copy, so several can act on one
// case: an INIR that goes on repeating gets N set by one entry and has flags masked by another.
// The adjustments also act on this project's own cases, so their result file must be written with
// them in mind; only the masking is limited to the external vectors.
const SuiteDifference kDifferences[] = {
    {"HALT ends the run with PC past the HALT; there is no halted state to re-execute",
     [](const SuiteCase& c) { return InputByte(c, 0) == 0x76; },
     [](const SuiteCase&, CpuState& e) {
         e.words[VPC] = static_cast<uint16_t>(e.words[VPC] + 1);
         e.halted = 0;
     }},
    {"DI and EI raise the budget by 4 T-states, so the following instruction (a NOP) runs in the same run",
     [](const SuiteCase& c) { return InputByte(c, 0) == 0xF3 || InputByte(c, 0) == 0xFB; }, SkipFollowingNop},
    {"BIT b,(HL) and BIT b,(IX+d)/(IY+d) take flag bits 3 and 5 from the low byte of the effective address "
     "(there is no MEMPTR register)",
     IsMemoryBit,
     [](const SuiteCase& c, CpuState& e) {
         // BIT does not change HL, so the input value is the address that was used. The mask 0x28
         // selects bits 3 and 5.
         const uint16_t address = IsIndexedCb(c) ? IndexedAddress(c) : c.input.words[VHL];
         e.words[VAF] = static_cast<uint16_t>((e.words[VAF] & ~0x28) | (address & 0x28));
     }},
    {"DD CB / FD CB rotates, shifts, SET and RES with register field 4 or 5 copy the result into the index "
     "register half (IXh/IXl, IYh/IYl) selected by the prefix, not into H/L",
     [](const SuiteCase& c) {
         const uint8_t op = CbOpcode(c);
         const bool bitGroup = op >= 0x40 && op < 0x80;
         // BIT is left out because it produces no result to copy into a register.
         return IsIndexedCb(c) && !bitGroup && ((op & 7) == 4 || (op & 7) == 5);
     },
     [](const SuiteCase& c, CpuState& e) {
         // Field 4 stands for the high half of the register pair and field 5 for the low half, so
         // the mask is 0xFF00 or 0x00FF.
         const int shift = (CbOpcode(c) & 7) == 4 ? 8 : 0;
         const uint16_t mask = static_cast<uint16_t>(0xFF << shift);
         const int index = InputByte(c, 0) == 0xDD ? VIX : VIY;
         // The vectors leave the result in H or L. It has to be copied to the index register
         // before the next line puts the input value back into HL.
         e.words[index] = static_cast<uint16_t>((e.words[index] & ~mask) | (e.words[VHL] & mask));
         e.words[VHL] = static_cast<uint16_t>((e.words[VHL] & ~mask) | (c.input.words[VHL] & mask));
     }},
    {"INI/IND/OUTI/OUTD and their repeating forms always set N (the vectors copy bit 7 of the byte moved)",
     [](const SuiteCase& c) {
         const uint8_t op = InputByte(c, 1);
         // The mask ignores bits 0, 3 and 4, which choose input or output, direction and
         // repetition, so one comparison covers all eight opcodes from 0xA2 to 0xBB.
         return InputByte(c, 0) == 0xED && (op & 0xE6) == 0xA2;
     },
     [](const SuiteCase&, CpuState& e) { e.words[VAF] = static_cast<uint16_t>(e.words[VAF] | 0x02); }},
    {"LDIR, LDDR, CPIR and CPDR going on take F bits 3 and 5 from bits 11 and 13 of the instruction's address, as "
     "the silicon does; the vectors keep the single-step bits, so the flag rule cases (z80_flag_rules.*) check them",
     [](const SuiteCase& c) { return IsRepeatingBlock(c, false); }, [](const SuiteCase&, CpuState&) {}, 0x28},
    {"INIR, INDR, OTIR and OTDR going on also adjust H and P/V, as the silicon does; the vectors keep the "
     "single-step H, P/V and bits 3 and 5, so the flag rule cases check them",
     [](const SuiteCase& c) { return IsRepeatingBlock(c, true); }, [](const SuiteCase&, CpuState&) {}, 0x3C},
};

// Only the external vectors have flags wrong; this project's cases are exact.
uint8_t UncomparedFlags(const SuiteCase& c)
{
    uint8_t flags = 0;
    if (!c.thirdParty) {
        return 0;
    }
    for (const auto& difference : kDifferences) {
        if (difference.applies(c)) {
            flags |= difference.uncomparedFlags;
        }
    }
    return flags;
}

// Works on a copy, while applies and adjust are given the unaltered case. An entry's selection
// therefore cannot depend on what an earlier entry changed.
CpuState ExpectedFor(const SuiteCase& c)
{
    CpuState expected = c.expected;
    for (const auto& difference : kDifferences) {
        if (difference.applies(c)) {
            difference.adjust(c, expected);
        }
    }
    return expected;
}

// Expects 65536 bytes of memory. Later blocks overwrite earlier ones, and addresses wrap at the
// top.
void Apply(const std::vector<MemoryBlock>& blocks, uint8_t* memory)
{
    for (const auto& block : blocks) {
        for (size_t k = 0; k < block.bytes.size(); ++k) {
            memory[static_cast<uint16_t>(block.address + k)] = block.bytes[k];
        }
    }
}

void Load(SuiteCpu& cpu, const CpuState& s)
{
    // Bytes the case does not list must be 0, because the comparison builds its wanted memory from
    // zeros too.
    cpu.Memory().fill(0);
    Apply(s.memory, cpu.Memory().data());
    const auto& w = s.words;
    cpu.Cpu().SetReg(Z80::RegAF, w[VAF]);
    cpu.Cpu().SetReg(Z80::RegBC, w[VBC]);
    cpu.Cpu().SetReg(Z80::RegDE, w[VDE]);
    cpu.Cpu().SetReg(Z80::RegHL, w[VHL]);
    cpu.Cpu().SetAltReg(Z80::AltBC, w[VBC2]);
    cpu.Cpu().SetAltReg(Z80::AltDE, w[VDE2]);
    cpu.Cpu().SetAltReg(Z80::AltHL, w[VHL2]);
    cpu.Cpu().SetAltReg(Z80::AltAF, w[VAF2]);
    cpu.Cpu().SetReg(Z80::RegIX, w[VIX]);
    cpu.Cpu().SetReg(Z80::RegIY, w[VIY]);
    cpu.Cpu().SetReg(Z80::RegSP, w[VSP]);
    cpu.Cpu().SetPC(w[VPC]);
    cpu.Cpu().SetInterruptVector(s.i);
    cpu.Cpu().SetRefresh(s.r);
    cpu.Cpu().SetIff(s.iff1, s.iff2);
    cpu.Cpu().SetInterruptMode(s.im);
}

// Registers are compared as text in this form so that a failure shows hexadecimal values. The
// buffer is ample for the 16-bit values passed here.
std::string Hex(unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04x", value);
    return text;
}

class Z80Suite : public testing::TestWithParam<SuiteCase> {};

TEST_P(Z80Suite, MatchesVector)
{
    const SuiteCase& c = GetParam();
    ASSERT_EQ(c.input.halted, 0) << "cases starting halted are not part of this suite";
    const CpuState expected = ExpectedFor(c);
    // ExpectedFor can fail fatally inside an adjustment; the expected state is then incomplete,
    // and comparing against it would only add misleading failures.
    if (HasFatalFailure()) {
        return;
    }

    auto cpu = std::make_unique<SuiteCpu>();
    Load(*cpu, c.input);
    // 0xDB is IN A,(n), the form that puts A on the upper half of the port address.
    cpu->m_portHighFromA = InputByte(c, 0) == 0xDB;
    const int used = cpu->Cpu().Run(c.input.tstates);

    const auto& w = expected.words;
    // The mask covers the low byte only, so A is compared in full even where some flag bits are
    // left out.
    const unsigned comparedAf = 0xFFFFu & ~unsigned(UncomparedFlags(c));
    const struct {
        const char* name;
        unsigned actual;
        unsigned wanted;
    } registers[] = {
        {"AF", cpu->Cpu().Reg(Z80::RegAF) & comparedAf, w[VAF] & comparedAf},  {"BC", cpu->Cpu().Reg(Z80::RegBC), w[VBC]},
        {"DE", cpu->Cpu().Reg(Z80::RegDE), w[VDE]},  {"HL", cpu->Cpu().Reg(Z80::RegHL), w[VHL]},
        {"AF'", cpu->Cpu().AltReg(Z80::AltAF), w[VAF2]},       {"BC'", cpu->Cpu().AltReg(Z80::AltBC), w[VBC2]},
        {"DE'", cpu->Cpu().AltReg(Z80::AltDE), w[VDE2]},       {"HL'", cpu->Cpu().AltReg(Z80::AltHL), w[VHL2]},
        {"IX", cpu->Cpu().Reg(Z80::RegIX), w[VIX]},  {"IY", cpu->Cpu().Reg(Z80::RegIY), w[VIY]},
        {"SP", cpu->Cpu().Reg(Z80::RegSP), w[VSP]},  {"PC", static_cast<unsigned>(cpu->Cpu().PC()), w[VPC]},
        {"I", static_cast<unsigned>(cpu->Cpu().InterruptVector()), static_cast<unsigned>(expected.i)},
        {"R", static_cast<unsigned>(cpu->Cpu().Refresh()), static_cast<unsigned>(expected.r)},
        {"IFF1", static_cast<unsigned>(cpu->Cpu().Iff1()), static_cast<unsigned>(expected.iff1)},
        {"IFF2", static_cast<unsigned>(cpu->Cpu().Iff2()), static_cast<unsigned>(expected.iff2)},
        {"IM", static_cast<unsigned>(cpu->Cpu().InterruptMode()), static_cast<unsigned>(expected.im)},
    };
    // These checks are not fatal, so one run of a case reports every register that differs.
    for (const auto& reg : registers) {
        EXPECT_EQ(Hex(reg.actual), Hex(reg.wanted)) << reg.name;
    }
    EXPECT_EQ(used, expected.tstates) << "T-states";

    auto wantedMemory = std::make_unique<uint8_t[]>(65536);
    std::fill(wantedMemory.get(), wantedMemory.get() + 65536, 0);
    // The input memory goes in first and the expected bytes over it, so a result needs to list
    // only what changed. Comparing all 65536 bytes then also catches writes to places where there
    // should be none.
    Apply(c.input.memory, wantedMemory.get());
    Apply(expected.memory, wantedMemory.get());
    int mismatches = 0;
    // Stops after eight mismatches, so that a runaway write does not flood the output.
    for (unsigned address = 0; address < 65536 && mismatches < 8; ++address) {
        if (cpu->Memory()[address] != wantedMemory[address]) {
            ADD_FAILURE() << "memory " << Hex(address) << ": " << Hex(cpu->Memory()[address]) << " wanted "
                          << Hex(wantedMemory[address]);
            ++mismatches;
        }
    }
}

// The case name becomes part of the test name, so within one instantiation names must be unique
// and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Vectors, Z80Suite, testing::ValuesIn(Suite()),
                         [](const testing::TestParamInfo<SuiteCase>& info) { return info.param.name; });
// A separate instantiation prefix lets these cases use names that also occur in the external
// vectors.
INSTANTIATE_TEST_SUITE_P(FlagRules, Z80Suite, testing::ValuesIn(FlagRuleCases()),
                         [](const testing::TestParamInfo<SuiteCase>& info) { return info.param.name; });
// If the files are missing, both lists are empty, and GoogleTest would report the suite itself as
// never instantiated. This leaves the report to the Present test, whose message names the
// directory.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Z80Suite);

// Missing vectors are a failure, not a pass with nothing checked: configure
// with -DZEMLO_Z80_SUITE_DIR=... where they live elsewhere.
TEST(Z80SuiteFiles, Present)
{
    EXPECT_GT(Suite().size(), 1000u) << "Z80 test vectors not found in " << Z80_SUITE_DIR
                                     << " (set ZEMLO_Z80_SUITE_DIR)";
}

TEST(Z80SuiteFiles, FlagRuleCasesAllHaveResults)
{
    // An exact count, because LoadCases silently drops a case without a result and stops at a
    // malformed one. Adding a flag rule case means raising this number.
    EXPECT_EQ(FlagRuleCases().size(), 11u);
}

}  // namespace
