// The tables that turn pasted text into PLATO keys; see paste_tables.cpp.
// Characters of 128 and above come from UnicodePasteKeys (accent_tables.h).
#pragma once

#include <array>
#include <cstdint>

// Plain paste: a character below 128 to its packed key sequence, or
// kNoKeys. The keys a typed character gives, plus TAB, line feed and space.
const std::array<uint32_t, 128>& PlainPasteTable();

constexpr int kPrintoutNoKey = -1;
constexpr int kPrintoutShift = -2;  // the printout's shift prefix
// Printout paste: a character below 128 to one PLATO key, kPrintoutNoKey
// or kPrintoutShift.
const std::array<int, 128>& PrintoutPasteTable();
