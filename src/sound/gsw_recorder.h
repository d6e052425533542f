// GswRecorder: writes GSW sound to a WAV, AIFF or AU file (16-bit PCM, mono)
// through libsndfile.
//
// Open creates the file ("Error opening sound file" on standard output when
// it cannot); Write appends samples and, when fewer are written than given,
// prints libsndfile's error text on standard output, closes the file and
// records nothing more. Used on one thread at a time: opened and closed on
// the GUI thread while the audio output is paused, written on the audio
// thread.
#pragma once

#include <cstdint>
#include <string>

#include <sndfile.h>

class GswRecorder {
public:
    GswRecorder() = default;
    ~GswRecorder() { Close(); }
    GswRecorder(const GswRecorder&) = delete;
    GswRecorder& operator=(const GswRecorder&) = delete;

    // majorFormat: SF_FORMAT_WAV, SF_FORMAT_AIFF or SF_FORMAT_AU.
    bool Open(const std::string& path, int sampleRate, int majorFormat);
    void Write(const int16_t* samples, int count);
    void Close();
    bool Recording() const { return m_file != nullptr; }

private:
    SNDFILE* m_file = nullptr;
};
