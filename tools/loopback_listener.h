// LoopbackServer: the listening side of a measuring tool's stand-in host, on
// 127.0.0.1 at a free port, with the thread that serves it.
//
// Start binds and listens, then runs `serve` on a thread of its own with
// the listening socket; Stop (also on destruction) shuts the listener down,
// so that a blocked accept returns, and joins the thread. A host that has
// connections of its own shuts them down before Stop.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <thread>

class LoopbackServer {
public:
    ~LoopbackServer() { Stop(); }

    // False, with errno set, when the socket cannot listen.
    bool Start(int backlog, std::function<void(int listener)> serve)
    {
        m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof local;
        if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
            listen(m_listener, backlog) != 0 || getsockname(m_listener, reinterpret_cast<sockaddr*>(&local), &length) != 0)
            return false;
        m_port = ntohs(local.sin_port);
        m_thread = std::thread([this, serve] { serve(m_listener); });
        return true;
    }

    void Stop()
    {
        if (m_listener >= 0)
            shutdown(m_listener, SHUT_RDWR);
        if (m_thread.joinable())
            m_thread.join();
        if (m_listener >= 0)
            close(m_listener);
        m_listener = -1;
    }

    int Port() const { return m_port; }

private:
    int m_listener = -1;
    int m_port = 0;
    std::thread m_thread;
};
