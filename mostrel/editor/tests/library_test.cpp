// Picture libraries: the exact bytes of the file, the chain in name order,
// member replacement, masks, and damaged files refused without harm.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/library.h"
#include "editor/picture_file.h"
#include "pc/dos_services.h"
#include "test_files.h"

namespace mostrel::editor {
namespace {

namespace fs = std::filesystem;
using mostrel::testing::ReadBytes;
using mostrel::testing::ScratchDir;
using mostrel::testing::WriteBytes;

std::int32_t Long(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::int32_t(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24);
}
int Word(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8;
}
std::vector<std::string> ChainNames(PictureLibrary& lib) {
    std::vector<std::string> names;
    for (int r = lib.Move(0, true); r >= 0; r = lib.Move(1, false))
        names.push_back(lib.entry().name);
    return names;
}
std::vector<std::uint8_t> Data(const std::string& s) {
    return {s.begin(), s.end()};
}

TEST(LibraryTest, NewLibraryIsSignatureAndEmptyHeader) {
    const auto path = ScratchDir("library") / "new.kvl";
    PictureLibrary lib(path.string(), "", kLibraryKey);
    ASSERT_TRUE(lib.usable());
    const auto bytes = ReadBytes(path);
    ASSERT_EQ(bytes.size(), 49u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data())), kLibrarySignature);
    EXPECT_EQ(bytes[36], 0);
    EXPECT_EQ(Long(bytes, 37), -1);
    EXPECT_EQ(Long(bytes, 41), -1);
    EXPECT_EQ(Word(bytes, 45), 0);
    EXPECT_EQ(Word(bytes, 47), 0);
    EXPECT_EQ(lib.cursor(), -1);
}

TEST(LibraryTest, MembersChainByNameInFileOrderOfAddition) {
    const auto path = ScratchDir("library") / "abc.kvl";
    {
        PictureLibrary lib(path.string(), "", 0x33);
        ASSERT_EQ(lib.AddMember("b.mzl", Data("bee")), 0);
        ASSERT_EQ(lib.AddMember("a.mzl", Data("a")), 0);
        ASSERT_EQ(lib.AddMember(" c .mzl", Data("sea!")), 0);
    }
    const auto b = ReadBytes(path);
    // Records appended: B at 49, A after B's 3 bytes, C after A's one.
    const std::size_t at_b = 49, at_a = at_b + 30 + 3, at_c = at_a + 30 + 1;
    ASSERT_EQ(b.size(), at_c + 30 + 4);
    EXPECT_EQ(Long(b, 37), std::int32_t(at_a)); // first
    EXPECT_EQ(Long(b, 41), std::int32_t(at_c)); // last
    EXPECT_EQ(Word(b, 45), 3);
    EXPECT_EQ(Word(b, 47), 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[at_b + 8])), "B.MZL");
    EXPECT_EQ(Long(b, at_a + 0), -1);
    EXPECT_EQ(Long(b, at_a + 4), std::int32_t(at_b));
    EXPECT_EQ(Long(b, at_b + 0), std::int32_t(at_a));
    EXPECT_EQ(Long(b, at_b + 4), std::int32_t(at_c));
    EXPECT_EQ(Long(b, at_c + 4), -1);
    EXPECT_EQ(b[at_b + 21], 0);               // attribute
    EXPECT_EQ(Long(b, at_b + 22), 3);         // size
    EXPECT_EQ(b[at_b + 30], 'b' ^ 0x33);      // data combined with the key
    EXPECT_EQ(b[at_c + 30 + 3], '!' ^ 0x33);

    PictureLibrary again(path.string(), "", 0x33);
    ASSERT_TRUE(again.usable());
    EXPECT_EQ(ChainNames(again), (std::vector<std::string>{"A.MZL", "B.MZL", "C.MZL"}));
    ASSERT_EQ(again.SeekAny("c.mzl"), 1);
    EXPECT_EQ(again.MemberData(), Data("sea!"));
    LibMemberInStream in(again);
    char text[4];
    ASSERT_EQ(StreamRead(in, text, 4), 4);
    EXPECT_EQ(std::string(text, 4), "sea!");
}

