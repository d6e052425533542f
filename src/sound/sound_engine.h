// SoundEngine: GSW sound for the host connections of the process.
//
// The GswSink that host connections drive: GswStart takes a word source
// (the connection) and optionally a recording file, opening the audio
// device on the first start of the process; GswUnpause starts the output;
// GswStop pauses it, closes the recording and forgets the source. Only one
// source plays at a time; a second start is refused, and so is every start
// once the device has failed to open ("can't open sound: ..." is printed
// once), so the words stay ordinary display output.
//
// The device's callback (GswFill) synthesises each buffer from the source's
// words and writes it to the recording file, silent parts included; a
// write error ends the recording while the sound plays on.
//
// Threads: GswStart, GswUnpause and GswStop on the GUI thread; GswFill on
// the device's thread. The state the callback uses changes only while the
// device is paused, and pausing waits for a running callback.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/gsw_sink.h"
#include "sound/audio_device.h"
#include "sound/gsw_recorder.h"
#include "sound/gsw_synth.h"

class SoundEngine : public GswSink {
public:
    static constexpr int SampleRate = 22050;
    static constexpr int BufferSamples = 4096;

    explicit SoundEngine(AudioDevice& device) : m_device(device) {}
    // No callback may reach the engine once it is gone.
    ~SoundEngine() override { GswStop(); }
    SoundEngine(const SoundEngine&) = delete;
    SoundEngine& operator=(const SoundEngine&) = delete;

    int GswStart(GswWordSource* source, const std::string& fileName, int format) override;
    void GswUnpause() override;
    void GswStop() override;

    // The device's fill callback; user is the engine.
    static void GswFill(void* user, uint8_t* buffer, int length);

    bool Playing() const { return m_playing; }
    bool Active() const { return m_source != nullptr; }
    bool Recording() const { return m_recorder.Recording(); }

private:
    void Fill(int16_t* samples, int count);

    AudioDevice& m_device;
    bool m_deviceOpen = false;
    bool m_deviceFailed = false;
    AudioDevice::Granted m_granted;
    bool m_playing = false;
    GswWordSource* m_source = nullptr;
    GswSynth m_synth;
    GswRecorder m_recorder;
};

// The process's sound engine, playing through SDL2.
SoundEngine& ProcessSoundEngine();
