// The resident entries, ports and patches, driven by small Z80 programs.
#include <algorithm>

#include "diagnostics/diagnostic_limit.h"
#include "engine/trace_file.h"
#include "mtutor_fixture.h"
#include "test_files.h"

namespace {
using namespace classic;

TEST(ResidentTest, DotTakesCoordinatesModulo512AndReturnsToTheCaller)
{
    MtutorTerminal t;
    t.RunProgram("dot");
    EXPECT_EQ(t.Pixel(88, 5), t->Display().ForegroundPixel());
    EXPECT_EQ(t->m_X, 88);
    EXPECT_EQ(t->m_Y, 5);
    EXPECT_EQ(t->Cpu().RegHigh(Z80::RegAF), 0x55);
    EXPECT_TRUE(t->Cpu().RunActive());  // ended at its HALT
    EXPECT_GE(t.refreshes, 1);
}

TEST(ResidentTest, LineStartsAtThePositionSetByOutxAndOuty)
{
    MtutorTerminal t;
    t.RunProgram("line");
    for (int x = 10; x <= 20; ++x)
        EXPECT_EQ(t.Pixel(x, 12), t->Display().ForegroundPixel()) << x;
    EXPECT_EQ(t.Pixel(9, 12), t->Display().BackgroundPixel());
    EXPECT_EQ(t->m_X, 20);
}

TEST(ResidentTest, CharsWithBit6ComeFromTheNextMemory)
{
    MtutorTerminal t;
    t->m_X = 0;
    t->m_Y = 0;
    t.RunProgram("chars");
    EXPECT_EQ(t->Display().TextAt(0, 0).character, 'a');
    EXPECT_EQ(t->Display().TextAt(1, 0).character, 'A');
    EXPECT_EQ(t->Display().TextAt(2, 0).character, ' ');  // the end pair is not plotted
    EXPECT_EQ(t->CharModeByte(), 0);
    EXPECT_EQ(t->m_X, 16);
}

TEST(ResidentTest, BlockErasesTheRectangleOfItsFourWords)
{
    MtutorTerminal t;
    t->SetModeByte(0x0F);  // write mode: the block is filled with the foreground
    t.RunProgram("block");
    EXPECT_EQ(t.Pixel(100, 100), t->Display().ForegroundPixel());
    EXPECT_EQ(t.Pixel(107, 115), t->Display().ForegroundPixel());
    EXPECT_EQ(t.Pixel(108, 115), t->Display().BackgroundPixel());
}

TEST(ResidentTest, PositionStepModeAndSignalEntries)
{
    MtutorTerminal t;
    t.RunProgram("entries");
    EXPECT_EQ(t->Machine().ReadRAM16(0x4000), 49);
    EXPECT_EQ(t->Machine().ReadRAM16(0x4002), 61);
    EXPECT_EQ(t.Pixel(49, 61), t->Display().ForegroundPixel());
    EXPECT_EQ(t->CharModeByte(), 0x20);
    EXPECT_EQ(t.bells, 1);
    EXPECT_TRUE(t.touchEnabled);
    EXPECT_EQ(t.connectionStatus, " Program ended");
    EXPECT_FALSE(t->Cpu().RunActive());
    EXPECT_EQ(t->Cpu().PC(), 0x0040);
    EXPECT_NE(t->Cpu().RegHigh(Z80::RegAF), 0x99);
}

TEST(ResidentTest, TracedCallsNameTheirEntry)
{
    const std::string path = TestFilePath("resident.trc");
    TraceFile::Instance().SetFileName(path);
    {
        MtutorTerminal t;
        t->SetTracing(true);
        t.RunProgram("dot");
        t->SetTracing(false);
    }
    const std::string text = ReadTestFile(path);
    EXPECT_NE(text.find(": Resident call 0043 r.dot    DE=0005 HL=0258\n"), std::string::npos) << text;
}

TEST(ResidentTest, InputTakesTheKeyOnce)
{
    MtutorTerminal t;
    t->m_mtutorKey = 0x16;
    t.RunProgram("input");
    EXPECT_EQ(t->Cpu().Reg(Z80::RegDE), 0x16);
    EXPECT_EQ(t->Cpu().Reg(Z80::RegHL), 0xFFFF);
}

TEST(ResidentTest, SpecialFunctionCyclesDevice15Answers)
{
    MtutorTerminal t;
    t.RunProgram("ssf");
    const uint8_t expected[5] = {0xCC, 0x63, 0x33, 0x40, 0xCC};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(t->Machine().ReadRAM(0x4000 + i), expected[i]) << i;
        EXPECT_EQ(t->Machine().ReadRAM(0x4008 + i), 0x3E) << i;  // H unchanged
    }
    EXPECT_EQ(t->Machine().ReadRAM(TerminalRegisters::AddrLastSsf), 0x00);
}

