// Picture libraries: the exact bytes of the file, the chain in name order,
// member replacement, masks, and damaged files refused without harm.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <functional>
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

// Reads a little-endian signed 32-bit value at offset at. The top byte is widened to unsigned
// before the shift by 24, so the shift cannot overflow int. Four 0xFF bytes give -1, the value the
// file uses for a missing link.
std::int32_t Long(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::int32_t(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24);
}
// Reads a little-endian unsigned 16-bit value, 0 to 65535, as used for the header's additions word
// at 45 and count word at 47.
int Word(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8;
}
// Lists the members the mask admits, in chain order. Move(0, true) lands on the first one, or
// returns -1 when there is none. Each Move(1, false) then steps on until it returns -1 past the
// last, which leaves the cursor on the last listed member.
std::vector<std::string> ChainNames(PictureLibrary& lib) {
    std::vector<std::string> names;
    for (int r = lib.Move(0, true); r >= 0; r = lib.Move(1, false))
        names.push_back(lib.entry().name);
    return names;
}
std::vector<std::uint8_t> Data(const std::string& s) {
    // The string's bytes without a terminating zero, so Data("") is empty.
    return {s.begin(), s.end()};
}

TEST(LibraryTest, NewLibraryIsSignatureAndEmptyHeader) {
    const auto path = ScratchDir("library") / "new.kvl";
    // An empty directory string and the shared key; the path does not exist yet, so the
    // constructor creates the file.
    PictureLibrary lib(path.string(), "", kLibraryKey);
    ASSERT_TRUE(lib.usable());
    const auto bytes = ReadBytes(path);
    // 37 bytes of signature and its ending zero, then the header: first link at 37, last link at
    // 41, additions word at 45, count word at 47.
    ASSERT_EQ(bytes.size(), 49u);
    // Building the string stops at the first zero byte, so this compares the signature text that
    // byte 36 ends.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data())), kLibrarySignature);
    EXPECT_EQ(bytes[36], 0);
    // Both links are -1: there is no first and no last member.
    EXPECT_EQ(Long(bytes, 37), -1);
    EXPECT_EQ(Long(bytes, 41), -1);
    EXPECT_EQ(Word(bytes, 45), 0);
    EXPECT_EQ(Word(bytes, 47), 0);
    // A cursor of -1 means there is no current member; otherwise it holds the current record's
    // offset in the file.
    EXPECT_EQ(lib.cursor(), -1);
    EXPECT_EQ(lib.mask, "*.*");
    // The key is not in the file; read and write for everyone the umask allows.
    const auto other = path.parent_path() / "other.kvl";
    // Made with the complement of the key, yet the same byte for byte, so the key touches only
    // member data.
    ASSERT_TRUE(PictureLibrary(other.string(), "", std::uint8_t(~kLibraryKey)).usable());
    EXPECT_EQ(ReadBytes(other), bytes);
    // umask can only be read by setting it, so it is set to 0 and put back at once on the next
    // line.
    const mode_t umask_now = ::umask(0);
    ::umask(umask_now);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // Example: with umask 022 the file gets 0644.
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~umask_now);
}

TEST(LibraryTest, MembersChainByNameInFileOrderOfAddition) {
    const auto path = ScratchDir("library") / "abc.kvl";
    {
        // Key 0x33, so each stored data byte below can be checked as its value XOR 0x33.
        PictureLibrary lib(path.string(), "", 0x33);
        ASSERT_EQ(lib.AddMember("b.mzl", Data("bee")), 0);
        ASSERT_EQ(lib.AddMember("a.mzl", Data("a")), 0);
        // The blanks inside " c .mzl" are dropped and its letters raised, so it is stored as
        // C.MZL.
        ASSERT_EQ(lib.AddMember(" c .mzl", Data("sea!")), 0);
    }
    const auto b = ReadBytes(path);
    // Records appended: B at 49, A after B's 3 bytes, C after A's one.
    const std::size_t at_b = 49, at_a = at_b + 30 + 3, at_c = at_a + 30 + 1;
    // 113 + 30 + 4 = 147 bytes in all.
    ASSERT_EQ(b.size(), at_c + 30 + 4);
    // A is first although it was added second: the chain is kept in name order while records are
    // kept in file order.
    EXPECT_EQ(Long(b, 37), std::int32_t(at_a)); // first
    EXPECT_EQ(Long(b, 41), std::int32_t(at_c)); // last
    // Additions and count agree while nothing has been replaced or deleted.
    EXPECT_EQ(Word(b, 45), 3);
    EXPECT_EQ(Word(b, 47), 3);
    // The name sits at record offset 8, in upper case and ended by a zero.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[at_b + 8])), "B.MZL");
    // The previous link is at +0 and the next link at +4. A has no previous, B sits between A and
    // C, and C has no next.
    EXPECT_EQ(Long(b, at_a + 0), -1);
    EXPECT_EQ(Long(b, at_a + 4), std::int32_t(at_b));
    EXPECT_EQ(Long(b, at_b + 0), std::int32_t(at_a));
    EXPECT_EQ(Long(b, at_b + 4), std::int32_t(at_c));
    EXPECT_EQ(Long(b, at_c + 4), -1);
    // The attribute byte and the 32-bit data size come before the data at +30.
    EXPECT_EQ(b[at_b + 21], 0);               // attribute
    EXPECT_EQ(Long(b, at_b + 22), 3);         // size
    EXPECT_EQ(b[at_b + 30], 'b' ^ 0x33);      // data combined with the key
    EXPECT_EQ(b[at_c + 30 + 3], '!' ^ 0x33);

    // A second object rebuilds the chain from the file alone.
    PictureLibrary again(path.string(), "", 0x33);
    ASSERT_TRUE(again.usable());
    EXPECT_EQ(ChainNames(again), (std::vector<std::string>{"A.MZL", "B.MZL", "C.MZL"}));
    // SeekAny returns 1 when the name is found; lower case finds the stored upper-case name.
    ASSERT_EQ(again.SeekAny("c.mzl"), 1);
    EXPECT_EQ(again.MemberData(), Data("sea!"));
    // The stream reads the member that is current when the stream is made.
    LibMemberInStream in(again);
    char text[4];
    // StreamRead returns the count of bytes it read, here 2, giving "se".
    ASSERT_EQ(StreamRead(in, text, 2), 2);
    // The cursor going elsewhere does not move the stream.
    ASSERT_EQ(again.SeekAny("a.mzl"), 1);
    // The stream goes on with "a!" from C, although the cursor is now on A.
    ASSERT_EQ(StreamRead(in, text + 2, 2), 2);
    EXPECT_EQ(std::string(text, 4), "sea!");
}