TEST(LibraryTest, ReplacingInPlaceOrAppending) {
    const auto path = ScratchDir("library") / "replace.kvl";
    PictureLibrary lib(path.string(), "", kLibraryKey);
    ASSERT_EQ(lib.AddMember("p", Data("12345")), 0);
    const auto size = ReadBytes(path).size();
    const std::int32_t first = lib.cursor();
    // Not larger: the same record, written in place.
    ASSERT_EQ(lib.AddMember("P", Data("abc")), 0);
    EXPECT_EQ(ReadBytes(path).size(), size);
    EXPECT_EQ(lib.cursor(), first);
    EXPECT_EQ(lib.MemberData(), Data("abc"));
    EXPECT_EQ(lib.header().additions, 1);
    // Larger: the old record stays behind unlinked, a new one is appended.
    ASSERT_EQ(lib.AddMember("p", Data("a longer one")), 0);
    EXPECT_EQ(ReadBytes(path).size(), size + 30 + 12);
    EXPECT_NE(lib.cursor(), first);
    EXPECT_EQ(lib.header().additions, 2);
    EXPECT_EQ(lib.header().count, 1);
    EXPECT_EQ(lib.MemberData(), Data("a longer one"));
}

TEST(LibraryTest, DeleteRenameAndBackups) {
    const auto dir = ScratchDir("library");
    PictureLibrary lib((dir / "ops.kvl").string(), "", kLibraryKey);
    lib.mask = "*";
    for (const char* n : {"a", "b", "c"})
        ASSERT_EQ(lib.AddMember(n, Data(n)), 0);
    // Deleting the last member makes the previous one last.
    ASSERT_EQ(lib.SeekAny("c"), 1);
    const std::int32_t b_at = (lib.SeekAny("b"), lib.cursor());
    lib.SeekAny("c");
    ASSERT_EQ(lib.Delete(), 0);
    EXPECT_EQ(lib.header().last, b_at);
    EXPECT_EQ(std::string(lib.entry().name), "B");
    // Renaming over an existing member replaces it and keeps the order.
    ASSERT_EQ(lib.SeekAny("a"), 1);
    ASSERT_EQ(lib.Rename("z. "), 0);
    EXPECT_EQ(ChainNames(lib), (std::vector<std::string>{"B", "Z"}));
    ASSERT_EQ(lib.SeekAny("z"), 1);
    ASSERT_EQ(lib.Rename("b"), 0);
    EXPECT_EQ(ChainNames(lib), (std::vector<std::string>{"B"}));
    EXPECT_EQ(lib.MemberData(), Data("a"));
    // A backup is the member under ".BAK", restored by name.
    ASSERT_EQ(lib.SeekBackup("b"), 1);
    EXPECT_EQ(ChainNames(lib), (std::vector<std::string>{"B.BAK"}));
    ASSERT_EQ(lib.RestoreBackup("b"), 1);
    EXPECT_EQ(ChainNames(lib), (std::vector<std::string>{"B"}));
    EXPECT_EQ(PictureLibrary::Check(ReadBytes(dir / "ops.kvl")), "");
    // Extracted beside the library with the member's name and date.
    lib.directory = dir.string() + "/";
    ASSERT_EQ(lib.Extract(""), 0);
    EXPECT_EQ(ReadBytes(dir / "B"), Data("a"));
}

// An extracted member carries its stored date; one stored without a real date
// (0, as a damaged entry may hold) leaves the extraction's own time.
TEST(LibraryTest, ExtractionKeepsTheMembersDateWhenItNamesOne) {
    const auto dir = ScratchDir("library");
    const auto path = dir / "dated.kvl";
    {
        PictureLibrary lib(path.string(), "", kLibraryKey);
        ASSERT_EQ(lib.AddMember("p", Data("p")), 0);
    }
    constexpr std::size_t kTimeAt = kLibFileStart + 8 + kLibNameSize + 1 + 4;
    const std::uint16_t date = (2001 - 1980) << 9 | 2 << 5 | 3, time = 4 << 11 | 5 << 5 | 3;
    struct Case {
        std::uint16_t date, time;
        std::time_t expected; // -1: about now
    } cases[] = {{date, time, pc::dos_local_time(date, time)}, {0, 0, -1}};
    for (const Case& c : cases) {
        auto bytes = ReadBytes(path);
        bytes[kTimeAt] = std::uint8_t(c.time), bytes[kTimeAt + 1] = std::uint8_t(c.time >> 8);
        bytes[kTimeAt + 2] = std::uint8_t(c.date), bytes[kTimeAt + 3] = std::uint8_t(c.date >> 8);
        WriteBytes(path, bytes);
        PictureLibrary lib(path.string(), "", kLibraryKey);
        lib.mask = "*";
        ASSERT_EQ(lib.SeekAny("p"), 1);
        ASSERT_EQ(lib.entry().date, c.date);
        lib.directory = dir.string() + "/";
        fs::remove(dir / "P");
        const std::time_t before = std::time(nullptr);
        ASSERT_EQ(lib.Extract(""), 0);
        struct stat st {};
        ASSERT_EQ(::stat((dir / "P").c_str(), &st), 0);
        if (c.expected != -1)
            EXPECT_EQ(st.st_mtime, c.expected);
        else
            EXPECT_GE(st.st_mtime, before);
    }
}

