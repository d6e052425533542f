// Flow control of the host connection against real loopback hosts: XOFF and
// XON at the backlog marks, no word lost when a host floods past them, the
// deferred echo, and a million words arriving complete and in order.
#include <gtest/gtest.h>

#include <mutex>

#include "host_fixture.h"
#include "loopback_peer.h"
#include "net/test_host.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr char kHostWaits[] = "host output waits while the display catches up\n";

// Everything a test host receives, in one byte string.
struct ReceivedBytes {
    std::mutex lock;
    Bytes bytes;
    PlatoTestHost::Observer Observer()
    {
        return [this](const uint8_t* data, size_t count) {
            std::lock_guard<std::mutex> guard(lock);
            bytes.insert(bytes.end(), data, data + count);
        };
    }
    Bytes Get()
    {
        std::lock_guard<std::mutex> guard(lock);
        return bytes;
    }
};

// Takes every word to the end of the connection (or for at most 120 s) and
// checks it against the stream; returns the number of stream words seen.
size_t CheckStream(HostSession& session, size_t words, const std::function<void(size_t)>& pace)
{
    size_t seen = 0;
    bool ordered = true;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < deadline) {
        int word = session.connection->NextWord();
        if (word == WordNone) {
            usleep(100);
            continue;
        }
        if (word == WordConnLost) break;
        if (word < 0) continue;
        if (seen >= words || word != StreamWord(int(seen))) ordered = false;
        seen++;
        if (pace) pace(seen);
    }
    EXPECT_TRUE(ordered);
    return seen;
}

// A host with a small send buffer that floods: it is held at the marks, and
// the words its buffers still held when the ring filled are all kept.
TEST(HostFlowControl, AFloodingClassicHostLosesNoWordAndIsHeldBack)
{
    const int total = 1000000;
    TestHostOptions options;
    options.sendBuffer = 16384;
    PlatoTestHost host(ClassicStream(total), options);
    ASSERT_TRUE(host.Listen());
    host.Start();
    HostSession session(host.Port());
    testing::internal::CaptureStdout();  // no assertion until it is read back
    session.connection->Connect();
    bool filled = WaitUntil([&] { return session.connection->PendingWords() == ZemloHostConnection::WordRingSize - 1; });
    bool stopped = WaitUntil([&] { return host.XoffCount() == 2; });  // at 3334 and at 3750
    bool paused = host.Paused();
    // A send the host began before XOFF reached it may still complete; the
    // host is held back once what it has sent stops growing.
    size_t sentWhilePaused = host.BytesSent();
    bool settled = WaitUntil([&] {
        const size_t before = sentWhilePaused;
        usleep(20 * 1000);
        sentWhilePaused = host.BytesSent();
        return sentWhilePaused == before;
    });
    usleep(100 * 1000);
    size_t sentLater = host.BytesSent();
    int pendingLater = session.connection->PendingWords();
    int xoffsLater = host.XoffCount();
    std::string outWhileFull = testing::internal::GetCapturedStdout();

    EXPECT_TRUE(filled);
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(paused);
    EXPECT_TRUE(settled);
    EXPECT_EQ(sentLater, sentWhilePaused);
    EXPECT_LT(sentWhilePaused, size_t(total) * 3);
    EXPECT_EQ(pendingLater, ZemloHostConnection::WordRingSize - 1);
    EXPECT_EQ(xoffsLater, 2);
    EXPECT_EQ(outWhileFull, kHostWaits);  // once, however long the ring stays full

    EXPECT_EQ(CheckStream(session, total, {}), size_t(total));
    EXPECT_GE(host.XonCount(), 1);
}

TEST(HostFlowControl, AsciiHostGetsTheControlBytesWhenFlowControlIsOn)
{
    const int total = 400000;
    Bytes letters(total);
    for (int i = 0; i < total; i++) letters[size_t(i)] = uint8_t('A' + i % 26);
    TestHostOptions options;
    options.sendBuffer = 16384;  // so that the host cannot finish without XON
    PlatoTestHost host(letters, options);
    ASSERT_TRUE(host.Listen());
    ReceivedBytes received;
    host.Start(received.Observer());
    HostSession session(host.Port());
    session.settings.asciiFlowControl = true;
    session.ApplySettings();
    session.connection->Connect();

    ASSERT_TRUE(WaitUntil([&] { return host.XoffCount() == 2; }));
    ASSERT_TRUE(WaitUntil([&] { return session.connection->PendingWords() == ZemloHostConnection::WordRingSize - 1; }));
    EXPECT_EQ(received.Get(), (Bytes{0x13, 0x13}));

    int seen = 0;
    bool ordered = true;
    while (true) {
        int word = session.connection->NextWord();
        if (word == WordConnLost) break;
        if (word == WordNone) {
            usleep(100);
            continue;
        }
        if (word < 0) continue;
        if ((word & ~WordPaced) != 'A' + seen % 26) ordered = false;
        seen++;
    }
    EXPECT_TRUE(ordered);
    EXPECT_EQ(seen, total);
    Bytes keys = received.Get();
    EXPECT_GE(std::count(keys.begin(), keys.end(), 0x11), 1);
    EXPECT_EQ(std::count(keys.begin(), keys.end(), 0x11) + std::count(keys.begin(), keys.end(), 0x13),
              long(keys.size()));
}

