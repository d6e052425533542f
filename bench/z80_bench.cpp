// Z80 speed in emulated T-states per second: a mixed ALU/load/branch loop and a 64 KiB
// LDIR on this program's processor, and the same mixed loop on Debian's
// z80ex core for comparison. After the runs it prints the speed ratio of
// the two cores on the mixed loop. Before benchmarking, both cores run the
// loop for the same T-states and must end in the same state.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "mtutor/z80_board.h"
#include "z80ex_machine.h"

namespace {

constexpr uint16_t kCodeAddress = 0x4000;
constexpr uint16_t kStackTop = 0xF000;
constexpr int kSlice = 1000000;  // T-states per Run call

// The mixed loop, at 0x4000:
//   outer: ld hl,0x8000 / ld b,0
//   loop:  ld a,(hl) / add a,c / xor e / ld (hl),a / inc hl / rlca
//          and 0x7f / ld e,a / inc c / cp 0x40 / jr c,skip / inc d
//   skip:  djnz loop / call count / jp outer
//   count: push hl / ld hl,(0x9000) / inc hl / ld (0x9000),hl / pop hl / ret
constexpr uint8_t kMixedLoop[] = {
    0x21, 0x00, 0x80, 0x06, 0x00, 0x7E, 0x81, 0xAB, 0x77, 0x23, 0x07, 0xE6, 0x7F,
    0x5F, 0x0C, 0xFE, 0x40, 0x38, 0x01, 0x14, 0x10, 0xEF, 0xCD, 0x1C, 0x40, 0xC3,
    0x00, 0x40, 0xE5, 0x2A, 0x00, 0x90, 0x23, 0x22, 0x00, 0x90, 0xE1, 0xC9,
};

std::unique_ptr<Z80Board> ZemloWithMixedLoop()
{
    auto cpu = std::make_unique<Z80Board>();
    std::memcpy(&cpu->Memory()[kCodeAddress], kMixedLoop, sizeof kMixedLoop);
    for (auto r : {Z80::RegAF, Z80::RegBC, Z80::RegDE, Z80::RegHL}) {
        cpu->Cpu().SetReg(r, 0);
    }
    cpu->Cpu().SetReg(Z80::RegSP, kStackTop);
    cpu->Cpu().SetPC(kCodeAddress);
    return cpu;
}

// The z80ex core with the mixed loop loaded.
struct Z80exWithMixedLoop : Z80exMachine {
    Z80exWithMixedLoop()
    {
        std::memcpy(&memory[kCodeAddress], kMixedLoop, sizeof kMixedLoop);
        for (auto r : {regAF, regBC, regDE, regHL}) {
            z80ex_set_reg(cpu, r, 0);
        }
        z80ex_set_reg(cpu, regSP, kStackTop);
        z80ex_set_reg(cpu, regPC, kCodeAddress);
    }

