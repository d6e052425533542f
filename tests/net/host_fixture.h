// Test seams for the host connection: an owner that records the hooks the
// connection calls, and helpers that drive NextWord the way the driver loop
// does.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "net/connection_owner.h"
#include "net/host_connection.h"
#include "loopback_peer.h"

// WakeUp may come from any thread; the other hooks from the GUI (test) thread.
class HookOwner : public ConnectionOwner {
public:
    void WakeUp() override
    {
        wakeUps++;
        ZemloHostConnection* host = hostConnection.load();
        std::lock_guard<std::mutex> guard(lock);
        if (host && (attempts.empty() || attempts.back() != host->ConnectAddress()))
            attempts.push_back(host->ConnectAddress());
    }
    void SetConnectionStatusText(const std::string& text) override { statusText = text; }
    void UpdateConnectionStatus() override { statusUpdates++; }
    void UpdateSessionStatus() override { sessionUpdates++; }
    void EnableGswAudioSave(bool enabled) override { gswSaveEnabled = enabled; }
    void SendDeferredEcho() override { deferredEchoCalls++; }
    void GswRecordingEnded() override { recordingsEnded++; }

    std::vector<uint32_t> Attempts()
    {
        std::lock_guard<std::mutex> guard(lock);
        return attempts;
    }

    std::atomic<ZemloHostConnection*> hostConnection{nullptr};  // set once, before Connect
    std::atomic<int> wakeUps{0};
    std::mutex lock;
    std::vector<uint32_t> attempts;  // connect addresses seen at wake-ups, in order
    std::string statusText;
    int statusUpdates = 0;
    int sessionUpdates = 0;
    bool gswSaveEnabled = false;
    int deferredEchoCalls = 0;
    int recordingsEnded = 0;
};

// A host connection to host:port (not yet connected) with its owner.
struct HostSession {
    explicit HostSession(int port, const std::string& host = "127.0.0.1",
                         const ConnectionSettings& initial = ConnectionSettings())
        : settings(initial), owned(std::make_unique<ZemloHostConnection>(host, port)), connection(owned.get())
    {
        connection->m_owner = &owner;
        connection->ApplySettings(settings);
        owner.hostConnection = connection;
    }
    // The connection's threads call WakeUp until it is gone, so it goes
    // before the owner does.
    ~HostSession() { Destroy(); }
    void Destroy()
    {
        owned.reset();
        connection = nullptr;
        owner.hostConnection = nullptr;
    }
    // Hands the connection the changed settings, as the terminal does.
    void ApplySettings() { connection->ApplySettings(settings); }

    // Takes words (WordNone skipped) until count arrived or timeoutMs passed.
    std::vector<int> Take(size_t count, int timeoutMs = 5000)
    {
        std::vector<int> words;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (words.size() < count && std::chrono::steady_clock::now() < deadline) {
            int word = connection->NextWord();
            if (word == WordNone)
                usleep(200);
            else
                words.push_back(word);
        }
        return words;
    }
    // Takes words until target arrives; false on timeout.
    bool TakeUntil(int target, int timeoutMs = 5000)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < deadline) {
            int word = connection->NextWord();
            if (word == target) return true;
            if (word == WordNone) usleep(200);
        }
        return false;
    }
    // Takes words until one of the codes that end a connection arrives.
    std::vector<int> TakeToEnd(int timeoutMs = 5000)
    {
        std::vector<int> words;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < deadline) {
            int word = connection->NextWord();
            if (word == WordNone) {
                usleep(200);
                continue;
            }
            words.push_back(word);
            if (word == WordConnLost || word == WordConnFailed || word == WordBadHost) break;
        }
        return words;
    }

    HookOwner owner;
    ConnectionSettings settings;
    std::unique_ptr<ZemloHostConnection> owned;
    ZemloHostConnection* connection;
};

// Classic framing of one 19-bit word.
inline void AppendClassicWord(std::vector<uint8_t>& bytes, int word)
{
    bytes.push_back(uint8_t((word >> 12) & 0x7F));
    bytes.push_back(uint8_t(0x80 | ((word >> 6) & 0x3F)));
    bytes.push_back(uint8_t(0xC0 | (word & 0x3F)));
}

// A reproducible stream of classic words that avoids the words the
// connection treats specially (1 is paced, 2 discards pending output) and
// the GSW range.
inline int StreamWord(int index)
{
    int word = int((uint32_t(index) * 2654435761u) >> 13) & 0x7FFFF;
    if (word <= 2) word += 3;
    if (word >= 0x30000 && word <= 0x3FFFF) word ^= 0x40000;
    return word;
}

// The stream's words in classic framing, each call going on where the
// last one ended.
struct StreamSource {
    int next = 0;
    std::vector<uint8_t> Take(int count)
    {
        std::vector<uint8_t> bytes;
        for (int i = 0; i < count; i++) AppendClassicWord(bytes, StreamWord(next++));
        return bytes;
    }
};

inline std::vector<uint8_t> ClassicStream(int count)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(size_t(count) * 3);
    for (int i = 0; i < count; i++) AppendClassicWord(bytes, StreamWord(i));
    return bytes;
}

// Connects a session to a fresh peer. The connect thread stores
// WordConnecting before it connects, so it is there once the peer accepted.
struct Linked {
    LoopbackPeer peer;
    HostSession session{peer.Port()};
    Linked()
    {
        session.connection->Connect();
        EXPECT_TRUE(peer.Accept());
        EXPECT_EQ(session.Take(1), std::vector<int>{WordConnecting});
        EXPECT_EQ(session.owner.statusText, "Connecting to 127.0.0.1");
    }
};
