// ZemloHostConnection: a terminal's TCP connection to a PLATO host.
//
// Connect resolves the host name and tries its IPv4 addresses in random
// order on a short-lived connect thread, so the window never waits for a
// slow or unreachable host; the progress travels in-band as WordConnecting
// (one per address), then WordConnected with the first three bytes, or
// WordBadHost / WordConnFailed. The first three bytes also fix the protocol:
// classic (19-bit words framed in three bytes) or ASCII (a byte stream).
//
// Host bytes are framed into words on the network receiver thread and
// queued in a 5000-entry word ring; the GUI thread takes them with
// NextWord. Status codes replace the words pending before them, except
// WordConnLost, which comes after the host's last words. Flow control
// follows the backlog: XOFF once it stands at 3334 or more (again at 3750),
// XON once a stopped host's backlog is below 1666 (again below 1250), each
// once per stop or resume, however the backlog got there (a discard word
// that empties the ring resumes the host too). A host word is never
// dropped: when the word ring is full, framing stops and the bytes stay in
// the socket's receive ring, so TCP holds the host back until the terminal
// has caught up. "host output waits while the display catches up" is
// printed once for each episode of such waits: a wait that begins less than
// a second after the last one ended (as under a flood, however often
// framing stops and resumes) belongs to the same episode.
//
// While GSW sound plays, words go to the sound engine first (GswNextWord on
// its thread) and reach the display through a 100-entry GSW ring. The
// audio starts once 50 words wait, or half a second after GSW started. The
// music ends with the sound engine's end mark, at the host's discard word
// 2, when the settings switch GSW off, or when the loss of the link comes
// out behind the host's last words.
//
// Threads and locks:
// - GUI thread: construction, Connect, NextWord, SendData, StoreWord,
//   ApplySettings, destruction. All calls into the owner's hooks
//   (ConnectionOwner) except WakeUp happen here.
// - connect thread: resolution, connect attempts, the status codes.
// - receiver thread: framing, flow-control keys, WordConnLost.
// - GSW producer thread: GswNextWord.
// m_framingLock serialises the word ring's producers and the readers of the
// receive ring; m_ringLock every change of the read position m_ringOut;
// m_sendLock the send ring's writers, the flow-control state and every use
// of m_link. Order when nested: framing, then send or ring.
//
// Lifetime: destruction is safe at any moment. It stops GSW, abandons a
// connect under way (a resolution cannot be interrupted; its thread is left
// to finish on its own and then touches nothing of this object), closes the
// link and waits for a receiver callback in progress. The owner must
// destroy the connection before its own window hooks go away.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "net/gsw_sink.h"
#include "net/netlib.h"
#include "net/zemlo_connection.h"

// Resolves a host name or dotted address to IPv4 addresses in host byte
// order; false when there is none.
using HostResolver = std::function<bool(const std::string& hostName, std::vector<uint32_t>& addresses)>;

// The system resolver (getaddrinfo, IPv4 only; safe on any thread).
bool ResolveHostIpv4(const std::string& hostName, std::vector<uint32_t>& addresses);

class ZemloHostConnection : public ZemloConnection, public GswWordSource {
public:
    static constexpr int WordRingSize = 5000;
    static constexpr int GswRingSize = 100;
    static constexpr int RecvRingSize = 4096;
    static constexpr int SendRingSize = 1000;
    static constexpr int XoffBacklog1 = 3334;
    static constexpr int XoffBacklog2 = 3750;
    static constexpr int XonBacklog1 = 1666;
    static constexpr int XonBacklog2 = 1250;
    static constexpr int EchoBacklog = 3334;       // a deferred echo waits below this
    static constexpr int GswUnpauseBacklog = 50;   // audio starts once this many words wait
    static constexpr int GswUnpauseAfterMs = 500;  // ...or this long after GSW started
    static constexpr int ClassicDiscardWord = 2;   // host word that discards pending output

    ZemloHostConnection(const std::string& hostName, int port);
    ~ZemloHostConnection() override;

    int ConnType() override { return ConnTypeHost; }
    int NextWord() override;
    int SendData(const unsigned char* data, int length) override;
    int PendingWords() override;
    // Queues a word behind those framed so far (status codes; tests feed
    // words so).
    void StoreWord(int word);
    void Connect() override;
    void ApplySettings(const ConnectionSettings& settings) override;