    // Runs whole instructions until at least `budget` T-states are used
    // (the loop has no prefixes, so each step is an instruction).
    long long Run(long long budget)
    {
        long long elapsed = 0;
        while (elapsed < budget) {
            elapsed += z80ex_step(cpu);
        }
        return elapsed;
    }
};

// Emulated T-states per second of CPU time: "1.5G/s" is a 1500 MHz Z80.
void SetSpeed(benchmark::State& state, long long tstates)
{
    state.counters["T-states"] = benchmark::Counter(static_cast<double>(tstates), benchmark::Counter::kIsRate);
}

void BM_MixedLoop_Zemlo(benchmark::State& state)
{
    auto cpu = ZemloWithMixedLoop();
    long long tstates = 0;
    for (auto _ : state) {
        tstates += cpu->Cpu().Run(kSlice);
    }
    benchmark::DoNotOptimize(cpu->Memory()[0x9000]);
    SetSpeed(state, tstates);
}
BENCHMARK(BM_MixedLoop_Zemlo)->Unit(benchmark::kMillisecond);

void BM_MixedLoop_Z80ex(benchmark::State& state)
{
    auto machine = std::make_unique<Z80exWithMixedLoop>();
    long long tstates = 0;
    for (auto _ : state) {
        tstates += machine->Run(kSlice);
    }
    benchmark::DoNotOptimize(machine->memory[0x9000]);
    SetSpeed(state, tstates);
}
BENCHMARK(BM_MixedLoop_Z80ex)->Unit(benchmark::kMillisecond);

// One LDIR with BC = 0 moves 65,536 bytes (memory onto itself, so the code
// survives) in 65,535 x 21 + 16 T-states.
void BM_Ldir64K_Zemlo(benchmark::State& state)
{
    auto cpu = std::make_unique<Z80Board>();
    cpu->Memory()[kCodeAddress] = 0xED;
    cpu->Memory()[kCodeAddress + 1] = 0xB0;
    constexpr int kLdirTStates = 65535 * 21 + 16;
    long long tstates = 0;
    for (auto _ : state) {
        cpu->Cpu().SetReg(Z80::RegHL, 0);
        cpu->Cpu().SetReg(Z80::RegDE, 0);
        cpu->Cpu().SetReg(Z80::RegBC, 0);
        cpu->Cpu().SetPC(kCodeAddress);
        tstates += cpu->Cpu().Run(kLdirTStates);
    }
    SetSpeed(state, tstates);
    state.SetBytesProcessed(state.iterations() * 65536);
}
BENCHMARK(BM_Ldir64K_Zemlo)->Unit(benchmark::kMillisecond);

// Both cores must agree on the mixed loop before their speeds are compared.
bool CoresAgree()
{
    auto zemlo = ZemloWithMixedLoop();
    auto other = std::make_unique<Z80exWithMixedLoop>();
    const long long budget = 3000000;
    const long long zemloTStates = zemlo->Cpu().Run(static_cast<int>(budget));
    const long long otherTStates = other->Run(budget);
    const bool same = zemloTStates == otherTStates && zemlo->Cpu().PC() == z80ex_get_reg(other->cpu, regPC) &&
                      zemlo->Cpu().Reg(Z80::RegAF) == z80ex_get_reg(other->cpu, regAF) &&
                      zemlo->Cpu().Reg(Z80::RegBC) == z80ex_get_reg(other->cpu, regBC) &&
                      zemlo->Cpu().Reg(Z80::RegDE) == z80ex_get_reg(other->cpu, regDE) &&
                      zemlo->Cpu().Reg(Z80::RegHL) == z80ex_get_reg(other->cpu, regHL) &&
                      std::memcmp(zemlo->Memory().data() + kCodeAddress, other->memory + kCodeAddress,
                                  0x10000 - kCodeAddress) == 0;
    if (!same) {
        std::fprintf(stderr, "z80_bench: the two cores disagree on the mixed loop (T-states %lld vs %lld)\n",
                     zemloTStates, otherTStates);
    }
    return same;
}

// Prints the usual table, then the mixed-loop speed ratio of the two cores.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const std::string name = run.benchmark_name();
            const auto speed = run.counters.find("T-states");
            if (speed == run.counters.end() || run.run_type != Run::RT_Iteration) {
                continue;
            }
            if (name.rfind("BM_MixedLoop_Zemlo", 0) == 0) {
                m_zemloMhz = speed->second.value / 1e6;
            } else if (name.rfind("BM_MixedLoop_Z80ex", 0) == 0) {
                m_z80exMhz = speed->second.value / 1e6;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatio() const
    {
        if (m_zemloMhz > 0 && m_z80exMhz > 0) {
            std::printf("Mixed loop: zemlo %.1f MHz, z80ex %.1f MHz, ratio %.2f\n", m_zemloMhz, m_z80exMhz,
                        m_zemloMhz / m_z80exMhz);
        }
    }

private:
    double m_zemloMhz = 0;
    double m_z80exMhz = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    if (!CoresAgree()) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio();
    benchmark::Shutdown();
    return 0;
}
