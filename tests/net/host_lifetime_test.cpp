// Destroying a host connection at any moment is safe: while it resolves,
// while a connect hangs, while the receiver thread is inside its callback
// framing a flood, right as the host closes, after it failed. Run under
// ASan and TSan, this loop is what shows the lifetime rules hold.
#include <gtest/gtest.h>

#include <random>

#include "host_fixture.h"
#include "loopback_peer.h"
#include "net/test_host.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A listener whose accept queue is full: connects to it hang.
struct HangingListener {
    LoopbackPeer listener{"127.0.0.1", 0};
    std::vector<int> fillers;
    HangingListener()
    {
        for (int i = 0; i < 4; i++) {
            int s = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            to.sin_port = htons(uint16_t(listener.Port()));
            connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to);
            fillers.push_back(s);
        }
    }
    ~HangingListener()
    {
        for (int s : fillers) close(s);
    }
};

enum Scenario { Flood, ShortAndClose, Refused, SlowResolve, HangingConnect, ScenarioCount };

TEST(HostLifetime, DestroyingAtRandomMomentsIsSafe)
{
    std::mt19937 random(12345);
    auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const Bytes flood = ClassicStream(20000);
    Bytes shortStream = ClassicStream(50);
    shortStream.push_back(0x01);  // ends in the middle of a word
    HangingListener hanging;
    int refusedPort;
    {
        LoopbackPeer closed;
        refusedPort = closed.Port();
    }

    int rounds = 0;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < end) {
        Scenario scenario = Scenario(rounds++ % ScenarioCount);
        std::unique_ptr<PlatoTestHost> host;
        int port = refusedPort;
        if (scenario == Flood || scenario == ShortAndClose) {
            host = std::make_unique<PlatoTestHost>(scenario == Flood ? flood : shortStream);
            ASSERT_TRUE(host->Listen());
            host->Start();
            port = host->Port();
        } else if (scenario == HangingConnect) {
            port = hanging.listener.Port();
        }
        auto session = std::make_unique<HostSession>(port);
        if (scenario == SlowResolve) {
            int delayMs = between(0, 20);
            session->connection->SetResolver([delayMs](const std::string&, std::vector<uint32_t>& out) {
                usleep(useconds_t(delayMs) * 1000);
                out = {0x7F000001u};
                return true;
            });
        }
        session->connection->Connect();
        int takes = between(0, 3000);
        auto destroyAt = std::chrono::steady_clock::now() + std::chrono::microseconds(between(0, 5000));
        while (std::chrono::steady_clock::now() < destroyAt && takes > 0) {
            if (session->connection->NextWord() != WordNone) takes--;
        }
        if (between(0, 1)) {
            const unsigned char key[2] = {0x00, 0x80};
            session->connection->SendData(key, 2);
        }
        session.reset();
        if (host) {
            host->Stop();
            host->Join();
        }
    }
    EXPECT_GT(rounds, ScenarioCount * 4);
}

}  // namespace
