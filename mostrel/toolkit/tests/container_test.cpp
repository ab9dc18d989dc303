#include "mostrel/container.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>

#include "test_files.h"

namespace mostrel {
namespace {

class ContainerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testing::ScratchDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        program = (dir / "prog").string();
        folder = (dir / "data").string();
        std::filesystem::create_directories(folder);
        testing::WriteBytes(program, testing::Bytes("\x7f"
                                                    "ELF program bytes"));
        std::string error;
        ASSERT_TRUE(ContainerAppend(program,
                                    {{"fonts.tbl", testing::Bytes("FONTDATA")},
                                     {"MOSTREL.RSR", testing::Bytes(std::string("SIG\0rsrc", 8))},
                                     {"mostrel.mzl", testing::Bytes("PICTURE")}},
                                    error))
            << error;
        testing::WriteBytes(std::filesystem::path(folder) / "CHI.TBL", testing::Bytes("chi"));
        testing::WriteBytes(std::filesystem::path(folder) / "fonts.tbl",
                            testing::Bytes("from the folder"));
    }
    void TearDown() override { ContainerReset(); }

    // What a handle reads from where it stands to the end of the file.
    static std::string Rest(int fd) {
        std::string text;
        char c;
        while (::read(fd, &c, 1) == 1)
            text += c;
        ::close(fd);
        return text;
    }

    std::filesystem::path dir;
    std::string program, folder;
};

TEST_F(ContainerTest, PlainNamesComeFromTheContainerThenTheFolder) {
    ASSERT_TRUE(ContainerInit(program, folder.c_str()));
    struct Case {
        const char* name;
        std::string starts_with;
    };
    const Case cases[] = {
        {"fonts.tbl", "FONTDATA"},
        {"Mostrel.Mzl", "PICTURE"},
        {"chi.tbl", "chi"}, // missing member: the default folder
    };
    for (const auto& c : cases) {
        int fd = ContainerOpen(c.name, nullptr, nullptr, 0);
        ASSERT_GE(fd, 0) << c.name;
        EXPECT_EQ(Rest(fd).substr(0, c.starts_with.size()), c.starts_with) << c.name;
    }
    EXPECT_EQ(ContainerOpen("none.tbl", nullptr, nullptr, 0), -1);
    EXPECT_EQ(ContainerOpen("", nullptr, nullptr, 0), -1);
    EXPECT_EQ(ContainerOpen(nullptr, nullptr, nullptr, 0), -1);
}

TEST_F(ContainerTest, PathsDirectoriesAndOpenModesNeverLookIntoTheContainer) {
    ASSERT_TRUE(ContainerInit(program, folder.c_str()));
    std::string by_path = folder + "/fonts.tbl";
    EXPECT_EQ(Rest(ContainerOpen(by_path.c_str(), nullptr, nullptr, 0)), "from the folder");
    EXPECT_EQ(Rest(ContainerOpen("fonts.tbl", folder.c_str(), nullptr, 0)), "from the folder");
    EXPECT_EQ(Rest(ContainerOpen("fonts.tbl", nullptr, nullptr, O_RDWR)), "from the folder");
    EXPECT_EQ(ContainerOpen("C:fonts.tbl", nullptr, nullptr, 0), -1);
    std::FILE* f = ContainerFOpen("fonts.tbl", nullptr, nullptr, "rb");
    ASSERT_NE(f, nullptr);
    char text[16] = {};
    std::fread(text, 1, 15, f);
    std::fclose(f);
    EXPECT_STREQ(text, "from the folder");
}

TEST_F(ContainerTest, SignatureIsCheckedAndSkipped) {
    ASSERT_TRUE(ContainerInit(program, folder.c_str()));
    EXPECT_EQ(Rest(ContainerOpen("mostrel.rsr", nullptr, "SIG", 0)).substr(0, 4), "rsrc");
    EXPECT_EQ(ContainerOpen("mostrel.rsr", nullptr, "SIX", 0), -1);
    std::FILE* f = ContainerFOpen("mostrel.rsr", nullptr, "SIG", nullptr);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::fgetc(f), 'r');
    std::fclose(f);
}

