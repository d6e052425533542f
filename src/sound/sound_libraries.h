// SoundLibraries: SDL2 and libsndfile, opened when first needed.
//
// The program does not link either: with the libraries they bring (ALSA,
// PulseAudio, the codecs of libsndfile) they cost every launch about twenty
// more libraries to load and 2 MB of resident memory, while most sessions
// never play GSW music or record it. SdlLibrary() and SndfileLibrary() open
// their library by its soname on the first call and resolve the functions
// Zemlo calls; a library that cannot be opened, or lacks one of them, is
// not Usable() and its error says why. A library once opened stays open for
// the life of the process (SDL's audio thread runs code from it).
//
// Threads: any; the first call builds the table, once; later calls only
// read it.
#pragma once

#include <SDL.h>
#include <sndfile.h>

#include <string>

struct SdlFunctions {
    decltype(&SDL_SetHint) SetHint;
    decltype(&SDL_InitSubSystem) InitSubSystem;
    decltype(&SDL_QuitSubSystem) QuitSubSystem;
    decltype(&SDL_GetError) GetError;
    decltype(&SDL_OpenAudio) OpenAudio;
    decltype(&SDL_CloseAudio) CloseAudio;
    decltype(&SDL_PauseAudio) PauseAudio;
};

struct SndfileFunctions {
    decltype(&sf_open) open;
    decltype(&sf_write_short) write_short;
    decltype(&sf_strerror) strerror;
    decltype(&sf_close) close;
};

template <typename Functions>
struct SoundLibrary {
    Functions call{};   // every pointer set when the library is usable
    std::string error;  // why it is not, else empty
    bool Usable() const { return error.empty(); }
};

const SoundLibrary<SdlFunctions>& SdlLibrary();
const SoundLibrary<SndfileFunctions>& SndfileLibrary();
