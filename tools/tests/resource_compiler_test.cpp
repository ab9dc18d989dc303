#include "resource_compiler.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace tools {
namespace {

TEST(ResourceCompiler, ReportsTheLineOfAnError) {
    const std::pair<const char*, const char*> cases[] = {
        {"* Key q 1", "line 1: unknown type q"},
        {"\n* Key i 70000", "line 2: number out of range: 70000"},
        {"* Key s \"open", "line 1: text without its closing quote"},
        {"* Key s \"\xE2\x82\xAC\"", "line 1: text not representable in code page 866"},
        {"* Key i 1 if VGA", "line 1: unknown flag VGA"},
        {"* Elevenchars i 1", "line 1: a name has 1 to 10 characters: 'Elevenchars'"},
        {"flag A 2", "line 1: number out of range: 2"},
        {"* Key s \"abc\" 2", "line 1: number out of range: 2"},
        {"* Key r 1 2 3", "line 1: four coordinates expected"},
    };
    for (auto [source, message] : cases) {
        mostrel::ResourceTables tables;
        std::string error;
        EXPECT_FALSE(CompileResources(source, tables, error)) << source;
        EXPECT_EQ(error, message);
    }
}

TEST(ResourceCompiler, GroupsEntriesByKeyAndSortsNamesByHash) {
    mostrel::ResourceTables t;
    std::string error;
    ASSERT_TRUE(
        CompileResources("* A i 1\nX.Y B i 2\n* A i 3 # again\n* B s \"\\x01z\\n\"\n", t, error))
        << error;
    ASSERT_EQ(t.entries.size(), 4u);
    EXPECT_EQ(t.entries[0].value, 1);
    EXPECT_EQ(t.entries[1].value, 3);
    EXPECT_EQ(t.entries[0].key, t.entries[1].key);
    EXPECT_EQ(t.entries[0].pattern, t.entries[1].pattern); // stored once
    for (std::size_t i = 1; i < t.names.size(); ++i)
        EXPECT_LE(t.names[i - 1].hash, t.names[i].hash);
    for (std::size_t i = 0; i < t.names.size(); ++i)
        EXPECT_EQ(t.hash_index[t.names[i].hash] <= i, true);
    // Escaped bytes stay as they are.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(t.pool.data()) + 1, 3), "\x01z\n");
}

TEST(ResourceCompiler, FindsEntriesThatAnEarlierOneHides) {
    const std::string source = R"(flag MONO 0
*.Title    Acur  c 1
*.ErrCon.Title Acur c 2
*.Title    Acur  i 3
*          Anorm c 4 if MONO
*.Title    Anorm c 5
*          Anorm c 6
*.Panel    Anorm c 7
Devices.Mouse Wait i 1
*.Mouse    Wait  i 2
*.?.Title  Pattern s "%s"
*.HelpWin.Title Pattern s "%s"
*.HelpWin  Region r 0 0 1 1
*.HelpWin.BtnBack Region r 0 0 1 1
)";
    const std::vector<std::string> expected = {"line 3 (Acur) is hidden by line 2",
                                               "line 8 (Anorm) is hidden by line 7"};
    EXPECT_EQ(HiddenEntries(source), expected);
    EXPECT_EQ(HiddenEntries("* X q 1"), std::vector<std::string>{"line 1: unknown type q"});
}

TEST(ResourceCompiler, TheShippedResourcesHideNoEntry) {
    std::ifstream in(MOSTREL_RSRC_SOURCE, std::ios::binary);
    ASSERT_TRUE(in);
    const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const std::string& hidden : HiddenEntries(source))
        ADD_FAILURE() << hidden;
}

} // namespace
} // namespace tools