TEST_F(ContainerTest, StillFoundAfterBytesWerePutInFront) {
    auto bytes = testing::ReadBytes(program);
    std::vector<std::uint8_t> grown(1000 + bytes.size(), 0x90);
    std::copy(bytes.begin(), bytes.end(), grown.begin() + 1000);
    testing::WriteBytes(program, grown);
    ASSERT_TRUE(ContainerInit(program, folder.c_str()));
    EXPECT_EQ(Rest(ContainerOpen("FONTS.TBL", nullptr, nullptr, 0)).substr(0, 8), "FONTDATA");
}

TEST_F(ContainerTest, WithoutTrailerOnlyTheFolderServes) {
    auto bytes = testing::ReadBytes(program);
    bytes.pop_back();
    testing::WriteBytes(program, bytes);
    EXPECT_FALSE(ContainerInit(program, folder.c_str()));
    EXPECT_EQ(ContainerPath(), nullptr);
    EXPECT_EQ(Rest(ContainerOpen("fonts.tbl", nullptr, nullptr, 0)), "from the folder");
}

TEST_F(ContainerTest, MemberStreamReadsOnIntoTheNextMembers) {
    ASSERT_TRUE(ContainerInit(program, folder.c_str()));
    ContainerInStream in("MOSTREL.RSR", 4);
    ASSERT_EQ(in.error(), 0);
    std::vector<char> all(std::size_t(in.size()));
    EXPECT_EQ(StreamRead(in, all.data(), in.size()), in.size());
    std::string text(all.begin(), all.end());
    EXPECT_EQ(text.substr(0, 8), std::string("SIG\0rsrc", 8));
    EXPECT_NE(text.find("PICTURE"), std::string::npos);
    EXPECT_NE(text.find(kContainerTitle), std::string::npos);
    EXPECT_EQ(StreamSetPos(in, 4), 0);
    EXPECT_EQ(StreamGetByte(in), 'r');

    ContainerInStream missing("NONE.TBL", 4);
    EXPECT_EQ(missing.error(), -1);
}

// Each member's own length, so that one can be copied out alone; also after
// bytes were put in front of the container.
TEST_F(ContainerTest, MembersEndWhereTheNextEntryBegins) {
    for (int grown = 0; grown < 2; ++grown) {
        if (grown) {
            auto bytes = testing::ReadBytes(program);
            bytes.insert(bytes.begin(), 333, 0x90);
            testing::WriteBytes(program, bytes);
        }
        ASSERT_TRUE(ContainerInit(program, folder.c_str()));
        EXPECT_EQ(ContainerMemberSize("fonts.tbl"), 8);
        EXPECT_EQ(ContainerMemberSize("MOSTREL.RSR"), 8);
        EXPECT_EQ(ContainerMemberSize("Mostrel.mzl"), 7); // the last: up to the trailer
        EXPECT_EQ(ContainerMemberSize("chi.tbl"), -1);    // only in the folder
        EXPECT_EQ(ContainerMemberSize("data\\chi.tbl"), -1);
    }
    ContainerReset();
    EXPECT_EQ(ContainerMemberSize("fonts.tbl"), -1);
}

TEST_F(ContainerTest, AppendingAgainReplacesTheContainer) {
    std::string error;
    ASSERT_TRUE(ContainerAppend(program, {{"ONE.DAT", testing::Bytes("one")}}, error));
    auto bytes = testing::ReadBytes(program);
    std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(text.find("FONTDATA"), std::string::npos);
    EXPECT_EQ(text.substr(0, 4), "\x7f"
                                 "ELF");
    ASSERT_TRUE(ContainerInit(program, folder.c_str()));
    EXPECT_EQ(Rest(ContainerOpen("one.dat", nullptr, nullptr, 0)).substr(0, 3), "one");
    EXPECT_FALSE(ContainerAppend(program, {{"LONGER-THAN.TWELVE", {}}}, error));
}

