// Key legends and the PC keys named for them: each named keystroke, played
// through the keyboard translation, must send the very key it is named for.
#include "engine/key_names.h"
#include "engine/key_tables.h"
#include "engine_fixture.h"

namespace {

class KeyNamesTest : public ::testing::Test {
protected:
    // Declared before t, which is constructed from it.
    TerminalSettings settings;
    RecordingTerminal t{settings};
    // Without a connection no key is sent; classic mode sends each as the two bytes that
    // TakeSentKeys decodes.
    void SetUp() override { t.Attach(ConnModeClassic); }
    std::vector<int> Keys() { return t.TakeSentKeys(); }
};

TEST_F(KeyNamesTest, EveryNamedStrokeSendsItsKey)
{
    for (int key : kPaletteKeys)
        for (bool shift : {false, true}) {
            // The shifted palette key may be a different key, so the strokes are looked up for the
            // key really sent.
            const int sent = PaletteKey(key, shift);
            const std::vector<PcKeyStroke> strokes = PcKeyStrokesFor(sent);
            EXPECT_FALSE(strokes.empty()) << PlatoKeyLegend(sent) << " has no PC key";
            for (const PcKeyStroke& s : strokes) {
                KeyEvent e;
                e.code = s.pcKey;
                e.shift = s.shift;
                e.control = s.control;
                e.alt = s.alt;
                EXPECT_TRUE(t->HandleKeyDown(e)) << PlatoKeyLegend(sent) << " from PC key " << s.pcKey;
                // Taking the keys empties the record, so each stroke is judged alone, and an extra
                // key fails as surely as a wrong one.
                EXPECT_EQ(Keys(), std::vector<int>{sent}) << PlatoKeyLegend(sent) << " from PC key " << s.pcKey;
            }
        }
}

TEST(KeyNames, LegendsAndTheKeysANewUserLooksFor)
{
    struct Case {
        int key;
        const char* name;
        // One stroke that must be among those offered, not the full list; 015 appears twice
        // because two strokes send it.
        PcKeyStroke stroke;
    } cases[] = {
        {026, "NEXT", {PcKeyReturn}},
        {030, "BACK", {PcKeyHome}},
        {072, "STOP1", {PcKeyF10, true}},
        {062, "TERM", {'T', false, true}},
        {074, "ACCESS", {'Q', true, true}},
        {066, "NEXT1", {PcKeyReturn, true}},
        {015, "ASSIGN", {PcKeyEscape}},
        {015, "ASSIGN", {PcKeyLeft, false, true}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlatoKeyLegend(c.key), c.name);
        const std::vector<PcKeyStroke> strokes = PcKeyStrokesFor(c.key);
        EXPECT_NE(std::find(strokes.begin(), strokes.end(), c.stroke), strokes.end()) << c.name;
    }
    // A letter key has no legend, so callers must expect an empty string.
    EXPECT_EQ(PlatoKeyLegend(0101), "");
    EXPECT_EQ(PlatoKeyLegend(052), "TIMES1");
    // The palette's own shifted keys do not shift again.
    EXPECT_EQ(PaletteKey(062, true), 062);
    // Shift adds 040 here: 026, NEXT, becomes 066, the NEXT1 of the table above.
    EXPECT_EQ(PaletteKey(026, true), 066);
}

}  // namespace
