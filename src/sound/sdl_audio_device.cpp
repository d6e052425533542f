// SdlAudioDevice: audio output through SDL2 (see audio_device.h), which is
// loaded at the first Open.
#include "sound/audio_device.h"
#include "sound/sound_libraries.h"

// The audio subsystem is released with the device that took it, so that the
// next device starts it afresh, with the driver SDL_AUDIODRIVER then names.
SdlAudioDevice::~SdlAudioDevice()
{
    if (!m_open) return;
    const SdlFunctions& sdl = SdlLibrary().call;
    sdl.CloseAudio();
    sdl.QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioDevice::Open(int sampleRate, int bufferSamples, FillCallback fill, void* user, Granted& granted,
                          std::string& error)
{
    const SoundLibrary<SdlFunctions>& library = SdlLibrary();
    if (!library.Usable()) {
        error = library.error;
        return false;
    }
    const SdlFunctions& sdl = library.call;
    // SDL's audio brings up its event queue, which would take SIGINT and
    // SIGTERM for a quit event that nobody reads: the program must still
    // end on them.
    sdl.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (sdl.InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = sdl.GetError();
        return false;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = sampleRate;
    wanted.format = AUDIO_S16LSB;
    wanted.channels = 1;
    wanted.samples = static_cast<Uint16>(bufferSamples);
    wanted.callback = fill;
    wanted.userdata = user;
    // No SDL_AudioSpec for the obtained format: SDL converts to the device's own, and
    // fills in the silence value of ours.
    if (sdl.OpenAudio(&wanted, nullptr) != 0) {
        error = sdl.GetError();
        sdl.QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    m_open = true;
    granted.sampleRate = wanted.freq;
    granted.silence = static_cast<int16_t>(static_cast<int8_t>(wanted.silence));
    return true;
}

void SdlAudioDevice::Pause(bool paused)
{
    if (m_open) SdlLibrary().call.PauseAudio(paused ? 1 : 0);
}
