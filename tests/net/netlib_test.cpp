// The network library over real loopback sockets: rings and their edges,
// sending, closing, peer loss, listening, messages and callback lifetime.
#include "net/netlib.h"

#include <gtest/gtest.h>
#include <sys/eventfd.h>

#include <mutex>
#include <regex>
#include <thread>

#include "loopback_peer.h"

namespace {

// inet_addr returns network byte order, the form sin_addr takes, so the value can go into a socket
// address unswapped.
uint32_t Loopback() { return inet_addr("127.0.0.1"); }

std::vector<uint8_t> Pattern(size_t count, int seed = 0)
{
    std::vector<uint8_t> bytes(count);
    // The step 7 is odd, so values repeat only after 256 bytes and a lost or swapped byte shows.
    // The seed shifts the start: seed 100 gives 100, 107, 114.
    for (size_t i = 0; i < count; i++) bytes[i] = uint8_t((i * 7 + size_t(seed)) & 0xFF);
    return bytes;
}

// Records what the receiver thread reports; optionally drains the ring.
struct Recorder {
    // Off by default, so received bytes stay in the ring where a test can count and read them
    // itself.
    std::atomic<bool> drain{false};
    std::atomic<int> calls{0};
    std::atomic<int> zeroCounts{0};
    std::atomic<int> notifies{0};
    // Guards received and failures, which the receiver thread appends to while the test thread
    // looks; the counters are atomic and need no lock.
    std::mutex lock;
    std::vector<uint8_t> received;
    std::vector<std::chrono::steady_clock::time_point> failures;

    static void Data(SocketLink* link, int count, void* user)
    {
        // The user pointer carries the recorder into this static callback. A positive count means
        // data, zero a pause because the ring is full, and a negative one a lost connection.
        Recorder* self = static_cast<Recorder*>(user);
        self->calls++;
        std::lock_guard<std::mutex> guard(self->lock);
        if (count == 0) self->zeroCounts++;
        if (count < 0) self->failures.push_back(std::chrono::steady_clock::now());
        if (self->drain) {
            uint8_t buffer[4096];
            // Takes at most 4096 bytes a call; an empty ring gives 0 and the insert below then
            // adds nothing.
            int n = NetRead(link, buffer, sizeof buffer);
            self->received.insert(self->received.end(), buffer, buffer + n);
        }
    }
    static void Notify(SocketLink*, int, void* user) { static_cast<Recorder*>(user)->notifies++; }
    size_t ReceivedSize()
    {
        std::lock_guard<std::mutex> guard(lock);
        return received.size();
    }
    size_t FailureCount()
    {
        std::lock_guard<std::mutex> guard(lock);
        return failures.size();
    }
};

class NetLinkTest : public ::testing::Test {
protected:
    // Has to run before a link is made: it fills in the sizes and callbacks first and hands the
    // set to NetInitSet last. A ring size of 0 gives links without that ring.
    void MakeSet(int recvSize, int sendSize, int maxLinks = 1)
    {
        m_set.maxLinks = maxLinks;
        m_set.recvRingSize = recvSize;
        m_set.sendRingSize = sendSize;
        m_set.data = Recorder::Data;
        m_set.dataUser = &m_recorder;
        m_set.notify = Recorder::Notify;
        m_set.notifyUser = &m_recorder;
        NetInitSet(&m_set);
    }
    SocketLink* ConnectToPeer()
    {
        // The kernel completes the connection from the peer's listen queue, so connecting and then
        // accepting works on one thread.
        SocketLink* link = NetConnect(&m_set, Loopback(), m_peer.Port());
        EXPECT_NE(link, nullptr);
        EXPECT_TRUE(m_peer.Accept());
        return link;
    }
    void TearDown() override
    {
        // The link is closed before its set is released. A null link is accepted here, which
        // covers tests that never made one or closed it themselves.
        NetClose(m_link, true);
        NetReleaseSet(&m_set);
    }

