#include "mostrel/resource_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <numeric>
#include <string>

#include "mostrel/container.h"
#include "mostrel/error_context.h"
#include "resource_fixture.h"
#include "test_files.h"

namespace mostrel {
namespace {

constexpr std::array<std::uint8_t, 8> kMaterial = {1, 2, 3, 4, 5, 6, 7, 8};

const char* kSource = R"(
flag VGA 1
*          Title  s  "abcdefgh" 12
*          Keys   mi 1 2 3 4
Devices    Insert mc 1
)";

std::vector<std::uint8_t> FileBytes(const std::string& source) {
    std::string error;
    auto bytes = ResourceFileBytes(testing::Compile(source), kMaterial, error);
    EXPECT_FALSE(bytes.empty()) << error;
    return bytes;
}

TEST(ResourceScramble, WholeUnitsOnlyAndItsOwnInverse) {
    std::vector<std::uint8_t> block(9503);
    std::iota(block.begin(), block.end(), std::uint8_t(0));
    std::vector<std::uint8_t> scrambled = block;
    ResourceDescramble(0x1234, 0xABCD, scrambled.data(), scrambled.size());
    EXPECT_EQ(scrambled[0], block[0] ^ 0x34);
    EXPECT_EQ(scrambled[1], block[1] ^ 0x12);
    EXPECT_EQ(scrambled[2], block[2] ^ 0xCD);
    EXPECT_EQ(scrambled[3], block[3] ^ 0xAB);
    EXPECT_EQ(scrambled[9499], block[9499] ^ 0xAB); // the 2,375th unit
    for (std::size_t i = 9500; i < 9503; ++i)
        EXPECT_EQ(scrambled[i], block[i]);
    ResourceDescramble(0x1234, 0xABCD, scrambled.data(), scrambled.size());
    EXPECT_EQ(scrambled, block);
}

class ResourceFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testing::ScratchDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        rsr = (dir / "mostrel.rsr").string();
        urs = (dir / "mostrel.urs").string();
        testing::WriteBytes(rsr, FileBytes(kSource));
        ASSERT_EQ(LoadResourceFile(rsr.c_str()), 1);
    }
    char* Title() {
        RsrContext w;
        return RsrStr(&w, nullptr, "Title");
    }
    std::filesystem::path dir;
    std::string rsr, urs;
};

TEST_F(ResourceFileTest, LoadsWhatTheCompilerWrote) {
    RsrContext devices{"Devices", "", nullptr, nullptr};
    EXPECT_STREQ(Title(), "abcdefgh");
    EXPECT_EQ(RsrChars(&devices, nullptr, "Insert").Get(0), 1);
    EXPECT_EQ(CondTest(CondFind("VGA")), 1);
    auto bytes = testing::ReadBytes(rsr);
    EXPECT_EQ(std::memcmp(bytes.data(), kResourceSignature, sizeof kResourceSignature), 0);
    EXPECT_EQ(LoadResourceFile(nullptr), 0);
    EXPECT_EQ(LoadResourceFile((dir / "none.rsr").c_str()), 0);
}

TEST_F(ResourceFileTest, UserConfigurationRoundTripWithExactBytes) {
    // Pool: 12 "abcdefgh" 0 0 0 0 0 | 4 1 0 2 0 3 0 4 0 | 1 1
    char* title = Title();
    title[0] = 'X';
    title[2] = 'Y'; // two stretches, one equal byte between
    title[3] = 'Z';
    ASSERT_EQ(SaveUserConfig(rsr.c_str(), urs.c_str()), 0);
    std::vector<std::uint8_t> expected(kUserConfigSignature,
                                       kUserConfigSignature + sizeof kUserConfigSignature);
    const ResourceStamp& stamp = ResourcePoolOriginGet().stamp;
    expected.insert(expected.end(), stamp.begin(), stamp.end());
    for (int b : {1, 0, 1, 0, int('X'), 3, 0, 2, 0, int('Y'), int('Z')})
        expected.push_back(std::uint8_t(b));
    EXPECT_EQ(testing::ReadBytes(urs), expected);
    EXPECT_EQ(expected.size(), 62u + 11u);

    ASSERT_EQ(LoadResourceFile(rsr.c_str()), 1);
    EXPECT_STREQ(Title(), "abcdefgh");
    EXPECT_EQ(LoadUserConfig(urs.c_str()), 0);
    EXPECT_STREQ(Title(), "XbYZefgh");
}

TEST_F(ResourceFileTest, NothingChangedRemovesTheFile) {
    testing::WriteBytes(urs, testing::Bytes("old"));
    EXPECT_EQ(SaveUserConfig(rsr.c_str(), urs.c_str()), 1);
    EXPECT_FALSE(std::filesystem::exists(urs));
}

TEST_F(ResourceFileTest, StampOfAnotherResourceFileIsRejected) {
    Title()[0] = 'X';
    ASSERT_EQ(SaveUserConfig(rsr.c_str(), urs.c_str()), 0);
    // A rebuilt resource file of another size gives another stamp.
    testing::WriteBytes(rsr, FileBytes(std::string(kSource) + "* Extra i 1\n"));
    ASSERT_EQ(LoadResourceFile(rsr.c_str()), 1);
    EXPECT_EQ(LoadUserConfig(urs.c_str()), -4);
    EXPECT_STREQ(Title(), "abcdefgh");
}

