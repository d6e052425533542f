// AsciiDecoder on its own: a display model, the classic data modes and a
// recording context, no terminal.
#include <gtest/gtest.h>

#include "ascii_fixture.h"
#include "engine/ascii_decoder.h"
#include "recording_decoder_context.h"

namespace {
using namespace ascii;

class AsciiDecoderAlone : public ::testing::Test {
protected:
    AsciiDecoderAlone()
    {
        display.SetColours(RgbColor::Of(255, 144, 0), RgbColor::Of(0, 0, 0));
        display.EraseScreen();
        context.plainPhase = false;
    }
    bool Feed(const std::string& bytes)
    {
        return FeedUnits(bytes, [this](int unit) { return decoder.Decode(unit); });
    }

    // Members are built in this order and the decoders are handed the earlier ones, so context,
    // display and position must stand before dataModes, and dataModes before decoder.
    RecordingDecoderContext context;
    DisplayModel display;
    DecodePosition position;
    ClassicDecoder dataModes{context, display, position};
    AsciiDecoder decoder{context, display, dataModes};
};

TEST_F(AsciiDecoderAlone, EscapeSelectsTheCoordinateFieldAndTheCoordinateAssembles)
{
    Feed(Esc('2'));
    EXPECT_EQ(decoder.CurrentField(), AsciiDecoder::FieldCoordinate);
    EXPECT_EQ(context.traces.back(), "Start load coordinate");
    // The four bytes carry 200 as 6 * 32 + 8 and 300 as 9 * 32 + 12, Y first. After three of them
    // the position is still the old one; low X, the last byte, stores both values.
    const std::string coordinate = Coord(300, 200);
    Feed(coordinate.substr(0, 3));
    EXPECT_EQ(decoder.CurrentField(), AsciiDecoder::FieldCoordinate);
    EXPECT_EQ(context.x, 0);
    EXPECT_EQ(context.y, 496);
    EXPECT_FALSE(Feed(coordinate.substr(3)));
    EXPECT_EQ(decoder.CurrentField(), AsciiDecoder::FieldData);
    EXPECT_EQ(context.x, 300);
    EXPECT_EQ(context.y, 200);
    EXPECT_EQ(context.traces, (std::vector<std::string>{"Start load coordinate", "high Y 6", "low Y 8", "high X 9",
                                                        "low X 12, coordinates 300 200", "load coordinate 300 200"}));
}

TEST_F(AsciiDecoderAlone, LineModeDrawsThroughTheClassicDataModes)
{
    // The first coordinate only moves, so no change is reported; the second draws from 10 to 40,
    // both ends included.
    EXPECT_FALSE(Feed("\x1d" + Coord(10, 20)));
    // Bits 2 to 4 of the mode byte hold the data mode; 1 is lines.
    EXPECT_EQ((context.modeByte >> 2) & 7, 1);
    EXPECT_TRUE(Feed(Coord(40, 20)));
    for (int x = 10; x <= 40; ++x)
        ASSERT_EQ(display.Pixel(x, 20), display.ForegroundPixel()) << x;
    EXPECT_EQ(display.Pixel(41, 20), display.BackgroundPixel());
    EXPECT_EQ(context.x, 40);
}

TEST_F(AsciiDecoderAlone, PhasesGoThroughTheContext)
{
    context.plainPhase = true;
    EXPECT_TRUE(Feed("A"));
    ASSERT_EQ(context.plotted.size(), 1u);
    EXPECT_EQ(context.plotted[0].code, 1);
    // The start position 0, 496 is column 0 of text row 496 / 16 = 31, as rows count from the
    // bottom.
    EXPECT_EQ(display.TextAt(0, 31).character, u'A');
    EXPECT_EQ(context.x, 8);
    // Differs from 0x0D so that the reset by the escape shows.
    context.modeByte = 0x03;
    Feed(Esc('\x02'));
    EXPECT_FALSE(context.plainPhase);
    EXPECT_EQ(context.modeByte, 0x0D);
    Feed(Esc('\x03'));
    EXPECT_TRUE(context.plainPhase);
    EXPECT_EQ(context.x, 0);
    EXPECT_EQ(context.y, 496);
}
}  // namespace
