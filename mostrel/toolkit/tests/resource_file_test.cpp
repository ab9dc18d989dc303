/*
 * Tests loading a compiled resource file into the global resource tables, saving and applying a
 * per-user configuration that holds the changed bytes of the value pool as runs, and writing the
 * pool back into the resource file. Sources are compiled by testing::Compile and serialized by
 * ResourceFileBytes. LoadResourceFile has to succeed before RsrStr, SaveUserConfig, LoadUserConfig
 * or ResourceWriteBack are called, because these work on the loaded pool and on the position, key
 * and stamp that ResourcePoolOriginGet records at load. FilePieces builds a file block by block so
 * that one count can be emptied or one block cut. Each failure is pinned to its return code or
 * load step, and many cases also check that files, the pool in memory and the set of open
 * descriptors are left as they were.
 */
#include "mostrel/resource_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <numeric>
#include <string>
#include <sys/stat.h>

#include "mostrel/container.h"
#include "mostrel/error_context.h"
#include "resource_fixture.h"
#include "test_files.h"

namespace mostrel {
namespace {

// Only the first four bytes take part in the key, as LoadingAsWritten shows; all eight are still
// written into the file.
constexpr std::array<std::uint8_t, 8> kMaterial = {1, 2, 3, 4, 5, 6, 7, 8};

// Compiles to a 25-byte value pool, laid out in UserConfigurationRoundTrip, with Title's text at
// offsets 1..8 and Insert's value at offset 24.
const char* kSource = R"(
flag VGA 1
*          Title  s  "abcdefgh" 12
*          Keys   mi 1 2 3 4
Devices    Insert mc 1
)";

// A failed compile is reported here with the writer's message, but the bytes are returned anyway,
// so it also shows up later as a failed load.
std::vector<std::uint8_t> FileBytes(const std::string& source) {
    std::string error;
    auto bytes = ResourceFileBytes(testing::Compile(source), kMaterial, error);
    EXPECT_FALSE(bytes.empty()) << error;
    return bytes;
}

// Counts this process's open descriptors by listing /proc/self/fd, which Linux provides; the
// iterator's own descriptor is counted on every call, so only a difference between two calls means
// anything.
std::size_t OpenFiles() {
    return std::size_t(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                     std::filesystem::directory_iterator()));
}

TEST(ResourceScramble, WholeUnitsOnlyAndItsOwnInverse) {
    // 9503 bytes make 2375 whole 4-byte units and a tail of 3.
    std::vector<std::uint8_t> block(9503);
    std::iota(block.begin(), block.end(), std::uint8_t(0));
    std::vector<std::uint8_t> scrambled = block;
    // Each whole unit is XORed with low's two bytes and then high's two bytes, lower byte first,
    // so byte 0 takes 0x34 and byte 3 takes 0xAB.
    ResourceDescramble(0x1234, 0xABCD, scrambled.data(), scrambled.size());
    EXPECT_EQ(scrambled[0], block[0] ^ 0x34);
    EXPECT_EQ(scrambled[1], block[1] ^ 0x12);
    EXPECT_EQ(scrambled[2], block[2] ^ 0xCD);
    EXPECT_EQ(scrambled[3], block[3] ^ 0xAB);
    // Byte 9499 is the last byte of the unit at bytes 9496..9499, so it takes the upper byte of
    // high.
    EXPECT_EQ(scrambled[9499], block[9499] ^ 0xAB); // the 2,375th unit
    // The three bytes from 9500 on make no whole unit and stay as they were.
    for (std::size_t i = 9500; i < 9503; ++i)
        EXPECT_EQ(scrambled[i], block[i]);
    // XORing twice with the same key gives back the block, so the same call both scrambles and
    // descrambles.
    ResourceDescramble(0x1234, 0xABCD, scrambled.data(), scrambled.size());
    EXPECT_EQ(scrambled, block);
}

// Each test gets a scratch folder named after itself, a freshly compiled mostrel.rsr that is
// already loaded, and the path of a user configuration that does not exist yet.
class ResourceFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testing::ScratchDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        rsr = (dir / "mostrel.rsr").string();
        urs = (dir / "mostrel.urs").string();
        testing::WriteBytes(rsr, FileBytes(kSource));
        // The pool that the tests change is the one this load leaves in memory; each later load
        // replaces it from the file.
        ASSERT_EQ(LoadResourceFile(rsr.c_str()), 1);
    }
    // The pointer goes straight into the loaded pool, so writing through it changes what
    // SaveUserConfig compares and what ResourceWriteBack stores.
    char* Title() {
        RsrContext w;
        return RsrStr(&w, nullptr, "Title");
    }
    std::filesystem::path dir;
    std::string rsr, urs;
};

TEST_F(ResourceFileTest, LoadsWhatTheCompilerWrote) {
    // Insert is declared under Devices rather than under *, so the lookup needs a context that
    // names that section.
    RsrContext devices{"Devices", "", nullptr, nullptr};
    EXPECT_STREQ(Title(), "abcdefgh");
    EXPECT_EQ(RsrChars(&devices, nullptr, "Insert").Get(0), 1);
    EXPECT_EQ(CondTest(CondFind("VGA")), 1);
    auto bytes = testing::ReadBytes(rsr);
    EXPECT_EQ(std::memcmp(bytes.data(), kResourceSignature, sizeof kResourceSignature), 0);
    // A null path and a missing file both make LoadResourceFile answer 0 instead of raising an
    // error.
    EXPECT_EQ(LoadResourceFile(nullptr), 0);
    EXPECT_EQ(LoadResourceFile((dir / "none.rsr").c_str()), 0);
}

TEST_F(ResourceFileTest, UserConfigurationRoundTripWithExactBytes) {
    // Pool: 12 "abcdefgh" 0 0 0 0 0 | 4 1 0 2 0 3 0 4 0 | 1 1
    char* title = Title();
    // Title starts at pool offset 1, so the changes land at offsets 1, 3 and 4; offset 2 still
    // holds 'b' and splits them into a run at 1 of length 1 and a run at 3 of length 2.
    title[0] = 'X';
    title[2] = 'Y'; // two stretches, one equal byte between
    title[3] = 'Z';
    ASSERT_EQ(SaveUserConfig(rsr.c_str(), urs.c_str()), 0);
    std::vector<std::uint8_t> expected(kUserConfigSignature,
                                       kUserConfigSignature + sizeof kUserConfigSignature);
    const ResourceStamp& stamp = ResourcePoolOriginGet().stamp;
    expected.insert(expected.end(), stamp.begin(), stamp.end());
    // Each run is a little-endian offset word, a little-endian length word and then its bytes.
    for (int b : {1, 0, 1, 0, int('X'), 3, 0, 2, 0, int('Y'), int('Z')})
        expected.push_back(std::uint8_t(b));
    EXPECT_EQ(testing::ReadBytes(urs), expected);
    // The header is the 32-byte signature followed by the 30-byte stamp, 62 bytes in all, and the
    // two runs add 5 + 6 = 11 bytes.
    EXPECT_EQ(expected.size(), 62u + 11u);

    // Reloading throws away the changes held in memory; applying the saved file brings them back.
    ASSERT_EQ(LoadResourceFile(rsr.c_str()), 1);
    EXPECT_STREQ(Title(), "abcdefgh");
    EXPECT_EQ(LoadUserConfig(urs.c_str()), 0);
    EXPECT_STREQ(Title(), "XbYZefgh");
}

