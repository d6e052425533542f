// SoundEngine: GSW sound playing and recording (see sound_engine.h).
#include "sound/sound_engine.h"

#include <cstdio>

// Ties one word source to the synthesiser, the recorder and a device that is opened once and kept.
// A run goes from GswStart, which leaves the device paused, through GswUnpause to GswStop; a
// second start before the stop is refused.
int SoundEngine::GswStart(GswWordSource* source, const std::string& fileName, int format)
{
    if (m_source || m_deviceFailed) return -1;
    m_playing = false;
    m_recorder.Close();
    if (!m_deviceOpen) {
        std::string error;
        if (!m_device.Open(SampleRate, BufferSamples, GswFill, this, m_granted, error)) {
            std::fprintf(stderr, "can't open sound: %s\n", error.c_str());
            // Remembered, so later starts return -1 without trying the device again.
            m_deviceFailed = true;
            return -1;
        }
        m_deviceOpen = true;
    }
    m_synth.Start(m_granted.sampleRate, m_granted.silence);
    m_source = source;
    if (!fileName.empty()) m_recorder.Open(fileName, m_granted.sampleRate, format);
    return 0;
}

void SoundEngine::GswUnpause()
{
    if (m_playing || !m_source) return;
    m_playing = true;
    m_device.Pause(false);
}

void SoundEngine::GswStop()
{
    m_playing = false;
    // Pausing comes first because it waits for a running callback, which uses the recorder and the
    // source released below.
    if (m_deviceOpen) m_device.Pause(true);
    m_recorder.Close();
    m_source = nullptr;
}

void SoundEngine::GswFill(void* user, uint8_t* buffer, int length)
{
    static_cast<SoundEngine*>(user)->Fill(reinterpret_cast<int16_t*>(buffer), length / 2);
}

void SoundEngine::Fill(int16_t* samples, int count)
{
    if (!m_source) {
        for (int i = 0; i < count; ++i) samples[i] = m_granted.silence;
        return;
    }
    m_synth.Fill(*m_source, samples, count);
    m_recorder.Write(samples, count);
}

SoundEngine& ProcessSoundEngine()
{
    // Declared before the engine that refers to it, so it is destroyed after it.
    static SdlAudioDevice device;
    static SoundEngine engine(device);
    return engine;
}
