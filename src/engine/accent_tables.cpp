// Accent and overstrike data; see accent_tables.h.
#include "engine/accent_tables.h"

#include <algorithm>

#include "engine/key_tables.h"

namespace {
// The paste rows below write this key as a literal 074, so a new value has to be entered there as
// well.
constexpr int kKeyAccess = 074;

// The thirteen overstrikes that are not an accent over a letter or a space.
const OverstrikeRow kOtherOverstrikes[] = {
    {{u'/', u'\\'}, u'\u2715'},            // ✕
    {{u'<', u'('}, u'\u2993'},             // ⦓
    {{u'>', u')'}, u'\u2994'},             // ⦔
    {{u'A', u'E'}, u'\u00C6'},             // Æ
    {{u'A', u'\u00B0'}, u'\u00C5'},        // Å
    {{u'O', u'/'}, u'\u00D8'},             // Ø
    {{u'_', u'_', u'c'}, u'\u00A9'},       // ©
    {{u'a', u'e'}, u'\u00E6'},             // æ
    {{u'a', u'\u00B0'}, u'\u00E5'},        // å
    {{u'o', u'/'}, u'\u00F8'},             // ø
    {{u'\u2191', u'\u2190', u'\u2193'}, u'\u25C6'},  // ↑ ← ↓ gives ◆
    {{u'\u2191', u'\u2193'}, u'\u2195'},   // ↕
    {{u'\u2229', u'\u222A'}, u'\u25AB'},   // ∩ ∪ gives ▫
};

// Characters beyond ASCII with keys of their own (or made of space, ACCESS
// and an accent).
const PasteCharacter kOtherPasteCharacters[] = {
    {u'\u00A8', PackKeys(0100, 074, 0125)}, {u'\u00A9', PackKeys(074, 0143)},       {u'\u00B4', PackKeys(0100, 074, 0105)},
    {u'\u00B8', PackKeys(0100, 074, 0103)}, {u'\u00B9', PackKeys(074, 0117)},       {u'\u00C5', PackKeys(074, 0152)},
    {u'\u00C6', PackKeys(074, 0147)},       {u'\u00D7', PackKeys(012)},             {u'\u00D8', PackKeys(074, 0150)},
    {u'\u00E5', PackKeys(074, 0112)},       {u'\u00E6', PackKeys(074, 0107)},       {u'\u00F7', PackKeys(013)},
    {u'\u00F8', PackKeys(074, 0110)},       {u'\u02C7', PackKeys(0100, 074, 0126)}, {u'\u02DC', PackKeys(0100, 074, 0116)},
    {u'\u0394', PackKeys(057)},             {u'\u0398', PackKeys(074, 0124)},       {u'\u03A3', PackKeys(056)},
    {u'\u03B1', PackKeys(074, 0101)},       {u'\u03B2', PackKeys(074, 0102)},       {u'\u03B4', PackKeys(074, 0104)},
    {u'\u03BB', PackKeys(074, 0114)},       {u'\u03BC', PackKeys(074, 0115)},       {u'\u03C0', PackKeys(074, 0120)},
    {u'\u03C1', PackKeys(074, 0122)},       {u'\u03C3', PackKeys(074, 0123)},       {u'\u03C9', PackKeys(074, 0127)},
    {u'\u2190', PackKeys(074, 0141)},       {u'\u2191', PackKeys(074, 0167)},       {u'\u2192', PackKeys(074, 0144)},
    {u'\u2193', PackKeys(074, 0170)},       {u'\u2195', PackKeys(074, 0137)},       {u'\u21E6', PackKeys(015)},
    {u'\u2229', PackKeys(053)},             {u'\u222A', PackKeys(052)},             {u'\u2260', PackKeys(074, 0133)},
    {u'\u2263', PackKeys(074, 0173)},       {u'\u2264', PackKeys(074, 040)},        {u'\u2265', PackKeys(074, 041)},
    {u'\u25AB', PackKeys(074, 0157)},       {u'\u25C6', PackKeys(074, 0146)},       {u'\u25CB', PackKeys(074, 012)},
    {u'\u2715', PackKeys(074, 052)},        {u'\u2993', PackKeys(074, 000)},        {u'\u2994', PackKeys(074, 001)},
    {u'\u2AA2', PackKeys(074, 006)},
};

// Binary search: the table must be sorted by character, as BuildUnicodePasteTable leaves it. A
// character without a row gives kNoKeys.
uint32_t KeysOf(const std::vector<PasteCharacter>& table, char16_t character)
{
    auto it = std::lower_bound(table.begin(), table.end(), character,
                               [](const PasteCharacter& row, char16_t c) { return row.character < c; });
    return it != table.end() && it->character == character ? it->keys : kNoKeys;
}

// The keys of a base letter: its own key, or ACCESS and a key for alpha
// and omega.
uint32_t BaseLetterKeys(char16_t base)
{
    if (base < 128)
        return kCharacterKeys[base];
    // Searches the raw rows, not UnicodePasteTable(): this runs while that table is being built,
    // and calling it here would re-enter the initialization of its static.
    for (const PasteCharacter& other : kOtherPasteCharacters)
        if (other.character == base)
            return other.keys;
    return kNoKeys;
}

// The key for a combining mark. For an unknown mark the -1 becomes 0xFF in AppendKeys, the same
// byte as an unused slot.
int AccentKeyOf(char16_t mark)
{
    for (const Accent& accent : kAccents)
        if (accent.mark == mark)
            return accent.platoKey;
    return -1;
}

// Joins the three sources, 170 + 7 + 13 = 190 rows. A key shorter than four units is filled up
// with zeros by the array's initialization, which is the padding a lookup key needs too.
std::vector<OverstrikeRow> BuildOverstrikeTable()
{
    std::vector<OverstrikeRow> rows;
    for (const ComposedLetter& letter : kComposedLetters)
        rows.push_back({{letter.base, letter.mark}, letter.composed});
    for (const Accent& accent : kAccents)
        rows.push_back({{u' ', accent.mark}, accent.spacingForm});
    rows.insert(rows.end(), std::begin(kOtherOverstrikes), std::end(kOtherOverstrikes));
    // Arrays compare unit by unit from the first. LookUpOverstrike searches with the same
    // comparison, so the two must change together.
    std::sort(rows.begin(), rows.end(), [](const OverstrikeRow& a, const OverstrikeRow& b) { return a.key < b.key; });
    return rows;
}

// Builds 170 + 7 + 46 = 223 rows. A composed letter is typed as its base letter, ACCESS and the
// accent's key; a mark alone as ACCESS and the accent's key.
std::vector<PasteCharacter> BuildUnicodePasteTable()
{
    std::vector<PasteCharacter> rows;
    for (const ComposedLetter& letter : kComposedLetters)
        rows.push_back({letter.composed, AppendKeys(BaseLetterKeys(letter.base), {kKeyAccess, AccentKeyOf(letter.mark)})});
    for (const Accent& accent : kAccents)
        rows.push_back({accent.mark, PackKeys(kKeyAccess, accent.platoKey)});
    rows.insert(rows.end(), std::begin(kOtherPasteCharacters), std::end(kOtherPasteCharacters));
    std::sort(rows.begin(), rows.end(),
              [](const PasteCharacter& a, const PasteCharacter& b) { return a.character < b.character; });
    return rows;
}
}  // namespace

