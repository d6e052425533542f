// The host connection over real loopback sockets: connecting, protocol
// detection, framing and resynchronisation, end of connection, pacing.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "diagnostics/diagnostic_limit.h"
#include "host_fixture.h"
#include "loopback_peer.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Three bytes with top bits 0, 10 and 11 form one classic word: 0x01, 0x80, 0xC0 give 0x01 << 12 =
// 0x1000. The bytes that settle the mode are delivered as data too, after WordConnected.
TEST(HostDetection, ClassicFramesFixClassicMode)
{
    Linked linked;
    ASSERT_TRUE(linked.peer.Send(Bytes{0x01, 0x80, 0xC0}));
    EXPECT_EQ(linked.session.Take(2), (std::vector<int>{WordConnected, 0x1000}));
    EXPECT_EQ(linked.session.connection->m_connMode, ConnModeClassic);
    EXPECT_TRUE(linked.session.connection->m_connected);
    EXPECT_TRUE(linked.session.owner.gswSaveEnabled);
    EXPECT_EQ(linked.session.owner.statusUpdates, 1);
}

// 0x42 lacks the top bits 10 of a second classic byte, so the three letters fix ASCII mode, and
// each comes out as a word of its own.
TEST(HostDetection, OtherFirstBytesFixAsciiMode)
{
    Linked linked;
    ASSERT_TRUE(linked.peer.Send("ABC"));
    std::vector<int> words = linked.session.Take(4);
    EXPECT_EQ(words, (std::vector<int>{WordConnected, 0x41, 0x42, 0x43}));
    EXPECT_EQ(linked.session.connection->m_connMode, ConnModeAscii);
    EXPECT_FALSE(linked.session.owner.gswSaveEnabled);
}

TEST(HostDetection, FewerThanThreeBytesWaitForMore)
{
    Linked linked;
    ASSERT_TRUE(linked.peer.Send(Bytes{0x01, 0x80}));
    // Not even WordConnected may appear yet: it is held back until the third byte settles the
    // mode.
    EXPECT_TRUE(linked.session.Take(1, 100).empty());
    ASSERT_TRUE(linked.peer.Send(Bytes{0xC0}));
    EXPECT_EQ(linked.session.Take(2), (std::vector<int>{WordConnected, 0x1000}));
}

// The bytes sent once classic mode is fixed, the words they must give, and the exact text expected
// on standard output.
struct FramingCase {
    const char* name;
    Bytes bytes;
    std::vector<int> words;
    std::string messages;
};

// Classic mode is fixed by a first word 0x1000, then each case's bytes follow.
TEST(HostClassicFraming, ResynchronisesAtTheNextByteThatCanStartAWord)
{
    // The messages show the offending byte in octal: 0x85 is 205. A byte below 0x80 is reported
    // but kept as the start of the next word, so 01 05 80 C0 gives 0x5000. A byte with its top bit
    // set is dropped together with the unfinished word: after 01 80 81, the bytes 03 81 C2 give 3
    // << 12 | 1 << 6 | 2 = 0x3042.
    const FramingCase cases[] = {
        {"plain words", {0x01, 0x80, 0xC0, 0x7F, 0xBF, 0xFF}, {0x1000, 0x7FFFF}, ""},
        {"stray byte 0", {0x85, 0x01, 0x80, 0xC0}, {0x1000}, "Plato output out of sync byte 0: 205\n"},
        {"byte 1 starts a word", {0x01, 0x05, 0x80, 0xC0}, {0x5000}, "Plato output out of sync byte 1: 005\n"},
        {"byte 1 with top bits 11", {0x01, 0xC5, 0x02, 0x80, 0xC1}, {0x2001},
         "Plato output out of sync byte 1: 305\n"},
        {"byte 2 starts a word", {0x01, 0x80, 0x05, 0x80, 0xC0}, {0x5000}, "Plato output out of sync byte 2: 005\n"},
        {"byte 2 with top bits 10", {0x01, 0x80, 0x81, 0x03, 0x81, 0xC2}, {0x3042},
         "Plato output out of sync byte 2: 201\n"},
    };
    for (const FramingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new connection for each case, so no half-read word or message count carries over from
        // the one before.
        Linked linked;
        ASSERT_TRUE(linked.peer.Send(Bytes{0x01, 0x80, 0xC0}));
        ASSERT_EQ(linked.session.Take(2).back(), 0x1000);
        testing::internal::CaptureStdout();
        ASSERT_TRUE(linked.peer.Send(c.bytes));
        std::vector<int> words = linked.session.Take(c.words.size());
        usleep(20 * 1000);  // any further (wrong) word would show now
        std::vector<int> extra = linked.session.Take(1, 20);
        // Ends the capture, which has to happen before the next case starts its own.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.messages);
        EXPECT_EQ(words, c.words);
        EXPECT_TRUE(extra.empty());
    }
}

