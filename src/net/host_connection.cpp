// ZemloHostConnection: connecting, framing, flow control and the GSW
// hand-over (see host_connection.h).
#include "net/host_connection.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <utility>

#include "diagnostics/diagnostic_limit.h"
#include "net/key_frames.h"

namespace {

constexpr int kGswFirstWord = 0x30000;
constexpr int kGswLastWord = 0x3FFFF;
constexpr int kGswParkLastWord = 0x37FFF;
constexpr int kGswNotAStart = 0x38001;
constexpr int kGswStationWords[] = {0x3B000, 0x3F000};
const char* const kGswQuirkStation = "0-1";

constexpr unsigned char kAsciiEsc = 0x1B;
constexpr int kAsciiEscapedPrefix = 0xFF;
constexpr int kAsciiNul = 0x80000;

// Diagnostics go straight out, so that they are seen without a trace; a
// host that keeps sending garbage gets a few lines and then a count.
DiagnosticLimit& OutOfSync()
{
    static DiagnosticLimit limit("Plato output out of sync");
    return limit;
}

constexpr char kHostWaits[] = "host output waits while the display catches up";
constexpr std::chrono::seconds kHostWaitEpisodeGap{1};

DiagnosticLimit& HostWaits()
{
    static DiagnosticLimit limit(kHostWaits);
    return limit;
}

bool LinkUsable(const SocketLink* link) { return link->state.load() == LinkOpen && link->alive.load(); }

bool IsClassicFrame(const unsigned char bytes[3])
{
    return (bytes[0] & 0x80) == 0 && (bytes[1] & 0xC0) == 0x80 && (bytes[2] & 0xC0) == 0xC0;
}

}  // namespace

bool ResolveHostIpv4(const std::string& hostName, std::vector<uint32_t>& addresses)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(hostName.c_str(), nullptr, &hints, &found) != 0) return false;
    for (addrinfo* entry = found; entry; entry = entry->ai_next) {
        uint32_t address = ntohl(reinterpret_cast<sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr);
        if (std::find(addresses.begin(), addresses.end(), address) == addresses.end())
            addresses.push_back(address);
    }
    freeaddrinfo(found);
    return !addresses.empty();
}

// What the connect thread shares with the connection. The thread owns a
// reference, so that a thread left to finish a resolution after the
// connection has gone finds it here and stops.
struct ZemloHostConnection::ConnectJob {
    enum Phase { Resolving, Connecting };
    std::mutex lock;
    Phase phase = Resolving;
    bool abandoned = false;
    int abortFd = eventfd(0, EFD_CLOEXEC);
    ~ConnectJob()
    {
        if (abortFd >= 0) close(abortFd);
    }
};

ZemloHostConnection::ZemloHostConnection(const std::string& hostName, int port)
    : m_hostName(hostName), m_port(port)
{
    m_socketSet.maxLinks = 1;
    m_socketSet.listenPort = 0;
    m_socketSet.recvRingSize = RecvRingSize;
    m_socketSet.sendRingSize = SendRingSize;
    m_socketSet.notify = nullptr;
    m_socketSet.notifyUser = this;
    m_socketSet.data = OnData;
    m_socketSet.dataUser = this;
    NetInitSet(&m_socketSet);
}

ZemloHostConnection::~ZemloHostConnection()
{
    if (m_gswActive) {
        m_gswSink->GswStop();
        if (m_owner) m_owner->GswRecordingEnded();
    }
    AbandonConnect();
    SocketLink* link;
    {
        std::lock_guard<std::mutex> guard(m_sendLock);
        link = m_link.exchange(nullptr);
        m_linkLost = true;
    }
    NetClose(link, true);
    // A callback that closed the link itself may still be finishing.
    std::lock_guard<std::mutex> guard(m_framingLock);
    NetReleaseSet(&m_socketSet);
}

// --- connecting -------------------------------------------------------------

