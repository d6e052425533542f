// Driver loop: batching, pacing, dropped timing words, failure reports.
#include "engine_fixture.h"

namespace {
using namespace classic;

TEST(DriverLoopTest, OneIdleEventDecodesEverythingWithOneRefresh)
{
    RecordingTerminal t;
    ScriptedConnection* connection = t.AttachScript(ConnModeClassic, {});
    connection->words.push_back(static_cast<int>(LoadMode(3, 0)));
    for (int i = 0; i < 1000; ++i)
        connection->words.push_back(static_cast<int>(Point(i % 512, i / 512)));
    EXPECT_FALSE(t.OnIdle());
    EXPECT_EQ(t.m_seq, 1001u);
    EXPECT_EQ(t.refreshes, 1);
    EXPECT_TRUE(connection->words.empty());
    EXPECT_EQ(t.failureCode, 0);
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
