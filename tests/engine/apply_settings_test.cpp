// Settings changed while the terminal runs: taken over at once, and the
// profile's colours repaint the display where they are in force.
#include "engine_fixture.h"

namespace {

struct ApplyCase {
    const char* what;
    int mode;
    bool noColor;
    // Whether the profile's colours are in force in this mode, so that the display has to change.
    bool repainted;
};

// googletest finds this by argument-dependent lookup and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const ApplyCase& c, std::ostream* os) { *os << c.what; }

class ApplySettingsTest : public testing::TestWithParam<ApplyCase> {};

TEST_P(ApplySettingsTest, ColoursAndSettings)
{
    const ApplyCase& c = GetParam();
    RecordingTerminal t;
    FakeConnection* connection = t.Attach(c.mode);
    // One lit dot with an unlit neighbour at 11,10 shows both colours being replaced, or both
    // being kept.
    t->Display().PlotDot(10, 10, t->CurrentPen());
    const uint32_t oldForeground = t->Display().ForegroundPixel();
    const uint32_t oldBackground = t->Display().BackgroundPixel();

    TerminalSettings settings;
    settings.noColor = c.noColor;
    settings.foreground = RgbColor::Of(0, 255, 0);
    settings.background = RgbColor::Of(0, 0, 64);
    settings.charDelay = 7;
    settings.beep = false;
    settings.classicSpeed = true;
    settings.gswenable = false;
    // Attaching may already have refreshed the window, so only a rise of the count from here on
    // matters.
    const int refreshes = t.refreshes;
    t->ApplySettings(settings);

    EXPECT_EQ(7, t->Settings().charDelay);
    EXPECT_FALSE(t->Settings().beep);
    EXPECT_TRUE(connection->settings.classicSpeed);
    EXPECT_FALSE(connection->settings.gswEnable);
    const uint32_t green = t->Display().PixelOf(RgbColor::Of(0, 255, 0));
    const uint32_t navy = t->Display().PixelOf(RgbColor::Of(0, 0, 64));
    EXPECT_EQ(c.repainted ? green : oldForeground, t.Pixel(10, 10));
    EXPECT_EQ(c.repainted ? navy : oldBackground, t.Pixel(11, 10));
    EXPECT_EQ(c.repainted ? green : oldForeground, t->Display().ForegroundPixel());
    EXPECT_EQ(c.repainted, t.refreshes > refreshes);
}

// In ASCII mode the profile's colours count only with noColor set; before a mode is detected they
// repaint nothing.
INSTANTIATE_TEST_SUITE_P(Modes, ApplySettingsTest, testing::Values(
    ApplyCase{"classic", ConnModeClassic, false, true},
    ApplyCase{"ascii", ConnModeAscii, false, false},
    ApplyCase{"asciiWithoutColor", ConnModeAscii, true, true},
    ApplyCase{"undetected", ConnModeUnknown, false, false}));

TEST(ApplySettingsSwapTest, SwappedColoursSwapEveryDot)
{
    RecordingTerminal t;
    t.Attach(ConnModeClassic);
    t->Display().PlotDot(3, 4, t->CurrentPen());
    TerminalSettings settings;
    settings.foreground = RgbColor::Of(0, 0, 0);
    settings.background = RgbColor::Of(255, 144, 0);
    const uint32_t orange = t->Display().ForegroundPixel();
    const uint32_t black = t->Display().BackgroundPixel();
    // The new foreground equals the old background and the other way round. Changing the dots one
    // colour after the other would merge them: foreground dots turned black would turn orange
    // again with the background.
    t->ApplySettings(settings);
    EXPECT_EQ(black, t.Pixel(3, 4));
    EXPECT_EQ(orange, t.Pixel(5, 4));
}

}  // namespace
