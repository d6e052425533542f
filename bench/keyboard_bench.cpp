// Key to wire: from the window's key event through the keyboard translation
// and SendKey to the key's bytes arriving at a loopback host, over a real
// host connection. A key press the translation consumes (Return: NEXT) and
// a typed character (the key-down passes on, the character event sends).
#include <benchmark/benchmark.h>

#include "engine/keyboard.h"
#include "key_host.h"

namespace {

void BM_KeyDownToWire(benchmark::State& state)
{
    KeyEvent returnKey;
    returnKey.code = PcKeyReturn;
    MeasureKeyToWire(state, [&](ZemloTerminal& terminal) { terminal.HandleKeyDown(returnKey); });
}
BENCHMARK(BM_KeyDownToWire)->Iterations(20000)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_TypedCharacterToWire(benchmark::State& state)
{
    KeyEvent keyA;
    keyA.code = 'A';
    KeyEvent characterA;
    characterA.code = 'a';
    MeasureKeyToWire(state, [&](ZemloTerminal& terminal) {
        if (!terminal.HandleKeyDown(keyA))
            terminal.HandleKeyChar(characterA);
    });
}
BENCHMARK(BM_TypedCharacterToWire)->Iterations(20000)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
