#pragma once
// The cache that maps blocks of external memory into buffers of this program
// under a stack of locks. An owner (any object whose data lives in a numbered
// block) registers its buffer and block; locking it brings the block's data
// into the buffer, writing back first whatever was changed there; unlocking
// gives the buffer back to the lock below. Without MemBuffersInit the locks map
// nothing.
#include <cstdint>
#include <cstdio>
#include <span>

namespace mostrel {

struct ExtLockRecord {
    ExtLockRecord* previous = nullptr;
    struct ExtOwner* owner = nullptr;
    std::uint16_t mode = 0; // non-zero: the holder changes the data
};

// Enables external memory when no kind is yet, and allocates the pool of
// buffers sized by the int list "Buffers" under "Memory"; 1 when a kind is there.
int MemBuffersInit(int kinds, std::FILE* report);
// Writes back what was changed and frees the pool.
void MemBuffersDone();

// The i-th buffer of the pool and its size; null when there is none or it is
// handed out already. BufferTake gives it back.
std::uint8_t* BufferGet(int i, std::uint16_t* size);
void BufferTake(int i);

void ExtRegister(const void* owner, std::span<std::uint8_t> buffer, int handle);
void ExtUnregister(const void* owner);
void ExtLock(ExtLockRecord& lock, const void* owner, int mode);
void MemUnlock(ExtLockRecord& lock, int flags);

} // namespace mostrel