TEST_F(ResourceFileTest, NothingChangedRemovesTheFile) {
    testing::WriteBytes(urs, testing::Bytes("old"));
    // When nothing differs from the resource file's pool, the save answers 1 and deletes the
    // configuration already there instead of writing an empty one.
    EXPECT_EQ(SaveUserConfig(rsr.c_str(), urs.c_str()), 1);
    EXPECT_FALSE(std::filesystem::exists(urs));
}

TEST_F(ResourceFileTest, StampOfAnotherResourceFileIsRejected) {
    Title()[0] = 'X';
    ASSERT_EQ(SaveUserConfig(rsr.c_str(), urs.c_str()), 0);
    // A rebuilt resource file of another size gives another stamp.
    testing::WriteBytes(rsr, FileBytes(std::string(kSource) + "* Extra i 1\n"));
    ASSERT_EQ(LoadResourceFile(rsr.c_str()), 1);
    // The stamp taken at this load no longer matches the one in the configuration, so
    // LoadUserConfig answers -4 and applies nothing.
    EXPECT_EQ(LoadUserConfig(urs.c_str()), -4);
    EXPECT_STREQ(Title(), "abcdefgh");
}

TEST_F(ResourceFileTest, RunsMustStayInsideThePool) {
    std::uint16_t pool = Resources().pool_size;
    // 25 is the pool size laid out in UserConfigurationRoundTrip.
    ASSERT_EQ(pool, 25);
    // Writes the signature, the stamp of the loaded file and the given runs, then applies them and
    // returns the code.
    auto config = [&](std::vector<std::uint8_t> runs) {
        std::vector<std::uint8_t> bytes(kUserConfigSignature,
                                        kUserConfigSignature + sizeof kUserConfigSignature);
        const ResourceStamp& stamp = ResourcePoolOriginGet().stamp;
        bytes.insert(bytes.end(), stamp.begin(), stamp.end());
        bytes.insert(bytes.end(), runs.begin(), runs.end());
        testing::WriteBytes(urs, bytes);
        return LoadUserConfig(urs.c_str());
    };
    // Offset 23 plus length 2 ends at 25, the pool size, which is still allowed; byte 24 is
    // Insert's value, which becomes 9.
    EXPECT_EQ(config({23, 0, 2, 0, 7, 9}), 0); // reaches the end exactly
    RsrContext devices{"Devices", "", nullptr, nullptr};
    EXPECT_EQ(RsrChars(&devices, nullptr, "Insert").Get(0), 9);
    // One byte more would end at 26, outside the pool, which gives -6.
    EXPECT_EQ(config({23, 0, 3, 0, 7, 9, 9}), -6);
    // -7 marks a run whose bytes end before its length is reached.
    EXPECT_EQ(config({1, 0, 4, 0, 'Q'}), -7);
    EXPECT_EQ(Title()[0], 'Q'); // runs already read stay applied
    // A run that stops after its offset, lacking its length word, gives -5.
    EXPECT_EQ(config({1, 0, 4}), -5);
    testing::WriteBytes(urs, testing::Bytes("Fenolux 1.1. User configuratioN"));
    EXPECT_EQ(LoadUserConfig(urs.c_str()), -1);
    // 40 bytes hold a whole signature, but since it does not match, the answer is -2 rather than
    // -1.
    testing::WriteBytes(urs, std::vector<std::uint8_t>(40, 'F'));
    EXPECT_EQ(LoadUserConfig(urs.c_str()), -2);
    // A missing file answers -1, as a file too short for the signature does.
    EXPECT_EQ(LoadUserConfig((dir / "none").c_str()), -1);
}

TEST_F(ResourceFileTest, AFailedWriteKeepsTheOldConfiguration) {
    std::vector<std::uint8_t> old(5000, 'o');
    testing::WriteBytes(urs, old);
    Title()[0] = 'X';
    int result = 0;
    // The 40-byte limit is below the 62-byte header, so the save fails with a code that is neither
    // 0 nor 1, and the old 5000 bytes are still read back unchanged.
    testing::WithFileSizeLimit(40, [&] { result = SaveUserConfig(rsr.c_str(), urs.c_str()); });
    EXPECT_NE(result, 0);
    EXPECT_NE(result, 1);
    EXPECT_EQ(testing::ReadBytes(urs), old);
}

TEST_F(ResourceFileTest, WriteBackPutsThePoolIntoTheFile) {
    const auto before = testing::ReadBytes(rsr);
    const auto position = std::size_t(ResourcePoolOriginGet().position);
    const std::uint32_t key = ResourcePoolOriginGet().key;
    Title()[1] = 'W';
    // ResourceWriteBack answers 1 once it has stored the pool.
    EXPECT_EQ(ResourceWriteBack(rsr.c_str()), 1);
    EXPECT_STREQ(Title(), "aWcdefgh"); // the pool in memory stays plain
    // Only the pool's bytes changed, and they are stored scrambled.
    auto expected = before;
    std::vector<std::uint8_t> pool(Resources().pool.begin(),
                                   Resources().pool.begin() + Resources().pool_size);
    // Descrambling is its own inverse, so applying it with the key recorded at load to the plain
    // pool gives exactly the stored form; the key's lower 16 bits serve as low and its upper 16
    // bits as high.
    ResourceDescramble(std::uint16_t(key), std::uint16_t(key >> 16), pool.data(), pool.size());
    // position is the pool's byte offset in the file, as recorded at load.
    std::copy(pool.begin(), pool.end(), expected.begin() + long(position));
    EXPECT_EQ(testing::ReadBytes(rsr), expected);
    // Loading the written file descrambles the pool again and gives back the changed title.
    ASSERT_EQ(LoadResourceFile(rsr.c_str()), 1);
    EXPECT_STREQ(Title(), "aWcdefgh");
}

