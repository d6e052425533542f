// Host link benchmarks over real loopback sockets:
// - words framed per second: a host sends classic words as fast as it can,
//   the receiver thread frames them and the driver side takes them at once;
// - key latency: from SendKey to the key's bytes arriving at the host.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "engine/zemlo_terminal.h"
#include "net/host_connection.h"
#include "net/test_host.h"

namespace {

class BenchTerminal : public ZemloTerminal {
public:
    ~BenchTerminal() override { m_connection.reset(); }
};

std::vector<uint8_t> ClassicWords(int count)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(size_t(count) * 3);
    for (int i = 0; i < count; i++) {
        int word = 3 + (i & 0xFFFF);
        bytes.push_back(uint8_t((word >> 12) & 0x7F));
        bytes.push_back(uint8_t(0x80 | ((word >> 6) & 0x3F)));
        bytes.push_back(uint8_t(0xC0 | (word & 0x3F)));
    }
    return bytes;
}

void BM_WordsFramedPerSecond(benchmark::State& state)
{
    const int words = int(state.range(0));
    const std::vector<uint8_t> stream = ClassicWords(words);
    for (auto _ : state) {
        PlatoTestHost host(stream);
        if (!host.Listen()) {
            state.SkipWithError("cannot listen");
            return;
        }
        host.Start();
        BenchTerminal terminal;
        terminal.AdoptConnection(std::make_unique<ZemloHostConnection>("127.0.0.1", host.Port()));
        ZemloConnection& connection = *terminal.Connection();
        connection.Connect();
        int taken = 0;
        for (;;) {
            int word = connection.NextWord();
            if (word == WordConnLost) break;
            if (word >= 0) taken++;
        }
        if (taken != words) state.SkipWithError("words lost");
        terminal.AdoptConnection(nullptr);
        host.Join();
    }
    state.SetItemsProcessed(state.iterations() * words);
}
BENCHMARK(BM_WordsFramedPerSecond)->Arg(3000000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A bare host socket: the key's two bytes are read as soon as they arrive.
struct KeyHost {
    int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int connection = -1;
    int port = 0;
    KeyHost()
    {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof local;
        bind(listener, reinterpret_cast<sockaddr*>(&local), sizeof local);
        listen(listener, 1);
        getsockname(listener, reinterpret_cast<sockaddr*>(&local), &length);
        port = ntohs(local.sin_port);
    }
    ~KeyHost()
    {
        if (connection >= 0) close(connection);
        close(listener);
    }
    bool ReadKey()
    {
        unsigned char bytes[2];
        return recv(connection, bytes, 2, MSG_WAITALL) == 2;
    }
};

void BM_SendKeyToHostLatency(benchmark::State& state)
{
    KeyHost host;
    BenchTerminal terminal;
    terminal.AdoptConnection(std::make_unique<ZemloHostConnection>("127.0.0.1", host.port));
    ZemloConnection& connection = *terminal.Connection();
    connection.Connect();
    host.connection = accept4(host.listener, nullptr, nullptr, SOCK_CLOEXEC);
    while (connection.NextWord() != WordConnecting) {
    }
    usleep(10 * 1000);  // the connect call has handed the link over
    std::vector<double> samples;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        terminal.SendKey(0101);
        if (!host.ReadKey()) {
            state.SkipWithError("key lost");
            break;
        }
        samples.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    if (samples.empty()) return;
    std::sort(samples.begin(), samples.end());
    state.counters["median_us"] = samples[samples.size() / 2];
    state.counters["p99_us"] = samples[samples.size() * 99 / 100];
}
BENCHMARK(BM_SendKeyToHostLatency)->Iterations(20000)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