    LoopbackPeer m_peer;
    Recorder m_recorder;
    SocketSet m_set;
    // A test that closes the link itself sets this back to null, or TearDown would close it a
    // second time.
    SocketLink* m_link = nullptr;
};

TEST_F(NetLinkTest, FullReceiveRingHoldsOneByteLessAndPausesTheReceiver)
{
    MakeSet(4096, 1000);
    m_link = ConnectToPeer();
    std::vector<uint8_t> sent = Pattern(6000);
    ASSERT_TRUE(m_peer.Send(sent));
    // One byte of the ring stays free so that full and empty differ: 4096 holds 4095. The other
    // 1905 bytes wait outside the ring.
    ASSERT_TRUE(WaitUntil([&] { return NetAvailable(m_link) == 4095; }));
    int zeroBefore = m_recorder.zeroCounts;
    // About ten pauses fit into 100 ms; asking for three leaves slack for a slow machine.
    usleep(100 * 1000);
    EXPECT_EQ(NetAvailable(m_link), 4095);
    EXPECT_GE(m_recorder.zeroCounts - zeroBefore, 3);  // one callback per 10 ms pause

    std::vector<uint8_t> got(4095);
    ASSERT_EQ(NetReadExact(m_link, got.data(), 4095), 0);
    // Reading made room, so the paused receiver goes on by itself and brings in the remaining 1905
    // bytes.
    ASSERT_TRUE(WaitUntil([&] { return NetAvailable(m_link) == 6000 - 4095; }));
    got.resize(6000);
    // NetRead takes what is there, 1905 of the 5000 asked for, while NetReadExact fails if the
    // count is short.
    EXPECT_EQ(NetRead(m_link, got.data() + 4095, 5000), 6000 - 4095);
    EXPECT_EQ(got, sent);
    EXPECT_EQ(NetRead(m_link, got.data(), 10), 0);
    EXPECT_EQ(m_recorder.notifies, 1);
}

TEST_F(NetLinkTest, WrappedRingIsPeekedAndReadInOrder)
{
    MakeSet(16, 0);
    m_link = ConnectToPeer();
    uint8_t buffer[16];
    // Writing and reading 10 bytes moves both ring positions to offset 10, which sets up the wrap
    // below.
    ASSERT_TRUE(m_peer.Send(Pattern(10)));
    ASSERT_TRUE(WaitUntil([&] { return NetAvailable(m_link) == 10; }));
    ASSERT_EQ(NetReadExact(m_link, buffer, 10), 0);

    std::vector<uint8_t> wrapped = Pattern(12, 100);  // 6 bytes to the limit, 6 from the start
    ASSERT_TRUE(m_peer.Send(wrapped));
    ASSERT_TRUE(WaitUntil([&] { return NetAvailable(m_link) == 12; }));
    // The 12 bytes fill offsets 10 to 15 and then 0 to 5, leaving the write position at 6, below
    // the read position at 10. This proves the data really wraps.
    EXPECT_LT(m_link->recvIn.load(), m_link->recvOut.load());

    ASSERT_EQ(NetPeek(m_link, buffer, 12), 0);
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 12), wrapped);
    EXPECT_EQ(NetPeek(m_link, buffer, 13), -1);

    std::vector<uint8_t> walked;
    // A cursor of -1 starts at the oldest byte and each call moves it on, across the wrap, until
    // -1 comes back after the newest.
    int cursor = -1;
    for (int byte; (byte = NetPeekByte(m_link, &cursor)) >= 0;) walked.push_back(uint8_t(byte));
    EXPECT_EQ(walked, wrapped);
    // Offsets run from 0 to 15, so 16 is the first one outside the ring and must be refused.
    int outside = 16;
    EXPECT_EQ(NetPeekByte(m_link, &outside), -1);

    EXPECT_EQ(NetAvailable(m_link), 12);
    ASSERT_EQ(NetReadExact(m_link, buffer, 12), 0);
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 12), wrapped);
}

TEST_F(NetLinkTest, ShortPeekAndReadLeaveTheRingUnchanged)
{
    MakeSet(64, 0);
    m_link = ConnectToPeer();
    ASSERT_TRUE(m_peer.Send(std::vector<uint8_t>{1, 2}));
    ASSERT_TRUE(WaitUntil([&] { return NetAvailable(m_link) == 2; }));
    // The nines show that a refused peek or read copies nothing: the first is still 9 afterwards,
    // even though 2 bytes were there to copy.
    uint8_t buffer[3] = {9, 9, 9};
    EXPECT_EQ(NetPeek(m_link, buffer, 3), -1);
    EXPECT_EQ(NetReadExact(m_link, buffer, 3), -1);
    EXPECT_EQ(NetAvailable(m_link), 2);
    EXPECT_EQ(buffer[0], 9);
    EXPECT_EQ(NetRead(m_link, buffer, 3), 2);
    EXPECT_EQ(buffer[1], 2);
}

