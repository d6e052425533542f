// The ASCII protocol's tables: the text table (which memory and code each
// printable byte plots, for M0 and M1 selected), the escape pairs and the
// control characters of PLATO mode.
#include "engine/ascii_tables.h"

#include <array>

namespace {

// Classifies incoming protocol units: printable bytes become a memory and code to plot, escape and
// control characters become an action with a parameter, and 6-bit metadata codes become text
// characters. The text table is written out densely, one row per byte, while the escape, control
// and metadata arrays are expanded at compile time from short lists or code ranges. The lookup
// functions at the end bound or wrap their argument and then index these arrays directly. All data
// is constant, so lookups can be made in any order and returned references stay valid for the
// whole run.
constexpr AsciiTextEntry M0(int code) { return {0, static_cast<int8_t>(code)}; }
// M1 codes run past 077, up to 0111 (73), so they are not limited to six bits but still fit
// int8_t. The cast is required because braces reject narrowing from a non-constant int.
constexpr AsciiTextEntry M1(int code) { return {1, static_cast<int8_t>(code)}; }
// The negative memory is what makes Defined() false. Code 0 cannot serve as the marker, because
// M0(000) is the colon.
constexpr AsciiTextEntry None{-1, 0};

// The member names tell which memory is selected, not where the glyph lives. Byte 0x41 with M0
// selected plots M1 code 001, and byte 0x21 with M1 selected plots M0 code 050, the slash.
struct TextRow {
    AsciiTextEntry m0Selected;
    AsciiTextEntry m1Selected;
};

// Rows are found by position: byte 0x41 is row 0x41 - 0x20 = 33, so a row inserted or dropped
// shifts every byte after it.
constexpr int kFirstTextByte = 0x20;

// Bytes 0x20-0x7F; codes in octal, as the glyph table numbers them.
constexpr TextRow kTextTable[] = {
    {M0(055), M0(055)},   // 20 space
    {M0(070), M0(050)},   // 21 !      /
    {M0(067), M1(060)},   // 22 "      ≣
    {M1(000), M1(033)},   // 23 #      ˜
    {M0(053), M0(065)},   // 24 $      ⇦
    {M0(063), M1(054)},   // 25 %      ≠
    {M1(053), M1(040)},   // 26 &      ↑
    {M0(066), M1(041)},   // 27 '      →
    {M0(051), M1(042)},   // 28 (      ↓
    {M0(052), M1(043)},   // 29 )      ←
    {M0(047), M0(064)},   // 2A *      ×
    {M0(045), M1(045)},   // 2B +      Σ
    {M0(056), M1(046)},   // 2C ,      Δ
    {M0(046), M1(047)},   // 2D -      ∪
    {M0(057), M1(050)},   // 2E .      ∩
    {M0(050), M0(060)},   // 2F /      ÷
    {M0(033), M1(061)},   // 30 0      α
    {M0(034), M1(062)},   // 31 1      β
    {M0(035), M1(063)},   // 32 2      δ
    {M0(036), M1(064)},   // 33 3      λ
    {M0(037), M1(065)},   // 34 4      μ
    {M0(040), M1(066)},   // 35 5      π
    {M0(041), M1(067)},   // 36 6      ρ
    {M0(042), M1(070)},   // 37 7      σ
    {M0(043), M1(071)},   // 38 8      ω
    {M0(044), M1(072)},   // 39 9      ≤
    {M0(000), M1(073)},   // 3A :      ≥
    {M0(071), M1(074)},   // 3B ;      Θ
    {M0(072), M1(0100)},  // 3C <      ⦓
    {M0(054), M1(057)},   // 3D =      °
    {M0(073), M1(0101)},  // 3E >      ⦔
    {M0(075), M0(076)},   // 3F ?      ⪢
    {M1(075), M1(0102)},  // 40 @      ©
    {M1(001), M1(034)},   // 41 A      ¨
    {M1(002), M1(0103)},  // 42 B      ▫
    {M1(003), M1(0110)},  // 43 C      ○
    {M1(004), M1(0104)},  // 44 D      ◆
    {M1(005), M1(0105)},  // 45 E      ✕
    {M1(006), M1(036)},   // 46 F      ´
    {M1(007), M1(0111)},  // 47 G      ¸
    {M1(010), M1(0106)},  // 48 H      ˇ
    {M1(011), M1(0107)},  // 49 I      ↕
    {M1(012), M1(056)},   // 4A J      |
    {M1(013), None},      // 4B K
    {M1(014), None},      // 4C L
    {M1(015), None},      // 4D M
    {M1(016), None},      // 4E N
    {M1(017), None},      // 4F O
    {M1(020), None},      // 50 P
    {M1(021), None},      // 51 Q
    {M1(022), None},      // 52 R
    {M1(023), None},      // 53 S
    {M1(024), None},      // 54 T
    {M1(025), None},      // 55 U
    {M1(026), None},      // 56 V
    {M1(027), None},      // 57 W
    {M1(030), None},      // 58 X
    {M1(031), None},      // 59 Y
    {M1(032), None},      // 5A Z
    {M0(061), None},      // 5B [
    {M1(076), None},      // 5C backslash
    {M0(062), None},      // 5D ]
    {M1(035), None},      // 5E ^
    {M0(074), None},      // 5F _
    {M1(037), None},      // 60 `
    {M0(001), None},      // 61 a
    {M0(002), None},      // 62 b
    {M0(003), None},      // 63 c
    {M0(004), None},      // 64 d
    {M0(005), None},      // 65 e
    {M0(006), None},      // 66 f
    {M0(007), None},      // 67 g
    {M0(010), None},      // 68 h
    {M0(011), None},      // 69 i
    {M0(012), None},      // 6A j
    {M0(013), None},      // 6B k
    {M0(014), None},      // 6C l
    {M0(015), None},      // 6D m
    {M0(016), None},      // 6E n
    {M0(017), None},      // 6F o
    {M0(020), None},      // 70 p
    {M0(021), None},      // 71 q
    {M0(022), None},      // 72 r
    {M0(023), None},      // 73 s
    {M0(024), None},      // 74 t
    {M0(025), None},      // 75 u
    {M0(026), None},      // 76 v
    {M0(027), None},      // 77 w
    {M0(030), None},      // 78 x
    {M0(031), None},      // 79 y
    {M0(032), None},      // 7A z
    {M1(051), None},      // 7B {
    {M1(056), None},      // 7C |
    {M1(052), None},      // 7D }
    {M1(044), None},      // 7E ~
    {None, None},         // 7F DEL
};
constexpr int kTextRows = static_cast<int>(sizeof kTextTable / sizeof kTextTable[0]);
// 0x80 - 0x20 gives 96 rows. This catches a missing or extra row at compile time, but not two rows
// that have been swapped.
static_assert(kTextRows == 0x80 - kFirstTextByte, "one row per byte 0x20-0x7F");

// The byte c becomes the index into the expanded table; as a uint8_t it cannot exceed the 256
// entries.
struct EscapeDefinition {
    uint8_t c;
    EscapeEntry entry;
};

// The meaning of param depends on the action: a field state for StartField, a memory for
// SelectMemory (letter minus 'B', so 'E' gives 3), a control code for CharControl. Those control
// codes use the numbering of ZemloTerminal::ApplyControlCode, where 016 moves up by a script step.
// Order in the list is free, but if a byte were listed twice the later entry would win silently.
constexpr EscapeDefinition kEscapeDefinitions[] = {
    {0x02, {EscapeAction::EnterPlato, 0, "Still in PLATO terminal mode"}},
    {0x03, {EscapeAction::LeavePlato, 0, "Leaving PLATO terminal mode"}},
    {0x0C, {EscapeAction::FullErase, 0, "Full screen erase"}},
    {0x11, {EscapeAction::WriteMode, 0, nullptr}},  // DC1 inverse
    {0x12, {EscapeAction::WriteMode, 3, nullptr}},  // DC2 write
    {0x13, {EscapeAction::WriteMode, 2, nullptr}},  // DC3 erase
    {0x14, {EscapeAction::WriteMode, 1, nullptr}},  // DC4 rewrite
    {0x16, {EscapeAction::XorMode, 2, "load mode xor"}},
    {'2', {EscapeAction::StartField, 1, "Start load coordinate"}},
    {'@', {EscapeAction::CharControl, 016, "Superscript"}},
    {'A', {EscapeAction::CharControl, 017, "Subscript"}},
    {'B', {EscapeAction::SelectMemory, 0, nullptr}},
    {'C', {EscapeAction::SelectMemory, 1, nullptr}},
    {'D', {EscapeAction::SelectMemory, 2, nullptr}},
    {'E', {EscapeAction::SelectMemory, 3, nullptr}},
    {'F', {EscapeAction::SelectMemory, 4, nullptr}},
    {'G', {EscapeAction::SelectMemory, 5, nullptr}},
    {'H', {EscapeAction::SelectMemory, 6, nullptr}},
    {'I', {EscapeAction::SelectMemory, 7, nullptr}},
    {'J', {EscapeAction::CharControl, 030, "Horizontal writing mode"}},
    {'K', {EscapeAction::CharControl, 031, "Vertical writing mode"}},
    {'L', {EscapeAction::CharControl, 032, "Forward writing mode"}},
    {'M', {EscapeAction::CharControl, 033, "Reverse writing mode"}},
    {'N', {EscapeAction::CharControl, 034, "Normal size writing mode"}},
    {'O', {EscapeAction::CharControl, 035, "Double size writing mode"}},
    {'P', {EscapeAction::DataMode, 2, nullptr}},
    {'Q', {EscapeAction::StartField, 4, "Start SSF"}},
    {'R', {EscapeAction::StartField, 10, "Start ext"}},
    {'S', {EscapeAction::DataMode, 2, nullptr}},
    {'T', {EscapeAction::DataMode, 5, nullptr}},
    {'U', {EscapeAction::DataMode, 6, nullptr}},
    {'V', {EscapeAction::DataMode, 7, nullptr}},
    {'W', {EscapeAction::StartField, 3, "Start LDA"}},
    {'X', {EscapeAction::StartField, 11, "Start load plato meta data"}},
    {'Y', {EscapeAction::StartField, 2, "Start LDE"}},
    {'Z', {EscapeAction::SetMargin, 0, nullptr}},
    {'a', {EscapeAction::StartField, 5, "Start foreground color"}},
    {'b', {EscapeAction::StartField, 6, "Start background color"}},
    {'c', {EscapeAction::StartField, 8, "Start paint"}},
    {'g', {EscapeAction::StartField, 7, "Start grayscale foreground color"}},
};

// Here c must stay below 0x20; a larger value would index past the table while it is built and
// stop compilation.
struct ControlDefinition {
    uint8_t c;
    ControlEntry entry;
};

// For 0x08-0x0D the parameter is the byte itself in octal, such as 0x0A and 012. Carriage return
// has its own action although it carries code 015 in the same series.
constexpr ControlDefinition kControlDefinitions[] = {
    {0x08, {ControlAction::CharControl, 010, "backspace"}},
    {0x09, {ControlAction::CharControl, 011, "tab"}},
    {0x0A, {ControlAction::CharControl, 012, "linefeed"}},
    {0x0B, {ControlAction::CharControl, 013, "vertical tab"}},
    {0x0C, {ControlAction::CharControl, 014, "form feed"}},
    {0x0D, {ControlAction::CarriageReturn, 015, nullptr}},
    {0x19, {ControlAction::BlockEraseMode, 4, nullptr}},  // EM
    {0x1C, {ControlAction::DataMode, 0, nullptr}},        // FS dots
    {0x1D, {ControlAction::LineMode, 1, nullptr}},        // GS lines
    {0x1E, {ControlAction::Skip, 0, "pni start download, ignoring next 3 commands"}},
    {0x1F, {ControlAction::DataMode, 3, nullptr}},  // US text
};

constexpr int kEscapeCodes = 256;
constexpr int kControlCodes = 0x20;

constexpr std::array<EscapeEntry, kEscapeCodes> BuildEscapes()
{
    std::array<EscapeEntry, kEscapeCodes> table{};
    // Bytes without a definition must still give a usable entry. Filling them explicitly keeps the
    // default independent of which enumerator happens to be zero.
    for (EscapeEntry& e : table)
        e = {EscapeAction::Unknown, 0, nullptr};
    // Must follow the fill above, which would otherwise wipe the definitions.
    for (const EscapeDefinition& d : kEscapeDefinitions)
        table[d.c] = d.entry;
    return table;
}

constexpr std::array<ControlEntry, kControlCodes> BuildControls()
{
    std::array<ControlEntry, kControlCodes> table{};
    // Control characters not listed, such as 0x07, end up as Ignore with no trace text.
    for (ControlEntry& e : table)
        e = {ControlAction::Ignore, 0, nullptr};
    for (const ControlDefinition& d : kControlDefinitions)
        table[d.c] = d.entry;
    return table;
}

// Codes left unset stay 0, meaning no character; AsciiDecoder::MetaDataByte drops them from the
// text. Code 0 is among them, and that method takes it as the end of the field before any lookup.
constexpr std::array<char16_t, 64> BuildMetaDataChars()
{
    std::array<char16_t, 64> table{};
    // Code 1 gives 'a' and code 26 gives 'z'; there are no capitals in this mapping.
    for (int code = 1; code <= 26; ++code)
        table[code] = static_cast<char16_t>(u'a' + code - 1);
    // Digits continue directly after the letters: 27 gives '0' and 36 gives '9'.
    for (int code = 27; code <= 36; ++code)
        table[code] = static_cast<char16_t>(u'0' + code - 27);
    // The remaining characters are scattered, leaving 37, 39, 41-43 and 46-62 empty.
    table[38] = u'-';
    table[40] = u'/';
    table[44] = u'=';
    table[45] = u' ';
    // The semicolon differs from the text table, which plots it from M0 code 071 (57), so neither
    // table can be derived from the other.
    table[63] = u';';
    return table;
}

constexpr std::array<EscapeEntry, kEscapeCodes> kEscapes = BuildEscapes();
constexpr std::array<char16_t, 64> kMetaDataChars = BuildMetaDataChars();
constexpr std::array<ControlEntry, kControlCodes> kControls = BuildControls();

}  // namespace

