// Keyboard tables: typed characters, Alt combinations and special keys to
// PLATO keys; the ASCII protocol's byte for each PLATO key, the
// flow-control substitutions, and the keys MicroTutor reads.
#include "engine/key_tables.h"

// Rows of eight keys, octal 000 to 170.
const int16_t kKeyToAscii[128] = {
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37,  // 000
    0x38, 0x39, 0x26, 0x60, 0x0A, 0x5E, 0x2B, 0x2D,  // 010
    0x13, 0x04, 0x07, 0x08, 0x7B, 0x0B, 0x0D, 0x1A,  // 020
    0x02, 0x12, 0x01, 0x03, 0x7D, 0x0C, kNoAscii, kNoAscii,  // 030
    0x3C, 0x3E, 0x5B, 0x5D, 0x24, 0x25, 0x5F, 0x7C,  // 040
    0x2A, 0x28, 0x40, 0x27, 0x1C, 0x5C, 0x23, 0x7E,  // 050
    0x17, 0x05, 0x14, 0x19, 0x7F, 0x09, 0x1E, 0x18,  // 060
    0x0E, 0x1D, 0x11, 0x16, 0x00, 0x0F, kNoAscii, kNoAscii,  // 070
    0x20, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67,  // 100
    0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F,  // 110
    0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77,  // 120
    0x78, 0x79, 0x7A, 0x3D, 0x3B, 0x2F, 0x2E, 0x2C,  // 130
    0x1F, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47,  // 140
    0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F,  // 150
    0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57,  // 160
    0x58, 0x59, 0x5A, 0x29, 0x3A, 0x3F, 0x21, 0x22,  // 170
};

const FlowControlSubstitution kFlowControlSubstitutions[kFlowControlSubstitutionCount] = {
    {0x00, 2, {0x1B, 0x1D}}, {0x05, 2, {0x1B, 0x04}}, {0x09, 1, {0x0A, 0}},
    {0x0A, 1, {0x09, 0}},    {0x11, 1, {0x05, 0}},    {0x13, 1, {0x17, 0}},
    {0x17, 2, {0x1B, 0x17}}, {0x27, 1, {0x7C, 0}},    {0x7C, 1, {0x27, 0}},
};

// Indexed by ASCII byte; values are PLATO key codes in octal. The only key
// not delivered as itself is 054, which MicroTutor reads as 034.
const int16_t kAsciiToMtutor[128] = {
    0074, 0032, 0030, 0033, 0021, 0061, -1, 0022,  // 0x00
    0023, 0065, 0014, 0025, 0035, 0026, 0070, 0075,  // 0x08
    -1, 0072, 0031, 0020, 0062, -1, 0073, 0060,  // 0x10
    0067, 0063, 0027, -1, 0034, 0071, 0066, 0140,  // 0x18
    0100, 0176, 0177, 0056, 0044, 0045, 0012, 0053,  // 0x20
    0051, 0173, 0050, 0016, 0137, 0017, 0136, 0135,  // 0x28
    0000, 0001, 0002, 0003, 0004, 0005, 0006, 0007,  // 0x30
    0010, 0011, 0174, 0134, 0040, 0133, 0041, 0175,  // 0x38
    0052, 0141, 0142, 0143, 0144, 0145, 0146, 0147,  // 0x40
    0150, 0151, 0152, 0153, 0154, 0155, 0156, 0157,  // 0x48
    0160, 0161, 0162, 0163, 0164, 0165, 0166, 0167,  // 0x50
    0170, 0171, 0172, 0042, 0055, 0043, 0015, 0046,  // 0x58
    0013, 0101, 0102, 0103, 0104, 0105, 0106, 0107,  // 0x60
    0110, 0111, 0112, 0113, 0114, 0115, 0116, 0117,  // 0x68
    0120, 0121, 0122, 0123, 0124, 0125, 0126, 0127,  // 0x70
    0130, 0131, 0132, 0024, 0047, 0034, 0057, 0064,  // 0x78
};

