/*
 * Lets several owners share numbered external-memory blocks through buffers of their own, with at
 * most one block held in any buffer at a time. ExtRegister ties an owner key and its buffer to a
 * shared block and counts references. ExtLock pushes a record onto a stack and brings the owner's
 * block into its buffer; a nonzero mode marks it changed. MemUnlock takes the record off and
 * remaps the lock below that shares its block or buffer. Changed data is written back when another
 * block takes the buffer, when the last owner goes, or at MemBuffersDone, which must follow
 * MemBuffersInit.
 */
#include "mostrel/ext_buffers.h"

#include <algorithm>
#include <list>
#include <vector>

#include "mostrel/ext_memory.h"
#include "mostrel/resource.h"

namespace mostrel {

// One per block in use: where it is mapped now, by how many owners it is shared.
struct ExtBuffer {
    int handle = 0;
    // Start of the owner buffer that holds this block's data now, or null while the data is only
    // in the block.
    std::uint8_t* mapped = nullptr;
    std::size_t mapped_size = 0;
    // Count of ExtOwner entries pointing here; the block is dropped when it reaches zero.
    int references = 0;
    bool dirty = false;
};

struct ExtOwner {
    const void* key = nullptr;
    std::span<std::uint8_t> buffer;
    ExtBuffer* block = nullptr;
};

namespace {

struct Cache {
    bool ready = false;
    // Lists keep element addresses fixed, so ExtOwner::block and lock records' owner pointers stay
    // valid while other entries come and go.
    std::list<ExtBuffer> blocks;
    std::list<ExtOwner> owners;
    // Top of the stack of active locks, linked through previous.
    ExtLockRecord* top = nullptr;
    std::vector<std::vector<std::uint8_t>> pool;
    // One flag per pool buffer, true from BufferGet until BufferTake.
    std::vector<bool> handed_out;
};

Cache cache;

// Writes only a mapped, changed block, and clears the flag either way.
void WriteBack(ExtBuffer& b) {
    if (b.mapped && b.dirty)
        ExtHandleWrite(b.handle, b.mapped, 0, std::uint32_t(b.mapped_size));
    b.dirty = false;
}

// Brings the owner's block into its buffer. The block's data elsewhere and
// whatever other block the buffer holds are written back first when changed.
void Map(ExtOwner& owner, int mode) {
    ExtBuffer& b = *owner.block;
    // Already in this buffer: nothing is read, so changes made under an earlier lock stay.
    if (b.mapped != owner.buffer.data()) {
        WriteBack(b);
        // A buffer holds one block at a time, so another block sitting in it is saved and unmapped
        // before being overwritten.
        for (ExtBuffer& other : cache.blocks)
            if (&other != &b && other.mapped == owner.buffer.data()) {
                WriteBack(other);
                other.mapped = nullptr;
            }
        // Whole words that fit both the block and the buffer.
        const std::size_t length =
            std::min<std::size_t>(owner.buffer.size(), ExtHandleSize(b.handle)) & ~std::size_t(1);
        if (length && ExtHandleRead(owner.buffer.data(), b.handle, 0, std::uint32_t(length)) != 0)
            return; // the block could not be read: nothing is mapped
        b.mapped = owner.buffer.data();
        b.mapped_size = length;
        b.dirty = false;
    }
    if (mode)
        b.dirty = true;
}

ExtOwner* FindOwner(const void* key) {
    for (ExtOwner& o : cache.owners)
        if (o.key == key)
            return &o;
    return nullptr;
}

} // namespace

int MemBuffersInit(int kinds, std::FILE* report) {
    if (!ExtEnabled())
        ExtMemInit(kinds, report, 0);
    cache.ready = ExtEnabled() != 0;
    ExtHandlesEnable(cache.ready);
    RsrContext memory{.class_name = "Memory"};
    const RsrList sizes = RsrInts(&memory, nullptr, "Buffers");
    cache.pool.clear();
    for (int i = 0; i < sizes.count; ++i)
        cache.pool.emplace_back(std::size_t(std::clamp<std::int32_t>(sizes.Get(i), 0, 0xFFFF)));
    cache.handed_out.assign(cache.pool.size(), false);
    return cache.ready ? 1 : 0;
}

void MemBuffersDone() {
    for (ExtBuffer& b : cache.blocks)
        WriteBack(b);
    cache.blocks.clear();
    cache.owners.clear();
    cache.top = nullptr;
    cache.pool.clear();
    cache.handed_out.clear();
    cache.ready = false;
    ExtHandlesEnable(false);
}

// Null for an index out of range or one still handed out.
std::uint8_t* BufferGet(int i, std::uint16_t* size) {
    if (i < 0 || i >= int(cache.pool.size()) || cache.handed_out[std::size_t(i)])
        return nullptr;
    cache.handed_out[std::size_t(i)] = true;
    if (size)
        *size = std::uint16_t(cache.pool[std::size_t(i)].size());
    return cache.pool[std::size_t(i)].data();
}

void BufferTake(int i) {
    if (i >= 0 && i < int(cache.handed_out.size()))
        cache.handed_out[std::size_t(i)] = false;
}

void ExtRegister(const void* owner, std::span<std::uint8_t> buffer, int handle) {
    if (!cache.ready)
        return;
    // Re-registering a key drops its old binding first, so each key has one entry; owners of the
    // same handle share one ExtBuffer.
    ExtUnregister(owner);
    ExtBuffer* block = nullptr;
    for (ExtBuffer& b : cache.blocks)
        if (b.handle == handle)
            block = &b;
    if (!block) {
        cache.blocks.push_back(ExtBuffer{.handle = handle});
        block = &cache.blocks.back();
    }
    ++block->references;
    cache.owners.push_back(ExtOwner{owner, buffer, block});
}

void ExtUnregister(const void* owner) {
    ExtOwner* o = FindOwner(owner);
    if (!o)
        return;
    // Lock records still naming this owner are cleared so MemUnlock never follows a removed entry.
    for (ExtLockRecord* l = cache.top; l; l = l->previous)
        if (l->owner == o)
            l->owner = nullptr;
    ExtBuffer* block = o->block;
    cache.owners.remove_if([&](const ExtOwner& x) { return &x == o; });
    if (--block->references == 0) {
        WriteBack(*block);
        cache.blocks.remove_if([&](const ExtBuffer& b) { return &b == block; });
    }
}

void ExtLock(ExtLockRecord& lock, const void* owner, int mode) {
    lock.previous = cache.top;
    // A record is pushed even for an unknown owner or a cache not ready, with a null owner, so
    // every lock pairs with MemUnlock.
    lock.owner = cache.ready ? FindOwner(owner) : nullptr;
    lock.mode = std::uint16_t(mode);
    cache.top = &lock;
    if (lock.owner)
        Map(*lock.owner, mode);
}

void MemUnlock(ExtLockRecord& lock, int) {
    // Normally the top one; a lock further down is taken out of the stack too.
    for (ExtLockRecord** at = &cache.top; *at; at = &(*at)->previous)
        if (*at == &lock) {
            *at = lock.previous;
            break;
        }
    if (!lock.owner)
        return;
    // The lock below that uses the same block, or the same buffer, gets it back.
    for (ExtLockRecord* l = cache.top; l; l = l->previous)
        if (l->owner && (l->owner->block == lock.owner->block ||
                         l->owner->buffer.data() == lock.owner->buffer.data())) {
            Map(*l->owner, l->mode);
            break;
        }
}

} // namespace mostrel
