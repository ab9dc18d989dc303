#pragma once
// The PC the toolkit runs on. The program binds its machine once at start-up
// (tests bind one of their own); every device call of the toolkit goes through it.
#include <cstdint>

#include "pc/machine.h"
#include "pc/registers.h"

namespace mostrel {

void PcBind(pc::Machine* machine);
// The bound machine; raises code 1 when none is bound.
pc::Machine& Pc();
bool PcBound();

// "int n" with a register record; the registers as the call left them.
pc::Registers PcInt(std::uint8_t n, pc::Registers r);

// The millisecond clock: monotonic, counting on past any minute or day. It wraps
// only at 2^32 ms, so time spans are taken as unsigned differences, which stay
// right across that wrap too.
std::uint32_t MsClock();
inline std::uint32_t MsSince(std::uint32_t then) {
    return MsClock() - then;
}

// A block of conventional memory from DOS, for data a device call reads or
// writes there (mouse shapes, move buffers). Freed with the object.
class DosBlock {
public:
    // Raises code 1 when DOS has no such block.
    explicit DosBlock(std::uint16_t bytes);
    ~DosBlock();
    DosBlock(const DosBlock&) = delete;
    DosBlock& operator=(const DosBlock&) = delete;

    std::uint16_t segment() const { return segment_; }
    std::uint16_t size() const { return size_; }
    void Write(std::uint16_t offset, const void* data, std::uint16_t length);
    void Read(std::uint16_t offset, void* data, std::uint16_t length) const;

private:
    std::uint16_t segment_ = 0;
    std::uint16_t size_ = 0;
};

} // namespace mostrel
