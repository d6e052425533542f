// Driver loop: batching, pacing, dropped timing words, failure reports.
#include "engine_fixture.h"

namespace {
using namespace classic;

// A terminal whose slice clock moves on by a fixed step at every reading;
// its resident main loop (0x3D) stops the processor.
class SteppedClockTerminal : public RecordingTerminal {
public:
    explicit SteppedClockTerminal(int64_t step) : m_step(step) {}
    int64_t SteadyNanoseconds() const override { return m_now += m_step; }
    int ResidentCall() override { return m_PC == 0x3D ? ResidentStop : ResidentContinue; }

private:
    int64_t m_step;
    mutable int64_t m_now = 0;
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
            more = t.OnIdle();
            ++runs;
        }
        EXPECT_EQ(runs, c.runs) << c.clockStep;
        EXPECT_EQ(t.refreshes, c.runs) << c.clockStep;
        EXPECT_EQ(t.m_seq, 1001u);
        EXPECT_EQ(t.Pixel(999 % 512, 1), t.m_fgPixel);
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
        t.WriteRAM(static_cast<uint16_t>(0x3000 + i), routine[i]);
    t.WriteRAM16(ZemloTerminal::AddrMode5Vector, 0x3000);
    t.AttachScript(ConnModeClassic, {static_cast<int>(LoadMode(3, 5)), static_cast<int>(Data | 0x10000),
                                     static_cast<int>(LoadMode(3, 0)), static_cast<int>(Point(9, 9))});
    EXPECT_TRUE(t.OnIdle());
    ASSERT_TRUE(t.HostRoutineRunning());
    const int budgetAfterOne = t.m_processorBudget;
    EXPECT_LT(budgetAfterOne, ZemloTerminal::ProcessorBudget);
    EXPECT_TRUE(t.OnIdle());
    EXPECT_LT(t.m_processorBudget, budgetAfterOne);
    EXPECT_NE(t.Pixel(9, 9), t.m_fgPixel);
    int runs = 2;
    while (t.OnIdle() && runs < 100)
        ++runs;
    EXPECT_FALSE(t.HostRoutineRunning());
    EXPECT_GT(runs, 2);
    EXPECT_EQ(t.m_PC, 0x3D);
    EXPECT_FALSE(t.m_runActive);
    EXPECT_EQ(t.Pixel(9, 9), t.m_fgPixel);
}

// The font-metrics request answers with two values, each followed by a
// pause on the display timer; the words behind it wait, the window does not.
TEST(DriverLoopTest, WordsAfterAPauseWaitForTheTimer)
{
    RecordingTerminal t;
    const int fontMetrics = 053 << 9;
    t.AttachScript(ConnModeClassic, {fontMetrics, static_cast<int>(LoadMode(3, 0)), static_cast<int>(Point(5, 5))});
    EXPECT_FALSE(t.OnIdle());
    EXPECT_EQ(t.sent.size(), 1u);
    EXPECT_EQ(t.timers[ZemloTerminal::TimerDisplay], 165);
    EXPECT_FALSE(t.OnIdle());  // the pause goes on
    t.OnDisplayTick();
    EXPECT_EQ(t.sent.size(), 2u);
    EXPECT_NE(t.Pixel(5, 5), t.m_fgPixel);
    t.OnDisplayTick();
    EXPECT_EQ(t.Pixel(5, 5), t.m_fgPixel);
    EXPECT_EQ(t.timers.count(ZemloTerminal::TimerDisplay), 0u);
}

TEST(DriverLoopTest, PacedWordsAreDecodedOnePerTick)
{
    RecordingTerminal t;
    t.AttachScript(ConnModeClassic, {static_cast<int>(WordPaced | LoadMode(3, 0)), static_cast<int>(WordPaced | Point(1, 1)),
                                     static_cast<int>(WordPaced | Point(2, 2))});
    t.OnIdle();
    EXPECT_EQ(t.m_seq, 0u);
    ASSERT_EQ(t.timers.count(ZemloTerminal::TimerDisplay), 1u);
    EXPECT_EQ(t.timers[ZemloTerminal::TimerDisplay], 17);
    EXPECT_FALSE(t.OnIdle());  // a paced word is waiting for its tick
    EXPECT_EQ(t.m_seq, 0u);
    for (uint32_t decoded = 1; decoded <= 3; ++decoded) {
        t.OnDisplayTick();
        EXPECT_EQ(t.m_seq, decoded);
    }
    EXPECT_EQ(t.refreshes, 2);  // the load-mode word draws nothing
    EXPECT_EQ(t.timers.count(ZemloTerminal::TimerDisplay), 0u);
}

TEST(DriverLoopTest, TimingWordAfterABlockEraseIsDroppedInClassicMode)
{
    RecordingTerminal t;
    t.AttachScript(ConnModeClassic, {static_cast<int>(LoadMode(3, 4)), static_cast<int>(Point(0, 0)),
                                     static_cast<int>(Point(7, 7)), WordPaced | 1, static_cast<int>(Point(8, 8))});
    t.OnIdle();
    EXPECT_EQ(t.m_seq, 4u);
    EXPECT_EQ(t.timers.count(ZemloTerminal::TimerDisplay), 0u);
}

TEST(DriverLoopTest, AsciiPacedUnitWaitsEightMilliseconds)
{
    RecordingTerminal t;
    t.m_asciiPlainPhase = false;
    t.AttachScript(ConnModeAscii, {WordPaced | 1});
    t.m_skipPacing = true;
    t.OnIdle();
    EXPECT_EQ(t.timers[ZemloTerminal::TimerDisplay], 8);
    EXPECT_EQ(t.m_pendingWord, 1);
}

TEST(DriverLoopTest, QueuedWordsAreDecodedBeforeADropIsReported)
{
    RecordingTerminal t;
    t.AttachScript(ConnModeClassic, {static_cast<int>(LoadMode(3, 0)), static_cast<int>(Point(5, 5)), WordConnLost});
    t.OnIdle();
    EXPECT_EQ(t.Pixel(5, 5), t.m_fgPixel);
    EXPECT_EQ(t.failureCode, WordConnLost);
    EXPECT_EQ(t.connectionStatus, " Not connected");
    EXPECT_NE(t.failureText.find(" on "), std::string::npos);
}

TEST(DriverLoopTest, FailureCodesReachTheReport)
{
    for (int code : {WordBadHost, WordConnFailed}) {
        RecordingTerminal t;
        t.AttachScript(ConnModeClassic, {WordConnecting, code});
        t.OnIdle();
        EXPECT_EQ(t.failureCode, code);
    }
}

TEST(DriverLoopTest, QuietWindowAsksForNoMoreIdleEvents)
{
    RecordingTerminal t;
    EXPECT_FALSE(t.OnIdle());
    t.AttachScript(ConnModeClassic, {});
    EXPECT_FALSE(t.OnIdle());
    EXPECT_EQ(t.refreshes, 0);
}

}  // namespace
