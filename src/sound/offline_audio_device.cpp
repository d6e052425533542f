// OfflineAudioDevice: buffers on demand, without a clock (see audio_device.h).
#include "sound/audio_device.h"

// Keeps the callback and one buffer, and fills that buffer only when asked; one mutex guards all
// its state. Opening leaves it paused.
bool OfflineAudioDevice::Open(int sampleRate, int bufferSamples, FillCallback fill, void* user, Granted& granted,
                              std::string& error)
{
    (void)error;
    std::lock_guard<std::mutex> guard(m_lock);
    m_fill = fill;
    m_user = user;
    m_buffer.assign(static_cast<size_t>(bufferSamples), 0);
    m_paused = true;
    granted.sampleRate = sampleRate;
    granted.silence = 0;
    return true;
}

void OfflineAudioDevice::Pause(bool paused)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_paused = paused;
}

bool OfflineAudioDevice::Playing()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_fill && !m_paused;
}

bool OfflineAudioDevice::RenderBuffer()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_fill || m_paused) return false;
    // Called with the lock held, so Pause waits for a running callback; the callback must
    // therefore not call back into this device. The length is in bytes.
    m_fill(m_user, reinterpret_cast<uint8_t*>(m_buffer.data()), static_cast<int>(m_buffer.size() * sizeof(int16_t)));
    return true;
}
