// Fuzz target: the ASCII protocol decoder. After the set-up byte every byte
// is one unit, except that ESC joins the byte after it into an escape pair,
// as the connection frames them. Bytes with the top bit set and NULs are
// passed on too, although a connection does not deliver them. Then ESC STX
// from the connection must still be decoded.
#include "fuzz_terminal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    FuzzTerminal::Input input(FuzzSetup(data[0]), ConnModeAscii);
    ZemloTerminal& terminal = input.fuzz.terminal;
    for (size_t i = 1; i < size; ++i) {
        int unit = data[i];
        if (unit == 0x1B && i + 1 < size)
            unit = 0x1B00 | data[++i];
        terminal.DecodeWord(unit, true);
    }
    input.fuzz.ExpectLiveAfter(0x1B02);  // ESC STX
    return 0;
}
