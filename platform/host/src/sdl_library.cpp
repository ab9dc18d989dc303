#include "sdl_library.h"

#include "host/loaded_library.h"

namespace host {

namespace {

const SdlLibrary* load() {
    void* handle = open_library("libSDL2-2.0.so.0");
    if (!handle)
        return nullptr;
    static SdlLibrary library;
    bool complete = true;
#define HOST_SDL_LOAD(name) complete = bind_function(handle, #name, library.name) && complete;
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