// Typed character 0-127 to the packed key sequence it sends: up to four
// PLATO keys, first key in the lowest byte, 0xFF = no key.
const uint32_t kCharacterKeys[128] = {
    kNoKeys,  // Ctrl-@
    0xFFFFFF12,  // Ctrl-A
    0xFFFFFF18,  // Ctrl-B
    0xFFFFFF1B,  // Ctrl-C
    0xFFFFFF19,  // Ctrl-D
    0xFFFFFF17,  // Ctrl-E
    0xFFFFFF34,  // Ctrl-F
    0xFFFFFF0B,  // Ctrl-G
    0xFFFFFF15,  // Ctrl-H
    kNoKeys,  // Ctrl-I
    kNoKeys,  // Ctrl-J
    kNoKeys,  // Ctrl-K
    0xFFFFFF1D,  // Ctrl-L
    0xFFFFFF14,  // Ctrl-M
    0xFFFFFF16,  // Ctrl-N
    kNoKeys,  // Ctrl-O
    0xFFFFFF10,  // Ctrl-P
    0xFFFFFF1C,  // Ctrl-Q
    0xFFFFFF13,  // Ctrl-R
    0xFFFFFF1A,  // Ctrl-S
    0xFFFFFF32,  // Ctrl-T
    kNoKeys,  // Ctrl-U
    kNoKeys,  // Ctrl-V
    kNoKeys,  // Ctrl-W
    0xFFFFFF0A,  // Ctrl-X
    0xFFFFFF11,  // Ctrl-Y
    kNoKeys,  // Ctrl-Z
    kNoKeys,  // Ctrl-[
    kNoKeys,  // Ctrl-backslash
    kNoKeys,  // Ctrl-]
    kNoKeys,  // Ctrl-^
    kNoKeys,  // Ctrl-_
    kNoKeys,  // ' '
    0xFFFFFF7E,  // '!'
    0xFFFFFF7F,  // '"'
    0xFFFF243C,  // '#'
    0xFFFFFF24,  // '$'
    0xFFFFFF25,  // '%'
    0xFFFF0E3C,  // '&'
    0xFFFFFF27,  // "'"
    0xFFFFFF29,  // '('
    0xFFFFFF7B,  // ')'
    0xFFFFFF28,  // '*'
    0xFFFFFF0E,  // '+'
    0xFFFFFF5F,  // ','
    0xFFFFFF0F,  // '-'
    0xFFFFFF5E,  // '.'
    0xFFFFFF5D,  // '/'
    0xFFFFFF00,  // '0'
    0xFFFFFF01,  // '1'
    0xFFFFFF02,  // '2'
    0xFFFFFF03,  // '3'
    0xFFFFFF04,  // '4'
    0xFFFFFF05,  // '5'
    0xFFFFFF06,  // '6'
    0xFFFFFF07,  // '7'
    0xFFFFFF08,  // '8'
    0xFFFFFF09,  // '9'
    0xFFFFFF7C,  // ':'
    0xFFFFFF5C,  // ';'
    0xFFFFFF20,  // '<'
    0xFFFFFF5B,  // '='
    0xFFFFFF21,  // '>'
    0xFFFFFF7D,  // '?'
    0xFFFF053C,  // '@'
    0xFFFFFF61,  // 'A'
    0xFFFFFF62,  // 'B'
    0xFFFFFF63,  // 'C'
    0xFFFFFF64,  // 'D'
    0xFFFFFF65,  // 'E'
    0xFFFFFF66,  // 'F'
    0xFFFFFF67,  // 'G'
    0xFFFFFF68,  // 'H'
    0xFFFFFF69,  // 'I'
    0xFFFFFF6A,  // 'J'
    0xFFFFFF6B,  // 'K'
    0xFFFFFF6C,  // 'L'
    0xFFFFFF6D,  // 'M'
    0xFFFFFF6E,  // 'N'
    0xFFFFFF6F,  // 'O'
    0xFFFFFF70,  // 'P'
    0xFFFFFF71,  // 'Q'
    0xFFFFFF72,  // 'R'
    0xFFFFFF73,  // 'S'
    0xFFFFFF74,  // 'T'
    0xFFFFFF75,  // 'U'
    0xFFFFFF76,  // 'V'
    0xFFFFFF77,  // 'W'
    0xFFFFFF78,  // 'X'
    0xFFFFFF79,  // 'Y'
    0xFFFFFF7A,  // 'Z'
    0xFFFFFF22,  // '['
    0xFFFF5D3C,  // '\\'
    0xFFFFFF23,  // ']'
    0xFF583C40,  // '^'
    0xFFFFFF26,  // '_'
    0xFF513C40,  // '`'
    0xFFFFFF41,  // 'a'
    0xFFFFFF42,  // 'b'
    0xFFFFFF43,  // 'c'
    0xFFFFFF44,  // 'd'
    0xFFFFFF45,  // 'e'
    0xFFFFFF46,  // 'f'
    0xFFFFFF47,  // 'g'
    0xFFFFFF48,  // 'h'
    0xFFFFFF49,  // 'i'
    0xFFFFFF4A,  // 'j'
    0xFFFFFF4B,  // 'k'
    0xFFFFFF4C,  // 'l'
    0xFFFFFF4D,  // 'm'
    0xFFFFFF4E,  // 'n'
    0xFFFFFF4F,  // 'o'
    0xFFFFFF50,  // 'p'
    0xFFFFFF51,  // 'q'
    0xFFFFFF52,  // 'r'
    0xFFFFFF53,  // 's'
    0xFFFFFF54,  // 't'
    0xFFFFFF55,  // 'u'
    0xFFFFFF56,  // 'v'
    0xFFFFFF57,  // 'w'
    0xFFFFFF58,  // 'x'
    0xFFFFFF59,  // 'y'
    0xFFFFFF5A,  // 'z'
    0xFFFF223C,  // '{'
    0xFFFF693C,  // '|'
    0xFFFF233C,  // '}'
    0xFF4E3C40,  // '~'
    kNoKeys,  // DEL
};