// Any int is accepted. A byte outside the table and a byte without a character both return None,
// so callers need only test Defined().
AsciiTextEntry AsciiTextFor(int byte, AsciiTextColumn column)
{
    const int row = byte - kFirstTextByte;
    // Byte 0x1F gives row -1 and 0x80 gives row 96; both must be turned away before the array is
    // indexed.
    if (row < 0 || row >= kTextRows)
        return None;
    return column == AsciiTextColumn::M0 ? kTextTable[row].m0Selected : kTextTable[row].m1Selected;
}

// The result is always a valid entry, since the argument wraps modulo 256: 0x141 finds the same
// entry as 'A' (0x41).
const EscapeEntry& AsciiEscapeFor(int c)
{
    // The cast comes before the remainder because a signed -1 % 256 would be -1; unsigned, it
    // becomes 255.
    return kEscapes[static_cast<unsigned>(c) % kEscapeCodes];
}

// Wrapping modulo 32 means a printable byte also finds an entry: '*' (0x2A) gives that of linefeed
// (0x0A). The caller has to know that c is a control character before asking.
const ControlEntry& AsciiControlFor(int c)
{
    return kControls[static_cast<unsigned>(c) % kControlCodes];
}

// Only the low six bits count, so 65 is read as code 1 and gives 'a'. Test the result for 0 before
// appending it to text.
char16_t MetaDataCharFor(int code)
{
    return kMetaDataChars[static_cast<unsigned>(code) & 63];
}
