// Key-latency fixture of the host link benchmarks: a terminal connected
// through a real ZemloHostConnection to a bare loopback host socket that
// reads each key's bytes as soon as they arrive.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "engine/zemlo_terminal.h"
#include "net/host_connection.h"
#include "recording_host.h"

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
    // Connects the terminal through a host connection and waits until the
    // link is handed over, so that keys go straight onto the socket.
    void Attach(ZemloTerminal& terminal)
    {
        terminal.AdoptConnection(std::make_unique<ZemloHostConnection>("127.0.0.1", port));
        ZemloConnection& link = *terminal.Connection();
        link.Connect();
        connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        while (link.NextWord() != WordConnecting) {
        }
        usleep(10 * 1000);  // the connect call has handed the link over
    }
};

// Median and 99th percentile of latency samples, in microseconds.
struct LatencySummary {
    double median = 0;
    double p99 = 0;
};
inline LatencySummary Summarize(std::vector<double> samples)
{
    if (samples.empty()) return {};
    std::sort(samples.begin(), samples.end());
    return {samples[samples.size() / 2], samples[samples.size() * 99 / 100]};
}

// Times sendOneKey from the call to the key's bytes arriving at the host,
// reporting the median and 99th percentile in microseconds.
template <typename SendOneKey>
void MeasureKeyToWire(benchmark::State& state, SendOneKey sendOneKey)
{
    KeyHost host;
    RecordingHost recorder;  // made first: the terminal's connection wakes it until it is gone
    ZemloTerminal terminal(recorder);
    host.Attach(terminal);
    std::vector<double> samples;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        sendOneKey(terminal);
        if (!host.ReadKey()) {
            state.SkipWithError("key lost");
            break;
        }
        samples.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    const LatencySummary summary = Summarize(samples);
    state.counters["median_us"] = summary.median;
    state.counters["p99_us"] = summary.p99;
}
