// GswRecorder: GSW sound into a sound file (see gsw_recorder.h).
#include "sound/gsw_recorder.h"

#include <cstdio>

bool GswRecorder::Open(const std::string& path, int sampleRate, int majorFormat)
{
    Close();
    SF_INFO info{};
    info.frames = -1;
    info.samplerate = sampleRate;
    info.channels = 1;
    info.format = majorFormat | SF_FORMAT_PCM_16;
    m_file = sf_open(path.c_str(), SFM_WRITE, &info);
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
    if (sf_write_short(m_file, samples, count) == count) return;
    std::printf("%s\n", sf_strerror(m_file));
    std::fflush(stdout);
    Close();
}

void GswRecorder::Close()
{
    if (!m_file) return;
    sf_close(m_file);
    m_file = nullptr;
}
