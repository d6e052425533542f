// GSW sound benchmarks:
// - synthesis speed: samples per second of the fill callback's work with
//   four voices playing, and how many times real time that is (the goal is
//   at least 100x, so synthesis costs under 1 % of a core);
// - start latency: from the first GSW word reaching the terminal to the
//   first word the audio callback has played, through SDL's disk driver,
//   which runs the callback in real time (the goal is under 250 ms: the
//   50-word backlog plus one buffer).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "key_host.h"
#include "net/host_connection.h"
#include "net/test_host.h"
#include "sound/sound_engine.h"

namespace {

constexpr int kFourVoicesLoud = 0x33FFF;

// Endless music: the control word, then frequency words for all four voices.
class EndlessMusic : public GswWordSource {
public:
    int GswNextWord(bool) override { return m_next++ == 0 ? kFourVoicesLoud : 0x38000 | (500 + (m_next * 37) % 3000); }

private:
    int m_next = 0;
};

void BM_GswFillFourVoices(benchmark::State& state)
{
    GswSynth synth;
    synth.Start(SoundEngine::SampleRate);
    EndlessMusic music;
    std::vector<int16_t> buffer(SoundEngine::BufferSamples);
    for (auto _ : state) {
        synth.Fill(music, buffer.data(), static_cast<int>(buffer.size()));
        benchmark::DoNotOptimize(buffer.data());
    }
    const double samples = double(state.iterations()) * double(buffer.size());
    state.SetItemsProcessed(static_cast<int64_t>(samples));
    state.counters["x_real_time"] = benchmark::Counter(samples / SoundEngine::SampleRate, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GswFillFourVoices);

std::vector<uint8_t> Music(int notes)
{
    std::vector<uint8_t> bytes;
    auto frame = [&bytes](int word) {
        bytes.push_back(uint8_t((word >> 12) & 0x7F));
        bytes.push_back(uint8_t(0x80 | ((word >> 6) & 0x3F)));
        bytes.push_back(uint8_t(0xC0 | (word & 0x3F)));
    };
    frame(0x30E00);
    for (int i = 0; i < notes; ++i) frame(0x38000 | 2199);
    return bytes;
}

void BM_GswStartLatencyDiskDriver(benchmark::State& state)
{
    const std::string rawFile = "/tmp/zemlo_sound_bench_" + std::to_string(getpid()) + ".raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", rawFile.c_str(), 1);
    SdlAudioDevice device;
    SoundEngine engine(device);
    const std::vector<uint8_t> music = Music(120);
    for (auto _ : state) {
        PlatoTestHost host(music);
        if (!host.Listen()) {
            state.SkipWithError("cannot listen");
            break;
        }
        host.Start();
        RecordingHost recorder;
        ZemloTerminal terminal(recorder);
        auto connection = std::make_unique<ZemloHostConnection>("127.0.0.1", host.Port());
        connection->SetGswSink(&engine);
        terminal.AdoptConnection(std::move(connection));
        ZemloConnection& link = *terminal.Connection();
        link.Connect();
        // The word that starts GSW comes straight back to the display; every
        // later one has been through the audio callback first.
        std::chrono::steady_clock::time_point started;
        bool playing = false;
        for (;;) {
            const int word = link.NextWord();
            if (word == WordConnLost) break;
            if (word < 0 || playing) continue;
            const auto now = std::chrono::steady_clock::now();
            if (started == std::chrono::steady_clock::time_point()) {
                if (link.m_gswActive) started = now;
                continue;
            }
            playing = true;
            state.SetIterationTime(std::chrono::duration<double>(now - started).count());
        }
        if (!playing) state.SkipWithError("the music never played");
        terminal.AdoptConnection(nullptr);
        host.Stop();
        host.Join();
    }
    unlink(rawFile.c_str());
}
BENCHMARK(BM_GswStartLatencyDiskDriver)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