// A host sending garbage gets a few lines on standard output and then a
// count, not a line per byte.
TEST(HostClassicFraming, GarbageGivesAFewLinesNotOnePerByte)
{
    Linked linked;
    ASSERT_TRUE(linked.peer.Send(Bytes{0x01, 0x80, 0xC0}));
    ASSERT_EQ(linked.session.Take(2).back(), 0x1000);
    testing::internal::CaptureStdout();
    // 0x85 has the top bits 10 and can never start a word, so every one of the 20000 bytes is out
    // of step.
    ASSERT_TRUE(linked.peer.Send(Bytes(20000, 0x85)));
    ASSERT_TRUE(linked.peer.Send(Bytes{0x01, 0x80, 0xC1}));
    // The word follows the garbage in the stream, so its arrival shows that the garbage has been
    // read and framing has recovered.
    std::vector<int> words = linked.session.Take(1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(words, (std::vector<int>{0x1001}));
    // The extra line leaves room for the count.
    EXPECT_LE(std::count(out.begin(), out.end(), '\n'), DiagnosticLimit::FirstLines + 1);
    EXPECT_EQ(out.find("Plato output out of sync byte 0: 205\n"), 0u);
}

TEST(HostClassicFraming, AWordCutShortByAResynchronisationWaitsForItsLastByte)
{
    Linked linked;
    ASSERT_TRUE(linked.peer.Send(Bytes{0x01, 0x80, 0xC0}));
    ASSERT_EQ(linked.session.Take(2).back(), 0x1000);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(linked.peer.Send(Bytes{0x85, 0x01, 0x80}));
    // 0x85 is dropped, then 01 80 stand as an unfinished word. Waiting for the last byte is no
    // error, so the single message checked below is the one for 0x85.
    EXPECT_TRUE(linked.session.Take(1, 100).empty());
    ASSERT_TRUE(linked.peer.Send(Bytes{0xC1}));
    EXPECT_EQ(linked.session.Take(1), std::vector<int>{0x1001});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Plato output out of sync byte 0: 205\n");
}

TEST(HostAsciiFraming, EscapesNulAndTheFfPrefix)
{
    Linked linked;
    ASSERT_TRUE(linked.peer.Send("ABC"));
    ASSERT_EQ(linked.session.Take(4).back(), 0x43);
    // Read in groups: 00 gives 0x80000; 1B 'G' gives 0x1B47; FF FF gives 0x7F; FF 'x' gives plain
    // 'x'; 1B 1B 'c' counts as one escape, 0x1B63; C1 loses its top bit and gives 0x41; 9B does
    // too and so acts as an escape, 0x1B71; 02 stays an ordinary word.
    const Bytes stream = {0x00, 0x1B, 'G', 0xFF, 0xFF, 0xFF, 'x', 0x1B, 0x1B, 'c', 0xC1, 0x9B, 'q', 0x02};
    ASSERT_TRUE(linked.peer.Send(stream));
    std::vector<int> expected = {0x80000, 0x1B47, 0x7F, 'x', 0x1B63, 0x41, 0x1B71, 0x02};
    EXPECT_EQ(linked.session.Take(expected.size()), expected);
}

TEST(HostEnd, AHostClosingInTheMiddleOfAWordEndsTheConnection)
{
    Linked linked;
    Bytes bytes;
    AppendClassicWord(bytes, 0x1234);
    AppendClassicWord(bytes, 0x4321);
    // The first two bytes of a word whose third never comes; they must vanish without giving a
    // word.
    bytes.push_back(0x01);
    bytes.push_back(0x80);
    ASSERT_TRUE(linked.peer.Send(bytes));
    ASSERT_EQ(linked.session.Take(3).back(), 0x4321);
    linked.peer.CloseConnection();
    // WordConnLost rather than WordConnFailed, because words had arrived before the host closed.
    EXPECT_EQ(linked.session.TakeToEnd(), std::vector<int>{WordConnLost});
    EXPECT_FALSE(linked.session.connection->m_connected);
    const unsigned char key[2] = {0, 0x80};
    EXPECT_EQ(linked.session.connection->SendData(key, 2), NetNotConnected);
    EXPECT_TRUE(linked.session.Take(1, 50).empty());  // nothing after the end
}

TEST(HostEnd, ALinkEndingBeforeAnyWordIsAnUnreachableHost)
{
    // What a gateway does that accepts every connection and drops it when
    // the host does not answer; one or two bytes make no word either.
    for (size_t sent : {0u, 2u}) {
        Linked linked;
        // The parentheses matter: this is a count of bytes, each 0x01, while braces would make a
        // list of two values.
        ASSERT_TRUE(linked.peer.Send(Bytes(sent, 0x01)));
        linked.peer.CloseConnection();
        // Detection needs three bytes, so no WordConnected comes first and the end counts as a
        // failure to connect, not as a lost connection.
        EXPECT_EQ(linked.session.TakeToEnd(), std::vector<int>{WordConnFailed}) << sent << " bytes";
        EXPECT_FALSE(linked.session.connection->m_connected);
    }
}

TEST(HostEnd, TheEndOfAConnectionComesAfterTheHostsLastWords)
{
    Linked linked;
    ASSERT_TRUE(linked.peer.Send(ClassicStream(100)));
    // WordConnected and the 100 data words. Nothing is taken before the host closes, so all of
    // them are still pending when the end arrives.
    ASSERT_TRUE(WaitUntil([&] { return linked.session.connection->PendingWords() == 101; }));
    linked.peer.CloseConnection();
    // WordConnLost joins the queue as entry 102 and leaves the others in place, unlike the codes
    // in the next test.
    ASSERT_TRUE(WaitUntil([&] { return linked.session.connection->PendingWords() == 102; }));
    std::vector<int> words = linked.session.TakeToEnd();
    ASSERT_EQ(words.size(), 102u);
    EXPECT_EQ(words.front(), WordConnected);
    for (int i = 0; i < 100; i++) EXPECT_EQ(words[size_t(i) + 1], StreamWord(i));
    EXPECT_EQ(words.back(), WordConnLost);
}

TEST(HostEnd, OtherStatusCodesDiscardThePendingWords)
{
    for (int code : {WordBadHost, WordConnecting, WordConnected, WordConnFailed}) {
        HostSession session(1);
        // Words are stored directly, so this session never connects and its port number plays no
        // part.
        for (int i = 0; i < 100; i++) session.connection->StoreWord(StreamWord(i));
        session.connection->StoreWord(code);
        // Only the code itself is left of the 101 words stored.
        EXPECT_EQ(session.connection->PendingWords(), 1);
        EXPECT_EQ(session.connection->NextWord(), code);
    }
}

TEST(HostEnd, ClassicWordTwoDiscardsThePendingWords)
{
    Linked linked;
    ASSERT_TRUE(linked.peer.Send(ClassicStream(100)));
    // Word 2 must find a full queue, so it is sent only when WordConnected and the 100 words are
    // pending.
    ASSERT_TRUE(WaitUntil([&] { return linked.session.connection->PendingWords() == 101; }));
    Bytes bytes;
    for (int w : {2, 0x11111, 0x22222}) AppendClassicWord(bytes, w);
    ASSERT_TRUE(linked.peer.Send(bytes));
    // Word 2 clears the 101 pending words but stays in the queue itself, followed by the two words
    // sent after it: 3 in all.
    ASSERT_TRUE(WaitUntil([&] { return linked.session.connection->PendingWords() == 3; }));
    EXPECT_EQ(linked.session.Take(3), (std::vector<int>{2, 0x11111, 0x22222}));
}

TEST(HostConnect, RefusedConnectionEndsInConnFailed)
{
    int port;
    {
        // The peer lives only in this block. It yields a port number that was just in use and on
        // which nothing listens afterwards.
        LoopbackPeer closed;
        port = closed.Port();
    }
    HostSession session(port);
    session.connection->Connect();
    std::vector<int> words = session.TakeToEnd();
    ASSERT_FALSE(words.empty());
    // Only the last word is checked, since WordConnecting may come before it.
    EXPECT_EQ(words.back(), WordConnFailed);
    EXPECT_EQ(session.owner.Attempts(), std::vector<uint32_t>{0x7F000001u});
}

TEST(HostConnect, UnresolvableNameIsABadHost)
{
    HostSession session(5004, "no-such-host.invalid");
    session.connection->Connect();
    // The reserved domain .invalid never resolves. WordBadHost has to be the only word, so
    // WordConnecting must not be stored before the name is resolved. The longer limit allows for a
    // slow resolver.
    EXPECT_EQ(session.TakeToEnd(10000), std::vector<int>{WordBadHost});
}

TEST(HostConnect, DottedAddressResolvesToItself)
{
    std::vector<uint32_t> addresses;
    ASSERT_TRUE(ResolveHostIpv4("127.0.0.1", addresses));
    EXPECT_EQ(addresses, std::vector<uint32_t>{0x7F000001u});
}

// Builds 127.0.0.x addresses from their last numbers, keeping the order given: {2, 1} gives
// 0x7F000002, 0x7F000001.
std::vector<uint32_t> LoopbackAddresses(std::initializer_list<uint32_t> lastBytes)
{
    std::vector<uint32_t> addresses;
    for (uint32_t b : lastBytes) addresses.push_back(0x7F000000u | b);
    return addresses;
}

// The peer listens on 127.0.0.1 only, so 127.0.0.2 and .3 refuse.
TEST(HostConnect, SeveralAddressesAreTriedOnceEachInRandomOrder)
{
    // The first address tried in each run. With three addresses equally likely to come first, 12
    // runs agree by chance once in 3^11 = 177147 times.
    std::vector<uint32_t> firsts;
    for (int run = 0; run < 12; run++) {
        LoopbackPeer peer;
        HostSession session(peer.Port(), "several.test");
        // Set before Connect, which starts the resolution.
        session.connection->SetResolver([](const std::string&, std::vector<uint32_t>& out) {
            out = LoopbackAddresses({2, 1, 3});
            return true;
        });
        session.connection->Connect();
        ASSERT_TRUE(peer.Accept());
        ASSERT_TRUE(peer.Send(Bytes{0x01, 0x80, 0xC0}));
        ASSERT_TRUE(session.TakeUntil(0x1000));
        std::vector<uint32_t> tried = session.owner.Attempts();
        ASSERT_FALSE(tried.empty());
        EXPECT_EQ(tried.back(), 0x7F000001u);
        std::vector<uint32_t> sorted = tried;
        std::sort(sorted.begin(), sorted.end());
        // std::unique returns the end only if no two neighbours in the sorted list are equal, so
        // an address tried again after another one fails here.
        EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end());
        firsts.push_back(tried.front());
    }
    std::sort(firsts.begin(), firsts.end());
    EXPECT_GT(std::unique(firsts.begin(), firsts.end()) - firsts.begin(), 1);

    LoopbackPeer closed;
    int port = closed.Port();
    closed.CloseListener();
    HostSession session(port, "all-refuse.test");
    session.connection->SetResolver([](const std::string&, std::vector<uint32_t>& out) {
        out = LoopbackAddresses({2, 3, 4});
        return true;
    });
    session.connection->Connect();
    EXPECT_EQ(session.TakeToEnd().back(), WordConnFailed);
    std::vector<uint32_t> tried = session.owner.Attempts();
    std::sort(tried.begin(), tried.end());
    // The order of the attempts is random, so they are compared sorted: each of the three refusing
    // addresses was tried before the connection gave up.
    EXPECT_EQ(tried, LoopbackAddresses({2, 3, 4}));
}

