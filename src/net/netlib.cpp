// Network library: links, rings and their threads (see netlib.h).
#include "net/netlib.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

namespace {

// Carries TCP links over per-link byte rings, with one thread receiving and one sending.
// NetCreateLink turns a connected or accepted socket into a link, claims a slot in its SocketSet
// and starts both threads; the receiver fills the receive ring and runs the set's callbacks, and
// readers empty that ring through the NetRead and NetPeek family. NetSend writes to the socket
// directly or leaves bytes for the sender thread. The ring positions are atomics without a lock,
// so each ring needs a single reader and a single writer at a time. NetClose ends a link, and the
// receiver thread frees it once the sender has finished. The last error is one value shared by all
// threads, so a failure elsewhere can replace it.
std::atomic<int> g_lastError{0};

// The link whose callback the current thread is running, if any.
thread_local SocketLink* t_callbackLink = nullptr;

constexpr int SemaphoreMaximum = 32767;
constexpr int ListenBacklog = 5;
constexpr int FullRingPauseMs = 10;
constexpr int DeadLinkPauseMs = 1000;
constexpr int FailedAcceptPauseMs = 10;

void SetLastError(int error) { g_lastError.store(error, std::memory_order_relaxed); }

// nanosleep writes the time still left back into delay, so a signal resumes the remainder instead
// of restarting or shortening the pause.
void SleepMs(int milliseconds)
{
    struct timespec delay = {milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    while (nanosleep(&delay, &delay) != 0 && errno == EINTR) {
    }
}

bool SetBlocking(int socket, bool blocking)
{
    int flags = fcntl(socket, F_GETFL, 0);
    if (flags < 0) return false;
    flags = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    return fcntl(socket, F_SETFL, flags) == 0;
}

// A link without a receive ring has no receiver thread either, so this also tells NetClose who has
// to free the record.
bool HasRecvRing(const SocketLink* link) { return link->recvLimit != link->recvFirst; }
bool HasSendRing(const SocketLink* link) { return link->sendLimit != link->sendFirst; }

// Equal positions mean an empty ring, which is why writers always leave one byte unused. In a
// 1000-byte ring with out at 990 and in at 5, the result is 1000 - 985 = 15.
int RingAvailable(const unsigned char* first, const unsigned char* limit, const unsigned char* in,
                  const unsigned char* out)
{
    return in >= out ? int(in - out) : int((limit - first) - (out - in));
}

// For the writer's side only: its own position needs no ordering, while the acquire on sendOut
// pairs with the sender thread's release. An empty 1000-byte ring reports 999 free bytes.
int SendFree(const SocketLink* link)
{
    const unsigned char* in = link->sendIn.load(std::memory_order_relaxed);
    const unsigned char* out = link->sendOut.load(std::memory_order_acquire);
    int size = int(link->sendLimit - link->sendFirst);
    return size - RingAvailable(link->sendFirst, link->sendLimit, in, out) - 1;
}

// Contiguous room at a ring's write position, keeping the one free byte.
int ContiguousRoom(const unsigned char* first, const unsigned char* limit, const unsigned char* in,
                   const unsigned char* out)
{
    if (in < out) return int(out - in - 1);
    // With out at the very start, filling up to the limit would wrap in onto out and make a full
    // ring look empty, so one byte is held back there. Otherwise the free byte lies beyond the
    // wrap and the whole tail may be used.
    return int(limit - in) - (out == first ? 1 : 0);
}

// Valid only for a piece that ends at or before the limit, as ContiguousRoom guarantees; the
// equality test would miss a step past it.
unsigned char* Advance(unsigned char* position, int n, unsigned char* first, unsigned char* limit)
{
    position += n;
    return position == limit ? first : position;
}

// Copies n bytes starting at from out of the receive ring, in at most two pieces.
void CopyOut(const SocketLink* link, const unsigned char* from, unsigned char* destination, int n)
{
    int first = int(link->recvLimit - from);
    if (first > n) first = n;
    std::memcpy(destination, from, size_t(first));
    if (n > first) std::memcpy(destination + first, link->recvFirst, size_t(n - first));
}

// Unlike Advance, n may cross the end of the ring. In a 4096-byte ring, 10 bytes taken from offset
// 4090 give 4100, which wraps to offset 4; CopyOut takes the same bytes as 6 and 4.
unsigned char* RecvAdvance(const SocketLink* link, unsigned char* from, int n)
{
    int size = int(link->recvLimit - link->recvFirst);
    int offset = int(from - link->recvFirst) + n;
    if (offset >= size) offset -= size;
    return link->recvFirst + offset;
}

// Runs a callback of the link with the callback lock held, unless the link
// has stopped being open.
template <typename Call>
void RunCallback(SocketLink* link, Call call)
{
    pthread_mutex_lock(&link->callbackLock);
    // The state is tested under the lock, so once NetClose has changed it and passed through the
    // same lock, no further callback can begin.
    if (link->state.load() == LinkOpen) {
        // Marks this thread as being inside the link's callback, so that a NetClose made from
        // there does not wait for the lock the thread already holds.
        t_callbackLink = link;
        call();
        t_callbackLink = nullptr;
    }
    pthread_mutex_unlock(&link->callbackLock);
}

// The record and both rings are one malloc block, so a single free releases them. No thread may
// still be using the link at this point.
void FreeLink(SocketLink* link)
{
    int socket = link->socket.exchange(-1);
    if (socket >= 0) close(socket);
    NetSemDestroy(&link->closeSem);
    NetSemDestroy(&link->sendSem);
    pthread_mutex_destroy(&link->callbackLock);
    free(link);
}

// Lives as long as the link and is the one that frees it. Each round either receives into the
// ring, pauses because the ring is full, or waits because the connection is dead, and then runs
// the data callback. The callback therefore also comes when no new bytes did.
void* ReceiverThread(void* argument)
{
    SocketLink* link = static_cast<SocketLink*>(argument);
    SocketSet* set = link->set;
    RunCallback(link, [&] {
        if (set->notify) set->notify(link, link->slot, set->notifyUser);
    });
    int count = 0;
    bool closeTaken = false;
    while (link->state.load() == LinkOpen) {
        if (!link->alive.load()) {
            // A dead link stays allocated until its owner calls NetClose. Until then the callback
            // is repeated about once a second; taking the close signal here must be remembered,
            // because NetClose posts it only once.
            if (NetSemWaitFor(&link->closeSem, DeadLinkPauseMs)) closeTaken = true;
        } else {
            unsigned char* in = link->recvIn.load(std::memory_order_relaxed);
            unsigned char* out = link->recvOut.load(std::memory_order_acquire);
            int room = ContiguousRoom(link->recvFirst, link->recvLimit, in, out);
            if (room == 0) {
                count = 0;
                // Nothing is read from the socket while the ring is full, so TCP slows the peer
                // down. The callback still runs with count 0, which gives a reader that had
                // stopped the chance to go on.
                SleepMs(FullRingPauseMs);
            } else {
                // The room is contiguous, so one call never writes across the ring's end; bytes
                // that belong after the wrap are fetched in the next round.
                ssize_t n = recv(link->socket.load(), in, size_t(room), 0);
                if (n < 0 && errno == EINTR) continue;
                if (n > 0) {
                    link->recvIn.store(Advance(in, int(n), link->recvFirst, link->recvLimit),
                                       std::memory_order_release);
                    count = int(n);
                } else {
                    // An orderly end by the peer (0) and an error are treated alike: NetSend
                    // refuses from now on and the callback gets -1. Bytes already in the ring
                    // remain readable.
                    link->alive.store(false);
                    count = -1;
                }
            }
        }
        RunCallback(link, [&] {
            if (set->data) set->data(link, count, set->dataUser);
        });
    }
    // The sender still uses the link and its socket, and in a draining close it may have bytes
    // left to send, so it must end before the record is freed.
    if (HasSendRing(link)) pthread_join(link->senderThread, nullptr);
    // NetClose posts closeSem as its last use of the link. Waiting for it keeps the record alive
    // while the closing thread is still working on it.
    if (!closeTaken) NetSemWait(&link->closeSem);
    FreeLink(link);
    return nullptr;
}

// Sends what lies between sendOut and sendIn and sleeps on sendSem when the ring is empty. A hard
// close ends it at the next state check, leaving queued bytes unsent; a draining close ends it
// once the ring is empty.
void* SenderThread(void* argument)
{
    SocketLink* link = static_cast<SocketLink*>(argument);
    for (;;) {
        int state = link->state.load();
        if (state == LinkClosed) break;
        unsigned char* out = link->sendOut.load(std::memory_order_relaxed);
        unsigned char* in = link->sendIn.load(std::memory_order_acquire);
        if (in == out) {
            if (state == LinkDraining) {
                // The last byte has been handed to the socket. Shutting down both directions also
                // wakes the receiver thread from a recv that could otherwise wait for the peer
                // indefinitely.
                shutdown(link->socket.load(), SHUT_RDWR);
                link->state.store(LinkClosed);
                break;
            }
            // The semaphore may hold more posts than there is work, since one pass can send the
            // bytes of several NetSend calls. Extra wake-ups merely find the ring empty and wait
            // again.
            NetSemWait(&link->sendSem);
            continue;
        }
        // Only the stretch up to the ring's end goes out in one call; wrapped bytes follow on the
        // next pass. sendOut moves by what the socket accepted, so a partial send continues at the
        // right byte.
        unsigned char* end = in > out ? in : link->sendLimit;
        ssize_t n = send(link->socket.load(), out, size_t(end - out), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // The receiver may be waiting for the drained close; release it.
            if (state == LinkDraining) shutdown(link->socket.load(), SHUT_RDWR);
            break;
        }
        link->sendOut.store(Advance(out, int(n), link->sendFirst, link->sendLimit),
                            std::memory_order_release);
    }
    return nullptr;
}

// Connecting and accepting threads may compete for slots without a lock: the exchange succeeds
// only on a null entry, so two links cannot get the same one. False means that all maxLinks
// entries were found taken.
bool ClaimSlot(SocketSet* set, SocketLink* link)
{
    for (int i = 0; i < set->maxLinks; i++) {
        SocketLink* expected = nullptr;
        if (set->slots[i].compare_exchange_strong(expected, link)) {
            link->slot = i;
            return true;
        }
    }
    return false;
}

void ReleaseSlot(SocketLink* link)
{
    SocketLink* self = link;
    link->set->slots[link->slot].compare_exchange_strong(self, nullptr);
}

// Makes the link record for a socket and starts its threads. Owns the
// socket from here on: on failure it is closed and null is returned. The
// sender thread starts first, so that its handle is in place before the
// receiver thread (which joins it) can run.
SocketLink* NetCreateLink(int socket, SocketSet* set, bool isListener, const sockaddr_in& peer)
{
    // A listener gets no rings and therefore no threads; its record holds only the socket and the
    // slot.
    int recvSize = isListener ? 0 : set->recvRingSize;
    int sendSize = isListener ? 0 : set->sendRingSize;
    if (!isListener) {
        int on = 1;
        setsockopt(socket, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    }
    void* block = malloc(sizeof(SocketLink) + size_t(recvSize) + size_t(sendSize));
    if (!block) {
        SetLastError(NetNoMemory);
        close(socket);
        return nullptr;
    }
    // The receive ring follows directly behind the record and the send ring behind that. A size of
    // 0 leaves first and limit equal, which is how HasRecvRing and HasSendRing recognise a missing
    // ring.
    SocketLink* link = new (block) SocketLink{};
    unsigned char* storage = reinterpret_cast<unsigned char*>(link + 1);
    link->recvFirst = storage;
    link->recvIn.store(storage);
    link->recvOut.store(storage);
    link->recvLimit = storage + recvSize;
    link->sendFirst = link->recvLimit;
    link->sendIn.store(link->sendFirst);
    link->sendOut.store(link->sendFirst);
    link->sendLimit = link->sendFirst + sendSize;
    link->socket.store(socket);
    link->peerAddress = peer.sin_addr.s_addr;
    link->peerPort = peer.sin_port;
    link->isListener = isListener;
    link->alive.store(true);
    link->state.store(LinkOpen);
    link->set = set;
    pthread_mutex_init(&link->callbackLock, nullptr);
    NetSemCreate(&link->closeSem, 0, SemaphoreMaximum);
    NetSemCreate(&link->sendSem, 0, SemaphoreMaximum);
    if (!ClaimSlot(set, link)) {
        SetLastError(NetNoBuffers);
        FreeLink(link);
        return nullptr;
    }
    if (sendSize > 0 && NetStartThread(SenderThread, link, &link->senderThread) != 0) {
        SetLastError(NetThreadFailed);
        ReleaseSlot(link);
        FreeLink(link);
        return nullptr;
    }
    // From here the receiver thread runs on its own, so the notify and data callbacks may come
    // before the caller has received the returned pointer.
    if (recvSize > 0 && NetStartThread(ReceiverThread, link, nullptr) != 0) {
        SetLastError(NetThreadFailed);
        ReleaseSlot(link);
        // The sender is already running and probably asleep on sendSem. It needs the closed state
        // and a wake-up to leave its loop, and must be joined before its link is freed.
        link->state.store(LinkClosed);
        if (sendSize > 0) {
            NetSemRelease(&link->sendSem);
            pthread_join(link->senderThread, nullptr);
        }
        FreeLink(link);
        return nullptr;
    }
    // Links with a receiver thread are announced by that thread; without one, the notification is
    // made here on the creating thread.
    if (recvSize == 0 && set->notify) set->notify(link, link->slot, set->notifyUser);
    return link;
}

// Waits for a non-blocking connect to finish; false on failure or abort.
bool FinishConnect(int socket, int abortFd)
{
    struct pollfd fds[2] = {{socket, POLLOUT, 0}, {abortFd, POLLIN, 0}};
    for (;;) {
        // There is no timeout: the wait ends when the system settles the connect or when abortFd
        // becomes readable. A negative abortFd leaves the second entry out.
        int ready = poll(fds, abortFd >= 0 ? 2 : 1, -1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) {
            SetLastError(errno);
            return false;
        }
        // Abort is looked at first, so it wins even when the connect finished at the same moment.
        if (abortFd >= 0 && fds[1].revents) {
            SetLastError(ECANCELED);
            return false;
        }
        if (fds[0].revents) break;
    }
    int error = 0;
    socklen_t length = sizeof error;
    // poll reports a failed connect as ready too; only SO_ERROR tells success (0) from the reason
    // for the failure.
    if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
    if (error != 0) {
        SetLastError(error);
        return false;
    }
    return true;
}

// Accepts connections into the set for the rest of the process. If the port cannot be opened, it
// prints the reason and ends, and the set goes on without a listener.
void* ListenThread(void* argument)
{
    SocketSet* set = static_cast<SocketSet*>(argument);
    uint32_t address = inet_addr(set->localOnly ? "127.0.0.1" : "0.0.0.0");
    int listener = NetListen(address, set->listenPort, ListenBacklog);
    if (listener < 0) {
        fprintf(stderr, "cannot listen on port %d: %s\n", set->listenPort, strerror(NetLastError()));
        return nullptr;
    }
    for (;;) {
        // NetAccept blocks while nobody connects, so the pause applies only to failures, such as a
        // full slot table, and keeps them from spinning the loop.
        if (!NetAccept(listener, set)) SleepMs(FailedAcceptPauseMs);
    }
}

}  // namespace

int NetLastError() { return g_lastError.load(std::memory_order_relaxed); }

bool NetSemCreate(NetSemaphore* sem, int initial, int maximum)
{
    sem->maximum = maximum;
    return sem_init(&sem->sem, 0, unsigned(initial)) == 0;
}

// A post that finds the count at its maximum is dropped. Nothing is lost by that, since a waiter
// has plenty of wake-ups left.
void NetSemRelease(NetSemaphore* sem)
{
    int value = 0;
    if (sem_getvalue(&sem->sem, &value) == 0 && value >= sem->maximum) return;
    sem_post(&sem->sem);
}

void NetSemWait(NetSemaphore* sem)
{
    while (sem_wait(&sem->sem) != 0) {
        if (errno != EINTR) {
            perror("sem_wait");
            return;
        }
    }
}

// True if the semaphore was taken, false on timeout or another error. sem_timedwait wants an
// absolute CLOCK_REALTIME time, so retrying after a signal does not lengthen the wait.
bool NetSemWaitFor(NetSemaphore* sem, int milliseconds)
{
    struct timespec deadline;
    clock_gettime(CLOCK_REALTIME, &deadline);
    deadline.tv_sec += milliseconds / 1000;
    deadline.tv_nsec += (milliseconds % 1000) * 1000000L;
    // The nanoseconds must stay below one second: 0.7 s plus 500 ms gives 1200000000, which
    // becomes one more second and 200000000.
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec++;
        deadline.tv_nsec -= 1000000000L;
    }
    while (sem_timedwait(&sem->sem, &deadline) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

void NetSemDestroy(NetSemaphore* sem) { sem_destroy(&sem->sem); }

// With a handle the caller must join the thread; with null it is detached and cleans up after
// itself. Returns 0 or NetThreadFailed.
int NetStartThread(NetThreadEntry entry, void* argument, pthread_t* handle)
{
    pthread_t thread;
    if (pthread_create(&thread, nullptr, entry, argument) != 0) return NetThreadFailed;
    if (handle)
        *handle = thread;
    else
        pthread_detach(thread);
    return 0;
}

void NetInitSet(SocketSet* set)
{
    // A send ring without a receive ring is a setup error that ends the process: the receiver
    // thread is the one that joins the sender and frees the link.
    if (set->sendRingSize != 0 && set->recvRingSize == 0) exit(1);
    set->slots = new (std::nothrow) std::atomic<SocketLink*>[size_t(set->maxLinks)]();
    if (!set->slots) exit(1);
    if (set->listenPort != 0 && NetStartThread(ListenThread, set, nullptr) != 0) {
        SetLastError(NetThreadFailed);
        exit(1);
    }
}

// Frees only the slot table, not the links. They must be closed first, because NetClose still
// clears its entry in this table.
void NetReleaseSet(SocketSet* set)
{
    delete[] set->slots;
    set->slots = nullptr;
}

SocketLink* NetConnect(SocketSet* set, uint32_t address, int port)
{
    return NetConnectAbortable(set, address, port, -1);
}

// The address is in network byte order and the port in host order. The socket is non-blocking only
// during the connect, so that abortFd can interrupt it; the link's threads rely on blocking calls
// afterwards. Returns null on failure or abort.
SocketLink* NetConnectAbortable(SocketSet* set, uint32_t address, int port, int abortFd)
{
    int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) {
        SetLastError(errno);
        return nullptr;
    }
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_addr.s_addr = address;
    peer.sin_port = htons(uint16_t(port));
    bool connected = SetBlocking(s, false);
    if (connected && connect(s, reinterpret_cast<sockaddr*>(&peer), sizeof peer) != 0) {
        connected = errno == EINPROGRESS ? FinishConnect(s, abortFd) : (SetLastError(errno), false);
    }
    if (!connected || !SetBlocking(s, true)) {
        close(s);
        return nullptr;
    }
    return NetCreateLink(s, set, false, peer);
}

// A soft close lets the sender thread empty its ring first, a hard one cuts the connection at
// once. Either way the caller must not use the link afterwards, as it may be freed at any moment.
void NetClose(SocketLink* link, bool hard)
{
    if (!link) return;
    bool draining = !hard && HasSendRing(link);
    int expected = LinkOpen;
    // Only the call that moves the state away from LinkOpen goes on, so a repeated close while the
    // record still exists does nothing.
    if (!link->state.compare_exchange_strong(expected, draining ? LinkDraining : LinkClosed)) return;
    link->alive.store(false);
    SocketSet* set = link->set;
    if (set->notify) set->notify(link, link->slot, set->notifyUser);
    ReleaseSlot(link);
    if (!HasRecvRing(link)) {
        FreeLink(link);
        return;
    }
    // Wakes a receive or send under way; the receiver thread closes the
    // socket when it frees the link, so the handle is never reused early.
    if (!draining) shutdown(link->socket.load(), SHUT_RDWR);
    // Taking and releasing the lock waits for a callback in progress, so none is running when
    // NetClose returns. From inside the link's own callback this would deadlock, hence the test.
    if (t_callbackLink != link) {
        pthread_mutex_lock(&link->callbackLock);
        pthread_mutex_unlock(&link->callbackLock);
    }
    // The order matters: once closeSem is posted, the receiver thread may free the link, so
    // nothing may touch it after that.
    NetSemRelease(&link->sendSem);
    NetSemRelease(&link->closeSem);
}

// Takes all the bytes or none: NetWouldBlock comes before anything is sent. Callers on several
// threads must serialise their calls, since the write position has no lock.
int NetSend(SocketLink* link, const unsigned char* bytes, int length)
{
    if (!link || link->state.load() != LinkOpen || !link->alive.load() || link->socket.load() < 0)
        return NetNotConnected;
    if (!HasSendRing(link)) return NetNoBuffers;
    if (length > SendFree(link)) return NetWouldBlock;
    unsigned char* in = link->sendIn.load(std::memory_order_relaxed);
    if (in == link->sendOut.load(std::memory_order_acquire)) {
        // Nothing waits in the ring, so nothing sent earlier is still on its
        // way: the caller hands the bytes to the socket itself, sparing a
        // wake-up of the sender thread for every key. Whatever the socket
        // does not take at once goes through the ring as usual.
        const ssize_t n = send(link->socket.load(), bytes, size_t(length), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            bytes += n;
            length -= int(n);
        }
        if (length == 0) return NetOk;
    }
    // Runs at most twice, for the part up to the ring's end and the part after the wrap. The
    // earlier SendFree check guarantees room for both.
    while (length > 0) {
        unsigned char* out = link->sendOut.load(std::memory_order_acquire);
        int piece = ContiguousRoom(link->sendFirst, link->sendLimit, in, out);
        if (piece > length) piece = length;
        std::memcpy(in, bytes, size_t(piece));
        in = Advance(in, piece, link->sendFirst, link->sendLimit);
        bytes += piece;
        length -= piece;
    }
    // Published only after the copying, so the sender thread sees the new bytes complete when it
    // reads the position.
    link->sendIn.store(in, std::memory_order_release);
    NetSemRelease(&link->sendSem);
    return NetOk;
}

// For the ring's reader: the acquire makes the bytes behind recvIn visible before they are copied.
int NetAvailable(const SocketLink* link)
{
    const unsigned char* in = link->recvIn.load(std::memory_order_acquire);
    const unsigned char* out = link->recvOut.load(std::memory_order_relaxed);
    return RingAvailable(link->recvFirst, link->recvLimit, in, out);
}

int NetPeek(SocketLink* link, unsigned char* destination, int n)
{
    if (NetAvailable(link) < n) return -1;
    CopyOut(link, link->recvOut.load(std::memory_order_relaxed), destination, n);
    return 0;
}

// All or nothing: with fewer than n bytes waiting it returns -1 and consumes none. Storing recvOut
// hands the space back to the receiver thread, so it has to follow the copy.
int NetReadExact(SocketLink* link, unsigned char* destination, int n)
{
    if (NetAvailable(link) < n) return -1;
    unsigned char* out = link->recvOut.load(std::memory_order_relaxed);
    CopyOut(link, out, destination, n);
    link->recvOut.store(RecvAdvance(link, out, n), std::memory_order_release);
    return 0;
}

// Takes up to n bytes and returns how many; an empty ring gives 0.
int NetRead(SocketLink* link, unsigned char* destination, int n)
{
    int available = NetAvailable(link);
    if (n > available) n = available;
    if (n > 0) NetReadExact(link, destination, n);
    return n;
}

// Looks ahead byte by byte without consuming. Start with a negative cursor for the read position;
// afterwards it holds the ring offset of the next byte, so in a 4096-byte ring offset 4095 is
// followed by 0. At the end of the data it returns -1 and leaves the cursor alone, so the scan can
// resume later.
int NetPeekByte(SocketLink* link, int* cursor)
{
    int size = int(link->recvLimit - link->recvFirst);
    if (*cursor >= size) return -1;
    const unsigned char* position = *cursor < 0 ? link->recvOut.load(std::memory_order_relaxed)
                                                : link->recvFirst + *cursor;
    if (position == link->recvIn.load(std::memory_order_acquire)) return -1;
    int next = int(position - link->recvFirst) + 1;
    *cursor = next == size ? 0 : next;
    return *position;
}

int NetListen(uint32_t address, int port, int backlog)
{
    int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) {
        SetLastError(errno);
        return -1;
    }
    int on = 1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = address;
    local.sin_port = htons(uint16_t(port));
    if (setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        bind(s, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 || listen(s, backlog) != 0) {
        SetLastError(errno);
        close(s);
        return -1;
    }
    return s;
}

SocketLink* NetOpenListener(SocketSet* set, uint32_t address, int port, int backlog)
{
    int s = NetListen(address, port, backlog);
    if (s < 0) return nullptr;
    // A non-blocking listener lets NetAcceptOn return null at once when no connection is waiting.
    if (!SetBlocking(s, false)) {
        SetLastError(errno);
        close(s);
        return nullptr;
    }
    // The bound address, so that a listener on port 0 tells its port.
    sockaddr_in local{};
    socklen_t length = sizeof local;
    getsockname(s, reinterpret_cast<sockaddr*>(&local), &length);
    return NetCreateLink(s, set, true, local);
}

SocketLink* NetAccept(int listenSocket, SocketSet* set)
{
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    int s = accept4(listenSocket, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
    if (s < 0) {
        SetLastError(errno);
        return nullptr;
    }
    if (!SetBlocking(s, true)) {
        SetLastError(errno);
        close(s);
        return nullptr;
    }
    return NetCreateLink(s, set, false, peer);
}

SocketLink* NetAcceptOn(SocketLink* listener, SocketSet* set)
{
    if (!listener || !listener->isListener) {
        SetLastError(NetInvalid);
        return nullptr;
    }
    return NetAccept(listener->socket.load(), set);
}

// Sends a type byte, a length byte and up to 255 payload bytes, at most 257 in all, through one
// NetSend call so that the message is queued whole or not at all.
int NetSendMessage(SocketLink* link, int type, int length, const unsigned char* payload)
{
    if (!link || link->state.load() != LinkOpen) return NetNotConnected;
    if (!HasSendRing(link)) return NetNoBuffers;
    if (type < 0 || type > 255 || length < 0 || length > 255) return NetInvalid;
    if (length + 2 > SendFree(link)) return NetMessageTooLong;
    unsigned char message[257];
    message[0] = static_cast<unsigned char>(type);
    message[1] = static_cast<unsigned char>(length);
    if (length > 0) std::memcpy(message + 2, payload, size_t(length));
    return NetSend(link, message, length + 2);
}

// Returns the payload length, though destination also receives the two header bytes: 7, 3, a, b, c
// stores five bytes and returns 3. An incomplete message gives -1 and one larger than capacity
// gives -2; both stay in the ring.
int NetReadMessage(SocketLink* link, unsigned char* destination, int capacity)
{
    unsigned char header[2];
    if (NetPeek(link, header, 2) != 0) return -1;
    int length = header[1];
    if (length + 2 > capacity) return -2;
    if (NetReadExact(link, destination, length + 2) != 0) return -1;
    return length;
}

// The text lives in one static buffer that the next call overwrites. Microseconds are cut to
// milliseconds, so 42999 ends the text with ".042.".
const char* NetTimestamp()
{
    static char text[40];
    struct timeval now;
    gettimeofday(&now, nullptr);
    struct tm local;
    localtime_r(&now.tv_sec, &local);
    size_t used = strftime(text, sizeof text, "%y/%m/%d %H.%M.%S", &local);
    snprintf(text + used, sizeof text - used, ".%03d.", int(now.tv_usec / 1000));
    return text;
}
