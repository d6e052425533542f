// SdlAudioDevice: audio output through SDL2 (see audio_device.h).
#include <SDL.h>

#include "sound/audio_device.h"

// The audio subsystem is released with the device that took it, so that the
// next device starts it afresh, with the driver SDL_AUDIODRIVER then names.
SdlAudioDevice::~SdlAudioDevice()
{
    if (!m_open) return;
    SDL_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioDevice::Open(int sampleRate, int bufferSamples, FillCallback fill, void* user, Granted& granted,
                          std::string& error)
{
    // SDL's audio brings up its event queue, which would take SIGINT and
    // SIGTERM for a quit event that nobody reads: the program must still
    // end on them.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = sampleRate;
    wanted.format = AUDIO_S16LSB;
    wanted.channels = 1;
    wanted.samples = static_cast<Uint16>(bufferSamples);
    wanted.callback = fill;
    wanted.userdata = user;
    // No spec for the obtained format: SDL converts to the device's own, and
    // fills in the silence value of ours.
    if (SDL_OpenAudio(&wanted, nullptr) != 0) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    m_open = true;
    granted.sampleRate = wanted.freq;
    granted.silence = static_cast<int16_t>(static_cast<int8_t>(wanted.silence));
    return true;
}

void SdlAudioDevice::Pause(bool paused)
{
    if (m_open) SDL_PauseAudio(paused ? 1 : 0);
}