TEST(ResidentTest, JumpToAReturningEntryReturnsToTheStackTop)
{
    MtutorTerminal t;
    t.RunProgram("xjob");
    EXPECT_EQ(t->Cpu().RegHigh(Z80::RegAF), 0x77);
    EXPECT_EQ(t->Cpu().Reg(Z80::RegSP), 0xFFFF);
}

TEST(ResidentTest, WildJumpLeavesLocalModeAndGivesKeysBackToTheHost)
{
    MtutorTerminal t;
    t->m_localBooted = true;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    t.RunProgram("wild");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Wild jump/call/ret to 0000\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Wild jump to 0000\n");
    EXPECT_FALSE(t->Cpu().RunActive());
    EXPECT_FALSE(t->m_localBooted);
    EXPECT_FALSE(t->KeysToMtutor());
    EXPECT_EQ(t->Cpu().PC(), 0x0000);
}

// Host code that jumps wild again and again: the first few lines in full on
// each stream, then only counts (at most one line a second).
TEST(ResidentTest, RepeatedWildJumpsAreLimitedOnBothStreams)
{
    MtutorTerminal t;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    for (int i = 0; i < 200; ++i)
        t.RunProgram("wild");
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_LE(std::count(out.begin(), out.end(), '\n'), DiagnosticLimit::FirstLines + 1);
    EXPECT_LE(std::count(err.begin(), err.end(), '\n'), DiagnosticLimit::FirstLines + 1);
    EXPECT_NE(out.find("Wild jump/call/ret to 0000\n"), std::string::npos);
    EXPECT_NE(err.find("Wild jump to 0000\n"), std::string::npos);
}

TEST(ResidentTest, ExecYieldsAndStartsTheResumeTimer)
{
    MtutorTerminal t;
    t.RunProgram("execx");
    EXPECT_TRUE(t->Cpu().StoppedOnRequest());
    EXPECT_TRUE(t->Cpu().RunActive());
    EXPECT_EQ(t.TimerMs(TerminalClock::MtutorResume), 30);
    EXPECT_NE(t->Cpu().RegHigh(Z80::RegAF), 0x66);
    t->RunProcessor();
    EXPECT_EQ(t->Cpu().RegHigh(Z80::RegAF), 0x66);
}

TEST(ResidentTest, TransmitSendsTheKeyToTheHost)
{
    MtutorTerminal t;
    t.Attach(ConnModeClassic);
    t->Machine().WriteRAM(TerminalRegisters::AddrKeysToMtutor, 1);
    t.RunProgram("xmit");
    ASSERT_EQ(t.sent.size(), 1u);
    EXPECT_EQ(t.sent[0], (std::vector<unsigned char>{0x00, 0x96}));
    EXPECT_EQ(t->Machine().ReadRAM(TerminalRegisters::AddrKeysToMtutor), 1);  // restored
    EXPECT_EQ(t->m_mtutorKey, 0xFFFF);
}

TEST(ResidentTest, LoadCharactersStoresGlyphWordsLikeModeTwoData)
{
    MtutorTerminal t;
    for (int i = 0; i < 8; ++i) {
        t->Machine().WriteRAM(0x2350 + 2 * i, static_cast<uint8_t>(0x10 + i));
        t->Machine().WriteRAM(0x2351 + 2 * i, 0x01);
    }
    t.RunProgram("loadchars");
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(t->m_charMemory[8 + i], 0x0110 + i) << i;
    EXPECT_EQ(t->m_memoryAddress, 0x2360u);
}