// 4500 words fit the socket buffers, so the host sends them all at once and
// the backlog then only falls: every mark is crossed exactly once.
TEST(HostFlowControl, MarksAndTheDeferredEchoOnAFallingBacklog)
{
    const int total = 4500;
    PlatoTestHost host(ClassicStream(total), TestHostOptions{0, 0, true});
    ASSERT_TRUE(host.Listen());
    ReceivedBytes received;
    host.Start(received.Observer());
    HostSession session(host.Port());
    session.connection->Connect();
    ASSERT_TRUE(WaitUntil([&] { return session.connection->PendingWords() == total + 1; }));
    ASSERT_TRUE(session.TakeUntil(WordConnected));

    int echoedAt = -1;
    for (int taken = 0; taken < total; taken++) {
        int pendingBefore = session.connection->PendingWords();
        ASSERT_EQ(session.connection->NextWord(), StreamWord(taken));
        if (echoedAt < 0 && session.owner.deferredEchoCalls > 0) {
            echoedAt = pendingBefore;
            const unsigned char echo[2] = {0x00, 0x94};  // what the owner sends: key 024
            session.connection->SendData(echo, 2);
        }
    }
    EXPECT_EQ(echoedAt, ZemloHostConnection::EchoBacklog - 1);
    const Bytes expected = {0x07, 0x87, 0x07, 0x87,  // XOFF at 3334 and 3750 on the way up
                            0x00, 0x94,              // the echo of key 024 once below 3334
                            0x07, 0x86, 0x07, 0x86}; // XON at 1666 and 1250 on the way down
    ASSERT_TRUE(WaitUntil([&] { return received.Get().size() >= expected.size(); }));
    EXPECT_EQ(received.Get(), expected);
}

// A backlog hovering at a mark (the host's last bytes trickling in while the
// terminal takes words) stops or resumes the host once, not at every pass.
TEST(HostFlowControl, ABacklogHoveringAtAMarkSendsOneKey)
{
    Linked linked;
    LoopbackPeer& peer = linked.peer;
    HostSession& session = linked.session;
    StreamSource stream;
    auto hostSends = [&](int count) { return peer.Send(stream.Take(count)); };
    auto backlogIs = [&](int n) { return WaitUntil([&] { return session.connection->PendingWords() == n; }); };
    ASSERT_TRUE(hostSends(3333));
    ASSERT_TRUE(backlogIs(3334));  // WordConnected and 3333 words
    for (int i = 0; i < 5; i++) {
        ASSERT_GE(session.connection->NextWord(), WordConnected);
        ASSERT_TRUE(hostSends(1));
        ASSERT_TRUE(backlogIs(3334));  // reached from below again
    }
    EXPECT_EQ(peer.Receive(2, 200), (Bytes{0x07, 0x87}));
    EXPECT_TRUE(peer.Receive(1, 100).empty());

    while (session.connection->PendingWords() > 1666) ASSERT_GE(session.connection->NextWord(), 0);
    for (int i = 0; i < 5; i++) {
        ASSERT_GE(session.connection->NextWord(), 0);  // taken at 1666
        ASSERT_TRUE(hostSends(1));
        ASSERT_TRUE(backlogIs(1666));
    }
    EXPECT_EQ(peer.Receive(2, 200), (Bytes{0x07, 0x86}));
    EXPECT_TRUE(peer.Receive(1, 100).empty());
}

// The host has been stopped when the classic word 2 empties the ring: the
// backlog never falls through the resume mark, yet the host is resumed, and
// a host that waits for XON gets to send its final screen.
TEST(HostFlowControl, ADiscardWordAfterXoffResumesTheHost)
{
    Linked linked;
    LoopbackPeer& peer = linked.peer;
    HostSession& session = linked.session;
    StreamSource stream;
    ASSERT_TRUE(peer.Send(stream.Take(3400)));
    ASSERT_EQ(peer.Receive(2), (Bytes{0x07, 0x87}));  // XOFF; this host now waits for XON
    const int firstKept = stream.next;
    Bytes inFlight;
    AppendClassicWord(inFlight, ZemloHostConnection::ClassicDiscardWord);
    Bytes rest = stream.Take(10);
    inFlight.insert(inFlight.end(), rest.begin(), rest.end());
    ASSERT_TRUE(peer.Send(inFlight));

    ASSERT_EQ(peer.Receive(2), (Bytes{0x07, 0x86}));  // XON, once
    ASSERT_TRUE(peer.Send(stream.Take(500)));        // the final screen
    peer.CloseConnection();

    std::vector<int> words = session.TakeToEnd();
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(words.back(), WordConnLost);
    std::vector<int> expected = {ZemloHostConnection::ClassicDiscardWord};
    for (int i = firstKept; i < stream.next; i++) expected.push_back(StreamWord(i));
    std::vector<int> last(words.end() - 1 - std::min(long(words.size()) - 1, long(expected.size())), words.end() - 1);
    EXPECT_EQ(last, expected);
}