// The codes of a write-back that cannot be done; the file stays as it was.
TEST_F(ResourceFileTest, WriteBackFailures) {
    const auto resource = testing::ReadBytes(rsr);
    const auto position = std::size_t(ResourcePoolOriginGet().position);
    const std::string copy = (dir / "copy.rsr").string();
    // A folder with a resource file's name cannot be opened as the file to write.
    std::filesystem::create_directory(dir / "folder.rsr");
    const struct {
        const char* what;
        std::vector<std::uint8_t> file; // written to copy.rsr first
        std::filesystem::perms perms;
        // 0 means no file size limit.
        rlim_t limit;
        std::string name;
        int expected;
    } cases[] = {
        {"no such file", {}, std::filesystem::perms::none, 0, "none.rsr", 255},
        {"a folder", {}, std::filesystem::perms::none, 0, "folder.rsr", 255},
        {"a file that ends before the pool",
         {resource.begin(), resource.begin() + long(position) - 2},
         std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
         0,
         "copy.rsr",
         254},
        {"a full disk", resource,
         std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, 100, "copy.rsr",
         253},
        {"a file that may only be read", resource, std::filesystem::perms::owner_read, 0,
         "copy.rsr", 255},
    };
    // The pool is changed once, so each write-back has something to store; Title is checked after
    // every case to show that a failure leaves the memory alone.
    Title()[1] = 'W';
    for (const auto& c : cases) {
        // Whoever may write anything can open a read-only file for writing.
        if (c.perms == std::filesystem::perms::owner_read && ::geteuid() == 0)
            continue;
        // copy.rsr gets its bytes and permissions again before each case that has contents, and it
        // is compared afterwards to show the failed write-back left it as it was.
        if (!c.file.empty()) {
            std::filesystem::remove(copy);
            testing::WriteBytes(copy, c.file);
            std::filesystem::permissions(copy, c.perms);
        }
        const std::string name = (dir / c.name).string();
        int result = 0;
        if (c.limit != 0)
            testing::WithFileSizeLimit(c.limit, [&] { result = ResourceWriteBack(name.c_str()); });
        else
            result = ResourceWriteBack(name.c_str());
        // 255 means the file could not be opened for writing, 254 that it ends before the pool,
        // and 253 that the write itself failed.
        EXPECT_EQ(result, c.expected) << c.what;
        if (!c.file.empty()) {
            EXPECT_EQ(testing::ReadBytes(copy), c.file) << c.what;
        }
        EXPECT_STREQ(Title(), "aWcdefgh") << c.what;
    }
}

TEST_F(ResourceFileTest, BadDataRaisesTwoAndKeepsTheLoadedTables) {
    auto good = FileBytes("* Other i 4\n");
    std::string bad = (dir / "bad.rsr").string();
    RsrContext w;
    // Every cut from just after the signature to one byte short raises kErrorBadData through
    // ErrorProtect and records a nonzero step. The tables loaded in SetUp stay in use, as Title
    // shows.
    for (std::size_t cut = sizeof kResourceSignature; cut < good.size(); ++cut) {
        testing::WriteBytes(bad, std::vector<std::uint8_t>(good.begin(), good.begin() + long(cut)));
        int code = ErrorProtect([&] { LoadResourceFile(bad.c_str()); });
        EXPECT_EQ(code, kErrorBadData) << cut;
        EXPECT_GT(ResourceLoadError(), 0);
        EXPECT_STREQ(Title(), "abcdefgh");
    }
    // Step codes for the tables' counts.
    struct Case {
        std::size_t count_at;
        int code;
    };
    // With no flags the flag count is 0 and its block is empty, so the pattern index count follows
    // the signature, the 8 bytes of key material and the 2-byte flag count.
    std::size_t p_at = sizeof kResourceSignature + 8 + 2; // no flags
    // The index count word and its two index words (4 bytes) lead to the item count, and that word
    // plus one item word lead to the entry count; zeroing each of these counts gives steps 5, 8
    // and 13.
    const Case cases[] = {{p_at, 5}, {p_at + 2 + 4, 8}, {p_at + 2 + 4 + 2 + 2, 13}};
    for (const auto& c : cases) {
        auto bytes = good;
        // Both bytes of the little-endian count are cleared, so the stored count reads as zero.
        bytes[c.count_at] = 0;
        bytes[c.count_at + 1] = 0;
        testing::WriteBytes(bad, bytes);
        EXPECT_EQ(ErrorProtect([&] { LoadResourceFile(bad.c_str()); }), kErrorBadData);
        EXPECT_EQ(ResourceLoadError(), c.code);
    }
    EXPECT_EQ(ResourceErrorText(13), "Resource error(13). Sorry\n");
}

TEST(ResourceFromContainer, LoadsFromTheProgramsOwnContainer) {
    auto dir = testing::ScratchDir("rsr_container");
    std::string program = (dir / "prog").string();
    testing::WriteBytes(program, testing::Bytes("program"));
    std::string error;
    // The compiled resource file becomes a member named MOSTREL.RSR appended to the program file.
    ASSERT_TRUE(ContainerAppend(program, {{"MOSTREL.RSR", FileBytes(kSource)}}, error));
    ASSERT_TRUE(ContainerInit(program, dir.c_str()));
    // Once the container is set up, the lowercase name reaches the member stored as MOSTREL.RSR.
    ASSERT_EQ(LoadResourceFile("mostrel.rsr"), 1);
    RsrContext w;
    EXPECT_STREQ(RsrStr(&w, nullptr, "Title"), "abcdefgh");
    RsrStr(&w, nullptr, "Title")[0] = 'M';
    std::string urs = (dir / "mostrel.urs").string();
    // The save reads the resource again by the same name, and that works through the container
    // too.
    EXPECT_EQ(SaveUserConfig("mostrel.rsr", urs.c_str()), 0);
    ASSERT_EQ(LoadResourceFile("mostrel.rsr"), 1);
    EXPECT_EQ(LoadUserConfig(urs.c_str()), 0);
    EXPECT_STREQ(RsrStr(&w, nullptr, "Title"), "Mbcdefgh");
    // The write-back reaches files only, never the container's member.
    const auto cwd = std::filesystem::current_path();
    // The folder holds no file named mostrel.rsr, only the program, so the write-back has nothing
    // to open and answers 255.
    std::filesystem::current_path(dir);
    EXPECT_EQ(ResourceWriteBack("mostrel.rsr"), 255);
    std::filesystem::current_path(cwd);
    // Drops the container set up above so that it does not reach the tests that follow.
    ContainerReset();
}