void ZemloHostConnection::Connect()
{
    if (m_connectJob) return;
    auto job = std::make_shared<ConnectJob>();
    m_connectJob = job;
    HostResolver resolver = m_resolver;
    std::string hostName = m_hostName;
    m_connectThread = std::thread([this, job, resolver, hostName] {
        std::vector<uint32_t> addresses;
        bool resolved = resolver(hostName, addresses) && !addresses.empty();
        {
            std::lock_guard<std::mutex> guard(job->lock);
            if (job->abandoned) return;
            job->phase = ConnectJob::Connecting;
        }
        if (!resolved) {
            StoreWord(WordBadHost);
            WakeOwner();
            return;
        }
        RunConnect(job, addresses);
    });
}

void ZemloHostConnection::RunConnect(const std::shared_ptr<ConnectJob>& job, const std::vector<uint32_t>& addresses)
{
    std::vector<uint32_t> untried = addresses;
    std::mt19937 random(std::random_device{}() ^ uint32_t(std::chrono::steady_clock::now().time_since_epoch().count()));
    while (!untried.empty()) {
        std::uniform_int_distribution<size_t> pick(0, untried.size() - 1);
        size_t chosen = pick(random);
        uint32_t address = untried[chosen];
        untried.erase(untried.begin() + long(chosen));
        m_connectAddress = address;
        StoreWord(WordConnecting);
        WakeOwner();
        SocketLink* link = NetConnectAbortable(&m_socketSet, htonl(address), m_port, job->abortFd);
        if (link) {
            AdoptLink(link);
            return;
        }
        std::lock_guard<std::mutex> guard(job->lock);
        if (job->abandoned) return;
    }
    StoreWord(WordConnFailed);
}

// The receiver thread starts inside the connect call and may frame, send
// flow-control keys, or even lose the link before that call returns: the
// link is published by whichever of the two threads comes first.
void ZemloHostConnection::AdoptLink(SocketLink* link)
{
    std::lock_guard<std::mutex> guard(m_sendLock);
    if (!m_linkLost) m_link = link;
}

void ZemloHostConnection::AbandonConnect()
{
    if (!m_connectThread.joinable()) return;
    bool resolving;
    {
        std::lock_guard<std::mutex> guard(m_connectJob->lock);
        m_connectJob->abandoned = true;
        resolving = m_connectJob->phase == ConnectJob::Resolving;
    }
    uint64_t one = 1;
    if (write(m_connectJob->abortFd, &one, sizeof one) < 0) perror("eventfd");
    if (resolving)
        m_connectThread.detach();
    else
        m_connectThread.join();
}

// --- framing (receiver thread) ------------------------------------------------

void ZemloHostConnection::OnData(SocketLink* link, int count, void* user)
{
    (void)count;
    ZemloHostConnection* self = static_cast<ZemloHostConnection*>(user);
    if (!self->m_link.load(std::memory_order_relaxed)) self->AdoptLink(link);
    std::lock_guard<std::mutex> guard(self->m_framingLock);
    self->m_framingInCallback = true;
    self->ReceiveWords(link);
    self->m_framingInCallback = false;
}

// The host is held back. Under a flood, waits follow each other as the
// display takes words and framing goes on; one that begins within
// kHostWaitEpisodeGap of the last one's end belongs to the same episode,
// which is told once.
void ZemloHostConnection::NoteHostWait()
{
    if (!m_lastHostWaitEnd || std::chrono::steady_clock::now() - *m_lastHostWaitEnd >= kHostWaitEpisodeGap)
        HostWaits().Print("%s\n", kHostWaits);
    m_hostWaiting = true;
}

void ZemloHostConnection::FrameReceivedBytes(SocketLink* link)
{
    std::lock_guard<std::mutex> guard(m_framingLock);
    ReceiveWords(link);
}