    // GSW producer thread: the next word for the sound engine.
    int GswNextWord(bool atEnd) override;

    // Before Connect: the sound engine (default: refuses every start) and
    // the resolver (default: ResolveHostIpv4).
    void SetGswSink(GswSink* sink) { m_gswSink = sink ? sink : &GswSink::Refusing(); }
    void SetResolver(HostResolver resolver) { m_resolver = std::move(resolver); }

    // One framing pass over the bytes waiting in `link`'s receive ring, as
    // the receiver's data callback makes it, for a link the caller fills
    // itself (the framing fuzz target). The caller is the ring's only
    // reader and keeps the link open; the connection does not adopt it.
    void FrameReceivedBytes(SocketLink* link);

    const std::string& HostName() const { return m_hostName; }
    int Port() const { return m_port; }
    // Address of the current connect attempt, host byte order.
    uint32_t ConnectAddress() const { return m_connectAddress.load(); }

private:
    struct ConnectJob;

    static void OnData(SocketLink* link, int count, void* user);
    void RunConnect(const std::shared_ptr<ConnectJob>& job, const std::vector<uint32_t>& addresses);
    void AdoptLink(SocketLink* link);
    void AbandonConnect();

    // Framing; the caller holds m_framingLock.
    void ReceiveWords(SocketLink* link);
    void NoteHostWait();
    int DetectProtocol(SocketLink* link);
    int ReadClassicWord(SocketLink* link);
    int ReadAsciiWord(SocketLink* link);
    int EndOfData(SocketLink* link, int needed);
    int LoseLink(SocketLink* link);
    bool StoreWordLocked(int word);
    void EmptyWordRing();
    void ResumeFraming();

    int TakeWord(int& pendingBefore);
    static int FlowStateFor(int state, int pending, bool stopAllowed);
    void FollowBacklog();
    void SendFlowKeyLocked(int key);
    void SendDeferredEcho(int pending);

    // GSW, GUI thread.
    bool TakeGswEntry(int& entry);
    void GswStartCheck(int word);
    void GswUnpauseCheck();
    void GswEnd();
    void ApplyGswReset();
    void RequestGswReset();

    void LinkLostReached();
    void WakeOwner();

    SocketSet m_socketSet;
    std::atomic<SocketLink*> m_link{nullptr};
    int m_wordRing[WordRingSize];
    std::atomic<int> m_ringIn{0};
    std::atomic<int> m_ringOut{0};
    int m_gswRing[GswRingSize];
    std::atomic<int> m_gswIn{0};
    std::atomic<int> m_gswOut{0};
    std::string m_hostName;
    int m_port;
    std::mutex m_ringLock;
    bool m_audioStarted = false;
    std::atomic<int> m_parkedWord{0};
    std::atomic<int> m_gswStartWord{0};
    int m_asciiEscape = 0;
    std::atomic<uint32_t> m_connectAddress{0};

    std::mutex m_framingLock;
    // Under m_framingLock: whether the pass runs in the receiver's callback,
    // and a link lost by a pass outside it, to be closed once it is over.
    bool m_framingInCallback = false;
    SocketLink* m_linkToClose = nullptr;
    std::mutex m_sendLock;
    std::atomic<bool> m_linkLost{false};
    std::atomic<bool> m_framingStalled{false};
    // Under m_framingLock: the host is held back now; when the last wait ended.
    bool m_hostWaiting = false;
    std::optional<std::chrono::steady_clock::time_point> m_lastHostWaitEnd;
    std::atomic<bool> m_gswResetPending{false};
    std::atomic<bool> m_asciiFlowKeys{false};
    // Where flow control stands; changed under m_sendLock, read without it
    // to skip the lock while nothing changes.
    enum FlowState { FlowResuming = -1, FlowRunning = 0, FlowStopped = 1, FlowStopReminded = 2 };
    std::atomic<int> m_flowState{FlowRunning};
    std::chrono::steady_clock::time_point m_gswStartTime;
    ConnectionSettings m_settings;  // GUI thread
    GswSink* m_gswSink = &GswSink::Refusing();
    HostResolver m_resolver = ResolveHostIpv4;
    std::shared_ptr<ConnectJob> m_connectJob;
    std::thread m_connectThread;
};