// The failures of the user configuration one row each, with the code and what
// is left of the old configuration ("old" when it is kept).
TEST_F(ResourceFileTest, UserConfigurationCodes) {
    // The signature and only the first stamp_bytes bytes of the stamp, so a stamp can be cut
    // short.
    auto header = [&](std::size_t stamp_bytes) {
        std::vector<std::uint8_t> bytes(kUserConfigSignature,
                                        kUserConfigSignature + sizeof kUserConfigSignature);
        const ResourceStamp& stamp = ResourcePoolOriginGet().stamp;
        bytes.insert(bytes.end(), stamp.begin(), stamp.begin() + long(stamp_bytes));
        return bytes;
    };
    const auto position = std::size_t(ResourcePoolOriginGet().position);
    const auto resource = testing::ReadBytes(rsr);
    // Replaces the resource file with its first size bytes, so the save's second read of it fails.
    auto cut_resource = [&](std::size_t size) {
        testing::WriteBytes(rsr, {resource.begin(), resource.begin() + long(size)});
    };
    // A save of one changed byte over an old configuration, with files limited
    // to `limit` bytes (0: no limit): the code, what is left at the path, and
    // whether anything else is left in the folder or open.
    auto failed_save = [&](rlim_t limit, const std::function<void()>& before) {
        testing::WriteBytes(urs, testing::Bytes("old"));
        if (before)
            before();
        // The descriptors are counted after the setup, so only a descriptor the save itself leaves
        // open shows up.
        const std::size_t open_files = OpenFiles();
        Title()[0] = 'X';
        int result = 0;
        if (limit != 0)
            testing::WithFileSizeLimit(limit,
                                       [&] { result = SaveUserConfig(rsr.c_str(), urs.c_str()); });
        else
            result = SaveUserConfig(rsr.c_str(), urs.c_str());
        // The title and the resource file are put back, so the next row starts from the state
        // SetUp loaded.
        Title()[0] = 'a';
        testing::WriteBytes(rsr, resource);
        const auto left = testing::ReadBytes(urs);
        std::string outcome = std::to_string(result) + " " + std::string(left.begin(), left.end());
        // Two entries are expected, the resource file and the configuration; anything more is a
        // file the failed save left behind.
        const auto files = std::distance(std::filesystem::directory_iterator(dir),
                                         std::filesystem::directory_iterator());
        if (files != 2)
            outcome += " and " + std::to_string(files - 2) + " more files";
        if (OpenFiles() != open_files)
            outcome += " and a file left open";
        return outcome;
    };
    // Load codes are -3 for a stamp cut short. Save codes are -3 when the resource file cannot be
    // read again, -1 when the configuration cannot be created, -2 when the header cannot be
    // written, 246, 245 and 244 for a run's offset, length and bytes, and -6 when the pool cannot
    // be read back.
    const struct {
        const char* what;
        std::function<std::string()> run;
        std::string expected;
    } cases[] = {
        {"a stamp cut short",
         [&] {
             // 20 of the 30 stamp bytes are present.
             testing::WriteBytes(urs, header(20));
             return std::to_string(LoadUserConfig(urs.c_str()));
         },
         "-3"},
        {"a resource file that cannot be read again keeps the old configuration",
         [&] {
             testing::WriteBytes(urs, testing::Bytes("old"));
             Title()[0] = 'X';
             // gone.rsr does not exist, and the save needs to read the resource file again to
             // compare pools.
             const int result = SaveUserConfig((dir / "gone.rsr").c_str(), urs.c_str());
             Title()[0] = 'a';
             const auto left = testing::ReadBytes(urs);
             return std::to_string(result) + " " + std::string(left.begin(), left.end());
         },
         "-3 old"},
        {"a folder that takes no file",
         [&] {
             Title()[0] = 'X';
             // The folder "no" does not exist, so the configuration cannot be created.
             const int result = SaveUserConfig(rsr.c_str(), (dir / "no" / "such.urs").c_str());
             Title()[0] = 'a';
             return std::to_string(result);
         },
         "-1"},
        // The disk fills at each write in turn: the header (62 bytes), then the
        // one run's offset, length and byte.
        {"the header cannot be written", [&] { return failed_save(40, nullptr); }, "-2 old"},
        {"a run's offset cannot be written", [&] { return failed_save(62, nullptr); }, "246 old"},
        {"a run's length cannot be written", [&] { return failed_save(64, nullptr); }, "245 old"},
        {"a run's bytes cannot be written", [&] { return failed_save(66, nullptr); }, "244 old"},
        {"a resource file cut inside the pool",
         [&] { return failed_save(0, [&] { cut_resource(position + 3); }); }, "-6 old"},
        // A seek past the end of a file succeeds here; the read then fails.
        {"a resource file that ends before the pool",
         [&] { return failed_save(0, [&] { cut_resource(position - 5); }); }, "-6 old"},
    };
    // Each row returns its outcome as text, so a failure shows the code together with what was
    // left.
    for (const auto& c : cases)
        EXPECT_EQ(c.run(), c.expected) << c.what;
}

} // namespace
} // namespace mostrel

namespace mostrel {
namespace {

// The resource file laid out piece by piece in the documented order, so that
// a case can change one count, cut the file inside one block or change the
// key material.
struct FilePieces {
    // Piece indexes in file order; each count comes right before its block, which block() and
    // Empty() rely on when they use count_at + 1.
    enum {
        kSignature,
        kKeyMaterial,
        kFlagCount,
        kFlags,
        kIndexCount,
        kIndex,
        kItemCount,
        kItems,
        kEntryCount,
        kEntries,
        kPoolCount,
        kPool,
        kNameCount,
        kNames,
        kStep,
        kHashIndex,
        kPieces
    };
    std::array<std::vector<std::uint8_t>, kPieces> piece;