TEST_F(ContainerTest, HostileChainsEndTheSearch) {
    // The last entry points to itself: the search must stop, not loop.
    auto bytes = testing::ReadBytes(program);
    std::size_t trailer = bytes.size() - std::size_t(kContainerTrailerSize);
    std::uint32_t last = std::uint32_t(bytes[trailer + 4]) | std::uint32_t(bytes[trailer + 5]) << 8;
    for (int i = 0; i < 4; ++i)
        bytes[last + std::size_t(i)] = bytes[trailer + 4 + std::size_t(i)];
    testing::WriteBytes(program, bytes);
    ASSERT_TRUE(ContainerInit(program, folder.c_str()));
    EXPECT_EQ(Rest(ContainerOpen("fonts.tbl", nullptr, nullptr, 0)), "from the folder");
}

// How a plain name is joined to a folder, and which names can be members,
// one row each: the first bytes the open gives, or "none".
TEST_F(ContainerTest, FoldersAndNamesOfTheOpens) {
    ASSERT_TRUE(ContainerInit(program, folder.c_str()));
    testing::WriteBytes(std::filesystem::path(folder) / "X.TXT", testing::Bytes("x file"));
    auto first_bytes = [](std::FILE* f) {
        if (f == nullptr)
            return std::string("none");
        char text[8] = {};
        std::fread(text, 1, 6, f);
        std::fclose(f);
        return std::string(text);
    };
    auto handle_bytes = [](int fd) { return fd < 0 ? std::string("none") : Rest(fd).substr(0, 6); };
    const std::string with_backslash = folder + "\\";
    const std::string with_blanks = folder + "   ";
    const struct {
        const char* what;
        std::function<std::string()> run;
        std::string expected;
    } cases[] = {
        {"a folder that ends with a backslash gets no second one",
         [&] { return handle_bytes(ContainerOpen("X.TXT", with_backslash.c_str(), nullptr, 0)); },
         "x file"},
        {"the buffered open drops the folder's trailing blanks",
         [&] {
             return first_bytes(ContainerFOpen("X.TXT", with_blanks.c_str(), nullptr, nullptr));
         },
         "x file"},
        {"the buffered open adds no second backslash",
         [&] {
             return first_bytes(ContainerFOpen("X.TXT", with_backslash.c_str(), nullptr, nullptr));
         },
         "x file"},
        {"a name longer than a member's is no member",
         [&] { return handle_bytes(ContainerOpen("MOSTREL.RSRXYZW", nullptr, nullptr, 0)); },
         "none"},
        {"the buffered open finds a member",
         [&] { return first_bytes(ContainerFOpen("FONTS.TBL", nullptr, nullptr, nullptr)); },
         "FONTDA"},
        {"a member stream of a missing name is in error",
         [&] {
             ContainerInStream in("NONE.XYZ", 16);
             return std::to_string(in.error());
         },
         "-1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.run(), c.expected) << c.what;
}

// A container laid out by hand: 1000 program bytes, FONTS.TBL (20 bytes) at
// 1000, MOSTREL.RSR (30 bytes) at 1037, the trailer at 1084. Names are the 13
// stored bytes as given; first_prev is the first entry's stored offset.
std::vector<std::uint8_t>
HandMadeContainer(const std::vector<std::pair<std::string, std::string>>& members,
                  std::size_t moved = 0, std::uint32_t first_prev = kContainerFirstPrev) {
    std::vector<std::uint8_t> bytes(1000, 'p');
    auto put_long = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(std::uint8_t(v >> (8 * i)));
    };
    std::uint32_t prev = first_prev;
    for (const auto& [name, data] : members) {
        std::uint32_t header = std::uint32_t(bytes.size());
        put_long(prev);
        std::string stored = name;
        stored.resize(kContainerNameSize, '\0');
        bytes.insert(bytes.end(), stored.begin(), stored.end());
        bytes.insert(bytes.end(), data.begin(), data.end());
        prev = header;
    }
    put_long(std::uint32_t(bytes.size()));
    put_long(prev);
    bytes.insert(bytes.end(), kContainerTitle, kContainerTitle + sizeof(kContainerTitle));
    bytes.insert(bytes.begin(), moved, 'm');
    return bytes;
}

const std::string kFontsMember = std::string("FTBL\0", 5) + std::string(15, 'f');
const std::string kRsrMember = "RSRC" + std::string(26, 'r');

// Where a handle stands and the four bytes there (zeros as dots), or "none".
std::string Where(int fd) {
    if (fd < 0)
        return "none";
    off_t at = ::lseek(fd, 0, SEEK_CUR);
    char text[5] = {};
    ssize_t n = ::read(fd, text, 4);
    ::close(fd);
    for (ssize_t i = 0; i < n; ++i)
        if (text[i] == 0)
            text[i] = '.';
    return "@" + std::to_string(at) + " " + std::string(text, std::size_t(std::max<ssize_t>(n, 0)));
}

std::string Where(std::FILE* f) {
    if (f == nullptr)
        return "none";
    int fd = ::dup(::fileno(f));
    ::lseek(fd, ::ftell(f), SEEK_SET);
    std::fclose(f);
    return Where(fd);
}

std::size_t OpenDescriptors() {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd"))
        ++n;
    return n;
}

// Each row: the program file the container is taken from, then what an open
// or a member stream gives.
TEST(ContainerFiles, OpensOfAHandMadeContainer) {
    const auto dir = testing::ScratchDir("hand_made");
    const std::string d = (dir / "D").string(), e = (dir / "E").string();
    std::filesystem::create_directories(d);
    std::filesystem::create_directories(e);
    testing::WriteBytes(dir / "D" / "FONTS.TBL", testing::Bytes(std::string("DISK\0FONT", 9)));
    testing::WriteBytes(dir / "D" / "OTHER.DAT", testing::Bytes("OTHERDATA!"));
    testing::WriteBytes(dir / "D" / "SIGX.DAT", testing::Bytes("FTBLX"));
    testing::WriteBytes(dir / "D" / "SHORT.DAT", testing::Bytes("FT"));
    testing::WriteBytes(dir / "E" / "X.DAT", testing::Bytes("E-X-DATA"));

    auto program = [&](const std::string& name, std::vector<std::uint8_t> bytes) {
        const std::string path = (dir / name).string();
        testing::WriteBytes(path, bytes);
        return path;
    };
    const std::vector<std::pair<std::string, std::string>> two = {{"FONTS.TBL", kFontsMember},
                                                                  {"MOSTREL.RSR", kRsrMember}};
    const std::string c1 = program("c1", HandMadeContainer(two));
    const std::string moved = program("moved", HandMadeContainer(two, 500));
    auto bad_title = HandMadeContainer(two);
    bad_title[bad_title.size() - 23] = '0'; // "Fenolux 3.0. ..."
    const std::string title_differs = program("title", bad_title);
    auto bad_zero = HandMadeContainer(two);
    bad_zero.back() = '!';
    const std::string zero_differs = program("zero", bad_zero);
    const std::string tiny = program("tiny", testing::Bytes("0123456789"));
    const std::string empty = program("empty", {});
    const std::string twice = program(
        "twice", HandMadeContainer({{"A.DAT", "OLD."}, {"B.DAT", "B..."}, {"A.DAT", "NEW."}}));
    const std::string long_names =
        program("long", HandMadeContainer({{"ABCDEFGH.TBL", "12ch"}, {"ABCDEFGHIJKLM", "13ch"}}));
    const std::string chain_to_zero = program("zero_prev", HandMadeContainer(two, 0, 0));

    auto init = [&](const std::string& path, const char* folder) {
        ContainerReset();
        return ContainerInit(path, folder);
    };
    auto open = [](const char* name, const char* directory = nullptr,
                   const char* signature = nullptr,
                   int mode = 0) { return Where(ContainerOpen(name, directory, signature, mode)); };
    auto in_folder = [&](const std::string& folder, auto body) {
        const auto saved = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        std::string result = body();
        std::filesystem::current_path(saved);
        return result;
    };
    auto stream = [](const char* name, int read) {
        ContainerInStream in(name, 16);
        std::string text(std::size_t(read), '\0');
        const std::string before =
            "position " + std::to_string(in.position()) + " size " + std::to_string(in.size());
        std::int32_t got = read ? StreamRead(in, text.data(), read) : 0;
        return before + " error " + std::to_string(in.error()) + " read " + std::to_string(got) +
               (got > 0 ? " " + text.substr(0, std::size_t(got)) : "");
    };
    const std::string d_fonts = d + "\\FONTS.TBL", d_other = d + "\\OTHER.DAT";

    const struct {
        const char* what;
        std::function<std::string()> run;
        std::string expected;
    } cases[] = {
        {"a trailer makes the program file the container",
         [&] { return std::to_string(init(c1, d.c_str()) && ContainerPath() != nullptr); }, "1"},
        {"a member opens at its first byte, not the folder's copy",
         [&] { return init(c1, d.c_str()), open("FONTS.TBL"); }, "@1017 FTBL"},
        {"the search upper-cases the name",
         [&] { return init(c1, d.c_str()), open("Mostrel.Rsr"); }, "@1054 RSRC"},
        {"bytes put in front: the offsets are corrected",
         [&] { return init(moved, d.c_str()), open("fonts.tbl") + ", " + open("MOSTREL.RSR"); },
         "@1517 FTBL, @1554 RSRC"},
        {"a title that differs in one character is no trailer",
         [&] {
             std::string made = std::to_string(init(title_differs, d.c_str()));
             return made + " " + open("FONTS.TBL");
         },
         "0 @0 DISK"},
        {"the title's zero is compared too",
         [&] {
             std::string made = std::to_string(init(zero_differs, d.c_str()));
             return made + " " + open("FONTS.TBL");
         },
         "0 @0 DISK"},
        {"program files shorter than a trailer",
         [&] {
             return std::to_string(init(tiny, d.c_str())) + std::to_string(init(empty, d.c_str()));
         },
         "00"},
        {"a missing program file still keeps the default folder",
         [&] {
             std::string made = std::to_string(init((dir / "missing").string(), d.c_str()));
             return made + " " + open("OTHER.DAT");
         },
         "0 @0 OTHE"},
        {"the default folder is a copy",
         [&] {
             std::string folder = d;
             init(c1, folder.c_str());
             folder = e;
             return open("OTHER.DAT");
         },
         "@0 OTHE"},
        {"no default folder: the current one",
         [&] { return init(c1, nullptr), in_folder(d, [&] { return open("OTHER.DAT"); }); },
         "@0 OTHE"},
        {"not a member: the default folder, from its start",
         [&] { return init(c1, d.c_str()), open("OTHER.DAT"); }, "@0 OTHE"},
        {"in neither place",
         [&] {
             return init(c1, d.c_str()),
                    open("NONE.DAT") + ", " +
                        Where(ContainerFOpen("NONE.DAT", nullptr, nullptr, nullptr));
         },
         "none, none"},
        {"a path with a backslash is opened as it is",
         [&] { return init(c1, d.c_str()), open(d_fonts.c_str()); }, "@0 DISK"},
        {"a forward slash is a folder part too",
         [&] { return init(c1, d.c_str()), open("sub/fonts.tbl"); }, "none"},
        {"a directory given: only that directory",
         [&] { return init(c1, d.c_str()), open("FONTS.TBL", e.c_str()); }, "none"},
        {"a directory without a backslash gets one",
         [&] { return init(c1, d.c_str()), open("X.DAT", e.c_str()); }, "@0 E-X-"},
        {"a signature is read with its zero; the handle stands behind it",
         [&] { return init(c1, d.c_str()), open("FONTS.TBL", nullptr, "FTBL"); }, "@1022 ffff"},
        {"the signature's zero differs",
         [&] { return init(c1, d.c_str()), open("SIGX.DAT", nullptr, "FTBL"); }, "none"},
        {"a file shorter than the signature",
         [&] { return init(c1, d.c_str()), open("SHORT.DAT", nullptr, "FTBL"); }, "none"},
        {"a member with another signature is not replaced by the folder's file",
         [&] { return init(c1, d.c_str()), open("FONTS.TBL", nullptr, "DISK"); }, "none"},
        {"the buffered open stands at the member's first byte",
         [&] {
             return init(c1, d.c_str()),
                    Where(ContainerFOpen("FONTS.TBL", nullptr, nullptr, nullptr));
         },
         "@1017 FTBL"},
        {"the buffered open: an empty or blank directory is the current folder",
         [&] {
             init(c1, d.c_str());
             return in_folder(d, [&] {
                 return Where(ContainerFOpen("OTHER.DAT", "", nullptr, nullptr)) + ", " +
                        Where(ContainerFOpen("OTHER.DAT", "   ", nullptr, nullptr));
             });
         },
         "@0 OTHE, @0 OTHE"},
        {"the buffered open of a path",
         [&] {
             return init(c1, d.c_str()),
                    Where(ContainerFOpen(d_other.c_str(), nullptr, nullptr, nullptr));
         },
         "@0 OTHE"},
        {"of two members of one name the one added last",
         [&] { return init(twice, d.c_str()), open("a.dat"); }, "@1059 NEW."},
        {"a name of twelve characters",
         [&] { return init(long_names, d.c_str()), open("abcdefgh.tbl"); }, "@1017 12ch"},
        {"a stored name of thirteen characters ends after twelve",
         [&] { return init(long_names, d.c_str()), open("ABCDEFGHIJKL"); }, "@1038 13ch"},
        {"a chain that leads to offset 0 ends the search",
         [&] {
             return init(chain_to_zero, d.c_str()), open("OTHER.DAT") + ", " + open("FONTS.TBL");
         },
         "@0 OTHE, @1017 FTBL"},
        {"a member stream reaches to the end of the program file",
         [&] { return init(c1, d.c_str()), stream("FONTS.TBL", 4); },
         "position 0 size 108 error 0 read 4 FTBL"},
        {"a member stream of a folder's file",
         [&] { return init(c1, d.c_str()), stream("OTHER.DAT", 0); },
         "position 0 size 10 error 0 read 0"},
        {"a member stream of a missing name",
         [&] { return init(c1, d.c_str()), stream("NONE.DAT", 4); },
         "position 0 size 0 error -1 read -1"},
        {"a member stream is positioned within its own bytes only",
         [&] {
             init(c1, d.c_str());
             ContainerInStream in("MOSTREL.RSR", 16);
             int at_end = StreamSetPos(in, in.size());
             return std::to_string(in.size()) + " " + std::to_string(at_end);
         },
         "71 -1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.run(), c.expected) << c.what;

    // Reading on past the member: the next entry's header and bytes follow.
    init(c1, d.c_str());
    ContainerInStream in("FONTS.TBL", 8);
    std::string forty(40, '\0');
    EXPECT_EQ(StreamRead(in, forty.data(), 40), 40);
    EXPECT_EQ(forty, kFontsMember + std::string("\xE8\x03\0\0MOSTREL.RSR\0\0", 17) + "RSR");

    // Searches that find nothing leave no file open.
    const std::size_t before = OpenDescriptors();
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(ContainerOpen("NONE.DAT", nullptr, "SIG", 0), -1);
    EXPECT_EQ(OpenDescriptors(), before);
    ContainerReset();
}

} // namespace
} // namespace mostrel
