#include "mostrel/heap.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <new>
#include <unistd.h>

#include "mostrel/error_context.h"

namespace mostrel {

namespace {

// The live blocks, by address: one open-addressed table in a single raw
// block (the registry must not allocate through the allocator it describes),
// so that a block costs no allocation of its own.
class Registry {
public:
    struct Entry {
        void* p;
        std::uint32_t size;
        std::uint32_t bit;
    };
    Entry* Find(void* p) const {
        if (slots_ == nullptr)
            return nullptr;
        for (std::size_t i = Home(p);; i = (i + 1) & mask_) {
            if (slots_[i].p == p)
                return &slots_[i];
            if (slots_[i].p == nullptr)
                return nullptr;
        }
    }
    // False when the table could not grow.
    bool Insert(void* p, std::uint32_t size, std::uint32_t bit) {
        if ((count_ + 1) * 4 > (mask_ + 1) * 3 && !Grow())
            return false;
        Place({p, size, bit});
        ++count_;
        return true;
    }
    void Erase(Entry* e) {
        // Backward shift: later entries of the run move up, so that lookups
        // never need tombstones.
        std::size_t hole = std::size_t(e - slots_);
        for (std::size_t i = (hole + 1) & mask_; slots_[i].p != nullptr; i = (i + 1) & mask_) {
            std::size_t home = Home(slots_[i].p);
            // Moves when its home is not within (hole, i], cyclically.
            if (((i - home) & mask_) >= ((i - hole) & mask_)) {
                slots_[hole] = slots_[i];
                hole = i;
            }
        }
        slots_[hole].p = nullptr;
        --count_;
    }

private:
    // Blocks made one after the other lie side by side in memory: their slots
    // do too (four to a cache line), so that walking or freeing a large
    // picture's items goes through the table in order instead of at random.
    // Each stretch of addresses as long as the table is turned by an amount
    // of its own, so that blocks a whole table apart do not meet in one slot.
    std::size_t Home(void* p) const {
        const std::uint64_t unit = std::uint64_t(reinterpret_cast<std::uintptr_t>(p)) >> 4;
        return std::size_t((unit + (unit >> bits_) * 0x9E3779B97F4A7C15ull) & mask_);
    }
    void Place(Entry e) {
        std::size_t i = Home(e.p);
        while (slots_[i].p != nullptr)
            i = (i + 1) & mask_;
        slots_[i] = e;
    }
    bool Grow() {
        std::size_t capacity = slots_ == nullptr ? 256 : (mask_ + 1) * 2;
        auto* fresh = static_cast<Entry*>(std::calloc(capacity, sizeof(Entry)));
        if (fresh == nullptr)
            return false;
        Entry* old = slots_;
        std::size_t old_capacity = old == nullptr ? 0 : mask_ + 1;
        slots_ = fresh;
        mask_ = capacity - 1;
        bits_ = std::countr_zero(capacity);
        for (std::size_t i = 0; i < old_capacity; ++i)
            if (old[i].p != nullptr)
                Place(old[i]);
        std::free(old);
        return true;
    }

    Entry* slots_ = nullptr;
    std::size_t mask_ = 0;
    std::size_t count_ = 0;
    int bits_ = 0; // log2 of the capacity
};

constexpr std::uint32_t kNoBit = kHeapSegMapBits;

// kHeapSegMapBits bits in 64-bit words.
class Bits {
public:
    bool test(std::uint32_t i) const { return (words_[i / 64] >> (i % 64)) & 1; }
    void set(std::uint32_t i) { words_[i / 64] |= std::uint64_t(1) << (i % 64); }
    void reset(std::uint32_t i) { words_[i / 64] &= ~(std::uint64_t(1) << (i % 64)); }
    void clear() { words_.fill(0); }
    // The lowest clear bit from the word of from on; kNoBit when every bit there is set.
    std::uint32_t FirstClear(std::uint32_t from) const {
        for (std::size_t w = from / 64; w < kWords; ++w)
            if (std::uint64_t free = ~words_[w]) {
                std::uint32_t bit = std::uint32_t(w * 64 + std::size_t(std::countr_zero(free)));
                return bit < kHeapSegMapBits ? bit : kNoBit;
            }
        return kNoBit;
    }
    long Last() const {
        for (std::size_t w = kWords; w-- > 0;)
            if (words_[w] != 0)
                return long(w * 64 + 63 - std::size_t(std::countl_zero(words_[w])));
        return -1;
    }

private:
    static constexpr std::size_t kWords = (kHeapSegMapBits + 63) / 64;
    std::array<std::uint64_t, kWords> words_{};
};

struct HeapState {
    Registry live;
    // Each live block holds a number of its own, as a block of the far heap
    // holds its own segment: the lowest free one.
    Bits taken;
    std::uint32_t lowest_free = 0; // no number below it is free
    // The leak map: the numbers of the blocks handed out since it was cleared.
    Bits map;
    int machine_scopes = 0;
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
    // More live blocks than numbers: the rest go unmarked.
    const std::uint32_t bit = s.machine_scopes > 0 ? kNoBit : s.taken.FirstClear(s.lowest_free);
    if (!s.live.Insert(p, std::uint32_t(size), bit))
        throw std::bad_alloc();
    if (bit != kNoBit) {
        s.taken.set(bit);
        s.map.set(bit);
        s.lowest_free = bit + 1;
    }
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

void* HeapTryNewAligned(std::size_t size, std::size_t alignment) {
    if (size == 0 || !WithinBudget(State(), size))
        return nullptr;
    void* p = std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
    if (p == nullptr)
        return nullptr;
    try {
        Register(p, size);
    } catch (const std::bad_alloc&) {
        std::free(p);
        return nullptr;
    }
    return p;
}

bool HeapDelete(void* p) {
    if (p == nullptr)
        return false;
    HeapState& s = State();
    Registry::Entry* it = s.live.Find(p);
    if (it == nullptr) {
        ++s.bad_releases;
        return false;
    }
    if (it->bit != kNoBit) {
        s.taken.reset(it->bit);
        s.map.reset(it->bit);
        s.lowest_free = std::min(s.lowest_free, it->bit);
    }
    s.live_bytes -= it->size;
    --s.live_count;
    s.live.Erase(it);
    std::free(p);
    return true;
}

void* HeapResize(void* p, std::uint16_t size) {
    HeapState& s = State();
    Registry::Entry* it = s.live.Find(p);
    if (it == nullptr || size == 0)
        return nullptr;
    Registry::Entry block = *it;
    std::size_t others = s.live_bytes - block.size;
    if (s.budget != 0 && (others > s.budget || size > s.budget - others))
        return nullptr;
    void* q = std::realloc(p, size);
    if (q == nullptr)
        return nullptr; // the old block stays live and keeps its bit
    // The table keeps its size: the new address always finds room.
    s.live.Erase(it);
    s.live.Insert(q, size, block.bit);
    // Resized, it counts as handed out now, as a fresh block would.
    if (block.bit != kNoBit)
        s.map.set(block.bit);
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

std::size_t HeapFreeBytes() {
    const HeapState& s = State();
    if (s.budget == 0)
        return SIZE_MAX;
    return s.live_bytes < s.budget ? s.budget - s.live_bytes : 0;
}

void HeapMapClear() {
    State().map.clear();
}

HeapMachineScope::HeapMachineScope() {
    ++State().machine_scopes;
}

HeapMachineScope::~HeapMachineScope() {
    --State().machine_scopes;
}

long HeapMapLast() {
    return State().map.Last();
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
