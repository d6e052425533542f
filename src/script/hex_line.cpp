// HexLine: bytes as a line of hex; see hex_line.h.
#include "script/hex_line.h"

#include <cstdio>

std::string HexLine(const unsigned char* data, int length)
{
    std::string out;
    char byte[4];
    for (int i = 0; i < length; ++i) {
        std::snprintf(byte, sizeof byte, i ? " %02x" : "%02x", data[i]);
        out += byte;
    }
    return out;
}
