// LoopbackPeer: the far end of a test connection, written with plain POSIX
// sockets so that it shares no code with the network library under test.
// Listens on 127.0.0.1 (an ephemeral port unless one is given), accepts one
// connection and reads or writes it from the test thread.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

class LoopbackPeer {
public:
    explicit LoopbackPeer(const char* address = "127.0.0.1", int backlog = 5, int receiveBuffer = 0)
    {
        m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int on = 1;
        setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (receiveBuffer > 0) setsockopt(m_listener, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = inet_addr(address);
        local.sin_port = 0;
        bind(m_listener, reinterpret_cast<sockaddr*>(&local), sizeof local);
        listen(m_listener, backlog);
        socklen_t length = sizeof local;
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&local), &length);
        m_port = ntohs(local.sin_port);
    }
    ~LoopbackPeer()
    {
        CloseConnection();
        if (m_listener >= 0) close(m_listener);
    }
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    int Port() const { return m_port; }
    int Connection() const { return m_connection; }

    // Waits up to timeoutMs for a connection; false if none came.
    bool Accept(int timeoutMs = 5000)
    {
        if (!WaitReadable(m_listener, timeoutMs)) return false;
        m_connection = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        return m_connection >= 0;
    }

    bool Send(const std::vector<uint8_t>& bytes) const
    {
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = send(m_connection, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0) return false;
            done += size_t(n);
        }
        return true;
    }
    bool Send(const std::string& text) const { return Send(std::vector<uint8_t>(text.begin(), text.end())); }

    // Reads until count bytes arrived, the peer closed, or timeoutMs passed.
    std::vector<uint8_t> Receive(size_t count, int timeoutMs = 5000) const
    {
        std::vector<uint8_t> bytes;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (bytes.size() < count) {
            int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(
                               deadline - std::chrono::steady_clock::now()).count());
            if (left <= 0 || !WaitReadable(m_connection, left)) break;
            uint8_t buffer[65536];
            size_t want = count - bytes.size() < sizeof buffer ? count - bytes.size() : sizeof buffer;
            ssize_t n = recv(m_connection, buffer, want, 0);
            if (n <= 0) break;
            bytes.insert(bytes.end(), buffer, buffer + n);
        }
        return bytes;
    }

    // True once the other side has closed (reads end of stream within timeoutMs).
    bool SeesClose(int timeoutMs = 5000) const
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(
                               deadline - std::chrono::steady_clock::now()).count());
            if (left <= 0 || !WaitReadable(m_connection, left)) return false;
            uint8_t buffer[4096];
            if (recv(m_connection, buffer, sizeof buffer, 0) <= 0) return true;
        }
    }

    void CloseConnection()
    {
        if (m_connection >= 0) close(m_connection);
        m_connection = -1;
    }
    void CloseListener()
    {
        if (m_listener >= 0) close(m_listener);
        m_listener = -1;
    }

    static bool WaitReadable(int fd, int timeoutMs)
    {
        struct pollfd p = {fd, POLLIN, 0};
        return poll(&p, 1, timeoutMs) > 0;
    }

private:
    int m_listener = -1;
    int m_connection = -1;
    int m_port = 0;
};

// Waits up to timeoutMs for condition() to hold, polling every millisecond.
template <typename Condition>
bool WaitUntil(Condition condition, int timeoutMs = 5000)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        usleep(1000);
    }
    return true;
}
