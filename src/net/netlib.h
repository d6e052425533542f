// Network library: TCP links with a receive ring, a send ring and one
// receiver and one sender thread per link.
//
// Plain procedural unit: structures, free functions, integer error numbers
// and one library-wide last error. A SocketSet is a table of link slots that
// share ring sizes and callbacks. NetConnect (or an accept) makes a
// SocketLink: one heap block holding the record, then the receive ring, then
// the send ring. The receiver thread fills the receive ring from the socket
// and calls the set's data callback after every receive attempt; the sender
// thread drains the send ring into the socket. When the send ring is empty,
// NetSend gives the bytes to the socket directly (without blocking) and
// queues only what the socket does not take. The owner never blocks on the
// network: it queues bytes with NetSend and reads bytes with the ring
// readers, normally from inside the data callback.
//
// Rings: empty when in == out; one byte always stays free, so a ring of N
// bytes holds at most N - 1. Each position has exactly one writer (recvIn:
// receiver thread; recvOut: the owner's reader; sendIn: the owner's one
// sending thread; sendOut: the sender thread), published with release
// ordering only after the bytes it covers are in place. No locks on the data
// path.
//
// Lifetime: the owner holds a link from creation until NetClose. When
// NetClose returns on any thread other than the link's receiver thread, no
// callback of that link is running and none will start, so the owner and its
// set may go away at once. The block then belongs to the receiver thread,
// which waits for the sender thread, closes the socket and frees the block.
// Links without rings (listeners) are freed by NetClose itself.
//
// Threads: callbacks run on the receiver thread (data, and notify when a
// link starts) or on the thread calling NetClose (notify when it closes).
// NetTimestamp shares one static buffer and is for one thread at a time.
#pragma once

#include <pthread.h>
#include <semaphore.h>

#include <atomic>
#include <cerrno>
#include <cstdint>

// Error numbers (the platform's own values) and the library's result codes.
enum NetError {
    NetOk = 0,
    NetThreadFailed = 1,          // a thread failed to start
    NetMessageTooLong = 1,        // NetSendMessage: header and payload do not fit
    NetWouldBlock = EAGAIN,       // NetSend: not enough free space, nothing queued
    NetNoMemory = ENOMEM,
    NetInvalid = EINVAL,
    NetNoBuffers = ENOBUFS,       // no free slot, or the link has no send ring
    NetNotConnected = ENOTCONN,   // link null, closed or dead
};

enum LinkState { LinkOpen = 0, LinkDraining = 1, LinkClosed = 2 };

struct SocketLink;
typedef void (*NetNotifyCallback)(SocketLink* link, int slot, void* user);
typedef void (*NetDataCallback)(SocketLink* link, int count, void* user);
typedef void* (*NetThreadEntry)(void* argument);

// Counting semaphore with a maximum count, as links use them.
struct NetSemaphore {
    sem_t sem;
    int maximum;
};

struct SocketSet {
    int maxLinks = 0;
    std::atomic<SocketLink*>* slots = nullptr;  // null entry = free slot
    int listenPort = 0;                         // 0 = no listen thread
    int recvRingSize = 0;
    int sendRingSize = 0;
    NetNotifyCallback notify = nullptr;
    void* notifyUser = nullptr;
    NetDataCallback data = nullptr;
    void* dataUser = nullptr;
    bool localOnly = false;  // the listen thread binds to 127.0.0.1
};

struct SocketLink {
    std::atomic<int> socket;  // -1 once closed
    unsigned char* recvFirst;
    std::atomic<unsigned char*> recvIn;   // receiver thread
    std::atomic<unsigned char*> recvOut;  // owner
    unsigned char* recvLimit;
    unsigned char* sendFirst;
    std::atomic<unsigned char*> sendIn;   // owner
    std::atomic<unsigned char*> sendOut;  // sender thread
    unsigned char* sendLimit;
    pthread_t senderThread;
    NetSemaphore closeSem;  // released by NetClose; the receiver waits before freeing
    NetSemaphore sendSem;   // one release per NetSend and one from NetClose
    uint32_t peerAddress;   // network byte order
    uint16_t peerPort;      // network byte order
    SocketSet* set;
    int slot;
    std::atomic<int> state;  // LinkState
    bool isListener;
    std::atomic<bool> alive;  // false once a receive failed or the link closed
    // Held by the receiver thread around each callback; NetClose takes it
    // once to wait for a callback that is running.
    pthread_mutex_t callbackLock;
};

// Fills the slot table and starts the listen thread if listenPort is set.
// Ends the process with exit status 1 on failure.
void NetInitSet(SocketSet* set);
// Frees the slot table of a set whose links are all closed.
void NetReleaseSet(SocketSet* set);

// Blocking connect; null on failure (last error set).
SocketLink* NetConnect(SocketSet* set, uint32_t address, int port);
// As NetConnect, but gives up (last error ECANCELED) as soon as abortFd
// becomes readable; -1 = never give up.
SocketLink* NetConnectAbortable(SocketSet* set, uint32_t address, int port, int abortFd);
void NetClose(SocketLink* link, bool hard);

int NetSend(SocketLink* link, const unsigned char* bytes, int length);
int NetAvailable(const SocketLink* link);
int NetPeek(SocketLink* link, unsigned char* destination, int n);
int NetReadExact(SocketLink* link, unsigned char* destination, int n);
int NetRead(SocketLink* link, unsigned char* destination, int n);
int NetPeekByte(SocketLink* link, int* cursor);

int NetListen(uint32_t address, int port, int backlog);
SocketLink* NetOpenListener(SocketSet* set, uint32_t address, int port, int backlog);
SocketLink* NetAccept(int listenSocket, SocketSet* set);
SocketLink* NetAcceptOn(SocketLink* listener, SocketSet* set);

int NetSendMessage(SocketLink* link, int type, int length, const unsigned char* payload);
int NetReadMessage(SocketLink* link, unsigned char* destination, int capacity);

int NetStartThread(NetThreadEntry entry, void* argument, pthread_t* handle);
const char* NetTimestamp();

int NetLastError();

bool NetSemCreate(NetSemaphore* sem, int initial, int maximum);
void NetSemRelease(NetSemaphore* sem);
void NetSemWait(NetSemaphore* sem);
// Waits up to milliseconds; true when the semaphore was taken.
bool NetSemWaitFor(NetSemaphore* sem, int milliseconds);
void NetSemDestroy(NetSemaphore* sem);