// With the peer not reading and small socket buffers, the sender thread
// blocks and the send ring stops draining, so its free space is exact.
TEST_F(NetLinkTest, SendQueuesAllOrNothingAndDrainsOnClose)
{
    MakeSet(256, 1000);
    int small = 4096;
    LoopbackPeer peer("127.0.0.1", 5, small);
    m_link = NetConnect(&m_set, Loopback(), peer.Port());
    ASSERT_NE(m_link, nullptr);
    ASSERT_TRUE(peer.Accept());
    // Shrinks the kernel's buffer on the open socket, so a few kilobytes are enough to block the
    // sender.
    setsockopt(m_link->socket.load(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);

    std::vector<uint8_t> sent;
    int next = 0;
    // Seeds each chunk with the running total, so chunks differ, and notes the bytes only if they
    // were accepted. sent is then exactly what the peer must receive.
    auto queue = [&](int n) {
        std::vector<uint8_t> bytes = Pattern(size_t(n), next);
        int result = NetSend(m_link, bytes.data(), n);
        if (result == NetOk) {
            sent.insert(sent.end(), bytes.begin(), bytes.end());
            next += n;
        }
        return result;
    };
    // With the write position behind the read position the data wraps: in at 100 and out at 400
    // means 1000 - 300 = 700 used and 299 free. The two loads are separate, so the result can be
    // relied on only while the sender is stuck.
    auto freeSpace = [&] {
        unsigned char* in = m_link->sendIn.load();
        unsigned char* out = m_link->sendOut.load();
        int used = in >= out ? int(in - out) : int(1000 - (out - in));
        return 999 - used;
    };
    // Fill until the sender is stuck in its send and the ring stays put.
    ASSERT_TRUE(WaitUntil([&] {
        // Fills until 100 bytes no longer fit, then samples the space twice, 50 ms apart. If the
        // sender moved in between, the samples differ or room appeared, and the next attempt fills
        // up again.
        while (queue(100) == NetOk) {
        }
        int before = freeSpace();
        usleep(50 * 1000);
        return before < 100 && freeSpace() == before;
    }));
    int space = freeSpace();
    // One byte too many is refused whole, with no part of it queued, so the free space stays the
    // same. The exact amount then fits and brings the ring to its limit of 999.
    EXPECT_EQ(queue(space + 1), NetWouldBlock);
    EXPECT_EQ(freeSpace(), space);
    EXPECT_EQ(queue(space), NetOk);
    EXPECT_EQ(freeSpace(), 0);
    EXPECT_EQ(queue(1), NetWouldBlock);

    // Not hard: the socket stays open until the sender has sent everything.
    // The link belongs to its receiver thread from here on.
    NetClose(m_link, false);
    m_link = nullptr;
    // Asks for one byte more than was queued, so a repeated or stray byte at the end would break
    // the comparison.
    std::vector<uint8_t> got = peer.Receive(sent.size() + 1);
    EXPECT_EQ(got, sent);
    EXPECT_TRUE(peer.SeesClose());
}

TEST_F(NetLinkTest, SendChecksTheLink)
{
    MakeSet(64, 0);
    // A null link is answered with an error before anything is read from it. The second case is a
    // connected link whose set has a send ring of size 0.
    EXPECT_EQ(NetSend(nullptr, reinterpret_cast<const unsigned char*>("x"), 1), NetNotConnected);
    m_link = ConnectToPeer();
    EXPECT_EQ(NetSend(m_link, reinterpret_cast<const unsigned char*>("x"), 1), NetNoBuffers);
    NetClose(nullptr, true);
}

TEST_F(NetLinkTest, PeerCloseIsReportedAtOnceThenEverySecondUntilClosed)
{
    MakeSet(64, 16);
    m_link = ConnectToPeer();
    m_recorder.drain = true;
    // Taken before the close, so the first interval covers the whole way from the peer's close to
    // the callback.
    auto closed = std::chrono::steady_clock::now();
    m_peer.CloseConnection();
    // Two reports are a second apart, hence the 3 second limit.
    ASSERT_TRUE(WaitUntil([&] { return m_recorder.FailureCount() >= 2; }, 3000));
    std::vector<std::chrono::steady_clock::time_point> failures;
    {
        // The receiver thread may append another failure at this moment, so the times are copied
        // under the lock and examined afterwards.
        std::lock_guard<std::mutex> guard(m_recorder.lock);
        failures = m_recorder.failures;
    }
    auto ms = [](auto d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); };
    EXPECT_LT(ms(failures[0] - closed), 300);
    EXPECT_GE(ms(failures[1] - failures[0]), 900);
    // A lost peer clears alive but leaves the state open: the link stays its owner's until
    // NetClose, and sending on it is already refused.
    EXPECT_FALSE(m_link->alive.load());
    EXPECT_EQ(m_link->state.load(), LinkOpen);
    EXPECT_EQ(NetSend(m_link, reinterpret_cast<const unsigned char*>("x"), 1), NetNotConnected);

    NetClose(m_link, true);  // wakes the receiver from its pause at once
    m_link = nullptr;
    int calls = m_recorder.calls;
    // Longer than the one second between reports, so a receiver that was still running would have
    // called again.
    usleep(1200 * 1000);
    EXPECT_EQ(m_recorder.calls, calls);
}

