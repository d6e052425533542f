// The help floppy: boot to the program's first key poll (the help page is
// drawn by then), in real time and in emulated time of a 4 MHz Z80; and the
// cost of an idle booted help window, which the resume timer wakes every
// 30 ms to poll for a key, as a share of one core.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "engine/zemlo_terminal.h"
#include "recording_host.h"
#include "mtutor/floppy.h"

namespace {

constexpr double kTStatesPerMs = 4000;
// The resume timer fires every 30 ms, and the idle event after it resumes
// the processor once more.
constexpr int kResumesPerSecond = 2 * 1000 / 30;

// Stops the processor at its first key poll.
class HelpTerminal : public RecordingHost {
public:
    HelpTerminal() : terminal(*this, Settings()) { terminal.AdoptConnection(std::make_unique<ZemloLocalConnection>()); }
    void OnMtutorInputPoll() override
    {
        RecordingHost::OnMtutorInputPoll();
        terminal.Cpu().RequestStop();
    }
    ZemloTerminal terminal;

private:
    static TerminalSettings Settings()
    {
        TerminalSettings settings;
        settings.FLOPPY0M = true;
        return settings;
    }
};

void BootToFirstPoll(benchmark::State& state)
{
    LoadHelpImageOnce(ZEMLO_HELP_IMAGE);
    double emulatedMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto help = std::make_unique<HelpTerminal>();
        help->terminal.UseHelpImage(1);
        state.ResumeTiming();
        emulatedMs = help->terminal.BootMtutor() / kTStatesPerMs;
        if (help->inputPolls != 1)
            state.SkipWithError("the help program did not poll for a key");
    }
    state.counters["emulated_ms"] = emulatedMs;
}
BENCHMARK(BootToFirstPoll)->Unit(benchmark::kMillisecond);

// One second of an idle help window: its resumes, each a poll and a yield.
void IdleHelpWindowSecond(benchmark::State& state)
{
    LoadHelpImageOnce(ZEMLO_HELP_IMAGE);
    HelpTerminal help;
    ZemloTerminal& terminal = help.terminal;
    terminal.UseHelpImage(0);
    terminal.BootMtutor();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        for (int i = 0; i < kResumesPerSecond; ++i)
            terminal.ResumeMtutor();
    // Seconds of work per second of the window's life, in percent.
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    state.counters["core_percent"] = 100.0 * spent.count() / static_cast<double>(state.iterations());
}
BENCHMARK(IdleHelpWindowSecond)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
