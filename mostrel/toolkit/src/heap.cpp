#include "mostrel/heap.h"

#include <bitset>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <new>
#include <unistd.h>
#include <unordered_map>

#include "mostrel/error_context.h"

namespace mostrel {

namespace {

// The registry must not allocate through the allocator it describes.
template <class T> struct RawAllocator {
    using value_type = T;
    RawAllocator() = default;
    template <class U> RawAllocator(const RawAllocator<U>&) {}
    T* allocate(std::size_t n) {
        if (void* p = std::malloc(n * sizeof(T)))
            return static_cast<T*>(p);
        throw std::bad_alloc();
    }
    void deallocate(T* p, std::size_t) { std::free(p); }
    template <class U> bool operator==(const RawAllocator<U>&) const { return true; }
};

struct Block {
    std::size_t size;
    std::uint32_t bit;
};

using Registry = std::unordered_map<void*, Block, std::hash<void*>, std::equal_to<void*>,
                                    RawAllocator<std::pair<void* const, Block>>>;

struct HeapState {
    Registry live;
    std::bitset<kHeapSegMapBits> map;
    std::uint32_t serial = 0;
    std::uint16_t live_count = 0;
    std::uint32_t bad_releases = 0;
    std::size_t live_bytes = 0;
    std::size_t budget = 0;
    ReclaimProvider* provider = nullptr;
};

HeapState& State() {
    // Never destroyed: blocks may be released during static destruction.
    static HeapState* state = new (std::malloc(sizeof(HeapState))) HeapState();
    return *state;
}

bool WithinBudget(const HeapState& s, std::size_t size) {
    return s.budget == 0 || (s.live_bytes <= s.budget && size <= s.budget - s.live_bytes);
}

void* RawAllocate(std::size_t size) {
    HeapState& s = State();
    if (!WithinBudget(s, size))
        return nullptr;
    return std::malloc(size);
}

void Register(void* p, std::size_t size) {
    HeapState& s = State();
    std::uint32_t bit = s.serial++ % kHeapSegMapBits;
    s.live.emplace(p, Block{size, bit});
    s.map.set(bit);
    ++s.live_count;
    s.live_bytes += size;
}

void* Allocate(std::size_t size) {
    if (size == 0)
        return nullptr;
    void* p = RawAllocate(size);
    while (p == nullptr && HeapReclaim() == 1)
        p = RawAllocate(size);
    if (p == nullptr)
        ErrorRaise(kErrorMemory);
    try {
        Register(p, size);
    } catch (const std::bad_alloc&) {
        std::free(p);
        ErrorRaise(kErrorMemory);
    }
    return p;
}

// The slot with the strictly largest positive count, lowest index on ties; -1 when none.
template <class Count> int SlotWithMost(Count count) {
    int taken = -1;
    std::int16_t most = 0;
    for (int slot = 0; slot < kPictureSlotCount; ++slot) {
        std::int16_t n = count(slot);
        if (n > most) {
            most = n;
            taken = slot;
        }
    }
    return taken;
}

} // namespace

void HeapSetReclaimProvider(ReclaimProvider* provider) {
    State().provider = provider;
}

void* HeapNew(std::uint16_t size) {
    return Allocate(size);
}

void* HeapNewLong(std::uint32_t size) {
    return Allocate(size);
}

bool HeapDelete(void* p) {
    if (p == nullptr)
        return false;
    HeapState& s = State();
    auto it = s.live.find(p);
    if (it == s.live.end()) {
        ++s.bad_releases;
        return false;
    }
    s.map.reset(it->second.bit);
    s.live_bytes -= it->second.size;
    --s.live_count;
    s.live.erase(it);
    std::free(p);
    return true;
}

void* HeapResize(void* p, std::uint16_t size) {
    HeapState& s = State();
    auto it = s.live.find(p);
    if (it == s.live.end() || size == 0)
        return nullptr;
    Block block = it->second;
    std::size_t others = s.live_bytes - block.size;
    if (s.budget != 0 && (others > s.budget || size > s.budget - others))
        return nullptr;
    void* q = std::realloc(p, size);
    if (q == nullptr)
        return nullptr; // the old block stays live and keeps its bit
    s.live.erase(it);
    s.live.emplace(q, Block{size, block.bit});
    s.live_bytes = others + size;
    return q;
}

int HeapReclaim() {
    ReclaimProvider* provider = State().provider;
    if (provider == nullptr)
        return 0;
    int slot = SlotWithMost([&](int i) { return provider->RedoCount(i); });
    if (slot >= 0) {
        provider->JournalDropOldestRedo(slot);
        return 1;
    }
    slot = SlotWithMost([&](int i) { return provider->UndoCount(i); });
    if (slot >= 0) {
        provider->JournalDropOldestUndo(slot);
        return 1;
    }
    return provider->BackgroundRasterFree() == 1 ? 1 : 0;
}

std::uint16_t HeapLiveCount() {
    return State().live_count;
}

std::uint32_t HeapBadReleaseCount() {
    return State().bad_releases;
}

void HeapSetBudget(std::size_t bytes) {
    State().budget = bytes;
}

std::size_t HeapLiveBytes() {
    return State().live_bytes;
}

void HeapMapClear() {
    State().map.reset();
}

long HeapMapLast() {
    const auto& map = State().map;
    for (long bit = long(kHeapSegMapBits) - 1; bit >= 0; --bit)
        if (map.test(std::size_t(bit)))
            return bit;
    return -1;
}

void HeapTestDump(const char* debug_path) {
    long last = HeapMapLast();
    if (last < 0)
        return;
    // Appended to, never through a link planted in its place.
    int fd = ::open(debug_path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    if (std::FILE* f = ::fdopen(fd, "a")) {
        std::fprintf(f, "Memory Test: last=%ld\n", last);
        std::fclose(f);
    } else {
        ::close(fd);
    }
}

} // namespace mostrel
