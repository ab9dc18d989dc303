#pragma once
// External memory: blocks outside conventional memory, written from and read
// back into it by explicit copies. Three kinds, tried in this order: XMS memory
// through the XMS driver, contiguous extended memory above 1 MB through the
// BIOS block move, and a temporary disk file. XMS and contiguous memory exclude
// each other.
#include <cstdint>
#include <cstdio>
#include <memory>

namespace mostrel {

enum ExtKind : std::uint8_t { kExtXms = 1, kExtContiguous = 2, kExtDisk = 4 };
constexpr int kExtHandles = 20;
// Transfer results besides 0 (done): as the XMS driver reports them.
constexpr int kExtBadLength = 0xA7;
constexpr int kExtFailed = 0xA3;

class ExtBlock {
public:
    virtual ~ExtBlock() = default;
    // Copies between memory of this program and the block at offset.
    virtual int Transfer(bool to_block, void* data, std::uint32_t offset, std::uint32_t length) = 0;

    std::uint32_t base = 0;      // where the block lies in its kind's memory
    std::uint32_t allocated = 0; // rounded up to whole KB
    std::uint32_t size = 0;      // as asked (even for XMS)
    std::uint16_t xms_handle = 0;
    bool failed = false;
};

// Enables kinds among `allowed` that have more than `wanted` bytes; the enabled
// mask, 0 when none. With a report file, what was found is written to it.
int ExtMemInit(int allowed, std::FILE* report, std::uint32_t wanted);
// Deletes the disk file and forgets the contiguous pool; no kind stays enabled.
void ExtMemDone();
// The start of the overlay cache in extended memory; 1 when the contiguous pool
// already reaches beyond it.
int ExtReserve(std::uint32_t address);
int XmsPresent();
int ExtEnabled();

// A block of at least size bytes, or null.
std::unique_ptr<ExtBlock> ExtBlockNew(std::uint32_t size, std::FILE* report);
// Length 0 means up to the block's end; lengths must be even and stay inside
// the block. 0 when done.
int ExtBlockWrite(ExtBlock& block, const void* data, std::uint32_t offset, std::uint32_t length);
int ExtBlockRead(ExtBlock& block, void* data, std::uint32_t offset, std::uint32_t length);

// Numbered blocks 1 to 20; they work once the buffer cache is set up
// (MemBuffersInit, ext_buffers.h).
int ExtAlloc(std::uint32_t size);
// 0 freed, 1 the slot was empty, -1 no such handle.
int ExtFree(int handle);
int ExtHandleWrite(int handle, const void* data, std::uint32_t offset, std::uint32_t length);
int ExtHandleRead(void* data, int handle, std::uint32_t offset, std::uint32_t length);
// The size of a numbered block, 0 when there is none.
std::uint32_t ExtHandleSize(int handle);
void ExtFreeAll();
std::int64_t ExtFreeTotal();
void ExtHandlesEnable(bool on);

// The contiguous pool: its next free offset above 1 MB and what remains.
std::uint32_t ExtContiguousNext();
std::uint32_t ExtContiguousRemaining();
// The disk kind's file name, null when it has none.
const char* ExtDiskFileName();

} // namespace mostrel