TEST_F(NetLinkTest, EverySlotTakenRefusesTheConnection)
{
    MakeSet(64, 16, 1);
    m_link = ConnectToPeer();
    // The only slot is now taken, which is what makes the next connect fail.
    EXPECT_EQ(m_set.slots[0].load(), m_link);
    LoopbackPeer second;
    EXPECT_EQ(NetConnect(&m_set, Loopback(), second.Port()), nullptr);
    EXPECT_EQ(NetLastError(), ENOBUFS);
    // The connection is made before the lack of a slot is noticed, so the peer can accept it and
    // then has to see it closed.
    ASSERT_TRUE(second.Accept());
    EXPECT_TRUE(second.SeesClose());  // the refused link's socket is not left open
}

TEST_F(NetLinkTest, ConnectionRefused)
{
    MakeSet(64, 16);
    // The port is read while the listener still exists; with nothing listening there, loopback
    // refuses the connect at once.
    int port = m_peer.Port();
    m_peer.CloseListener();
    EXPECT_EQ(NetConnect(&m_set, Loopback(), port), nullptr);
    EXPECT_EQ(NetLastError(), ECONNREFUSED);
}

// A listener whose accept queue is full drops new SYNs, so a connect to it
// hangs: the abortable connect gives up when told to.
TEST_F(NetLinkTest, AbortableConnectGivesUpOnRequest)
{
    MakeSet(64, 16);
    LoopbackPeer full("127.0.0.1", 0);
    std::vector<int> fillers;
    // Fills the accept queue of a listener with backlog 0. The sockets are non-blocking and their
    // results ignored, since some of these connects stay pending too.
    for (int i = 0; i < 4; i++) {
        int s = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = Loopback();
        to.sin_port = htons(uint16_t(full.Port()));
        connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to);
        fillers.push_back(s);
    }
    int abortFd = eventfd(0, EFD_CLOEXEC);
    std::atomic<bool> returned{false};
    // Starts as a non-null pointer that is never followed, so the null check below proves that the
    // call really returned null.
    SocketLink* result = reinterpret_cast<SocketLink*>(1);
    std::thread connecting([&] {
        result = NetConnectAbortable(&m_set, Loopback(), full.Port(), abortFd);
        returned = true;
    });
    usleep(300 * 1000);
    EXPECT_FALSE(returned);
    uint64_t one = 1;
    // A non-zero count makes the event descriptor readable, which is the signal the waiting
    // connect gives up on.
    ASSERT_EQ(write(abortFd, &one, sizeof one), ssize_t(sizeof one));
    // result is a plain pointer, so it must not be read before the join.
    connecting.join();
    EXPECT_EQ(result, nullptr);
    // The connect ran on the other thread, so this check relies on the last error being visible
    // across threads.
    EXPECT_EQ(NetLastError(), ECANCELED);
    close(abortFd);
    for (int s : fillers) close(s);
}