const PlatoKeyName kPlatoKeyNames[kPlatoKeyNameCount] = {
    {012, "TIMES"}, {013, "DIVIDE"}, {014, "TAB"},   {015, "ASSIGN"}, {016, "+"},      {017, "-"},
    {020, "SUPER"}, {021, "SUB"},    {022, "ANS"},   {023, "ERASE"},  {024, "MICRO"},  {025, "HELP"},
    {026, "NEXT"},  {027, "EDIT"},   {030, "BACK"},  {031, "DATA"},   {032, "STOP"},   {033, "COPY"},
    {034, "SQUARE"}, {035, "LAB"},   {062, "TERM"},  {064, "FONT"},   {074, "ACCESS"},
};

// Alt + key; Shift adds 040.
const KeyMapping kAltKeys[kAltKeyCount] = {
    {'a', 022}, {'b', 030}, {'c', 033}, {'d', 031}, {'e', 027}, {'f', 064}, {'g', 013},
    {'h', 025}, {'l', 035}, {'m', 024}, {'n', 026}, {'p', 020}, {'q', 034}, {'r', 023},
    {'s', 032}, {'t', 062}, {'x', 012}, {'y', 021}, {'+', 056}, {'-', 057}, {'=', 015},
};

// Special keys of the keyboard.
const KeyMapping kSpecialKeys[kSpecialKeyCount] = {
    {PcKeyBack, 023},          {PcKeyTab, 014},           {PcKeyReturn, 026},
    {PcKeyNumpadEnter, 026},   {PcKeyEscape, 015},        {PcKeySpace, 0100},
    {PcKeyNumpadSpace, 0100},  {PcKeyDelete, 012},        {PcKeyNumpadDelete, 012},
    {PcKeyMultiply, 012},      {PcKeyNumpadMultiply, 012}, {PcKeyInsert, 013},
    {PcKeyNumpadInsert, 013},  {PcKeyDivide, 013},        {PcKeyNumpadDivide, 013},
    {PcKeyPause, 032},         {PcKeyF10, 032},           {PcKeyHome, 030},
    {PcKeyNumpadHome, 030},    {PcKeyF8, 030},            {PcKeyLeft, 0101},
    {PcKeyNumpadLeft, 0101},   {PcKeyUp, 0127},           {PcKeyNumpadUp, 0127},
    {PcKeyRight, 0104},        {PcKeyNumpadRight, 0104},  {PcKeyDown, 0130},
    {PcKeyNumpadDown, 0130},   {PcKeyPageUp, 020},        {PcKeyNumpadPageUp, 020},
    {PcKeyPageDown, 021},      {PcKeyNumpadPageDown, 021}, {PcKeyNumpad0, 000},
    {PcKeyNumpad1, 001},       {PcKeyNumpad2, 002},       {PcKeyNumpad3, 003},
    {PcKeyNumpad4, 004},       {PcKeyNumpad5, 005},       {PcKeyNumpad6, 006},
    {PcKeyNumpad7, 007},       {PcKeyNumpad8, 010},       {PcKeyNumpad9, 011},
    {PcKeyAdd, 016},           {PcKeyNumpadAdd, 016},     {PcKeySubtract, 017},
    {PcKeyNumpadSubtract, 017}, {PcKeyNumpadDecimal, 0136}, {PcKeyF1, 033},
    {PcKeyF11, 033},           {PcKeyF2, 022},            {PcKeyF3, 034},
    {PcKeyF4, 024},            {PcKeyF5, 027},            {PcKeyF6, 025},
    {PcKeyF7, 035},            {PcKeyF9, 031},
};

// With numpadArrows on, the key pad gives the eight direction letters.
const KeyMapping kNumpadArrowKeys[kNumpadArrowKeyCount] = {
    {PcKeyNumpad7, 0121}, {PcKeyNumpadHome, 0121},     {PcKeyNumpad8, 0127}, {PcKeyNumpadUp, 0127},
    {PcKeyNumpad9, 0105}, {PcKeyNumpadPageUp, 0105},   {PcKeyNumpad4, 0101}, {PcKeyNumpadLeft, 0101},
    {PcKeyNumpad6, 0104}, {PcKeyNumpadRight, 0104},    {PcKeyNumpad1, 0132}, {PcKeyNumpadEnd, 0132},
    {PcKeyNumpad2, 0130}, {PcKeyNumpadDown, 0130},     {PcKeyNumpad3, 0103}, {PcKeyNumpadPageDown, 0103},
};
