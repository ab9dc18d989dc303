#pragma once
// The screen in text mode: characters and attributes written straight into
// the adapter's text buffer, the cursor shape, scrolling and blinking.
#include <cstdint>

namespace mostrel {

enum TextAdapter : std::uint8_t {
    kAdapterEga = 0,
    kAdapterVga = 1,
    kAdapterMono = 2,
    kAdapterCga = 3
};

class TextScreen {
public:
    // Probes the adapter and the keyboard of the bound machine.
    TextScreen();
    // Blinking is turned back on at the end.
    ~TextScreen();
    TextScreen(const TextScreen&) = delete;
    TextScreen& operator=(const TextScreen&) = delete;

    // Column 0-79, row 0-24; anything else is ignored.
    void Put(int column, int row, std::uint8_t character, std::uint8_t attribute);
    // n lines of cursor from the bottom of the cell; 0 hides it.
    void CursorShape(int n);
    // Down for positive lines, up for negative.
    void Scroll(int lines, std::uint8_t attribute, int left, int top, int width, int height);
    void BlinkOn();
    void BlinkOff();

    std::uint16_t segment = 0xB800;
    std::uint16_t status_port = 0x3DA;
    std::uint8_t adapter = kAdapterVga;
    bool enhanced_keyboard = false;
    std::uint8_t key_function_offset = 0;
};

} // namespace mostrel
