#pragma once
// Keys as a user presses them on the headless host: one key with a shift key
// held, or letters and digits typed one key at a time (capitals with Shift).
// A short pause before each key lets it reach the window that has the focus by then.
#include <cctype>
#include <cstdint>

#include "host/event.h"
#include "host/headless_display.h"

namespace host::testing {

inline void PressKey(HeadlessDisplay& display, std::uint16_t key, std::uint16_t held = 0,
                     bool pause = true) {
    if (pause)
        display.wait(20);
    if (held)
        display.key_press(held);
    display.key(key);
    if (held)
        display.key_release(held);
}

inline void TypeKeys(HeadlessDisplay& display, const char* text, bool pause = true) {
    static constexpr std::uint16_t letters[26] = {
        scan::A, scan::B, scan::C, scan::D, scan::E, scan::F, scan::G, scan::H, scan::I,
        scan::J, scan::K, scan::L, scan::M, scan::N, scan::O, scan::P, scan::Q, scan::R,
        scan::S, scan::T, scan::U, scan::V, scan::W, scan::X, scan::Y, scan::Z};
    for (const char* c = text; *c; ++c) {
        const auto u = static_cast<unsigned char>(*c);
        if (std::isdigit(u))
            PressKey(display, u == '0' ? scan::Digit0 : std::uint16_t(scan::Digit1 + (u - '1')), 0,
                     pause);
        else if (std::isalpha(u))
            PressKey(display, letters[std::tolower(u) - 'a'], std::isupper(u) ? scan::LeftShift : 0,
                     pause);
    }
}

} // namespace host::testing
