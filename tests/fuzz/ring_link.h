// The host side of the fuzz targets that feed a host connection's framing:
// a socket link with a receive ring and nothing else (no socket, no
// threads), which the target fills and the connection reads
// (ZemloHostConnection::FrameReceivedBytes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "net/host_connection.h"

struct RingLink {
    std::vector<unsigned char> ring = std::vector<unsigned char>(ZemloHostConnection::RecvRingSize);
    SocketLink link{};

    RingLink()
    {
        link.socket = -1;
        link.recvFirst = ring.data();
        link.recvIn = ring.data();
        link.recvOut = ring.data();
        link.recvLimit = ring.data() + ZemloHostConnection::RecvRingSize;
        link.sendFirst = link.sendLimit = nullptr;
        link.sendIn = link.sendOut = nullptr;
        link.state = LinkOpen;
        link.alive = true;
    }
    // Bytes the ring can take (one slot always stays empty).
    size_t Room() const
    {
        const long used = link.recvIn.load() - link.recvOut.load();
        return static_cast<size_t>((ZemloHostConnection::RecvRingSize - 1 - used) % ZemloHostConnection::RecvRingSize);
    }
    bool Empty() const { return link.recvIn.load() == link.recvOut.load(); }
    // At most Room() bytes.
    void Write(const uint8_t* bytes, size_t count)
    {
        unsigned char* in = link.recvIn.load();
        for (size_t i = 0; i < count; ++i) {
            *in = bytes[i];
            if (++in == link.recvLimit)
                in = link.recvFirst;
        }
        link.recvIn = in;
    }
};
