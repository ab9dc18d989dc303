#include "pc/memory.h"

#include <algorithm>
#include <cstring>

#include "pc/vga.h"

namespace pc {

Memory::Memory(Vga& vga, std::uint32_t extended_kb)
    : vga_(vga),
      bytes_(std::size_t(kMegabyte) + std::size_t(std::max<std::uint32_t>(extended_kb, 64)) * 1024) {}

namespace {
// True when [address, address + count) lies in plain memory the CPU may write.
bool plain_range(std::uint32_t address, std::size_t count, std::size_t size) {
    const std::uint64_t end = std::uint64_t(address) + count;
    if (end > size)
        return false;
    return end <= 0xA0000 || address >= Memory::kMegabyte;
}
} // namespace

void Memory::read_block(std::uint32_t address, std::span<std::uint8_t> out) {
    if (plain_range(address, out.size(), bytes_.size())) {
        if (!out.empty())
            std::memcpy(out.data(), bytes_.data() + address, out.size());
        return;
    }
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = read8(std::uint32_t(address + i));
}

void Memory::write_block(std::uint32_t address, std::span<const std::uint8_t> in) {
    if (plain_range(address, in.size(), bytes_.size())) {
        if (!in.empty())
            std::memcpy(bytes_.data() + address, in.data(), in.size());
        return;
    }
    for (std::size_t i = 0; i < in.size(); ++i)
        write8(std::uint32_t(address + i), in[i]);
}

void Memory::move(std::uint32_t from, std::uint32_t to, std::uint32_t count) {
    if (plain_range(from, count, bytes_.size()) && plain_range(to, count, bytes_.size())) {
        std::memmove(bytes_.data() + to, bytes_.data() + from, count);
        return;
    }
    std::vector<std::uint8_t> tmp(count);
    read_block(from, tmp);
    write_block(to, tmp);
}

std::vector<std::uint8_t> Memory::read_string(std::uint32_t address, std::size_t max) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < max; ++i) {
        const std::uint8_t c = read8(std::uint32_t(address + i));
        if (c == 0)
            break;
        out.push_back(c);
    }
    return out;
}

void Memory::load_rom(std::uint32_t address, std::span<const std::uint8_t> bytes) {
    for (std::size_t i = 0; i < bytes.size() && address + i < bytes_.size(); ++i)
        bytes_[address + i] = bytes[i];
}

} // namespace pc
