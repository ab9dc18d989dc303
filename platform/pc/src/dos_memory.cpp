/*
 * Keeps the DOS memory arena as a chain of control blocks in emulated memory, each a paragraph
 * holding a kind byte ('M', or 'Z' for the last), an owner word (0 when free) and a size in
 * paragraphs. Allocation takes the first free block that fits after joining neighbouring free
 * blocks. Free only clears the owner, and the join waits for the next allocate or resize. Each
 * public call first walks the chain with valid.
 */
#include "pc/dos_memory.h"

#include "pc/dos_paths.h"
#include "pc/memory.h"

namespace pc {

namespace {
std::uint8_t kind(Memory& m, std::uint16_t mcb) {
    return m.read8(mcb, 0);
}
std::uint16_t owner(Memory& m, std::uint16_t mcb) {
    return m.read16(mcb, 1);
}
std::uint16_t size(Memory& m, std::uint16_t mcb) {
    return m.read16(mcb, 3);
}
// Size counts the paragraphs after the header, so the next control block sits at mcb + 1 + size.
void write_mcb(Memory& m, std::uint16_t mcb, char k, std::uint16_t own, std::uint16_t paragraphs) {
    m.write8(mcb, 0, std::uint8_t(k));
    m.write16(mcb, 1, own);
    m.write16(mcb, 3, paragraphs);
}
} // namespace

DosMemory::DosMemory(Memory& memory, std::uint16_t first, std::uint16_t end)
    : memory_(memory), first_(first), end_(end) {
    // One free last block covers the arena: first 0700h and end A000h give size 98FFh.
    write_mcb(memory_, first_, 'Z', 0, std::uint16_t(end_ - first_ - 1));
}

bool DosMemory::valid(std::uint16_t mcb) const {
    // Walks the chain; a broken chain makes every call fail with "blocks destroyed".
    std::uint32_t at = first_;
    while (at < end_) {
        const std::uint8_t k = kind(memory_, std::uint16_t(at));
        if (k != 'M' && k != 'Z')
            return false;
        if (at == mcb)
            return true;
        if (k == 'Z')
            return false;
        at += 1u + size(memory_, std::uint16_t(at));
    }
    // The walk left the arena without reaching mcb.
    return false;
}

void DosMemory::merge_free() {
    std::uint32_t at = first_;
    while (at < end_) {
        const std::uint16_t mcb = std::uint16_t(at);
        if (kind(memory_, mcb) == 'Z')
            return;
        // A size that leads out of the arena is a broken chain: left for the caller's walk.
        const std::uint32_t next_at = at + 1u + size(memory_, mcb);
        if (next_at >= end_)
            return;
        const std::uint16_t next = std::uint16_t(next_at);
        if (owner(memory_, mcb) == 0 && owner(memory_, next) == 0 &&
            (kind(memory_, next) == 'M' || kind(memory_, next) == 'Z')) {
            write_mcb(memory_, mcb, char(kind(memory_, next)), 0,
                      std::uint16_t(size(memory_, mcb) + 1 + size(memory_, next)));
            // Stays on the same block so that it can also absorb the block after the one just
            // joined.
            continue;
        }
        at = next;
    }
}

void DosMemory::split(std::uint16_t mcb, std::uint16_t paragraphs) {
    const std::uint16_t total = size(memory_, mcb);
    if (total <= paragraphs)
        return;
    const char k = char(kind(memory_, mcb));
    // A 100-paragraph block split at 30 leaves a free block at mcb + 31 of 69 paragraphs with the
    // old kind, so a split 'Z' block stays last.
    const std::uint16_t rest = std::uint16_t(mcb + 1 + paragraphs);
    write_mcb(memory_, rest, k, 0, std::uint16_t(total - paragraphs - 1));
    write_mcb(memory_, mcb, 'M', owner(memory_, mcb), paragraphs);
}

DosMemory::Result DosMemory::allocate(std::uint16_t paragraphs, std::uint16_t own) {
    Result r;
    if (!valid(first_)) {
        r.error = dos_error::kMcbDestroyed;
        return r;
    }
    merge_free();
    std::uint32_t at = first_;
    while (at < end_) {
        const std::uint16_t mcb = std::uint16_t(at);
        const std::uint8_t k = kind(memory_, mcb);
        if (k != 'M' && k != 'Z') {
            r.error = dos_error::kMcbDestroyed;
            return r;
        }
        const std::uint16_t s = size(memory_, mcb);
        if (owner(memory_, mcb) == 0) {
            // First fit: the earliest free block large enough wins, and largest records the
            // biggest free block too small for the error reply.
            if (s >= paragraphs) {
                if (s > paragraphs)
                    split(mcb, paragraphs);
                memory_.write16(mcb, 1, own);
                r.segment = std::uint16_t(mcb + 1);
                return r;
            }
            if (s > r.largest)
                r.largest = s;
        }
        if (k == 'Z') {
            r.error = dos_error::kNoMemory;
            return r;
        }
        at += 1u + s;
    }
    r.error = dos_error::kMcbDestroyed;
    return r;
}

std::uint16_t DosMemory::free(std::uint16_t segment) {
    const std::uint16_t mcb = std::uint16_t(segment - 1);
    if (!valid(mcb))
        return dos_error::kBadBlock;
    // Only the owner is cleared; neighbours join in merge_free on the next allocate or resize.
    memory_.write16(mcb, 1, 0);
    return 0;
}

DosMemory::Result DosMemory::resize(std::uint16_t segment, std::uint16_t paragraphs) {
    Result r;
    const std::uint16_t mcb = std::uint16_t(segment - 1);
    if (!valid(mcb)) {
        r.error = dos_error::kBadBlock;
        return r;
    }
    merge_free();
    const std::uint16_t s = size(memory_, mcb);
    // A block that runs past the arena, or whose neighbour is no control block, is a
    // broken chain.
    const std::uint32_t next_at = mcb + 1u + s;
    const bool last = kind(memory_, mcb) == 'Z';
    if (next_at > end_ ||
        (!last && (next_at == end_ || (kind(memory_, std::uint16_t(next_at)) != 'M' &&
                                       kind(memory_, std::uint16_t(next_at)) != 'Z')))) {
        r.error = dos_error::kMcbDestroyed;
        return r;
    }
    r.segment = segment;
    // Shrinking splits off the tail, and the merge joins it with a free neighbour.
    if (paragraphs <= s) {
        split(mcb, paragraphs);
        merge_free();
        return r;
    }
    std::uint16_t available = s;
    if (!last) {
        const std::uint16_t next = std::uint16_t(next_at);
        if (owner(memory_, next) == 0)
            available = std::uint16_t(s + 1 + size(memory_, next));
    }
    if (available < paragraphs) {
        r.error = dos_error::kNoMemory;
        r.largest = available;
        return r;
    }
    const std::uint16_t next = std::uint16_t(mcb + 1 + s);
    const char next_kind = char(kind(memory_, next));
    // The block takes the neighbour's kind and all the space, then split gives back what was not
    // asked for as a free block.
    write_mcb(memory_, mcb, next_kind, owner(memory_, mcb), available);
    split(mcb, paragraphs);
    return r;
}

} // namespace pc