TEST(LibraryTest, ReplacingInPlaceOrAppending) {
    const auto path = ScratchDir("library") / "replace.kvl";
    PictureLibrary lib(path.string(), "", kLibraryKey);
    ASSERT_EQ(lib.AddMember("p", Data("12345")), 0);
    // One record with 5 data bytes: 49 + 30 + 5 = 84 bytes.
    const auto size = ReadBytes(path).size();
    // The offset of P's record, 49.
    const std::int32_t first = lib.cursor();
    // Not larger: the same record, written in place.
    ASSERT_EQ(lib.AddMember("P", Data("abc")), 0);
    EXPECT_EQ(ReadBytes(path).size(), size);
    EXPECT_EQ(lib.cursor(), first);
    EXPECT_EQ(lib.MemberData(), Data("abc"));
    EXPECT_EQ(lib.header().additions, 1);
    ASSERT_EQ(lib.AddMember("p", Data("xyz")), 0); // as large: in place too
    EXPECT_EQ(ReadBytes(path).size(), size);
    EXPECT_EQ(lib.cursor(), first);
    EXPECT_EQ(lib.header().additions, 1);
    // Larger: the old record stays behind unlinked, a new one is appended.
    ASSERT_EQ(lib.AddMember("p", Data("a longer one")), 0);
    EXPECT_EQ(ReadBytes(path).size(), size + 30 + 12);
    EXPECT_NE(lib.cursor(), first);
    EXPECT_EQ(lib.header().additions, 2);
    EXPECT_EQ(lib.header().count, 1);
    EXPECT_EQ(lib.MemberData(), Data("a longer one"));
    // Dated now, to the two seconds the entry holds.
    const std::time_t now = std::time(nullptr);
    const std::time_t stamp = pc::dos_local_time(lib.entry().date, lib.entry().time);
    EXPECT_LE(stamp, now);
    EXPECT_GE(stamp, now - 4);
}

