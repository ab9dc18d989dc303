/*
 * Emulates an extended-memory driver for the DOS machine. multiplex answers the install check and
 * hands out the driver's entry address, and call dispatches on AH, setting AX to 1 on success or
 * to 0 with an error code in BL. Extended blocks are byte vectors kept in a map by handle, outside
 * the machine's address space, so move copies between those vectors and conventional memory
 * through Memory. free_kb charges each block in whole kilobytes against total_kb_. No HMA or upper
 * memory blocks are offered, and no block can be locked.
 */
#include "pc/xms.h"

#include <cstring>

#include "pc/memory.h"

namespace pc {

namespace {
// Error codes of the driver interface.
constexpr std::uint8_t kNotImplemented = 0x80, kNoHma = 0x90, kOutOfMemory = 0xA0,
                       kOutOfHandles = 0xA1, kBadHandle = 0xA2, kBadSourceHandle = 0xA3,
                       kBadSourceOffset = 0xA4, kBadDestHandle = 0xA5, kBadDestOffset = 0xA6,
                       kBadLength = 0xA7, kLockFailed = 0xAD, kNoUmb = 0xB1;

void fail(Registers& r, std::uint8_t code) {
    r.ax = 0;
    r.set_bl(code);
}
} // namespace

bool Xms::multiplex(Registers& r) {
    // AX=4300h is the install check: AL=80h reports the driver present.
    if (r.ax == 0x4300) {
        r.set_al(0x80);
        return true;
    }
    // AX=4310h returns the driver entry point in ES:BX.
    if (r.ax == 0x4310) {
        r.es = kEntrySegment;
        r.bx = kEntryOffset;
        return true;
    }
    return false;
}

std::uint32_t Xms::free_kb() const {
    std::uint64_t used = 0;
    // Each block is rounded up to whole kilobytes, so a 1025-byte block counts as 2 KB.
    for (const auto& [handle, block] : blocks_)
        used += (block.size() + 1023) / 1024;
    // Clamps to 0 when usage reaches the total, rather than letting the unsigned subtraction wrap.
    return used >= total_kb_ ? 0 : std::uint32_t(total_kb_ - used);
}

bool Xms::locate(std::uint16_t handle, std::uint32_t offset, std::uint32_t count,
                 std::uint8_t*& block, std::uint32_t& address) {
    if (handle == 0) {
        // A real-mode far pointer: offset in the low word, segment in the high word.
        block = nullptr;
        address = linear(std::uint16_t(offset >> 16), std::uint16_t(offset));
        // Checked in 64 bits so that no sum wraps; the end may pass 1 MB by up to 64 KB, as
        // FFFF:FFFF reaches 10FFEFh.
        return std::uint64_t(address) + count <= Memory::kMegabyte + 0x10000;
    }
    auto it = blocks_.find(handle);
    if (it == blocks_.end())
        return false;
    // With a 4096-byte block, offset 4000 and count 100 end at 4100 and are refused.
    if (std::uint64_t(offset) + count > it->second.size())
        return false;
    block = it->second.data() + offset;
    return true;
}

void Xms::move(Registers& r) {
    // The move structure at DS:SI holds the length, the source handle and offset, and the
    // destination handle and offset, in that order.
    const std::uint32_t at = linear(r.ds, r.si);
    const std::uint32_t length = memory_.read32(at);
    const std::uint16_t src_handle = memory_.read16(at + 4);
    const std::uint32_t src_offset = memory_.read32(at + 6);
    const std::uint16_t dst_handle = memory_.read16(at + 10);
    const std::uint32_t dst_offset = memory_.read32(at + 12);
    if (length & 1)
        return fail(r, kBadLength);
    // Handles are checked before offsets, so an unknown handle reports A3h or A5h, not an offset
    // error.
    if (src_handle && !blocks_.count(src_handle))
        return fail(r, kBadSourceHandle);
    if (dst_handle && !blocks_.count(dst_handle))
        return fail(r, kBadDestHandle);
    std::uint8_t *src = nullptr, *dst = nullptr;
    std::uint32_t src_address = 0, dst_address = 0;
    if (!locate(src_handle, src_offset, length, src, src_address))
        return fail(r, kBadSourceOffset);
    if (!locate(dst_handle, dst_offset, length, dst, dst_address))
        return fail(r, kBadDestOffset);
    // Four routes: block to block uses memmove because both ends may lie in one block; block to
    // memory, memory to block, and memory to memory go through Memory.
    if (src && dst)
        std::memmove(dst, src, length);
    else if (src)
        memory_.write_block(dst_address, {src, length});
    else if (dst)
        memory_.read_block(src_address, {dst, length});
    else
        memory_.move(src_address, dst_address, length);
    r.ax = 1;
    r.set_bl(0);
}

void Xms::call(Registers& r) {
    switch (r.ah()) {
    case 0x00:
        // Reports version 3.00 and revision 1.00; DX=0 says there is no HMA.
        r.ax = 0x0300;
        r.bx = 0x0100;
        r.dx = 0;
        break;
    case 0x01:
    case 0x02:
        fail(r, kNoHma);
        break;
    case 0x03:
    case 0x04:
    case 0x05:
    case 0x06:
        // The A20 enable and disable calls succeed without doing anything.
        r.ax = 1;
        r.set_bl(0);
        break;
    case 0x07:
        r.ax = 1; // A20 is always on here
        r.set_bl(0);
        break;
    case 0x08:
        // Kilobyte counts are clamped to FFFFh to fit 16-bit registers.
        r.ax = std::uint16_t(std::min<std::uint32_t>(largest_free_kb(), 0xFFFF));
        r.dx = std::uint16_t(std::min<std::uint32_t>(free_kb(), 0xFFFF));
        r.set_bl(0);
        break;
    case 0x09: {
        if (r.dx > free_kb())
            return fail(r, kOutOfMemory);
        if (blocks_.size() >= kMaxHandles)
            return fail(r, kOutOfHandles);
        // Skips 0, which move takes as conventional memory, and any handle still in use.
        while (next_handle_ == 0 || blocks_.count(next_handle_))
            ++next_handle_;
        const std::uint16_t handle = next_handle_++;
        // The block is zero-filled to DX kilobytes; a request of zero kilobytes gives an empty
        // block.
        blocks_[handle].assign(std::size_t(r.dx) * 1024, 0);
        r.ax = 1;
        r.dx = handle;
        break;
    }
    case 0x0A:
        if (!blocks_.erase(r.dx))
            return fail(r, kBadHandle);
        r.ax = 1;
        break;
    case 0x0B:
        move(r);
        break;
    case 0x0C:
        // Blocks are not in the machine's address space, so they cannot be locked.
        if (!blocks_.count(r.dx))
            return fail(r, kBadHandle);
        fail(r, kLockFailed);
        break;
    case 0x0D:
        if (!blocks_.count(r.dx))
            return fail(r, kBadHandle);
        // An existing handle still gets an error, because no block is ever locked.
        fail(r, 0xAA);
        break;
    case 0x0E: {
        auto it = blocks_.find(r.dx);
        if (it == blocks_.end())
            return fail(r, kBadHandle);
        r.ax = 1;
        r.set_bh(0);
        // BH is the lock count, always 0; BL is the number of handles still free.
        r.set_bl(std::uint8_t(kMaxHandles - blocks_.size()));
        r.dx = std::uint16_t(it->second.size() / 1024);
        break;
    }
    case 0x0F: {
        auto it = blocks_.find(r.dx);
        if (it == blocks_.end())
            return fail(r, kBadHandle);
        const std::uint32_t old_kb = std::uint32_t(it->second.size() / 1024);
        // Only growth is charged: going from 10 KB to 14 KB needs 4 KB free, and shrinking always
        // succeeds.
        if (r.bx > old_kb && r.bx - old_kb > free_kb())
            return fail(r, kOutOfMemory);
        it->second.resize(std::size_t(r.bx) * 1024, 0);
        r.ax = 1;
        break;
    }
    case 0x10:
        // DX=0 reports that no upper memory block of any size is available.
        r.dx = 0;
        fail(r, kNoUmb);
        break;
    case 0x11:
        fail(r, kNoUmb);
        break;
    default:
        fail(r, kNotImplemented);
        break;
    }
}

} // namespace pc
