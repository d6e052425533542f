// DecodePosition: where the terminal is in the host's output, as every
// trace line shows it (the word being decoded, the count of words decoded
// and the classic word count).
//
// The terminal owns it and counts each unit it hands to a decoder; the
// classic decoder keeps the word count, which load-mode words can set. A
// value type; GUI thread only.
#pragma once

#include <cstdint>

struct DecodePosition {
    uint32_t word = 0;      // the unit being decoded; 0 between units
    uint32_t sequence = 0;  // units decoded so far, this one included
    int wordCount = 0;      // the classic word count, 7 bits
};
