// Writes the libFuzzer dictionaries of the two decoder fuzzers, from the
// decoders' own tables and the classic word layout:
//   classic.dict  three-byte words as the classic fuzzer reads them: every
//                 load-mode word (all 32 mode bytes, with and without the
//                 screen erase), coordinates at the edges, absolute and
//                 relative, with the margin bit, echo codes, load-address
//                 words aimed at the mode 5-7 vectors and character memory,
//                 touch SSF, every NOP subcommand, data words;
//   ascii.dict    every ESC pair and control byte the ASCII decoder acts
//                 on, and coordinate byte groups.
//   make_dictionaries OUTDIR
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/ascii_tables.h"
#include "engine/zemlo_terminal.h"

namespace {

using Entry = std::vector<uint8_t>;

bool WriteDictionary(const std::string& path, const std::vector<Entry>& entries)
{
    std::FILE* out = std::fopen(path.c_str(), "w");
    if (!out)
        return false;
    for (const Entry& entry : entries) {
        std::fputc('"', out);
        for (uint8_t byte : entry)
            std::fprintf(out, "\\x%02X", byte);
        std::fputs("\"\n", out);
    }
    return std::fclose(out) == 0;
}

Entry ClassicWord(uint32_t word)
{
    return {uint8_t(word >> 16), uint8_t(word >> 8), uint8_t(word)};
}

constexpr uint32_t Command(int command) { return uint32_t(command) << 15; }
constexpr uint32_t kDataWord = 1u << 18;

std::vector<Entry> ClassicEntries()
{
    std::vector<Entry> entries;
    for (uint32_t modeByte = 0; modeByte < 32; ++modeByte)
        for (uint32_t erase = 0; erase < 2; ++erase)
            entries.push_back(ClassicWord(Command(1) | 1u << 13 | modeByte << 1 | erase));
    for (uint32_t value : {0u, 1u, 255u, 256u, 496u, 511u})
        for (uint32_t flags = 0; flags < 16; ++flags)  // y, subtract, relative, margin
            entries.push_back(ClassicWord(Command(2) | flags << 9 | value));
    for (uint32_t echo : {0u, 0160u, 0173u, 0175u, 0177u})
        entries.push_back(ClassicWord(Command(3) | echo));
    for (uint32_t address : {0u, uint32_t(TerminalRegisters::AddrMode5Vector), uint32_t(TerminalRegisters::AddrMode6Vector),
                             uint32_t(TerminalRegisters::AddrMode7Vector), 0x2340u, 0x3000u, 0x7FFFu})
        entries.push_back(ClassicWord(Command(4) | address));
    entries.push_back(ClassicWord(Command(5) | 1u << 10 | 1u << 5));
    for (uint32_t sub = 040; sub <= 057; ++sub)
        for (uint32_t code : {0u, 1u, 077u})
            entries.push_back(ClassicWord(Command(0) | sub << 9 | code));
    for (uint32_t data : {0u, 1u, 0x3Fu, 0x1000u, 0x20000u, 0x3FFFFu})
        entries.push_back(ClassicWord(kDataWord | data));
    return entries;
}

std::vector<Entry> AsciiEntries()
{
    std::vector<Entry> entries;
    for (int c = 0; c < 0x80; ++c)
        if (AsciiEscapeFor(c).action != EscapeAction::Unknown)
            entries.push_back({0x1B, uint8_t(c)});
    for (int c = 0; c < 0x20; ++c)
        if (AsciiControlFor(c).action != ControlAction::Ignore)
            entries.push_back({uint8_t(c)});
    // A coordinate: high Y, low Y, high X, low X; and a six-bit data group.
    entries.push_back({0x20, 0x60, 0x20, 0x40});
    entries.push_back({0x3F, 0x7F, 0x3F, 0x5F});
    entries.push_back({0x2F, 0x70, 0x2F, 0x50});
    entries.push_back({0x40, 0x40, 0x40});
    entries.push_back({0x7F, 0x7F, 0x7F});
    return entries;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_dictionaries OUTDIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    if (!WriteDictionary(dir + "/classic.dict", ClassicEntries()) ||
        !WriteDictionary(dir + "/ascii.dict", AsciiEntries())) {
        std::fprintf(stderr, "make_dictionaries: cannot write into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
