/*
 * Emulates the VGA's register ports and planar video memory. vram_ packs the four 8-bit planes
 * into one 32-bit word per address, with plane n in byte n. in() and out_other() route port
 * accesses to the sequencer, CRT, graphics and attribute controllers and the DAC. Writes set
 * dirty_ so the screen is redrawn, and a change callback keeps the colour_write_ shortcut in step
 * with the graphics and sequencer registers.
 */
#include "pc/vga.h"

#include <algorithm>

namespace pc {

// Both controllers call registers_changed whenever their registers change; the direct call sets
// colour_write_ for their starting values.
Vga::Vga() {
    gc_.on_change(&Vga::registers_changed, this);
    seq_.on_change(&Vga::registers_changed, this);
    registers_changed(this);
}

// Static so it can serve as a plain callback with the Vga as context. colour_write_ holds only for
// write mode 2 with function 0, odd/even off and all four planes in the map mask.
void Vga::registers_changed(void* context) {
    Vga& v = *static_cast<Vga*>(context);
    v.colour_write_ = v.gc_.write_mode() == 2 && v.gc_.function() == 0 &&
                      !v.seq_.odd_even() && v.seq_.map_mask() == 0x0F;
}

void Vga::clear_memory() {
    std::fill(vram_.begin(), vram_.end(), 0u);
    dirty_ = true;
}

void Vga::set_plane(int n, std::uint32_t offset, std::uint8_t v) {
    const unsigned shift = 8u * unsigned(n & 3);
    // Addresses wrap at 64K words; plane 2, for example, uses shift 16, so only bits 16-23 of the
    // word change.
    std::uint32_t& word = vram_[offset & 0xFFFF];
    word = (word & ~(0xFFu << shift)) | (std::uint32_t(v) << shift);
    dirty_ = true;
}

std::uint8_t Vga::odd_even_read(std::uint32_t offset) const {
    if (gc_.read_mode() == 0) {
        // The plane comes from bit 1 of the read map and the address's low bit: read map 2 at an
        // odd offset reads plane 3.
        const int plane = (gc_.read_map() & 2) | int(offset & 1);
        return std::uint8_t(latches_ >> (8 * plane));
    }
    return gc_.read_byte(latches_);
}

std::uint8_t Vga::input_status() {
    // A status read also resets the attribute controller's index/data flip-flop.
    ac_.reset_flip_flop();
    // The beam is modelled by the number of status reads, so that every wait loop
    // on the retrace bits ends after a few reads: bit 0 toggles on each read, and
    // bit 3 (vertical retrace) is on for the last 8 of every 64.
    const std::uint32_t n = status_reads_++;
    // Read number 57 returns 09h (both bits), read 2 returns 0 and read 3 returns 01h.
    const bool vertical = (n & 63) >= 56;
    const bool blank = (n & 1) || vertical;
    return std::uint8_t((blank ? 0x01 : 0) | (vertical ? 0x08 : 0));
}

std::uint8_t Vga::in(std::uint16_t port) {
    // The monochrome 3Bxh and colour 3Dxh ranges answer only when colour_ports() selects them; the
    // other range reads as FFh.
    const bool mono_port = (port & 0xFFF0) == 0x3B0;
    const bool colour_port = (port & 0xFFF0) == 0x3D0;
    if ((mono_port && colour_ports()) || (colour_port && !colour_ports()))
        return 0xFF;
    switch (port) {
    case 0x3C0:
        return ac_.read_index();
    case 0x3C1:
        return ac_.read_data();
    case 0x3C4:
        return seq_.index();
    case 0x3C5:
        return seq_.read_data();
    case 0x3C6:
        return dac_.pel_mask();
    case 0x3C8:
        return dac_.write_index();
    case 0x3C9:
        return dac_.read_data();
    case 0x3CA:
        return feature_;
    case 0x3CC:
        return misc_;
    case 0x3CE:
        return gc_.index();
    case 0x3CF:
        return gc_.read_data();
    case 0x3B4:
    case 0x3D4:
        return crtc_.index();
    case 0x3B5:
    case 0x3D5:
        return crtc_.read_data();
    case 0x3BA:
    case 0x3DA:
        return input_status();
    default:
        return 0xFF;
    }
}

void Vga::out_other(std::uint16_t port, std::uint8_t value) {
    const bool mono_port = (port & 0xFFF0) == 0x3B0;
    const bool colour_port = (port & 0xFFF0) == 0x3D0;
    if ((mono_port && colour_ports()) || (colour_port && !colour_ports()))
        return;
    // Writes to the inactive range returned above without marking the screen dirty; every other
    // write marks it, even to a port with no register.
    dirty_ = true;
    switch (port) {
    case 0x3C0:
        ac_.write(value);
        break;
    case 0x3C2:
        misc_ = value;
        break;
    case 0x3C4:
        seq_.write_index(value);
        break;
    case 0x3C5:
        seq_.write_data(value);
        break;
    case 0x3C6:
        dac_.write_pel_mask(value);
        break;
    case 0x3C7:
        dac_.write_read_index(value);
        break;
    case 0x3C8:
        dac_.write_write_index(value);
        break;
    case 0x3C9:
        dac_.write_data(value);
        break;
    case 0x3B4:
    case 0x3D4:
        crtc_.write_index(value);
        break;
    case 0x3B5:
    case 0x3D5:
        crtc_.write_data(value);
        break;
    case 0x3BA:
    case 0x3DA:
        feature_ = value;
        break;
    default:
        // 3CAh and 3CCh are the EGA's graphics position registers; a VGA has none.
        break;
    }
}

} // namespace pc
