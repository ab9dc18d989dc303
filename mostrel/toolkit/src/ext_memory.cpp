/*
 * Supplies external memory of three kinds behind ExtBlock::Transfer: an XMS driver, contiguous
 * extended memory above 1 MB reached by the BIOS block move, and a disk swap file. ExtMemInit
 * enables kinds in the order XMS, contiguous, disk, and never turns on XMS and contiguous
 * together. ExtBlockNew picks the first enabled kind with room and, when every kind fails, calls
 * ExtMemInit again to enable another. Every read and write passes Move, which requires even
 * lengths inside the block; XMS and contiguous moves go through a 4 KB conventional buffer.
 * Numbered handles 1..kExtHandles wrap blocks and work only after ExtHandlesEnable(true).
 */
#include "mostrel/ext_memory.h"

#include <algorithm>
#include <array>
#include <vector>

#include "dos_calls.h"
#include "mostrel/pc_machine.h"
#include "mostrel/resource.h"
#include "mostrel/temp_file.h"

namespace mostrel {

namespace {

constexpr std::uint32_t kMegabyte = 0x100000;
constexpr std::uint16_t kMoveChunk = 4096;

struct ExtState {
    // Bit set of kinds in use.
    int enabled = 0;
    // Kinds the caller permits.
    int allowed = 0;
    // The XMS driver's entry, looked up once.
    bool xms_looked_up = false;
    bool xms = false;
    std::uint16_t xms_segment = 0, xms_offset = 0;
    // Contiguous memory.
    std::uint32_t pool = 0, remaining = 0, reserved = 0;
    // The disk file.
    std::unique_ptr<SwapFile> disk;
    // Bytes of the file already given to blocks; the next DiskBlock starts here.
    std::uint32_t disk_end = 0;
    // Numbered blocks.
    std::array<std::unique_ptr<ExtBlock>, kExtHandles> handles;
    int live = 0;
    // Gate for ExtAlloc, set by ExtHandlesEnable.
    bool initialised = false;
};

ExtState ext;

void Report(std::FILE* report, const char* format, auto... values) {
    if (report)
        std::fprintf(report, format, values...);
}

// Example: 1500 gives 2048, 0 gives 0; 64-bit arithmetic keeps sizes near 4 GB from wrapping.
std::uint32_t RoundKb(std::uint32_t size) {
    return std::uint32_t((std::uint64_t(size) + 1023) / 1024 * 1024);
}

bool XmsFind() {
    // Looked up once: when the first query answers 0x80, the second gives the driver's far entry
    // point in ES:BX.
    if (!ext.xms_looked_up) {
        ext.xms_looked_up = true;
        if (PcInt(0x2F, pc::Registers{.ax = 0x4300}).al() == 0x80) {
            const pc::Registers entry = PcInt(0x2F, pc::Registers{.ax = 0x4310});
            ext.xms = true;
            ext.xms_segment = entry.es;
            ext.xms_offset = entry.bx;
        }
    }
    return ext.xms;
}

pc::Registers XmsCall(pc::Registers r) {
    // Without a driver, or when the far call fails, ax 0 and bl 0x80 come back, which every caller
    // reads as failure.
    if (!XmsFind() || !Pc().far_call(ext.xms_segment, ext.xms_offset, r))
        return pc::Registers{.ax = 0, .bx = 0x80};
    return r;
}

std::uint32_t XmsLargestFree() {
    if (!XmsFind())
        return 0;
    const pc::Registers r = XmsCall(pc::Registers{.ax = 0x0800});
    // ax counts kilobytes; zero means nothing free.
    return r.ax ? std::uint32_t(r.ax) * 1024 : 0;
}

std::int64_t DiskFreeOfFile() {
    return ext.disk && ext.disk->name() ? DiskFree(ext.disk->name()) : -1;
}

std::uint32_t KindFree(int kind) {
    switch (kind) {
    case kExtXms:
        return XmsLargestFree();
    case kExtContiguous:
        return ext.remaining;
    default:
        // The clamp turns -1 (no file) into 0 and keeps large disks within 32 bits.
        return std::uint32_t(std::clamp<std::int64_t>(DiskFreeOfFile(), 0, 0xFFFFFFFF));
    }
}

// Moves through a buffer in conventional memory, where the devices reach, a
// piece at a time: move(buffer, piece length, bytes done) gives 0 or an error.
template <class Move>
int ThroughBuffer(bool to_block, void* data, std::uint32_t length, Move&& move) {
    DosBlock buffer(kMoveChunk);
    auto* p = static_cast<std::uint8_t*>(data);
    // Example: 10000 bytes move as 4096, 4096 and 1808; writes fill the buffer before each move,
    // reads empty it after.
    for (std::uint32_t done = 0; done < length;) {
        const auto n = std::uint16_t(std::min<std::uint32_t>(kMoveChunk, length - done));
        if (to_block)
            buffer.Write(0, p + done, n);
        if (const int error = move(buffer, n, done))
            return error;
        if (!to_block)
            buffer.Read(0, p + done, n);
        done += n;
    }
    return 0;
}

class XmsBlock final : public ExtBlock {
public:
    explicit XmsBlock(std::uint32_t wanted) {
        // Example: wanted 3001 gives size 3002, allocated 3072, so 3 KB is requested.
        size = (wanted + 1) & ~1u;
        allocated = RoundKb(size);
        const pc::Registers r =
            XmsCall(pc::Registers{.ax = 0x0900, .dx = std::uint16_t(allocated / 1024)});
        // More than 0xFFFF KB cannot be asked for in dx, so the block counts as failed whatever
        // the driver answered.
        failed = allocated / 1024 > 0xFFFF || r.ax != 1;
        xms_handle = failed ? 0 : r.dx;
    }
    ~XmsBlock() override {
        if (!failed && PcBound())
            XmsCall(pc::Registers{.ax = 0x0A00, .dx = xms_handle});
    }
    // The driver's move with a 16-byte record; handle 0 is a segment:offset address.
    int Transfer(bool to_block, void* data, std::uint32_t offset, std::uint32_t length) override {
        DosBlock record(16);
        return ThroughBuffer(
            to_block, data, length, [&](DosBlock& buffer, std::uint16_t n, std::uint32_t done) {
                // The buffer's segment goes in the high word with offset 0, the form handle 0
                // stands for.
                const std::uint32_t conventional = std::uint32_t(buffer.segment()) << 16;
                struct {
                    std::uint32_t length;
                    std::uint16_t source_handle;
                    std::uint32_t source_offset;
                    std::uint16_t target_handle;
                    std::uint32_t target_offset;
                } __attribute__((packed)) move{n, 0, conventional, xms_handle, offset + done};
                if (!to_block)
                    move = {n, xms_handle, offset + done, 0, conventional};
                record.Write(0, &move, 16);
                const pc::Registers r =
                    XmsCall(pc::Registers{.ax = 0x0B00, .si = 0, .ds = record.segment()});
                // Success is ax 1; otherwise the driver's bl code, or kExtFailed when bl is 0.
                return r.ax == 1 ? 0 : r.bl() ? r.bl() : kExtFailed;
            });
    }
};

class ContiguousBlock final : public ExtBlock {
public:
    // Carves space in order from the pool. Example: remaining 10240 and wanted 5000 give allocated
    // 5120, base at the old pool, 5120 left.
    explicit ContiguousBlock(std::uint32_t wanted) {
        size = wanted;
        allocated = RoundKb(wanted);
        if (allocated > ext.remaining) {
            failed = true;
            return;
        }
        base = ext.pool;
        ext.pool += allocated;
        ext.remaining -= allocated;
    }
    // The BIOS block move between conventional memory and 1 MB + base + offset.
    int Transfer(bool to_block, void* data, std::uint32_t offset, std::uint32_t length) override {
        DosBlock table(48);
        return ThroughBuffer(
            to_block, data, length, [&](DosBlock& buffer, std::uint16_t n, std::uint32_t done) {
                const std::uint32_t low = pc::linear(buffer.segment(), 0);
                const std::uint32_t high = kMegabyte + base + offset + done;
                // Six 8-byte entries: all but entry 0 get limit bytes and access byte, then
                // entries 2 and 3 carry source and target, their address split over bytes 2-4 and
                // 7.
                std::array<std::uint8_t, 48> gdt{};
                auto descriptor = [&](int i, std::uint32_t address) {
                    std::uint8_t* d = gdt.data() + 8 * i;
                    d[0] = d[1] = 0xFF;
                    d[2] = std::uint8_t(address);
                    d[3] = std::uint8_t(address >> 8);
                    d[4] = std::uint8_t(address >> 16);
                    d[5] = 0x93;
                    d[7] = std::uint8_t(address >> 24);
                };
                for (int i = 1; i < 6; ++i)
                    descriptor(i, 0);
                descriptor(2, to_block ? low : high);
                descriptor(3, to_block ? high : low);
                table.Write(0, gdt.data(), 48);
                const pc::Registers r = PcInt(0x15, pc::Registers{.ax = 0x8700,
                                                                  .cx = std::uint16_t(n / 2),
                                                                  .si = 0,
                                                                  .es = table.segment()});
                // Carry clear means success; otherwise ah's code, or kExtFailed when ah is 0.
                return !r.carry() ? 0 : r.ah() ? r.ah() : kExtFailed;
            });
    }
};

class DiskBlock final : public ExtBlock {
public:
    // The whole rounded size is written as zeros at disk_end so the space is claimed now; disk_end
    // moves only after every write succeeds.
    explicit DiskBlock(std::uint32_t wanted) {
        size = wanted;
        allocated = RoundKb(wanted);
        const int handle = ext.disk ? ext.disk->handle() : -1;
        if (handle < 0 || DiskFreeOfFile() < std::int64_t(allocated) ||
            dos::Seek(std::uint16_t(handle), ext.disk_end, 0) != 0) {
            failed = true;
            return;
        }
        base = ext.disk_end;
        static const std::array<std::uint8_t, 1000> zeros{};
        for (std::uint32_t done = 0; done < allocated;) {
            const std::uint32_t n = std::min<std::uint32_t>(1000, allocated - done);
            if (dos::Write(std::uint16_t(handle), zeros.data(), n) != std::int32_t(n)) {
                failed = true;
                // A zero-length write at base cuts the file back to it.
                dos::Seek(std::uint16_t(handle), base, 0);
                dos::Write(std::uint16_t(handle), "", 0); // give the space back
                return;
            }
            done += n;
        }
        ext.disk_end += allocated;
    }
    // Through the handle the file was created with: it is never opened by name again.
    int Transfer(bool to_block, void* data, std::uint32_t offset, std::uint32_t length) override {
        const int handle = ext.disk ? ext.disk->handle() : -1;
        if (handle < 0 || dos::Seek(std::uint16_t(handle), base + offset, 0) != 0)
            return kExtFailed;
        // Reads and writes the file directly, with no staging buffer.
        const std::int32_t n = to_block ? dos::Write(std::uint16_t(handle), data, length)
                                        : dos::Read(std::uint16_t(handle), data, length);
        return n == std::int32_t(length) ? 0 : kExtFailed;
    }
};

std::unique_ptr<ExtBlock> Construct(int kind, std::uint32_t size) {
    switch (kind) {
    case kExtXms:
        return std::make_unique<XmsBlock>(size);
    case kExtContiguous:
        return std::make_unique<ContiguousBlock>(size);
    default:
        return std::make_unique<DiskBlock>(size);
    }
}

// Example, size 100: offset 40 and length 0 move 60 bytes; length 61 is rejected; offset 100 and
// length 0 return 0 without a transfer.
int Move(ExtBlock& block, bool to_block, void* data, std::uint32_t offset, std::uint32_t length) {
    if (offset > block.size)
        return kExtBadLength;
    if (length == 0)
        length = block.size - offset;
    // Whole words, inside the block: a move past its end would reach another block.
    if ((length & 1) || length > block.size - offset)
        return kExtBadLength;
    if (length == 0)
        return 0;
    return block.Transfer(to_block, data, offset, length);
}

void DiskError(std::FILE* report, std::int16_t error) {
    // Turns the temp-file error into a resource name, printing the resource text when found, else
    // the bare name.
    const char* name = error == kTempNoAccess  ? "NoAccess"
                       : error == kTempNoName  ? "NoTmpFil"
                       : error == kTempNoSpace ? "NoSpace"
                                               : "IOError";
    RsrContext context;
    const char* text = RsrStr(&context, name, "sError");
    Report(report, "%s\n", text ? text : name);
}

} // namespace

int ExtMemInit(int allowed, std::FILE* report, std::uint32_t wanted) {
    ext.allowed = allowed;
    // Handles are cleared only while nothing is enabled, so a later call that adds a kind keeps
    // live blocks.
    if (!ext.enabled) {
        ext.handles = {};
        ext.live = 0;
    }
    // XMS.
    if ((allowed & kExtXms) && !(ext.enabled & kExtContiguous)) {
        const std::uint32_t available = XmsLargestFree();
        Report(report, " Available extended memory via XMS %ld\n", long(available));
        // Each kind is enabled only with more than wanted free, and the first such kind ends the
        // call.
        if (available > wanted) {
            ext.enabled |= kExtXms;
            Report(report, " Extended memory via XMS used as external memory\n");
            return ext.enabled;
        }
    }
    // Contiguous extended memory, enabled only when it has room.
    if ((allowed & kExtContiguous) && !(ext.enabled & kExtXms)) {
        // Example: 15360 KB reported and reserved 65536 give 15728640 - 65536 = 15663104 bytes;
        // once enabled, only remaining counts.
        std::int64_t available = ext.remaining;
        if (!(ext.enabled & kExtContiguous))
            available =
                std::int64_t(PcInt(0x15, pc::Registers{.ax = 0x8800}).ax) * 1024 - ext.reserved;
        // Negative when reserved exceeds the reported size.
        available = std::max<std::int64_t>(available, 0);
        Report(report, " Available contigous extended memory %ld\n", long(available));
        if (available > std::int64_t(wanted)) {
            Report(report, " Contigous extended memory directly used as external memory\n");
            ext.remaining = std::uint32_t(available);
            ext.enabled |= kExtContiguous;
            return ext.enabled;
        }
    }
    // A disk file.
    if (allowed & kExtDisk) {
        std::int64_t available = -1;
        // An enabled file is only checked for free space; otherwise a new one is made, with wanted
        // passed to SwapFileNew.
        if (ext.enabled & kExtDisk) {
            available = DiskFreeOfFile();
        } else {
            std::int16_t error = 0;
            ext.disk.reset(SwapFileNew(nullptr, &error, wanted));
            if (ext.disk) {
                Report(report, " Disk file %s used as external memory\n", ext.disk->name());
                ext.disk_end = 0;
                available = DiskFreeOfFile();
            } else {
                DiskError(report, error);
            }
        }
        if (available > std::int64_t(wanted)) {
            ext.enabled |= kExtDisk;
        } else if (ext.disk && !(ext.enabled & kExtDisk)) {
            ext.disk->Remove();
            ext.disk.reset();
        }
    }
    if (!ext.enabled)
        Report(report, " No external memory found\n");
    return ext.enabled;
}

// Leaves the handle slots alone; ExtFreeAll empties them before calling this.
void ExtMemDone() {
    if (ext.disk)
        ext.disk->Remove();
    ext.disk.reset();
    ext.disk_end = 0;
    ext.pool = ext.remaining = ext.reserved = 0;
    ext.enabled = 0;
    ext.initialised = false;
    // The next start may be on another machine; it looks for its driver again.
    ext.xms_looked_up = ext.xms = false;
}

// Before contiguous memory is on, the address is just kept as bytes held back; afterwards 1 means
// blocks already reach past it. Example: pool 4096, remaining 100000, address 50000 leave
// remaining 45904.
int ExtReserve(std::uint32_t address) {
    if (!(ext.enabled & kExtContiguous)) {
        ext.reserved = address;
        return 0;
    }
    if (ext.pool > address)
        return 1;
    ext.remaining = std::min(ext.remaining, address - ext.pool);
    return 0;
}

int XmsPresent() {
    return XmsFind() ? 1 : 0;
}

int ExtEnabled() {
    return ext.enabled;
}

std::unique_ptr<ExtBlock> ExtBlockNew(std::uint32_t size, std::FILE* report) {
    if (!ext.enabled || !ext.allowed)
        return nullptr;
    int failed = 0;
    for (;;) {
        for (int kind : {kExtXms, kExtContiguous, kExtDisk}) {
            // Free space must exceed size strictly; a kind that failed once is skipped for the
            // rest of the call.
            if (!(ext.enabled & kind) || (failed & kind) || KindFree(kind) <= size)
                continue;
            auto block = Construct(kind, size);
            if (!block->failed)
                return block;
            failed |= kind;
        }
        // Nothing fitted: try to enable another allowed kind, and again only
        // when that enabled something new.
        const int before = ext.enabled;
        const int allowed = ext.allowed;
        // Example: an XMS failure enables disk here, since contiguous memory stays off while XMS
        // is on. ExtMemInit overwrites allowed, so it is put back after.
        ExtMemInit(allowed & ~failed, report, size);
        ext.allowed = allowed;
        if (ext.enabled == before)
            return nullptr;
    }
}

int ExtBlockWrite(ExtBlock& block, const void* data, std::uint32_t offset, std::uint32_t length) {
    // The data is only read when moving into the block.
    return Move(block, true, const_cast<void*>(data), offset, length);
}

int ExtBlockRead(ExtBlock& block, void* data, std::uint32_t offset, std::uint32_t length) {
    return Move(block, false, data, offset, length);
}

// Returns 1..kExtHandles, or 0 for size 0, handles not enabled, no free slot or no block made.
int ExtAlloc(std::uint32_t size) {
    if (size == 0 || !ext.initialised)
        return 0;
    for (int i = 0; i < kExtHandles; ++i) {
        if (ext.handles[std::size_t(i)])
            continue;
        auto block = ExtBlockNew(size, nullptr);
        if (!block)
            return 0;
        ext.handles[std::size_t(i)] = std::move(block);
        ++ext.live;
        return i + 1;
    }
    return 0;
}

// -1 for a number out of range, 1 for an empty slot, 0 once freed.
int ExtFree(int handle) {
    if (handle < 1 || handle > kExtHandles)
        return -1;
    auto& slot = ext.handles[std::size_t(handle - 1)];
    if (!slot)
        return 1;
    slot.reset();
    --ext.live;
    return 0;
}

int ExtHandleWrite(int handle, const void* data, std::uint32_t offset, std::uint32_t length) {
    if (handle < 1 || handle > kExtHandles || !ext.handles[std::size_t(handle - 1)])
        return -1;
    return ExtBlockWrite(*ext.handles[std::size_t(handle - 1)], data, offset, length);
}

int ExtHandleRead(void* data, int handle, std::uint32_t offset, std::uint32_t length) {
    if (handle < 1 || handle > kExtHandles || !ext.handles[std::size_t(handle - 1)])
        return -1;
    return ExtBlockRead(*ext.handles[std::size_t(handle - 1)], data, offset, length);
}

std::uint32_t ExtHandleSize(int handle) {
    if (handle < 1 || handle > kExtHandles || !ext.handles[std::size_t(handle - 1)])
        return 0;
    // For XMS the even-rounded size, otherwise the size asked for.
    return ext.handles[std::size_t(handle - 1)]->size;
}

void ExtFreeAll() {
    for (auto& slot : ext.handles)
        slot.reset();
    ext.live = 0;
    // Blocks are destroyed before ExtMemDone removes the disk file.
    ExtMemDone();
}

std::int64_t ExtFreeTotal() {
    // A missing disk file counts as 0.
    return std::int64_t(XmsLargestFree()) + ext.remaining +
           std::max<std::int64_t>(DiskFreeOfFile(), 0);
}

void ExtHandlesEnable(bool on) {
    ext.initialised = on;
}

std::uint32_t ExtContiguousNext() {
    // Next offset above 1 MB that a contiguous block will take.
    return ext.pool;
}

std::uint32_t ExtContiguousRemaining() {
    return ext.remaining;
}

const char* ExtDiskFileName() {
    return ext.disk ? ext.disk->name() : nullptr;
}

} // namespace mostrel
