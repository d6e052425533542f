// The MicroTutor machine around its processor: the guarded terminal-side
// write, the named view of the terminal registers at their addresses, the
// processor's ports and its resident trap reaching the machine and its host.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "mtutor/mtutor_machine.h"

namespace {

// A host that records the resident calls and answers each with a return.
class RecordingMtutorHost : public MtutorHost {
public:
    std::vector<uint16_t> calls;
    Z80Bus::ResidentResult ResidentCall(uint16_t address) override
    {
        calls.push_back(address);
        return Z80Bus::ResidentReturn;
    }
    bool SecondDriveEnabled() const override { return secondDrive; }
    bool secondDrive = false;
};

class MtutorMachineTest : public ::testing::Test {
protected:
    RecordingMtutorHost host;
    std::unique_ptr<MtutorMachine> machine = std::make_unique<MtutorMachine>(host);

    void Code(uint16_t address, const std::vector<uint8_t>& bytes)
    {
        machine->Load(address, bytes.data(), bytes.size());
        machine->Cpu().SetPC(address);
        machine->Cpu().SetReg(Z80::RegSP, 0xF000);
    }
};

TEST_F(MtutorMachineTest, WriteRamRefusesTheResidentArea)
{
    machine->Cpu().SetPC(0x2345);
    testing::internal::CaptureStdout();
    machine->WriteRAM(0x1FFF, 0x55);
    machine->WriteRAM(0x2000, 0x66);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(output, "!!! WriteRAM Attempted write at offset 1fff with data 55 failed.  PC = 2345\n");
    EXPECT_EQ(machine->ReadRAM(0x1FFF), 0);
    EXPECT_EQ(machine->ReadRAM(0x2000), 0x66);
}

// Each register at the address MicroTutor programs use, written through the
// view and read back from memory, and the other way round.
TEST_F(MtutorMachineTest, TerminalRegistersLiveAtTheirAddresses)
{
    TerminalRegisters& r = machine->Registers();
    struct Case {
        const char* name;
        uint16_t address;
        int width;
        std::function<void(uint16_t)> set;
        std::function<int()> get;
    };
    const std::vector<Case> cases = {
        {"tick counter", 0x22EC, 2, [&](uint16_t v) { r.SetTickCounter(v); }, [&] { return int(r.TickCounter()); }},
        {"margin", 0x22F0, 2, [&](uint16_t v) { r.SetMargin(v); }, [&] { return r.Margin() & 0xFFFF; }},
        {"character mode", 0x22F4, 1, [&](uint16_t v) { r.SetCharModeByte(uint8_t(v)); },
         [&] { return int(r.CharModeByte()); }},
        {"mode byte", 0x22F6, 1, [&](uint16_t v) { r.SetModeByte(uint8_t(v)); }, [&] { return int(r.ModeByte()); }},
        {"step direction", 0x22F8, 1, [&](uint16_t v) { r.SetStepDirection(uint8_t(v)); },
         [&] { return int(r.StepDirection()); }},
        {"key routing", 0x22FA, 1, [&](uint16_t v) { r.SetKeyRouting(uint8_t(v)); },
         [&] { return int(r.KeyRouting()); }},
        {"mode 5 vector", 0x2300, 2, nullptr, [&] { return int(r.RoutineVector(5)); }},
        {"mode 6 vector", 0x2302, 2, nullptr, [&] { return int(r.RoutineVector(6)); }},
        {"mode 7 vector", 0x2304, 2, nullptr, [&] { return int(r.RoutineVector(7)); }},
        {"character memory base", 0x2306, 2, nullptr, [&] { return int(r.CharMemoryBase()); }},
    };
    const uint16_t value = 0xA55A;
    for (const Case& c : cases) {
        const uint16_t wanted = c.width == 2 ? value : value & 0xFF;
        const uint8_t bytes[2] = {uint8_t(value), uint8_t(value >> 8)};
        machine->Load(c.address, bytes, c.width);
        EXPECT_EQ(c.get(), wanted) << c.name << " read";
        if (!c.set)
            continue;
        machine->Load(c.address, std::vector<uint8_t>(2, 0).data(), c.width);
        c.set(value);
        EXPECT_EQ(c.width == 2 ? machine->ReadRAM16(c.address) : machine->ReadRAM(c.address), wanted) << c.name;
        if (c.width == 1) {
            EXPECT_EQ(machine->ReadRAM(c.address + 1), 0) << c.name << " writes one byte";
        }
    }
}

TEST_F(MtutorMachineTest, SmallerRegistersAndTheFreshValues)
{
    TerminalRegisters& r = machine->Registers();
    r.SetMargin(-2);
    EXPECT_EQ(r.Margin(), -2);
    machine->WriteRAM(0x22FA, 0x84);
    EXPECT_FALSE(r.KeysToMtutor());
    r.SetKeysToMtutor(true);
    EXPECT_EQ(machine->ReadRAM(0x22FA), 0x85);
    r.SetKeysToMtutor(false);
    EXPECT_EQ(machine->ReadRAM(0x22FA), 0x84);
    machine->WriteRAM(0x22F2, 7);
    r.ClearRunByte();
    EXPECT_EQ(machine->ReadRAM(0x22F2), 0);
    r.SetLastSpecialFunction(0x3C);
    EXPECT_EQ(machine->ReadRAM(0x22FC), 0x3C);

    r.Initialise();
    EXPECT_EQ(machine->ReadRAM(0x22F6), 0x0F);
    EXPECT_EQ(machine->ReadRAM(0x22F4), 0);
    EXPECT_EQ(machine->ReadRAM16(0x22F0), 0);
    EXPECT_EQ(machine->ReadRAM(0x22FA), 0);
    EXPECT_EQ(machine->ReadRAM(0x22EB), 60);
    EXPECT_EQ(machine->ReadRAM16(0x2306), 0x2340);
    EXPECT_EQ(machine->ReadRAM16(0x2308), 0x2740);
}

// IN and OUT reach the machine's ports: a fixed port answers its byte, an
// unassigned one is reported.
TEST_F(MtutorMachineTest, ProcessorPortsAreTheMachines)
{
    Code(0x3000, {0xDB, 0x2A,         // IN A,(0x2A)
                  0x47,               // LD B,A
                  0xDB, 0x03,         // IN A,(0x03): unassigned
                  0xD3, 0x2B,         // OUT (0x2B),A: ignored
                  0xD3, 0x04,         // OUT (0x04),A: unassigned
                  0x76});
    testing::internal::CaptureStdout();
    machine->Cpu().Run(1000);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(machine->Cpu().RegHigh(Z80::RegBC), 0x37);
    EXPECT_EQ(output, "INp BAD -> Data = 3\nOUTp BAD -> Data = 4   A = 0\n");
}

// The floppy controller sits at 0xAE/0xAF: its drive-status command
// answers the host's drive 1 setting, its clock command the machine's
// one-second counter.
TEST_F(MtutorMachineTest, FloppyControllerAnswersTheHostsDriveAndTheMachinesClock)
{
    const std::vector<uint8_t> command = {0x3E, 0x00, 0xD3, 0xAF,  // LD A,cmd / OUT (0xAF),A
                                          0x3E, 0x00, 0xD3, 0xAF,  // LD A,~cmd / OUT (0xAF),A
                                          0xDB, 0xAE, 0x76};       // IN A,(0xAE) / HALT
    const auto run = [&](uint8_t code) {
        std::vector<uint8_t> program = command;
        program[1] = code;
        program[5] = static_cast<uint8_t>(~code);
        Code(0x3000, program);
        machine->Cpu().Run(1000);
        return machine->Cpu().RegHigh(Z80::RegAF);
    };
    for (const bool enabled : {false, true}) {
        host.secondDrive = enabled;
        EXPECT_EQ(run(FloppyController::DriveStatus), enabled ? 0x82 : 0x02) << enabled;
    }
    for (int second = 0; second < 0x123; ++second)
        machine->CountSecond();
    EXPECT_EQ(run(FloppyController::Clock), 0x23);
}

// The trap reaches the host with the target below 0x2000, never above.
TEST_F(MtutorMachineTest, ResidentTrapGoesToTheHostBelow0x2000Only)
{
    const uint8_t halt = 0x76;
    machine->Load(0x2000, &halt, 1);
    Code(0x3000, {0xCD, 0xFF, 0x1F,   // CALL 0x1FFF: resident, returns
                  0xC3, 0x00, 0x20}); // JP 0x2000: plain RAM
    machine->Cpu().Run(1000);
    EXPECT_EQ(host.calls, std::vector<uint16_t>{0x1FFF});
    EXPECT_EQ(machine->Cpu().PC(), 0x2001);
}

}  // namespace
