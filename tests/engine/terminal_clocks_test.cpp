// The terminal's clocks as deadlines: when each is due, what serving it
// does, and the terminal serving them on its host's clock.
#include "engine/terminal_clocks.h"
#include "engine_fixture.h"

namespace {

constexpr int64_t kMs = 1000000;

TEST(TerminalClocksTest, ServingStopsAOneShotClockAndRearmsAPeriodicOneFromThen)
{
    const struct {
        bool periodic;
        int milliseconds;
        int64_t servedAt;      // nanoseconds
        bool runningAfter;
        int64_t dueAfter;      // when running
    } cases[] = {
        {false, 30, 30 * kMs, false, 0},
        {true, 17, 17 * kMs, true, 34 * kMs},
        {true, 17, 20 * kMs, true, 37 * kMs},  // served late: due again from then
        {true, 0, 5 * kMs, true, 6 * kMs},     // never due again at once
    };
    for (const auto& c : cases) {
        TerminalClocks clocks;
        clocks.Start(TerminalClock::MtutorTick, c.milliseconds, c.periodic, 0);
        EXPECT_FALSE(clocks.TakeDue(TerminalClock::MtutorTick, c.milliseconds * kMs - 1)) << c.milliseconds;
        EXPECT_TRUE(clocks.TakeDue(TerminalClock::MtutorTick, c.servedAt)) << c.milliseconds;
        EXPECT_EQ(clocks.Running(TerminalClock::MtutorTick), c.runningAfter) << c.milliseconds;
        if (c.runningAfter)
            EXPECT_EQ(clocks.Next(), c.dueAfter) << c.milliseconds;
        else
            EXPECT_EQ(clocks.Next(), std::nullopt) << c.milliseconds;
    }
}

TEST(TerminalClocksTest, TheNextDeadlineIsTheEarliestOfTheRunningClocks)
{
    TerminalClocks clocks;
    EXPECT_EQ(clocks.Next(), std::nullopt);
    clocks.Start(TerminalClock::Second, 1000, true, 0);
    clocks.Start(TerminalClock::Paste, 165, false, 10 * kMs);
    clocks.Start(TerminalClock::Display, 17, true, 200 * kMs);
    EXPECT_EQ(clocks.Next(), 175 * kMs);
    clocks.Stop(TerminalClock::Paste);
    EXPECT_EQ(clocks.Next(), 217 * kMs);
    EXPECT_FALSE(clocks.TakeDue(TerminalClock::Paste, 1000 * kMs));  // stopped clocks are never due
    EXPECT_EQ(clocks.IntervalMs(TerminalClock::Display), 17);
}

// A paste runs on deadlines alone: each key at its time on the host's clock,
// and the host told whenever the next deadline moves.
TEST(TerminalDeadlinesTest, APasteTypesItsKeysAsTheirDeadlinesAreServed)
{
    RecordingTerminal t;
    t.UseManualClock(1000 * kMs);
    t.Attach(ConnModeClassic);
    const int changesBefore = t.deadlineChanges;
    t->StartPaste(u"ab", false);
    EXPECT_GT(t.deadlineChanges, changesBefore);
    EXPECT_EQ(t->NextDeadline(), 1165 * kMs);
    t.Advance(164 * kMs);
    EXPECT_TRUE(t.TakeSentKeys().empty());
    t.Advance(1 * kMs);
    EXPECT_EQ(t.TakeSentKeys(), std::vector<int>{0101});
    EXPECT_EQ(t->NextDeadline(), 1330 * kMs);
    t.Advance(165 * kMs);
    EXPECT_EQ(t.TakeSentKeys(), std::vector<int>{0102});
    t.Advance(1000 * kMs);
    EXPECT_TRUE(t.TakeSentKeys().empty());
    EXPECT_EQ(t->NextDeadline(), std::nullopt);
}

// Every clock due by the time served runs once, however late: a booted
// program's 17 ms tick and one-second tick served after a second.
TEST(TerminalDeadlinesTest, EachClockDueByThenIsServedOnce)
{
    RecordingTerminal t;
    t.UseManualClock(1);
    t->m_localBooted = true;
    t->StartMtutorClocks();
    const uint16_t ticks = t->Machine().ReadRAM16(TerminalRegisters::AddrTickCounter);
    t.Advance(1000 * kMs);
    EXPECT_EQ(t->Machine().ReadRAM16(TerminalRegisters::AddrTickCounter), ticks + 1);
    EXPECT_EQ(t->Machine().SecondTicks(), 1);
    EXPECT_EQ(t->NextDeadline(), t.now + 17 * kMs);
}

}  // namespace