TEST(ResidentTest, ColourEntriesChangeTheHostPair)
{
    MtutorTerminal t;
    t.RunProgram("colours");
    EXPECT_TRUE(t->m_hostFg.SameRgb(RgbColor::Of(0x10, 0x20, 0x30)));
    EXPECT_TRUE(t->m_hostBg.SameRgb(RgbColor::Of(0x00, 0x0A, 0xBC)));  // 0xABC000 >> 12
    EXPECT_TRUE(t->m_currentBg.SameRgb(t->m_hostBg));
}

TEST(ResidentTest, ModeErasesAndSetsTheModeByte)
{
    MtutorTerminal t;
    t->Display().PlotDot(3, 3, t->CurrentPen());  // written in the foreground
    t->m_xorMode = true;
    t.RunProgram("mode");
    EXPECT_EQ(t->ModeByte(), 5);
    EXPECT_FALSE(t->m_xorMode);
    EXPECT_EQ(t.Pixel(3, 3), t->Display().BackgroundPixel());
}

TEST(ResidentTest, FixedPortsAnswerAndUnassignedOnesReadZero)
{
    MtutorTerminal t;
    testing::internal::CaptureStdout();
    t.RunProgram("ports");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "INp BAD -> Data = 16\n");
    EXPECT_EQ(t->Cpu().RegHigh(Z80::RegBC), 0x37);
    EXPECT_EQ(t->Cpu().RegLow(Z80::RegBC), 0x38);
    EXPECT_EQ(t->Cpu().RegHigh(Z80::RegDE), 0x00);
}

TEST(ResidentTest, PatchesFollowTheLevelBytesAtEveryRun)
{
    struct Case {
        uint8_t at530A, at530B;
        int level;
        uint8_t at800A;
    };
    const Case cases[] = {{0, 4, 4, 0xE5}, {5, 8, 5, 0xEB}, {0, 6, 6, 0xEB}, {0, 7, 7, 0x00}};
    for (const Case& c : cases) {
        MtutorTerminal t;
        t->Machine().WriteRAM(0x530A, c.at530A);
        t->Machine().WriteRAM(0x530B, c.at530B);
        t->Machine().WriteRAM(kProgramAddress, 0x76);  // HALT
        t->Cpu().SetPC(kProgramAddress);
        t->RunProcessor();
        EXPECT_EQ(t->m_mtutorLevel, c.level);
        EXPECT_EQ(t->Machine().ReadRAM(0x800A), c.at800A) << c.level;
        t->Machine().WriteRAM(0x800A, 0x12);
        t->Cpu().SetPC(kProgramAddress);
        t->RunProcessor();
        EXPECT_EQ(t->Machine().ReadRAM(0x800A), c.level == 7 ? 0x12 : c.at800A) << c.level;
    }
}

TEST(ResidentTest, ModeSevenHandlerReturnsIntoMainAndStops)
{
    MtutorTerminal t;
    t.Load("handler");
    t->Machine().WriteRAM(TerminalRegisters::AddrMode7Vector, 0x00);
    t->Machine().WriteRAM(TerminalRegisters::AddrMode7Vector + 1, 0x30);
    t.Words({LoadMode(3, 7), Data | 0123});
    EXPECT_FALSE(t->Cpu().RunActive());
    EXPECT_EQ(t->Cpu().PC(), 0x003D);
    EXPECT_EQ(t->Cpu().Reg(Z80::RegSP), 0xFFFF);
    EXPECT_EQ(t->Cpu().RegLow(Z80::RegBC), 4);  // bits 16-18 of the data word
    EXPECT_EQ(t.Pixel(100, 100), t->Display().ForegroundPixel());
}

