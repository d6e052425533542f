// Paste tables. Plain paste types what the keyboard types for the same
// character; a CDC Cyber printout has capitals only, so its letters are
// the small-letter keys, an apostrophe shifts the next character, and a
// few characters stand for the symbols the printout could not print.
#include "engine/paste_tables.h"

#include "engine/key_tables.h"

namespace {
constexpr int kKeyTab = 014;
constexpr int kKeyNext = 026;
constexpr int kKeySpace = 0100;

struct PrintoutKey {
    char character;
    int key;
};

// Where a printout differs from the single keys of plain paste.
const PrintoutKey kPrintoutDifferences[] = {
    {'!', 021}, {'"', 012}, {'#', 013}, {'&', 020}, {'\'', kPrintoutShift}, {'@', 0140},
    {'\\', 064}, {'^', 074}, {'_', 015}, {'`', kPrintoutNoKey}, {'{', kPrintoutNoKey},
    {'|', kPrintoutNoKey}, {'}', kPrintoutNoKey}, {'~', kPrintoutNoKey},
};

std::array<uint32_t, 128> BuildPlainTable()
{
    std::array<uint32_t, 128> table;
    table.fill(kNoKeys);
    for (int c = 0x21; c < 0x7F; ++c)
        table[c] = kCharacterKeys[c];
    table['\t'] = SingleKey(kKeyTab);
    table['\n'] = SingleKey(kKeyNext);
    table[' '] = SingleKey(kKeySpace);
    return table;
}

std::array<int, 128> BuildPrintoutTable()
{
    std::array<int, 128> table;
    table.fill(kPrintoutNoKey);
    const std::array<uint32_t, 128>& plain = PlainPasteTable();
    for (int c = 0; c < 128; ++c)
        if (IsSingleKey(plain[c]))
            table[c] = static_cast<int>(plain[c] & 0xFF);
    for (int c = 'A'; c <= 'Z'; ++c)
        table[c] = table[c - 'A' + 'a'];
    for (const PrintoutKey& difference : kPrintoutDifferences)
        table[static_cast<unsigned char>(difference.character)] = difference.key;
    return table;
}
}  // namespace

const std::array<uint32_t, 128>& PlainPasteTable()
{
    static const std::array<uint32_t, 128> table = BuildPlainTable();
    return table;
}

const std::array<int, 128>& PrintoutPasteTable()
{
    static const std::array<int, 128> table = BuildPrintoutTable();
    return table;
}
