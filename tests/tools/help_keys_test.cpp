// The keyboard topic of the help floppy against the keyboard itself: every
// PC key the topic names, typed into a terminal, sends the PLATO key the
// topic names it for, and the key pad's arrows send the letters shown.
#include <string>
#include <vector>

#include "engine/key_tables.h"
#include "engine_fixture.h"
#include "help_text.h"

namespace {

class HelpKeysTest : public ::testing::Test {
protected:
    TerminalSettings settings;
    RecordingTerminal terminal{settings};
    void SetUp() override { terminal.Attach(ConnModeClassic); }

    std::vector<int> Sent() { return terminal.TakeSentKeys(); }
    bool Type(const HelpKeyStroke& stroke)
    {
        return stroke.typed ? terminal->HandleKeyChar(stroke.event) : terminal->HandleKeyDown(stroke.event);
    }
};

TEST_F(HelpKeysTest, EveryNamedPcKeySendsItsPlatoKey)
{
    for (const PlatoKeyName& key : kPlatoKeyNames) {
        const std::vector<HelpKeyStroke> strokes = HelpKeyStrokesFor(key.platoKey);
        EXPECT_FALSE(strokes.empty()) << key.name << " has no PC key";
        for (const HelpKeyStroke& stroke : strokes) {
            EXPECT_TRUE(Type(stroke)) << key.name << " from " << stroke.name;
            EXPECT_EQ(Sent(), std::vector<int>{key.platoKey}) << key.name << " from " << stroke.name;
        }
    }
}

TEST_F(HelpKeysTest, TheKeysANewUserLooksForAreNamed)
{
    EXPECT_EQ(PcKeysFor(015), "Esc, Ctrl-Left, Alt-Left, Alt-=");
    EXPECT_EQ(PcKeysFor(016), "Keypad +, the + key");
    const std::vector<std::string> lines = KeyboardLines();
    for (const char* line : {"  Keypad 7 8 9    q w e", "  Keypad 4   6    a   d", "  Keypad 1 2 3    z x c"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
}

TEST_F(HelpKeysTest, TheKeypadDigitsSendTheArrowsShown)
{
    const std::vector<HelpArrowKey> arrows = KeypadArrowKeys();
    EXPECT_EQ(arrows.size(), 8u);  // 5 is no arrow
    for (const HelpArrowKey& arrow : arrows) {
        KeyEvent press;
        press.code = arrow.pcKey;
        EXPECT_TRUE(terminal->HandleKeyDown(press)) << "keypad " << arrow.digit;
        EXPECT_EQ(Sent(), std::vector<int>{arrow.platoKey}) << "keypad " << arrow.digit;
    }
}

}  // namespace
