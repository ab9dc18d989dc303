#pragma once
// Turns the adapter's state into a host picture: the planes of a 16-colour mode
// through palette and colour table (start address, line compare, panning, plane
// enable), or the text screen in the ROM font with cursor and blink; the mouse
// cursor goes on top.
#include <array>
#include <cstdint>
#include <string>

#include "host/frame_buffer.h"

namespace pc {

class Vga;
class RomFonts;

// The mouse cursor as the presenter draws it.
struct CursorOverlay {
    bool visible = false;
    int x = 0, y = 0; // mode pixels (graphics) or the 8x8 virtual grid (text)
    int hot_x = 0, hot_y = 0;
    std::array<std::uint16_t, 16> screen_mask{};
    std::array<std::uint16_t, 16> cursor_mask{};
    std::uint16_t text_screen_mask = 0x77FF;
    std::uint16_t text_cursor_mask = 0x7700;
    friend bool operator==(const CursorOverlay&, const CursorOverlay&) = default;
};

struct ScreenGeometry {
    bool text = false;
    int width = 0;      // pixels
    int height = 0;     // scan lines
    int row_repeat = 1; // scan lines per pixel row (graphics) or per character row (text)
    int cell_width = 8; // pixels per character clock
};

ScreenGeometry screen_geometry(const Vga& vga);

class Presenter {
public:
    Presenter();
    // Renders the current picture into frame (resized to the mode); now_ms drives blinking.
    void render(const Vga& vga, const RomFonts& fonts, const CursorOverlay& cursor,
                std::uint64_t now_ms, host::FrameBuffer& frame);

private:
    void render_graphics(const Vga& vga, const ScreenGeometry& g, const CursorOverlay& cursor,
                         host::FrameBuffer& frame);
    void render_text(const Vga& vga, const RomFonts& fonts, const ScreenGeometry& g,
                     const CursorOverlay& cursor, std::uint64_t now_ms, host::FrameBuffer& frame);

    // The eight pixel values of one address's four plane bytes, one a byte.
    std::uint64_t pixel_values(std::uint32_t w) const {
        return spread_[w & 0xFF] | spread_[(w >> 8) & 0xFF] << 1 |
               spread_[(w >> 16) & 0xFF] << 2 | spread_[w >> 24] << 3;
    }

    std::array<std::uint64_t, 256> spread_{};
};

} // namespace pc
