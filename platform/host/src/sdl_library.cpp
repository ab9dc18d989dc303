#include "sdl_library.h"

#include <dlfcn.h>

namespace host {

namespace {

const SdlLibrary* load() {
    void* handle = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return nullptr;
    static SdlLibrary library;
    bool complete = true;
#define HOST_SDL_LOAD(name)                                                                     \
    library.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name));                   \
    complete = complete && library.name;
    HOST_SDL_FUNCTIONS(HOST_SDL_LOAD)
#undef HOST_SDL_LOAD
    // The library stays loaded for the process's life: SDL keeps threads and handlers.
    return complete ? &library : nullptr;
}

} // namespace

const SdlLibrary* sdl_library() {
    static const SdlLibrary* library = load();
    return library;
}

} // namespace host
