// paste_table: lists which characters plain paste types as which PLATO
// keys, from the engine's own tables: one line per character, its code
// point, the character (control characters by name) and the keys in octal.
// Characters not listed are skipped by a paste.
#include <cstdio>
#include <string>

#include "engine/accent_tables.h"
#include "engine/key_tables.h"
#include "engine/paste_tables.h"
#include "engine/utf8.h"

namespace {
void PrintRow(char16_t character, uint32_t keys)
{
    std::string shown = character == u'\t' ? "TAB" : character == u'\n' ? "LF" : Utf8Of(character);
    if (character >= 0x0300 && character <= 0x033F)
        shown = "(combining)";
    std::printf("U+%04X\t%s\t", static_cast<unsigned>(character), shown.c_str());
    for (int i = 0; i < 4; ++i) {
        const uint32_t key = (keys >> (8 * i)) & 0xFF;
        if (key != 0xFF)
            std::printf(i ? " %03o" : "%03o", static_cast<unsigned>(key));
    }
    std::printf("\n");
}
}  // namespace

int main()
{
    const std::array<uint32_t, 128>& plain = PlainPasteTable();
    for (int c = 0; c < 128; ++c)
        if (plain[c] != kNoKeys)
            PrintRow(static_cast<char16_t>(c), plain[c]);
    for (const PasteCharacter& row : UnicodePasteTable())
        PrintRow(row.character, row.keys);
    return 0;
}
