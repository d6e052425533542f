// zemlo-cpm: runs a CP/M program on the terminal's Z80 processor.
//
//   zemlo-cpm [--stats] PROGRAM.COM
//
// The program is loaded at 0x0100 with the stack just below 0xFE00 and
// 0x0000 as its return address, as under CP/M. Calls to the BDOS at 0x0005
// are served natively through the processor's resident hook: console output
// (function 2, the character in E) and print string (function 9, DE up to
// '$') write the program's output to stdout as it sends it. Function 0, a
// jump to 0x0000 or a return from the program end it. With --stats, one line
// "T-states: N, seconds: S, MHz: M" goes to stderr at the end.
//
// Exit status: 0 when the program ended, 1 on a usage or load error or an
// unsupported BDOS function.
#include <chrono>
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "mtutor/z80_board.h"

namespace {

constexpr uint16_t kWarmBoot = 0x0000;
constexpr uint16_t kBdosEntry = 0x0005;
constexpr uint16_t kProgramStart = 0x0100;
constexpr uint16_t kBdosTop = 0xFE00;  // top of the program area; stack grows down from here
constexpr size_t kMaxProgramSize = kBdosTop - kProgramStart - 0x100;  // leaves 256 bytes of stack
constexpr int kRunBudget = 500000000;

enum BdosFunction { BdosSystemReset = 0, BdosConsoleOutput = 2, BdosPrintString = 9 };

class CpmMachine : public Z80Board {
public:
    bool m_failed = false;

    CpmMachine()
    {
        // JP 0x0000 at the warm-boot vector and JP 0xFE00 at the BDOS
        // vector (programs read the TPA top from 0x0006); 0xFE00 jumps back
        // to 0x0005, so every way into the BDOS reaches the hook.
        const uint8_t warmBoot[] = {0xC3, 0x00, 0x00};
        const uint8_t bdos[] = {0xC3, kBdosTop & 0xFF, kBdosTop >> 8};
        const uint8_t bdosTop[] = {0xC3, kBdosEntry, 0x00};
        std::memcpy(&Memory()[kWarmBoot], warmBoot, sizeof warmBoot);
        std::memcpy(&Memory()[kBdosEntry], bdos, sizeof bdos);
        std::memcpy(&Memory()[kBdosTop], bdosTop, sizeof bdosTop);
        Memory()[kBdosTop - 1] = 0;
        Memory()[kBdosTop - 2] = 0;
        Cpu().SetReg(Z80::RegSP, kBdosTop - 2);
        Cpu().SetPC(kProgramStart);
    }

    void LoadProgram(const std::vector<uint8_t>& program)
    {
        std::memcpy(&Memory()[kProgramStart], program.data(), program.size());
    }

    ResidentResult ResidentCall(uint16_t address) override
    {
        if (address == kWarmBoot) {
            return ResidentStop;
        }
        if (address == kBdosEntry) {
            return Bdos();
        }
        return ResidentContinue;
    }

private:
    ResidentResult Bdos()
    {
        const int function = Cpu().RegLow(Z80::RegBC);
        switch (function) {
        case BdosSystemReset: return ResidentStop;
        case BdosConsoleOutput: std::putchar(Cpu().RegLow(Z80::RegDE)); return ResidentReturn;
        case BdosPrintString: PrintString(Cpu().Reg(Z80::RegDE)); return ResidentReturn;
        default:
            std::fflush(stdout);
            std::fprintf(stderr, "zemlo-cpm: BDOS function %d is not supported (called from %04x)\n", function,
                         ReturnAddress());
            m_failed = true;
            return ResidentStop;
        }
    }

    uint16_t ReturnAddress() const
    {
        const uint16_t sp = Cpu().Reg(Z80::RegSP);
        return static_cast<uint16_t>(Memory()[sp] | (Memory()[static_cast<uint16_t>(sp + 1)] << 8));
    }

    // At most one pass through memory, so a missing '$' cannot loop forever.
    void PrintString(uint16_t address)
    {
        for (int count = 0; count < 65536 && Memory()[address] != '$'; ++count, ++address) {
            std::putchar(Memory()[address]);
        }
    }
};

bool ReadProgram(const char* path, std::vector<uint8_t>& program)
{
    FILE* file = std::fopen(path, "rb");
    if (!file) {
        std::fprintf(stderr, "zemlo-cpm: cannot open %s: %s\n", path, std::strerror(errno));
        return false;
    }
    program.resize(kMaxProgramSize + 1);
    program.resize(std::fread(program.data(), 1, program.size(), file));
    const bool readError = std::ferror(file);
    std::fclose(file);
    if (readError) {
        std::fprintf(stderr, "zemlo-cpm: cannot read %s\n", path);
        return false;
    }
    if (program.size() > kMaxProgramSize) {
        std::fprintf(stderr, "zemlo-cpm: %s is larger than %zu bytes\n", path, kMaxProgramSize);
        return false;
    }
    return true;
}

void Usage()
{
    std::fprintf(stderr, "usage: zemlo-cpm [--stats] PROGRAM.COM\n");
}

}  // namespace

int main(int argc, char** argv)
{
    bool stats = false;
    const char* path = nullptr;
    for (int k = 1; k < argc; ++k) {
        if (std::strcmp(argv[k], "--stats") == 0) {
            stats = true;
        } else if (argv[k][0] == '-' || path) {
            Usage();
            return 1;
        } else {
            path = argv[k];
        }
    }
    if (!path) {
        Usage();
        return 1;
    }
    std::vector<uint8_t> program;
    if (!ReadProgram(path, program)) {
        return 1;
    }

    auto machine = std::make_unique<CpmMachine>();
    machine->LoadProgram(program);
    const auto start = std::chrono::steady_clock::now();
    long long tstates = 0;
    do {
        tstates += machine->Cpu().Run(kRunBudget);
    } while (machine->Cpu().RunActive());
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    std::fflush(stdout);

    if (stats) {
        const double mhz = seconds.count() > 0 ? tstates / seconds.count() / 1e6 : 0.0;
        std::fprintf(stderr, "T-states: %lld, seconds: %.3f, MHz: %.1f\n", tstates, seconds.count(), mhz);
    }
    return machine->m_failed ? 1 : 0;
}