// A host routine that returns to r.main stops the processor, and the host
// output after it is decoded in the same and in later runs.
TEST(ResidentTest, HostOutputIsDecodedAfterAHostRoutineEnds)
{
    MtutorTerminal t;
    t.Load("handler");
    t->Machine().WriteRAM(TerminalRegisters::AddrMode5Vector, 0x00);
    t->Machine().WriteRAM(TerminalRegisters::AddrMode5Vector + 1, 0x30);
    ScriptedConnection* host = t.AttachScript(
        ConnModeClassic, {static_cast<int>(LoadMode(3, 5)), static_cast<int>(Data), static_cast<int>(LoadMode(3, 0)),
                          static_cast<int>(Point(200, 200))});
    EXPECT_FALSE(t->OnIdle());
    EXPECT_FALSE(t->Cpu().RunActive());
    EXPECT_EQ(t.Pixel(100, 100), t->Display().ForegroundPixel());
    EXPECT_EQ(t.Pixel(200, 200), t->Display().ForegroundPixel());
    // The routine's run started the MicroTutor clocks.
    EXPECT_EQ(t.TimerMs(TerminalClock::MtutorTick), 17);
    EXPECT_EQ(t.TimerMs(TerminalClock::Second), 1000);
    host->words.push_back(static_cast<int>(Point(300, 300)));
    EXPECT_FALSE(t->OnIdle());
    EXPECT_EQ(t.Pixel(300, 300), t->Display().ForegroundPixel());
    EXPECT_TRUE(host->words.empty());
}

// A host routine that yields lets the host output after it be decoded, and
// is resumed in the same idle event to finish.
TEST(ResidentTest, AYieldingHostRoutineLetsHostOutputThroughAndFinishes)
{
    MtutorTerminal t;
    t.Load("yielder");
    t->Machine().WriteRAM(TerminalRegisters::AddrMode5Vector, 0x00);
    t->Machine().WriteRAM(TerminalRegisters::AddrMode5Vector + 1, 0x30);
    t.AttachScript(ConnModeClassic, {static_cast<int>(LoadMode(3, 5)), static_cast<int>(Data),
                                     static_cast<int>(LoadMode(3, 0)), static_cast<int>(Point(7, 7))});
    EXPECT_FALSE(t->OnIdle());
    EXPECT_EQ(t.Pixel(7, 7), t->Display().ForegroundPixel());
    EXPECT_EQ(t->Cpu().RegHigh(Z80::RegAF), 0x66);
    EXPECT_FALSE(t->Cpu().RunActive());
    EXPECT_EQ(t->Cpu().PC(), 0x003D);
    EXPECT_FALSE(t.TimerRunning(TerminalClock::MtutorResume));
}

TEST(ResidentTest, KeysTypedWhileBootedReachMicroTutor)
{
    MtutorTerminal t;
    t->AdoptConnection(std::make_unique<ZemloLocalConnection>());
    t->m_localBooted = true;
    t->SendKey(026);  // NEXT
    EXPECT_EQ(t->m_mtutorKey, 026);
    t->SendKey(0x123);  // a touch
    EXPECT_EQ(t->m_mtutorKey, 0x123);
    EXPECT_TRUE(t.sent.empty());
}

TEST(ResidentTest, AStoppedProcessorIsNotResumed)
{
    MtutorTerminal t;
    t.RunProgram("execx");
    t->StopProcessor();
    t->ResumeMtutor();
    EXPECT_NE(t->Cpu().RegHigh(Z80::RegAF), 0x66);
    EXPECT_FALSE(t.TimerRunning(TerminalClock::MtutorResume));
}

}  // namespace

// The resident's sleeps, on a clock the test moves by hand.
class SleepingTerminal : public MtutorTerminal {
public:
    SleepingTerminal() { UseManualClock(1); }
};

constexpr int64_t kMs = 1000000;

