// GswRecorder: GSW sound into a sound file (see gsw_recorder.h).
#include "sound/gsw_recorder.h"

#include <cstdio>

#include "sound/sound_libraries.h"

// Keeps at most one sound file open, with m_file as the whole state: null means not recording, and
// Write and Close then do nothing. Opening again first closes the file before it.
bool GswRecorder::Open(const std::string& path, int sampleRate, int majorFormat)
{
    Close();
    const SoundLibrary<SndfileFunctions>& library = SndfileLibrary();
    if (library.Usable()) {
        SF_INFO info{};
        info.frames = -1;
        info.samplerate = sampleRate;
        info.channels = 1;
        info.format = majorFormat | SF_FORMAT_PCM_16;
        m_file = library.call.open(path.c_str(), SFM_WRITE, &info);
    } else {
        std::fprintf(stderr, "%s\n", library.error.c_str());
    }
    if (!m_file) {
        std::printf("Error opening sound file\n");
        std::fflush(stdout);
        return false;
    }
    return true;
}

void GswRecorder::Write(const int16_t* samples, int count)
{
    if (!m_file) return;
    const SndfileFunctions& sndfile = SndfileLibrary().call;
    // A short write ends the recording, so the error is printed once and later calls return at the
    // null check. The error text is fetched before Close because it needs the open handle.
    if (sndfile.write_short(m_file, samples, count) == count) return;
    std::printf("%s\n", sndfile.strerror(m_file));
    std::fflush(stdout);
    Close();
}

void GswRecorder::Close()
{
    if (!m_file) return;
    SndfileLibrary().call.close(m_file);
    m_file = nullptr;
}
