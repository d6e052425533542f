// MtutorMachine: the guarded write, the level's patches and the ports.
#include "mtutor/mtutor_machine.h"

#include <cstdio>

#include "diagnostics/diagnostic_limit.h"
#include "mtutor/resident_entries.h"

// Connects the processor to its memory, the floppy controller and the fixed ports. Port accesses
// go to the controller first and then to the port table; unknown ports print a line, and reading
// one gives 0.
MtutorMachine::MtutorMachine(MtutorHost& host) : m_host(host) {}

void MtutorMachine::WriteRAM(uint16_t address, uint8_t value)
{
    // Only the terminal's writes pass this check; Load and the patches below write to Memory()
    // directly.
    if (address < Z80::ResidentAreaEnd) {
        static DiagnosticLimit refused("WriteRAM refused");  // host data can ask for it at will
        refused.Print("!!! WriteRAM Attempted write at offset %04x with data %02x failed.  PC = %04x\n", address,
                      value, m_cpu.PC());
        return;
    }
    Memory()[address] = value;
}

int MtutorMachine::ApplyResidentPatches()
{
    const uint8_t levelByte = Memory()[kMtutorLevelAddress];
    // A level byte of 8 defers to the byte before it: 8 preceded by 4 selects the patches of level
    // 4.
    const int level = levelByte == 8 ? Memory()[kMtutorLevelAddress - 1] : levelByte;
    for (const ResidentPatch& patch : ResidentPatchesOfLevel(level)) {
        uint16_t address = patch.address;
        // WriteRAM would refuse patch bytes that fall in the resident area.
        for (uint8_t byte : patch.bytes)
            Memory()[address++] = byte;
    }
    return level;
}

uint8_t MtutorMachine::InPort(uint8_t port)
{
    switch (port) {
    case kFloppyDataPort: return m_floppyController.ReadData(m_secondTicks);
    case kFloppyCommandPort: return m_floppyController.ReadStatus();
    default: break;
    }
    if (const PortInfo* info = FindPort(port))
        return info->input;
    std::printf("INp BAD -> Data = %d\n", port);
    return 0;
}

void MtutorMachine::OutPort(uint8_t port, uint8_t value)
{
    switch (port) {
    case kFloppyDataPort:
        m_floppyController.WriteData(value);
        return;
    case kFloppyCommandPort:
        // The setting is asked for on each command byte, so a change takes effect with the next
        // drive-status command.
        m_floppyController.WriteCommand(value, m_host.SecondDriveEnabled());
        return;
    default: break;
    }
    const PortInfo* info = FindPort(port);
    if (!info || !info->outputIgnored)
        std::printf("OUTp BAD -> Data = %d   A = %d\n", port, value);
}
