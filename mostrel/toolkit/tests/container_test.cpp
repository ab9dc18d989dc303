#include "mostrel/container.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>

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

} // namespace
} // namespace mostrel
