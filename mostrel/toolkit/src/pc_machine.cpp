#include "mostrel/pc_machine.h"

#include <algorithm>

#include "mostrel/error_context.h"
#include "mostrel/heap.h"

namespace mostrel {

namespace {
pc::Machine* bound = nullptr;
}

void PcBind(pc::Machine* machine) {
    bound = machine;
}

bool PcBound() {
    return bound != nullptr;
}

pc::Machine& Pc() {
    if (!bound)
        ErrorRaise(kErrorMemory);
    return *bound;
}

pc::Registers PcInt(std::uint8_t n, pc::Registers r) {
    HeapMachineScope machine;
    Pc().interrupt(n, r);
    return r;
}

std::uint32_t MsClock() {
    return std::uint32_t(Pc().display().clock().now_ms());
}

DosBlock::DosBlock(std::uint16_t bytes) : size_(bytes) {
    const pc::Registers r =
        PcInt(0x21, pc::Registers{.ax = 0x4800, .bx = std::uint16_t((bytes + 15u) / 16u)});
    if (r.carry())
        ErrorRaise(kErrorMemory);
    segment_ = r.ax;
}

DosBlock::~DosBlock() {
    if (!bound)
        return;
    pc::Registers r{.ax = 0x4900, .es = segment_};
    HeapMachineScope machine;
    bound->interrupt(0x21, r);
}

namespace {
// Bytes of a block from offset, at most length, never past its end.
std::size_t Clip(std::uint16_t size, std::uint16_t offset, std::uint16_t length) {
    return offset >= size ? 0 : std::min<std::size_t>(length, size - offset);
}
} // namespace

void DosBlock::Write(std::uint16_t offset, const void* data, std::uint16_t length) {
    Pc().memory().write_block(pc::linear(segment_, offset), {static_cast<const std::uint8_t*>(data),
                                                             Clip(size_, offset, length)});
}

void DosBlock::Read(std::uint16_t offset, void* data, std::uint16_t length) const {
    Pc().memory().read_block(pc::linear(segment_, offset),
                             {static_cast<std::uint8_t*>(data), Clip(size_, offset, length)});
}

} // namespace mostrel