    // Builds every piece from compiled tables, with the scrambling done here, so the loader is
    // checked against this layout and not only against ResourceFileBytes.
    explicit FilePieces(const ResourceTables& t, std::array<std::uint8_t, 8> material = kMaterial) {
        piece[kSignature].assign(kResourceSignature,
                                 kResourceSignature + sizeof kResourceSignature);
        piece[kKeyMaterial].assign(material.begin(), material.end());
        // low is material bytes 0 and 1, read little-endian, XORed with the first two bytes of
        // kResourceKeyConstant; high is the same for bytes 2 and 3, so material bytes 4..7 never
        // enter the key.
        const std::uint16_t low =
            std::uint16_t((material[0] | material[1] << 8) ^
                          (kResourceKeyConstant[0] | kResourceKeyConstant[1] << 8));
        const std::uint16_t high =
            std::uint16_t((material[2] | material[3] << 8) ^
                          (kResourceKeyConstant[2] | kResourceKeyConstant[3] << 8));
        auto word = [](std::vector<std::uint8_t>& out, std::uint16_t v) {
            out.push_back(std::uint8_t(v));
            out.push_back(std::uint8_t(v >> 8));
        };
        // Stores the row count as a word in the count piece, then XORs the block in whole 4-byte
        // units the same way as ResourceDescramble, leaving a tail of fewer than four bytes plain.
        auto block = [&](int count_at, std::size_t count, std::vector<std::uint8_t> bytes) {
            word(piece[std::size_t(count_at)], std::uint16_t(count));
            for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
                bytes[i] ^= std::uint8_t(low);
                bytes[i + 1] ^= std::uint8_t(low >> 8);
                bytes[i + 2] ^= std::uint8_t(high);
                bytes[i + 3] ^= std::uint8_t(high >> 8);
            }
            piece[std::size_t(count_at + 1)] = std::move(bytes);
        };
        std::vector<std::uint8_t> b;
        // A flag row is its name bytes followed by its set byte.
        for (const CondFlag& f : t.flags) {
            b.insert(b.end(), f.name.begin(), f.name.end());
            b.push_back(f.set);
        }
        block(kFlagCount, t.flags.size(), b);
        b.clear();
        for (std::uint16_t v : t.pattern_index)
            word(b, v);
        block(kIndexCount, t.pattern_index.size(), b);
        b.clear();
        for (std::int16_t v : t.pattern_items)
            word(b, std::uint16_t(v));
        block(kItemCount, t.pattern_items.size(), b);
        b.clear();
        // An entry row is 8 bytes: key word, pattern word, type byte, condition byte and value
        // word.
        for (const RsrEntry& e : t.entries) {
            word(b, std::uint16_t(e.key));
            word(b, e.pattern);
            b.push_back(e.type);
            b.push_back(std::uint8_t(e.condition));
            word(b, e.value);
        }
        block(kEntryCount, t.entries.size(), b);
        // The pool's count is its size in bytes, not a number of rows.
        block(kPoolCount, t.pool_size, {t.pool.begin(), t.pool.begin() + t.pool_size});
        b.clear();
        // A key-name row is its name bytes, its hash byte and its first_entry word.
        for (const RsrKeyName& n : t.names) {
            b.insert(b.end(), n.name.begin(), n.name.end());
            b.push_back(n.hash);
            word(b, std::uint16_t(n.first_entry));
        }
        block(kNameCount, t.names.size(), b);
        // The step and the hash index have no count and are not scrambled, and they close the
        // file.
        word(piece[kStep], t.step);
        for (std::uint16_t v : t.hash_index)
            word(piece[kHashIndex], v);
    }
    // A stored count of zero and its block left out.
    FilePieces& Empty(int count_at) {
        // The count is stored as two zero bytes.
        piece[std::size_t(count_at)] = {0, 0};
        piece[std::size_t(count_at + 1)].clear();
        return *this;
    }
    // The pieces before `at` and `keep` bytes of it.
    std::vector<std::uint8_t> Cut(int at, std::size_t keep) const {
        std::vector<std::uint8_t> out;
        for (int i = 0; i < at; ++i)
            out.insert(out.end(), piece[std::size_t(i)].begin(), piece[std::size_t(i)].end());
        // keep must not exceed the size of piece at.
        out.insert(out.end(), piece[std::size_t(at)].begin(),
                   piece[std::size_t(at)].begin() + long(keep));
        return out;
    }
    // The whole file is the cut at the last piece that keeps all of it.
    std::vector<std::uint8_t> Bytes() const { return Cut(kPieces - 1, piece[kPieces - 1].size()); }
};

// VGA is 0 and FOO is 1, so a good load shows "0 1" after the title.
const char* kFlagSource = R"(
flag VGA 0
flag FOO 1
*          Title  s  "abcdefgh" 12
*          Texts  ms "ab" "cd"
Devices    Insert mc 1
)";

// What a load answers: "0", "1 <title> <VGA> <FOO>", or "error <step>".
std::string LoadOutcome(const std::string& path) {
    int loaded = -1;
    // A raised error reports the step that ResourceLoadError recorded; a return other than 1 is
    // reported as the number itself.
    if (ErrorProtect([&] { loaded = LoadResourceFile(path.c_str()); }) != 0)
        return "error " + std::to_string(ResourceLoadError());
    if (loaded != 1)
        return std::to_string(loaded);
    RsrContext w;
    // A title that cannot be found is shown as "-".
    const char* title = RsrStr(&w, nullptr, "Title");
    return "1 " + std::string(title ? title : "-") + " " +
           std::to_string(CondTest(CondFind("VGA"))) + " " +
           std::to_string(CondTest(CondFind("FOO")));
}

