/*
 * Drives a PC text screen through the bound machine. The constructor picks the adapter from
 * interrupt 0x10 answers and a byte of segment 0x40. Put then writes character and attribute bytes
 * straight into video memory at that adapter's segment, pausing for retrace on CGA. Cursor shape,
 * scrolling and blink go through interrupt 0x10 calls.
 */
#include "mostrel/text_screen.h"

#include "mostrel/pc_machine.h"

namespace mostrel {
namespace {

// Waits for the start of a horizontal retrace, so that CGA writes make no
// snow; bounded, as a status port that never changes must not hang us.
void WaitRetrace(std::uint16_t port) {
    pc::Machine& m = Pc();
    // The first loop lets a retrace already under way run out, so the second catches a fresh
    // start; each loop gives up after 1000 reads.
    for (int i = 0; i < 1000 && (m.in8(port) & 1); ++i) {
    }
    for (int i = 0; i < 1000 && !(m.in8(port) & 1); ++i) {
    }
}

} // namespace

TextScreen::TextScreen() {
    pc::Machine& m = Pc();
    // Each test runs only when the one before failed. An AL of 0x1A from the first call means VGA,
    // and a BL changed from 0x10 by the second means EGA. Otherwise bits 0x30 of byte 0x10 decide
    // between mono and CGA.
    if (PcInt(0x10, pc::Registers{.ax = 0x1A00}).al() == 0x1A)
        adapter = kAdapterVga;
    else if ((PcInt(0x10, pc::Registers{.ax = 0x1200, .bx = 0x0010}).bx & 0xFF) != 0x10)
        adapter = kAdapterEga;
    else if ((m.read8(0x40, 0x10) & 0x30) == 0x30)
        adapter = kAdapterMono;
    else
        adapter = kAdapterCga;
    // Only the mono case changes segment and status port here; other adapters keep their initial
    // values.
    if (adapter == kAdapterMono) {
        segment = 0xB000;
        status_port = 0x3BA;
    }
    enhanced_keyboard = (m.read8(0x40, 0x96) & 0x10) != 0;
    key_function_offset = enhanced_keyboard ? 16 : 0;
}

TextScreen::~TextScreen() {
    // BlinkOn goes through PcInt, so it runs only while a machine is still bound.
    if (PcBound())
        BlinkOn();
}

void TextScreen::Put(int column, int row, std::uint8_t character, std::uint8_t attribute) {
    if (column < 0 || column > 79 || row < 0 || row > 24)
        return;
    pc::Machine& m = Pc();
    // Two bytes per cell and 80 cells per row: column 3, row 2 is offset 326, and its attribute is
    // at 327.
    const auto at = std::uint16_t(row * 160 + column * 2);
    if (adapter == kAdapterCga)
        WaitRetrace(status_port);
    m.write8(segment, at, character);
    if (adapter == kAdapterCga)
        WaitRetrace(status_port);
    m.write8(segment, std::uint16_t(at + 1), attribute);
}

void TextScreen::CursorShape(int n) {
    // n=2 gives CX 0x0607; n=0 puts 0x20 in the high byte, giving 0x2007.
    const std::uint16_t start = n == 0 ? 0x20 : std::uint16_t(8 - n);
    PcInt(0x10, pc::Registers{.ax = 0x0100, .cx = std::uint16_t(start << 8 | 7)});
}

void TextScreen::Scroll(int lines, std::uint8_t attribute, int left, int top, int width,
                        int height) {
    if (lines == 0 || width <= 0 || height <= 0)
        return;
    // Positive lines use function 0x07 and negative ones 0x06, with the count cut to a byte.
    // Example: Scroll(3, 0x1F, 10, 5, 20, 4) passes AX 0x0703, BX 0x1F00, CX 0x050A and DX 0x081D,
    // which are rows 5 to 8 and columns 10 to 29.
    const int count = lines > 0 ? lines : -lines;
    const std::uint16_t function = lines > 0 ? 0x0700 : 0x0600;
    PcInt(0x10, pc::Registers{
                    .ax = std::uint16_t(function | (count & 0xFF)),
                    .bx = std::uint16_t(attribute << 8),
                    .cx = std::uint16_t(top << 8 | left),
                    .dx = std::uint16_t((top + height - 1) << 8 | (left + width - 1)),
                });
}

void TextScreen::BlinkOn() {
    PcInt(0x10, pc::Registers{.ax = 0x1003, .bx = 1});
}

void TextScreen::BlinkOff() {
    PcInt(0x10, pc::Registers{.ax = 0x1003, .bx = 0});
}

} // namespace mostrel
