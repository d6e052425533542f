// Floppy drives and the floppy controller of a MicroTutor terminal.
//
// An image is a flat run of 128-byte sectors, 64 to a track, tracks from 0
// and sectors from 1: sector (t, s) starts at ((t * 64) + s - 1) * 128. A
// formatted image holds 154 tracks (FloppyImageSize bytes), all zero.
//
// FloppyImageStore is what a drive reads and writes: an image file (opened
// for reading and writing, locked against other users) or the process-wide
// help image in memory (read only). FloppyDrive streams bytes to and from
// its store sector by sector: 128 data bytes followed by two check bytes,
// which are computed on reading and dropped on writing. FloppyController is
// the Z80's view through two ports: command pairs and status on 0xAF,
// parameters and data on 0xAE.
//
// Diagnostics (read, write and seek errors) are single lines on standard
// output; the drives carry on. Threading: each terminal's drives and
// controller are used on its GUI thread only; the help image is filled once
// and afterwards changed only in its topic bytes, on the GUI thread.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

constexpr long FloppySectorSize = 128;
constexpr long FloppySectorsPerTrack = 64;
constexpr long FloppyImageSize = 0x134000;  // 154 tracks

// Byte offset of a sector (sectors count from 1).
constexpr long FloppySectorOffset(long track, long sector)
{
    return (track * FloppySectorsPerTrack + sector - 1) * FloppySectorSize;
}

class FloppyImageStore {
public:
    enum class ReadResult { Byte, End, Failed };

    virtual ~FloppyImageStore() = default;
    // Whether a byte of the image can be changed at all.
    virtual bool Writable() const = 0;
    virtual bool Seek(long offset) = 0;
    // One byte at the offset; End at or beyond the end of the image.
    virtual ReadResult ReadAt(long offset, uint8_t& byte) = 0;
    // Up to length bytes from the offset in one go: the count read, short
    // at the end of the image, negative on an error.
    virtual long ReadRun(long offset, uint8_t* bytes, long length) = 0;
    virtual bool WriteAt(long offset, uint8_t byte) = 0;
    // Writes zeros over the first length bytes and flushes them to disk.
    virtual bool WriteZeros(long length) = 0;
};

// Whether `path` names a regular file (a symbolic link counts as what it
// leads to); false with the error text otherwise. Devices, FIFOs and
// directories are never images: opening them for writing could change or
// block on what they stand for.
bool IsFloppyImageFile(const std::string& path, std::string& error);
// An image file opened for reading and writing; nullptr with the system's
// error text when it is missing, is no regular file, cannot be opened or is
// in use elsewhere.
std::unique_ptr<FloppyImageStore> OpenFloppyImageFile(const std::string& path, std::string& error);

// The help image of this process: FloppyImageSize bytes, zero until loaded.
std::vector<uint8_t>& HelpImage();
// Fills the help image from the file the first time it is called; later
// calls do nothing. A short or missing file leaves the rest zero (with a
// line on standard error for a short one).
void LoadHelpImageOnce(const std::string& path);
// A read-only store over the help image.
std::unique_ptr<FloppyImageStore> HelpImageStore();

class FloppyDrive {
public:
    static constexpr const char* IdleText = "  ";

    // The drive works on the store from now on (nullptr: no image).
    void Attach(std::unique_ptr<FloppyImageStore> store);
    void Detach() { m_store.reset(); }
    bool HasImage() const { return m_store != nullptr; }
    // A drive attached to the help image keeps it: files neither open nor
    // close on it.
    bool InMemory() const { return m_store && !m_store->Writable(); }
    // Whether the image is at least `length` bytes long.
    bool Holds(long length);

    void Seek(long offset);
    uint8_t ReadByte();
    // The 128 data bytes of the sector at the position, its check bytes
    // passed over: what 130 ReadByte calls would leave, at the cost of one
    // read of the store where the sector is whole and starts here.
    void ReadSector(uint8_t* data);
    void WriteByte(uint8_t byte);
    void Format();
    void ResetReadState();

    // "R " after a sector was read, "W " after one was written or the disk
    // formatted, two spaces when idle.
    const std::string& ActivityText() const { return m_activity; }
    void ClearActivity() { m_activity = IdleText; }

private:
    void Reposition();

    std::string m_activity = IdleText;
    uint16_t m_checkWord = 0;  // low byte, high byte
    std::unique_ptr<FloppyImageStore> m_store;
    long m_position = 0;
    int m_readCount = 0;   // 1-128 data, 129 and 130 the check bytes
    int m_writeCount = 0;
};

class FloppyController {
public:
    explicit FloppyController(std::array<FloppyDrive, 2>& drives) : m_drives(drives) {}

    // Port 0xAF: a byte and its complement make a command. drive1Enabled
    // decides what the drive-status command answers.
    void WriteCommand(uint8_t value, bool drive1Enabled);
    uint8_t ReadStatus();
    // Port 0xAE: parameters and data to write; data read, the status
    // response, or the clock (secondTicks) for the clock command.
    void WriteData(uint8_t value);
    uint8_t ReadData(uint16_t secondTicks);

    enum Command : uint8_t { Read = 0, Write = 2, DriveStatus = 4, Command8 = 8, FormatDisk = 10, Clock = 11 };

private:
    FloppyDrive& SelectedDrive() { return m_drives[m_parameters[0] & 1]; }

    std::array<FloppyDrive, 2>& m_drives;
    uint8_t m_previous = 0xCB;
    uint8_t m_command = 0;
    uint8_t m_status = 0;
    uint8_t m_response = 0;
    int m_parameterCounter = 0;
    std::array<uint8_t, 7> m_parameters{};
    long m_position = 0;
    bool m_clockToggle = false;
};
