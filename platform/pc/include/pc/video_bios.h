#pragma once
// The video BIOS (interrupt 10h) of a VGA: mode set for the text and 16-colour
// modes, cursor, scrolling, characters, pixels, palette and colour table, font
// pointers, display combination and EGA information. Modes it lacks (those of
// other adapters' extensions) are ignored, as a VGA BIOS ignores them.
#include <cstdint>

#include "pc/registers.h"

namespace pc {

class Memory;
class Vga;
class RomFonts;

class VideoBios {
public:
    VideoBios(Memory& memory, Vga& vga, const RomFonts& fonts);

    void interrupt(Registers& r);
    // Sets a BIOS mode (bit 7 keeps display memory); false for a mode it lacks.
    bool set_mode(std::uint8_t mode);
    std::uint8_t mode() const;
    bool text_mode() const;

private:
    void set_cursor_shape(std::uint8_t start, std::uint8_t end);
    void set_cursor_position(int page, int row, int column);
    void sync_cursor();
    void scroll(const Registers& r, bool up);
    void write_char(int page, std::uint8_t ch, std::uint8_t attr, int count, bool with_attr);
    void teletype(std::uint8_t ch, std::uint8_t colour);
    void draw_glyph(int column, int row, std::uint8_t ch, std::uint8_t colour);
    void put_pixel(int x, int y, std::uint8_t colour);
    std::uint8_t get_pixel(int x, int y) const;
    void palette_call(Registers& r);
    void font_call(Registers& r);
    int columns();
    int rows();
    int char_height();
    std::uint32_t cell_offset(int page, int row, int column);

    Memory& memory_;
    Vga& vga_;
    const RomFonts& fonts_;
};

} // namespace pc
