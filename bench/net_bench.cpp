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
#include "key_host.h"
#include "net/host_connection.h"
#include "net/test_host.h"

namespace {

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
        RecordingHost recorder;
        ZemloTerminal terminal(recorder);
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

void BM_SendKeyToHostLatency(benchmark::State& state)
{
    MeasureKeyToWire(state, [](ZemloTerminal& terminal) { terminal.SendKey(0101); });
}
BENCHMARK(BM_SendKeyToHostLatency)->Iterations(20000)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
