#pragma once
// The program's allocator. Every block is counted and kept in a map of live
// blocks; when memory runs out the picture editor is asked to give memory back
// (through the reclaim provider) before error 1 is raised.
#include <cstddef>
#include <cstdint>

namespace mostrel {

constexpr int kPictureSlotCount = 10;
constexpr std::uint32_t kHeapSegMapBits = 65535;

// What the picture editor offers the allocator when memory runs out. The
// editor registers one once its picture slots exist.
class ReclaimProvider {
public:
    virtual ~ReclaimProvider() = default;
    virtual std::int16_t UndoCount(int slot) const = 0;
    virtual std::int16_t RedoCount(int slot) const = 0;
    virtual void JournalDropOldestRedo(int slot) = 0;
    virtual void JournalDropOldestUndo(int slot) = 0;
    // 1 when the transfer buffer of the background pictures was released.
    virtual int BackgroundRasterFree() = 0;
};

// Null unregisters.
void HeapSetReclaimProvider(ReclaimProvider* provider);

// Never null for a non-zero size: exhaustion raises code 1. Null for size 0.
void* HeapNew(std::uint16_t size);
void* HeapNewLong(std::uint32_t size);
// A block at an address that is a multiple of alignment (a power of two),
// counted as any; null when memory is short, with no recovery tried, so that
// a caller can reclaim in its own way. Released by HeapDelete.
void* HeapTryNewAligned(std::size_t size, std::size_t alignment);
// Releases a live block; false (and nothing happens) for null, a block
// released before, or a pointer that is no block of this allocator.
bool HeapDelete(void* p);
// New address or null (the old block then stays as it was); no recovery tried.
void* HeapResize(void* p, std::uint16_t size);
// Frees one item through the provider; 1 when something was freed.
int HeapReclaim();

// Blocks handed out and not yet released.
std::uint16_t HeapLiveCount();
// Releases of pointers that were not live blocks, since the start.
std::uint32_t HeapBadReleaseCount();

// Bytes that live blocks may take together; allocation beyond it fails as if
// the heap were exhausted. 0 means no limit.
void HeapSetBudget(std::size_t bytes);
std::size_t HeapLiveBytes();
// What the budget leaves for more blocks; SIZE_MAX without a budget.
std::size_t HeapFreeBytes();

// The leak map. Every live block holds a number of its own below
// kHeapSegMapBits (the lowest free one; the first 65,535 live blocks get one);
// its bit is set from the block's allocation (or last resize) until its release
// and cleared for every block by HeapMapClear.
void HeapMapClear();
// While one lives, the blocks handed out are the machine's (the emulated PC
// and its host, reached through the toolkit's device calls), not the
// program's: they are counted and released as any, but never marked.
class HeapMachineScope {
public:
    HeapMachineScope();
    ~HeapMachineScope();
    HeapMachineScope(const HeapMachineScope&) = delete;
    HeapMachineScope& operator=(const HeapMachineScope&) = delete;
};
// Highest set bit of the map, -1 when empty.
long HeapMapLast();
// Appends "Memory Test: last=..." to the debug file when the map is not empty.
void HeapTestDump(const char* debug_path = "mostrel.dbg");

} // namespace mostrel
