// The MicroTutor resident: the table of entry points below 0x2000 that Z80
// programs call, the table of the terminal's fixed I/O ports, and the
// patches written into each level's MicroTutor image.
//
// There is no resident code in memory; the terminal carries each entry out
// natively when a jump, call or return lands on its address (ZemloTerminal::
// ResidentCall). These tables say which address is which entry, the name a
// trace shows for it, and what each non-floppy port answers. Plain constant
// data, no state, usable from any thread.
#pragma once

#include <cstdint>
#include <vector>

enum class ResidentEntry {
    Main, Init, Dot, Line, Chars, Block, InputX, InputY, OutputX, OutputY, Transmit, Mode,
    StepX, StepY, WriteErase, Direction, Input, SpecialFunction, CharacterMode, ExternalOutput,
    Exec, GetJob, ExecJob, Nothing, LoadCharacters, Alarm,
    ForegroundRegisters, ForegroundBytes, ForegroundRecord,
    BackgroundRegisters, BackgroundBytes, BackgroundRecord,
    PaintRegister, PaintWord, LessonMark, Wait16, SleepRegister, SleepWord, Dummy2, Dummy3,
};

struct ResidentEntryInfo {
    uint16_t address;
    ResidentEntry entry;
    const char* traceName;  // eight characters, as a trace shows it
};

// The entry at an address below 0x2000, or nullptr (a wild jump).
const ResidentEntryInfo* FindResidentEntry(uint16_t address);

// The eight-character trace name for an address below 0x2000.
const char* ResidentTraceName(uint16_t address);

// What a fixed port does; the floppy controller's ports are not in here.
struct PortInfo {
    uint8_t port;
    uint8_t input;         // the byte an input reads
    bool outputIgnored;    // false: an output is reported as unassigned
};

// The fixed port, or nullptr for an unassigned one.
const PortInfo* FindPort(uint8_t port);

// The floppy controller: 0xAE data, 0xAF command and status.
constexpr uint8_t kFloppyDataPort = 0xAE;
constexpr uint8_t kFloppyCommandPort = 0xAF;

// Bytes written into a MicroTutor image at an address before every run.
struct ResidentPatch {
    uint16_t address;
    std::vector<uint8_t> bytes;
};

// The patches of a MicroTutor level (2 to 6; none for the others).
const std::vector<ResidentPatch>& ResidentPatchesOfLevel(int level);

// Where MicroTutor and the resident meet in memory.
constexpr uint16_t kResidentMainAddress = 0x003D;
constexpr uint16_t kMtutorLoadAddress = 0x5300;
constexpr uint16_t kMtutorEntryAddress = 0x5306;
constexpr uint16_t kMtutorLevelAddress = 0x530B;  // or 0x530A when this holds 8