TEST(ResourceFileCases, LoadingAsWritten) {
    const auto dir = testing::ScratchDir("rsr_cases");
    const std::string path = (dir / "case.rsr").string();
    const ResourceTables tables = testing::Compile(kFlagSource);
    using P = FilePieces;
    auto with_material = [&](std::array<std::uint8_t, 8> m) { return P(tables, m).Bytes(); };
    auto signature = [&](std::size_t at, std::uint8_t byte) {
        auto bytes = P(tables).Bytes();
        bytes[at] = byte;
        return bytes;
    };
    // Zeroes a count and drops its block, so the loader finds that table empty.
    auto emptied = [&](int count_at) { return P(tables).Empty(count_at).Bytes(); };
    // A count that claims one row more than the file holds.
    auto short_block = [&](int count_at) {
        P p(tables);
        // The stored count is read back little-endian and raised by one.
        std::uint16_t n = std::uint16_t(p.piece[std::size_t(count_at)][0] |
                                        p.piece[std::size_t(count_at)][1] << 8);
        ++n;
        p.piece[std::size_t(count_at)] = {std::uint8_t(n), std::uint8_t(n >> 8)};
        // Cut at the piece after the block, keeping all of it, so the file ends right after the
        // short block and the loader runs out of bytes on the extra row.
        return p.Cut(count_at + 1, p.piece[std::size_t(count_at + 1)].size());
    };
    // With no flags written, every entry's condition becomes -1; CondTest then answers -1 for both
    // names.
    auto no_flags = [&] {
        ResourceTables t = tables;
        t.flags.clear();
        t.flag_state.assign(1, 1);
        for (RsrEntry& e : t.entries)
            e.condition = -1;
        return P(t).Bytes();
    };
    // One key name, hashed with step 5, which the index finds only with that step.
    auto step_five = [&] {
        ResourceTables t = testing::Compile("* Title s \"abc\" 4\n");
        EXPECT_EQ(t.names.size(), 1u);
        // The two steps hash Title differently, so the loader finds it only if it takes the step
        // from the file.
        EXPECT_NE(RsrHash("Title", 5), RsrHash("Title", 7));
        t.step = 5;
        t.names[0].hash = RsrHash("Title", 5);
        t.hash_index.fill(0);
        return P(t).Bytes();
    };
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::string expected;
    } cases[] = {
        {"the file as laid out", P(tables).Bytes(), "1 abcdefgh 0 1"},
        {"the code's own writer lays it out the same",
         [&] {
             std::string error;
             return ResourceFileBytes(tables, kMaterial, error);
         }(),
         "1 abcdefgh 0 1"},
        {"another version in the signature", signature(42, '2'), "0"},
        {"no zero after the signature", signature(44, 'X'), "0"},
        {"another key from other key material", with_material({0x11, 0x22, 0x33, 0x44, 5, 6, 7, 8}),
         "1 abcdefgh 0 1"},
        {"the hash step the file holds", step_five(), "1 abc -1 -1"},
        {"the last four bytes of the key material are not used",
         with_material({1, 2, 3, 4, 0xEE, 0xDD, 0xCC, 0xBB}), "1 abcdefgh 0 1"},
        {"no condition flags", no_flags(), "1 abcdefgh -1 -1"},
        {"no key names", emptied(P::kNameCount), "error 1"},
        {"key-name rows cut short", short_block(P::kNameCount), "error 3"},
        {"hash index cut short", P(tables).Cut(P::kHashIndex, 100), "error 4"},
        {"step cut short", P(tables).Cut(P::kStep, 1), "error 4"},
        {"no pattern index", emptied(P::kIndexCount), "error 5"},
        {"pattern index cut short", P(tables).Cut(P::kIndex, 1), "error 7"},
        {"no pattern items", emptied(P::kItemCount), "error 8"},
        {"pattern items cut short", P(tables).Cut(P::kItems, 3), "error 10"},
        {"flag rows cut short", P(tables).Cut(P::kFlags, 20), "error 12"},
        {"no entries", emptied(P::kEntryCount), "error 13"},
        {"entries cut short", P(tables).Cut(P::kEntries, 20), "error 15"},
        {"value pool cut short", P(tables).Cut(P::kPool, 10), "error 17"},
        {"the file ends after the key material", P(tables).Cut(P::kFlagCount, 0), "error 12"},
    };
    const std::size_t open_files = OpenFiles();
    for (const auto& c : cases) {
        // The same path is rewritten for every case and loaded through LoadOutcome.
        testing::WriteBytes(path, c.bytes);
        EXPECT_EQ(LoadOutcome(path), c.expected) << c.what;
        // The descriptor count must not change for any case, errors included.
        EXPECT_EQ(OpenFiles(), open_files) << c.what;
    }
    // The key comes from the first four bytes of the material: another key
    // reads the tables as something else.
    auto other = P(tables).Bytes();
    // Byte 45 falls within the first four bytes of key material, so flipping it changes the key
    // and the blocks descramble to other data.
    other[45] ^= 0x5A;
    testing::WriteBytes(path, other);
    EXPECT_NE(LoadOutcome(path), "1 abcdefgh 0 1");
}

// Descrambling block lengths that are no multiple of 4, and the zero key.
TEST(ResourceFileCases, DescrambleTails) {
    const struct {
        std::size_t length;
        std::uint16_t low, high;
        std::vector<std::uint8_t> expected;
    } cases[] = {
        {8, 0x1234, 0xABCD, {0x34, 0x13, 0xCF, 0xA8, 0x30, 0x17, 0xCB, 0xAC}},
        {0, 0x1234, 0xABCD, {}},
        {1, 0x1234, 0xABCD, {0}},
        {2, 0x1234, 0xABCD, {0, 1}},
        {3, 0x1234, 0xABCD, {0, 1, 2}},
        {5, 0x1234, 0xABCD, {0x34, 0x13, 0xCF, 0xA8, 4}},
        {7, 0x1234, 0xABCD, {0x34, 0x13, 0xCF, 0xA8, 4, 5, 6}},
        {8, 0, 0, {0, 1, 2, 3, 4, 5, 6, 7}},
    };
    for (const auto& c : cases) {
        // One extra 0xFF byte past the length catches any write beyond the block.
        std::vector<std::uint8_t> block(c.length + 1, 0xFF);
        std::iota(block.begin(), block.begin() + long(c.length), std::uint8_t(0));
        // For length 8 both units are XORed, so 4 becomes 4^0x34=0x30; for 5 and 7 only the first
        // unit is, and the tail keeps its own values.
        ResourceDescramble(c.low, c.high, block.data(), c.length);
        EXPECT_EQ(std::vector<std::uint8_t>(block.begin(), block.begin() + long(c.length)),
                  c.expected)
            << c.length;
        EXPECT_EQ(block.back(), 0xFF) << "nothing past the block";
    }
}

class UserConfigCases : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testing::ScratchDir("urs_cases");
        rsr = (dir / "mostrel.rsr").string();
        urs = (dir / "mostrel.urs").string();
        Load(kFlagSource);
    }
    void Load(const char* source) {
        std::string error;
        testing::WriteBytes(rsr, ResourceFileBytes(testing::Compile(source), kMaterial, error));
        ASSERT_EQ(LoadResourceFile(rsr.c_str()), 1);
        // stored is the plain pool right after the load, the baseline that the cases compare with.
        stored.assign(Resources().pool.begin(), Resources().pool.begin() + Resources().pool_size);
    }
    std::vector<std::uint8_t> Header() const {
        std::vector<std::uint8_t> bytes(kUserConfigSignature,
                                        kUserConfigSignature + sizeof kUserConfigSignature);
        const ResourceStamp& stamp = ResourcePoolOriginGet().stamp;
        bytes.insert(bytes.end(), stamp.begin(), stamp.end());
        return bytes;
    }
    std::vector<std::uint8_t> Pool() const {
        return {Resources().pool.begin(), Resources().pool.begin() + Resources().pool_size};
    }
    std::filesystem::path dir;
    std::string rsr, urs;
    std::vector<std::uint8_t> stored;
};

