// The resident entry and port tables; see resident_entries.h.
#include "mtutor/resident_entries.h"

#include <algorithm>
#include <iterator>

namespace {

using E = ResidentEntry;

// Sorted by address.
const ResidentEntryInfo kEntries[] = {
    {0x003D, E::Main, "r.main  "},
    {0x0040, E::Init, "r.init  "},
    {0x0043, E::Dot, "r.dot   "},
    {0x0046, E::Line, "r.line  "},
    {0x0049, E::Chars, "r.chars "},
    {0x004C, E::Block, "r.block "},
    {0x004F, E::InputX, "r.inpx  "},
    {0x0052, E::InputY, "r.inpy  "},
    {0x0055, E::OutputX, "r.outx  "},
    {0x0058, E::OutputY, "r.outy  "},
    {0x005B, E::Transmit, "r.xmit  "},
    {0x005E, E::Mode, "r.mode  "},
    {0x0061, E::StepX, "r.stepx "},
    {0x0064, E::StepY, "r.stepy "},
    {0x0067, E::WriteErase, "r.we    "},
    {0x006A, E::Direction, "r.dir   "},
    {0x006D, E::Input, "r.input "},
    {0x0070, E::SpecialFunction, "r.ssf   "},
    {0x0073, E::CharacterMode, "r.ccr   "},
    {0x0076, E::ExternalOutput, "r.extout"},
    {0x0079, E::Exec, "r.execx "},
    {0x007C, E::GetJob, "r.gjob  "},
    {0x007F, E::ExecJob, "r.xjob  "},
    {0x0082, E::Nothing, "unknown "},
    {0x0085, E::LoadCharacters, "unknown "},
    {0x0088, E::Alarm, "r.alarm "},
    {0x008E, E::ForegroundRegisters, "r.fcolor"},
    {0x008F, E::ForegroundBytes, "c.fcolor"},
    {0x0090, E::ForegroundRecord, "unknown "},
    {0x0091, E::BackgroundRegisters, "r.bcolor"},
    {0x0092, E::BackgroundBytes, "c.bcolor"},
    {0x0093, E::BackgroundRecord, "unknown "},
    {0x0094, E::PaintRegister, "r.paint "},
    {0x0095, E::PaintWord, "c.paint "},
    {0x0096, E::LessonMark, "c.mark  "},
    {0x0097, E::Wait16, "r.wait16"},
    {0x0098, E::SleepRegister, "unknown "},
    {0x0099, E::SleepWord, "unknown "},
    {0x009A, E::Dummy2, "r.dummy2"},
    {0x009D, E::Dummy3, "r.dummy3"},
};

// Each row holds the port, the byte an input reads and whether an output is silently ignored. Port
// 0x2A reads 0x37 and has its outputs reported as unassigned, while 0x2B reads 0x01 and ignores
// them.
const PortInfo kPorts[] = {
    {0x01, 0x00, false},
    {0x02, 0x00, true},
    {0x2A, 0x37, false},
    {0x2B, 0x01, true},
    {0xAA, 0x38, false},
    {0xAB, 0x01, true},
};

// The patched code calls the entries 0x0090, 0x0093, 0x0094 and 0x0097,
// which the images themselves do not know.
const std::vector<ResidentPatch> kLevel2Patches = {
    {0x68D9, {0xCD, 0x97, 0x00}},
    {0x602C, {0x00, 0x00, 0x00}},
    {0x5D26, {0x10, 0x80}},
    {0x8010, {0xCD, 0x2F, 0x60, 0xC3, 0x22, 0x5D}},
};
// As Z80 code, CD 97 00 is a call to the resident entry 0x0097, the zero bytes are NOPs that blank
// out what stood there, and C9 is a RET.
const std::vector<ResidentPatch> kLevel3Patches = {
    {0x6978, {0xCD, 0x97, 0x00}},
    {0x60D5, {0x00, 0x00}},
    {0x600D, {0xC9}},
};
// Levels 4 to 6 share their patches but for one byte at 0x800A.
std::vector<ResidentPatch> Level4To6Patches(uint8_t levelByte)
{
    // The jump written at 0x66AA leads to the routine at 0x8000, which calls 0x0090 and 0x0093
    // with HL = 0x7D25 each time and leaves by a jump to 0x6152. It fills 0x8000-0x8017, so it
    // ends short of the second routine at 0x8020, whose address goes low byte first into 0x66C3.
    // levelByte is the low byte of a call target: 0xE5 gives CALL 0x71E5, 0xEB gives CALL 0x71EB.
    return {
        {0x8000, {0xCD, 0xB0, 0x66, 0x21, 0x25, 0x7D, 0xCD, 0x90, 0x00, 0xCD, levelByte, 0x71,
                  0xCD, 0xBD, 0x66, 0x21, 0x25, 0x7D, 0xCD, 0x93, 0x00, 0xC3, 0x52, 0x61}},
        {0x66AA, {0xC3, 0x00, 0x80}},
        {0x5F5C, {0xC9}},
        {0x6061, {0x00, 0x00}},
        {0x6967, {0xCD, 0x97, 0x00}},
        {0x66C3, {0x20, 0x80}},
        {0x8020, {0x21, 0x00, 0x00, 0xCD, 0x94, 0x00, 0xC3, 0x5D, 0x61}},
    };
}
const std::vector<ResidentPatch> kLevel4Patches = Level4To6Patches(0xE5);
const std::vector<ResidentPatch> kLevel5And6Patches = Level4To6Patches(0xEB);
const std::vector<ResidentPatch> kNoPatches;

}  // namespace

// The reference is to a table that lasts as long as the program, but the tables are filled during
// static initialisation, so don't call this from another file's static initialiser.
const std::vector<ResidentPatch>& ResidentPatchesOfLevel(int level)
{
    switch (level) {
    case 2: return kLevel2Patches;
    case 3: return kLevel3Patches;
    case 4: return kLevel4Patches;
    case 5:
    case 6: return kLevel5And6Patches;
    // An unknown level gets an empty list, so a caller can loop over the result without a check.
    default: return kNoPatches;
    }
}

const ResidentEntryInfo* FindResidentEntry(uint16_t address)
{
    // The binary search relies on kEntries staying in ascending address order; a row out of place
    // could make other entries unfindable.
    const auto found = std::lower_bound(std::begin(kEntries), std::end(kEntries), address,
                                        [](const ResidentEntryInfo& e, uint16_t a) { return e.address < a; });
    // lower_bound gives the first entry at or above the address, so 0x0041 lands on 0x0043 and is
    // turned down by the comparison. The end test must come first, as any address above 0x009D
    // yields the end.
    return found != std::end(kEntries) && found->address == address ? &*found : nullptr;
}

const char* ResidentTraceName(uint16_t address)
{
    const ResidentEntryInfo* entry = FindResidentEntry(address);
    // Some listed entries carry this same text, so it does not prove that an address has no entry.
    return entry ? entry->traceName : "unknown ";
}

const PortInfo* FindPort(uint8_t port)
{
    for (const PortInfo& info : kPorts)
        if (info.port == port)
            return &info;
    return nullptr;
}
