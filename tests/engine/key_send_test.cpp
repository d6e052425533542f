// Key sending: bytes on the wire for both protocols and MicroTutor delivery.
#include "engine_fixture.h"

namespace {
using Bytes = std::vector<unsigned char>;

TEST(SendKeyTest, ClassicKeysTravelAsTwoBytes)
{
    RecordingTerminal t;
    t.Attach(ConnModeClassic);
    for (int key : {0101, 026, 0212, 0x155, ZemloTerminal::KeyXoff})
        t->SendKey(key);
    const std::vector<Bytes> expected = {{0x00, 0xC1}, {0x00, 0x96}, {0x01, 0x8A}, {0x02, 0xD5}, {0x07, 0x87}};
    EXPECT_EQ(t.sent, expected);
}

TEST(SendKeyTest, NothingIsSentWithoutAConnection)
{
    RecordingTerminal t;
    t->SendKey(0101);
    t->SendExternal(5);
    EXPECT_TRUE(t.sent.empty());
}

TEST(SendKeyTest, AsciiKeysUseTheKeyTableAndFlowControlSubstitutions)
{
    struct Case {
        int key;
        bool flowControl;
        Bytes bytes;
    } cases[] = {
        {0101, false, {0x61}},       // a
        {0141, false, {0x41}},       // A
        {026, false, {0x0D}},        // NEXT
        {074, false, {0x00}},        // ACCESS
        {074, true, {0x1B, 0x1D}},   // NUL is escaped under flow control
        {061, true, {0x1B, 0x04}},
        {065, true, {0x0A}},         // 0x09 and 0x0A swap
        {014, true, {0x09}},
        {072, true, {0x05}},         // 0x11
        {020, true, {0x17}},         // 0x13
        {060, true, {0x1B, 0x17}},
        {053, true, {0x7C}},         // ' and | swap
        {047, true, {0x27}},
    };
    for (const Case& c : cases) {
        RecordingTerminal t;
        t.Attach(ConnModeAscii);
        t->m_asciiPlainPhase = false;
        t->m_flowControl = c.flowControl;
        t->SendKey(c.key);
        ASSERT_EQ(t.sent.size(), 1u) << std::oct << c.key;
        EXPECT_EQ(t.sent[0], c.bytes) << std::oct << c.key;
    }
}

TEST(SendKeyTest, AsciiKeysWithoutAByteAreNotSent)
{
    RecordingTerminal t;
    t.Attach(ConnModeAscii);
    t->m_asciiPlainPhase = false;
    t->SendKey(036);
    t->SendKey(077);
    EXPECT_TRUE(t.sent.empty());
}

TEST(SendKeyTest, AsciiHighCodesAndFlowControlKeys)
{
    RecordingTerminal t;
    t.Attach(ConnModeAscii);
    t->m_asciiPlainPhase = false;
    t->SendKey(0212);                      // echo reply
    t->SendKey(ZemloTerminal::KeyXoff);    // flow control not enabled: dropped
    t->m_flowControl = true;
    t->SendKey(ZemloTerminal::KeyXoff);
    t->SendKey(ZemloTerminal::KeyXon);
    const std::vector<Bytes> expected = {{0x1B, 0x4A, 0x62}, {0x13}, {0x11}};
    EXPECT_EQ(t.sent, expected);
}

// The plain-phase host does not echo: the typed characters show as if it
// had, after what it had sent before the keys and ahead of what it sends
// later, and nothing of them enters its word stream.
TEST(SendKeyTest, PlainPhaseEchoesTypedCharactersAndHoldsBackHighCodes)
{
    RecordingTerminal typed;
    ScriptedConnection* host = typed.AttachScript(ConnModeAscii, {'c'});
    typed->SendKey(0101);  // a
    typed->SendKey(0212);  // an echo reply: not sent in the plain phase
    typed->SendKey(0102);  // b
    host->words.push_back('d');  // arrives after the keys
    EXPECT_EQ(typed.sent, (std::vector<Bytes>{{0x61}, {0x62}}));
    EXPECT_EQ(host->words, (std::deque<int>{'c', 'd'}));
    typed->RunDecoder();
    EXPECT_TRUE(host->words.empty());

    const auto shown = [](std::initializer_list<int> words) {
        RecordingTerminal t;
        t.AttachScript(ConnModeAscii, words);
        t->RunDecoder();
        return std::vector<uint32_t>(t->Display().Pixels(), t->Display().Pixels() + 512 * 512);
    };
    EXPECT_NE(shown({'c', 'a', 'b', 'd'}), shown({}));
    EXPECT_EQ(std::vector<uint32_t>(typed->Display().Pixels(), typed->Display().Pixels() + 512 * 512),
              shown({'c', 'a', 'b', 'd'}));
}

TEST(SendKeyTest, PlatoPhaseKeysAreNotEchoedLocally)
{
    RecordingTerminal t;
    t.AttachScript(ConnModeAscii, {});
    t->m_asciiPlainPhase = false;
    t->SendKey(0101);
    RecordingTerminal blank;
    blank.AttachScript(ConnModeAscii, {});
    t->RunDecoder();
    blank->RunDecoder();
    EXPECT_TRUE(std::equal(t->Display().Pixels(), t->Display().Pixels() + 512 * 512, blank->Display().Pixels()));
}

// The MicroTutor clocks are the processor's: keys leave them alone.
TEST(SendKeyTest, KeysStartNoTimer)
{
    for (int mode : {ConnModeClassic, ConnModeAscii}) {
        RecordingTerminal t;
        t.Attach(mode);
        for (int key : {0101, 026, 0212, 0x13C})
            t->SendKey(key);
        t->Machine().WriteRAM(TerminalRegisters::AddrKeysToMtutor, 1);
        t->SendKey(0101);
        EXPECT_TRUE(t->Clocks().Next() == std::nullopt) << mode;
    }
}

TEST(SendKeyTest, KeysGoToMicroTutorWhenItAsksForThem)
{
    RecordingTerminal t;
    t.Attach(ConnModeClassic);
    t->Machine().WriteRAM(TerminalRegisters::AddrKeysToMtutor, 1);
    t->SendKey(054);
    EXPECT_EQ(t->m_mtutorKey, 034);
    t->SendKey(0101);
    EXPECT_EQ(t->m_mtutorKey, 0101);
    EXPECT_TRUE(t.sent.empty());

    t->SendKey(072);  // STOP1 also tells the host
    EXPECT_EQ(t->m_mtutorKey, 072);
    EXPECT_EQ(t.sent, (std::vector<Bytes>{{0x05}}));
    t->m_mtutorKey = 0xFFFF;
    t->SendKey(072);  // a second STOP1 in a row is swallowed
    EXPECT_EQ(t->m_mtutorKey, 0xFFFF);
    t->SendKey(036);  // no MicroTutor key
    EXPECT_EQ(t->m_mtutorKey, 0xFFFF);
}

TEST(SendExternalTest, FramesForBothProtocols)
{
    RecordingTerminal classic;
    classic.Attach(ConnModeClassic);
    classic->SendExternal(254);
    classic->SendExternal(0x101);
    EXPECT_EQ(classic.sent, (std::vector<Bytes>{{0x05, 0xFE}, {0x04, 0x81}}));

    RecordingTerminal ascii;
    ascii.Attach(ConnModeAscii);
    ascii->SendExternal(254);
    EXPECT_EQ(ascii.sent, (std::vector<Bytes>{{0x1B, 0x7E, 0x6B}}));
}

}  // namespace
