// ScriptedHost: a stand-in PLATO host for the zemlo-run tests that answers
// given keys with given screens.
//
// Listens on 127.0.0.1 (LoopbackPeer: plain sockets, no code of the
// terminal's), sends its greeting screen to the first connection, then for
// each turn in order waits until the key bytes of the turn have arrived
// and sends the turn's screen. After the last turn it hangs up, or keeps
// reading until the terminal goes. The screens are classic frames or ASCII
// bytes, so the terminal's protocol detection decides which it speaks.
//
// Threading: serves on a thread of its own from construction to Finish
// (or destruction); Received and Connected are for after Finish.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "loopback_peer.h"

struct HostTurn {
    std::vector<uint8_t> keys;    // what the terminal must send first
    std::vector<uint8_t> screen;  // the answer
};

class ScriptedHost {
public:
    static constexpr int kPatienceMs = 15000;

    ScriptedHost(std::vector<uint8_t> greeting, std::vector<HostTurn> turns, bool hangUpAtEnd = false)
        : m_greeting(std::move(greeting)), m_turns(std::move(turns)), m_hangUp(hangUpAtEnd),
          m_thread([this] { Serve(); })
    {
    }
    ~ScriptedHost() { Finish(); }
    ScriptedHost(const ScriptedHost&) = delete;
    ScriptedHost& operator=(const ScriptedHost&) = delete;

    int Port() const { return m_peer.Port(); }
    void Finish()
    {
        if (m_thread.joinable()) m_thread.join();
    }
    const std::vector<uint8_t>& Received() const { return m_received; }
    bool Connected() const { return m_connected; }
    size_t TurnsAnswered() const { return m_answered; }

private:
    void Serve()
    {
        if (!(m_connected = m_peer.Accept(kPatienceMs))) return;
        m_peer.Send(m_greeting);
        size_t searchFrom = 0;
        for (const HostTurn& turn : m_turns) {
            if (!AwaitKeys(turn.keys, searchFrom)) return;
            m_peer.Send(turn.screen);
            ++m_answered;
        }
        if (m_hangUp) {
            m_peer.CloseConnection();
            return;
        }
        while (ReceiveMore()) {
        }
    }

    bool AwaitKeys(const std::vector<uint8_t>& keys, size_t& searchFrom)
    {
        for (;;) {
            const auto found = std::search(m_received.begin() + long(searchFrom), m_received.end(), keys.begin(),
                                           keys.end());
            if (found != m_received.end()) {
                searchFrom = size_t(found - m_received.begin()) + keys.size();
                return true;
            }
            if (!ReceiveMore()) return false;
        }
    }

    bool ReceiveMore()
    {
        const std::vector<uint8_t> bytes = m_peer.Receive(1, kPatienceMs);
        m_received.insert(m_received.end(), bytes.begin(), bytes.end());
        return !bytes.empty();
    }

    LoopbackPeer m_peer;
    std::vector<uint8_t> m_greeting;
    std::vector<HostTurn> m_turns;
    bool m_hangUp;
    std::vector<uint8_t> m_received;
    bool m_connected = false;
    size_t m_answered = 0;
    std::thread m_thread;
};
