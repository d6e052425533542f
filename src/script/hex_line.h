// HexLine: bytes as one line of a sent-byte record (zemlo-run's and the
// window's `sent` step, zemlo-replay --sent, zemlo-testhost --record).
#pragma once

#include <string>

// Two-digit lowercase hex bytes separated by spaces.
std::string HexLine(const unsigned char* data, int length);
