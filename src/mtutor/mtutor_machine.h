// MtutorMachine: the MicroTutor machine of one terminal: a Z80 on a bus,
// with its 64 KiB of memory, the terminal registers in that memory, the
// fixed I/O ports, the floppy controller and its two drives.
//
// The machine owns the processor (by value, with the 64 KiB the processor
// executes from), the drives, the controller and the one-second counter
// the controller's clock command reads. It is the processor's bus: the
// ports are served here (the floppy controller at 0xAE/0xAF, the fixed
// ports from the port table), and the resident trap goes to the MtutorHost
// the machine is given (the terminal, which runs the resident entries on
// its display). Everything outside reaches the memory through the machine:
// reads through ReadRAM, terminal-side writes through WriteRAM, which
// refuses the resident area (the level's patches and the loaders write
// there as the machine's own), the terminal registers through their view.
//
// Threading: everything on the terminal's thread (the GUI thread).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "mtutor/floppy.h"
#include "mtutor/terminal_registers.h"
#include "mtutor/z80.h"

// What the machine needs from the terminal around it.
class MtutorHost {
public:
    // A jump, call or return of the program landed on this address below
    // 0x2000: the resident entry there runs.
    virtual Z80Bus::ResidentResult ResidentCall(uint16_t address) = 0;
    // Whether drive 1 is enabled in the settings (the drive-status command
    // answers it).
    virtual bool SecondDriveEnabled() const = 0;

protected:
    ~MtutorHost() = default;
};

class MtutorMachine final : private Z80Bus {
public:
    explicit MtutorMachine(MtutorHost& host);
    MtutorMachine(const MtutorMachine&) = delete;
    MtutorMachine& operator=(const MtutorMachine&) = delete;

    Z80& Cpu() { return m_cpu; }
    const Z80& Cpu() const { return m_cpu; }
    TerminalRegisters& Registers() { return m_registers; }
    const TerminalRegisters& Registers() const { return m_registers; }

    // --- memory -------------------------------------------------------------
    uint8_t ReadRAM(uint16_t address) const { return Memory()[address]; }
    uint16_t ReadRAM16(uint16_t address) const { return MemoryWord(Memory(), address); }
    // Guarded terminal-side writes: addresses below 0x2000 are refused with
    // a diagnostic line.
    void WriteRAM(uint16_t address, uint8_t value);
    void WriteRAM16(uint16_t address, uint16_t value)
    {
        WriteRAM(address, static_cast<uint8_t>(value));
        WriteRAM(static_cast<uint16_t>(address + 1), static_cast<uint8_t>(value >> 8));
    }
    // The machine's own loads, the resident area included: bytes at an
    // address (wrapping at the end of memory), and a sector of a drive's
    // image (the boot loader; the sector must fit below the end).
    void Load(uint16_t address, const uint8_t* bytes, size_t count)
    {
        for (size_t i = 0; i < count; ++i)
            Memory()[static_cast<uint16_t>(address + i)] = bytes[i];
    }
    void LoadSector(FloppyDrive& drive, uint16_t address) { drive.ReadSector(&Memory()[address]); }
    // Writes the patches of the level the image in memory names and
    // returns that level; every processor run starts so.
    int ApplyResidentPatches();

    // --- drives and the clock ---------------------------------------------------
    FloppyDrive& Drive(int drive) { return m_drives[drive & 1]; }
    const FloppyDrive& Drive(int drive) const { return m_drives[drive & 1]; }
    std::array<FloppyDrive, 2>& Drives() { return m_drives; }
    // The one-second counter the controller's clock command reads.
    uint16_t SecondTicks() const { return m_secondTicks; }
    void CountSecond() { ++m_secondTicks; }

    // The bus's ports, reachable from outside for the controller tests.
    uint8_t InPort(uint8_t port) override;
    void OutPort(uint8_t port, uint8_t value) override;

private:
    ResidentResult ResidentCall(uint16_t address) override { return m_host.ResidentCall(address); }
    Z80Memory& Memory() { return m_cpu.Memory(); }
    const Z80Memory& Memory() const { return m_cpu.Memory(); }

    MtutorHost& m_host;
    Z80 m_cpu{*this};
    TerminalRegisters m_registers{m_cpu.Memory()};
    std::array<FloppyDrive, 2> m_drives;
    FloppyController m_floppyController{m_drives};
    uint16_t m_secondTicks = 0;
};
