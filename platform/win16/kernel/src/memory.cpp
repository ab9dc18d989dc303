// Global and local memory handles: blocks that stay where they are (a native heap
// has no need to move them), counted against the limits the old heaps had.
#include <cstring>
#include <memory>
#include <unordered_map>

#include "win16/kernel.h"

namespace {

struct Block {
    std::unique_ptr<std::byte[]> bytes;
    std::size_t size = 0;
    unsigned locks = 0;
};

class Heap {
public:
    Heap(std::size_t block_limit, std::size_t total_limit)
        : block_limit_(block_limit), total_limit_(total_limit) {}

    std::uintptr_t alloc(std::size_t size, bool zero) {
        if (size > block_limit_ || size > total_limit_ - used_)
            return 0;
        Block b;
        b.bytes.reset(zero ? new (std::nothrow) std::byte[size ? size : 1]()
                           : new (std::nothrow) std::byte[size ? size : 1]);
        if (!b.bytes)
            return 0;
        b.size = size;
        used_ += size;
        std::uintptr_t id = next_;
        next_ += 4;
        blocks_.emplace(id, std::move(b));
        return id;
    }
    Block* find(std::uintptr_t id) {
        auto it = blocks_.find(id);
        return it == blocks_.end() ? nullptr : &it->second;
    }
    bool resize(std::uintptr_t id, std::size_t size, bool zero) {
        Block* b = find(id);
        if (!b || size > block_limit_ || size > total_limit_ - (used_ - b->size))
            return false;
        std::unique_ptr<std::byte[]> bytes(new (std::nothrow) std::byte[size ? size : 1]);
        if (!bytes)
            return false;
        std::memcpy(bytes.get(), b->bytes.get(), std::min(size, b->size));
        if (size > b->size)
            std::memset(bytes.get() + b->size, 0, zero ? size - b->size : 0);
        used_ = used_ - b->size + size;
        b->bytes = std::move(bytes);
        b->size = size;
        return true;
    }
    void* lock(std::uintptr_t id) {
        Block* b = find(id);
        if (!b)
            return nullptr;
        ++b->locks;
        return b->bytes.get();
    }
    // True while the block stays locked.
    bool unlock(std::uintptr_t id) {
        Block* b = find(id);
        if (!b || b->locks == 0)
            return false;
        return --b->locks > 0;
    }
    std::size_t left() const { return total_limit_ - used_; }
    std::size_t size(std::uintptr_t id) {
        Block* b = find(id);
        return b ? b->size : 0;
    }
    bool free(std::uintptr_t id) {
        auto it = blocks_.find(id);
        if (it == blocks_.end())
            return false;
        used_ -= it->second.size;
        blocks_.erase(it);
        return true;
    }

private:
    std::size_t block_limit_, total_limit_, used_ = 0;
    std::uintptr_t next_ = 0x1000;
    std::unordered_map<std::uintptr_t, Block> blocks_;
};

// The machine the layer stands for has 16 MB for its global heap, the most one
// block could take; a module's local heap lived in one 64 KB segment.
constexpr std::size_t kGlobalMemory = 16u << 20;

Heap& global_heap() {
    static Heap heap(kGlobalMemory, kGlobalMemory);
    return heap;
}
Heap& local_heap() {
    static Heap heap(65535, 65536);
    return heap;
}

template <class H> std::uintptr_t id_of(H h) {
    return reinterpret_cast<std::uintptr_t>(h);
}
template <class H> H handle_of(std::uintptr_t id) {
    return reinterpret_cast<H>(id);
}

} // namespace

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes) {
    return handle_of<HGLOBAL>(global_heap().alloc(bytes, flags & GMEM_ZEROINIT));
}

HGLOBAL GlobalReAlloc(HGLOBAL mem, DWORD bytes, UINT flags) {
    if (flags & GMEM_MODIFY)
        return global_heap().find(id_of(mem)) ? mem : nullptr;
    return global_heap().resize(id_of(mem), bytes, flags & GMEM_ZEROINIT) ? mem : nullptr;
}

void* GlobalLock(HGLOBAL mem) {
    return global_heap().lock(id_of(mem));
}

BOOL GlobalUnlock(HGLOBAL mem) {
    return global_heap().unlock(id_of(mem));
}

HGLOBAL GlobalFree(HGLOBAL mem) {
    return global_heap().free(id_of(mem)) ? nullptr : mem;
}

DWORD GlobalSize(HGLOBAL mem) {
    return DWORD(global_heap().size(id_of(mem)));
}

HLOCAL LocalAlloc(UINT flags, UINT bytes) {
    return handle_of<HLOCAL>(local_heap().alloc(bytes, flags & LMEM_ZEROINIT));
}

HLOCAL LocalReAlloc(HLOCAL mem, UINT bytes, UINT flags) {
    return local_heap().resize(id_of(mem), bytes, flags & LMEM_ZEROINIT) ? mem : nullptr;
}

void* LocalLock(HLOCAL mem) {
    return local_heap().lock(id_of(mem));
}

BOOL LocalUnlock(HLOCAL mem) {
    return local_heap().unlock(id_of(mem));
}

HLOCAL LocalFree(HLOCAL mem) {
    return local_heap().free(id_of(mem)) ? nullptr : mem;
}

UINT LocalSize(HLOCAL mem) {
    return UINT(local_heap().size(id_of(mem)));
}

DWORD GetFreeSpace(UINT) {
    // What that machine would still have: the host's own memory depends on every
    // other program and says nothing of this one.
    return DWORD(global_heap().left());
}