void ZemloHostConnection::ReceiveWords(SocketLink* link)
{
    if (m_linkLost) return;
    if (m_hostWaiting) {
        m_hostWaiting = false;
        m_lastHostWaitEnd = std::chrono::steady_clock::now();
    }
    for (;;) {
        if ((m_ringIn.load(std::memory_order_relaxed) + 1) % WordRingSize == m_ringOut.load(std::memory_order_acquire)) {
            NoteHostWait();
            m_framingStalled = true;
            break;
        }
        int value;
        switch (m_connMode) {
        case ConnModeClassic: value = ReadClassicWord(link); break;
        case ConnModeAscii: value = ReadAsciiWord(link); break;
        default: value = DetectProtocol(link); break;
        }
        if (value == WordNone) break;
        if (value == ClassicDiscardWord && m_connMode == ConnModeClassic) {
            RequestGswReset();
            EmptyWordRing();
        }
        if (value < 0) {
            // The link is lost: the host's last words still play and show,
            // and the sound ends when the code comes out behind them. The
            // flag goes once the code is queued, so whoever sees it cleared
            // finds every word of the connection in the ring.
            StoreWordLocked(value);
            m_connected = false;
            break;
        }
        StoreWordLocked(value);
        FollowBacklog();
    }
    // A discard or a status code may have emptied the ring behind an XOFF.
    FollowBacklog();
    if (PendingWords() > 0) {
        m_receivedAt = std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::steady_clock::now().time_since_epoch()).count();
        WakeOwner();
    }
}

int ZemloHostConnection::DetectProtocol(SocketLink* link)
{
    unsigned char first[3];
    if (NetPeek(link, first, 3) != 0) return EndOfData(link, 3);
    m_connMode = IsClassicFrame(first) ? ConnModeClassic : ConnModeAscii;
    if (!m_connected) {
        m_connected = true;
        StoreWordLocked(WordConnected);
    }
    return m_connMode == ConnModeClassic ? ReadClassicWord(link) : ReadAsciiWord(link);
}

// Fewer than needed bytes are there: wait for more while the link lives,
// else the connection is over once the last bytes have been framed.
int ZemloHostConnection::EndOfData(SocketLink* link, int needed)
{
    if (LinkUsable(link) || NetAvailable(link) >= needed) return WordNone;
    return LoseLink(link);
}

// A link that ends before the host sent a word never reached a host: a
// proxy or gateway took the connection and gave up on it. That is an
// unreachable host, not a lost connection.
int ZemloHostConnection::LoseLink(SocketLink* link)
{
    // ReceiveWords clears m_connected once the code is queued.
    const bool reachedHost = m_connected;
    {
        std::lock_guard<std::mutex> guard(m_sendLock);
        m_linkLost = true;
        m_link = nullptr;
    }
    // Closing waits for a receiver callback under way, which may be waiting
    // for the framing lock: off the receiver thread the close comes after it.
    if (m_framingInCallback)
        NetClose(link, true);
    else
        m_linkToClose = link;
    return reachedHost ? WordConnLost : WordConnFailed;
}

// A word is three bytes: 0 + bits 18-12, 10 + bits 11-6, 11 + bits 5-0.
// A byte out of place is dropped with a message and framing resumes at the
// next byte that can start a word. A word is only consumed whole, so a
// resynchronisation that leaves part of a word waits for the rest.
int ZemloHostConnection::ReadClassicWord(SocketLink* link)
{
    unsigned char bytes[3];
    for (;;) {
        if (NetPeek(link, bytes, 3) != 0) {
            int waiting = EndOfData(link, 3);
            if (waiting != WordNone || NetAvailable(link) < 3) return waiting;
            continue;
        }
        if (bytes[0] & 0x80) {
            OutOfSync().Print("Plato output out of sync byte 0: %03o\n", bytes[0]);
            NetReadExact(link, bytes, 1);
            continue;
        }
        if ((bytes[1] & 0xC0) != 0x80) {
            OutOfSync().Print("Plato output out of sync byte 1: %03o\n", bytes[1]);
            NetReadExact(link, bytes, (bytes[1] & 0x80) ? 2 : 1);
            continue;
        }
        if ((bytes[2] & 0xC0) != 0xC0) {
            OutOfSync().Print("Plato output out of sync byte 2: %03o\n", bytes[2]);
            NetReadExact(link, bytes, (bytes[2] & 0x80) ? 3 : 2);
            continue;
        }
        NetReadExact(link, bytes, 3);
        return bytes[0] << 12 | (bytes[1] & 0x3F) << 6 | (bytes[2] & 0x3F);
    }
}