TEST(LibraryTest, DeleteRenameAndBackups) {
    const auto dir = ScratchDir("library");
    PictureLibrary lib((dir / "ops.kvl").string(), "", kLibraryKey);
    // "*.*" admits only names with a dot, and these names have none. The mask "*" lets Move and
    // ChainNames see them.
    lib.mask = "*";
    for (const char* n : {"a", "b", "c"})
        ASSERT_EQ(lib.AddMember(n, Data(n)), 0);
    // Deleting the last member makes the previous one last.
    ASSERT_EQ(lib.SeekAny("c"), 1);
    // The comma operator seeks B first, then reads its record offset.
    const std::int32_t b_at = (lib.SeekAny("b"), lib.cursor());
    lib.SeekAny("c");
    // C was last, so the header's last link must now name B, and the cursor moves back to B.
    ASSERT_EQ(lib.Delete(), 0);
    EXPECT_EQ(lib.header().last, b_at);
    EXPECT_EQ(std::string(lib.entry().name), "B");
    // Renaming over an existing member replaces it and keeps the order.
    ASSERT_EQ(lib.SeekAny("a"), 1);
    // Blanks and the trailing dot are dropped, so A becomes Z and moves after B in the chain.
    ASSERT_EQ(lib.Rename("z. "), 0);
    EXPECT_EQ(ChainNames(lib), (std::vector<std::string>{"B", "Z"}));
    ASSERT_EQ(lib.SeekAny("z"), 1);
    // Renaming Z to B replaces the old B: one member is left, holding A's data "a".
    ASSERT_EQ(lib.Rename("b"), 0);
    EXPECT_EQ(ChainNames(lib), (std::vector<std::string>{"B"}));
    EXPECT_EQ(lib.MemberData(), Data("a"));
    // A backup is the member under ".BAK", restored by name.
    ASSERT_EQ(lib.SeekBackup("b"), 1);
    EXPECT_EQ(ChainNames(lib), (std::vector<std::string>{"B.BAK"}));
    ASSERT_EQ(lib.RestoreBackup("b"), 1);
    EXPECT_EQ(ChainNames(lib), (std::vector<std::string>{"B"}));
    // An empty string from Check means the file's bytes pass its checks.
    EXPECT_EQ(PictureLibrary::Check(ReadBytes(dir / "ops.kvl")), "");
    // Extracted beside the library with the member's name and date.
    lib.directory = dir.string() + "/";
    // Extract("") writes to the directory plus the member's name: here a file B holding "a".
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
    // Offset of the first record's time word, past the two links, the name field, the attribute
    // byte and the 4-byte size; the date word follows it.
    constexpr std::size_t kTimeAt = kLibFileStart + 8 + kLibNameSize + 1 + 4;
    // DOS layout. The date 2001-02-03 is (years since 1980) << 9 | month << 5 | day. The time
    // 04:05:06 is hours << 11 | minutes << 5 | seconds / 2.
    const std::uint16_t date = (2001 - 1980) << 9 | 2 << 5 | 3, time = 4 << 11 | 5 << 5 | 3;
    // The first case expects the stored stamp converted as local time; the second stores a zero
    // date and time.
    struct Case {
        std::uint16_t date, time;
        std::time_t expected; // -1: about now
    } cases[] = {{date, time, pc::dos_local_time(date, time)}, {0, 0, -1}};
    for (const Case& c : cases) {
        auto bytes = ReadBytes(path);
        // The time word, then the date word, each low byte first, are patched into the file before
        // it is opened again.
        bytes[kTimeAt] = std::uint8_t(c.time), bytes[kTimeAt + 1] = std::uint8_t(c.time >> 8);
        bytes[kTimeAt + 2] = std::uint8_t(c.date), bytes[kTimeAt + 3] = std::uint8_t(c.date >> 8);
        WriteBytes(path, bytes);
        PictureLibrary lib(path.string(), "", kLibraryKey);
        lib.mask = "*";
        ASSERT_EQ(lib.SeekAny("p"), 1);
        ASSERT_EQ(lib.entry().date, c.date);
        lib.directory = dir.string() + "/";
        // Removed first, so the stat below sees only the new extraction.
        fs::remove(dir / "P");
        // Read before extracting, so a file stamped by the extraction itself has an st_mtime no
        // earlier than this.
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
    } cases[] = {{"PIC.MZL", "*.mzl", true},
                 {"AXBB", "A*B", false},
                 {"AXB", "A*B", true},
                 {"PIC.MZL", "P?C.*", true},
                 {"PIC", "*.*", false},
                 {"PIC.MZL", "*", true},
                 {"P IC", "PIC", true},
                 {"PIC", "PICS", false},
                 {"PICS", "PIC", false},
                 {"PIC.MZL", "*.*", true},
                 {"PIC.MZL", "PIC.???", true},
                 {"PIC.MZL", "PIC.??", false},
                 {"PIC.MZL", "PIC.????", false},
                 {"PIC.MZL", "pic.mzl", true},
                 {"AB", "*B", true},
                 {"ABC", "A*", true},
                 {"PIC.MZL", "PIC**", true},
                 {"PIC.MZL", "*.M", false}};
    // In these cases "?" is exactly one character and "*" any run, including none. Case does not
    // matter, blanks in the name are ignored, and a dot in the mask needs a dot in the name.
    for (const auto& c : cases)
        EXPECT_EQ(LibMaskMatch(c.name, c.mask), c.match) << c.name << " " << c.mask;

    PictureLibrary lib((ScratchDir("library") / "mask.kvl").string(), "", kLibraryKey);
    for (const char* n : {"a.mzl", "b.txt", "c.mzl", "d.mzl"})
        ASSERT_EQ(lib.AddMember(n, Data(n)), 0);
    // B.TXT stays in the file but counts in neither moves nor indices.
    lib.mask = "*.MZL";
    // Move(0, true) from before the first gives masked index 0, A.MZL.
    EXPECT_EQ(lib.Move(0, true), 0);
    // One on skips B.TXT and lands on C.MZL, masked index 1.
    EXPECT_EQ(lib.Move(1, false), 1);
    EXPECT_EQ(std::string(lib.entry().name), "C.MZL");
    // Five on from C runs past the end: -1, and the cursor stays on C.
    EXPECT_EQ(lib.Move(5, false), -1);
    EXPECT_EQ(std::string(lib.entry().name), "C.MZL");
    // One back from after the last gives D.MZL, index 2.
    EXPECT_EQ(lib.Move(-1, true), 2);
    // GoTo returns 1 when the index exists and moves there.
    EXPECT_EQ(lib.GoTo(0), 1);
    EXPECT_EQ(std::string(lib.entry().name), "A.MZL");
    // A name the mask does not admit gives 0 and leaves the cursor on the next admitted name,
    // C.MZL.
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
        // bytes() gives the object's image of the file, taken while it is still open.
        good = lib.bytes();
    }
    // Each case damages one place of a file with two members: A's record at 49 with 3 data bytes
    // and B's at 82. Byte 40 is the top of the first link, and 47 is the count, set to 9 against 2
    // members. 74 is the top byte of A's size, and 71 its low byte, which at 10 runs A's data past
    // 82 into B.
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
        // Fills A's 13 name bytes, offsets 57 to 69, so no zero ends the name.
        if (std::string(c.what) == "name not ended")
            std::fill(bad.begin() + 49 + 8, bad.begin() + 49 + 21, 'Q');
        else
            bad[c.at] = c.value;
        const auto path = dir / "bad.kvl";
        WriteBytes(path, bad);
        PictureLibrary damaged(path.string(), "", kLibraryKey);
        // Whatever the damage, the object refuses the file.
        EXPECT_FALSE(damaged.usable()) << c.what;
        // AddMember on a refused object gives -1, and the file keeps its bytes.
        EXPECT_EQ(damaged.AddMember("c", Data("c")), -1) << c.what;
        EXPECT_EQ(ReadBytes(path), bad) << c.what;
    }
    // Every cut of the good file is refused, from 0 bytes up to one byte short.
    for (std::size_t n = 0; n < good.size(); ++n) {
        const auto path = dir / "cut.kvl";
        WriteBytes(path, std::vector<std::uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(n)));
        EXPECT_FALSE(PictureLibrary(path.string(), "", kLibraryKey).usable()) << n;
    }
    // The current library stays when another file is no library.
    ASSERT_EQ(LibraryOpen((dir / "good.kvl").string()), 1);
    // -1 for a file that is not a library; the current library stays open.
    EXPECT_EQ(LibraryOpen((dir / "bad.kvl").string()), -1);
    // A leading blank asks for no library and gives 0.
    EXPECT_EQ(LibraryOpen(" none"), 0);
    ASSERT_NE(CurrentLibrary(), nullptr);
    EXPECT_EQ(CurrentLibrary()->path(), (dir / "good.kvl").string());
    // Clears the current library, so later tests start without one.
    LibraryClose();
}