// The last column is the key that makes the accent. The spacing forms U+00A8, U+00B4, U+00B8 and
// U+02C7 repeat it as the third key of their rows in kOtherPasteCharacters, so a changed key has
// to be changed in both places.
const Accent kAccents[kAccentCount] = {
    {u'\u0300', u'`', 0121},       // grave
    {u'\u0301', u'\u00B4', 0105},  // acute
    {u'\u0302', u'^', 0130},       // circumflex
    {u'\u0303', u'~', 0116},       // tilde
    {u'\u0308', u'\u00A8', 0125},  // diaeresis
    {u'\u030C', u'\u02C7', 0126},  // caron
    {u'\u0327', u'\u00B8', 0103},  // cedilla
};

// The array size is fixed in the header: extra generated rows do not compile, while missing ones
// would be zero-filled, so the count has to follow the generated data.
const ComposedLetter kComposedLetters[kComposedLetterCount] = {
#include "composed_letters.inc"
};

// Finds the first 0xFF byte, counting from the lowest, and writes the new keys from there.
// Appending 074 and 0105 to 0xFFFFFF61 puts 0x3C in byte 1 and 0x45 in byte 2, giving 0xFF453C61.
uint32_t AppendKeys(uint32_t packed, std::initializer_list<int> keys)
{
    int used = 0;
    while (used < 4 && ((packed >> (8 * used)) & 0xFF) != 0xFF)
        ++used;
    for (int key : keys) {
        if (used >= 4)
            break;
        // An unused slot holds 0xFF, so it has to be cleared first; OR alone would leave it at
        // 0xFF.
        packed &= ~(0xFFu << (8 * used));
        packed |= static_cast<uint32_t>(key & 0xFF) << (8 * used);
        ++used;
    }
    return packed;
}

const std::vector<OverstrikeRow>& OverstrikeTable()
{
    static const std::vector<OverstrikeRow> table = BuildOverstrikeTable();
    return table;
}

// All four units must match, in the order the table has them: '/' then '\\' gives U+2715, while
// '\\' then '/' has no row and gives 0.
char16_t LookUpOverstrike(const std::array<char16_t, 4>& key)
{
    const std::vector<OverstrikeRow>& table = OverstrikeTable();
    auto it = std::lower_bound(table.begin(), table.end(), key,
                               [](const OverstrikeRow& row, const std::array<char16_t, 4>& k) { return row.key < k; });
    return it != table.end() && it->key == key ? it->result : 0;
}

const std::vector<PasteCharacter>& UnicodePasteTable()
{
    static const std::vector<PasteCharacter> table = BuildUnicodePasteTable();
    return table;
}

uint32_t UnicodePasteKeys(char16_t character)
{
    return KeysOf(UnicodePasteTable(), character);
}
