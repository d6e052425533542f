// Keyboard translation: key events into the PLATO keys that reach the host.
#include <map>

#include "engine/trace_file.h"
#include "engine_fixture.h"

namespace {

// Feeds made-up key events to a terminal that records what it sends, and compares the PLATO keys
// that come out. Typed characters go through HandleKeyChar and key presses through HandleKeyDown;
// both return whether the event was used up. The frames sent pile up in the recorder until the
// fixture's Keys decodes and removes them. Tests that change the settings build a new terminal
// before they go on, and the touch and keypad tests at the end compare raw bytes.
KeyEvent Key(int code, bool shift = false, bool control = false, bool alt = false)
{
    KeyEvent e;
    e.code = code;
    e.shift = shift;
    e.control = control;
    e.alt = alt;
    return e;
}

// A PC key (a key code, or for Alt a letter or sign) and its PLATO key.
struct PcToPlato {
    int pcKey;
    int platoKey;
};

class KeyboardTest : public ::testing::Test {
protected:
    TerminalSettings settings;
    // One arrow, as in t->sent, reaches the recorder itself; (*t)-> goes on through the recorder's
    // own arrow operator to the terminal under test.
    std::unique_ptr<RecordingTerminal> t;
    void SetUp() override { Make(); }
    // Replaces the terminal with a fresh, connected one built from the current settings. Frames
    // the old one recorded are lost, so read them with Keys first.
    void Make()
    {
        t = std::make_unique<RecordingTerminal>(settings);
        t->Attach(ConnModeClassic);
    }
    // PLATO keys sent so far, decoded from the classic frames.
    std::vector<int> Keys()
    {
        std::vector<int> keys;
        // A classic frame is two bytes: the first carries the bits from 7 up, the second the low
        // seven bits, with its top bit masked off here. The frame 0x00 0xA3 gives key 043.
        for (const auto& bytes : t->sent)
            keys.push_back((bytes[0] << 7) | (bytes[1] & 0x7F));
        t->sent.clear();
        return keys;
    }
};

TEST_F(KeyboardTest, TypedCharactersSendTheirKeySequences)
{
    // One character can take several keys: '#' is 074 then 044, and '^' needs three. 0x0E is the
    // control character of N and gives 026, as the Ctrl-N key press does.
    struct Case {
        int ch;
        std::vector<int> keys;
    } cases[] = {
        {'a', {0101}}, {'Z', {0172}}, {'7', {007}}, {'#', {074, 044}}, {'^', {0100, 074, 0130}},
        {'<', {040}}, {'=', {0133}}, {0x0E, {026}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE((*t)->HandleKeyChar(Key(c.ch)));
        EXPECT_EQ(Keys(), c.keys) << c.ch;
    }
    EXPECT_FALSE((*t)->HandleKeyChar(Key(' ')));   // space comes from the key-down handler
    EXPECT_FALSE((*t)->HandleKeyChar(Key('a', false, true)));
}

TEST_F(KeyboardTest, CapsLockIsIgnoredWhenAsked)
{
    KeyEvent q = Key('Q');
    q.capsLock = true;
    (*t)->HandleKeyChar(q);
    EXPECT_EQ(Keys(), (std::vector<int>{0161}));
    settings.ignoreCapLock = true;
    Make();
    (*t)->HandleKeyChar(q);
    EXPECT_EQ(Keys(), (std::vector<int>{0121}));
}

TEST_F(KeyboardTest, ControlCombinations)
{
    // Shift adds 040 to a key: Ctrl-N is 026 and Ctrl-Shift-N is 066. On a digit or the plus key
    // Ctrl itself adds it, so 5 (005) gives 045 and plus (016) gives 056.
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
        EXPECT_TRUE((*t)->HandleKeyDown(c.event));
        EXPECT_EQ(Keys(), c.keys) << c.event.code;
    }
    EXPECT_FALSE((*t)->HandleKeyDown(Key('#', false, true)));  // two keys: passed on
}

TEST_F(KeyboardTest, MenuShortcutsRunTheWindowsCommandsWithUseAccel)
{
    settings.UseAccel = true;
    settings.TutorColor = true;
    Make();
    // The commands this window claims to have, in lower case because the terminal asks for them
    // that way, although the key event carries a capital N.
    t->menuShortcuts = {'n', '3'};
    EXPECT_TRUE((*t)->HandleKeyDown(Key('N', false, true)));
    EXPECT_TRUE((*t)->HandleKeyDown(Key('3', false, true)));
    EXPECT_TRUE((*t)->HandleKeyDown(Key('A', false, true)));  // no shortcut
    EXPECT_TRUE((*t)->HandleKeyDown(Key('N', true, true)));   // Shift: always a key
    EXPECT_EQ(t->shortcutsRun, (std::vector<int>{'n', '3'}));
    EXPECT_EQ(Keys(), (std::vector<int>{022, 066}));

    // Shortcuts the window has no command for stay PLATO keys.
    t->shortcutsRun.clear();
    EXPECT_TRUE((*t)->HandleKeyDown(Key('C', false, true)));
    EXPECT_TRUE((*t)->HandleKeyDown(Key('S', false, true)));
    EXPECT_FALSE((*t)->HandleKeyDown(Key('V', false, true)));  // no PLATO key either: passed on
    // The recorder notes a shortcut even when the window has no command for it, which is why c, s
    // and v are listed. A is missing from the first list above, so the terminal never asked for
    // it.
    EXPECT_EQ(t->shortcutsRun, (std::vector<int>{'c', 's', 'v'}));
    EXPECT_EQ(Keys(), (std::vector<int>{033, 032}));
}

TEST_F(KeyboardTest, WithoutUseAccelCtrlKeysNeverAskForShortcuts)
{
    EXPECT_TRUE((*t)->HandleKeyDown(Key('C', false, true)));
    EXPECT_TRUE(t->shortcutsRun.empty());
    EXPECT_EQ(Keys(), (std::vector<int>{033}));
}

// Alt with a letter gives the key that Ctrl gives, 022 for A, and Shift again adds 040. A letter
// without an entry, such as Z, is handed back to the caller.
TEST_F(KeyboardTest, AltTable)
{
    EXPECT_TRUE((*t)->HandleKeyDown(Key('A', false, false, true)));
    EXPECT_TRUE((*t)->HandleKeyDown(Key('A', true, false, true)));
    EXPECT_TRUE((*t)->HandleKeyDown(Key('=', true, false, true)));
    EXPECT_FALSE((*t)->HandleKeyDown(Key('Z', false, false, true)));
    EXPECT_EQ(Keys(), (std::vector<int>{022, 062, 056}));  // Shift-= reads as +
}

// The special keys, written out from the keyboard's definition (not from
// the table the terminal reads).
TEST_F(KeyboardTest, EverySpecialKey)
{
    settings.numpadArrows = false;
    Make();
    const PcToPlato keys[] = {
        {PcKeyBack, 023},          {PcKeyTab, 014},           {PcKeyReturn, 026},         {PcKeyNumpadEnter, 026},
        {PcKeyEscape, 015},        {PcKeySpace, 0100},        {PcKeyNumpadSpace, 0100},   {PcKeyDelete, 012},
        {PcKeyNumpadDelete, 012},  {PcKeyMultiply, 012},      {PcKeyNumpadMultiply, 012}, {PcKeyInsert, 013},
        {PcKeyNumpadInsert, 013},  {PcKeyDivide, 013},        {PcKeyNumpadDivide, 013},   {PcKeyPause, 032},
        {PcKeyF10, 032},           {PcKeyHome, 030},          {PcKeyNumpadHome, 030},     {PcKeyF8, 030},
        {PcKeyLeft, 0101},         {PcKeyNumpadLeft, 0101},   {PcKeyUp, 0127},            {PcKeyNumpadUp, 0127},
        {PcKeyRight, 0104},        {PcKeyNumpadRight, 0104},  {PcKeyDown, 0130},          {PcKeyNumpadDown, 0130},
        {PcKeyPageUp, 020},        {PcKeyNumpadPageUp, 020},  {PcKeyPageDown, 021},       {PcKeyNumpadPageDown, 021},
        {PcKeyNumpad0, 000},       {PcKeyNumpad1, 001},       {PcKeyNumpad2, 002},        {PcKeyNumpad3, 003},
        {PcKeyNumpad4, 004},       {PcKeyNumpad5, 005},       {PcKeyNumpad6, 006},        {PcKeyNumpad7, 007},
        {PcKeyNumpad8, 010},       {PcKeyNumpad9, 011},       {PcKeyAdd, 016},            {PcKeyNumpadAdd, 016},
        {PcKeySubtract, 017},      {PcKeyNumpadSubtract, 017}, {PcKeyNumpadDecimal, 0136}, {PcKeyF1, 033},
        {PcKeyF11, 033},           {PcKeyF2, 022},            {PcKeyF3, 034},             {PcKeyF4, 024},
        {PcKeyF5, 027},            {PcKeyF6, 025},            {PcKeyF7, 035},             {PcKeyF9, 031},
    };
    for (const auto& key : keys) {
        EXPECT_TRUE((*t)->HandleKeyDown(Key(key.pcKey)));
        EXPECT_EQ(Keys(), (std::vector<int>{key.platoKey})) << key.pcKey;
        // Shift sets the 040 bit on the table's key: 023 becomes 063, and 0101 becomes 0141.
        EXPECT_TRUE((*t)->HandleKeyDown(Key(key.pcKey, true)));
        EXPECT_EQ(Keys(), (std::vector<int>{key.platoKey | 040})) << "Shift " << key.pcKey;
    }
    EXPECT_TRUE((*t)->HandleKeyDown(Key(PcKeyF12)));  // no mapping: consumed silently
    EXPECT_TRUE(Keys().empty());
    EXPECT_FALSE((*t)->HandleKeyDown(Key('Q')));  // letters come as characters
}

TEST_F(KeyboardTest, NumpadGivesArrowLettersWhenAsked)
{
    // The expected codes are small letters laid out around the 5: q w e above, a and d beside it,
    // z x c below. The digit code and the navigation code of one keypad key must agree, whichever
    // of the two arrives.
    const PcToPlato keys[] = {
        {PcKeyNumpad7, 0121}, {PcKeyNumpadHome, 0121},   {PcKeyNumpad8, 0127}, {PcKeyNumpadUp, 0127},
        {PcKeyNumpad9, 0105}, {PcKeyNumpadPageUp, 0105}, {PcKeyNumpad4, 0101}, {PcKeyNumpadLeft, 0101},
        {PcKeyNumpad6, 0104}, {PcKeyNumpadRight, 0104},  {PcKeyNumpad1, 0132}, {PcKeyNumpadEnd, 0132},
        {PcKeyNumpad2, 0130}, {PcKeyNumpadDown, 0130},   {PcKeyNumpad3, 0103}, {PcKeyNumpadPageDown, 0103},
    };
    for (const auto& key : keys) {
        (*t)->HandleKeyDown(Key(key.pcKey));
        EXPECT_EQ(Keys(), (std::vector<int>{key.platoKey})) << key.pcKey;
    }
}

// Every character 0-127, written out from the keyboard's definition.
TEST_F(KeyboardTest, EveryTypedCharacter)
{
    // A character left out of this map must be refused and send nothing; space is one of them.
    std::map<int, std::vector<int>> expected;
    for (int c = 0; c < 26; ++c) {
        expected['a' + c] = {0101 + c};
        expected['A' + c] = {0141 + c};
    }
    for (int c = 0; c < 10; ++c)
        expected['0' + c] = {c};
    const char* controls = "ABCDEFGHLMNPQRSTXY";
    const int controlKeys[] = {022, 030, 033, 031, 027, 064, 013, 025, 035, 024, 026, 020, 034, 023, 032, 062, 012, 021};
    // The low five bits of a letter are its control character: N is 0x4E and gives 0x0E. Character
    // 13 is therefore Ctrl-M and expects 024, not the 026 of the Return key press.
    for (int i = 0; controls[i]; ++i)
        expected[controls[i] & 0x1F] = {controlKeys[i]};
    const char* signs = "!\"$%'()*+,-./:;<=>?[]_";
    const int signKeys[] = {0176, 0177, 044, 045, 047, 051, 0173, 050, 016, 0137, 017,
                            0136, 0135, 0174, 0134, 040, 0133, 041, 0175, 042, 043, 046};
    for (int i = 0; signs[i]; ++i)
        expected[static_cast<unsigned char>(signs[i])] = {signKeys[i]};
    expected['#'] = {074, 044};
    expected['&'] = {074, 016};
    expected['@'] = {074, 005};
    expected['\\'] = {074, 0135};
    expected['{'] = {074, 042};
    expected['|'] = {074, 0151};
    expected['}'] = {074, 043};
    expected['^'] = {0100, 074, 0130};
    expected['`'] = {0100, 074, 0121};
    expected['~'] = {0100, 074, 0116};
    for (int c = 0; c < 128; ++c) {
        const auto found = expected.find(c);
        EXPECT_EQ((*t)->HandleKeyChar(Key(c)), found != expected.end()) << c;
        EXPECT_EQ(Keys(), found != expected.end() ? found->second : std::vector<int>{}) << c;
    }
}

TEST_F(KeyboardTest, EveryAltKey)
{
    const PcToPlato keys[] = {
        {'A', 022}, {'B', 030}, {'C', 033}, {'D', 031}, {'E', 027}, {'F', 064}, {'G', 013},
        {'H', 025}, {'L', 035}, {'M', 024}, {'N', 026}, {'P', 020}, {'Q', 034}, {'R', 023},
        {'S', 032}, {'T', 062}, {'X', 012}, {'Y', 021}, {'+', 056}, {'-', 057}, {'=', 015},
    };
    for (const auto& key : keys) {
        EXPECT_TRUE((*t)->HandleKeyDown(Key(key.pcKey, false, false, true)));
        EXPECT_EQ(Keys(), (std::vector<int>{key.platoKey})) << key.pcKey;
        if (key.pcKey == '=')
            continue;  // Shift-= is read as +
        EXPECT_TRUE((*t)->HandleKeyDown(Key(key.pcKey, true, false, true)));
        // Keys that already hold the 040 bit stay as they are with Shift: F remains 064 and +
        // remains 056.
        EXPECT_EQ(Keys(), (std::vector<int>{key.platoKey | 040})) << "Shift " << key.pcKey;
    }
}

TEST_F(KeyboardTest, ShiftSpaceAndPlatoKeyboard)
{
    (*t)->HandleKeyDown(Key(' ', true));
    EXPECT_EQ(Keys(), (std::vector<int>{0140}));
    settings.DisableShiftSpace = true;
    settings.platoKeyboard = true;
    Make();
    (*t)->HandleKeyDown(Key(' ', true));
    (*t)->HandleKeyDown(Key('<'));
    (*t)->HandleKeyDown(Key('+'));
    // Shift-space now gives the plain space 0100. With platoKeyboard, < sends the key of the
    // comma, 0137, and + sends the key of the equals sign, 0133.
    EXPECT_EQ(Keys(), (std::vector<int>{0100, 0137, 0133}));
}

TEST_F(KeyboardTest, ControlBracketSwitchesTracing)
{
    EXPECT_TRUE((*t)->HandleKeyDown(Key(']', false, true)));
    EXPECT_TRUE((*t)->Tracing());
    EXPECT_TRUE((*t)->HandleKeyDown(Key(']', false, true)));
    EXPECT_FALSE((*t)->Tracing());
    std::remove(TraceFile::Instance().FileName().c_str());
}

TEST_F(KeyboardTest, NothingWithoutAConnection)
{
    RecordingTerminal alone;
    EXPECT_FALSE(alone->HandleKeyChar(Key('a')));
    EXPECT_FALSE(alone->HandleKeyDown(Key(PcKeyReturn)));
    EXPECT_FALSE((*t)->HandleKeyDown(Key(PcKeyShift, true)));
}

TEST_F(KeyboardTest, TouchesSendThePanelKey)
{
    (*t)->SendTouch(100, 400);
    // Together the two bytes hold 0474, which is 0400 + 3 * 16 + 12: 100 / 32 gives 3 and 400 / 32
    // gives 12.
    EXPECT_EQ(t->sent, (std::vector<std::vector<unsigned char>>{{0x02, 0xBC}}));

    RecordingTerminal ascii;
    ascii.Attach(ConnModeAscii);
    // Both flags are set by hand, since no host output runs here to bring the terminal into this
    // state.
    ascii->m_asciiPlainPhase = false;
    ascii->m_featuresReported = true;
    ascii->SendTouch(100, 400);
    ASSERT_EQ(ascii.sent.size(), 2u);
    // After two lead bytes each coordinate follows as its low five bits and then its high five,
    // each plus 0x40: 100 is 3 * 32 + 4 and gives 0x44 0x43, 400 is 12 * 32 + 16 and gives 0x50
    // 0x4C.
    EXPECT_EQ(ascii.sent[0], (std::vector<unsigned char>{0x1B, 0x1F, 0x44, 0x43, 0x50, 0x4C}));
    // The same key 0474 in six-bit parts, low part first: 0x3C + 0x40 is 0x7C, and 4 + 0x60 is
    // 0x64.
    EXPECT_EQ(ascii.sent[1], (std::vector<unsigned char>{0x1B, 0x7C, 0x64}));
}

}  // namespace

namespace {
// With numpadArrows off the keypad 3 is a digit again, so Ctrl turns 003 into 043 instead of the
// 0103 the fixture's terminal sends. A plain TEST needs a suite name other than the fixture's.
TEST(KeyboardNumpadTest, ControlShiftsKeypadDigitsWithoutArrows)
{
    TerminalSettings settings;
    settings.numpadArrows = false;
    RecordingTerminal t(settings);
    t.Attach(ConnModeClassic);
    t->HandleKeyDown(Key(PcKeyNumpad3, false, true));
    EXPECT_EQ(t.sent, (std::vector<std::vector<unsigned char>>{{0x00, 0xA3}}));  // 043
}
}  // namespace