// Applying a configuration: the code and the pool afterwards, as the bytes
// that differ from the stored pool ("offset:value ...").
TEST_F(UserConfigCases, ApplyingAsWritten) {
    const std::size_t pool = stored.size();
    auto with = [&](std::vector<std::uint8_t> runs) {
        auto bytes = Header();
        bytes.insert(bytes.end(), runs.begin(), runs.end());
        return bytes;
    };
    auto w = [](std::size_t v) {
        return std::vector<std::uint8_t>{std::uint8_t(v), std::uint8_t(v >> 8)};
    };
    auto cat = [](std::initializer_list<std::vector<std::uint8_t>> parts) {
        std::vector<std::uint8_t> out;
        for (const auto& p : parts)
            out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    auto signature10 = Header();
    std::memcpy(signature10.data(), "Fenolux 1.0.", 12);
    auto no_zero = Header();
    // Byte 31, the signature's last byte, has to be zero; a space there gives -2.
    no_zero[31] = ' ';
    const struct {
        const char* what;
        std::vector<std::uint8_t> file;
        std::string expected;
    } cases[] = {
        {"ten bytes", std::vector<std::uint8_t>(10, 'F'), "-1"},
        {"an older signature", signature10, "-2"},
        {"a signature without its zero", no_zero, "-2"},
        {"no runs", Header(), "0"},
        {"one run", with(cat({w(1), w(2), {'Q', 'R'}})), "0 1:81 2:82"},
        {"a run to the very end", with(cat({w(pool - 1), w(1), {9}})),
         "0 " + std::to_string(pool - 1) + ":9"},
        {"a run of length zero at the end", with(cat({w(pool), w(0)})), "0"},
        {"an offset that would wrap in 16 bits", with(cat({w(0xFFFF), w(2), {1, 2}})), "-6"},
        {"a later run out of the pool keeps the earlier one",
         with(cat({w(1), w(1), {'Q'}, w(pool - 1), w(5), {1, 2, 3, 4, 5}})), "-6 1:81"},
        {"a stray byte after the last run", cat({with(cat({w(1), w(1), {'Q'}})), {7}}), "0 1:81"},
        {"no length", with(w(1)), "-5"},
    };
    for (const auto& c : cases) {
        // Each case reloads first, so the pool starts out equal to stored.
        ASSERT_EQ(LoadResourceFile(rsr.c_str()), 1);
        testing::WriteBytes(urs, c.file);
        std::string outcome = std::to_string(LoadUserConfig(urs.c_str()));
        const auto now = Pool();
        // Only the bytes that differ from stored are listed, with decimal values.
        for (std::size_t i = 0; i < now.size(); ++i)
            if (now[i] != stored[i])
                outcome += " " + std::to_string(i) + ":" + std::to_string(now[i]);
        EXPECT_EQ(outcome, c.expected) << c.what;
    }
    // A FIFO in the configuration's place is no configuration, and does not hold the start up.
    ASSERT_EQ(LoadResourceFile(rsr.c_str()), 1);
    std::filesystem::remove(urs);
    // A named pipe in the configuration's place; LoadUserConfig answers -1 without waiting for a
    // writer and leaves the pool as stored.
    ASSERT_EQ(::mkfifo(urs.c_str(), 0600), 0);
    EXPECT_EQ(LoadUserConfig(urs.c_str()), -1);
    EXPECT_EQ(Pool(), stored);
}

// A configuration that makes a list claim more items than the pool holds
// never lets a lookup reach past the pool.
TEST_F(UserConfigCases, ADamagedListStaysInsideThePool) {
    RsrContext w;
    RsrTexts texts = RsrStrs(&w, nullptr, "Texts");
    ASSERT_EQ(texts.count, 2);
    // The list's count is the byte just before its first text, found from the text's offset in the
    // pool.
    const std::size_t count_at =
        std::size_t(reinterpret_cast<const std::uint8_t*>(texts.first) - Resources().pool.data()) -
        1;
    auto bytes = Header();
    // A run at count_at of length 1 that sets the count to 255.
    for (int b : {int(count_at), 0, 1, 0, 255})
        bytes.push_back(std::uint8_t(b));
    testing::WriteBytes(urs, bytes);
    ASSERT_EQ(LoadUserConfig(urs.c_str()), 0);
    // Clears cached lookups, so the next lookup reads the changed count from the pool.
    RsrCacheReset();
    const char* end =
        reinterpret_cast<const char*>(Resources().pool.data() + Resources().pool_size);
    // Every text handed back has to end at or before the pool's last byte.
    for (const char* text : RsrStrs(&w, nullptr, "Texts").All())
        EXPECT_LE(text + std::strlen(text), end);
}

// Writing a configuration: the result, and the runs written after the header.
TEST_F(UserConfigCases, WritingAsWritten) {
    const std::size_t last = stored.size() - 1;
    RsrContext w;
    const std::size_t title = std::size_t(
        reinterpret_cast<std::uint8_t*>(RsrStr(&w, nullptr, "Title")) - Resources().pool.data());
    std::vector<std::pair<std::size_t, std::uint8_t>> every_byte;
    std::string every_run = "0 [0," + std::to_string(stored.size()) + ":";
    for (std::size_t i = 0; i < stored.size(); ++i) {
        // XOR with 0xFF changes every byte, so the save writes a single run over the whole pool.
        every_byte.emplace_back(i, std::uint8_t(stored[i] ^ 0xFF));
        every_run += (i ? " " : "") + std::to_string(stored[i] ^ 0xFF);
    }
    every_run += "]";
    const struct {
        const char* what;
        std::vector<std::pair<std::size_t, std::uint8_t>> changes;
        std::string expected;
    } cases[] = {
        {"the first byte", {{0, 0x2A}}, "0 [0,1:42]"},
        {"a stretch of three",
         {{title, 'x'}, {title + 1, 'y'}, {title + 2, 'z'}},
         "0 [" + std::to_string(title) + ",3:120 121 122]"},
        {"the last byte", {{last, 0x2A}}, "0 [" + std::to_string(last) + ",1:42]"},
        {"changed and changed back", {{title, 'x'}, {title, 'a'}}, "1 none"},
        {"every byte", every_byte, every_run},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(LoadResourceFile(rsr.c_str()), 1);
        for (const auto& [at, value] : c.changes)
            Resources().pool[at] = value;
        std::string outcome = std::to_string(SaveUserConfig(rsr.c_str(), urs.c_str()));
        if (!std::filesystem::exists(urs)) {
            outcome += " none";
        } else {
            const auto bytes = testing::ReadBytes(urs);
            const auto header = Header();
            ASSERT_GE(bytes.size(), header.size());
            EXPECT_TRUE(std::equal(header.begin(), header.end(), bytes.begin())) << c.what;
            // Reads the runs after the header back as offset, length and bytes, stopping when
            // fewer than four bytes are left.
            for (std::size_t i = header.size(); i + 4 <= bytes.size();) {
                const std::size_t offset = bytes[i] | bytes[i + 1] << 8;
                const std::size_t length = bytes[i + 2] | bytes[i + 3] << 8;
                outcome += " [" + std::to_string(offset) + "," + std::to_string(length) + ":";
                // k is also bounded by the file size, so a cut run cannot read past the end.
                for (std::size_t k = 0; k < length && i + 4 + k < bytes.size(); ++k)
                    outcome += (k ? " " : "") + std::to_string(bytes[i + 4 + k]);
                outcome += "]";
                i += 4 + length;
            }
            std::filesystem::remove(urs);
        }
        EXPECT_EQ(outcome, c.expected) << c.what;
    }
    // What the last configuration applied differs from the file, and is kept
    // although the run changed nothing.
    ASSERT_EQ(LoadResourceFile(rsr.c_str()), 1);
    auto applied = Header();
    for (int b : {int(title), 0, 1, 0, int('q')})
        applied.push_back(std::uint8_t(b));
    testing::WriteBytes(urs, applied);
    ASSERT_EQ(LoadUserConfig(urs.c_str()), 0);
    // The save compares with the resource file's pool and not with the applied file, so the same
    // run 'q' at title is written again.
    EXPECT_EQ(SaveUserConfig(rsr.c_str(), urs.c_str()), 0);
    EXPECT_EQ(testing::ReadBytes(urs), applied);
}

// The stamp is the status of the resource file when it was loaded, field by
// field (the access time left out); a later change of the file does not
// change the stamp that is written.
TEST_F(UserConfigCases, TheStampIsTheStatusOfTheLoadedFile) {
    struct stat st {};
    ASSERT_EQ(::stat(rsr.c_str(), &st), 0);
    std::vector<std::uint8_t> expected;
    // Writes the low size bytes of v, little-endian, dropping the rest.
    auto put = [&](std::uint64_t v, int size) {
        for (int i = 0; i < size; ++i)
            expected.push_back(std::uint8_t(v >> (8 * i)));
    };
    // Seven fields of 2 bytes each make 14 bytes.
    for (std::uint64_t v :
         {std::uint64_t(st.st_dev), std::uint64_t(st.st_ino), std::uint64_t(st.st_mode),
          std::uint64_t(st.st_nlink), std::uint64_t(st.st_uid), std::uint64_t(st.st_gid),
          std::uint64_t(st.st_rdev)})
        put(v, 2);
    // Four fields of 4 bytes each, with a zero in place of the access time, make 16 more bytes, 30
    // in all, at offsets 32..61 after the signature.
    for (std::uint64_t v : {std::uint64_t(st.st_size), std::uint64_t(0), std::uint64_t(st.st_mtime),
                            std::uint64_t(st.st_ctime)})
        put(v, 4);
    // UTIME_OMIT keeps the access time while the modification time moves 100 seconds later.
    const struct timespec later[2] = {{0, UTIME_OMIT}, {st.st_mtime + 100, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, rsr.c_str(), later, 0), 0);
    // One flipped pool byte ensures that the save writes a file.
    Resources().pool[0] ^= 1;
    ASSERT_EQ(SaveUserConfig(rsr.c_str(), urs.c_str()), 0);
    const auto bytes = testing::ReadBytes(urs);
    ASSERT_GE(bytes.size(), 62u);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 32, bytes.begin() + 62), expected);
    // The same file now has another stamp.
    ASSERT_EQ(LoadResourceFile(rsr.c_str()), 1);
    // Reloading stamps the new modification and change times, so the saved stamp no longer
    // matches.
    EXPECT_EQ(LoadUserConfig(urs.c_str()), -4);
}