// One unit per byte or ESC pair; 0xFF escapes the byte after it.
int ZemloHostConnection::ReadAsciiWord(SocketLink* link)
{
    for (;;) {
        unsigned char c;
        if (NetRead(link, &c, 1) == 0) {
            int waiting = EndOfData(link, 1);
            if (waiting != WordNone || NetAvailable(link) < 1) return waiting;
            continue;
        }
        if (m_asciiEscape == 0 && c == kAsciiEscapedPrefix) {
            m_asciiEscape = kAsciiEscapedPrefix;
            continue;
        }
        int c7 = c & 0x7F;
        if (c7 == kAsciiEsc) {
            m_asciiEscape = kAsciiEsc;
            continue;
        }
        int previous = m_asciiEscape;
        m_asciiEscape = 0;
        if (previous == kAsciiEsc) return 0x1B00 + c7;
        return c7 == 0 ? kAsciiNul : c7;
    }
}

// Runs a framing pass off the receiver thread when framing stopped at a
// full word ring and the receiver may be waiting for bytes that never come.
void ZemloHostConnection::ResumeFraming()
{
    SocketLink* lost;
    {
        std::unique_lock<std::mutex> guard(m_framingLock, std::try_to_lock);
        if (!guard.owns_lock()) return;
        SocketLink* link = m_link.load();
        if (!link) return;
        m_framingStalled = false;
        ReceiveWords(link);
        lost = std::exchange(m_linkToClose, nullptr);
    }
    NetClose(lost, true);
}

// --- the word ring -------------------------------------------------------------

// Status codes replace whatever is pending, so that the driver sees them at
// once; the end of a connection instead waits behind the host's last words.
bool ZemloHostConnection::StoreWordLocked(int word)
{
    if (word < 0 && word != WordConnLost) EmptyWordRing();
    int in = m_ringIn.load(std::memory_order_relaxed);
    int next = (in + 1) % WordRingSize;
    if (next == m_ringOut.load(std::memory_order_acquire)) return false;
    m_wordRing[in] = word;
    m_ringIn.store(next, std::memory_order_release);
    return true;
}

void ZemloHostConnection::StoreWord(int word)
{
    std::lock_guard<std::mutex> guard(m_framingLock);
    StoreWordLocked(word);
}

void ZemloHostConnection::EmptyWordRing()
{
    std::lock_guard<std::mutex> guard(m_ringLock);
    m_ringOut.store(m_ringIn.load(std::memory_order_relaxed), std::memory_order_release);
}

int ZemloHostConnection::PendingWords()
{
    int in = m_ringIn.load(std::memory_order_acquire);
    int out = m_ringOut.load(std::memory_order_acquire);
    return (in - out + WordRingSize) % WordRingSize;
}

int ZemloHostConnection::TakeWord(int& pendingBefore)
{
    int word = WordNone;
    pendingBefore = 0;
    if (m_ringIn.load(std::memory_order_acquire) == m_ringOut.load(std::memory_order_relaxed)) {
        if (m_framingStalled) ResumeFraming();
        FollowBacklog();
        return WordNone;
    }
    {
        std::lock_guard<std::mutex> guard(m_ringLock);
        int out = m_ringOut.load(std::memory_order_relaxed);
        int in = m_ringIn.load(std::memory_order_acquire);
        if (in != out) {
            pendingBefore = (in - out + WordRingSize) % WordRingSize;
            word = m_wordRing[out];
            m_ringOut.store((out + 1) % WordRingSize, std::memory_order_release);
        }
    }
    FollowBacklog();
    if (m_framingStalled && PendingWords() <= XoffBacklog1) ResumeFraming();
    return word;
}

// --- sending ----------------------------------------------------------------------

int ZemloHostConnection::SendData(const unsigned char* data, int length)
{
    std::lock_guard<std::mutex> guard(m_sendLock);
    return NetSend(m_link.load(), data, length);
}

