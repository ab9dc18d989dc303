#pragma once
// The VGA/EGA adapter: four planes of 64 KB display memory with their latches,
// the register files of its controllers, and the I/O ports that reach them.
#include <cstdint>
#include <array>

#include "pc/attribute_controller.h"
#include "pc/crt_controller.h"
#include "pc/dac.h"
#include "pc/graphics_controller.h"
#include "pc/sequencer.h"

namespace pc {

class Vga {
public:
    static constexpr std::uint32_t kPlaneSize = 0x10000;
    static constexpr std::uint32_t kWindowStart = 0xA0000; // linear
    static constexpr std::uint32_t kWindowEnd = 0xC0000;

    Vga();
    Vga(const Vga&) = delete;
    Vga& operator=(const Vga&) = delete;

    // CPU access to the display-memory window A0000h-BFFFFh (linear addresses).
    std::uint8_t cpu_read(std::uint32_t linear) {
        const std::uint32_t offset = linear - gc_.window_start();
        return offset < gc_.window_size() ? window_read(offset) : 0xFF;
    }
    void cpu_write(std::uint32_t linear, std::uint8_t value) {
        const std::uint32_t offset = linear - gc_.window_start();
        if (offset < gc_.window_size())
            window_write(offset, value);
    }
    // The mapped window (linear start, length) and access by offset into it.
    std::uint32_t window_start() const { return gc_.window_start(); }
    std::uint32_t window_size() const { return gc_.window_size(); }
    std::uint8_t window_read(std::uint32_t offset) {
        latches_ = vram_[offset & 0xFFFF];
        const unsigned shift = gc_.plain_read_shift();
        if (shift < 32) [[likely]]
            return std::uint8_t(latches_ >> shift);
        if (gc_.odd_even())
            return odd_even_read(offset & 0xFFFF);
        return gc_.read_byte(latches_);
    }
    void window_write(std::uint32_t offset, std::uint8_t value) {
        std::uint32_t& word = vram_[offset & 0xFFFF];
        dirty_ = true;
        if (colour_write_) [[likely]] {
            word = latches_ ^ ((kExpandedPlanes[value & 15] ^ latches_) & gc_.bit_mask32());
            return;
        }
        std::uint32_t mask = seq_.plane_mask();
        if (seq_.odd_even()) [[unlikely]]
            mask &= (offset & 1) ? 0xFF00FF00u : 0x00FF00FFu;
        word ^= (gc_.write_planes(value, latches_) ^ word) & mask;
    }

    std::uint8_t in(std::uint16_t port);
    void out(std::uint16_t port, std::uint8_t value) {
        // A driver reaches the graphics controller for nearly every pixel.
        if ((port & 0xFFFE) == 0x3CE) [[likely]] {
            dirty_ = true;
            if (port & 1)
                gc_.write_data(value);
            else
                gc_.write_index(value);
            return;
        }
        out_other(port, value);
    }

    // Plane contents at a plane offset, plane n in byte n.
    std::uint32_t planes_at(std::uint32_t offset) const { return vram_[offset & 0xFFFF]; }
    std::uint8_t plane(int n, std::uint32_t offset) const {
        return std::uint8_t(vram_[offset & 0xFFFF] >> (8 * (n & 3)));
    }
    void set_plane(int n, std::uint32_t offset, std::uint8_t v);
    const std::uint32_t* planes() const { return vram_.data(); }
    std::uint32_t latches() const { return latches_; }
    // Clears all four planes (a mode set without the keep bit).
    void clear_memory();

    Sequencer& sequencer() { return seq_; }
    GraphicsController& graphics() { return gc_; }
    AttributeController& attributes() { return ac_; }
    CrtController& crtc() { return crtc_; }
    Dac& dac() { return dac_; }
    const Sequencer& sequencer() const { return seq_; }
    const GraphicsController& graphics() const { return gc_; }
    const AttributeController& attributes() const { return ac_; }
    const CrtController& crtc() const { return crtc_; }
    const Dac& dac() const { return dac_; }

    std::uint8_t misc_output() const { return misc_; }
    void set_misc_output(std::uint8_t v) { misc_ = v; }
    // CRT controller and input status at 3Dxh (colour) or 3Bxh (monochrome).
    bool colour_ports() const { return misc_ & 0x01; }

    // Set by anything that can change the picture; the presenter clears it.
    bool dirty() const { return dirty_; }
    void mark_dirty() { dirty_ = true; }
    void clear_dirty() { dirty_ = false; }

private:
    std::uint8_t odd_even_read(std::uint32_t offset) const;
    void out_other(std::uint16_t port, std::uint8_t value);
    // Chooses the write path again after a register change.
    static void registers_changed(void* vga);

    std::uint8_t input_status();

    // What every byte of display memory uses comes first, the planes last.
    std::uint32_t latches_ = 0;
    // Write mode 2, replace, all planes, no odd/even: the drawing path of a driver.
    bool colour_write_ = false;
    bool dirty_ = true;
    GraphicsController gc_;
    Sequencer seq_;
    AttributeController ac_;
    CrtController crtc_;
    Dac dac_;
    std::uint8_t misc_ = 0x63;
    std::uint8_t feature_ = 0;
    std::uint32_t status_reads_ = 0;
    std::array<std::uint32_t, kPlaneSize> vram_{};
};

} // namespace pc