// A resource file without a value pool: nothing to apply, nothing to write,
// and a configuration left from before stays as it is.
TEST_F(UserConfigCases, NoValuePool) {
    Load("flag VGA 1\n* Flag c 1\n");
    // This source declares no value pool.
    ASSERT_EQ(Resources().pool_size, 0);
    testing::WriteBytes(urs, testing::Bytes("old"));
    // With no pool, loading a configuration changes nothing and answers 0.
    EXPECT_EQ(LoadUserConfig(urs.c_str()), 0);
    EXPECT_EQ(SaveUserConfig(rsr.c_str(), urs.c_str()), 0);
    // Saving answers 0 but leaves the old file as it was.
    EXPECT_EQ(testing::ReadBytes(urs), testing::Bytes("old"));
    // The write-back answers 0, since there is no pool to store.
    EXPECT_EQ(ResourceWriteBack(rsr.c_str()), 0);
}

// Reading the resource file (which changes its access time) does not make
// the configuration look like one of another resource file.
TEST_F(UserConfigCases, AccessTimeIsNoPartOfTheStamp) {
    RsrContext w;
    // Setting the access time by hand also moves the change time, which a read
    // does not: the steps are taken again until they fall within one second.
    auto access = [&](std::time_t when) {
        const struct timespec times[2] = {{when, 0}, {0, UTIME_OMIT}};
        struct stat st {};
        EXPECT_EQ(::utimensat(AT_FDCWD, rsr.c_str(), times, 0), 0);
        EXPECT_EQ(::stat(rsr.c_str(), &st), 0);
        return st.st_ctime;
    };
    bool within_a_second = false;
    for (int attempt = 0; attempt < 20 && !within_a_second; ++attempt) {
        // Setting the access time also sets the change time, which the load then records in its
        // stamp.
        const std::time_t changed = access(1);
        ASSERT_EQ(LoadResourceFile(rsr.c_str()), 1);
        RsrStr(&w, nullptr, "Title")[0] = 'X';
        ASSERT_EQ(SaveUserConfig(rsr.c_str(), urs.c_str()), 0);
        // Only when the second setting's change time falls in the same second does the stamp match
        // again, with the access time as the one field that changed.
        within_a_second = access(12345) == changed;
    }
    ASSERT_TRUE(within_a_second);
    ASSERT_EQ(LoadResourceFile(rsr.c_str()), 1);
    // The access time changed between save and load, and the configuration still applies.
    EXPECT_EQ(LoadUserConfig(urs.c_str()), 0);
    EXPECT_STREQ(RsrStr(&w, nullptr, "Title"), "Xbcdefgh");
}

} // namespace
} // namespace mostrel