// Flow control follows the backlog's state, not its crossings, so that a
// backlog that jumps (the classic word 2 or a status code empties the ring,
// ASCII flow control switched on above a mark) is still answered:
// - running and at or above 3334: XOFF, and at or above 3750 a reminder;
// - stopped and below 1666: XON, and below 1250 a second one.
// Each key goes once per stop or resume however long the backlog hovers at
// a mark; a jump past both marks sends one key. While ASCII flow control is
// off no XOFF goes out, but a host stopped before it went off is still
// resumed. Called after every store, take and emptying, and when a take
// finds the ring empty, so that a decision made on a count another thread
// has just changed is corrected at the next call.
int ZemloHostConnection::FlowStateFor(int state, int pending, bool stopAllowed)
{
    if (stopAllowed && state <= FlowRunning && pending >= XoffBacklog1)
        return pending >= XoffBacklog2 ? FlowStopReminded : FlowStopped;
    if (stopAllowed && state == FlowStopped && pending >= XoffBacklog2) return FlowStopReminded;
    if (state >= FlowStopped && pending < XonBacklog1) return pending < XonBacklog2 ? FlowRunning : FlowResuming;
    if (state == FlowResuming && pending < XonBacklog2) return FlowRunning;
    return state;
}

void ZemloHostConnection::FollowBacklog()
{
    bool stopAllowed = m_connMode != ConnModeAscii || m_asciiFlowKeys.load(std::memory_order_relaxed);
    if (FlowStateFor(m_flowState.load(std::memory_order_relaxed), PendingWords(), stopAllowed) == m_flowState) return;
    std::lock_guard<std::mutex> guard(m_sendLock);
    int state = m_flowState.load(std::memory_order_relaxed);
    int wanted = FlowStateFor(state, PendingWords(), stopAllowed);
    if (wanted == state) return;
    m_flowState = wanted;
    SendFlowKeyLocked(wanted >= FlowStopped ? kKeyXoff : kKeyXon);
}

// Flow-control keys leave from whichever thread crosses a mark, so they are
// built here rather than by the terminal's key path: the same bytes as
// SendKey gives, without its GUI-thread work (timers, trace).
void ZemloHostConnection::SendFlowKeyLocked(int key)
{
    if (m_connMode == ConnModeAscii) {
        unsigned char byte = key == kKeyXoff ? kAsciiXoffByte : kAsciiXonByte;
        NetSend(m_link.load(), &byte, 1);
        return;
    }
    const KeyBytes frame = ClassicKeyBytes(key);
    NetSend(m_link.load(), frame.data, frame.length);
}

// The ASCII flow-control switch is also read by the sending threads.
// Switching GSW off stops the music under way; what the sound engine has
// already taken still reaches the display, and the rest comes straight.
void ZemloHostConnection::ApplySettings(const ConnectionSettings& settings)
{
    m_settings = settings;
    if (m_asciiFlowKeys.load(std::memory_order_relaxed) != settings.asciiFlowControl)
        m_asciiFlowKeys = settings.asciiFlowControl;
    if (!settings.gswEnable) {
        m_parkedWord = 0;
        m_gswStartWord = 0;
        if (m_gswActive) GswEnd();
    }
}

void ZemloHostConnection::SendDeferredEcho(int pending)
{
    if (pending < EchoBacklog && m_owner) m_owner->SendDeferredEcho();
}

// --- the GUI side -------------------------------------------------------------------

int ZemloHostConnection::NextWord()
{
    ApplyGswReset();
    // Words the sound engine has passed on come first, also after it ended.
    for (;;) {
        int entry;
        if (TakeGswEntry(entry)) {
            if (entry == WordGswEnd) {
                GswEnd();
                continue;
            }
            if (entry == WordConnLost) LinkLostReached();
            if (entry >= 0) SendDeferredEcho(PendingWords());
            return entry;
        }
        if (!m_gswActive) break;
        GswUnpauseCheck();
        return WordNone;
    }
    int pendingBefore;
    int word = TakeWord(pendingBefore);
    if (word == WordNone) return WordNone;
    SendDeferredEcho(pendingBefore);
    if (word >= 0) {
        GswStartCheck(word);
        if (m_settings.classicSpeed || word == 1) word |= WordPaced;
    } else if (word == WordConnecting) {
        uint32_t a = m_connectAddress.load();
        char text[64];
        snprintf(text, sizeof text, "Connecting to %d.%d.%d.%d", int(a >> 24), int((a >> 16) & 0xFF),
                 int((a >> 8) & 0xFF), int(a & 0xFF));
        if (m_owner) m_owner->SetConnectionStatusText(text);
    } else if (word == WordConnLost) {
        LinkLostReached();
    } else if (word == WordConnected && m_owner) {
        m_owner->UpdateConnectionStatus();
        if (m_connMode == ConnModeClassic) m_owner->EnableGswAudioSave(true);
    }
    return word;
}