// Connect returns at once; the window goes on while the host is slow.
TEST(HostConnect, ASlowResolutionDoesNotHoldUpConnect)
{
    LoopbackPeer peer;
    HostSession session(peer.Port(), "slow.test");
    session.connection->SetResolver([](const std::string&, std::vector<uint32_t>& out) {
        usleep(300 * 1000);
        out = LoopbackAddresses({1});
        return true;
    });
    auto start = std::chrono::steady_clock::now();
    session.connection->Connect();
    // The resolver sleeps for 300 ms, so a Connect that waited for it could not stay below 100 ms.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    // Resolution is still going on, and until it ends there is no word to take, not even
    // WordConnecting.
    EXPECT_EQ(session.connection->NextWord(), WordNone);
    EXPECT_TRUE(peer.Accept());
}

// A paced word comes back from NextWord with bit 0x80000 set, above the 19 data bits: 0x1000
// becomes 0x81000.
struct PacingCase {
    bool classicSpeed;
    int word;
    int returned;
};

TEST(HostPacing, WordOneAndClassicSpeedArePaced)
{
    // Word 1 is paced at either speed, 0x1000 only at classic speed.
    const PacingCase cases[] = {
        {false, 0x1000, 0x1000}, {false, 1, 0x80001}, {true, 0x1000, 0x81000}, {true, 1, 0x80001},
    };
    for (const PacingCase& c : cases) {
        SCOPED_TRACE(c.word);
        ConnectionSettings settings;
        settings.classicSpeed = c.classicSpeed;
        // The settings are applied in the session's constructor, before any word is stored. No
        // connection is made here either.
        HostSession session(1, "127.0.0.1", settings);
        session.connection->StoreWord(c.word);
        EXPECT_EQ(session.connection->NextWord(), c.returned);
        session.connection->StoreWord(WordConnLost);
        EXPECT_EQ(session.connection->NextWord(), WordConnLost);  // status codes never paced
    }
}

}  // namespace
