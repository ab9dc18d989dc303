#pragma once
#include <SDL_scancode.h>

#include <cstdint>

namespace host {
// The PC (set 1) scan code of an SDL key, 0 for keys a PC keyboard lacks.
std::uint16_t pc_scancode(SDL_Scancode code);
} // namespace host
