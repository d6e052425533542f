// Keyboard translation: key events into the PLATO keys that reach the host.
#include "engine/key_tables.h"
#include "engine/trace_file.h"
#include "engine_fixture.h"

namespace {

KeyEvent Key(int code, bool shift = false, bool control = false, bool alt = false)
{
    KeyEvent e;
    e.code = code;
    e.shift = shift;
    e.control = control;
    e.alt = alt;
    return e;
}

class KeyboardTest : public ::testing::Test {
protected:
    TerminalSettings settings;
    std::unique_ptr<RecordingTerminal> t;
    void SetUp() override { Make(); }
    void Make()
    {
        t = std::make_unique<RecordingTerminal>(settings);
        t->Attach(ConnModeClassic);
    }
    // PLATO keys sent so far, decoded from the classic frames.
    std::vector<int> Keys()
    {
        std::vector<int> keys;
        for (const auto& bytes : t->sent)
            keys.push_back((bytes[0] << 7) | (bytes[1] & 0x7F));
        t->sent.clear();
        return keys;
    }
};

TEST_F(KeyboardTest, TypedCharactersSendTheirKeySequences)
{
    struct Case {
        int ch;
        std::vector<int> keys;
    } cases[] = {
        {'a', {0101}}, {'Z', {0172}}, {'7', {007}}, {'#', {074, 044}}, {'^', {0100, 074, 0130}},
        {'<', {040}}, {'=', {0133}}, {0x0E, {026}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(t->HandleKeyChar(Key(c.ch)));
        EXPECT_EQ(Keys(), c.keys) << c.ch;
    }
    EXPECT_FALSE(t->HandleKeyChar(Key(' ')));   // space comes from the key-down handler
    EXPECT_FALSE(t->HandleKeyChar(Key('a', false, true)));
}

TEST_F(KeyboardTest, CapsLockIsIgnoredWhenAsked)
{
    KeyEvent q = Key('Q');
    q.capsLock = true;
    t->HandleKeyChar(q);
    EXPECT_EQ(Keys(), (std::vector<int>{0161}));
    settings.ignoreCapLock = true;
    Make();
    t->HandleKeyChar(q);
    EXPECT_EQ(Keys(), (std::vector<int>{0121}));
}

TEST_F(KeyboardTest, ControlCombinations)
{
    struct Case {
        KeyEvent event;
        std::vector<int> keys;
    } cases[] = {
        {Key('N', false, true), {026}},
        {Key('N', true, true), {066}},
        {Key('=', true, true), {056}},  // Ctrl-Shift-= reads as '+': shifted +
        {Key('5', false, true), {045}},
        {Key(PcKeyLeft, false, true), {015}},
        {Key(PcKeyNumpad3, false, true), {0103}},  // numpadArrows wins over Ctrl
        {Key(PcKeyAdd, false, true), {056}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(t->HandleKeyDown(c.event));
        EXPECT_EQ(Keys(), c.keys) << c.event.code;
    }
    EXPECT_FALSE(t->HandleKeyDown(Key('#', false, true)));  // two keys: passed on
}

TEST_F(KeyboardTest, MenuShortcutsRunTheWindowsCommandsWithUseAccel)
{
    settings.UseAccel = true;
    settings.TutorColor = true;
    Make();
    t->menuShortcuts = {'n', '3'};
    EXPECT_TRUE(t->HandleKeyDown(Key('N', false, true)));
    EXPECT_TRUE(t->HandleKeyDown(Key('3', false, true)));
    EXPECT_TRUE(t->HandleKeyDown(Key('A', false, true)));  // no shortcut
    EXPECT_TRUE(t->HandleKeyDown(Key('N', true, true)));   // Shift: always a key
    EXPECT_EQ(t->shortcutsRun, (std::vector<int>{'n', '3'}));
    EXPECT_EQ(Keys(), (std::vector<int>{022, 066}));

    // Shortcuts the window has no command for stay PLATO keys.
    t->shortcutsRun.clear();
    EXPECT_TRUE(t->HandleKeyDown(Key('C', false, true)));
    EXPECT_TRUE(t->HandleKeyDown(Key('S', false, true)));
    EXPECT_FALSE(t->HandleKeyDown(Key('V', false, true)));  // no PLATO key either: passed on
    EXPECT_EQ(t->shortcutsRun, (std::vector<int>{'c', 's', 'v'}));
    EXPECT_EQ(Keys(), (std::vector<int>{033, 032}));
}

TEST_F(KeyboardTest, WithoutUseAccelCtrlKeysNeverAskForShortcuts)
{
    EXPECT_TRUE(t->HandleKeyDown(Key('C', false, true)));
    EXPECT_TRUE(t->shortcutsRun.empty());
    EXPECT_EQ(Keys(), (std::vector<int>{033}));
}

TEST_F(KeyboardTest, AltTable)
{
    EXPECT_TRUE(t->HandleKeyDown(Key('A', false, false, true)));
    EXPECT_TRUE(t->HandleKeyDown(Key('A', true, false, true)));
    EXPECT_TRUE(t->HandleKeyDown(Key('=', true, false, true)));
    EXPECT_FALSE(t->HandleKeyDown(Key('Z', false, false, true)));
    EXPECT_EQ(Keys(), (std::vector<int>{022, 062, 056}));  // Shift-= reads as +
}

TEST_F(KeyboardTest, SpecialKeysFollowTheirTable)
{
    settings.numpadArrows = false;
    Make();
    for (int i = 0; i < kSpecialKeyCount; ++i) {
        EXPECT_TRUE(t->HandleKeyDown(Key(kSpecialKeys[i].pcKey)));
        EXPECT_EQ(Keys(), (std::vector<int>{kSpecialKeys[i].platoKey})) << kSpecialKeys[i].pcKey;
    }
    EXPECT_TRUE(t->HandleKeyDown(Key(PcKeyReturn, true)));
    EXPECT_EQ(Keys(), (std::vector<int>{066}));
    EXPECT_TRUE(t->HandleKeyDown(Key(PcKeyF12)));  // no mapping: consumed silently
    EXPECT_TRUE(Keys().empty());
    EXPECT_FALSE(t->HandleKeyDown(Key('Q')));  // letters come as characters
}

TEST_F(KeyboardTest, NumpadGivesArrowLettersWhenAsked)
{
    for (int i = 0; i < kNumpadArrowKeyCount; ++i) {
        t->HandleKeyDown(Key(kNumpadArrowKeys[i].pcKey));
        EXPECT_EQ(Keys(), (std::vector<int>{kNumpadArrowKeys[i].platoKey})) << kNumpadArrowKeys[i].pcKey;
    }
}

TEST_F(KeyboardTest, ShiftSpaceAndPlatoKeyboard)
{
    t->HandleKeyDown(Key(' ', true));
    EXPECT_EQ(Keys(), (std::vector<int>{0140}));
    settings.DisableShiftSpace = true;
    settings.platoKeyboard = true;
    Make();
    t->HandleKeyDown(Key(' ', true));
    t->HandleKeyDown(Key('<'));
    t->HandleKeyDown(Key('+'));
    EXPECT_EQ(Keys(), (std::vector<int>{0100, 0137, 0133}));
}

TEST_F(KeyboardTest, ControlBracketSwitchesTracing)
{
    EXPECT_TRUE(t->HandleKeyDown(Key(']', false, true)));
    EXPECT_TRUE(t->Tracing());
    EXPECT_TRUE(t->HandleKeyDown(Key(']', false, true)));
    EXPECT_FALSE(t->Tracing());
    std::remove(TraceFile::Instance().FileName().c_str());
}

TEST_F(KeyboardTest, NothingWithoutAConnection)
{
    RecordingTerminal alone;
    EXPECT_FALSE(alone.HandleKeyChar(Key('a')));
    EXPECT_FALSE(alone.HandleKeyDown(Key(PcKeyReturn)));
    EXPECT_FALSE(t->HandleKeyDown(Key(PcKeyShift, true)));
}

TEST_F(KeyboardTest, TouchesSendThePanelKey)
{
    t->SendTouch(100, 400);
    EXPECT_EQ(t->sent, (std::vector<std::vector<unsigned char>>{{0x02, 0xBC}}));

    RecordingTerminal ascii;
    ascii.Attach(ConnModeAscii);
    ascii.m_asciiPlainPhase = false;
    ascii.m_featuresReported = true;
    ascii.SendTouch(100, 400);
    ASSERT_EQ(ascii.sent.size(), 2u);
    EXPECT_EQ(ascii.sent[0], (std::vector<unsigned char>{0x1B, 0x1F, 0x44, 0x43, 0x50, 0x4C}));
    EXPECT_EQ(ascii.sent[1], (std::vector<unsigned char>{0x1B, 0x7C, 0x64}));
}

}  // namespace

namespace {
TEST(KeyboardNumpadTest, ControlShiftsKeypadDigitsWithoutArrows)
{
    TerminalSettings settings;
    settings.numpadArrows = false;
    RecordingTerminal t(settings);
    t.Attach(ConnModeClassic);
    t.HandleKeyDown(Key(PcKeyNumpad3, false, true));
    EXPECT_EQ(t.sent, (std::vector<std::vector<unsigned char>>{{0x00, 0xA3}}));  // 043
}
}  // namespace
