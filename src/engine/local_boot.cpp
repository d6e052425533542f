// Local boot: the machine's two floppy drives as the settings open them,
// booting MicroTutor from the image in drive 0, and the MicroTutor clocks.
//
// The drives are opened from the settings' image files (or given the help
// image); BootMtutor loads the image's MicroTutor into the machine's
// memory at 0x5300 and starts it at 0x5306. GUI thread only.
#include <algorithm>
#include <cstdio>

#include "diagnostics/one_line.h"
#include "engine/trace_file.h"
#include "engine/zemlo_terminal.h"
#include "mtutor/resident_entries.h"

namespace {
constexpr long kBootableOffset = 25;
constexpr long kLevelOffset = 36;
constexpr long kMtutorImageOffset = 0x5400;
constexpr int kFloppyIdleTicks = 6;
constexpr int kMtutorTickMs = 17;
constexpr int kSecondMs = 1000;

constexpr int kLargestImageSectors = 82;

int SectorsOfLevel(int level)
{
    switch (level) {
    case 2: return 80;
    case 3: return 81;
    case 4:
    case 5:
    case 6: return kLargestImageSectors;
    default: return 0;
    }
}
}  // namespace

void ZemloTerminal::ReportFloppyOpenError(const std::string& path, const std::string& error)
{
    m_host.ShowFloppyError(m_host.Translate("Error opening \xC2\xB5Tutor floppy file ") + OneLine(path) + ":\n" + error);
}

bool ZemloTerminal::OpenFloppy(int drive, const std::string& path)
{
    FloppyDrive& d = m_machine.Drive(drive);
    if (d.InMemory())
        return true;
    d.Detach();
    std::string error;
    if (!IsFloppyImageFile(path, error)) {
        ReportFloppyOpenError(path, error);
        return false;
    }
    if (!m_host.FloppyImageAllowed(drive & 1, path)) {
        std::printf("floppy %d: image %s not opened, the user did not allow it\n", drive & 1,
                    OneLine(path, kDiagnosticValueCharacters).c_str());
        return false;
    }
    auto store = OpenFloppyImageFile(path, error);
    if (!store) {
        ReportFloppyOpenError(path, error);
        return false;
    }
    d.Attach(std::move(store));
    return true;
}

bool ZemloTerminal::CheckFloppyExists(int drive, const std::string& path)
{
    std::string error;
    if (m_machine.Drive(drive).InMemory() || IsFloppyImageFile(path, error))
        return true;
    ReportFloppyOpenError(path, error);
    return false;
}

void ZemloTerminal::CloseFloppy(int drive)
{
    FloppyDrive& d = m_machine.Drive(drive);
    if (!d.InMemory())
        d.Detach();
}

void ZemloTerminal::SyncFloppy(int drive)
{
    const bool enabled = drive == 0 ? m_settings.FLOPPY0M : m_settings.FLOPPY1M;
    const std::string& path = drive == 0 ? m_settings.FLOPPY0NAM : m_settings.FLOPPY1NAM;
    if (enabled && !path.empty())
        OpenFloppy(drive, path);
    else
        CloseFloppy(drive);
}

void ZemloTerminal::ApplyFloppySettings(int drive, bool enabled, const std::string& path)
{
    (drive == 0 ? m_settings.FLOPPY0M : m_settings.FLOPPY1M) = enabled;
    (drive == 0 ? m_settings.FLOPPY0NAM : m_settings.FLOPPY1NAM) = path;
    SyncFloppy(drive);
}

void ZemloTerminal::UseHelpImage(int topic)
{
    std::vector<uint8_t>& image = HelpImage();
    image[124] = 2;
    image[125] = static_cast<uint8_t>(topic);
    if (!m_machine.Drive(0).InMemory())
        m_machine.Drive(0).Attach(HelpImageStore());
}

// The image in drive 0 must hold the MicroTutor program its level names
// (at least one sector of it for a level that names none): a file that
// ends before it is not a boot floppy, whatever its first sector says.
bool ZemloTerminal::BootFloppyWhole(int level)
{
    FloppyDrive& drive = m_machine.Drive(0);
    const long needed = kMtutorImageOffset + std::max(SectorsOfLevel(level), 1) * long(FloppySectorSize);
    if (!drive.HasImage() || drive.Holds(needed))
        return true;
    const std::string format = m_host.Translate("The \xC2\xB5Tutor floppy file %s is not a boot floppy:\nit ends before "
                                         "its MicroTutor program (a boot floppy holds at least %ld bytes).");
    std::vector<char> text(format.size() + m_settings.FLOPPY0NAM.size() + 32);
    std::snprintf(text.data(), text.size(), format.c_str(), m_settings.FLOPPY0NAM.c_str(), needed);
    m_host.ShowFloppyError(text.data());
    return false;
}

// The reset processor must not be resumed where an earlier program left
// off.
void ZemloTerminal::AbandonBoot()
{
    Cpu().SetRunActive(false);
    StopClock(TerminalClock::MtutorResume);
}

int ZemloTerminal::BootMtutor()
{
    SyncFloppy(0);
    SyncFloppy(1);
    Cpu().Reset();
    m_processorWakeAt = 0;  // a sleep of the program before is not the new one's
    m_busySince = 0;        // nor is its time without a yield
    SetProgramBusy(false);
    FloppyDrive& drive = m_machine.Drive(0);
    drive.Seek(kBootableOffset);
    const bool routerSet = drive.ReadByte() != 0;
    drive.Seek(kLevelOffset);
    const int level = drive.ReadByte();
    if (!BootFloppyWhole(level)) {
        AbandonBoot();
        return 0;
    }
    if (!routerSet) {
        AbandonBoot();
        m_host.ShowError(m_host.Translate("Cannot Boot - no router set"));
        return 0;
    }
    m_mtutorLevel = level;
    drive.ResetReadState();
    drive.Seek(kMtutorImageOffset);
    uint16_t address = kMtutorLoadAddress;
    static_assert(kMtutorLoadAddress + kLargestImageSectors * FloppySectorSize <= 0x10000,
                  "the largest image fits in memory");
    for (int sector = 0; sector < SectorsOfLevel(m_mtutorLevel); ++sector, address += FloppySectorSize)
        m_machine.LoadSector(drive, address);
    Cpu().SetPC(kMtutorEntryAddress);
    m_localBooted = true;
    StartMtutorClocks();
    if (m_tracing)
        TraceFile::Instance().TraceLine("boot to mtutor");
    m_savedFg = m_hostFg;
    m_savedBg = m_hostBg;
    return RunProcessor();
}

void ZemloTerminal::StartMtutorClocks()
{
    if (!ClockRunning(TerminalClock::MtutorTick))
        StartClock(TerminalClock::MtutorTick, kMtutorTickMs, true);
    if (!ClockRunning(TerminalClock::Second))
        StartClock(TerminalClock::Second, kSecondMs, true);
}

void ZemloTerminal::OnMtutorTick()
{
    const auto ticks = static_cast<uint16_t>(Registers().TickCounter() + 1);
    Registers().SetTickCounter(ticks);
    if (ticks % kFloppyIdleTicks == 0)
        for (FloppyDrive& d : m_machine.Drives())
            d.ClearActivity();
    UpdateSessionStatus();
}

void ZemloTerminal::OnSecondTick()
{
    m_machine.CountSecond();
}

void ZemloTerminal::StopProcessor()
{
    m_processorStopped = true;
    StopClock(TerminalClock::MtutorResume);
}
