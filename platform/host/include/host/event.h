#pragma once
// Input from the host, in the terms the old programs expect: keys by their PC
// (set 1) scan codes, extended keys with the 0xE0 prefix in the high byte,
// typed text as Unicode code points, mouse in frame-buffer pixels.
#include <cstdint>

namespace host {

enum class EventType : std::uint8_t {
    KeyDown,
    KeyUp,
    Text,
    MouseMove,
    MouseDown,
    MouseUp,
    Wheel,
    Quit,
};

// Mouse buttons as bits, so that a state can hold several.
enum MouseButton : std::uint8_t {
    kButtonLeft = 1,
    kButtonRight = 2,
    kButtonMiddle = 4,
};

struct Event {
    EventType type = EventType::Quit;
    std::uint16_t scancode = 0; // KeyDown, KeyUp
    bool repeat = false;        // KeyDown from auto-repeat
    char32_t text = 0;          // Text
    int x = 0, y = 0;           // mouse events: position in the frame buffer
    std::uint8_t button = 0;    // MouseDown, MouseUp: the button that changed
    std::uint8_t buttons = 0;   // mouse events: buttons held after the event
    int wheel = 0;              // Wheel: positive away from the user
};

// PC scan codes (set 1) of the keys the programs name.
namespace scan {
inline constexpr std::uint16_t kExtended = 0xE000;
inline constexpr std::uint16_t Escape = 0x01, Backspace = 0x0E, Tab = 0x0F, Enter = 0x1C,
                               LeftCtrl = 0x1D, LeftShift = 0x2A, RightShift = 0x36,
                               LeftAlt = 0x38, Space = 0x39, CapsLock = 0x3A, F1 = 0x3B,
                               F2 = 0x3C, F3 = 0x3D, F4 = 0x3E, F5 = 0x3F, F6 = 0x40, F7 = 0x41,
                               F8 = 0x42, F9 = 0x43, F10 = 0x44, NumLock = 0x45,
                               ScrollLock = 0x46, F11 = 0x57, F12 = 0x58;
inline constexpr std::uint16_t A = 0x1E, B = 0x30, C = 0x2E, D = 0x20, E = 0x12, F = 0x21,
                               G = 0x22, H = 0x23, I = 0x17, J = 0x24, K = 0x25, L = 0x26,
                               M = 0x32, N = 0x31, O = 0x18, P = 0x19, Q = 0x10, R = 0x13,
                               S = 0x1F, T = 0x14, U = 0x16, V = 0x2F, W = 0x11, X = 0x2D,
                               Y = 0x15, Z = 0x2C;
inline constexpr std::uint16_t Digit1 = 0x02, Digit0 = 0x0B; // 1..9 are 0x02..0x0A
inline constexpr std::uint16_t RightCtrl = kExtended | 0x1D, RightAlt = kExtended | 0x38,
                               Home = kExtended | 0x47, Up = kExtended | 0x48,
                               PageUp = kExtended | 0x49, Left = kExtended | 0x4B,
                               Right = kExtended | 0x4D, End = kExtended | 0x4F,
                               Down = kExtended | 0x50, PageDown = kExtended | 0x51,
                               Insert = kExtended | 0x52, Delete = kExtended | 0x53,
                               KeypadEnter = kExtended | 0x1C, KeypadDivide = kExtended | 0x35;
} // namespace scan

} // namespace host