// The display has reached the end of the connection.
void ZemloHostConnection::LinkLostReached()
{
    m_connected = false;
    if (m_gswActive) GswEnd();
}

void ZemloHostConnection::WakeOwner()
{
    if (m_owner) m_owner->WakeUp();
}

// --- GSW -----------------------------------------------------------------------------

bool ZemloHostConnection::TakeGswEntry(int& entry)
{
    int out = m_gswOut.load(std::memory_order_relaxed);
    if (out == m_gswIn.load(std::memory_order_acquire)) return false;
    entry = m_gswRing[out];
    m_gswOut.store((out + 1) % GswRingSize, std::memory_order_release);
    return true;
}

void ZemloHostConnection::GswStartCheck(int word)
{
    if (word < kGswFirstWord || word > kGswLastWord || word == kGswNotAStart) return;
    if (m_connMode == ConnModeAscii || !m_settings.gswEnable) return;
    for (int stationWord : kGswStationWords)
        if (word == stationWord && m_settings.station == kGswQuirkStation) return;
    if (word <= kGswParkLastWord) {
        m_parkedWord = word;
        return;
    }
    if (m_gswSink->GswStart(this, m_settings.audioFile, m_settings.audioFormat) != 0) return;
    m_gswActive = true;
    m_gswStartWord = word;
    m_gswStartTime = std::chrono::steady_clock::now();
    if (m_owner) m_owner->UpdateSessionStatus();
    GswUnpauseCheck();
}

// Audio starts once enough words wait, or after a short while for a piece
// too short to reach the backlog.
void ZemloHostConnection::GswUnpauseCheck()
{
    if (m_audioStarted) return;
    bool waited = std::chrono::steady_clock::now() - m_gswStartTime >= std::chrono::milliseconds(GswUnpauseAfterMs);
    if (PendingWords() < GswUnpauseBacklog && !waited) return;
    m_gswSink->GswUnpause();
    m_audioStarted = true;
}

void ZemloHostConnection::GswEnd()
{
    m_audioStarted = false;
    m_gswActive = false;
    m_gswSink->GswStop();
    m_settings.audioFile.clear();
    if (m_owner) {
        m_owner->GswRecordingEnded();
        m_owner->UpdateSessionStatus();
    }
}

int ZemloHostConnection::GswNextWord(bool atEnd)
{
    int held = m_parkedWord.exchange(0);
    if (held == 0) held = m_gswStartWord.exchange(0);
    if (held != 0) return held;
    int in = m_gswIn.load(std::memory_order_relaxed);
    int next = (in + 1) % GswRingSize;
    if (next == m_gswOut.load(std::memory_order_acquire)) return WordNone;
    int pendingBefore;
    int word = TakeWord(pendingBefore);
    if (word == WordNone && atEnd) word = WordGswEnd;
    m_gswRing[in] = word;
    m_gswIn.store(next, std::memory_order_release);
    WakeOwner();
    // The end of the connection is for the display; the sound falls silent.
    return word == WordConnLost ? WordNone : word;
}

// The receiver thread asks; the GUI thread stops the sound at its next
// NextWord (the sound engine is driven from the GUI thread only).
void ZemloHostConnection::RequestGswReset()
{
    m_parkedWord = 0;
    m_gswStartWord = 0;
    m_gswResetPending = true;
}

void ZemloHostConnection::ApplyGswReset()
{
    if (!m_gswResetPending.load(std::memory_order_relaxed) || !m_gswResetPending.exchange(false)) return;
    m_parkedWord = 0;
    m_gswStartWord = 0;
    if (!m_gswActive) return;
    GswEnd();
    // The sound engine has stopped pulling; what it passed on is discarded
    // with the rest of the pending output.
    m_gswOut.store(m_gswIn.load(std::memory_order_acquire), std::memory_order_release);
}
