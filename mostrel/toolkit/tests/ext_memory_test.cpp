/*
 * Exercises the external-memory layer through its public calls. ExtMemInit picks among XMS,
 * contiguous extended memory from 1 MB up, and a swap file on disk. ExtBlockNew makes raw blocks
 * of the chosen kind, and ExtBlockRead and ExtBlockWrite move bytes in and out of them. Once
 * MemBuffersInit has run, ExtAlloc and ExtFree hand out numbered blocks, and ExtLock with
 * MemUnlock maps those blocks into shared buffers. Each test first calls Start to boot an emulated
 * machine with given XMS and extended sizes, drive D on a scratch folder and a TMP variable, and
 * only then sets up external memory. Start-up reports go to an open_memstream so their whole text
 * can be compared.
 */
#include "mostrel/ext_memory.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numeric>
#include <string>

#include "device_fixture.h"
#include "mostrel/ext_buffers.h"

namespace mostrel {
namespace {

namespace fs = std::filesystem;

// The machine keeps drive D on a scratch folder with a TMP subfolder, so the swap file lands where
// the test can check it on the host file system.
class ExtMemoryTest : public testing::DeviceTest {
protected:
    void SetUp() override {
        // The TMP folder must exist before Start, because the disk kind puts MOSTREL.swp in it; a
        // TMP naming a folder never made (NOWHERE) gives the "no access" report instead.
        MakeFolder({"TMP"});
        root = folder;
    }
    void TearDown() override {
        // The buffers are shut down first, then every external block, then the machine, so no
        // block or buffer outlives the test that made it.
        MemBuffersDone();
        ExtFreeAll();
        DeviceTest::TearDown();
    }
    void Start(std::uint32_t xms_kb, std::uint32_t extended_kb = 4096,
               const char* tmp = "TMP=D:\\TMP") {
        pc::MachineOptions options;
        options.xms_kb = xms_kb;
        options.extended_kb = extended_kb;
        options.dos.drives[3] = root;
        options.dos.current_drive = 3;
        options.dos.current_directory = root;
        options.dos.environment = std::vector<std::string>{tmp};
        // These resources supply the texts that the disk kind writes into the report when its file
        // cannot be made or has no room.
        StartMachine(R"(
*.NoAccess sError s "no access"
*.NoSpace  sError s "no space"
)",
                     options);
    }

