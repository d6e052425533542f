// Paste engine: the keys and pauses pasted text gives, plain and printout,
// with the TUTOR rules and automatic line ends; stopping by a typed key.
#include "engine/paste_engine.h"
#include "engine_fixture.h"

namespace {

// Runs pasted text through the paste engine and compares the keys typed and the pauses between
// them. Start takes the text and returns the delay before the first tick; each Tick then sends
// keys to the sink and returns the pause until the next one, or a negative value when the paste is
// over. The Paste helper drives this loop for the table tests. The last two tests stop a paste
// halfway, first on the engine alone and then through a terminal with a manual clock.
class RecordingKeys : public PasteKeySink {
public:
    void SendKey(int key) override { keys.push_back(key); }
    void SendKeySequence(uint32_t packed) override
    {
        // Up to four keys are packed lowest byte first, and 0xFF marks an unused place, because 0
        // is a real key. 0xFFFF243C gives 074 and then 044.
        for (int i = 0; i < 4; ++i)
            if (((packed >> (8 * i)) & 0xFF) != 0xFF)
                keys.push_back(static_cast<int>((packed >> (8 * i)) & 0xFF));
    }
    std::vector<int> keys;
};

// The defaults switch every conversion off, and an autoLF of 0 means no automatic line ends.
// Tables fill this by position, so the order of the fields matters.
struct Rules {
    bool conv8Sp = false, convDot7 = false, smartPaste = false;
    long autoLF = 0;
};

struct Pasted {
    std::vector<int> keys;
    std::vector<long> pauses;  // after each tick that scheduled another
};

Pasted Paste(const std::u16string& text, Rules rules = {}, bool printout = false)
{
    TerminalSettings settings;
    settings.conv8Sp = rules.conv8Sp;
    settings.convDot7 = rules.convDot7;
    settings.smartPaste = rules.smartPaste;
    settings.autoLF = rules.autoLF;
    PasteEngine engine;
    RecordingKeys keys;
    Pasted result;
    EXPECT_EQ(engine.Start(text, printout, settings), settings.charDelay);
    // Allows one tick more than the text has characters. A paste that does not end still leaves
    // the loop and then fails the check on Running.
    for (size_t tick = 0; tick <= text.size(); ++tick) {
        const long pause = engine.Tick(settings, keys);
        if (pause < 0)
            break;
        result.pauses.push_back(pause);
    }
    EXPECT_FALSE(engine.Running());
    result.keys = keys.keys;
    return result;
}

std::vector<int> Repeat(int key, int count)
{
    return std::vector<int>(static_cast<size_t>(count), key);
}

std::vector<int> Join(std::initializer_list<std::vector<int>> parts)
{
    std::vector<int> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST(PasteEngineTest, PlainTextKeysAndPauses)
{
    const Pasted p = Paste(u"Ab1\r\nx");
    EXPECT_EQ(p.keys, (std::vector<int>{0141, 0102, 001, 026, 0130}));
    // Five keys but four pauses, because the tick that sends the last key already reports the end.
    // CR and LF together make one line end, followed by the longer line pause.
    EXPECT_EQ(p.pauses, (std::vector<long>{165, 165, 165, 500}));
}

TEST(PasteEngineTest, KeysOfPastedText)
{
    const Rules sp8{true, false, false};
    const Rules dot7{false, true, false};
    const Rules smart{false, false, true};
    // Key 014 is TAB, and the stops are eight columns apart. At column 6 two spaces reach column 8
    // and become a TAB, while seven spaces from column 0 stop short and stay spaces. Eight spaces
    // with nothing after them give six space keys and a TAB for the last two. A period at column 6
    // leaves the column at 7, so one space is enough under convDot7. An accented letter takes
    // three keys, as 0105, 074, 0105 for e with an acute, but counts as one column.
    const struct {
        const char* name;
        std::u16string text;
        Rules rules;
        std::vector<int> keys;
    } cases[] = {
        {"eight spaces to the stop", u"        x", sp8, {014, 0130}},
        {"seven spaces stay spaces", u"       x", sp8, Join({Repeat(0100, 7), {0130}})},
        {"two spaces at column 6", u"abcdef  x", sp8, {0101, 0102, 0103, 0104, 0105, 0106, 014, 0130}},
        {"spaces at the very end", u"        ", sp8, Join({Repeat(0100, 6), {014}})},
        {"spaces without the rule", u"  x", {}, {0100, 0100, 0130}},
        {"period and spaces", u"a.      b", dot7, {0101, 0136, 014, 0102}},
        {"period, one space at column 6", u"abcdef. x", dot7, {0101, 0102, 0103, 0104, 0105, 0106, 0136, 014, 0130}},
        {"embed brackets", u"<(x)>", smart, {074, 000, 0130, 074, 001}},
        {"embed brackets without smartPaste", u"<(x)>", sp8, {040, 051, 0130, 0173, 041}},
        {"a combining mark keeps the column", u"abcde\u0301f  x", sp8,
         {0101, 0102, 0103, 0104, 0105, 074, 0105, 0106, 014, 0130}},
        {"composed letters", u"\u00e9\u00d1", {}, {0105, 074, 0105, 0156, 074, 0116}},
        {"a and combining ring", u"a\u030a", {}, {074, 0112}},
        {"characters without keys are skipped", u"x\U0001F600\u4e2dy", {}, {0130, 0131}},
        // After the TAB the column is 8, so six spaces reach the stop at 16.
        {"TUTOR text with tabs", u"do\tx\n\tat      y", sp8,
         {0104, 0117, 014, 0130, 026, 014, 0101, 0124, 014, 0131}},
        {"a lone carriage return", u"a\rb", {}, {0101, 026, 0102}},
        {"symbols", u"#^~\u00d7\u2260", {}, {074, 044, 0100, 074, 0130, 0100, 074, 0116, 012, 074, 0133}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Paste(c.text, c.rules).keys, c.keys) << c.name;
}

TEST(PasteEngineTest, PrintoutKeys)
{
    // Capitals are typed as small letters here. A leading quote is not typed itself: before H
    // (0110) it adds 040 and gives 0150, and before + (016) it gives 056. Before a digit, or
    // alone, it becomes the key 055 and the digit follows unchanged.
    const struct {
        std::u16string text;
        std::vector<int> keys;
    } cases[] = {
        {u"'HELLO", {0150, 0105, 0114, 0114, 0117}},
        {u"'9", {055, 011}},
        {u"'+", {056}},
        {u"'", {055}},
        {u"A=B!\u00e9~", {0101, 0133, 0102, 021}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Paste(c.text, {}, true).keys, c.keys);
}

TEST(PasteEngineTest, AutomaticLineEnds)
{
    Rules lines10;
    lines10.autoLF = 10;
    // "the quick " fills ten columns, so the line end takes the place of the space after quick.
    // The remaining "brown fox" has nine characters and needs no other break.
    const Pasted words = Paste(u"the quick brown fox", lines10);
    EXPECT_EQ(words.keys, (std::vector<int>{0124, 0110, 0105, 0100, 0121, 0125, 0111, 0103, 0113, 026, 0102, 0122,
                                            0117, 0127, 0116, 0100, 0106, 0117, 0130}));
    // The pause after the automatic line end is the line pause.
    EXPECT_EQ(words.pauses[9], 500);

    Rules lines5;
    // A word longer than the line has no place to break and is split after five characters. No
    // line end follows the second five, as the text ends there.
    lines5.autoLF = 5;
    EXPECT_EQ(Paste(u"abcdefghij", lines5).keys,
              (std::vector<int>{0101, 0102, 0103, 0104, 0105, 026, 0106, 0107, 0110, 0111, 0112}));
    // A hyphen stays at the end of its line; a line that fits before its
    // line end gets no second one; a line end starts a new count.
    EXPECT_EQ(Paste(u"ab-cdefg\nhi", lines5).keys,
              (std::vector<int>{0101, 0102, 017, 026, 0103, 0104, 0105, 0106, 0107, 026, 0110, 0111}));
}

TEST(PasteEngineTest, ATypedKeyStopsARunningPasteOnly)
{
    TerminalSettings settings;
    PasteEngine engine;
    RecordingKeys keys;
    EXPECT_FALSE(engine.StopByKey());  // nothing pasted yet
    engine.Start(u"abc", false, settings);
    EXPECT_FALSE(engine.StopByKey());  // before the first tick
    EXPECT_EQ(engine.Tick(settings, keys), 165);
    EXPECT_TRUE(engine.StopByKey());
    EXPECT_EQ(engine.Tick(settings, keys), -1);
    EXPECT_FALSE(engine.Running());
    EXPECT_EQ(keys.keys, (std::vector<int>{0101}));
    // A new paste replaces the old text.
    engine.Start(u"x", false, settings);
    // The only character is sent by the same tick that returns -1, so -1 does not mean that
    // nothing was typed.
    EXPECT_EQ(engine.Tick(settings, keys), -1);
    EXPECT_EQ(engine.Tick(settings, keys), -1);  // a finished paste types nothing again
    EXPECT_EQ(keys.keys, (std::vector<int>{0101, 0130}));
}

TEST(PasteEngineTest, TheTerminalSendsPastedKeysAndATypedKeyStopsThem)
{
    RecordingTerminal t;
    t.UseManualClock();
    t.Attach(ConnModeClassic);
    t->StartPaste(u"ab\ncd", false);
    EXPECT_EQ(t.TimerMs(TerminalClock::Paste), 165);
    const std::pair<int, int> ticks[] = {{0101, 165}, {0102, 165}, {026, 500}};
    for (const auto& [key, pause] : ticks) {
        t.sent.clear();
        t->OnPasteTick();
        ASSERT_EQ(t.sent.size(), 1u);
        EXPECT_EQ((t.sent[0][0] << 7) | (t.sent[0][1] & 0x7F), key);
        EXPECT_EQ(t.TimerMs(TerminalClock::Paste), pause);
    }
    t.sent.clear();
    KeyEvent typed;
    typed.code = 'Q';
    // A letter's key press is normally refused and left to HandleKeyChar. Here it returns true
    // because it stops the paste, and the character that follows from the same press must be
    // swallowed as well.
    EXPECT_TRUE(t->HandleKeyDown(typed));
    typed.code = 'q';
    EXPECT_TRUE(t->HandleKeyChar(typed));
    t.FireClock(TerminalClock::Paste);
    EXPECT_TRUE(t.sent.empty());  // neither the typed key nor the rest
    EXPECT_FALSE(t.TimerRunning(TerminalClock::Paste));
    EXPECT_FALSE(t->HandleKeyChar(KeyEvent{}));  // the keyboard is back
}

}  // namespace
