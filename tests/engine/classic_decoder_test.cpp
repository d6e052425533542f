// Classic decoder: commands, data modes, echo replies and metadata.
#include "engine_fixture.h"

namespace {
using namespace classic;

// Runs host words through a whole terminal and checks the decoder's effects on position, modes,
// memory, display, connection and sign-on fields. Replies need a fake connection from Attach,
// whose pending count stands for the backlog; the frames it gets are collected in the fixture and
// SentKeys turns them back into key numbers. Pauses are stepped by calling OnDisplayTick by hand.
// The last tests cover the call into Z80 code and a long run of pseudo-random words.
class ClassicDecoderTest : public ::testing::Test {
protected:
    RecordingTerminal t;
    // Classic reply frames of the keys sent.
    std::vector<int> SentKeys() const
    {
        std::vector<int> keys;
        // A reply has its upper bits in the first byte and its low seven in the second: 0x01 0x83
        // gives 128 + 3 = 0203. Frames of another length are passed over.
        for (const auto& bytes : t.sent)
            if (bytes.size() == 2)
                keys.push_back((bytes[0] << 7) | (bytes[1] & 0x7F));
        return keys;
    }
};

TEST_F(ClassicDecoderTest, WordCountSkipsPlainNops)
{
    t.Words({0000000});
    EXPECT_EQ(t->Decoding().wordCount, 0);
    // Just the all-zero word goes uncounted; one set bit is enough to count.
    t.Words({0000001});
    EXPECT_EQ(t->Decoding().wordCount, 1);
    t.Words({LoadMode(1, 0) | (1u << 13) | (127u << 6)});
    EXPECT_EQ(t->Decoding().wordCount, 127);
    // 127 + 1 wraps to 0, as the count has seven bits.
    t.Words({Point(1, 1)});
    EXPECT_EQ(t->Decoding().wordCount, 0);
    // The sequence number counts all four words, the zero word included.
    EXPECT_EQ(t->Decoding().sequence, 4u);
}

TEST_F(ClassicDecoderTest, LoadModeSetsModesAndErasesOnlyWithBitZero)
{
    t->Display().PlotDot(3, 3, t->CurrentPen());
    // Set by hand to show that a load mode word switches XOR off.
    t->m_xorMode = true;
    // The low bits 011110 read as data mode 3 (bits 3 to 5), write mode 3 (bits 1 and 2) and no
    // erase (bit 0).
    EXPECT_FALSE(t.Words({0100036}));
    EXPECT_EQ(t->DataMode(), 3);
    EXPECT_EQ(t->WriteEraseMode(), ZemloTerminal::ModeWrite);
    EXPECT_FALSE(t->m_xorMode);
    EXPECT_EQ(t.Pixel(3, 3), t->Display().ForegroundPixel());
    EXPECT_TRUE(t.Words({0100037}));
    EXPECT_EQ(t.Pixel(3, 3), t->Display().BackgroundPixel());
    EXPECT_EQ(t->ModeByte(), 0x0F);
}

TEST_F(ClassicDecoderTest, CoordinatesLoadAbsoluteRelativeAndMargin)
{
    // Bit 11 makes the load relative and bit 10 makes it subtract: 5 - 10 = -5, kept without
    // wrapping.
    t.Words({LoadX(5), 0200000u | (1u << 11) | (1u << 10) | 10});
    EXPECT_EQ(t->m_X, -5);
    t.Words({LoadMode(3, 0), Point(507, 9)});
    t->m_X = -5;
    t.Words({0200000u | (1u << 11) | 3});  // relative +3
    EXPECT_EQ(t->m_X, -2);
    // Bit 9 chooses y, and bit 12 also stores the value as the margin.
    t.Words({0201000u | (1u << 12) | 300});
    EXPECT_EQ(t->m_Y, 300);
    EXPECT_EQ(t->Margin(), 300);
}

TEST_F(ClassicDecoderTest, RelativeSubtractPlotsWrapped)
{
    t.Words({LoadMode(3, 3), LoadX(5), LoadY(100), 0200000u | (1u << 11) | (1u << 10) | 10});
    // The origin is x -5, so column 2 is drawn at -3, which wraps to 509.
    t.Words({Chars(056, 055, 055)});  // '.' has dots at column 2 and 3
    EXPECT_EQ(t.Pixel(509, 104), t->Display().ForegroundPixel());
}

TEST_F(ClassicDecoderTest, EchoRepliesAndTheBell)
{
    t.Attach();
    // Four echoes give three replies: 0160 answers with the terminal type, 0175 with the memory
    // address, 0173 rings the bell instead, and 042 comes back with 0200 added.
    t.Words({Echo(0160), Echo(0175), Echo(0173), Echo(042)});
    EXPECT_EQ(SentKeys(), (std::vector<int>{0212, 0200 + 0, 0242}));
    EXPECT_EQ(t.bells, 1);

    t.sent.clear();
    // With an address loaded, 0175 replies 0200 + 0173 = 0373.
    t.Words({LoadAddress(0173), Echo(0175)});
    EXPECT_EQ(SentKeys(), (std::vector<int>{0373}));
}

TEST_F(ClassicDecoderTest, EchoUsesTheCommandLineTermtypeAndHonoursBeep)
{
    TerminalSettings settings;
    settings.termtype = 3;
    settings.beep = false;
    RecordingTerminal quiet(settings);
    quiet.Attach();
    // Turning the beep off silences 0173 but leaves the type reply alone.
    quiet.Words({Echo(0160), Echo(0173)});
    ASSERT_EQ(quiet.sent.size(), 1u);
    EXPECT_EQ(quiet.sent[0], (std::vector<unsigned char>{0x01, 0x83}));
    EXPECT_EQ(quiet.bells, 0);
}

TEST_F(ClassicDecoderTest, EchoWaitsWhileTheBacklogIsLarge)
{
    FakeConnection* connection = t.Attach();
    // 3335 is the smallest backlog that holds a reply back; 3334 lets it go.
    connection->pending = 3335;
    t.Words({Echo(1), Echo(2)});
    EXPECT_TRUE(t.sent.empty());
    // One reply is held at a time, so the second echo replaced the first.
    EXPECT_EQ(t->m_deferredEchoKey, 0202);
    connection->pending = 3334;
    t.Words({Echo(3)});
    // The new reply goes out and the held one is dropped, not sent after it.
    EXPECT_EQ(SentKeys(), (std::vector<int>{0203}));
    EXPECT_EQ(t->m_deferredEchoKey, -1);
}

// The connection asks for the held-back reply once its backlog is down.
TEST_F(ClassicDecoderTest, ADeferredEchoGoesOnceWhenTheConnectionAsks)
{
    FakeConnection* connection = t.Attach();
    connection->pending = 3335;
    t.Words({Echo(5)});
    ASSERT_TRUE(t.sent.empty());
    // The backlog is still 3335 here, so this call does not check it again. The second call finds
    // nothing held.
    t->SendDeferredEcho();
    t->SendDeferredEcho();
    EXPECT_EQ(SentKeys(), (std::vector<int>{0205}));
    EXPECT_EQ(t->m_deferredEchoKey, -1);
}

TEST_F(ClassicDecoderTest, NoConnectionSendsNothing)
{
    t.Words({Echo(0160)});
    EXPECT_TRUE(t.sent.empty());
}

TEST_F(ClassicDecoderTest, BlockErasePairsCornersAndMovesBelowTheFirst)
{
    t.Words({LoadMode(3, 4), Point(100, 200)});
    // The first corner is kept and draws nothing by itself.
    EXPECT_EQ(t.Pixel(100, 200), t->Display().BackgroundPixel());
    EXPECT_TRUE(t.Words({Point(110, 210)}));
    EXPECT_EQ(t.Pixel(100, 200), t->Display().ForegroundPixel());
    EXPECT_EQ(t.Pixel(110, 210), t->Display().ForegroundPixel());
    // Both corners belong to the block, so x 111 is the first column outside.
    EXPECT_EQ(t.Pixel(111, 210), t->Display().BackgroundPixel());
    EXPECT_EQ(t->m_X, 100);
    EXPECT_EQ(t->m_Y, 185);
    EXPECT_TRUE(t->Classic().SkipsPacing());
}

TEST_F(ClassicDecoderTest, DisplayChangesForEveryDataModeButMemoryLoads)
{
    const uint8_t halt = 0x76;
    t->Machine().Load(0, &halt, 1);  // modes 5-7 call address 0: HALT ends the run
    for (int mode = 0; mode < 8; ++mode) {
        t.Words({LoadMode(3, mode)});
        // Mode 4 reports a change for a first corner too; only mode 2, which loads memory, reports
        // none.
        EXPECT_EQ(t->DecodeWord(static_cast<int>(Point(1, 1)), false), mode != 2) << "data mode " << mode;
    }
}

TEST_F(ClassicDecoderTest, MemoryDataFillsCharacterMemoryThenOnlyZ80Memory)
{
    const int base = t->Machine().ReadRAM16(TerminalRegisters::AddrCharMemBase);
    // Addresses count bytes and character memory counts words, so base + 16 is word 8. Two words
    // move the address on by 4.
    t.Words({LoadAddress(base + 16), LoadMode(3, 2), Data | 0x1234, Data | 0x20000 | 0x5678});
    EXPECT_EQ(t->m_charMemory[8], 0x1234);
    EXPECT_EQ(t->m_charMemory[9], 0);  // bits 16-17 set: Z80 memory only
    EXPECT_EQ(t->Machine().ReadRAM16(static_cast<uint16_t>(base + 18)), 0x5678);
    EXPECT_EQ(t->m_memoryAddress, static_cast<uint32_t>(base + 20));

    t.Words({LoadAddress(base + 2032), Data | 0x1111, Data | 0x2222});
    // 2032 / 2 = 1016 is the last word copied to character memory; the next one reaches Z80 memory
    // alone.
    EXPECT_EQ(t->m_charMemory[1016], 0x1111);
    EXPECT_EQ(t->m_charMemory[1017], 0);
    EXPECT_EQ(t->Machine().ReadRAM16(static_cast<uint16_t>(base + 2034)), 0x2222);
}

TEST_F(ClassicDecoderTest, MemoryDataBelowTheResidentLimitIsRefused)
{
    testing::internal::CaptureStdout();
    t.Words({LoadAddress(0x100), LoadMode(3, 2), Data | 0xBEEF});
    const std::string out = testing::internal::GetCapturedStdout();
    // The low byte of 0xBEEF is written first, so the message names ef.
    EXPECT_NE(out.find("!!! WriteRAM Attempted write at offset 0100 with data ef failed."), std::string::npos);
    EXPECT_EQ(t->Machine().ReadRAM16(0x100), 0);
}

TEST_F(ClassicDecoderTest, TouchSsfSwitchesTheTouchPanel)
{
    t.Words({0500000u | (1u << 10) | (1u << 5)});
    EXPECT_TRUE(t.touchEnabled);
    t.Words({0500000u | (1u << 10)});
    EXPECT_FALSE(t.touchEnabled);
    // Bit 5 is the on switch, but device 2 is not the touch panel and the state stays off.
    t.Words({0500000u | (2u << 10) | (1u << 5)});
    EXPECT_FALSE(t.touchEnabled);
}

TEST_F(ClassicDecoderTest, StationWordSetsTheStationText)
{
    FakeConnection* connection = t.Attach();
    // The low five bits are the station and the bits above them the site.
    t.Words({042000u | (3u << 5) | 17});
    EXPECT_EQ(t->m_station, "3-17");
    EXPECT_EQ(connection->settings.station, "3-17");  // the GSW start rule reads it
    EXPECT_EQ(t.titleUpdates, 1);
}

// Metadata: codes 1-26 letters, 27-36 digits, 44 '=', 63 ';'.
uint32_t Meta(int sub, int code) { return (static_cast<uint32_t>(sub) << 9) | static_cast<uint32_t>(code); }

TEST_F(ClassicDecoderTest, MetadataStringSetsSignonFields)
{
    // "name=ab;group=c" then end
    const int text[] = {14, 1, 13, 5, 44, 1, 2, 63, 7, 18, 15, 21, 16, 44};
    // The start word already carries the first character, so the loop begins at index 1.
    t.Words({Meta(043, text[0])});
    for (size_t i = 1; i < sizeof text / sizeof text[0]; ++i)
        t.Words({Meta(044, text[i])});
    // The end word also carries a character: 3 is the c of the group.
    t.Words({Meta(045, 3)});
    EXPECT_EQ(t->m_signonName, "ab");
    EXPECT_EQ(t->m_signonGroup, "c");
    EXPECT_FALSE(t->Classic().CollectingMetaData());
    EXPECT_EQ(t.titleUpdates, 1);
}

TEST_F(ClassicDecoderTest, SecondMetadataStartIsIgnored)
{
    t.Words({Meta(043, 1), Meta(043, 2), Meta(044, 3)});
    // The code in the repeated start word is lost as well, so no b appears.
    EXPECT_EQ(t->Classic().MetaDataText(), u"ac");
}

TEST_F(ClassicDecoderTest, MetadataStopsAtItsLimit)
{
    t.Words({Meta(043, 1)});
    for (int i = 1; i < ZemloTerminal::MetaDataLimit; ++i)
        t.Words({Meta(044, 1)});
    // One character from the start word and 999 from the loop.
    EXPECT_EQ(t->Classic().MetaDataText().size(), 1000u);
    EXPECT_TRUE(t->Classic().CollectingMetaData());
    // One character too many is dropped and closes the string as an end word would, which updates
    // the title.
    t.Words({Meta(044, 2)});
    EXPECT_FALSE(t->Classic().CollectingMetaData());
    EXPECT_EQ(t->Classic().MetaDataText().size(), 1000u);
    EXPECT_EQ(t.titleUpdates, 1);
}

// Each value is followed by a pause of charDelay milliseconds on the display
// timer; the decoder waits, the window does not.
TEST_F(ClassicDecoderTest, FontMetricsAndSystemReportAsExternalDataWithPauses)
{
    t.Attach();
    t.Words({Meta(053, 0)});
    ASSERT_EQ(t.sent.size(), 1u);
    // The value travels with 01000 added: 0x04 * 128 = 512, and the low seven bits of 0x88 are 8.
    EXPECT_EQ(t.sent[0], (std::vector<unsigned char>{0x04, 0x88}));  // width 8
    EXPECT_TRUE(t->Pausing());
    EXPECT_EQ(t.TimerMs(TerminalClock::Display), 165);
    t->OnDisplayTick();
    ASSERT_EQ(t.sent.size(), 2u);
    EXPECT_EQ(t.sent[1], (std::vector<unsigned char>{0x04, 0x90}));  // height 16
    // The last tick sends nothing; it ends the pause after the height.
    t->OnDisplayTick();
    EXPECT_FALSE(t->Pausing());
    EXPECT_FALSE(t.TimerRunning(TerminalClock::Display));

    t.sent.clear();
    t.Words({Meta(054, 0)});
    t->OnDisplayTick();
    t->OnDisplayTick();
    // The first value goes out with the word itself, and each tick releases one more.
    ASSERT_EQ(t.sent.size(), 3u);
    EXPECT_EQ(t.sent[0], (std::vector<unsigned char>{0x04, 0xC0}));  // Linux: 64
}

// Data modes 5-7 call the routine through the vector with DE and C loaded
// and a stack that returns into the resident main loop.
TEST(ClassicModeSevenTest, FreshCallBuildsTheResidentStack)
{
    RecordingTerminal t;
    t->Machine().WriteRAM16(TerminalRegisters::AddrMode7Vector, 0x5000);
    t->Machine().WriteRAM(0x5000, 0x76);  // HALT ends the run
    // Bits 16 and 17 are not passed on: DE receives the low 16 bits, and C the data mode.
    t.Words({LoadMode(3, 7), Data | 0x30000 | 0xABCD});
    EXPECT_EQ(t->Cpu().Reg(Z80::RegDE), 0xABCD);
    EXPECT_EQ(t->Cpu().RegLow(Z80::RegBC), 7);
    // The return address is stored low byte first, so these two bytes read 0x003D.
    EXPECT_EQ(t->Machine().ReadRAM(0xFFFD), 0x3D);
    EXPECT_EQ(t->Machine().ReadRAM(0xFFFE), 0x00);
}

}  // namespace

namespace {
// Any sequence of host words keeps every access inside the buffers and
// tables (the sanitizer builds run this too). Data modes 5-7 hand words to
// Z80 code and are covered by their own tests.
TEST(ClassicRobustnessTest, RandomWordsStayInBounds)
{
    RecordingTerminal t;
    t.Attach();
    // A fixed seed repeats the same words in every run, so a failure can be reproduced.
    uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        // Dropping 13 of 32 bits leaves 19, the width of a host word.
        return state >> 13;
    };
    for (int i = 0; i < 50000; ++i) {
        uint32_t word = next() & 0x7FFFF;
        // A load mode word has 1 above bit 14. Clearing bit 2 of its data mode turns 5, 6 and 7
        // into 1, 2 and 3.
        if ((word >> 15) == 1 && ((word >> 3) & 7) >= 5)
            word &= ~(4u << 3);
        t->DecodeWord(static_cast<int>(word), false);
    }
    EXPECT_EQ(t->Decoding().sequence, 50000u);
}
}  // namespace
