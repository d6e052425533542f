// ASCII protocol speed: flood fills and text through the decoder.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/zemlo_terminal.h"
#include "recording_host.h"

namespace {

constexpr int kEnterPlato = 0x1B02;
constexpr int kWriteMode = 0x1B12;  // ESC DC2
constexpr int kTextMode = 0x1F;     // US

// A terminal in PLATO mode, screen filled with the foreground colour.
void FillScreen(ZemloTerminal& terminal)
{
    terminal.DecodeWord(kEnterPlato, true);
    terminal.DecodeWord(kWriteMode, true);
    terminal.Display().BlockErase(0, 0, 511, 511, terminal.CurrentPen());
}

// Every pixel of the screen painted, each iteration: both walks cover
// 262,144 pixels.
void PaintFullScreen(benchmark::State& state, int pattern)
{
    RecordingHost host;
    ZemloTerminal terminal(host);
    FillScreen(terminal);
    terminal.m_X = 256;
    terminal.m_Y = 256;
    for (auto _ : state) {
        terminal.PaintFill(pattern);
        benchmark::DoNotOptimize(terminal.Display().Pixels()[0]);
    }
    state.SetItemsProcessed(state.iterations() * 512 * 512);
}

void BM_PaintFullScreenSolid(benchmark::State& s) { PaintFullScreen(s, 0); }
void BM_PaintFullScreenPattern(benchmark::State& s) { PaintFullScreen(s, 1); }
BENCHMARK(BM_PaintFullScreenSolid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintFullScreenPattern)->Unit(benchmark::kMillisecond);

// A region with many branches: a comb of vertical teeth joined at the
// bottom, so the walk backtracks often.
void BM_PaintComb(benchmark::State& state)
{
    RecordingHost host;
    ZemloTerminal terminal(host);
    terminal.DecodeWord(kEnterPlato, true);
    terminal.DecodeWord(kWriteMode, true);
    terminal.Display().BlockErase(0, 0, 511, 3, terminal.CurrentPen());
    for (int x = 0; x < 512; x += 2)
        terminal.Display().BlockErase(x, 0, x, 511, terminal.CurrentPen());
    terminal.m_X = 0;
    terminal.m_Y = 0;
    for (auto _ : state) {
        terminal.PaintFill(0);
        benchmark::DoNotOptimize(terminal.Display().Pixels()[0]);
    }
    state.SetItemsProcessed(state.iterations() * (256 * 508 + 512 * 4));
}
BENCHMARK(BM_PaintComb)->Unit(benchmark::kMillisecond);

// Printable text in data mode 3, as units from the connection: a screen of
// 64 characters by 32 lines per iteration, each line ended by CR.
void BM_AsciiText(benchmark::State& state)
{
    RecordingHost host;
    ZemloTerminal terminal(host);
    terminal.DecodeWord(kEnterPlato, true);
    terminal.DecodeWord(kTextMode, true);
    std::vector<int> units;
    for (int line = 0; line < 32; ++line) {
        for (int c = 0; c < 64; ++c)
            units.push_back(0x21 + (line * 64 + c) % 94);
        units.push_back('\r');
    }
    for (auto _ : state) {
        for (int unit : units)
            terminal.DecodeWord(unit, true);
        benchmark::DoNotOptimize(terminal.Display().Pixels()[0]);
    }
    state.SetItemsProcessed(state.iterations() * 32 * 64);
}
BENCHMARK(BM_AsciiText)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