    std::string root;
};

TEST_F(ExtMemoryTest, XmsExcludesContiguousMemory) {
    Start(16384);
    char* text = nullptr;
    std::size_t length = 0;
    std::FILE* report = open_memstream(&text, &length);
    // With 16 MB of XMS and the mask of 7, XMS is the one kind taken, and its lines open the
    // report.
    EXPECT_EQ(ExtMemInit(7, report, 0), kExtXms);
    // Asking again for more than XMS has never turns to contiguous memory.
    EXPECT_EQ(ExtMemInit(7, report, 20000 * 1024) & kExtContiguous, 0);
    std::fclose(report);
    // 16384 KB times 1024 gives the 16777216 bytes reported; only the start of the text is
    // compared because the second call appends its own lines.
    const std::string first = " Available extended memory via XMS 16777216\n"
                              " Extended memory via XMS used as external memory\n";
    EXPECT_EQ(std::string(text).substr(0, first.size()), first);
    std::free(text);
    EXPECT_EQ(XmsPresent(), 1);
}

TEST_F(ExtMemoryTest, EveryKindKeepsWhatIsWritten) {
    const struct {
        std::uint32_t xms_kb;
        int allowed, kind;
    } cases[] = {{16384, 7, kExtXms}, {0, 2, kExtContiguous}, {0, 4, kExtDisk}};
    for (const auto& c : cases) {
        Start(c.xms_kb);
        ASSERT_EQ(ExtMemInit(c.allowed, nullptr, 0), c.kind);
        auto block = ExtBlockNew(10000, nullptr);
        ASSERT_NE(block, nullptr) << c.kind;
        auto other = ExtBlockNew(2000, nullptr); // a neighbour that must stay untouched
        ASSERT_NE(other, nullptr);
        std::vector<std::uint8_t> neighbour(2000, 0x5A), data(10000);
        // Counting up from 7 and wrapping at 256 gives each position a value that shows if bytes
        // come back shifted.
        std::iota(data.begin(), data.end(), std::uint8_t(7));
        EXPECT_EQ(ExtBlockWrite(*other, neighbour.data(), 0, 0), 0);
        EXPECT_EQ(ExtBlockWrite(*block, data.data(), 0, 0), 0) << "length 0: the whole block";
        std::vector<std::uint8_t> back(10000);
        // Offset 100 and length 5000 must return bytes 100 to 5099 of what was written.
        EXPECT_EQ(ExtBlockRead(*block, back.data(), 100, 5000), 0);
        EXPECT_TRUE(std::equal(back.begin(), back.begin() + 5000, data.begin() + 100));
        // Length 0 from offset 9000 reads the last 1000 bytes of the 10000-byte block.
        EXPECT_EQ(ExtBlockRead(*block, back.data(), 9000, 0), 0) << "to the block's end";
        EXPECT_TRUE(std::equal(back.begin(), back.begin() + 1000, data.begin() + 9000));
        // Odd lengths and moves past the end are refused, and harm nothing.
        EXPECT_EQ(ExtBlockWrite(*block, data.data(), 0, 3), kExtBadLength);
        // 9000 plus 2000 runs 1000 bytes past the block's end, so the whole write is refused.
        EXPECT_EQ(ExtBlockWrite(*block, data.data(), 9000, 2000), kExtBadLength);
        // An offset beyond the 10000 bytes is refused even with length 0.
        EXPECT_EQ(ExtBlockRead(*block, back.data(), 10002, 0), kExtBadLength);
        std::vector<std::uint8_t> still(2000);
        EXPECT_EQ(ExtBlockRead(*other, still.data(), 0, 0), 0);
        EXPECT_EQ(still, neighbour) << c.kind;
        // Both blocks are destroyed before ExtFreeAll, and the next case starts a new machine with
        // its own kind.
        block.reset();
        other.reset();
        ExtFreeAll();
    }
}

TEST_F(ExtMemoryTest, ContiguousBlocksTakeWholeKilobytes) {
    // With no XMS and 1 MB of extended memory, only contiguous memory is on offer.
    Start(0, 1024);
    EXPECT_EQ(ExtMemInit(2, nullptr, 0), kExtContiguous);
    EXPECT_EQ(ExtContiguousRemaining(), 1024u * 1024) << "all of it from 1 MB up";
    auto block = ExtBlockNew(1500, nullptr);
    ASSERT_NE(block, nullptr);
    // 1500 bytes take two whole kilobytes, 2048, and the next free offset moves on by that much.
    EXPECT_EQ(block->allocated, 2048u);
    EXPECT_EQ(ExtContiguousNext(), 2048u);
    EXPECT_EQ(ExtContiguousRemaining(), 1024u * 1024 - 2048);
    // After start-up, ExtReserve cuts the pool's end down to the given byte count. 1024 lies below
    // the 2048 already handed out, so the call returns 1 and changes nothing, while 10240 leaves
    // 10240 - 2048 = 8192 bytes.
    EXPECT_EQ(ExtReserve(1024), 1) << "the pool is already beyond";
    EXPECT_EQ(ExtReserve(10240), 0);
    EXPECT_EQ(ExtContiguousRemaining(), 10240u - 2048);
    // Contiguous memory alone cannot give more: no block, and no endless retry.
    EXPECT_EQ(ExtBlockNew(20000, nullptr), nullptr);
}

TEST_F(ExtMemoryTest, TooBigForTheEnabledKindsEnablesTheDisk) {
    // 64 KB of XMS is all the machine has, so a 100000-byte block does not fit there.
    Start(64);
    EXPECT_EQ(ExtMemInit(7, nullptr, 0), kExtXms);
    auto block = ExtBlockNew(100000, nullptr);
    ASSERT_NE(block, nullptr);
    // The failed fit turned the disk on beside XMS, and the block came from the swap file.
    EXPECT_EQ(ExtEnabled(), kExtXms | kExtDisk);
    ASSERT_NE(ExtDiskFileName(), nullptr);
    // The DOS name D:\TMP\MOSTREL.swp and the host path under root name the same file, because
    // drive D is mapped to root.
    EXPECT_STREQ(ExtDiskFileName(), "D:\\TMP\\MOSTREL.swp");
    EXPECT_TRUE(fs::exists(fs::path(root) / "TMP" / "MOSTREL.swp"));
    std::vector<std::uint8_t> data(100000, 0xC3), back(100000);
    EXPECT_EQ(ExtBlockWrite(*block, data.data(), 0, 0), 0);
    EXPECT_EQ(ExtBlockRead(*block, back.data(), 0, 0), 0);
    EXPECT_EQ(back, data);
    block.reset();
    // ExtMemDone closes external memory and removes the swap file.
    ExtMemDone();
    EXPECT_FALSE(fs::exists(fs::path(root) / "TMP" / "MOSTREL.swp")) << "deleted at the end";
}

TEST_F(ExtMemoryTest, TooLittleContiguousMemoryLeavesTheWayToTheDisk) {
    // The machine has no XMS and only 64 KB of extended memory.
    Start(0, 64);
    // 64 KB of extended memory cannot hold 100,000 bytes; the disk can.
    EXPECT_EQ(ExtMemInit(kExtContiguous | kExtDisk, nullptr, 100000), kExtDisk);
}

TEST_F(ExtMemoryTest, DiskFileErrorsAreReported) {
    const struct {
        const char* tmp;
        std::uint32_t wanted;
        const char* text;
    } cases[] = {
        {"TMP=D:\\NOWHERE", 0, "no access\n"},      // the place takes no file
        {"TMP=D:\\TMP", 0xFFFFFFF0u, "no space\n"}, // no drive has that much room
    };
    for (const auto& c : cases) {
        // Each case boots a fresh machine with 64 KB of extended memory and its own TMP.
        Start(0, 64, c.tmp);
        char* text = nullptr;
        std::size_t length = 0;
        std::FILE* report = open_memstream(&text, &length);
        // With only the disk allowed and its file failing, the mask is 0, and the report holds the
        // error text from the resources followed by the closing line.
        EXPECT_EQ(ExtMemInit(kExtDisk, report, c.wanted), 0);
        std::fclose(report);
        EXPECT_EQ(std::string(text), std::string(c.text) + " No external memory found\n");
        std::free(text);
        // ExtMemDone ends each case, so the next Start finds no file open.
        ExtMemDone();
    }
}

TEST_F(ExtMemoryTest, NumberedBlocks) {
    Start(16384);
    // Numbered blocks need the buffers: before MemBuffersInit, ExtAlloc gives 0, the number that
    // means no block.
    EXPECT_EQ(ExtAlloc(100), 0) << "not before the buffers are set up";
    ASSERT_EQ(MemBuffersInit(7, nullptr), 1);
    // A size of 0 gets no number either.
    EXPECT_EQ(ExtAlloc(0), 0);
    std::vector<int> handles;
    // Numbers start at 1 and run to 20; the twenty-first request gets 0.
    for (int i = 0; i < 21; ++i)
        handles.push_back(ExtAlloc(100));
    EXPECT_EQ(handles[0], 1);
    EXPECT_EQ(handles[19], 20);
    EXPECT_EQ(handles[20], 0) << "twenty at most";
    const std::uint16_t word = 0xBEEF;
    std::uint16_t back = 0;
    // Offsets and lengths are in bytes: two bytes at offset 10 of block 3 go out and come back
    // unchanged.
    EXPECT_EQ(ExtHandleWrite(3, &word, 10, 2), 0);
    EXPECT_EQ(ExtHandleRead(&back, 3, 10, 2), 0);
    EXPECT_EQ(back, 0xBEEF);
    // Freeing returns 0 the first time and 1 for a number that is already free; a read from the
    // freed number returns -1.
    EXPECT_EQ(ExtFree(3), 0);
    EXPECT_EQ(ExtFree(3), 1);
    EXPECT_EQ(ExtHandleRead(&back, 3, 10, 2), -1);
    // 0, -1 and 21 lie outside 1 to 20 and give -1.
    for (int bad : {0, -1, 21})
        EXPECT_EQ(ExtFree(bad), -1) << bad;
    // The lowest free number, 3, is handed out again.
    EXPECT_EQ(ExtAlloc(100), 3) << "the free slot is used again";
    EXPECT_GT(ExtFreeTotal(), 0);
}

TEST_F(ExtMemoryTest, LocksMapBlocksIntoBuffers) {
    Start(16384);
    // Two buffers are declared, of 64 and 128 bytes, and the resource cache is reset before they
    // are read.
    testing::Install(R"(Memory Buffers mi 64 128)");
    RsrCacheReset();
    // Without the cache the locks map nothing.
    ExtLockRecord idle;
    // Before MemBuffersInit a lock sets no owner, and unlocking that idle record does nothing.
    ExtLock(idle, this, 1);
    EXPECT_EQ(idle.owner, nullptr);
    MemUnlock(idle, 0);

    ASSERT_EQ(MemBuffersInit(7, nullptr), 1);
    std::uint16_t size = 0;
    // BufferGet hands each buffer out once and reports its size; index 2 lies past the two
    // declared.
    std::uint8_t* shared = BufferGet(0, &size);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(size, 64);
    EXPECT_EQ(BufferGet(0, &size), nullptr) << "handed out already";
    EXPECT_NE(BufferGet(1, &size), nullptr);
    EXPECT_EQ(size, 128);
    EXPECT_EQ(BufferGet(2, &size), nullptr);
    // After BufferTake(1), buffer 1 can be got again.
    BufferTake(1);
    EXPECT_NE(BufferGet(1, &size), nullptr);

    // Two owners whose blocks take turns in one buffer.
    const int first = ExtAlloc(64), second = ExtAlloc(64);
    std::vector<std::uint8_t> a(64, 'a'), b(64, 'b');
    ExtHandleWrite(first, a.data(), 0, 0);
    ExtHandleWrite(second, b.data(), 0, 0);
    int owner_a = 0, owner_b = 0;
    ExtRegister(&owner_a, {shared, 64}, first);
    ExtRegister(&owner_b, {shared, 64}, second);
    ExtLockRecord lock_a, lock_b;
    // The last argument marks a writing lock (1) or a read lock (0); locking a brings block first
    // into the buffer.
    ExtLock(lock_a, &owner_a, 1);
    EXPECT_EQ(shared[10], 'a');
    shared[10] = 'A'; // changed under a writing lock
    // Locking b while a is held loads b's bytes over a's. MemUnlock of b then puts a's bytes back,
    // including the 'A' written under a's writing lock.
    ExtLock(lock_b, &owner_b, 0);
    EXPECT_EQ(shared[10], 'b');
    MemUnlock(lock_b, 0);
    EXPECT_EQ(shared[10], 'A') << "the lock below gets its data back, change included";
    MemUnlock(lock_a, 0);
    // Once the locks end and the owners leave, block first holds the changed byte at 10 and its
    // old bytes elsewhere.
    ExtUnregister(&owner_a);
    ExtUnregister(&owner_b);
    std::vector<std::uint8_t> back(64);
    ExtHandleRead(back.data(), first, 0, 0);
    EXPECT_EQ(back[10], 'A') << "written back to the block";
    EXPECT_EQ(back[11], 'a');
}

// The report of the start-up for each way it can go: mask returned and text.
TEST_F(ExtMemoryTest, StartUpReports) {
    const struct {
        const char* what;
        std::uint32_t xms_kb, extended_kb;
        int allowed;
        std::uint32_t reserve, wanted;
        // Each case gives the machine, the allowed mask, a reserve made before start-up, the size
        // wanted, and the expected text prefixed by the mask.
        std::string expected;
    } cases[] = {
        {"contiguous memory, without a driver", 0, 1024, 3, 0, 0,
         "2: Available extended memory via XMS 0\n"
         " Available contigous extended memory 1048576\n"
         " Contigous extended memory directly used as external memory\n"},
        {"contiguous memory less what is reserved", 0, 1024, 2, 262144, 0,
         "2: Available contigous extended memory 786432\n"
         " Contigous extended memory directly used as external memory\n"},
        {"nothing with room for what is wanted", 0, 64, 3, 0, 1 << 20,
         "0: Available extended memory via XMS 0\n"
         " Available contigous extended memory 65536\n"
         " No external memory found\n"},
    };
    for (const auto& c : cases) {
        Start(c.xms_kb, c.extended_kb);
        // Made before ExtMemInit, a reserve takes its bytes off the top of the pool: 1048576 -
        // 262144 = 786432 in the second case.
        ExtReserve(c.reserve);
        char* text = nullptr;
        std::size_t length = 0;
        std::FILE* report = open_memstream(&text, &length);
        const int mask = ExtMemInit(c.allowed, report, c.wanted);
        std::fclose(report);
        // The mask and the text are joined so one comparison checks both. The first case shows XMS
        // reported empty before contiguous memory is taken with mask 2.
        EXPECT_EQ(std::to_string(mask) + ":" + text, c.expected) << c.what;
        std::free(text);
        // ExtMemDone ends each case, so the next machine starts with nothing enabled.
        ExtMemDone();
    }
}

// Kinds, blocks and numbered blocks, case by case: each case starts a machine
// (XMS in KB, extended memory in KB) whose TMP is a folder of the test's.
TEST_F(ExtMemoryTest, KindsAndBlocksCaseByCase) {
    // Runs one call with a memstream as its report and returns what the call wrote.
    auto reported = [](auto&& run) {
        char* text = nullptr;
        std::size_t length = 0;
        std::FILE* report = open_memstream(&text, &length);
        run(report);
        std::fclose(report);
        std::string out = text;
        std::free(text);
        return out;
    };
    // The host path of the file that D:\TMP\MOSTREL.swp maps to.
    const fs::path swap = fs::path(root) / "TMP" / "MOSTREL.swp";
    const struct {
        const char* what;
        std::uint32_t xms_kb, extended_kb;
        std::function<void()> run;
    } cases[] = {
        {"XMS is used only when it has more than is wanted", 1, 0,
         [&] {
             // 1 KB of XMS is exactly the 1024 bytes wanted, and a kind must hold more than that,
             // so none is found.
             int mask = -1;
             EXPECT_EQ(reported([&](std::FILE* r) { mask = ExtMemInit(kExtXms, r, 1024); }),
                       " Available extended memory via XMS 1024\n"
                       " No external memory found\n");
             EXPECT_EQ(mask, 0);
         }},
        {"with an XMS driver, contiguous memory alone finds none", 16384, 4096,
         [&] {
             // With an XMS driver present, contiguous memory reports 0 bytes, so asking for it
             // alone yields mask 0.
             int mask = -1;
             EXPECT_EQ(reported([&](std::FILE* r) { mask = ExtMemInit(kExtContiguous, r, 0); }),
                       " Available contigous extended memory 0\n"
                       " No external memory found\n");
             EXPECT_EQ(mask, 0);
         }},
        {"no kind allowed: nothing is tried", 16384, 4096,
         [&] {
             int mask = -1;
             // A mask of 0 tries no kind and writes only the closing line.
             EXPECT_EQ(reported([&](std::FILE* r) { mask = ExtMemInit(0, r, 0); }),
                       " No external memory found\n");
             EXPECT_EQ(mask, 0);
         }},
        {"the disk file is named in the report", 0, 0,
         [&] {
             int mask = -1;
             // With no XMS and no extended memory, the disk is the one kind, and the report names
             // its DOS path.
             EXPECT_EQ(reported([&](std::FILE* r) { mask = ExtMemInit(kExtDisk, r, 0); }),
                       " Disk file D:\\TMP\\MOSTREL.swp used as external memory\n");
             EXPECT_EQ(mask, kExtDisk);
             EXPECT_TRUE(fs::exists(swap));
             // After ExtMemDone the file is gone, no kind is enabled and no block can be made.
             ExtMemDone();
             EXPECT_FALSE(fs::exists(swap));
             EXPECT_EQ(ExtEnabled(), 0);
             EXPECT_EQ(ExtBlockNew(100, nullptr), nullptr) << "nothing after the end";
         }},
        {"asked again, contiguous memory counts what remains", 0, 4096,
         [&] {
             ASSERT_EQ(ExtMemInit(kExtContiguous, nullptr, 0), kExtContiguous);
             // 1048566 bytes take 1024 whole kilobytes, so a second start-up on the 4 MB pool
             // reports 4194304 - 1048576 = 3145728.
             auto block = ExtBlockNew(1024 * 1024 - 10, nullptr);
             ASSERT_NE(block, nullptr);
             EXPECT_EQ(reported([&](std::FILE* r) { ExtMemInit(kExtContiguous, r, 0); }),
                       " Available contigous extended memory 3145728\n"
                       " Contigous extended memory directly used as external memory\n");
         }},
        {"a reserve beyond the pool's end leaves it whole", 0, 4096,
         [&] {
             ASSERT_EQ(ExtMemInit(kExtContiguous, nullptr, 0), kExtContiguous);
             // After start-up, a reserve of 8 MB lies past the 4 MB end and leaves the pool whole;
             // 2 MB then sets the end at 2 MB.
             EXPECT_EQ(ExtReserve(8u << 20), 0);
             EXPECT_EQ(ExtContiguousRemaining(), 4u << 20);
             EXPECT_EQ(ExtReserve(2u << 20), 0);
             EXPECT_EQ(ExtContiguousRemaining(), 2u << 20);
         }},
        {"contiguous blocks: whole kilobytes, one after the other, never given back", 0, 4096,
         [&] {
             ASSERT_EQ(ExtMemInit(kExtContiguous, nullptr, 0), kExtContiguous);
             auto first = ExtBlockNew(1024, nullptr);
             auto second = ExtBlockNew(1025, nullptr);
             ASSERT_NE(first, nullptr);
             ASSERT_NE(second, nullptr);
             // 1024 bytes take one kilobyte and 1025 take two, placed right after the first.
             EXPECT_EQ(first->allocated, 1024u);
             EXPECT_EQ(second->allocated, 2048u);
             EXPECT_EQ(second->base, first->base + 1024);
             // Destroying first gives nothing back: the next offset stays at 3072 and the
             // remaining bytes at 4 MB less 3072.
             first.reset();
             EXPECT_EQ(ExtContiguousNext(), 3072u);
             EXPECT_EQ(ExtContiguousRemaining(), (4u << 20) - 3072);
         }},
        {"a kind must have more than the size asked for", 0, 64,
         [&] {
             // Reserved before start-up, 62 KB of the 64 KB leave 2048 bytes.
             ExtReserve(62 * 1024);
             ASSERT_EQ(ExtMemInit(kExtContiguous, nullptr, 0), kExtContiguous);
             ASSERT_EQ(ExtContiguousRemaining(), 2048u);
             // A block of 2048 needs more than the 2048 bytes left, so it is refused, while 2046
             // fits.
             EXPECT_EQ(ExtBlockNew(2048, nullptr), nullptr);
             EXPECT_NE(ExtBlockNew(2046, nullptr), nullptr);
         }},
        {"XMS blocks: even sizes in whole kilobytes, given back when destroyed", 1024, 0,
         [&] {
             ASSERT_EQ(ExtMemInit(kExtXms, nullptr, 0), kExtXms);
             // With XMS alone, ExtFreeTotal is the driver's largest free block, 1 MB here.
             const std::int64_t free = ExtFreeTotal();
             EXPECT_EQ(free, 1024 * 1024) << "XMS alone: its largest free block";
             const struct {
                 std::uint32_t asked, size, allocated;
             } sizes[] = {{1501, 1502, 2048}, {1024, 1024, 1024}, {1025, 1026, 2048}};
             for (const auto& z : sizes) {
                 auto block = ExtBlockNew(z.asked, nullptr);
                 ASSERT_NE(block, nullptr) << z.asked;
                 EXPECT_EQ(block->size, z.size) << z.asked;
                 EXPECT_EQ(block->allocated, z.allocated) << z.asked;
                 // XMS blocks report base 0, and destroying one returns its kilobytes to the free
                 // total.
                 EXPECT_EQ(block->base, 0u);
                 EXPECT_EQ(ExtFreeTotal(), free - z.allocated) << z.asked;
                 block.reset();
                 EXPECT_EQ(ExtFreeTotal(), free) << z.asked;
             }
         }},
        {"disk blocks: at the file's end, in zeros of whole kilobytes", 0, 0,
         [&] {
             ASSERT_EQ(ExtMemInit(kExtDisk, nullptr, 0), kExtDisk);
             auto first = ExtBlockNew(1500, nullptr);
             auto second = ExtBlockNew(1024, nullptr);
             ASSERT_NE(first, nullptr);
             ASSERT_NE(second, nullptr);
             // 1500 bytes take 2048 at the file's start, so the second block begins at 2048 and
             // the file grows to 3072 bytes of zeros.
             EXPECT_EQ(first->base, 0u);
             EXPECT_EQ(second->base, 2048u);
             EXPECT_EQ(fs::file_size(swap), 3072u);
             const std::uint16_t word = 0x4241;
             // The word 0x4241 lands low byte first at 2048 + 10, so byte 2058 reads "AB"; every
             // other byte of the file stays zero.
             EXPECT_EQ(ExtBlockWrite(*second, &word, 10, 2), 0);
             first.reset();
             EXPECT_EQ(fs::file_size(swap), 3072u) << "space is not given back";
             std::ifstream in(swap, std::ios::binary);
             std::string bytes((std::istreambuf_iterator<char>(in)), {});
             EXPECT_EQ(bytes.substr(2058, 2), "AB");
             EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\0'), 3070);
         }},
        {"numbered blocks are freed by their number whatever is still alive", 0, 4096,
         [&] {
             // With buffers on contiguous memory, freeing 1 and then writing to and freeing 2
             // shows each number is freed on its own; a second free of 2 returns 1.
             ASSERT_EQ(MemBuffersInit(kExtContiguous, nullptr), 1);
             ASSERT_EQ(ExtAlloc(100), 1);
             ASSERT_EQ(ExtAlloc(100), 2);
             EXPECT_EQ(ExtFree(1), 0);
             const std::uint16_t word = 7;
             EXPECT_EQ(ExtHandleWrite(2, &word, 0, 2), 0);
             EXPECT_EQ(ExtFree(2), 0);
             EXPECT_EQ(ExtFree(2), 1);
             MemBuffersDone();
         }},
        {"no XMS driver", 0, 4096, [&] { EXPECT_EQ(XmsPresent(), 0); }},
    };
    for (const auto& c : cases) {
        // Labels any failure with the case's text.
        SCOPED_TRACE(c.what);
        Start(c.xms_kb, c.extended_kb);
        c.run();
        // Blocks left by a case are freed before the next machine starts.
        ExtFreeAll();
    }
}

} // namespace
} // namespace mostrel