// A host routine that sleeps stops the processor instead of the window:
// the display timer ends the sleep, and the host's words behind the
// routine wait for it, as they would behind a routine that sleeps in place.
TEST(ResidentTest, AHostRoutineSleepsOnTheDisplayTimer)
{
    SleepingTerminal t;
    t.Load("sleeper");
    t->Machine().WriteRAM16(TerminalRegisters::AddrMode5Vector, 0x3000);
    t.AttachScript(ConnModeClassic, {static_cast<int>(LoadMode(3, 5)), static_cast<int>(Data),
                                     static_cast<int>(LoadMode(3, 0)), static_cast<int>(Point(7, 7))});
    EXPECT_FALSE(t->OnIdle());  // nothing to do until the timer
    EXPECT_TRUE(t.pauses.empty());
    EXPECT_EQ(t.TimerMs(TerminalClock::Display), 300);
    EXPECT_TRUE(t->HostRoutineRunning());
    EXPECT_NE(t.Pixel(7, 7), t->Display().ForegroundPixel());

    t.now += 299 * kMs;  // a tick a little early: armed again for the rest
    t->OnDisplayTick();
    EXPECT_EQ(t.TimerMs(TerminalClock::Display), 1);
    EXPECT_NE(t->Cpu().RegHigh(Z80::RegAF), 0x55);
    EXPECT_NE(t.Pixel(7, 7), t->Display().ForegroundPixel());

    t.now += 2 * kMs;
    t->OnDisplayTick();
    EXPECT_EQ(t->Cpu().RegHigh(Z80::RegAF), 0x55);
    EXPECT_FALSE(t->HostRoutineRunning());
    EXPECT_EQ(t.Pixel(7, 7), t->Display().ForegroundPixel());
}

// A MicroTutor program sleeps on the resume timer; the driver loop does
// not wake it early.
TEST(ResidentTest, AMicroTutorProgramSleepsOnTheResumeTimer)
{
    SleepingTerminal t;
    t->AdoptConnection(std::make_unique<ZemloLocalConnection>());
    t->m_localBooted = true;
    t->Cpu().SetRunActive(true);  // as the boot's first run leaves it
    t.Load("sleeper");
    t->OnMtutorResumeTimer();
    EXPECT_TRUE(t.pauses.empty());
    EXPECT_EQ(t.TimerMs(TerminalClock::MtutorResume), 300);
    EXPECT_FALSE(t->OnIdle());
    EXPECT_TRUE(t.TimerRunning(TerminalClock::MtutorResume));
    EXPECT_NE(t->Cpu().RegHigh(Z80::RegAF), 0x55);

    t.now += 300 * kMs;
    t.FireClock(TerminalClock::MtutorResume);  // it fires
    EXPECT_EQ(t->Cpu().RegHigh(Z80::RegAF), 0x55);
}

// Outside the driver loop (replays) a sleep is a pause of the caller.
TEST(ResidentTest, OutsideTheDriverLoopASleepPauses)
{
    SleepingTerminal t;
    t.RunProgram("sleeper");
    EXPECT_EQ(t.pauses, std::vector<long>{300});
    EXPECT_EQ(t->Cpu().RegHigh(Z80::RegAF), 0x55);
}

// A clock that moves on by a millisecond at every reading, and a count of
// the resident's string calls.
// (r.chars refreshes the display once per call, with PC at its entry.)
class CountingClockTerminal : public MtutorTerminal {
public:
    CountingClockTerminal()
    {
        UseManualClock(0);
        clockStep = kMs;
    }
    void RefreshDisplay() override
    {
        if (terminal.Cpu().PC() == 0x0049)
            ++stringCalls;
        MtutorTerminal::RefreshDisplay();
    }
    int stringCalls = 0;
};

// A host routine that calls the resident in a loop ends its run at the
// first call after the slice is over, not a whole processor chunk later,
// and goes on in the next slice with the rest of its budget.
TEST(ResidentTest, ResidentCallsEndARunWhoseSliceIsOver)
{
    CountingClockTerminal t;
    t.Load("charloop");
    t->Machine().WriteRAM16(TerminalRegisters::AddrMode5Vector, 0x3000);
    t.AttachScript(ConnModeClassic, {static_cast<int>(LoadMode(3, 5)), static_cast<int>(Data)});
    EXPECT_TRUE(t->OnIdle());
    EXPECT_TRUE(t->HostRoutineRunning());
    EXPECT_LT(t.stringCalls, 10);  // a chunk of the loop would make about 25,000
    const int callsInFirstSlice = t.stringCalls;
    EXPECT_TRUE(t->OnIdle());
    EXPECT_GT(t.stringCalls, callsInFirstSlice);
    EXPECT_GT(t->m_processorBudget, ZemloTerminal::ProcessorBudget - 1000);
}
