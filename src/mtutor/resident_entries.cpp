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

const PortInfo kPorts[] = {
    {0x01, 0x00, false},
    {0x02, 0x00, true},
    {0x2A, 0x37, false},
    {0x2B, 0x01, true},
    {0xAA, 0x38, false},
    {0xAB, 0x01, true},
};

}  // namespace

const ResidentEntryInfo* FindResidentEntry(uint16_t address)
{
    const auto found = std::lower_bound(std::begin(kEntries), std::end(kEntries), address,
                                        [](const ResidentEntryInfo& e, uint16_t a) { return e.address < a; });
    return found != std::end(kEntries) && found->address == address ? &*found : nullptr;
}

const char* ResidentTraceName(uint16_t address)
{
    const ResidentEntryInfo* entry = FindResidentEntry(address);
    return entry ? entry->traceName : "unknown ";
}

const PortInfo* FindPort(uint8_t port)
{
    for (const PortInfo& info : kPorts)
        if (info.port == port)
            return &info;
    return nullptr;
}