TEST_F(ResourceFileTest, RunsMustStayInsideThePool) {
    std::uint16_t pool = Resources().pool_size;
    ASSERT_EQ(pool, 25);
    auto config = [&](std::vector<std::uint8_t> runs) {
        std::vector<std::uint8_t> bytes(kUserConfigSignature,
                                        kUserConfigSignature + sizeof kUserConfigSignature);
        const ResourceStamp& stamp = ResourcePoolOriginGet().stamp;
        bytes.insert(bytes.end(), stamp.begin(), stamp.end());
        bytes.insert(bytes.end(), runs.begin(), runs.end());
        testing::WriteBytes(urs, bytes);
        return LoadUserConfig(urs.c_str());
    };
    EXPECT_EQ(config({23, 0, 2, 0, 7, 9}), 0); // reaches the end exactly
    RsrContext devices{"Devices", "", nullptr, nullptr};
    EXPECT_EQ(RsrChars(&devices, nullptr, "Insert").Get(0), 9);
    EXPECT_EQ(config({23, 0, 3, 0, 7, 9, 9}), -6);
    EXPECT_EQ(config({1, 0, 4, 0, 'Q'}), -7);
    EXPECT_EQ(Title()[0], 'Q'); // runs already read stay applied
    EXPECT_EQ(config({1, 0, 4}), -5);
    testing::WriteBytes(urs, testing::Bytes("Fenolux 1.1. User configuratioN"));
    EXPECT_EQ(LoadUserConfig(urs.c_str()), -1);
    testing::WriteBytes(urs, std::vector<std::uint8_t>(40, 'F'));
    EXPECT_EQ(LoadUserConfig(urs.c_str()), -2);
    EXPECT_EQ(LoadUserConfig((dir / "none").c_str()), -1);
}

TEST_F(ResourceFileTest, AFailedWriteKeepsTheOldConfiguration) {
    std::vector<std::uint8_t> old(5000, 'o');
    testing::WriteBytes(urs, old);
    Title()[0] = 'X';
    int result = 0;
    testing::WithFileSizeLimit(40, [&] { result = SaveUserConfig(rsr.c_str(), urs.c_str()); });
    EXPECT_NE(result, 0);
    EXPECT_NE(result, 1);
    EXPECT_EQ(testing::ReadBytes(urs), old);
}

TEST_F(ResourceFileTest, WriteBackPutsThePoolIntoTheFile) {
    Title()[1] = 'W';
    EXPECT_EQ(ResourceWriteBack(rsr.c_str()), 1);
    ASSERT_EQ(LoadResourceFile(rsr.c_str()), 1);
    EXPECT_STREQ(Title(), "aWcdefgh");
    EXPECT_EQ(ResourceWriteBack((dir / "none.rsr").c_str()), 255);
}

TEST_F(ResourceFileTest, BadDataRaisesTwoAndKeepsTheLoadedTables) {
    auto good = FileBytes("* Other i 4\n");
    std::string bad = (dir / "bad.rsr").string();
    RsrContext w;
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
    std::size_t p_at = sizeof kResourceSignature + 8 + 2; // no flags
    const Case cases[] = {{p_at, 5}, {p_at + 2 + 4, 8}, {p_at + 2 + 4 + 2 + 2, 13}};
    for (const auto& c : cases) {
        auto bytes = good;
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
    ASSERT_TRUE(ContainerAppend(program, {{"MOSTREL.RSR", FileBytes(kSource)}}, error));
    ASSERT_TRUE(ContainerInit(program, dir.c_str()));
    ASSERT_EQ(LoadResourceFile("mostrel.rsr"), 1);
    RsrContext w;
    EXPECT_STREQ(RsrStr(&w, nullptr, "Title"), "abcdefgh");
    RsrStr(&w, nullptr, "Title")[0] = 'M';
    std::string urs = (dir / "mostrel.urs").string();
    EXPECT_EQ(SaveUserConfig("mostrel.rsr", urs.c_str()), 0);
    ASSERT_EQ(LoadResourceFile("mostrel.rsr"), 1);
    EXPECT_EQ(LoadUserConfig(urs.c_str()), 0);
    EXPECT_STREQ(RsrStr(&w, nullptr, "Title"), "Mbcdefgh");
    ContainerReset();
}

// The failures of the user configuration one row each, with the code and what
// is left of the old configuration ("old" when it is kept).
TEST_F(ResourceFileTest, UserConfigurationCodes) {
    auto header = [&](std::size_t stamp_bytes) {
        std::vector<std::uint8_t> bytes(kUserConfigSignature,
                                        kUserConfigSignature + sizeof kUserConfigSignature);
        const ResourceStamp& stamp = ResourcePoolOriginGet().stamp;
        bytes.insert(bytes.end(), stamp.begin(), stamp.begin() + long(stamp_bytes));
        return bytes;
    };
    const struct {
        const char* what;
        std::function<std::string()> run;
        std::string expected;
    } cases[] = {
        {"a stamp cut short",
         [&] {
             testing::WriteBytes(urs, header(20));
             return std::to_string(LoadUserConfig(urs.c_str()));
         },
         "-3"},
        {"a resource file that cannot be read again keeps the old configuration",
         [&] {
             testing::WriteBytes(urs, testing::Bytes("old"));
             Title()[0] = 'X';
             const int result = SaveUserConfig((dir / "gone.rsr").c_str(), urs.c_str());
             Title()[0] = 'a';
             const auto left = testing::ReadBytes(urs);
             return std::to_string(result) + " " + std::string(left.begin(), left.end());
         },
         "-3 old"},
        {"a folder that takes no file",
         [&] {
             Title()[0] = 'X';
             const int result = SaveUserConfig(rsr.c_str(), (dir / "no" / "such.urs").c_str());
             Title()[0] = 'a';
             return std::to_string(result);
         },
         "-1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.run(), c.expected) << c.what;
}

} // namespace
} // namespace mostrel
