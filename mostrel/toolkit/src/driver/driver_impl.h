#pragma once
// Inside the graphics driver: the adapter's registers and memory as the driver
// reaches them, and the plotters shared by the drawing commands.
#include <cstdint>

#include "mostrel/graphics_driver.h"
#include "pc/machine.h"

namespace mostrel {

// Single-bit masks by x mod 8, and left-edge masks (right-edge masks are their complements).
inline constexpr std::uint8_t kBitMask[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
inline constexpr std::uint8_t kLeftMask[8] = {0xFF, 0x7F, 0x3F, 0x1F, 0x0F, 0x07, 0x03, 0x01};

enum Recorder { kDraw = 0, kPolygonEdges = 1, kRegionLeft = 2, kRegionRight = 3 };

struct GraphicsDriver::Impl {
    // Registers by index, as the driver writes them: index and data in one word.
    static void gc(GraphicsDriver& d, int index, int value) {
        d.bit_mask_written_ = -1;
        d.m_.out16(0x3CE, std::uint16_t((value & 0xFF) << 8 | index));
    }
    static void seq(GraphicsDriver& d, int index, int value) {
        d.m_.out16(0x3C4, std::uint16_t((value & 0xFF) << 8 | index));
    }
    static void crtc(GraphicsDriver& d, int index, int value) {
        d.m_.out16(0x3D4, std::uint16_t((value & 0xFF) << 8 | index));
    }
    // Selects the bit-mask register at 3CEh for bit_mask.
    static void select_bit_mask(GraphicsDriver& d) {
        d.bit_mask_written_ = -1;
        d.m_.out8(0x3CE, 8);
    }
    // The bit mask, once select_bit_mask is done; a mask the register holds
    // already is not written again (a vertical line keeps one mask).
    static void bit_mask(GraphicsDriver& d, int mask) {
        mask &= 0xFF;
        if (mask == d.bit_mask_written_)
            return;
        d.bit_mask_written_ = mask;
        d.m_.out8(0x3CF, std::uint8_t(mask));
    }

    static std::uint16_t offset(const GraphicsDriver& d, int x, int y) {
        return std::uint16_t(y * d.state_.bytes_per_line + (x >> 3));
    }
    // Loads the latches from the write page and writes one byte there.
    static void latch_write(GraphicsDriver& d, std::uint16_t off, int value) {
        const std::uint16_t seg = d.state_.write_segment;
        d.m_.read8(seg, off);
        d.m_.write8(seg, off, std::uint8_t(value));
    }

    // The state commands and the line, as the entry and the wrappers run them.
    static void write_mode(GraphicsDriver& d, int function) { d.state_.function = function & 3; }
    static void pen_colour(GraphicsDriver& d, int colour) { d.state_.pen = colour & 15; }
    static void move_to(GraphicsDriver& d, int x, int y) {
        d.state_.position = {std::int16_t(x), std::int16_t(y)};
    }
    static void line_style(GraphicsDriver& d, std::uint16_t style) {
        d.state_.style = d.state_.running_style = style;
        d.state_.styled = style != 0xFFFF;
    }
    static void line_to(GraphicsDriver& d, int x, int y) {
        d.state_.running_style = d.state_.style;
        begin_draw(d);
        line(d, d.state_.position.x, d.state_.position.y, x, y);
        end_draw(d);
    }

    // Write mode 2 with the write function, bit-mask register selected.
    static void begin_draw(GraphicsDriver& d);
    static void begin_draw_replace(GraphicsDriver& d);
    // Write mode 0, replace, bit mask FFh.
    static void end_draw(GraphicsDriver& d);

    // One pixel in write mode 2 (begin_draw done).
    static void put(GraphicsDriver& d, int x, int y, int colour) {
        const std::uint16_t off = offset(d, x, y);
        bit_mask(d, kBitMask[x & 7]);
        latch_write(d, off, colour & 15);
    }
    // The current plotter: solid or styled, or the span recorder.
    static void plot(GraphicsDriver& d, int x, int y);
    // A style step without a pixel (clipped or skipped points).
    static void style_step(GraphicsDriver& d);
    static void record(GraphicsDriver& d, int x, int y);

    // Bresenham from (x0, y0) to (x1, y1), both ends included.
    static void line(GraphicsDriver& d, int x0, int y0, int x1, int y1);
    // A polyline's segments (each plots its end twice).
    static void polyline(GraphicsDriver& d, std::span<const std::int16_t> points, std::size_t n);
    // The span filler for row y from x1 to x2 inclusive (solid or patterned).
    static void span(GraphicsDriver& d, int y, int x1, int x2);
    static void solid_span(GraphicsDriver& d, int y, int x1, int x2, int colour);
    static void pattern_span(GraphicsDriver& d, int y, int x1, int x2);
    static void bar(GraphicsDriver& d, int x1, int y1, int x2, int y2);
    static void fill_spans(GraphicsDriver& d, int first, int last);
    static void reset_spans(GraphicsDriver& d, int left, int right);
    // Bitmap rows at (x, y + row) in pen and background colours.
    static void glyph_row(GraphicsDriver& d, int x, int y, int bits);
    static void text(GraphicsDriver& d, std::span<const std::uint8_t> codes, int first, int last,
                     bool advance);

    static void set_mode(GraphicsDriver& d, int mode);
    static void pages(GraphicsDriver& d, int read_page, int write_page);
    static void show_page(GraphicsDriver& d, int page);
    static void set_start(GraphicsDriver& d, std::uint16_t start);
    static void wait_retrace(GraphicsDriver& d);
    static void clear(GraphicsDriver& d);
    static void load_rom_font(GraphicsDriver& d, int height, std::uint16_t* seg,
                              std::uint16_t* off, bool select);
    static int get_pixel(GraphicsDriver& d, int x, int y);
    static void fill_pattern(GraphicsDriver& d, std::span<const std::uint8_t> pattern);
    static void run(GraphicsDriver& d, int colour, int length, int direction);
    static void get_image(GraphicsDriver& d, int w, int h, std::span<std::uint8_t> out,
                          bool packed);
    static void put_image(GraphicsDriver& d, int w, int h, std::span<const std::uint8_t> in,
                          bool packed);
    static void block_move(GraphicsDriver& d, int sx, int sy, int dx, int dy, int w, int h);
    static void conic(GraphicsDriver& d, Point centre, std::int32_t a, std::int32_t b,
                      std::int32_t c, std::int64_t f, const Rect& clip, Point start, Point end);
};

} // namespace mostrel