TEST(LibraryTest, MasksAndMoves) {
    struct Case {
        const char* name;
        const char* mask;
        bool match;
    } cases[] = {{"PIC.MZL", "*.mzl", true},  {"AXBB", "A*B", false}, {"AXB", "A*B", true},
                 {"PIC.MZL", "P?C.*", true},  {"PIC", "*.*", false},   {"PIC.MZL", "*", true},
                 {"P IC", "PIC", true},       {"PIC", "PICS", false},  {"PICS", "PIC", false}};
    for (const auto& c : cases)
        EXPECT_EQ(LibMaskMatch(c.name, c.mask), c.match) << c.name << " " << c.mask;

    PictureLibrary lib((ScratchDir("library") / "mask.kvl").string(), "", kLibraryKey);
    for (const char* n : {"a.mzl", "b.txt", "c.mzl", "d.mzl"})
        ASSERT_EQ(lib.AddMember(n, Data(n)), 0);
    lib.mask = "*.MZL";
    EXPECT_EQ(lib.Move(0, true), 0);
    EXPECT_EQ(lib.Move(1, false), 1);
    EXPECT_EQ(std::string(lib.entry().name), "C.MZL");
    EXPECT_EQ(lib.Move(5, false), -1);
    EXPECT_EQ(std::string(lib.entry().name), "C.MZL");
    EXPECT_EQ(lib.Move(-1, true), 2);
    EXPECT_EQ(lib.GoTo(0), 1);
    EXPECT_EQ(std::string(lib.entry().name), "A.MZL");
    EXPECT_EQ(lib.Seek("b.txt"), 0); // not among the masked, next to where it would be
    EXPECT_EQ(std::string(lib.entry().name), "C.MZL");
}

TEST(LibraryTest, DamagedFilesAreRefusedAndKeptAsTheyAre) {
    const auto dir = ScratchDir("library");
    std::vector<std::uint8_t> good;
    {
        PictureLibrary lib((dir / "good.kvl").string(), "", kLibraryKey);
        ASSERT_EQ(lib.AddMember("a", Data("xyz")), 0);
        ASSERT_EQ(lib.AddMember("b", Data("uvw")), 0);
        good = lib.bytes();
    }
    struct Case {
        const char* what;
        std::size_t at;
        std::uint8_t value;
    } cases[] = {{"signature", 3, 'X'},         {"first link out of the file", 40, 0x7F},
                 {"count", 47, 9},              {"data size", 49 + 25, 0x40},
                 {"name not ended", 49 + 20, 'Q'}, {"link loop", 49 + 30 + 3 + 4, 49},
                 {"data over the next member", 49 + 22, 10}};
    for (const auto& c : cases) {
        auto bad = good;
        if (std::string(c.what) == "name not ended")
            std::fill(bad.begin() + 49 + 8, bad.begin() + 49 + 21, 'Q');
        else
            bad[c.at] = c.value;
        const auto path = dir / "bad.kvl";
        WriteBytes(path, bad);
        PictureLibrary damaged(path.string(), "", kLibraryKey);
        EXPECT_FALSE(damaged.usable()) << c.what;
        EXPECT_EQ(damaged.AddMember("c", Data("c")), -1) << c.what;
        EXPECT_EQ(ReadBytes(path), bad) << c.what;
    }
    for (std::size_t n = 0; n < good.size(); ++n) {
        const auto path = dir / "cut.kvl";
        WriteBytes(path, std::vector<std::uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(n)));
        EXPECT_FALSE(PictureLibrary(path.string(), "", kLibraryKey).usable()) << n;
    }
    // The current library stays when another file is no library.
    ASSERT_EQ(LibraryOpen((dir / "good.kvl").string()), 1);
    EXPECT_EQ(LibraryOpen((dir / "bad.kvl").string()), -1);
    EXPECT_EQ(LibraryOpen(" none"), 0);
    ASSERT_NE(CurrentLibrary(), nullptr);
    EXPECT_EQ(CurrentLibrary()->path(), (dir / "good.kvl").string());
    LibraryClose();
}

} // namespace
} // namespace mostrel::editor
