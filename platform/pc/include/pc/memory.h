#pragma once
// The real-mode memory image: the first megabyte, the high memory area and the
// extended memory the BIOS block move reaches. Addresses A0000h-BFFFFh go to the
// display adapter; the video BIOS and system ROM areas ignore writes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <span>
#include <vector>

#include "pc/vga.h"

namespace pc {

constexpr std::uint32_t linear(std::uint16_t segment, std::uint16_t offset) {
    return (std::uint32_t(segment) << 4) + offset;
}

class Memory {
public:
    static constexpr std::uint32_t kMegabyte = 0x100000;
    static constexpr std::uint32_t kConventionalTop = 0xA0000;

    // extended_kb: memory above the first megabyte (the high memory area included).
    Memory(Vga& vga, std::uint32_t extended_kb);

    std::uint32_t size() const { return std::uint32_t(bytes_.size()); }
    std::uint32_t extended_kb() const { return (size() - kMegabyte) / 1024; }

    // Reads beyond the image give FFh, writes there are dropped (no memory answers).
    // The adapter's mapped window comes first: display memory is the busy path.
    std::uint8_t read8(std::uint32_t address) {
        const std::uint32_t offset = address - vga_.window_start();
        if (offset < vga_.window_size()) [[likely]]
            return vga_.window_read(offset);
        return read8_outside(address);
    }
    void write8(std::uint32_t address, std::uint8_t v) {
        const std::uint32_t offset = address - vga_.window_start();
        if (offset < vga_.window_size()) [[likely]]
            vga_.window_write(offset, v);
        else
            write8_outside(address, v);
    }
    // The same for an address outside the adapter's mapped window.
    std::uint8_t read8_outside(std::uint32_t address) const {
        if (is_video(address))
            return 0xFF;
        return address < bytes_.size() ? bytes_[address] : 0xFF;
    }
    void write8_outside(std::uint32_t address, std::uint8_t v) {
        if (!is_video(address) && address < bytes_.size() && !is_rom(address))
            bytes_[address] = v;
    }
    std::uint16_t read16(std::uint32_t address) {
        return std::uint16_t(read8(address) | (read8(address + 1) << 8));
    }
    void write16(std::uint32_t address, std::uint16_t v) {
        write8(address, std::uint8_t(v));
        write8(address + 1, std::uint8_t(v >> 8));
    }
    std::uint32_t read32(std::uint32_t address) {
        return read16(address) | (std::uint32_t(read16(address + 2)) << 16);
    }
    void write32(std::uint32_t address, std::uint32_t v) {
        write16(address, std::uint16_t(v));
        write16(address + 2, std::uint16_t(v >> 16));
    }

    std::uint8_t read8(std::uint16_t seg, std::uint16_t off) { return read8(linear(seg, off)); }
    void write8(std::uint16_t seg, std::uint16_t off, std::uint8_t v) {
        write8(linear(seg, off), v);
    }
    std::uint16_t read16(std::uint16_t seg, std::uint16_t off) { return read16(linear(seg, off)); }
    void write16(std::uint16_t seg, std::uint16_t off, std::uint16_t v) {
        write16(linear(seg, off), v);
    }

    // Block copies between the image and the caller; they go through the adapter
    // where they touch the display window.
    void read_block(std::uint32_t address, std::span<std::uint8_t> out);
    void write_block(std::uint32_t address, std::span<const std::uint8_t> in);
    // Copies within the image, as the BIOS block move does.
    void move(std::uint32_t from, std::uint32_t to, std::uint32_t count);
    // A zero-terminated byte string at address, at most max bytes long.
    std::vector<std::uint8_t> read_string(std::uint32_t address, std::size_t max);

    // Loads a ROM area (writes through the CPU cannot change it).
    void load_rom(std::uint32_t address, std::span<const std::uint8_t> bytes);

    static bool is_rom(std::uint32_t address) {
        return (address >= 0xC0000 && address < 0xC8000) ||
               (address >= 0xF0000 && address < kMegabyte);
    }
    static bool is_video(std::uint32_t address) { return address - 0xA0000u < 0x20000u; }

private:
    // Zeroed pages straight from the system: most of the megabytes are never
    // touched, and filling them would fault every page in at start.
    class ZeroedBytes {
    public:
        explicit ZeroedBytes(std::size_t size)
            : data_(static_cast<std::uint8_t*>(std::calloc(size, 1))), size_(size) {
            if (!data_)
                throw std::bad_alloc();
        }
        std::size_t size() const { return size_; }
        std::uint8_t* data() { return data_.get(); }
        std::uint8_t& operator[](std::size_t i) { return data_[i]; }
        std::uint8_t operator[](std::size_t i) const { return data_[i]; }

    private:
        struct Free {
            void operator()(std::uint8_t* p) const { std::free(p); }
        };
        std::unique_ptr<std::uint8_t[], Free> data_;
        std::size_t size_;
    };

    Vga& vga_;
    ZeroedBytes bytes_;
};

} // namespace pc
