// Fuzz target: test data files (traces replayed as host output). Whatever
// the lines hold, the replay delivers 19-bit words only: never a status
// code, never the pacing bit; the look for words before it agrees with the
// replay and leaves it to start from the beginning.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "net/test_connection.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "r");
    if (!file)
        return 0;
    ZemloTestConnection replay(file);
    std::string firstLine;
    const bool hasWords = replay.HasWords(firstLine);
    if (firstLine.size() > ZemloTestConnection::kShownLineLength || (hasWords && !firstLine.empty()))
        std::abort();
    bool replayed = false;
    for (int word = replay.NextWord(); word != WordNone; word = replay.NextWord()) {
        if (word < 0 || word > 0x7FFFF)
            std::abort();
        replayed = true;
    }
    if (replayed != hasWords)
        std::abort();
    return 0;
}
