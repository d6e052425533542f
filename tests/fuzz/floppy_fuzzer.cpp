// Fuzz target: booting MicroTutor from a floppy image, and the controller
// commands the booted program gives through ports 0xAE and 0xAF. The input
// is laid into drive 0's image: its first 128 bytes are the image's first
// sector (the bootable flag at 25, the level at 36), the rest the program
// MicroTutor loads from 0x5400 (to 0x5300, started at 0x5306). The image is
// the in-memory kind the help window uses, so no file is written per input.
// Drive 1 holds a blank scratch disk in memory that takes writes and
// formats (ScratchDisk), so the controller's write and format paths run
// too. The window then boots it as a window does, at its first idle event,
// and the program runs through the window's events (idle events, the resume
// timer its yields and sleeps start, the display tick), with four whole
// runs of the fuzz budget in all. Liveness: a program that has neither
// stopped nor jumped wild, nor spent that budget, is never left without an
// event that resumes it.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz_terminal.h"
#include "mtutor/floppy.h"
#include "scratch_disk.h"

namespace {
constexpr size_t kHeaderBytes = 128;
constexpr size_t kProgramOffset = 0x5400;
constexpr int kRuns = 4;
constexpr int kEvents = 64;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static size_t dirtyEnd = 0;
    std::vector<uint8_t>& image = HelpImage();
    std::fill(image.begin(), image.begin() + long(dirtyEnd), 0);
    const size_t header = std::min(size, kHeaderBytes);
    std::copy(data, data + header, image.begin());
    const size_t program = std::min(size - header, image.size() - kProgramOffset);
    std::copy(data + header, data + header + program, image.begin() + long(kProgramOffset));
    dirtyEnd = program > 0 ? kProgramOffset + program : header;

    static ScratchDisk scratch;
    scratch.Clear();
    FuzzTerminal::Input input(FuzzSetup(0), ConnModeUnknown);
    FuzzTerminal& fuzz = input.fuzz;
    ZemloTerminal& terminal = fuzz.terminal;
    fuzz.AllowRuns(kRuns);
    fuzz.UseDriveOneDisk([] { return scratch.Store(); });
    terminal.UseHelpImage(image[125]);
    terminal.m_bootRequest = true;
    fuzz.Woken();
    for (int event = 0; event < kEvents; ++event)
        if (!fuzz.Step()) {
            if (terminal.m_localBooted && terminal.Cpu().RunActive() && fuzz.BudgetLeft())
                std::abort();  // the program is not resumed any more
            break;
        }
    return 0;
}
