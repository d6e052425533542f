// SoundLibraries: SDL2 and libsndfile opened at first use (see sound_libraries.h).
#include "sound/sound_libraries.h"

#include <dlfcn.h>

namespace {
// Opens a library and resolves its functions one by one; the first failure
// is the library's error, and the handle stays open either way.
template <typename Functions>
class LibraryLoader {
public:
    explicit LibraryLoader(const char* soname) : m_handle(dlopen(soname, RTLD_NOW | RTLD_LOCAL))
    {
        if (!m_handle) Fail();
    }

    template <typename Function>
    void Resolve(Function& function, const char* name)
    {
        if (!m_library.Usable()) return;
        function = reinterpret_cast<Function>(dlsym(m_handle, name));
        if (!function) Fail();
    }

    Functions& Calls() { return m_library.call; }
    const SoundLibrary<Functions>& Library() const { return m_library; }

private:
    void Fail()
    {
        const char* error = dlerror();
        m_library.error = error ? error : "unknown error";
    }

    void* m_handle;
    SoundLibrary<Functions> m_library;
};

SoundLibrary<SdlFunctions> LoadSdl()
{
    LibraryLoader<SdlFunctions> sdl("libSDL2-2.0.so.0");
    sdl.Resolve(sdl.Calls().SetHint, "SDL_SetHint");
    sdl.Resolve(sdl.Calls().InitSubSystem, "SDL_InitSubSystem");
    sdl.Resolve(sdl.Calls().QuitSubSystem, "SDL_QuitSubSystem");
    sdl.Resolve(sdl.Calls().GetError, "SDL_GetError");
    sdl.Resolve(sdl.Calls().OpenAudio, "SDL_OpenAudio");
    sdl.Resolve(sdl.Calls().CloseAudio, "SDL_CloseAudio");
    sdl.Resolve(sdl.Calls().PauseAudio, "SDL_PauseAudio");
    return sdl.Library();
}

SoundLibrary<SndfileFunctions> LoadSndfile()
{
    LibraryLoader<SndfileFunctions> sndfile("libsndfile.so.1");
    sndfile.Resolve(sndfile.Calls().open, "sf_open");
    sndfile.Resolve(sndfile.Calls().write_short, "sf_write_short");
    sndfile.Resolve(sndfile.Calls().strerror, "sf_strerror");
    sndfile.Resolve(sndfile.Calls().close, "sf_close");
    return sndfile.Library();
}
}  // namespace

const SoundLibrary<SdlFunctions>& SdlLibrary()
{
    static const SoundLibrary<SdlFunctions> sdl = LoadSdl();
    return sdl;
}

const SoundLibrary<SndfileFunctions>& SndfileLibrary()
{
    static const SoundLibrary<SndfileFunctions> sndfile = LoadSndfile();
    return sndfile;
}
