/*
 * Declares the SDL2 entry points the host calls and the accessor that hands them out, with one
 * name list driving both sides. HOST_SDL_FUNCTIONS expands once into SdlLibrary's pointer members
 * and once in the loader, where each name is bound from the opened shared object. sdl_library()
 * runs that load on its first call only and then returns the same table or null for the rest of
 * the process. Callers check for null once and then call through the members.
 */
#pragma once
// SDL2, loaded when the first real window is opened: a program that never
// opens one (a conversion on the command line, the headless host) never loads
// it nor the window-system libraries behind it.
#include <SDL.h>

namespace host {

// Each entry must be a function declared in SDL.h. Adding one here adds both a member and a
// binding, and a name the installed library lacks makes the whole load return null rather than a
// table with a gap. SDL_free is listed so memory SDL hands back, such as clipboard text, is
// released by the same loaded copy.
#define HOST_SDL_FUNCTIONS(X)                                                                   \
    X(SDL_InitSubSystem)                                                                        \
    X(SDL_QuitSubSystem)                                                                        \
    X(SDL_GetCurrentVideoDriver)                                                                \
    X(SDL_SetHint)                                                                              \
    X(SDL_CreateWindow)                                                                         \
    X(SDL_DestroyWindow)                                                                        \
    X(SDL_SetWindowTitle)                                                                       \
    X(SDL_GetWindowFlags)                                                                       \
    X(SDL_RestoreWindow)                                                                        \
    X(SDL_RaiseWindow)                                                                          \
    X(SDL_SetWindowInputFocus)                                                                  \
    X(SDL_GetWindowSurface)                                                                     \
    X(SDL_UpdateWindowSurface)                                                                  \
    X(SDL_UpdateWindowSurfaceRects)                                                             \
    X(SDL_CreateRGBSurfaceWithFormatFrom)                                                       \
    X(SDL_FreeSurface)                                                                          \
    X(SDL_UpperBlit)                                                                            \
    X(SDL_UpperBlitScaled)                                                                      \
    X(SDL_FillRect)                                                                             \
    X(SDL_SetSurfaceBlendMode)                                                                  \
    X(SDL_StartTextInput)                                                                       \
    X(SDL_PumpEvents)                                                                           \
    X(SDL_PeepEvents)                                                                           \
    X(SDL_WaitEventTimeout)                                                                     \
    X(SDL_RegisterEvents)                                                                       \
    X(SDL_PushEvent)                                                                            \
    X(SDL_OpenAudioDevice)                                                                      \
    X(SDL_CloseAudioDevice)                                                                     \
    X(SDL_PauseAudioDevice)                                                                     \
    X(SDL_QueueAudio)                                                                           \
    X(SDL_CreateSystemCursor)                                                                   \
    X(SDL_FreeCursor)                                                                           \
    X(SDL_CreateColorCursor)                                                                    \
    X(SDL_SetCursor)                                                                            \
    X(SDL_ShowCursor)                                                                           \
    X(SDL_SetClipboardText)                                                                     \
    X(SDL_HasClipboardText)                                                                     \
    X(SDL_GetClipboardText)                                                                     \
    X(SDL_free)

// A table of pointers, all null until the loader binds them, so calls read as
// library->SDL_CreateWindow(...) and the program never links against SDL2 itself.
struct SdlLibrary {
// decltype(&::name) takes the exact signature from SDL.h, so a call through the member is
// type-checked like a direct call; the :: picks the header's global function, not the member being
// declared.
#define HOST_SDL_MEMBER(name) decltype(&::name) name = nullptr;
    HOST_SDL_FUNCTIONS(HOST_SDL_MEMBER)
#undef HOST_SDL_MEMBER
};

// The loaded library, or null when SDL2 is not installed or lacks a function.
const SdlLibrary* sdl_library();

} // namespace host
