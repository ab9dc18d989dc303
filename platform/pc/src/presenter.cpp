#include "pc/presenter.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "pc/rom_fonts.h"
#include "pc/vga.h"

namespace pc {

ScreenGeometry screen_geometry(const Vga& vga) {
    const CrtController& crtc = vga.crtc();
    ScreenGeometry g;
    g.text = !vga.graphics().graphics();
    g.cell_width = (g.text && !vga.sequencer().eight_dot()) ? 9 : 8;
    g.width = std::clamp(crtc.columns() * g.cell_width, 8, 2048);
    g.height = std::clamp(crtc.scan_lines(), 1, 2048);
    g.row_repeat = (crtc.max_scan_line() + 1) * (crtc.double_scan() ? 2 : 1);
    return g;
}

namespace {
// Host colours of the sixteen pixel values: plane enable, palette, colour table.
std::array<std::uint32_t, 16> colours(const Vga& vga) {
    const AttributeController& ac = vga.attributes();
    std::array<std::uint32_t, 16> lut;
    for (int c = 0; c < 16; ++c)
        lut[std::size_t(c)] = vga.dac().colour(ac.dac_index(c & ac.plane_enable()));
    return lut;
}
} // namespace

Presenter::Presenter() {
    // Byte j of spread_[b] is bit (7 - j) of b: one plane's eight pixels, leftmost first.
    for (int b = 0; b < 256; ++b) {
        std::uint64_t v = 0;
        for (int j = 0; j < 8; ++j)
            if (b & (0x80 >> j))
                v |= std::uint64_t(1) << (8 * j);
        spread_[std::size_t(b)] = v;
    }
}

void Presenter::render(const Vga& vga, const RomFonts& fonts, const CursorOverlay& cursor,
                       std::uint64_t now_ms, host::FrameBuffer& frame) {
    const ScreenGeometry g = screen_geometry(vga);
    if (frame.width() != g.width || frame.height() != g.height)
        frame.resize(g.width, g.height);
    if (!vga.attributes().display_on() || vga.sequencer().screen_off()) {
        std::fill(frame.data(), frame.data() + std::size_t(g.width) * std::size_t(g.height), 0u);
        return;
    }
    if (g.text)
        render_text(vga, fonts, g, cursor, now_ms, frame);
    else
        render_graphics(vga, g, cursor, frame);
}

namespace {
// The host colours of two neighbouring pixels as they lie in a row, by the
// pair's values a | b << 4 (a the left one).
using PairColours = std::array<std::uint64_t, 256>;
void pair_colours(const std::array<std::uint32_t, 16>& lut, PairColours& pairs) {
    for (std::size_t a = 0; a < 16; ++a)
        for (std::size_t b = 0; b < 16; ++b)
            pairs[a | b << 4] = std::bit_cast<std::uint64_t>(std::array{lut[a], lut[b]});
}

// Eight pixel values (one a byte, leftmost first) to host colours, two at a
// time: the values of pixels 2k and 2k + 1 are both below 16, so v | v >> 4
// holds each pair as one byte at byte 2k.
inline void put_cell(std::uint64_t v, const PairColours& pairs, std::uint32_t* out) {
    const std::uint64_t t = v | v >> 4;
    for (int k = 0; k < 4; ++k) {
        const std::uint64_t two = pairs[(t >> (16 * k)) & 0xFF];
        std::memcpy(out + 2 * k, &two, sizeof two);
    }
}
} // namespace

void Presenter::render_graphics(const Vga& vga, const ScreenGeometry& g,
                                const CursorOverlay& cursor, host::FrameBuffer& frame) {
    const CrtController& crtc = vga.crtc();
    const AttributeController& ac = vga.attributes();
    const std::array<std::uint32_t, 16> lut = colours(vga);
    const std::uint32_t* vram = vga.planes();
    // Locals: the row stores could alias the geometry's fields, forcing reloads.
    const int cells = g.width / 8;
    const int bytes = cells + 1;
    const std::uint32_t stride = std::uint32_t(crtc.offset()) * 2;
    const int split = crtc.line_compare();
    const int pan = ac.panning() & 7;
    std::vector<std::uint8_t> index(std::size_t(bytes) * 8);
    PairColours pairs;
    pair_colours(lut, pairs);
    for (int y = 0; y < g.height; ++y) {
        std::uint32_t address;
        int shift = pan;
        int pixel_row;
        if (y > split) {
            pixel_row = (y - split - 1) / g.row_repeat;
            address = std::uint32_t(pixel_row) * stride;
            if (ac.split_resets_panning())
                shift = 0;
        } else {
            pixel_row = y / g.row_repeat;
            address = crtc.start_address() + std::uint32_t(pixel_row) * stride;
        }
        std::uint32_t* out = frame.row(y);
        const bool cursor_row =
            cursor.visible && unsigned(y / g.row_repeat - (cursor.y - cursor.hot_y)) < 16u;
        if (shift == 0 && !cursor_row && g.width % 8 == 0) {
            // The common row: eight pixels straight from each address, no panning
            // and no cursor to lay over them.
            const std::uint32_t start = address & 0xFFFF;
            if (start + std::uint32_t(cells) <= 0x10000) {
                // A row that does not wrap reads its words in order.
                const std::uint32_t* src = vram + start;
                for (int i = 0; i < cells; ++i, out += 8)
                    put_cell(pixel_values(src[i]), pairs, out);
            } else {
                for (int i = 0; i < cells; ++i, out += 8)
                    put_cell(pixel_values(vram[(address + std::uint32_t(i)) & 0xFFFF]), pairs, out);
            }
            continue;
        }
        std::uint8_t* out_index = index.data();
        for (int i = 0; i < bytes; ++i) {
            const std::uint64_t v = pixel_values(vram[(address + std::uint32_t(i)) & 0xFFFF]);
            for (int j = 0; j < 8; ++j)
                out_index[j] = std::uint8_t(v >> (8 * j));
            out_index += 8;
        }
        std::uint8_t* row_index = index.data() + shift;
        if (cursor.visible) {
            const int cursor_row = y / g.row_repeat - (cursor.y - cursor.hot_y);
            if (cursor_row >= 0 && cursor_row < 16) {
                const std::uint16_t sm = cursor.screen_mask[std::size_t(cursor_row)];
                const std::uint16_t cm = cursor.cursor_mask[std::size_t(cursor_row)];
                const int x0 = cursor.x - cursor.hot_x;
                for (int b = 0; b < 16; ++b) {
                    const int x = x0 + b;
                    if (x < 0 || x >= g.width)
                        continue;
                    const std::uint16_t bit = std::uint16_t(0x8000 >> b);
                    std::uint8_t c = row_index[x];
                    if (!(sm & bit))
                        c = 0;
                    if (cm & bit)
                        c ^= 0x0F;
                    row_index[x] = c;
                }
            }
        }
        for (int x = 0; x < g.width; ++x)
            out[x] = lut[row_index[x] & 0x0F];
    }
}

void Presenter::render_text(const Vga& vga, const RomFonts& fonts, const ScreenGeometry& g,
                            const CursorOverlay& cursor, std::uint64_t now_ms,
                            host::FrameBuffer& frame) {
    const CrtController& crtc = vga.crtc();
    const AttributeController& ac = vga.attributes();
    const int dots = g.cell_width;
    const int cell_height = crtc.max_scan_line() + 1;
    const int font_height = cell_height <= 8 ? 8 : cell_height <= 14 ? 14 : 16;
    const auto font = fonts.font(font_height);
    const int columns = g.width / dots;
    const std::uint32_t stride = std::uint32_t(crtc.offset()) * 2;
    // About 1.9 blinks a second for characters, twice that for the cursor.
    const bool blink_phase = (now_ms / 267) % 2 == 0;
    const bool cursor_phase = (now_ms / 133) % 2 == 0;
    const std::array<std::uint32_t, 16> lut = colours(vga);
    const int mouse_cell = cursor.visible ? (cursor.y / 8) * columns + cursor.x / 8 : -1;

    for (int y = 0; y < g.height; ++y) {
        const int text_row = y / g.row_repeat;
        const int line = (y % g.row_repeat) / (crtc.double_scan() ? 2 : 1);
        std::uint32_t* out = frame.row(y);
        for (int c = 0; c < columns; ++c) {
            const std::uint32_t cell =
                (crtc.start_address() + std::uint32_t(text_row) * stride + std::uint32_t(c)) &
                0x7FFF;
            std::uint8_t ch = vga.plane(0, cell * 2);
            std::uint8_t attr = vga.plane(1, cell * 2 + 1);
            if (text_row * columns + c == mouse_cell) {
                const std::uint16_t word = std::uint16_t(
                    ((attr << 8 | ch) & cursor.text_screen_mask) ^ cursor.text_cursor_mask);
                ch = std::uint8_t(word);
                attr = std::uint8_t(word >> 8);
            }
            int fg = attr & 0x0F, bg = attr >> 4;
            bool hide = false;
            if (ac.blink()) {
                bg &= 7;
                hide = (attr & 0x80) && !blink_phase;
            }
            std::uint8_t bits =
                line < font_height
                    ? font[std::size_t(ch) * std::size_t(font_height) + std::size_t(line)]
                    : 0;
            if (ac.monochrome() && (attr & 0x07) == 1 && line == crtc.underline_row())
                bits = 0xFF;
            if (hide)
                bits = 0;
            if (cell == crtc.cursor_location() && !crtc.cursor_off() && cursor_phase &&
                line >= crtc.cursor_start() && line <= crtc.cursor_end())
                bits = 0xFF;
            const std::uint32_t f = lut[std::size_t(fg)], b = lut[std::size_t(bg)];
            std::uint32_t* px = out + c * dots;
            for (int j = 0; j < 8; ++j)
                px[j] = (bits & (0x80 >> j)) ? f : b;
            if (dots == 9)
                px[8] = (ac.line_graphics() && ch >= 0xC0 && ch <= 0xDF && (bits & 1)) ? f : b;
        }
        for (int x = columns * dots; x < g.width; ++x)
            out[x] = 0;
    }
}

} // namespace pc
