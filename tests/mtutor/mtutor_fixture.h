// A terminal with a recording host that runs the test programs assembled from
// programs/*.asm (all at 0x3000).
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine_fixture.h"

constexpr uint16_t kProgramAddress = 0x3000;

inline std::vector<uint8_t> ProgramBytes(const std::string& name)
{
    std::ifstream in(std::string(MTUTOR_PROGRAM_DIR) + "/" + name + ".bin", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class MtutorTerminal : public RecordingTerminal {
public:
    using RecordingTerminal::RecordingTerminal;

    // Loads the program at 0x3000 and points PC at it.
    void Load(const std::string& name)
    {
        const std::vector<uint8_t> bytes = ProgramBytes(name);
        ASSERT_FALSE(bytes.empty()) << name;
        terminal.Machine().Load(kProgramAddress, bytes.data(), bytes.size());
        terminal.Cpu().SetPC(kProgramAddress);
    }
    int RunProgram(const std::string& name)
    {
        Load(name);
        return terminal.RunProcessor();
    }
};
