// zemlo-replay --bytes CAPTURE --wav: a classic capture with music plays
// through a real host connection on loopback and the sound engine without
// an audio device; the sound file holds the notes at one word per 1/60 s,
// and the display output after the music is still decoded.
#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include "../net/host_fixture.h"
#include "../sound/sound_test_support.h"

namespace {

constexpr int kPerWord = 22050 / 60;
constexpr int kOneVoiceLoud = 0x30E00;  // parked until the first note starts GSW
constexpr int kNoteA = 0x38000 | 2199;  // about 440 Hz
constexpr int kNoteB = 0x38000 | 1099;  // about 880 Hz
constexpr int kRest = 0x38000;          // divider 0: silent
constexpr int kNoteWords = 30;
constexpr int kRestWords = 12;

// Characters at (16, 400): load mode (write, characters), X, Y, then
// "abcdef" as two data words of three 6-bit codes.
const std::vector<int> kText = {0100036, 0200020, 0201620, (1 << 18) | (1 << 12) | (2 << 6) | 3,
                                (1 << 18) | (4 << 12) | (5 << 6) | 6};

std::vector<uint8_t> Capture(bool withMusic)
{
    std::vector<uint8_t> bytes;
    if (withMusic) {
        AppendClassicWord(bytes, kOneVoiceLoud);
        for (int i = 0; i < kNoteWords; ++i) AppendClassicWord(bytes, kNoteA);
        for (int i = 0; i < kNoteWords; ++i) AppendClassicWord(bytes, kNoteB);
        for (int i = 0; i < kRestWords; ++i) AppendClassicWord(bytes, kRest);
    }
    for (int word : kText) AppendClassicWord(bytes, word);
    return bytes;
}

struct ReplayRun {
    int status = -1;
    std::string errors;
};

ReplayRun Replay(bool withMusic, const std::string& soundFile)
{
    const std::string capture = TestFilePath("capture.bin");
    const std::vector<uint8_t> bytes = Capture(withMusic);
    std::ofstream(capture, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    const std::string command = std::string(ZEMLO_REPLAY) + " --bytes " + capture + " --wav " + TestFilePath(soundFile) +
                                " --text " + TestFilePath("screen.txt") + " 2>" + TestFilePath("errors.txt");
    ReplayRun run;
    const int status = std::system(command.c_str());
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(TestFilePath("errors.txt"));
    std::stringstream text;
    text << in.rdbuf();
    run.errors = text.str();
    return run;
}

size_t FirstSound(const std::vector<int16_t>& samples, size_t from)
{
    while (from < samples.size() && samples[from] == 0) from++;
    return from;
}

TEST(GswReplay, TheSoundFileHoldsTheNotesAtOneWordPerSixtiethSecond)
{
    const ReplayRun run = Replay(true, "music.wav");
    ASSERT_EQ(run.status, 0) << run.errors;
    const SoundFile wav = ReadSoundFile(TestFilePath("music.wav"));
    ASSERT_TRUE(wav.opened);
    EXPECT_EQ(wav.info.samplerate, 22050);
    EXPECT_EQ(wav.info.channels, 1);
    EXPECT_EQ(wav.info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    // Every word passes the sound engine, the text after the music too.
    const size_t words = 1 + 2 * kNoteWords + kRestWords + kText.size();
    ASSERT_GE(wav.samples.size(), words * kPerWord);
    EXPECT_EQ(wav.samples.size() % 4096, 0u);

    // The control word is a word period of silence; the first note follows.
    EXPECT_EQ(FirstSound(wav.samples, 0), size_t(kPerWord));
    const int16_t* noteA = wav.samples.data() + kPerWord;
    const int16_t* noteB = noteA + kNoteWords * kPerWord;
    const double seconds = kNoteWords / 60.0;
    EXPECT_NEAR(SignChanges(noteA, kNoteWords * kPerWord) / 2.0, GswPitch(2199) * seconds, 1.0);
    EXPECT_NEAR(SignChanges(noteB, kNoteWords * kPerWord) / 2.0, GswPitch(1099) * seconds, 1.0);
    // The rest falls silent within a few milliseconds and stays so.
    const size_t restStart = size_t(1 + 2 * kNoteWords) * kPerWord;
    EXPECT_EQ(FirstSound(wav.samples, restStart + 200), wav.samples.size());

    std::ifstream screen(TestFilePath("screen.txt"));
    std::stringstream text;
    text << screen.rdbuf();
    EXPECT_NE(text.str().find("abcdef"), std::string::npos) << text.str();
}

TEST(GswReplay, TheExtensionChoosesTheFormatOfTheSameSamples)
{
    ASSERT_EQ(Replay(true, "music.wav").status, 0);
    const SoundFile wav = ReadSoundFile(TestFilePath("music.wav"));
    const struct {
        const char* name;
        int major;
    } formats[] = {{"music.aiff", SF_FORMAT_AIFF}, {"music.au", SF_FORMAT_AU}};
    for (const auto& f : formats) {
        SCOPED_TRACE(f.name);
        const ReplayRun run = Replay(true, f.name);
        ASSERT_EQ(run.status, 0) << run.errors;
        const SoundFile file = ReadSoundFile(TestFilePath(f.name));
        ASSERT_TRUE(file.opened);
        EXPECT_EQ(file.info.format, f.major | SF_FORMAT_PCM_16);
        EXPECT_EQ(file.samples, wav.samples);
    }
}

TEST(GswReplay, ACaptureWithoutMusicWritesNoFileAndSaysSo)
{
    const ReplayRun run = Replay(false, "silence.wav");
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_FALSE(std::ifstream(TestFilePath("silence.wav")).good());
    EXPECT_NE(run.errors.find("no GSW sound"), std::string::npos) << run.errors;
}

TEST(GswReplay, ASoundFileThatCannotBeWrittenFailsTheRun)
{
    const ReplayRun run = Replay(true, "no/such/dir/music.wav");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.errors.find("cannot write"), std::string::npos) << run.errors;
}

}  // namespace
