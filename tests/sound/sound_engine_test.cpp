// The sound engine: starting, refusing, pausing and recording, through the
// offline device and through SDL2's own drivers (an unknown one fails, the
// disk driver plays in real time into a file).
#include <cstdlib>
#include <fstream>
#include <thread>

#include "sound/sound_engine.h"
#include "sound_test_support.h"

namespace {

// The tests take a SoundEngine through GswStart, GswUnpause and GswStop while the audio device
// pulls samples and the engine in turn pulls words from a GswWordSource. With the offline device
// the test itself asks for each buffer, so word and sample counts are exact. SDL's disk driver
// calls from its own thread, so that test polls an atomic counter and allows for leading silence.
// The failing devices check what GswStart returns and prints.
constexpr int kOneVoiceLoud = 0x30E00;
// Divider 2199 gives 3872000 / (4 * 2199 + 2), about 440.1 Hz, the pitch that the sign changes are
// compared with.
constexpr int kNote = 0x38000 | 2199;

// A device that never opens.
struct MissingDevice : AudioDevice {
    int opens = 0;
    bool Open(int, int, FillCallback, void*, Granted&, std::string& error) override
    {
        opens++;
        error = "no device here";
        return false;
    }
    void Pause(bool) override {}
};

TEST(SoundEngine, OneSourceAtATimeAndTheOutputStartsPaused)
{
    OfflineAudioDevice device;
    SoundEngine engine(device);
    ListSource first({kOneVoiceLoud, kNote}, 100), second({});
    ASSERT_EQ(engine.GswStart(&first, "", SF_FORMAT_WAV), 0);
    EXPECT_EQ(engine.GswStart(&second, "", SF_FORMAT_WAV), -1);
    EXPECT_FALSE(device.RenderBuffer());  // paused until GswUnpause
    // A paused device must not use up words, or the start of the music would be lost.
    EXPECT_TRUE(first.atEnds.empty());
    engine.GswUnpause();
    EXPECT_TRUE(engine.Playing());
    EXPECT_TRUE(device.RenderBuffer());
    // A word lasts 22050 / 60 = 367 samples, rounded down; 11 words fill 4037, and the last 59
    // samples need a twelfth.
    EXPECT_EQ(first.atEnds.size(), 12u);  // 4096 samples: 11 whole words and a part
    engine.GswStop();
    EXPECT_FALSE(device.RenderBuffer());
    EXPECT_FALSE(engine.Active());
    EXPECT_EQ(engine.GswStart(&second, "", SF_FORMAT_WAV), 0);  // free again
}

TEST(SoundEngine, RecordsFromStartToStopSilenceIncluded)
{
    OfflineAudioDevice device;
    SoundEngine engine(device);
    // The list gives the control word and one note, and the repeats add 20 more notes: 22 words,
    // or 8074 of the 12288 samples in three buffers.
    ListSource source({kOneVoiceLoud, kNote}, 20);
    ASSERT_EQ(engine.GswStart(&source, TestFilePath("tune.au"), SF_FORMAT_AU), 0);
    EXPECT_TRUE(engine.Recording());
    engine.GswUnpause();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(device.RenderBuffer());
    // Stopping ends the recording, so the file can be read while the engine still exists.
    engine.GswStop();
    EXPECT_FALSE(engine.Recording());

    const SoundFile file = ReadSoundFile(TestFilePath("tune.au"));
    ASSERT_TRUE(file.opened);
    EXPECT_EQ(file.info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_AU);
    ASSERT_EQ(file.samples.size(), 3u * 4096);
    const int perWord = SoundEngine::SampleRate / 60;
    // The control word, 21 note words, then silence to the end.
    const size_t noteEnd = 22u * perWord;
    // Counting starts after the control word's period. A cycle has two sign changes, so 21 notes
    // of 1/60 s give about 154 cycles.
    EXPECT_NEAR(SignChanges(file.samples.data() + perWord, 21 * perWord) / 2.0, GswPitch(2199) * 21 / 60, 2.0);
    for (size_t i = noteEnd; i < file.samples.size(); ++i) ASSERT_EQ(file.samples[i], 0) << i;
}

TEST(SoundEngine, AMissingDeviceIsReportedOnceAndRefusesEveryStart)
{
    MissingDevice device;
    SoundEngine engine(device);
    ListSource source({});
    testing::internal::CaptureStderr();
    EXPECT_EQ(engine.GswStart(&source, "", SF_FORMAT_WAV), -1);
    EXPECT_EQ(engine.GswStart(&source, "", SF_FORMAT_WAV), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "can't open sound: no device here\n");
    // The second start fails without another attempt to open the device, which is also why the
    // message appears once.
    EXPECT_EQ(device.opens, 1);
    engine.GswStop();  // harmless without a device
}

TEST(SoundEngine, AnUnknownSdlDriverFailsWithSdlsMessage)
{
    // SDL reads this variable when its audio starts, so it has to be set before the engine opens
    // the device.
    setenv("SDL_AUDIODRIVER", "zemlo-no-such-driver", 1);
    SdlAudioDevice device;
    SoundEngine engine(device);
    ListSource source({});
    testing::internal::CaptureStderr();
    EXPECT_EQ(engine.GswStart(&source, "", SF_FORMAT_WAV), -1);
    const std::string printed = testing::internal::GetCapturedStderr();
    // Searching backwards from position 0 can match only there, so this checks the prefix.
    EXPECT_EQ(printed.rfind("can't open sound: ", 0), 0u) << printed;
    EXPECT_GT(printed.size(), std::string("can't open sound: \n").size());
}

// A source that the audio thread reads while the test thread waits.
class CountingSource : public GswWordSource {
public:
    int GswNextWord(bool) override
    {
        // One atomic step takes the number and advances it. Number 0 is the control word, 1 to 60
        // are notes, and from 61 on there is no word.
        const int n = m_taken++;
        return n == 0 ? kOneVoiceLoud : n <= 60 ? kNote : WordNone;
    }
    int Taken() const { return m_taken; }

private:
    std::atomic<int> m_taken{0};
};

TEST(SoundEngine, TheDiskDriverPlaysTheNoteIntoItsFile)
{
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", TestFilePath("out.raw").c_str(), 1);
    CountingSource source;
    {
        // Device and engine live in this block so that both are gone before the output file is
        // read.
        SdlAudioDevice device;
        SoundEngine engine(device);
        ASSERT_EQ(engine.GswStart(&source, "", SF_FORMAT_WAV), 0);
        engine.GswUnpause();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // More than 62 requests means the control word, all 60 notes and at least two empty
        // answers, so the last note has been rendered. The deadline keeps a stalled driver from
        // hanging the test.
        while (source.Taken() <= 62 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        engine.GswStop();
        ASSERT_GT(source.Taken(), 62);
    }
    std::ifstream raw(TestFilePath("out.raw"), std::ios::binary);
    std::vector<int16_t> samples;
    int16_t sample;
    while (raw.read(reinterpret_cast<char*>(&sample), sizeof sample)) samples.push_back(sample);
    // The driver may write silent buffers before the first callback.
    const auto first = std::find_if(samples.begin(), samples.end(), [](int16_t s) { return s != 0; });
    // This also catches a file of pure silence, where first is the end and the difference is 0.
    ASSERT_GE(samples.end() - first, 60 * 367);
    const size_t start = static_cast<size_t>(first - samples.begin());
    EXPECT_NEAR(SignChanges(samples.data() + start, 60 * 367) / 2.0, GswPitch(2199), 2.0);
}

}  // namespace
