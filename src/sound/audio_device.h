// AudioDevice: the audio output the sound engine plays through.
//
// Open asks for a sample rate, signed 16-bit mono samples and a buffer size,
// with a fill callback; it reports the granted rate and silence value, or an
// error text. The device starts paused. Pause(true) waits for a callback in
// progress to finish, so that after it returns no callback runs until
// Pause(false). The callback runs on the device's own thread.
//
// SdlAudioDevice plays through SDL2 (SDL_AUDIODRIVER chooses the output);
// OfflineAudioDevice has no clock: its owner asks it for each buffer.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class AudioDevice {
public:
    using FillCallback = void (*)(void* user, uint8_t* buffer, int length);

    struct Granted {
        int sampleRate = 0;
        int16_t silence = 0;
    };

    virtual ~AudioDevice() = default;
    virtual bool Open(int sampleRate, int bufferSamples, FillCallback fill, void* user, Granted& granted,
                      std::string& error) = 0;
    virtual void Pause(bool paused) = 0;
};

class SdlAudioDevice : public AudioDevice {
public:
    ~SdlAudioDevice() override;
    bool Open(int sampleRate, int bufferSamples, FillCallback fill, void* user, Granted& granted,
              std::string& error) override;
    void Pause(bool paused) override;

private:
    bool m_open = false;
};

// Buffers on demand: RenderBuffer calls the fill callback once, on the
// calling thread, unless the device is paused. Any thread may call it.
class OfflineAudioDevice : public AudioDevice {
public:
    bool Open(int sampleRate, int bufferSamples, FillCallback fill, void* user, Granted& granted,
              std::string& error) override;
    void Pause(bool paused) override;
    bool Playing();
    // True when a buffer was produced (the device is open and playing).
    bool RenderBuffer();

private:
    std::mutex m_lock;
    FillCallback m_fill = nullptr;
    void* m_user = nullptr;
    std::vector<int16_t> m_buffer;
    bool m_paused = true;
};
