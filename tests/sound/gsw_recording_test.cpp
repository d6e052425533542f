// Recording GSW sound: the three file formats read back with libsndfile,
// the save dialog's extension rule, and the recorder's failures.
#include <sys/resource.h>

#include <csignal>
#include <cstdio>

#include "sound/gsw_recorder.h"
#include "sound/sound_file_format.h"
#include "sound_test_support.h"

namespace {

// Most of these tests push 16-bit samples through a GswRecorder into a file of the test's own. The
// format test then reads the finished file back with libsndfile, while the failure tests check the
// printed message and that Recording() turns false. The last test needs no recorder: it turns a
// chosen path and a filter number into a final path, from which the format is then derived.
TEST(GswRecording, EachFormatReadsBackAsSixteenBitMonoAtTheRate)
{
    const struct {
        const char* name;
        int major;
    } formats[] = {{"tune.wav", SF_FORMAT_WAV}, {"tune.aiff", SF_FORMAT_AIFF}, {"tune.au", SF_FORMAT_AU}};
    std::vector<int16_t> samples(5000);
    // The values run from -10000 to 9999, so both signs are covered: i = 540 gives 9980 and i =
    // 541 wraps to -9983. 37 shares no factor with 20000, so no value repeats within the 5000
    // samples and a lost or swapped block shows up.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>((i * 37) % 20000 - 10000);
    for (const auto& f : formats) {
        SCOPED_TRACE(f.name);
        ASSERT_EQ(SoundFileFormatFor(f.name), f.major);
        const std::string path = TestFilePath(f.name);
        {
            // The recorder must be gone before the file is read back: nothing else here ends the
            // recording.
            GswRecorder recorder;
            ASSERT_TRUE(recorder.Open(path, 22050, f.major));
            recorder.Write(samples.data(), 4096);
            // The second block holds the remaining 904 samples and must follow the first without a
            // gap.
            recorder.Write(samples.data() + 4096, static_cast<int>(samples.size()) - 4096);
            EXPECT_TRUE(recorder.Recording());
        }
        const SoundFile file = ReadSoundFile(path);
        ASSERT_TRUE(file.opened);
        EXPECT_EQ(file.info.samplerate, 22050);
        EXPECT_EQ(file.info.channels, 1);
        EXPECT_EQ(file.info.format & SF_FORMAT_TYPEMASK, f.major);
        EXPECT_EQ(file.info.format & SF_FORMAT_SUBMASK, SF_FORMAT_PCM_16);
        EXPECT_EQ(file.samples, samples);
    }
}

TEST(GswRecording, AFileThatCannotBeCreatedIsReported)
{
    GswRecorder recorder;
    testing::internal::CaptureStdout();
    // TestFilePath replaces slashes only in the test's own name, so these directories stay in the
    // path, and nothing creates them.
    EXPECT_FALSE(recorder.Open(TestFilePath("no/such/dir/tune.wav"), 22050, SF_FORMAT_WAV));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error opening sound file\n");
    EXPECT_FALSE(recorder.Recording());
    recorder.Write(nullptr, 0);  // nothing to write to
}

// A file size limit lets the header through and refuses the samples.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        // SIGXFSZ ends the process by default; once ignored, a write past the limit fails with an
        // error the recorder can see.
        m_savedHandler = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        // Only the soft limit drops. The hard limit stays, since an unprivileged process could not
        // raise it again in the destructor.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        signal(SIGXFSZ, m_savedHandler);
    }

private:
    rlimit m_saved{};
    sighandler_t m_savedHandler;
};

TEST(GswRecording, AWriteErrorStopsTheRecording)
{
    GswRecorder recorder;
    std::string printed;
    {
        // The 4096 samples take 8192 bytes, far beyond 1000. The limit covers the whole process,
        // so it ends with this block.
        FileSizeLimit limit(1000);
        ASSERT_TRUE(recorder.Open(TestFilePath("tune.wav"), 22050, SF_FORMAT_WAV));
        std::vector<int16_t> samples(4096, 1000);
        testing::internal::CaptureStdout();
        recorder.Write(samples.data(), 4096);
        printed = testing::internal::GetCapturedStdout();
    }
    EXPECT_FALSE(recorder.Recording());
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ(printed.find('\n'), printed.size() - 1) << printed;  // one line of libsndfile's text
}

TEST(GswRecording, TheChosenFilterDecidesTheExtension)
{
    // Filters 0, 1 and 2 mean .wav, .aiff and .au. A matching extension stays as typed, whatever
    // its case; another one is replaced, so tune.mp3 with filter 1 becomes tune.aiff. A dot in a
    // directory name or at the start of the file name begins no extension.
    const struct {
        const char* chosen;
        int filter;
        const char* path;
        int format;
    } cases[] = {
        {"/home/u/tune.mp3", 1, "/home/u/tune.aiff", SF_FORMAT_AIFF},
        {"/home/u/TUNE.WAV", 0, "/home/u/TUNE.WAV", SF_FORMAT_WAV},
        {"/home/u/tune", 2, "/home/u/tune.au", SF_FORMAT_AU},
        {"/home/u/tune.wav", 2, "/home/u/tune.au", SF_FORMAT_AU},
        {"/home/u.v/tune", 0, "/home/u.v/tune.wav", SF_FORMAT_WAV},
        {"/home/u/.hidden", 1, "/home/u/.hidden.aiff", SF_FORMAT_AIFF},
        {"/home/u/Song.Aiff", 1, "/home/u/Song.Aiff", SF_FORMAT_AIFF},
    };
    for (const auto& c : cases) {
        const std::string path = WithSoundFilterExtension(c.chosen, c.filter);
        EXPECT_EQ(path, c.path) << c.chosen;
        EXPECT_EQ(SoundFileFormatFor(path), c.format) << c.chosen;
    }
    EXPECT_EQ(SoundFileFormatFor("tune.ogg"), SF_FORMAT_AU);
}

}  // namespace