// The names along the chain in the file, walked forwards from the header's
// first and backwards from its last; they must agree.
std::vector<std::string> FileChain(const std::vector<std::uint8_t>& b) {
    // The limit of 100 names stops either walk if the links run in a circle.
    std::vector<std::string> names, back;
    for (std::int32_t at = Long(b, 37); at != -1 && names.size() < 100;
         at = Long(b, std::size_t(at) + 4))
        names.emplace_back(reinterpret_cast<const char*>(&b[std::size_t(at) + 8]));
    // Walks backwards through the previous links at +0 and puts each name in front, so both lists
    // come out in forward order.
    for (std::int32_t at = Long(b, 41); at != -1 && back.size() < 100;
         at = Long(b, std::size_t(at)))
        back.insert(back.begin(), reinterpret_cast<const char*>(&b[std::size_t(at) + 8]));
    EXPECT_EQ(names, back);
    return names;
}

// Each operation on a library of B, A and C (added in that order, so the
// chain is A, B, C), opened again: its result, the chain it leaves on disk,
// the member the cursor is on and that member's data.
TEST(LibraryTest, OperationsOnThreeMembers) {
    using Names = std::vector<std::string>;
    const Names abc = {"A.MZL", "B.MZL", "C.MZL"};
    struct Case {
        const char* what;
        std::function<int(PictureLibrary&)> op;
        int result;
        Names chain;
        std::string cursor; // "" none
        std::string data;
    } cases[] = {
        {"opened on the first member", [](PictureLibrary&) { return 0; }, 0, abc, "A.MZL", "a"},
        {"one on from before the first", [](PictureLibrary& l) { return l.Move(1, true); }, 0, abc,
         "A.MZL", "a"},
        {"back from after the last", [](PictureLibrary& l) { return l.Move(-1, true); }, 2, abc,
         "C.MZL", "c"},
        {"two on", [](PictureLibrary& l) { return l.Move(2, false); }, 2, abc, "C.MZL", "c"},
        {"one back from the last",
         [](PictureLibrary& l) { return l.Move(-1, true), l.Move(-1, false); }, 1, abc, "B.MZL",
         "b"},
        {"three on from before the first", [](PictureLibrary& l) { return l.Move(3, true); }, 2,
         abc, "C.MZL", "c"},
        {"four on from before the first cannot be: stays",
         [](PictureLibrary& l) { return l.Move(4, true); }, -1, abc, "A.MZL", "a"},
        {"three on cannot be: stays", [](PictureLibrary& l) { return l.Move(3, false); }, -1, abc,
         "A.MZL", "a"},
        {"one back from the first: stays", [](PictureLibrary& l) { return l.Move(-1, false); }, -1,
         abc, "A.MZL", "a"},
        {"only members of the mask count",
         [](PictureLibrary& l) {
             l.mask = "B*";
             // With mask B* only B.MZL counts, so one on from before the first is masked index 0.
             return l.Move(1, true);
         },
         0, abc, "B.MZL", "b"},
        {"sought by name", [](PictureLibrary& l) { return l.Seek("b.mzl"); }, 1, abc, "B.MZL", "b"},
        {"sought and missing: next to its place",
         [](PictureLibrary& l) { return l.Seek("BB.MZL"); }, 0, abc, "C.MZL", "c"},
        {"sought past the last: on the last", [](PictureLibrary& l) { return l.Seek("Z.MZL"); }, 0,
         abc, "C.MZL", "c"},
        {"no member in the mask: none sought, none extracted",
         [](PictureLibrary& l) {
             l.mask = "X*";
             // Seek gives 0 with no admitted member, and Extract gives -1 with no current one: 0 *
             // 10 - 1 = -1.
             return l.Seek("A.MZL") * 10 + l.Extract("");
         },
         -1, abc, "", ""},
        {"any member despite the mask, which stays",
         [](PictureLibrary& l) {
             l.mask = "A*";
             const int r = l.SeekAny("C.MZL");
             // Returns -9 if SeekAny changed the mask.
             return l.mask == "A*" ? r : -9;
         },
         1, abc, "C.MZL", "c"},
        {"by index", [](PictureLibrary& l) { return l.Move(-1, true), l.GoTo(1); }, 1, abc, "B.MZL",
         "b"},
        {"by an index past the last", [](PictureLibrary& l) { return l.GoTo(3); }, 0, abc, "A.MZL",
         "a"},
        {"the first deleted",
         [](PictureLibrary& l) { return l.Delete(); },
         0,
         {"B.MZL", "C.MZL"},
         "B.MZL",
         "b"},
        {"the middle deleted",
         [](PictureLibrary& l) { return l.Seek("B.MZL"), l.Delete(); },
         0,
         {"A.MZL", "C.MZL"},
         "C.MZL",
         "c"},
        {"the last deleted: the index one less",
         [](PictureLibrary& l) { return l.Seek("C.MZL"), l.Delete(), l.index(); },
         1,
         {"A.MZL", "B.MZL"},
         "B.MZL",
         "b"},
        {"every member deleted",
         [](PictureLibrary& l) { return l.Delete() + l.Delete() + l.Delete() + l.cursor(); },
         -1,
         {},
         "",
         ""},
        {"the last deleted: the previous one is last",
         [](PictureLibrary& l) { return l.Seek("C.MZL"), l.Delete(); },
         0,
         {"A.MZL", "B.MZL"},
         "B.MZL",
         "b"},
        {"renamed without blanks, in upper case, and moved to its place",
         [](PictureLibrary& l) { return l.Rename(" new pic.mzl"); },
         0,
         {"B.MZL", "C.MZL", "NEWPIC.MZL"},
         "NEWPIC.MZL",
         "a"},
        {"renamed over another member, which goes",
         [](PictureLibrary& l) { return l.Rename("c.mzl"); },
         0,
         {"B.MZL", "C.MZL"},
         "C.MZL",
         "a"},
        {"renamed to its own name", [](PictureLibrary& l) { return l.Rename("a.mzl"); }, 0, abc,
         "A.MZL", "a"},
        {"renamed between the same neighbours",
         [](PictureLibrary& l) { return l.Seek("B.MZL"), l.Rename("ba"); },
         0,
         {"A.MZL", "BA", "C.MZL"},
         "BA",
         "b"},
        {"renamed to thirteen letters: twelve",
         [](PictureLibrary& l) { return l.Rename("abcdefghijklm"); },
         0,
         {"ABCDEFGHIJKL", "B.MZL", "C.MZL"},
         "ABCDEFGHIJKL",
         "a"},
        {"renamed to twelve characters ending in a dot",
         [](PictureLibrary& l) { return l.Rename("abcdefghijk.x"); },
         0,
         {"ABCDEFGHIJK", "B.MZL", "C.MZL"},
         "ABCDEFGHIJK",
         "a"},
        {"renamed with a trailing dot",
         [](PictureLibrary& l) { return l.Rename("readme."); },
         0,
         {"B.MZL", "C.MZL", "README"},
         "README",
         "a"},
        {"backed up",
         [](PictureLibrary& l) { return l.Backup(); },
         0,
         {"A.BAK", "B.MZL", "C.MZL"},
         "A.BAK",
         "a"},
        {"a backup sought for a missing member forgets the one before",
         [](PictureLibrary& l) {
             const int found = l.SeekBackup("A.MZL");
             const int missing = l.SeekBackup("NEW.MZL");
             // found 1, missing 0, restore 0, so the result is 100. The failed seek drops A.BAK,
             // so nothing is restored.
             return found * 100 + missing * 10 + l.RestoreBackup("A.MZL");
         },
         100,
         {"A.BAK", "B.MZL", "C.MZL"},
         "C.MZL",
         "c"},
        {"backed up over an older backup, which goes",
         [](PictureLibrary& l) {
             // Only Backup's result is returned. Renaming B to A.BAK first makes an older backup,
             // which Backup then replaces.
             return l.Seek("B.MZL"), l.Rename("a.bak"), l.Seek("A.MZL"), l.Backup();
         },
         0,
         {"A.BAK", "C.MZL"},
         "A.BAK",
         "a"},
        {"a backup restored over the member saved after it",
         [](PictureLibrary& l) {
             // 1 * 100 + 0 * 10 + 1 = 101: the restore brings back "a" over the "new" saved after
             // the backup.
             return l.SeekBackup("a.mzl") * 100 + l.AddMember("a.mzl", Data("new")) * 10 +
                    l.RestoreBackup("a.mzl");
         },
         101, abc, "A.MZL", "a"},
        {"a backup restored",
         [](PictureLibrary& l) { return l.SeekBackup("c.mzl") * 10 + l.RestoreBackup("c.mzl"); },
         11, abc, "C.MZL", "c"},
    };
    const auto dir = ScratchDir("library");
    const auto path = dir / "abc.kvl";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh file holding b, a and c with one-letter data.
        fs::remove(path);
        {
            // The block closes the building object, so the object below reads only what reached
            // the file.
            PictureLibrary fresh(path.string(), "", kLibraryKey);
            for (const char* n : {"b.mzl", "a.mzl", "c.mzl"})
                ASSERT_EQ(fresh.AddMember(n, Data(std::string(1, n[0]))), 0);
        }
        PictureLibrary lib(path.string(), "", kLibraryKey);
        ASSERT_TRUE(lib.usable());
        // The operation's result comes first, then what it left in the file and in the object.
        EXPECT_EQ(c.op(lib), c.result);
        const auto bytes = ReadBytes(path);
        EXPECT_EQ(FileChain(bytes), c.chain);
        // The count word must match the chain walked in the file.
        EXPECT_EQ(Word(bytes, 47), int(c.chain.size()));
        EXPECT_EQ(std::string(lib.entry().name), c.cursor);
        EXPECT_EQ(lib.MemberData(), Data(c.data));
        EXPECT_EQ(PictureLibrary::Check(bytes), "");
    }
}