// ASCII flow control switched on while the backlog is above both marks: one
// XOFF at once, and the host is resumed on the way down.
TEST(HostFlowControl, AsciiFlowControlSwitchedOnAboveTheMarksStopsTheHostOnce)
{
    Linked linked;
    LoopbackPeer& peer = linked.peer;
    HostSession& session = linked.session;
    ASSERT_TRUE(peer.Send(std::string(4000, 'x')));
    ASSERT_TRUE(WaitUntil([&] { return session.connection->PendingWords() == 4001; }));
    EXPECT_TRUE(peer.Receive(1, 100).empty());  // flow control is off

    session.settings.asciiFlowControl = true;
    session.ApplySettings();
    ASSERT_EQ(session.connection->NextWord(), WordConnected);
    ASSERT_EQ(session.connection->NextWord(), 'x');
    EXPECT_EQ(peer.Receive(2, 200), (Bytes{0x13}));

    EXPECT_EQ(session.Take(3999).size(), size_t(3999));
    EXPECT_EQ(peer.Receive(3, 200), (Bytes{0x11, 0x11}));
}

// The word ring is full and the host has stopped: the bytes left in the
// receive ring are framed as soon as the terminal takes words again.
TEST(HostFlowControl, FramingResumesWhenTheTerminalCatchesUp)
{
    const int total = 5000 + 1000;  // more than the word ring, less than the socket buffers
    LoopbackPeer peer;
    HostSession session(peer.Port());
    session.connection->Connect();
    ASSERT_TRUE(peer.Accept());
    testing::internal::CaptureStdout();
    ASSERT_TRUE(peer.Send(ClassicStream(total)));
    ASSERT_TRUE(WaitUntil([&] { return session.connection->PendingWords() == ZemloHostConnection::WordRingSize - 1; }));
    usleep(50 * 1000);
    ASSERT_TRUE(session.TakeUntil(WordConnected));
    std::vector<int> words = session.Take(size_t(total), 5000);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), kHostWaits);
    ASSERT_EQ(words.size(), size_t(total));
    for (int i = 0; i < total; i++) ASSERT_EQ(words[size_t(i)], StreamWord(i)) << i;
}

// A flood is told once, however often framing stops and resumes while the
// display is behind (the socket may run dry between the host's sends, the
// display may catch up); a wait a second after the last one is told again.
TEST(HostFlowControl, AWaitingEpisodeIsToldOnce)
{
    const int burst = ZemloHostConnection::WordRingSize + 1000;
    LoopbackPeer peer;
    HostSession session(peer.Port());
    session.connection->Connect();
    ASSERT_TRUE(peer.Accept());
    const auto ringFull = [&] {
        return WaitUntil([&] { return session.connection->PendingWords() == ZemloHostConnection::WordRingSize - 1; });
    };
    // No assertion while standard output is captured: it is read back first.
    testing::internal::CaptureStdout();
    bool steps = peer.Send(ClassicStream(burst)) && ringFull() && session.TakeUntil(WordConnected);
    // Framing resumes and runs the socket dry; the next burst stops it again.
    steps = steps && session.Take(2000).size() == 2000u;
    usleep(100 * 1000);
    const bool ranDry = session.connection->PendingWords() < ZemloHostConnection::WordRingSize - 1;
    steps = steps && peer.Send(ClassicStream(burst)) && ringFull();
    // The display takes everything; the host floods again at once.
    const size_t rest = size_t(2 * burst - 2000);
    steps = steps && session.Take(rest).size() == rest && peer.Send(ClassicStream(burst)) && ringFull();
    const std::string duringOneFlood = testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    steps = steps && session.Take(size_t(burst)).size() == size_t(burst);
    usleep(1100 * 1000);
    steps = steps && peer.Send(ClassicStream(burst)) && ringFull();
    const std::string afterAPause = testing::internal::GetCapturedStdout();

    ASSERT_TRUE(steps);
    EXPECT_TRUE(ranDry);
    EXPECT_EQ(duringOneFlood, kHostWaits);
    EXPECT_EQ(afterAPause, kHostWaits);
}

// A million words at full speed, taken at a pace that keeps changing.
TEST(HostFlowControl, AMillionWordsArriveCompleteAndInOrder)
{
    const int total = 1000000;
    TestHostOptions options;
    options.sendBuffer = 65536;  // the stream is far larger than what the sockets hold
    PlatoTestHost host(ClassicStream(total), options);
    ASSERT_TRUE(host.Listen());
    host.Start();
    HostSession session(host.Port());
    session.connection->Connect();
    size_t seen = CheckStream(session, total, [](size_t n) {
        switch ((n / 100000) % 3) {
        case 1:
            if (n % 64 == 0) usleep(20);  // a slow consumer
            break;
        case 2:
            if (n % 25000 == 0) usleep(20 * 1000);  // one that stalls
            break;
        default:
            break;
        }
    });
    EXPECT_EQ(seen, size_t(total));
    EXPECT_GE(host.XoffCount(), 1);
    EXPECT_GE(host.XonCount(), 1);
    EXPECT_EQ(host.BytesSent(), size_t(total) * 3);
}

}  // namespace