// NetClose from another thread waits for a callback under way, and no
// callback starts after it returns; NetClose from inside a callback works.
TEST_F(NetLinkTest, CloseWaitsForARunningCallback)
{
    struct Slow {
        std::atomic<bool> inside{false};
        std::atomic<bool> finished{false};
        std::atomic<int> calls{0};
        static void Data(SocketLink*, int count, void* user)
        {
            Slow* self = static_cast<Slow*>(user);
            self->calls++;
            // Pauses and failures are counted but must not set inside, or the test would close at
            // the wrong moment.
            if (count <= 0) return;
            self->inside = true;
            usleep(200 * 1000);
            self->finished = true;
        }
    } slow;
    MakeSet(64, 16);
    // Replaces the recorder before the link exists, so no callback of this link reaches it.
    m_set.data = Slow::Data;
    m_set.dataUser = &slow;
    m_link = ConnectToPeer();
    ASSERT_TRUE(m_peer.Send("x"));
    ASSERT_TRUE(WaitUntil([&] { return slow.inside.load(); }));
    // Called while the callback is in its 200 ms sleep. finished being set on return proves that
    // the close waited for it.
    NetClose(m_link, true);
    m_link = nullptr;
    EXPECT_TRUE(slow.finished);
    int calls = slow.calls;
    usleep(50 * 1000);
    EXPECT_EQ(slow.calls, calls);

    struct SelfClosing {
        std::atomic<bool> closed{false};
        static void Data(SocketLink* link, int count, void* user)
        {
            if (count <= 0) return;
            // This runs on the link's own receiver thread, so a close that waited for the callback
            // would wait for itself. closed is set only if the call returns.
            NetClose(link, true);
            static_cast<SelfClosing*>(user)->closed = true;
        }
    } selfClosing;
    LoopbackPeer other;
    SocketSet set;
    set.maxLinks = 1;
    set.recvRingSize = 64;
    set.sendRingSize = 16;
    set.data = SelfClosing::Data;
    set.dataUser = &selfClosing;
    NetInitSet(&set);
    ASSERT_NE(NetConnect(&set, Loopback(), other.Port()), nullptr);
    ASSERT_TRUE(other.Accept());
    ASSERT_TRUE(other.Send("y"));
    EXPECT_TRUE(WaitUntil([&] { return selfClosing.closed.load(); }));
    EXPECT_TRUE(other.SeesClose());
    // The callback has already closed the link, so just the set is left to release.
    NetReleaseSet(&set);
}

TEST_F(NetLinkTest, ListenerAcceptsAndMessagesTravelWhole)
{
    // Two slots: the listener takes slot 0 and the accepted link slot 1, as checked below.
    MakeSet(600, 600, 2);
    // Port 0 lets the system choose. The listener's peerPort then holds the chosen port in network
    // byte order, hence the ntohs.
    m_link = NetOpenListener(&m_set, Loopback(), 0, 5);
    ASSERT_NE(m_link, nullptr);
    EXPECT_TRUE(m_link->isListener);
    EXPECT_EQ(m_recorder.notifies, 1);  // a ring-less link is announced at once
    int port = ntohs(m_link->peerPort);
    ASSERT_GT(port, 0);
    EXPECT_EQ(NetAcceptOn(m_link, &m_set), nullptr);  // nothing waiting: non-blocking

    SocketSet clientSet;
    clientSet.maxLinks = 1;
    clientSet.recvRingSize = 600;
    clientSet.sendRingSize = 600;
    NetInitSet(&clientSet);
    SocketLink* client = NetConnect(&clientSet, Loopback(), port);
    ASSERT_NE(client, nullptr);
    SocketLink* served = nullptr;
    // Accepting does not block, so it is repeated until the client's connection has arrived.
    ASSERT_TRUE(WaitUntil([&] { return (served = NetAcceptOn(m_link, &m_set)) != nullptr; }));
    EXPECT_EQ(served->peerAddress, Loopback());
    EXPECT_EQ(served->slot, 1);

    // served is a connection and no listener, so accepting on it is an error and not just an empty
    // queue.
    EXPECT_EQ(NetAcceptOn(served, &m_set), nullptr);
    EXPECT_EQ(NetLastError(), EINVAL);

    std::vector<uint8_t> payload = Pattern(255);
    // Type and length take one byte each in the header, so 256 is refused for either.
    EXPECT_EQ(NetSendMessage(client, 256, 1, payload.data()), NetInvalid);
    EXPECT_EQ(NetSendMessage(client, 1, 256, payload.data()), NetInvalid);
    EXPECT_EQ(NetSendMessage(client, 7, 255, payload.data()), NetOk);
    EXPECT_EQ(NetSendMessage(client, 8, 0, nullptr), NetOk);
    // Two messages with 2-byte headers: 2 + 255 and 2 + 0 make 259.
    ASSERT_TRUE(WaitUntil([&] { return NetAvailable(served) == 259; }));
    uint8_t buffer[300];
    // The first message needs 257 bytes with its header. The refusal leaves it in the ring, where
    // the next call reads it whole.
    EXPECT_EQ(NetReadMessage(served, buffer, 256), -2);
    EXPECT_EQ(NetReadMessage(served, buffer, sizeof buffer), 255);
    EXPECT_EQ(buffer[0], 7);
    EXPECT_EQ(std::vector<uint8_t>(buffer + 2, buffer + 257), payload);
    // The result is the payload length without the header, so 0 is a valid empty message, and -1
    // means that no whole message is there.
    EXPECT_EQ(NetReadMessage(served, buffer, sizeof buffer), 0);
    EXPECT_EQ(buffer[0], 8);
    EXPECT_EQ(NetReadMessage(served, buffer, sizeof buffer), -1);

    EXPECT_EQ(NetSendMessage(client, 9, 2, payload.data()), NetOk);  // header only arrives first
    ASSERT_TRUE(WaitUntil([&] { return NetAvailable(served) == 4; }));
    unsigned char partial[3];
    // Takes 3 of the 4 bytes, leaving less than a header behind.
    ASSERT_EQ(NetReadExact(served, partial, 3), 0);
    EXPECT_EQ(NetReadMessage(served, buffer, sizeof buffer), -1);  // 1 byte of a 2-byte header

    NetClose(served, true);
    // Both connections are closed before clientSet is released and goes out of scope; the listener
    // is left to TearDown.
    NetClose(client, true);
    NetReleaseSet(&clientSet);
}

