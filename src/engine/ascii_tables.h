// Tables of the ASCII protocol decoder; see ascii_tables.cpp.
#pragma once

#include <cstdint>

// Where an ASCII byte's character lives: a memory and a 6-bit (M1: up to
// 73) code. memory < 0: the byte has no character in that column.
struct AsciiTextEntry {
    int8_t memory;
    int8_t code;
    bool Defined() const { return memory >= 0; }
};

// Which column of the text table a byte is looked up in.
enum class AsciiTextColumn { M0, M1 };

// The character of an ASCII byte in a column; an undefined entry for bytes
// outside 0x20-0x7E or without a character.
AsciiTextEntry AsciiTextFor(int byte, AsciiTextColumn column);

// Escape pairs in PLATO mode (ESC c), by what they do.
enum class EscapeAction : uint8_t {
    Unknown,
    EnterPlato,    // ESC STX while in PLATO mode
    LeavePlato,    // ESC ETX
    FullErase,     // ESC FF
    WriteMode,     // param: write/erase mode, XOR off
    XorMode,       // XOR on, erase mode
    StartField,    // param: field state
    CharControl,   // param: classic control code applied to the position or the character mode
    SelectMemory,  // param: memory 0-7
    DataMode,      // param: data mode, XOR off
    SetMargin,
};

// Control characters 0x08-0x1F in PLATO mode.
enum class ControlAction : uint8_t {
    Ignore,
    CharControl,     // param: classic control code
    CarriageReturn,
    DataMode,        // param: data mode, XOR kept
    BlockEraseMode,  // data mode 4 with the corner count reset
    LineMode,        // data mode 1, the first coordinate only moves
    Skip,            // the next three units are skipped
};

struct EscapeEntry {
    EscapeAction action;
    int8_t param;
    const char* trace;  // message for actions without a formatted one
};

struct ControlEntry {
    ControlAction action;
    int8_t param;
    const char* trace;
};

const EscapeEntry& AsciiEscapeFor(int c);
const ControlEntry& AsciiControlFor(int c);

// The character a 6-bit metadata code stands for (letters, digits, '-',
// '/', '=', space, ';'), or 0 for none; both protocols' metadata use it.
char16_t MetaDataCharFor(int code);