// A change the disk cannot take (full, or a folder that cannot be written)
// is refused and leaves the library readable with every member it had, in the
// file and in the open object, which goes on working once there is room.
TEST(LibraryTest, ChangesThatCannotBeWrittenLeaveTheLibraryAsItWas) {
    using Op = std::function<int(PictureLibrary&)>;
    const struct {
        const char* what;
        Op op;
    } ops[] = {
        {"a new member", [](PictureLibrary& l) { return l.AddMember("d.mzl", Data("d")); }},
        {"a member replaced in place",
         [](PictureLibrary& l) { return l.AddMember("b.mzl", Data("x")); }},
        {"a member replaced by a larger one",
         [](PictureLibrary& l) { return l.AddMember("b.mzl", Data("larger")); }},
        {"a member deleted", [](PictureLibrary& l) { return l.Seek("b.mzl"), l.Delete(); }},
        {"a member renamed", [](PictureLibrary& l) { return l.Seek("a.mzl"), l.Rename("z.mzl"); }},
        {"a member renamed over another",
         [](PictureLibrary& l) { return l.Seek("a.mzl"), l.Rename("c.mzl"); }},
        {"a backup made", [](PictureLibrary& l) { return l.Seek("c.mzl"), l.Backup(); }},
    };
    const struct {
        const char* what;
        bool folder_read_only;
    } conditions[] = {{"disk full", false}, {"folder read-only", true}};
    const auto dir = ScratchDir("library");
    const auto path = dir / "safe.kvl";
    const std::vector<std::string> abc = {"A.MZL", "B.MZL", "C.MZL"};
    for (const auto& cond : conditions) {
        if (cond.folder_read_only && ::geteuid() == 0)
            continue; // the superuser writes into any folder
        for (const auto& o : ops) {
            SCOPED_TRACE(std::string(cond.what) + ": " + o.what);
            // Makes the folder writable before the old file is removed and the library is rebuilt.
            fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
            fs::remove(path);
            {
                PictureLibrary fresh(path.string(), "", kLibraryKey);
                for (const char* n : {"b.mzl", "a.mzl", "c.mzl"})
                    ASSERT_EQ(fresh.AddMember(n, Data(std::string(1, n[0]))), 0);
            }
            // The bytes before the change, which must survive its failure unchanged.
            const auto before = ReadBytes(path);
            PictureLibrary lib(path.string(), "", kLibraryKey);
            ASSERT_TRUE(lib.usable());
            int result = 0;
            if (cond.folder_read_only) {
                // Only the folder loses write permission and the library file stays writable, so a
                // refusal here shows that each change needs to create a file in the folder.
                fs::permissions(dir, fs::perms::owner_write, fs::perm_options::remove);
                result = o.op(lib);
                fs::permissions(dir, fs::perms::owner_write, fs::perm_options::add);
            } else {
                // Files are limited to one byte less than the library's size, so no whole copy of
                // it can be written.
                mostrel::testing::WithFileSizeLimit(before.size() - 1, [&] { result = o.op(lib); });
            }
            // -100 is the result for a change the disk refused.
            EXPECT_EQ(result, -100);
            EXPECT_EQ(ReadBytes(path), before);
            // Nothing half-written left beside it.
            EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
            ASSERT_TRUE(lib.usable());
            // The object's image still matches the untouched file.
            EXPECT_EQ(lib.bytes(), before);
            // The default mask is set again, so ChainNames lists every .MZL member.
            lib.mask = "*.*";
            EXPECT_EQ(ChainNames(lib), abc);
            for (const auto& n : abc) {
                ASSERT_EQ(lib.SeekAny(n), 1);
                // Each member still holds its one lower-case letter; A.MZL holds "a".
                EXPECT_EQ(lib.MemberData(), Data(std::string(1, char(n[0] + 'a' - 'A'))));
            }
            // With room again the same change is made.
            EXPECT_EQ(o.op(lib), 0);
            EXPECT_EQ(PictureLibrary::Check(ReadBytes(path)), "");
            // After the change, the object's image and the file agree.
            EXPECT_EQ(lib.bytes(), ReadBytes(path));
        }
    }
}