TEST(NetListenThread, AcceptsIntoTheSetAndAnnouncesEachLink)
{
    static Recorder recorder;   // the listen thread lives as long as the process
    static SocketSet set;
    int port;
    {
        // The probe goes away at the end of this block and frees the port for the listen thread.
        LoopbackPeer probe;  // borrows a free port number
        port = probe.Port();
    }
    set.maxLinks = 2;
    set.listenPort = port;
    set.localOnly = true;
    set.recvRingSize = 64;
    set.sendRingSize = 64;
    set.notify = Recorder::Notify;
    set.notifyUser = &recorder;
    set.data = Recorder::Data;
    set.dataUser = &recorder;
    // Set before NetInitSet, which starts the listening, so that the first callback already
    // drains.
    recorder.drain = true;
    NetInitSet(&set);

    int client = -1;
    // The listen thread may not be listening yet. A refused socket is closed and each attempt
    // starts with a new one.
    ASSERT_TRUE(WaitUntil([&] {
        client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = Loopback();
        to.sin_port = htons(uint16_t(port));
        if (connect(client, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) return true;
        close(client);
        return false;
    }));
    ASSERT_EQ(send(client, "hello", 5, 0), 5);
    ASSERT_TRUE(WaitUntil([&] { return recorder.ReceivedSize() == 5; }));
    EXPECT_EQ(recorder.notifies, 1);
    SocketLink* served = set.slots[0].load();
    ASSERT_NE(served, nullptr);
    EXPECT_EQ(NetSend(served, reinterpret_cast<const unsigned char*>("ok"), 2), NetOk);
    char reply[2];
    EXPECT_EQ(recv(client, reply, 2, MSG_WAITALL), 2);
    NetClose(served, true);
    // Closing announces the link a second time and empties its slot, both before NetClose returns,
    // so no wait is needed here.
    EXPECT_EQ(recorder.notifies, 2);
    EXPECT_EQ(set.slots[0].load(), nullptr);
    close(client);
}

TEST(NetTimestampTest, HoldsTheLocalDateAndTimeWithMilliseconds)
{
    std::string text = NetTimestamp();
    // The whole string has to match: dots and not colons separate the time, and the final dot
    // belongs to the text.
    EXPECT_TRUE(std::regex_match(text, std::regex(R"(\d\d/\d\d/\d\d \d\d\.\d\d\.\d\d\.\d{3}\.)"))) << text;
}

}  // namespace
