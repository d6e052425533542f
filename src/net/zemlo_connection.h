// ZemloConnection: where a terminal's host output words come from and where
// its keys go.
//
// Kinds: ZemloHostConnection (TCP to a PLATO host), ZemloTestConnection
// (replays a trace file as host output) and ZemloLocalConnection (a locally
// booted terminal; never delivers words). Every terminal owns exactly one
// connection for its whole life.
//
// NextWord() returns a word (0..0x7FFFF), a word marked WordPaced, or one of
// the negative status codes below; connection status travels in-band.
// NextWord and SendData are called on the GUI thread only.
#pragma once

#include <atomic>
#include <cstdint>

#include "net/connection_owner.h"

enum ConnMode { ConnModeUnknown = 0, ConnModeClassic = 1, ConnModeAscii = 2 };
enum ConnType { ConnTypeLocal = 0, ConnTypeHost = 1, ConnTypeTest = 3 };

enum WordCode {
    WordPaced = 0x80000,
    WordNone = -1,
    WordBadHost = -2,
    WordConnLost = -3,
    WordGswEnd = -4,
    WordConnecting = -5,
    WordConnected = -6,
    WordConnFailed = -7,
};

class ZemloConnection {
public:
    ZemloConnection() = default;
    virtual ~ZemloConnection() = default;
    ZemloConnection(const ZemloConnection&) = delete;
    ZemloConnection& operator=(const ZemloConnection&) = delete;

    virtual int ConnType() = 0;
    virtual int NextWord() = 0;
    virtual int SendData(const unsigned char* data, int length)
    {
        (void)data;
        (void)length;
        return 0;
    }
    virtual int PendingWords() { return 0; }
    virtual void Connect();
    // The owner's settings, now and whenever they change (GUI thread).
    virtual void ApplySettings(const ConnectionSettings& settings) { (void)settings; }

    // Written by the network receiver thread, read by the GUI thread.
    std::atomic<bool> m_connected{false};
    ConnectionOwner* m_owner = nullptr;
    std::atomic<bool> m_gswActive{false};
    std::atomic<int> m_connMode{ConnModeUnknown};
    // Steady-clock nanoseconds of the last receive that queued words (the
    // window's display timing trace); 0 = none yet.
    std::atomic<int64_t> m_receivedAt{0};
};

class ZemloLocalConnection : public ZemloConnection {
public:
    int ConnType() override { return ConnTypeLocal; }
    int NextWord() override { return WordNone; }
};
