/*
 * Provides the video BIOS services of the emulated PC on top of Vga and Memory. The BIOS data area
 * is the working state: set_mode writes mode, columns, rows, character height, page size and
 * cursor positions there, and the other calls read them back instead of keeping members. Text
 * modes keep characters in plane 0 at even offsets and attributes in plane 1 at the following odd
 * offset. Graphics output goes bit by bit through put_pixel, with glyphs from the ROM fonts the
 * constructor copies into memory, and interrupt() dispatches on AH to these helpers.
 */
#include "pc/video_bios.h"

#include <array>

#include "pc/bios_data_area.h"
#include "pc/memory.h"
#include "pc/rom_fonts.h"
#include "pc/vga.h"

namespace pc {

namespace {

enum class ColourTable { Ega, Cga, Mono };

// seq, crtc, attr and gc are loaded by set_mode in index order, and colours picks how the first 64
// DAC entries are filled.
struct ModeSpec {
    std::uint8_t mode;
    bool text;
    int columns, rows, char_height;
    // Bytes per display page; page n starts at n times this in cell_offset and function 05h.
    std::uint16_t page_size;
    std::uint8_t misc;
    std::array<std::uint8_t, 5> seq;
    std::array<std::uint8_t, 25> crtc;
    std::array<std::uint8_t, 21> attr;
    std::array<std::uint8_t, 9> gc;
    ColourTable colours;
};

// Register values a VGA BIOS loads for each mode it sets here.
constexpr ModeSpec kModes[] = {
    {0x03,
     true,
     80,
     25,
     16,
     0x1000,
     0x67,
     {0x03, 0x00, 0x03, 0x00, 0x02},
     {0x5F, 0x4F, 0x50, 0x82, 0x55, 0x81, 0xBF, 0x1F, 0x00, 0x4F, 0x0D, 0x0E, 0x00,
      0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x1F, 0x96, 0xB9, 0xA3, 0xFF},
     {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A,
      0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x0C, 0x00, 0x0F, 0x08, 0x00},
     {0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x0E, 0x00, 0xFF},
     ColourTable::Ega},
    {0x07,
     true,
     80,
     25,
     16,
     0x1000,
     0x66,
     {0x03, 0x00, 0x03, 0x00, 0x02},
     {0x5F, 0x4F, 0x50, 0x82, 0x55, 0x81, 0xBF, 0x1F, 0x00, 0x4F, 0x0D, 0x0E, 0x00,
      0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x0F, 0x96, 0xB9, 0xA3, 0xFF},
     {0x00, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x10, 0x18, 0x18,
      0x18, 0x18, 0x18, 0x18, 0x18, 0x0E, 0x00, 0x0F, 0x08, 0x00},
     {0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x0A, 0x00, 0xFF},
     ColourTable::Mono},
    {0x0E,
     false,
     80,
     25,
     8,
     0x4000,
     0x63,
     {0x01, 0x01, 0x0F, 0x00, 0x06},
     {0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0xBF, 0x1F, 0x00, 0xC0, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x00, 0x96, 0xB9, 0xE3, 0xFF},
     {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x10, 0x11, 0x12,
      0x13, 0x14, 0x15, 0x16, 0x17, 0x01, 0x00, 0x0F, 0x00, 0x00},
     {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x0F, 0xFF},
     ColourTable::Cga},
    {0x10,
     false,
     80,
     25,
     14,
     0x8000,
     0xA3,
     {0x01, 0x01, 0x0F, 0x00, 0x06},
     {0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0xBF, 0x1F, 0x00, 0x40, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x83, 0x85, 0x5D, 0x28, 0x0F, 0x63, 0xBA, 0xE3, 0xFF},
     {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A,
      0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x01, 0x00, 0x0F, 0x00, 0x00},
     {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x0F, 0xFF},
     ColourTable::Ega},
    {0x12,
     false,
     80,
     30,
     16,
     0xA000,
     0xE3,
     {0x01, 0x01, 0x0F, 0x00, 0x06},
     {0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0x0B, 0x3E, 0x00, 0x40, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0xEA, 0x8C, 0xDF, 0x28, 0x00, 0xE7, 0x04, 0xE3, 0xFF},
     {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A,
      0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x01, 0x00, 0x0F, 0x00, 0x00},
     {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x0F, 0xFF},
     ColourTable::Ega},
};

// Any mode not listed returns nullptr, and set_mode then refuses the request.
const ModeSpec* find_mode(std::uint8_t mode) {
    for (const ModeSpec& m : kModes)
        if (m.mode == mode)
            return &m;
    return nullptr;
}

// Colour-table entries from the two-bit components of the palette value.
std::array<std::uint8_t, 3> ega_colour(int v) {
    // Each component takes its high bit from bits 0-2 and its low bit from bits 3-5, scaled by 21
    // onto 0-63: v = 04h gives {42, 0, 0} and v = 3Fh gives {63, 63, 63}.
    auto c = [v](int high, int low) {
        return std::uint8_t((((v >> high) & 1) * 2 + ((v >> low) & 1)) * 21);
    };
    return {c(2, 5), c(1, 4), c(0, 3)};
}

// 200-line modes read the palette value as IRGB, with brown for colour 6.
std::array<std::uint8_t, 3> cga_colour(int v) {
    const std::uint8_t i = (v & 0x10) ? 21 : 0;
    std::uint8_t r = std::uint8_t(((v & 4) ? 42 : 0) + i), g = std::uint8_t(((v & 2) ? 42 : 0) + i),
                 b = std::uint8_t(((v & 1) ? 42 : 0) + i);
    // Without intensity, colour 6 would be {42, 42, 0}, and its green is lowered to 21. With bit 4
    // set, 16h stays {63, 63, 21}.
    if ((v & 0x07) == 6 && !(v & 0x10))
        g = 21;
    return {r, g, b};
}

std::array<std::uint8_t, 3> mono_colour(int v) {
    // Only bits 3 and 4 count: both set give 63, either one alone 42, neither 0.
    const std::uint8_t level = (v & 0x10) ? ((v & 0x08) ? 63 : 42) : ((v & 0x08) ? 42 : 0);
    return {level, level, level};
}

// Byte offsets of vectors 43h and 1Fh in the interrupt table at address 0, four bytes each, with
// the offset word first and the segment word second.
constexpr std::uint32_t kIvt43 = 0x43 * 4;
constexpr std::uint32_t kIvt1F = 0x1F * 4;

} // namespace

// Copies every ROM font height into memory at its offset in RomFonts::kSegment. It then points
// vector 1Fh at characters 128-255 of the 8-line font (offset plus 128 * 8 bytes) and seeds the
// video bytes of the data area.
VideoBios::VideoBios(Memory& memory, Vga& vga, const RomFonts& fonts)
    : memory_(memory), vga_(vga), fonts_(fonts) {
    for (int h : RomFonts::kHeights) {
        auto glyphs = fonts.font(h);
        memory_.load_rom(linear(RomFonts::kSegment, RomFonts::offset_of(h)), glyphs);
    }
    memory_.write16(kIvt1F, std::uint16_t(RomFonts::offset_of(8) + 128 * 8));
    memory_.write16(kIvt1F + 2, RomFonts::kSegment);
    memory_.write8(bda::kSegment, bda::kEgaInfo, 0x60);
    memory_.write8(bda::kSegment, bda::kEgaSwitches, 0x09);
    memory_.write8(bda::kSegment, bda::kVgaFlags, 0x11);
    memory_.write8(bda::kSegment, bda::kDisplayCombination, 0x08);
}

std::uint8_t VideoBios::mode() const {
    return memory_.read8(bda::kSegment, bda::kVideoMode);
}

// Bit 7 is masked so a mode stored with the keep-memory bit still counts; only modes 03h and 07h
// are text.
bool VideoBios::text_mode() const {
    const std::uint8_t m = mode() & 0x7F;
    return m == 0x03 || m == 0x07;
}

int VideoBios::columns() {
    return memory_.read16(bda::kSegment, bda::kColumns);
}
// The data area holds the last row number, so 24 there means 25 rows.
int VideoBios::rows() {
    return memory_.read8(bda::kSegment, bda::kRows) + 1;
}
int VideoBios::char_height() {
    return memory_.read16(bda::kSegment, bda::kCharHeight);
}

// Modes not in kModes return false with nothing changed. With bit 7 of the request clear, video
// memory is cleared, and in text modes the first 32 KiB are filled with spaces on attribute 07h.
bool VideoBios::set_mode(std::uint8_t request) {
    const ModeSpec* spec = find_mode(request & 0x7F);
    if (!spec)
        return false;
    Sequencer& seq = vga_.sequencer();
    for (int i = 0; i < 5; ++i)
        seq.set(i, spec->seq[std::size_t(i)]);
    vga_.set_misc_output(spec->misc);
    CrtController& crtc = vga_.crtc();
    for (int i = 0; i < CrtController::kRegisters; ++i)
        crtc.set(i, spec->crtc[std::size_t(i)]);
    AttributeController& ac = vga_.attributes();
    for (int i = 0; i < AttributeController::kRegisters; ++i)
        ac.set(i, spec->attr[std::size_t(i)]);
    ac.set_display_on(true);
    ac.reset_flip_flop();
    GraphicsController& gc = vga_.graphics();
    for (int i = 0; i < GraphicsController::kRegisters; ++i)
        gc.set(i, spec->gc[std::size_t(i)]);
    Dac& dac = vga_.dac();
    dac.write_pel_mask(0xFF);
    // Entries 0-63 come from the mode's colour table indexed by i & 3Fh, and entries 64-255 are
    // set to black.
    for (int i = 0; i < 256; ++i) {
        const int v = i & 0x3F;
        auto c = spec->colours == ColourTable::Ega   ? ega_colour(v)
                 : spec->colours == ColourTable::Cga ? cga_colour(v)
                                                     : mono_colour(v);
        if (i >= 64)
            c = {0, 0, 0};
        dac.set(i, c[0], c[1], c[2]);
    }
    if (!(request & 0x80)) {
        vga_.clear_memory();
        if (spec->text)
            for (std::uint32_t off = 0; off < 0x8000; off += 2) {
                vga_.set_plane(0, off, 0x20);
                vga_.set_plane(1, off + 1, 0x07);
            }
    }
    vga_.mark_dirty();

    const std::uint16_t s = bda::kSegment;
    // The mode byte holds the mode alone; whether memory was kept is bit 7 of the
    // EGA information byte, which function 0Fh adds back.
    memory_.write8(s, bda::kVideoMode, spec->mode);
    const std::uint8_t info = memory_.read8(s, bda::kEgaInfo);
    memory_.write8(s, bda::kEgaInfo, std::uint8_t((info & 0x7F) | (request & 0x80)));
    memory_.write16(s, bda::kColumns, std::uint16_t(spec->columns));
    memory_.write16(s, bda::kPageSize, spec->page_size);
    memory_.write16(s, bda::kPageStart, 0);
    // All eight pages' cursors go to row 0, column 0.
    for (int p = 0; p < 8; ++p)
        memory_.write16(s, std::uint16_t(bda::kCursorPos + 2 * p), 0);
    memory_.write8(s, bda::kActivePage, 0);
    // Bit 0 of the mode's misc output value decides which CRTC base is recorded.
    memory_.write16(s, bda::kCrtcBase, (spec->misc & 1) ? 0x3D4 : 0x3B4);
    memory_.write8(s, bda::kModeControl, spec->text ? 0x29 : 0x09);
    memory_.write8(s, bda::kRows, std::uint8_t(spec->rows - 1));
    memory_.write16(s, bda::kCharHeight, std::uint16_t(spec->char_height));
    memory_.write8(s, bda::kDisplayCombination, spec->mode == 0x07 ? 0x07 : 0x08);
    // The graphics font vector points at the ROM font of the mode's character height.
    memory_.write16(kIvt43, RomFonts::offset_of(spec->char_height));
    memory_.write16(kIvt43 + 2, RomFonts::kSegment);
    if (spec->text)
        set_cursor_shape(0x06, 0x07);
    else
        memory_.write16(s, bda::kCursorShape, 0);
    // Runs after the page start and cursor positions above are zeroed, so the hardware cursor
    // lands on cell 0.
    sync_cursor();
    return true;
}

void VideoBios::set_cursor_shape(std::uint8_t start, std::uint8_t end) {
    memory_.write16(bda::kSegment, bda::kCursorShape, std::uint16_t(start << 8 | end));
    const int h = char_height();
    int s = start & 0x1F, e = end & 0x1F;
    // Cursor emulation: shapes given for an 8-line cell are scaled to the font.
    if (h > 8 && s <= 7 && e <= 7) {
        s = s * h / 8;
        e = (e + 1) * h / 8 - 1;
    }
    vga_.crtc().set(0x0A, std::uint8_t((start & 0x20) | s));
    vga_.crtc().set(0x0B, std::uint8_t(e));
    vga_.mark_dirty();
}

void VideoBios::sync_cursor() {
    const int page = memory_.read8(bda::kSegment, bda::kActivePage) & 7;
    const std::uint16_t pos =
        memory_.read16(bda::kSegment, std::uint16_t(bda::kCursorPos + 2 * page));
    // Falls back to 80 when the data area holds 0 columns.
    const int cols = columns() > 0 ? columns() : 80;
    const std::uint16_t start = memory_.read16(bda::kSegment, bda::kPageStart);
    // The page start is in bytes and the CRTC counts cells: page start 1000h, row 2 and column 5
    // on 80 columns give 800h + 165 = 8A5h.
    const std::uint16_t cell = std::uint16_t(start / 2 + (pos >> 8) * cols + (pos & 0xFF));
    vga_.crtc().set(0x0E, std::uint8_t(cell >> 8));
    vga_.crtc().set(0x0F, std::uint8_t(cell));
    vga_.mark_dirty();
}

void VideoBios::set_cursor_position(int page, int row, int column) {
    memory_.write16(bda::kSegment, std::uint16_t(bda::kCursorPos + 2 * (page & 7)),
                    std::uint16_t((row & 0xFF) << 8 | (column & 0xFF)));
    // Only the active page's cursor is shown, so for other pages the position is just stored.
    if ((page & 7) == memory_.read8(bda::kSegment, bda::kActivePage))
        sync_cursor();
}

std::uint32_t VideoBios::cell_offset(int page, int row, int column) {
    const std::uint32_t page_size = memory_.read16(bda::kSegment, bda::kPageSize);
    // Each cell is two bytes and the result wraps at 64K: page 1, row 1, column 0 with page size
    // 1000h gives 1000h + 160 = 10A0h.
    return (std::uint32_t(page & 7) * page_size + std::uint32_t(row * columns() + column) * 2) &
           0xFFFF;
}

// CH,CL is the window's top left and DH,DL its bottom right, clamped to the screen. AL is the line
// count, where 0 or more than the window's height blanks the window. BH is the fill attribute, or
// in graphics the fill colour, and an empty window does nothing.
void VideoBios::scroll(const Registers& r, bool up) {
    const int top = r.ch(), left = r.cl();
    const int bottom = std::min<int>(r.dh(), rows() - 1),
              right = std::min<int>(r.dl(), columns() - 1);
    if (top > bottom || left > right)
        return;
    const int height = bottom - top + 1;
    const int lines = (r.al() == 0 || r.al() > height) ? height : r.al();
    const int page = memory_.read8(bda::kSegment, bda::kActivePage);
    if (!text_mode()) {
        // Graphics modes: move and clear whole character rows in the planes.
        const int h = char_height(), bpl = columns();
        // A graphics character row is char_height scan lines of columns() bytes each. All four
        // planes are moved, and the active page offset is not applied.
        auto move_row = [&](int from_row, int to_row) {
            for (int line = 0; line < h; ++line)
                for (int c = left; c <= right; ++c) {
                    const std::uint32_t from = std::uint32_t((from_row * h + line) * bpl + c);
                    const std::uint32_t to = std::uint32_t((to_row * h + line) * bpl + c);
                    for (int p = 0; p < 4; ++p)
                        vga_.set_plane(p, to, vga_.plane(p, from));
                }
        };
        // Each plane is filled with all ones or all zeros by the matching bit of BH, so BH = 05h
        // sets planes 0 and 2 and clears planes 1 and 3.
        auto clear_row = [&](int row) {
            for (int line = 0; line < h; ++line)
                for (int c = left; c <= right; ++c)
                    for (int p = 0; p < 4; ++p)
                        vga_.set_plane(p, std::uint32_t((row * h + line) * bpl + c),
                                       (r.bh() >> p) & 1 ? 0xFF : 0x00);
        };
        // Up scrolls walk top to bottom and down scrolls bottom to top, so each source row is read
        // before it is overwritten. With 25 rows and AL = 1 scrolling up, rows 0-23 take rows 1-24
        // and row 24 is cleared.
        for (int i = 0; i < height; ++i) {
            const int row = up ? top + i : bottom - i;
            const int src = up ? row + lines : row - lines;
            if (i < height - lines)
                move_row(src, row);
            else
                clear_row(row);
        }
        return;
    }
    // A text cell copy moves both the character in plane 0 and the attribute in plane 1.
    auto copy_cell = [&](int from_row, int to_row, int c) {
        const std::uint32_t f = cell_offset(page, from_row, c), t = cell_offset(page, to_row, c);
        vga_.set_plane(0, t, vga_.plane(0, f));
        vga_.set_plane(1, t + 1, vga_.plane(1, f + 1));
    };
    for (int i = 0; i < height; ++i) {
        const int row = up ? top + i : bottom - i;
        const int src = up ? row + lines : row - lines;
        for (int c = left; c <= right; ++c) {
            if (i < height - lines) {
                copy_cell(src, row, c);
            } else {
                // Cleared text cells become spaces on attribute BH.
                const std::uint32_t t = cell_offset(page, row, c);
                vga_.set_plane(0, t, 0x20);
                vga_.set_plane(1, t + 1, r.bh());
            }
        }
    }
}

// Bytes per scan line are the CRTC offset register times two. For x = 10, y = 1 with offset 40,
// that is 80 bytes per line, byte 81 and bit mask 20h. With bit 7 of the colour set, the colour's
// bits are XORed into the planes instead of replacing the pixel.
void VideoBios::put_pixel(int x, int y, std::uint8_t colour) {
    const std::uint32_t bpl = std::uint32_t(vga_.crtc().offset() * 2);
    const std::uint32_t off = (std::uint32_t(y) * bpl + std::uint32_t(x) / 8) & 0xFFFF;
    const std::uint8_t bit = std::uint8_t(0x80 >> (x & 7));
    for (int p = 0; p < 4; ++p) {
        std::uint8_t v = vga_.plane(p, off);
        const bool on = (colour >> p) & 1;
        if (colour & 0x80)
            v = on ? std::uint8_t(v ^ bit) : v;
        else
            v = on ? std::uint8_t(v | bit) : std::uint8_t(v & ~bit);
        vga_.set_plane(p, off, v);
    }
}

// Gathers the pixel's bit from each of the four planes into bits 0-3 of the colour.
std::uint8_t VideoBios::get_pixel(int x, int y) const {
    const std::uint32_t bpl = std::uint32_t(vga_.crtc().offset() * 2);
    const std::uint32_t off = (std::uint32_t(y) * bpl + std::uint32_t(x) / 8) & 0xFFFF;
    std::uint8_t c = 0;
    for (int p = 0; p < 4; ++p)
        if (vga_.plane(p, off) & (0x80 >> (x & 7)))
            c = std::uint8_t(c | (1 << p));
    return c;
}

void VideoBios::draw_glyph(int column, int row, std::uint8_t ch, std::uint8_t colour) {
    // The height in the data area is the program's to change; the glyphs come from
    // the nearest ROM font, and lines below it are blank.
    const int h = char_height();
    const int font_height = h <= 8 ? 8 : h <= 14 ? 14 : 16;
    auto font = fonts_.font(font_height);
    for (int line = 0; line < h; ++line) {
        const std::uint8_t bits =
            line < font_height
                ? font[std::size_t(ch) * std::size_t(font_height) + std::size_t(line)]
                : 0;
        for (int b = 0; b < 8; ++b) {
            const int x = column * 8 + b, y = row * h + line;
            // With bit 7 set, only foreground pixels are XORed in and the background is left
            // alone; otherwise background pixels are written as colour 0.
            if (colour & 0x80) {
                if (bits & (0x80 >> b))
                    put_pixel(x, y, colour);
            } else {
                put_pixel(x, y, (bits & (0x80 >> b)) ? colour : 0);
            }
        }
    }
}

// Writes count copies starting at the page's stored cursor without moving that cursor. It wraps to
// the next row after the last column and stops after the last row. with_attr false keeps each
// cell's existing attribute, and in graphics attr is the colour.
void VideoBios::write_char(int page, std::uint8_t ch, std::uint8_t attr, int count,
                           bool with_attr) {
    const std::uint16_t pos =
        memory_.read16(bda::kSegment, std::uint16_t(bda::kCursorPos + 2 * (page & 7)));
    int row = pos >> 8, col = pos & 0xFF;
    for (int i = 0; i < count && row < rows(); ++i) {
        if (text_mode()) {
            const std::uint32_t off = cell_offset(page, row, col);
            vga_.set_plane(0, off, ch);
            if (with_attr)
                vga_.set_plane(1, off + 1, attr);
        } else {
            draw_glyph(col, row, ch, attr);
        }
        if (++col >= columns()) {
            col = 0;
            ++row;
        }
    }
}

// A bell returns at once without touching the cursor, and backspace, line feed and carriage return
// only move it; nothing is erased.
void VideoBios::teletype(std::uint8_t ch, std::uint8_t colour) {
    const int page = memory_.read8(bda::kSegment, bda::kActivePage);
    const std::uint16_t pos =
        memory_.read16(bda::kSegment, std::uint16_t(bda::kCursorPos + 2 * page));
    int row = pos >> 8, col = pos & 0xFF;
    switch (ch) {
    case 0x07:
        return;
    case 0x08:
        if (col > 0)
            --col;
        break;
    case 0x0A:
        ++row;
        break;
    case 0x0D:
        col = 0;
        break;
    default:
        // Rewriting the unchanged position makes the hardware cursor follow the cell being
        // written.
        set_cursor_position(page, row, col);
        if (text_mode())
            write_char(page, ch, 0, 1, false);
        else
            draw_glyph(col, row, ch, colour);
        if (++col >= columns()) {
            col = 0;
            ++row;
        }
        break;
    }
    // Past the last row, the whole screen scrolls up one line (AH 06h-style registers with AL = 1)
    // and the cursor stays on the last row. In text mode the new line takes the attribute of the
    // bottom row's first cell; in graphics it is cleared to colour 0.
    if (row >= rows()) {
        Registers s;
        s.ax = 0x0601;
        s.bx = 0x0700;
        s.cx = 0;
        s.dx = std::uint16_t((rows() - 1) << 8 | (columns() - 1));
        if (text_mode()) {
            const std::uint32_t off = cell_offset(page, rows() - 1, 0);
            s.set_bh(vga_.plane(1, off + 1));
        } else {
            s.set_bh(0);
        }
        scroll(s, true);
        row = rows() - 1;
    }
    set_cursor_position(page, row, col);
}

// AL selects the subfunction. Unlisted ones change nothing, but the screen is still marked dirty,
// and table addresses in ES:DX wrap within 16 bits.
void VideoBios::palette_call(Registers& r) {
    AttributeController& ac = vga_.attributes();
    Dac& dac = vga_.dac();
    switch (r.al()) {
    case 0x00:
        ac.set(r.bl() & 0x1F, r.bh());
        break;
    case 0x01:
        ac.set(0x11, r.bh());
        break;
    case 0x02:
        for (int i = 0; i < 16; ++i)
            ac.set(i, memory_.read8(r.es, std::uint16_t(r.dx + i)));
        // The seventeenth table byte sets the overscan register, 11h.
        ac.set(0x11, memory_.read8(r.es, std::uint16_t(r.dx + 16)));
        break;
    case 0x03:
        // Sets bit 3 of attribute mode control when BL is nonzero and clears it otherwise.
        ac.set(0x10, std::uint8_t((ac.mode_control() & ~0x08) | (r.bl() ? 0x08 : 0)));
        break;
    case 0x07:
        r.set_bh(ac.reg(r.bl() & 0x1F));
        break;
    case 0x08:
        r.set_bh(ac.overscan());
        break;
    case 0x09:
        for (int i = 0; i < 17; ++i)
            memory_.write8(r.es, std::uint16_t(r.dx + i), ac.reg(i < 16 ? i : 0x11));
        break;
    case 0x10:
        dac.set(r.bx & 0xFF, r.dh(), r.ch(), r.cl());
        break;
    case 0x12:
        // Loads CX entries from index BX, three bytes each, stopping after entry 255 instead of
        // wrapping.
        for (int i = 0; i < r.cx && r.bx + i < 256; ++i) {
            const std::uint16_t at = std::uint16_t(r.dx + 3 * i);
            dac.set(r.bx + i, memory_.read8(r.es, at), memory_.read8(r.es, std::uint16_t(at + 1)),
                    memory_.read8(r.es, std::uint16_t(at + 2)));
        }
        break;
    case 0x15: {
        const auto e = dac.get(r.bx & 0xFF);
        r.set_dh(e[0]);
        r.set_ch(e[1]);
        r.set_cl(e[2]);
        break;
    }
    case 0x17:
        for (int i = 0; i < r.cx && r.bx + i < 256; ++i) {
            const auto e = dac.get(r.bx + i);
            for (int c = 0; c < 3; ++c)
                memory_.write8(r.es, std::uint16_t(r.dx + 3 * i + c), e[std::size_t(c)]);
        }
        break;
    default:
        break;
    }
    vga_.mark_dirty();
}

// Only AL = 30h, the font information call, is handled. BH 0 and 1 read vectors 1Fh and 43h; 2 and
// 5 give the 14-line font, 3 the 8-line font and 4 its upper half; any other value gives the
// 16-line font. The pointer returns in ES:BP, with CX the character height and DL the last row.
void VideoBios::font_call(Registers& r) {
    if (r.al() != 0x30)
        return;
    std::uint16_t seg = RomFonts::kSegment, off = 0;
    switch (r.bh()) {
    case 0:
        off = memory_.read16(kIvt1F);
        seg = memory_.read16(kIvt1F + 2);
        break;
    case 1:
        off = memory_.read16(kIvt43);
        seg = memory_.read16(kIvt43 + 2);
        break;
    case 2:
    case 5:
        off = RomFonts::offset_of(14);
        break;
    case 3:
        off = RomFonts::offset_of(8);
        break;
    case 4:
        off = std::uint16_t(RomFonts::offset_of(8) + 128 * 8);
        break;
    default:
        off = RomFonts::offset_of(16);
        break;
    }
    r.es = seg;
    r.bp = off;
    r.cx = std::uint16_t(char_height());
    r.set_dl(std::uint8_t(rows() - 1));
}

void VideoBios::interrupt(Registers& r) {
    // Read before dispatch, so function 0Fh and the graphics path of 09h/0Ah use the page active
    // when the call began.
    const int page = memory_.read8(bda::kSegment, bda::kActivePage);
    switch (r.ah()) {
    case 0x00:
        set_mode(r.al());
        break;
    case 0x01:
        set_cursor_shape(r.ch(), r.cl());
        break;
    case 0x02:
        set_cursor_position(r.bh(), r.dh(), r.dl());
        break;
    case 0x03: {
        const std::uint16_t pos =
            memory_.read16(bda::kSegment, std::uint16_t(bda::kCursorPos + 2 * (r.bh() & 7)));
        r.dx = pos;
        r.cx = memory_.read16(bda::kSegment, bda::kCursorShape);
        break;
    }
    case 0x05: {
        // Pages switch only in text modes and in modes 0Eh and 10h.
        if (!text_mode() && mode() != 0x0E && mode() != 0x10)
            break;
        const int p = r.al() & 7;
        const std::uint16_t size = memory_.read16(bda::kSegment, bda::kPageSize);
        const std::uint16_t start = std::uint16_t(p * size);
        memory_.write8(bda::kSegment, bda::kActivePage, std::uint8_t(p));
        memory_.write16(bda::kSegment, bda::kPageStart, start);
        // Text-mode CRTC start addresses count cells and graphics ones count bytes: page 2 of mode
        // 03h starts at byte 2000h and CRTC address 1000h.
        const std::uint16_t crt = text_mode() ? std::uint16_t(start / 2) : start;
        vga_.crtc().set(0x0C, std::uint8_t(crt >> 8));
        vga_.crtc().set(0x0D, std::uint8_t(crt));
        sync_cursor();
        break;
    }
    case 0x06:
    case 0x07:
        scroll(r, r.ah() == 0x06);
        break;
    case 0x08: {
        if (!text_mode())
            break;
        const std::uint16_t pos =
            memory_.read16(bda::kSegment, std::uint16_t(bda::kCursorPos + 2 * (r.bh() & 7)));
        // AH gets the attribute from plane 1 and AL the character from plane 0.
        const std::uint32_t off = cell_offset(r.bh(), pos >> 8, pos & 0xFF);
        r.ax = std::uint16_t(vga_.plane(1, off + 1) << 8 | vga_.plane(0, off));
        break;
    }
    case 0x09:
    case 0x0A:
        // 09h writes the attribute too, while 0Ah keeps it. Graphics modes ignore BH and draw on
        // the active page.
        write_char(text_mode() ? r.bh() : page, r.al(), r.bl(), r.cx, r.ah() == 0x09);
        break;
    case 0x0C:
        if (!text_mode())
            put_pixel(r.cx, r.dx, r.al());
        break;
    case 0x0D:
        if (!text_mode())
            r.set_al(get_pixel(r.cx, r.dx));
        break;
    case 0x0E:
        teletype(r.al(), r.bl());
        break;
    case 0x0F:
        // Bit 7 reports whether the last mode set kept memory, as set_mode stored it in the EGA
        // information byte.
        r.set_al(std::uint8_t(mode() | (memory_.read8(bda::kSegment, bda::kEgaInfo) & 0x80)));
        r.set_ah(std::uint8_t(columns()));
        r.set_bh(std::uint8_t(page));
        break;
    case 0x10:
        palette_call(r);
        break;
    case 0x11:
        font_call(r);
        break;
    case 0x12:
        // With BL = 10h, BH returns 0 when the colour ports are active and 1 for mono, and BL and
        // CX take fixed values.
        if (r.bl() == 0x10) {
            r.set_bh(vga_.colour_ports() ? 0 : 1);
            r.set_bl(0x03);
            r.cx = 0x0009;
        }
        break;
    case 0x1A:
        if (r.al() == 0x00) {
            r.set_al(0x1A);
            // read8 widens to 16 bits, so BH returns 0 and BL the display combination code.
            r.bx = memory_.read8(bda::kSegment, bda::kDisplayCombination);
        }
        break;
    default:
        break;
    }
}

} // namespace pc
