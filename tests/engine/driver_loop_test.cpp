// Driver loop: batching, pacing, dropped timing words, failure reports.
#include "engine_fixture.h"

namespace {
using namespace classic;

// A terminal whose clock moves on by a fixed step at every reading. At a
// step of 0 it stands still, so a slice never ends before its words do,
// however slowly a loaded machine runs the test.
class SteppedClockTerminal : public RecordingTerminal {
public:
    explicit SteppedClockTerminal(int64_t step)
    {
        UseManualClock(0);
        clockStep = step;
    }
};

constexpr int64_t kMillisecond = 1000000;

// A run decodes for one slice with one refresh; the following idle events
// go on in order until everything is decoded. The clock is read before
// each word, so a slice of 4 ms takes three words at 1 ms a reading.
TEST(DriverLoopTest, DecodingRunsInSlicesWithOneRefreshEach)
{
    const struct {
        int64_t clockStep;
        int runs;
    } cases[] = {{0, 1}, {kMillisecond, 334}};
    for (const auto& c : cases) {
        SteppedClockTerminal t(c.clockStep);
        ScriptedConnection* connection = t.AttachScript(ConnModeClassic, {});
        connection->words.push_back(static_cast<int>(LoadMode(3, 0)));
        for (int i = 0; i < 1000; ++i)
            connection->words.push_back(static_cast<int>(Point(i % 512, i / 512)));
        int runs = 0;
        bool more = true;
        while (more && runs < 2000) {
            more = t->OnIdle();
            ++runs;
        }
        EXPECT_EQ(runs, c.runs) << c.clockStep;
        EXPECT_EQ(t.refreshes, c.runs) << c.clockStep;
        EXPECT_EQ(t->Decoding().sequence, 1001u);
        EXPECT_EQ(t.Pixel(999 % 512, 1), t->Display().ForegroundPixel());
        EXPECT_EQ(t.failureCode, 0);
    }
}

// A routine started by a data word of mode 5 (two nested count-down loops
// of about 8.5 million T-states, then a return to the resident main loop)
// runs in slices with its budget carried on; the word behind it is decoded
// only when it has ended.
TEST(DriverLoopTest, HostRoutineRunsInSlicesAndKeepsItsBudget)
{
    SteppedClockTerminal t(kMillisecond);
    const uint8_t routine[] = {0x16, 0x05,              // LD D,5
                               0x01, 0xFF, 0xFF,        // LD BC,0FFFFh
                               0x0B, 0x78, 0xB1,        // DEC BC; LD A,B; OR C
                               0x20, 0xFB,              // JR NZ,-5
                               0x15, 0x20, 0xF5,        // DEC D; JR NZ,-11
                               0xC9};                   // RET
    for (size_t i = 0; i < sizeof routine; ++i)
        t->Machine().WriteRAM(static_cast<uint16_t>(0x3000 + i), routine[i]);
    t->Machine().WriteRAM16(TerminalRegisters::AddrMode5Vector, 0x3000);
    t.AttachScript(ConnModeClassic, {static_cast<int>(LoadMode(3, 5)), static_cast<int>(Data | 0x10000),
                                     static_cast<int>(LoadMode(3, 0)), static_cast<int>(Point(9, 9))});
    EXPECT_TRUE(t->OnIdle());
    ASSERT_TRUE(t->HostRoutineRunning());
    const int budgetAfterOne = t->m_processorBudget;
    EXPECT_LT(budgetAfterOne, ZemloTerminal::ProcessorBudget);
    EXPECT_TRUE(t->OnIdle());
    EXPECT_LT(t->m_processorBudget, budgetAfterOne);
    EXPECT_NE(t.Pixel(9, 9), t->Display().ForegroundPixel());
    int runs = 2;
    while (t->OnIdle() && runs < 100)
        ++runs;
    EXPECT_FALSE(t->HostRoutineRunning());
    EXPECT_GT(runs, 2);
    EXPECT_EQ(t->Cpu().PC(), 0x3D);
    EXPECT_FALSE(t->Cpu().RunActive());
    EXPECT_EQ(t.Pixel(9, 9), t->Display().ForegroundPixel());
}

// The font-metrics request answers with two values, each followed by a
// pause on the display timer; the words behind it wait, the window does not.
TEST(DriverLoopTest, WordsAfterAPauseWaitForTheTimer)
{
    SteppedClockTerminal t(0);
    const int fontMetrics = 053 << 9;
    t.AttachScript(ConnModeClassic, {fontMetrics, static_cast<int>(LoadMode(3, 0)), static_cast<int>(Point(5, 5))});
    EXPECT_FALSE(t->OnIdle());
    EXPECT_EQ(t.sent.size(), 1u);
    EXPECT_EQ(t.TimerMs(TerminalClock::Display), 165);
    EXPECT_FALSE(t->OnIdle());  // the pause goes on
    t->OnDisplayTick();
    EXPECT_EQ(t.sent.size(), 2u);
    EXPECT_NE(t.Pixel(5, 5), t->Display().ForegroundPixel());
    t->OnDisplayTick();
    EXPECT_EQ(t.Pixel(5, 5), t->Display().ForegroundPixel());
    EXPECT_FALSE(t.TimerRunning(TerminalClock::Display));
}

TEST(DriverLoopTest, PacedWordsAreDecodedOnePerTick)
{
    SteppedClockTerminal t(0);
    t.AttachScript(ConnModeClassic, {static_cast<int>(WordPaced | LoadMode(3, 0)), static_cast<int>(WordPaced | Point(1, 1)),
                                     static_cast<int>(WordPaced | Point(2, 2))});
    t->OnIdle();
    EXPECT_EQ(t->Decoding().sequence, 0u);
    ASSERT_TRUE(t.TimerRunning(TerminalClock::Display));
    EXPECT_EQ(t.TimerMs(TerminalClock::Display), 17);
    EXPECT_FALSE(t->OnIdle());  // a paced word is waiting for its tick
    EXPECT_EQ(t->Decoding().sequence, 0u);
    for (uint32_t decoded = 1; decoded <= 3; ++decoded) {
        t->OnDisplayTick();
        EXPECT_EQ(t->Decoding().sequence, decoded);
    }
    EXPECT_EQ(t.refreshes, 2);  // the load-mode word draws nothing
    EXPECT_FALSE(t.TimerRunning(TerminalClock::Display));
}

TEST(DriverLoopTest, TimingWordAfterABlockEraseIsDroppedInClassicMode)
{
    SteppedClockTerminal t(0);
    t.AttachScript(ConnModeClassic, {static_cast<int>(LoadMode(3, 4)), static_cast<int>(Point(0, 0)),
                                     static_cast<int>(Point(7, 7)), WordPaced | 1, static_cast<int>(Point(8, 8))});
    t->OnIdle();
    EXPECT_EQ(t->Decoding().sequence, 4u);
    EXPECT_FALSE(t.TimerRunning(TerminalClock::Display));
}

TEST(DriverLoopTest, AsciiPacedUnitWaitsEightMilliseconds)
{
    SteppedClockTerminal t(0);
    t->m_asciiPlainPhase = false;
    t.AttachScript(ConnModeAscii, {WordPaced | 1});
    t->Classic().BlockEraseWord(0);  // a whole block erase asks to skip the pause
    t->Classic().BlockEraseWord(0);
    t->OnIdle();
    EXPECT_EQ(t.TimerMs(TerminalClock::Display), 8);
    EXPECT_EQ(t->m_pendingWord, 1);
}

TEST(DriverLoopTest, QueuedWordsAreDecodedBeforeADropIsReported)
{
    SteppedClockTerminal t(0);
    t.AttachScript(ConnModeClassic, {static_cast<int>(LoadMode(3, 0)), static_cast<int>(Point(5, 5)), WordConnLost});
    t->OnIdle();
    EXPECT_EQ(t.Pixel(5, 5), t->Display().ForegroundPixel());
    EXPECT_EQ(t.failureCode, WordConnLost);
    EXPECT_EQ(t.connectionStatus, " Not connected");
    EXPECT_NE(t.failureText.find(" on "), std::string::npos);
}

TEST(DriverLoopTest, FailureCodesReachTheReport)
{
    for (int code : {WordBadHost, WordConnFailed}) {
        SteppedClockTerminal t(0);
        t.AttachScript(ConnModeClassic, {WordConnecting, code});
        t->OnIdle();
        EXPECT_EQ(t.failureCode, code);
    }
}

TEST(DriverLoopTest, QuietWindowAsksForNoMoreIdleEvents)
{
    SteppedClockTerminal t(0);
    EXPECT_FALSE(t->OnIdle());
    t.AttachScript(ConnModeClassic, {});
    EXPECT_FALSE(t->OnIdle());
    EXPECT_EQ(t.refreshes, 0);
}

// Idle events until the window asks for no more (at most `limit`); returns
// how many there were.
int IdleUntilQuiet(ZemloTerminal& t, int limit = 1000)
{
    int runs = 1;
    while (t.OnIdle() && runs < limit)
        ++runs;
    return runs;
}

void LoadRoutine(ZemloTerminal& t, std::initializer_list<uint8_t> code)
{
    uint16_t address = 0x3000;
    for (uint8_t byte : code)
        t.Machine().WriteRAM(address++, byte);
}

constexpr int kShortBudget = 8000000;  // T-states: eight processor chunks, several slices

// However a host routine ends, the words behind it are decoded, in order,
// and so are the words the host sends once it has ended: the processor is
// not resumed. A loop ends when it has spent its budget, over several
// slices; the word behind it waits for that.
TEST(DriverLoopTest, EveryEndOfAHostRoutineLetsTheHostOutputThrough)
{
    const struct {
        const char* end;
        std::initializer_list<uint8_t> code;
        int leastRuns;
    } cases[] = {
        {"return to r.main", {0xC9}, 1},
        {"r.init", {0xC3, 0x40, 0x00}, 1},
        {"wild jump", {0xC3, 0x00, 0x00}, 1},
        {"halt", {0x76}, 1},
        {"budget spent", {0x18, 0xFE}, 3},  // JR $
    };
    for (const auto& c : cases) {
        SteppedClockTerminal t(kMillisecond);
        t->m_runBudget = kShortBudget;
        LoadRoutine(t, c.code);
        t->Machine().WriteRAM16(TerminalRegisters::AddrMode7Vector, 0x3000);
        ScriptedConnection* host = t.AttachScript(
            ConnModeClassic, {static_cast<int>(LoadMode(3, 7)), static_cast<int>(Data | 1),
                              static_cast<int>(LoadMode(3, 0)), static_cast<int>(Point(9, 9))});
        EXPECT_GE(IdleUntilQuiet(t), c.leastRuns) << c.end;
        EXPECT_EQ(t.Pixel(9, 9), t->Display().ForegroundPixel()) << c.end;
        EXPECT_FALSE(t->Cpu().RunActive()) << c.end;
        const int pc = t->Cpu().PC();

        host->words.push_back(static_cast<int>(Point(20, 20)));
        EXPECT_EQ(IdleUntilQuiet(t), 1) << c.end;
        EXPECT_EQ(t.Pixel(20, 20), t->Display().ForegroundPixel()) << c.end;
        EXPECT_EQ(t->Cpu().PC(), pc) << c.end;
        EXPECT_EQ(t->Decoding().sequence, 5u) << c.end;
    }
}

// The word behind a looping routine waits while the routine runs, slice
// after slice, with the rest of its budget.
TEST(DriverLoopTest, WordsBehindALoopingRoutineWaitForItsBudget)
{
    SteppedClockTerminal t(kMillisecond);
    t->m_runBudget = kShortBudget;
    LoadRoutine(t, {0x18, 0xFE});
    t->Machine().WriteRAM16(TerminalRegisters::AddrMode7Vector, 0x3000);
    t.AttachScript(ConnModeClassic, {static_cast<int>(LoadMode(3, 7)), static_cast<int>(Data | 1),
                                     static_cast<int>(LoadMode(3, 0)), static_cast<int>(Point(9, 9))});
    int runs = 0;
    int budget = kShortBudget;
    while (t->OnIdle() && t->HostRoutineRunning()) {
        EXPECT_LT(t->m_processorBudget, budget);
        budget = t->m_processorBudget;
        EXPECT_NE(t.Pixel(9, 9), t->Display().ForegroundPixel());
        ++runs;
    }
    EXPECT_GE(runs, 2);
    IdleUntilQuiet(t);
    EXPECT_EQ(t.Pixel(9, 9), t->Display().ForegroundPixel());
}

// The ASCII host's ESC U with its three data bytes and the default
// vectors: the routine runs from address 0 through memory until it ends;
// the erase and the text the host sends later are shown.
TEST(DriverLoopTest, AsciiMode6WordWithDefaultVectorsDoesNotStopDecoding)
{
    SteppedClockTerminal t(0);
    t->m_runBudget = kShortBudget;
    t->m_asciiPlainPhase = false;
    ScriptedConnection* host = t.AttachScript(ConnModeAscii, {0x1B02, 0x1B55, 0x3B, 0x4E, 0x7E});
    IdleUntilQuiet(t, 100000);
    EXPECT_FALSE(t->Cpu().RunActive());
    host->words.assign({0x1B0C, 0x1F, 'H', 'E', 'L', 'L', 'O'});
    IdleUntilQuiet(t);
    EXPECT_EQ(t->Display().TextAt(0, 31).character, 'H');
    EXPECT_EQ(t->Display().TextAt(4, 31).character, 'O');
}

// A routine that yields lets the words behind it through; when one of
// them starts a routine that ends, the resume timer the first one left
// starts nothing: the host's later words are decoded.
TEST(DriverLoopTest, AResumeTimerLeftByAnEndedRoutineResumesNothing)
{
    SteppedClockTerminal t(0);
    LoadRoutine(t, {0x21, 0x00, 0x31,  // LD HL,3100h
                    0x22, 0x04, 0x23,  // LD (2304h),HL: the next mode 7 word's routine
                    0xCD, 0x79, 0x00,  // CALL r.execx
                    0x18, 0xFE});      // JR $
    t->Machine().WriteRAM(0x3100, 0xC9);          // RET
    t->Machine().WriteRAM16(TerminalRegisters::AddrMode7Vector, 0x3000);
    ScriptedConnection* host = t.AttachScript(
        ConnModeClassic, {static_cast<int>(LoadMode(3, 7)), static_cast<int>(Data | 1), static_cast<int>(Data | 2)});
    IdleUntilQuiet(t);
    EXPECT_EQ(t->Cpu().PC(), 0x3D);
    EXPECT_FALSE(t->Cpu().RunActive());
    host->words.assign({static_cast<int>(LoadMode(3, 0)), static_cast<int>(Point(9, 9))});
    IdleUntilQuiet(t);
    EXPECT_EQ(t.Pixel(9, 9), t->Display().ForegroundPixel());
    EXPECT_EQ(t->Cpu().PC(), 0x3D);
}

// A locally booted MicroTutor program that loops (counting in HL) until
// the byte at 4000h is set, then yields at every round; run through idle
// events until it is busy. The clock moves on by 100 ms at every reading.
void MakeBusy(SteppedClockTerminal& t)
{
    LoadRoutine(t, {0x23,              // loop: INC HL
                    0x3A, 0x00, 0x40,  // LD A,(4000h)
                    0xB7,              // OR A
                    0x28, 0xF9,        // JR Z,loop
                    0xCD, 0x79, 0x00,  // CALL r.execx
                    0x18, 0xF4});      // JR loop
    t->Cpu().SetPC(0x3000);
    t->Cpu().SetRunActive(true);
    t->m_localBooted = true;
    int runs = 0;
    while (t->OnIdle() && runs < 100)
        ++runs;
    EXPECT_GT(runs, 1);
    EXPECT_LT(runs, 100);
}

// A MicroTutor program that runs for more than a second without yielding
// goes on, but only for a slice at each resume timer, not at every idle
// event, and the status bar says it is busy; once it yields again it is
// resumed as before.
TEST(DriverLoopTest, ABusyMicroTutorProgramRunsOnTheResumeTimerOnly)
{
    SteppedClockTerminal t(100 * kMillisecond);
    MakeBusy(t);
    EXPECT_EQ(t.connectionStatus, " Program busy");
    EXPECT_EQ(t.TimerMs(TerminalClock::MtutorResume), 36);

    const uint16_t count = t->Cpu().Reg(Z80::RegHL);
    EXPECT_FALSE(t->OnIdle());
    EXPECT_EQ(t->Cpu().Reg(Z80::RegHL), count);
    t.FireClock(TerminalClock::MtutorResume);  // it fires
    EXPECT_NE(t->Cpu().Reg(Z80::RegHL), count);
    EXPECT_EQ(t.TimerMs(TerminalClock::MtutorResume), 36);

    t->Machine().WriteRAM(0x4000, 1);  // the program yields from now on
    t.FireClock(TerminalClock::MtutorResume);  // it fires
    EXPECT_EQ(t.connectionStatus, " Booted from floppy");
    EXPECT_EQ(t.TimerMs(TerminalClock::MtutorResume), 30);
    const uint16_t yielded = t->Cpu().Reg(Z80::RegHL);
    t->OnIdle();  // the yield its slice ended before
    t->OnIdle();
    EXPECT_NE(t->Cpu().Reg(Z80::RegHL), yielded);
}

// A busy program that jumps wild is no longer busy, and nothing resumes it.
TEST(DriverLoopTest, ABusyProgramThatJumpsWildIsOver)
{
    SteppedClockTerminal t(100 * kMillisecond);
    MakeBusy(t);
    ASSERT_EQ(t.connectionStatus, " Program busy");
    LoadRoutine(t, {0xC3, 0x00, 0x00});  // JP 0000h where the loop goes round
    t.FireClock(TerminalClock::MtutorResume);  // it fires
    EXPECT_FALSE(t->Cpu().RunActive());
    EXPECT_EQ(t.connectionStatus, " Booted from floppy");
    EXPECT_FALSE(t.TimerRunning(TerminalClock::MtutorResume));
    EXPECT_FALSE(t->OnIdle());
}

// A routine that yields as it returns to r.main (a jump to r.execx, whose
// return lands on r.main): the next host word's routine runs in full, and
// the resume timer left behind starts nothing.
TEST(DriverLoopTest, ARoutineAfterOneThatYieldedAtItsEndRuns)
{
    SteppedClockTerminal t(0);
    LoadRoutine(t, {0xC3, 0x79, 0x00});  // JP r.execx
    t->Machine().WriteRAM(0x3100, 0x3C);          // INC A
    t->Machine().WriteRAM(0x3101, 0xC9);          // RET
    t->Machine().WriteRAM16(TerminalRegisters::AddrMode7Vector, 0x3000);
    ScriptedConnection* host =
        t.AttachScript(ConnModeClassic, {static_cast<int>(LoadMode(3, 7)), static_cast<int>(Data | 1)});
    IdleUntilQuiet(t);
    EXPECT_EQ(t->Cpu().PC(), 0x3D);
    t->Cpu().SetRegHigh(Z80::RegAF, 0);
    t->Machine().WriteRAM16(TerminalRegisters::AddrMode7Vector, 0x3100);
    host->words.assign({static_cast<int>(Data | 2)});
    IdleUntilQuiet(t);
    EXPECT_EQ(t->Cpu().RegHigh(Z80::RegAF), 1);
    EXPECT_EQ(t->Cpu().PC(), 0x3D);
    EXPECT_FALSE(t->Cpu().RunActive());
}

// A MicroTutor program that yields and then ends with r.init stays ended
// when the resume timer its yield started fires.
TEST(DriverLoopTest, AnEndedMicroTutorProgramIsNotResumed)
{
    SteppedClockTerminal t(0);
    LoadRoutine(t, {0xCD, 0x79, 0x00,   // CALL r.execx
                    0xC3, 0x40, 0x00});  // JP r.init
    t->Cpu().SetPC(0x3000);
    t->m_localBooted = true;
    t->Cpu().SetRunActive(true);  // as the boot's first run leaves it
    t->OnMtutorResumeTimer();  // runs to the yield
    t->OnMtutorResumeTimer();  // runs to r.init
    EXPECT_EQ(t->Cpu().PC(), 0x40);
    EXPECT_FALSE(t->Cpu().RunActive());
    t->OnMtutorResumeTimer();
    EXPECT_EQ(t->Cpu().PC(), 0x40);
    EXPECT_FALSE(t->Cpu().RunActive());
    EXPECT_FALSE(t->OnIdle());
    EXPECT_EQ(t->Cpu().PC(), 0x40);
}

}  // namespace
