// SoundLibraries: SDL2 and libsndfile opened at first use (see sound_libraries.h).
#include "sound/sound_libraries.h"

#include <dlfcn.h>

#include <type_traits>

namespace {
// One function of a library: where its pointer goes in the table, and its name.
template <typename Functions, typename Function>
struct Symbol {
    Function Functions::*pointer;
    const char* name;
};

template <typename Functions, typename Function>
Symbol<Functions, Function> Named(Function Functions::*pointer, const char* name)
{
    return {pointer, name};
}

std::string LoadError()
{
    const char* error = dlerror();
    return error ? error : "unknown error";
}

// Opens the library and resolves the symbols in order; the first failure is
// the library's error. The handle stays open either way.
template <typename Functions, typename... Pointers>
SoundLibrary<Functions> Load(const char* soname, Symbol<Functions, Pointers>... symbols)
{
    SoundLibrary<Functions> library;
    void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        library.error = LoadError();
        return library;
    }
    const auto resolve = [&](auto symbol) {
        if (!library.Usable()) return;
        using Function = std::remove_reference_t<decltype(library.call.*symbol.pointer)>;
        library.call.*symbol.pointer = reinterpret_cast<Function>(dlsym(handle, symbol.name));
        if (!(library.call.*symbol.pointer)) library.error = LoadError();
    };
    (resolve(symbols), ...);
    return library;
}
}  // namespace

const SoundLibrary<SdlFunctions>& SdlLibrary()
{
    using F = SdlFunctions;
    static const SoundLibrary<F> sdl =
        Load<F>("libSDL2-2.0.so.0", Named(&F::SetHint, "SDL_SetHint"), Named(&F::InitSubSystem, "SDL_InitSubSystem"),
                Named(&F::QuitSubSystem, "SDL_QuitSubSystem"), Named(&F::GetError, "SDL_GetError"),
                Named(&F::OpenAudio, "SDL_OpenAudio"), Named(&F::CloseAudio, "SDL_CloseAudio"),
                Named(&F::PauseAudio, "SDL_PauseAudio"));
    return sdl;
}

const SoundLibrary<SndfileFunctions>& SndfileLibrary()
{
    using F = SndfileFunctions;
    static const SoundLibrary<F> sndfile =
        Load<F>("libsndfile.so.1", Named(&F::open, "sf_open"), Named(&F::write_short, "sf_write_short"),
                Named(&F::strerror, "sf_strerror"), Named(&F::close, "sf_close"));
    return sndfile;
}