// What adding, deleting and extracting leave in the file and beside it.
TEST(LibraryTest, AddingDeletingAndExtracting) {
    const auto dir = ScratchDir("library");
    const auto path = dir / "lib.kvl";
    // Names in the order of their bytes, taken as unsigned.
    {
        PictureLibrary lib(path.string(), "", kLibraryKey);
        // Names are ordered by byte value: '1' 0x31, 'A' 0x41, 'Z' 0x5A, '_' 0x5F, then 0x80,
        // which as a signed char would sort first.
        for (const char* n : {"A.MZL", "_.MZL", "\x80.MZL", "Z.MZL", "1.MZL"})
            ASSERT_EQ(lib.AddMember(n, Data(n)), 0) << n;
        EXPECT_EQ(FileChain(ReadBytes(path)),
                  (std::vector<std::string>{"1.MZL", "A.MZL", "Z.MZL", "_.MZL", "\x80.MZL"}));
    }
    fs::remove(path);
    {
        PictureLibrary lib(path.string(), "", kLibraryKey);
        // Seven names added out of order end up chained alphabetically.
        for (const char* n : {"M", "C", "X", "A", "Z", "N", "B"})
            ASSERT_EQ(lib.AddMember(n, Data(n)), 0) << n;
        EXPECT_EQ(FileChain(ReadBytes(path)),
                  (std::vector<std::string>{"A", "B", "C", "M", "N", "X", "Z"}));
        // No name, no member, no change.
        const auto before = ReadBytes(path);
        // A name of blanks only is empty once its blanks are dropped.
        EXPECT_EQ(lib.AddMember("", Data("x")), -1);
        EXPECT_EQ(lib.AddMember("   ", Data("x")), -1);
        EXPECT_EQ(ReadBytes(path), before);
        // Deleting unlinks the record and leaves its bytes; the additions
        // counter never goes down.
        ASSERT_EQ(lib.SeekAny("N"), 1);
        // N's record offset, used to find its name bytes after the delete.
        const std::int32_t n_at = lib.cursor();
        ASSERT_EQ(lib.Delete(), 0);
        const auto after = ReadBytes(path);
        EXPECT_EQ(after.size(), before.size());
        // The unlinked record keeps its name at offset 8.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&after[std::size_t(n_at) + 8])), "N");
        // Additions stays 7 while count drops to 6.
        EXPECT_EQ(Word(after, 45), 7);
        EXPECT_EQ(Word(after, 47), 6);
        // A long name in lower case is stored in upper case, cut to twelve.
        ASSERT_EQ(lib.AddMember("longpicturename.mzl", Data("l")), 0);
        // Twelve characters are kept from the whole name, so the extension is lost.
        EXPECT_EQ(std::string(lib.entry().name), "LONGPICTUREN");
        // Backups take the extension "BAK" in place of the name's own.
        ASSERT_EQ(lib.AddMember("abcdefgh.mzl", Data("8")), 0);
        ASSERT_EQ(lib.Backup(), 0);
        // The name's own extension ".MZL" is replaced by ".BAK".
        EXPECT_EQ(std::string(lib.entry().name), "ABCDEFGH.BAK");
        ASSERT_EQ(lib.SeekAny("m"), 1);
        ASSERT_EQ(lib.Backup(), 0);
        // A name without an extension gets ".BAK" added.
        EXPECT_EQ(std::string(lib.entry().name), "M.BAK");
    }
    // The additions counter is 16 bits: past 65535 it starts again at 0.
    {
        auto bytes = ReadBytes(path);
        // Additions set to 65535, the largest value the word holds.
        bytes[45] = bytes[46] = 0xFF;
        WriteBytes(path, bytes);
        PictureLibrary lib(path.string(), "", kLibraryKey);
        ASSERT_TRUE(lib.usable());
        const int count = lib.header().count;
        ASSERT_EQ(lib.AddMember("new", Data("n")), 0);
        // 65535 + 1 wraps to 0, while the count still grows by one.
        EXPECT_EQ(Word(ReadBytes(path), 45), 0);
        EXPECT_EQ(lib.header().count, count + 1);
    }
    fs::remove(path);
    // A directory with its ending slash, used by Extract("") below.
    PictureLibrary lib(path.string(), (dir.string() + "/"), kLibraryKey);
    // A file's bytes as a member, the file given up when asked.
    std::vector<std::uint8_t> big(25000);
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = std::uint8_t(i * 7 + i / 251);
    WriteBytes(dir / "big.src", big);
    // true: the source file is removed once it has been added.
    ASSERT_EQ(lib.AddFile("big.mzl", (dir / "big.src").string(), true), 0);
    EXPECT_FALSE(fs::exists(dir / "big.src"));
    EXPECT_EQ(lib.entry().size, 25000u);
    EXPECT_EQ(lib.MemberData(), big);
    const auto bytes = ReadBytes(path);
    // Data begins 30 bytes past the record's offset.
    const std::size_t data_at = std::size_t(lib.cursor()) + 30;
    // Every 997th byte is checked as stored XOR the key.
    for (std::size_t i = 0; i < big.size(); i += 997)
        ASSERT_EQ(bytes[data_at + i], big[i] ^ kLibraryKey) << i;
    WriteBytes(dir / "kept.src", Data("kept"));
    // false: the source file is kept.
    ASSERT_EQ(lib.AddFile("kept.mzl", (dir / "kept.src").string(), false), 0);
    EXPECT_EQ(ReadBytes(dir / "kept.src"), Data("kept"));
    // The file as it stands. Each failing source below must leave it unchanged: a missing file, a
    // path through a regular file, a folder, and a 300-character name, longer than common
    // filesystems allow for one name.
    const auto before_missing = ReadBytes(path);
    // A source that cannot be opened, whatever the reason: -1, nothing added.
    for (const fs::path& source :
         {dir / "gone.src", dir / "kept.src" / "x", fs::path(dir), dir / std::string(300, 'n')}) {
        SCOPED_TRACE(source.string());
        EXPECT_EQ(lib.AddFile("gone.mzl", source.string(), true), -1);
        EXPECT_EQ(ReadBytes(path), before_missing);
    }
    // The folder, given as a source with removal asked, is still there.
    EXPECT_TRUE(fs::is_directory(dir));
    // Reading a member stops at its end, though another record follows it.
    ASSERT_EQ(lib.SeekAny("big.mzl"), 1);
    {
        // The stream covers only the member's 25000 bytes.
        LibMemberInStream in(lib);
        std::vector<std::uint8_t> got(26000);
        std::size_t total = 0;
        // StreamRead returns the bytes it read, and 0 or less at the member's end; the buffer has
        // 1000 bytes to spare.
        for (std::int32_t n;
             (n = StreamRead(in, got.data() + total, std::int32_t(got.size() - total))) > 0;)
            total += std::size_t(n);
        got.resize(total);
        EXPECT_EQ(got, big);
    }
    // Extracted over a longer file, which it replaces; into a missing
    // folder it cannot be; an empty member gives an empty file.
    WriteBytes(dir / "over", std::vector<std::uint8_t>(30000, 1));
    // Extract cuts the 30000-byte file down to the member's 25000 bytes.
    EXPECT_EQ(lib.Extract((dir / "over").string()), 0);
    EXPECT_EQ(ReadBytes(dir / "over"), big);
    // -3 when the target folder is missing.
    EXPECT_EQ(lib.Extract((dir / "none" / "x").string()), -3);
    ASSERT_EQ(lib.AddMember("empty", {}), 0);
    // Extract("") names the file after the member, EMPTY.
    EXPECT_EQ(lib.Extract(""), 0);
    ASSERT_TRUE(fs::exists(dir / "EMPTY"));
    EXPECT_EQ(fs::file_size(dir / "EMPTY"), 0u);
    // An empty library: nothing to seek, delete, rename or extract.
    PictureLibrary none((dir / "none.kvl").string(), dir.string() + "/", kLibraryKey);
    ASSERT_TRUE(none.usable());
    // Seek finds nothing here: it gives 0 and leaves no current member.
    EXPECT_EQ(none.Seek("X.MZL"), 0);
    EXPECT_EQ(none.cursor(), -1);
    EXPECT_EQ(none.Move(0, true), -1);
    // Delete, Rename and Extract each give -1 without a current member.
    EXPECT_EQ(none.Delete(), -1);
    EXPECT_EQ(none.Rename("y"), -1);
    EXPECT_EQ(none.Extract(""), -1);
    // The empty library stays at its 49 header bytes.
    EXPECT_EQ(ReadBytes(dir / "none.kvl").size(), 49u);
}

