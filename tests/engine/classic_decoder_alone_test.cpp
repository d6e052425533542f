// ClassicDecoder on its own: a display model and a recording context, no
// terminal.
#include <gtest/gtest.h>

#include "engine/classic_decoder.h"
#include "engine_fixture.h"
#include "recording_decoder_context.h"

namespace {
using namespace classic;

// Feeds encoded host words to a decoder and checks both of its outlets. Drawing is read back from
// the display model, while position, mode byte, traces, host routine calls and finished sign-on
// strings are read from the recording context. Modes and pending corners stay in the decoder
// between calls, so the order of the words matters within a test.
class ClassicDecoderAlone : public ::testing::Test {
protected:
    ClassicDecoderAlone()
    {
        display.SetColours(RgbColor::Of(255, 144, 0), RgbColor::Of(0, 0, 0));
        display.EraseScreen();
    }
    // Gives the result of the last word alone, so a test that needs an earlier result splits its
    // words over several calls.
    bool Words(std::initializer_list<uint32_t> words)
    {
        bool changed = false;
        for (uint32_t w : words)
            changed = decoder.Decode(w);
        return changed;
    }

    RecordingDecoderContext context;
    DisplayModel display;
    DecodePosition position;
    // Declared last because it is built from the three members above, which must exist first.
    ClassicDecoder decoder{context, display, position};
};

TEST_F(ClassicDecoderAlone, LoadCoordinateThenLineWordDrawsTheLine)
{
    EXPECT_FALSE(Words({LoadMode(3, 1), LoadX(10), LoadY(20)}));
    // The data mode sits in bits 2 to 4 above the write mode: 1 * 4 + 3 = 7, the number in the
    // trace.
    EXPECT_EQ((context.modeByte >> 2) & 7, 1);
    EXPECT_TRUE(Words({Point(40, 20)}));
    for (int x = 10; x <= 40; ++x)
        ASSERT_EQ(display.Pixel(x, 20), display.ForegroundPixel()) << x;
    EXPECT_EQ(display.Pixel(9, 20), display.BackgroundPixel());
    EXPECT_EQ(display.Pixel(41, 20), display.BackgroundPixel());
    EXPECT_EQ(display.Pixel(25, 21), display.BackgroundPixel());
    EXPECT_EQ(context.x, 40);
    EXPECT_EQ(context.y, 20);
    EXPECT_EQ(context.traces, (std::vector<std::string>{"load mode 7 screen 0", "load coord X 10 ", "load coord Y 20 ",
                                                        "lineto 40 20"}));
}

TEST_F(ClassicDecoderAlone, BlockErasePairErasesFromTheFirstCorner)
{
    Words({LoadMode(3, 0), Point(100, 100), Point(101, 99)});
    Words({LoadMode(2, 4)});
    // The first corner counts as a display change although nothing is erased until the second
    // arrives.
    EXPECT_TRUE(Words({Point(90, 110)}));
    EXPECT_EQ(display.Pixel(100, 100), display.ForegroundPixel());
    EXPECT_FALSE(decoder.SkipsPacing());
    EXPECT_TRUE(Words({Point(120, 90)}));
    EXPECT_EQ(display.Pixel(100, 100), display.BackgroundPixel());
    EXPECT_EQ(display.Pixel(101, 99), display.BackgroundPixel());
    EXPECT_TRUE(decoder.SkipsPacing());
    EXPECT_EQ(context.x, 90);
    // The position ends at the x of the first corner, 15 dots below it: 110 - 15 = 95.
    EXPECT_EQ(context.y, 95);
    EXPECT_EQ(context.traces.back(), "block erase 90 110 to 120 90");
}

TEST_F(ClassicDecoderAlone, HostRoutineWordsCallTheModesRoutine)
{
    const struct {
        int mode;
        uint32_t word;
        // In mode 5 a word is fresh when bits 8 to 15 are clear or bit 16 is set. The mode 6 row
        // shows that clear bits 8 to 15 are not enough there.
        bool fresh;
    } cases[] = {
        {5, 0000123, true},            // bits 8-15 clear
        {5, 0012345, false},           // nested
        {5, 0201234, true},            // bit 16 set
        {6, 0000001, false},
        {7, 0777777, true},
    };
    for (const auto& c : cases) {
        context.hostRoutines.clear();
        Words({LoadMode(3, c.mode), Data | c.word});
        ASSERT_EQ(context.hostRoutines.size(), 1u) << c.mode;
        EXPECT_EQ(context.hostRoutines[0].mode, c.mode);
        EXPECT_EQ(context.hostRoutines[0].word, Data | c.word) << c.mode;
        EXPECT_EQ(context.hostRoutines[0].fresh, c.fresh) << c.mode << " " << std::oct << c.word;
    }
}

TEST_F(ClassicDecoderAlone, WordCountAndMetadataGoToTheirOwners)
{
    // The load sets the count to 126; two more words bring it to 128, which wraps to 0 in seven
    // bits.
    Words({LoadMode(3, 0) | (1u << 13) | (126u << 6), Point(1, 1), Point(2, 2)});
    EXPECT_EQ(position.wordCount, 0);
    // "name=a" between the start and the end of a metadata string
    const int text[] = {14, 1, 13, 5, 44, 1};
    Words({(043u << 9) | uint32_t(text[0])});
    for (size_t i = 1; i < sizeof text / sizeof text[0]; ++i)
        Words({(044u << 9) | uint32_t(text[i])});
    EXPECT_TRUE(context.signOns.empty());
    // The end word has code 0 here and adds no character.
    Words({045u << 9});
    ASSERT_EQ(context.signOns.size(), 1u);
    EXPECT_EQ(context.signOns[0], u"name=a");
    EXPECT_FALSE(decoder.CollectingMetaData());
}
}  // namespace
