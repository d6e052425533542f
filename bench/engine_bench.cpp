// Engine speed: characters, lines and block erases per second, and the
// text of a full screen as copying takes it (goal: under 1 ms).
#include <benchmark/benchmark.h>

#include <random>

#include "engine/selection_text.h"
#include "engine/zemlo_terminal.h"
#include "recording_host.h"

namespace {

// Plots a full screen of characters (2048 size-1 cells, 512 size-2) per
// iteration through the classic code path.
void PlotCharacters(benchmark::State& state, int writeMode, bool size2)
{
    RecordingHost host;
    ZemloTerminal terminal(host);
    terminal.SetModeByte(static_cast<uint8_t>((3 << 2) | writeMode));
    terminal.SetCharModeByte(size2 ? ZemloTerminal::CharSize2 : 0);
    const int columns = size2 ? 32 : 64, rows = size2 ? 16 : 32;
    const int cell = size2 ? 16 : 8, line = size2 ? 32 : 16;
    int code = 1;
    for (auto _ : state) {
        for (int r = 0; r < rows; ++r) {
            terminal.m_X = 0;
            terminal.m_Y = r * line;
            for (int c = 0; c < columns; ++c) {
                terminal.PlotCharCode(code);
                code = code == 62 ? 1 : code + 1;
            }
        }
        benchmark::DoNotOptimize(terminal.Display().Pixels()[cell]);
    }
    state.SetItemsProcessed(state.iterations() * columns * rows);
}

void BM_CharsSize1Rewrite(benchmark::State& s) { PlotCharacters(s, ZemloTerminal::ModeRewrite, false); }
void BM_CharsSize1Write(benchmark::State& s) { PlotCharacters(s, ZemloTerminal::ModeWrite, false); }
void BM_CharsSize2Rewrite(benchmark::State& s) { PlotCharacters(s, ZemloTerminal::ModeRewrite, true); }
void BM_CharsSize2Write(benchmark::State& s) { PlotCharacters(s, ZemloTerminal::ModeWrite, true); }
BENCHMARK(BM_CharsSize1Rewrite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CharsSize1Write)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CharsSize2Rewrite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CharsSize2Write)->Unit(benchmark::kMicrosecond);

void BM_LinesRandomEndpoints(benchmark::State& state)
{
    RecordingHost host;
    ZemloTerminal terminal(host);
    std::mt19937 random(42);
    std::uniform_int_distribution<int> coordinate(0, 511);
    int points[1024];
    for (int& p : points)
        p = coordinate(random);
    size_t i = 0;
    for (auto _ : state) {
        terminal.Display().PlotLine(points[i & 1023], points[(i + 1) & 1023], points[(i + 2) & 1023], points[(i + 3) & 1023], terminal.CurrentPen());
        i += 4;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LinesRandomEndpoints);

// Every iteration erases a block that holds something: foreground and
// background trade places each time, so no pixel already holds the erase
// value, whichever the mode gives (a whole-screen erase leaves such pixels
// alone).
void BM_BlockErase(benchmark::State& state)
{
    RecordingHost host;
    ZemloTerminal terminal(host);
    const int size = static_cast<int>(state.range(0));
    const RgbColor colors[] = {RgbColor::Of(255, 144, 0), RgbColor::Of(0, 0, 96)};
    int turn = 0;
    for (auto _ : state) {
        terminal.SetColors(colors[turn], colors[turn ^ 1]);
        turn ^= 1;
        terminal.Display().BlockErase(10, 10, 10 + size - 1, 10 + size - 1, terminal.CurrentPen());
        benchmark::DoNotOptimize(terminal.Display().Pixels()[0]);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BlockErase)->Arg(16)->Arg(128)->Arg(512);

// A full 64 x 32 screen of text, every fourth cell an accented letter or
// another overstrike, copied with the line ends and trimming.
void BM_CopyFullScreenText(benchmark::State& state)
{
    RecordingHost host;
    ZemloTerminal terminal(host);
    const ShadowCell kinds[] = {{u'e', 0x0301, 0, 0}, {u'x', 0, 0, 0}, {u'q', 0x0301, 0, 0}, {u'/', u'\\', 0, 0}};
    for (int row = 0; row < ZemloTerminal::ShadowRows; ++row)
        for (int column = 0; column < ZemloTerminal::ShadowColumns; ++column)
            terminal.Display().SetTextCell(column, row, kinds[(row + column) % 4]);
    const SelectionRegion screen{0, 0, ZemloTerminal::ShadowRows, ZemloTerminal::ShadowColumns};
    for (auto _ : state)
        benchmark::DoNotOptimize(SelectionText(terminal.Display().Text(), screen, TextForm::Copy, true));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CopyFullScreenText)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
