// Fuzz target: the classic protocol decoder. After the set-up byte every
// three bytes are one 19-bit output word, most significant byte first.
// Then a no-op word from the connection must still be decoded.
#include "fuzz_terminal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    FuzzTerminal::Input input(FuzzSetup(data[0]), ConnModeClassic);
    ZemloTerminal& terminal = input.fuzz.terminal;
    for (size_t i = 1; i + 3 <= size; i += 3) {
        const int word = ((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]) & 0x7FFFF;
        terminal.DecodeWord(word, false);
    }
    input.fuzz.ExpectLiveAfter(0);  // a no-op word
    return 0;
}