// Stamps in the DOS layout: 13:45:31 on 15 March 2024.
TEST(LibraryTest, MemberStampsInDosLayout) {
    std::tm t{};
    // tm_year counts from 1900 and tm_mon from 0, so 124 is 2024 and 2 is March.
    t.tm_year = 124, t.tm_mon = 2, t.tm_mday = 15, t.tm_hour = 13, t.tm_min = 45, t.tm_sec = 31;
    // 13 << 11 | 45 << 5 | 31 / 2 = 26624 + 1440 + 15 = 0x6DAF; the odd second is dropped.
    EXPECT_EQ(pc::dos_time(t), 0x6DAF);
    // (2024 - 1980) << 9 | 3 << 5 | 15 = 22528 + 96 + 15 = 0x586F.
    EXPECT_EQ(pc::dos_date(t), 0x586F);
}

// Files that cannot be opened as libraries: each gives an unusable object
// and stays exactly as it was (or is not made at all).
TEST(LibraryTest, OpeningRefusals) {
    const auto dir = ScratchDir("library");
    const auto good = dir / "good.kvl";
    std::vector<std::uint8_t> bytes;
    {
        PictureLibrary lib(good.string(), "", kLibraryKey);
        ASSERT_EQ(lib.AddMember("a", Data("a")), 0);
        bytes = lib.bytes();
    }
    // Empty, or the signature's ending zero missing.
    WriteBytes(dir / "empty.kvl", {});
    auto unended = bytes;
    // Byte 36 is the zero that ends the signature.
    unended[36] = '.';
    WriteBytes(dir / "unended.kvl", unended);
    for (const char* name : {"empty.kvl", "unended.kvl"}) {
        const auto before = ReadBytes(dir / name);
        // Both files are refused and left as they were.
        EXPECT_FALSE(PictureLibrary((dir / name).string(), "", kLibraryKey).usable()) << name;
        EXPECT_EQ(ReadBytes(dir / name), before) << name;
    }
    // Held by another opening: refused, and the holder goes on.
    {
        PictureLibrary holder(good.string(), "", kLibraryKey);
        ASSERT_TRUE(holder.usable());
        // A second opening is refused while the first one holds the file.
        PictureLibrary second(good.string(), "", kLibraryKey);
        EXPECT_FALSE(second.usable());
        EXPECT_EQ(second.refusal(), "locked by another program");
        // A refused object's header reads -1 for first and for count.
        EXPECT_EQ(second.header().first, -1);
        EXPECT_EQ(second.header().count, -1);
        // The holder can still add members after the refusal.
        EXPECT_EQ(holder.AddMember("b", Data("b")), 0);
        EXPECT_EQ(FileChain(ReadBytes(good)), (std::vector<std::string>{"A", "B"}));
    }
    // In a folder that is not there: no file.
    EXPECT_FALSE(PictureLibrary((dir / "nodir" / "x.kvl").string(), "", kLibraryKey).usable());
    EXPECT_FALSE(fs::exists(dir / "nodir"));
    // A new file that cannot be written whole is not left behind.
    mostrel::testing::WithFileSizeLimit(20, [&] {
        PictureLibrary full((dir / "full.kvl").string(), "", kLibraryKey);
        EXPECT_FALSE(full.usable());
        EXPECT_EQ(full.header().first, -1);
        EXPECT_EQ(full.header().last, -1);
        EXPECT_EQ(full.header().count, -1);
    });
    // The partly written file is removed.
    EXPECT_FALSE(fs::exists(dir / "full.kvl"));
    // The current library: a new one made when missing, a leading blank
    // wanting none, and the open one chosen again kept open.
    const auto cwd = fs::current_path();
    // Working inside dir, so relative names land there.
    fs::current_path(dir);
    // A leading blank: no library, and no file made under either name.
    EXPECT_EQ(LibraryOpen(" lib.kvl"), 0);
    EXPECT_EQ(CurrentLibrary(), nullptr);
    EXPECT_FALSE(fs::exists(dir / "lib.kvl"));
    EXPECT_FALSE(fs::exists(dir / " lib.kvl"));
    // A missing file is created as a new library.
    ASSERT_EQ(LibraryOpen("new.kvl"), 1);
    ASSERT_NE(CurrentLibrary(), nullptr);
    EXPECT_EQ(fs::file_size(dir / "new.kvl"), 49u);
    PictureLibrary* current = CurrentLibrary();
    // The same file by another path keeps the same object.
    EXPECT_EQ(LibraryOpen((dir / "new.kvl").string()), 1);
    EXPECT_EQ(CurrentLibrary(), current);
    EXPECT_TRUE(current->usable());
    // A file that is not a library gives -1, and the current library stays.
    EXPECT_EQ(LibraryOpen("empty.kvl"), -1);
    EXPECT_EQ(CurrentLibrary(), current);
    LibraryClose();
    // With no library current, a refusal leaves none current.
    EXPECT_EQ(LibraryOpen("empty.kvl"), -1);
    EXPECT_EQ(CurrentLibrary(), nullptr);
    // The working directory is put back for later tests.
    fs::current_path(cwd);
}

} // namespace
} // namespace mostrel::editor
