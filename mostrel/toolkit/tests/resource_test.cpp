#include "mostrel/resource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>

#include "resource_fixture.h"

namespace mostrel {
namespace {

// Display (Control) / Mostr3 (Control) / MaxButn (Button), outermost first.
struct ButtonChain {
    RsrContext display{"Control", "Display", nullptr, nullptr};
    RsrContext mostr3{"Control", "Mostr3", &display, nullptr};
    RsrContext button{"Button", "MaxButn", &mostr3, nullptr};
};

TEST(ResourceLookup, PatternsMatchTheContextChain) {
    struct Case {
        const char* pattern;
        bool matches;
    };
    const Case cases[] = {
        {"*.Button", true},        {"Control.?.MaxButn", true}, {"Mostr3.Button", false},
        {"*.Mostr3", false},       {"*.Mostr3.*", true},        {"Display.Mostr3.MaxButn", true},
        {"Display.Mostr3", false}, {"?.?.?.?", false},          {"*", true},
    };
    ButtonChain chain;
    for (const auto& c : cases) {
        testing::Install(std::string(c.pattern) + " Anorm i 5\nXX Unused i 1\n");
        RsrCacheReset();
        EXPECT_EQ(RsrInt(&chain.button, nullptr, "Anorm"), c.matches ? 5 : 0) << c.pattern;
    }
}

TEST(ResourceLookup, ExplicitStringsSelectEntries) {
    testing::Install(R"(
*.Memory  Error  s "no memory"
*.Data    Error  s "bad data"
*.?       Error  s "any message"
*         Prompt s "general"
Devices.Events MaxQue i 3
Devices   MaxQue i 7
)");
    RsrContext window{"Text", "Prompt", nullptr, nullptr};
    EXPECT_STREQ(RsrStr(&window, "Memory", "Error"), "no memory");
    EXPECT_STREQ(RsrStr(&window, "Data", "Error"), "bad data");
    // No key name: only a wildcard item can stand for it.
    EXPECT_STREQ(RsrStr(&window, "Unheard", "Error"), "any message");
    EXPECT_EQ(RsrStr(&window, nullptr, "Error"), nullptr);
    EXPECT_STREQ(RsrStr(&window, "Memory", "Prompt"), "general");
    RsrContext devices{"Devices", "", nullptr, "Events"};
    EXPECT_EQ(RsrInt(&devices, nullptr, "MaxQue"), 3);
    devices.explicit_string = nullptr;
    EXPECT_EQ(RsrInt(&devices, nullptr, "MaxQue"), 7);
}

TEST(ResourceLookup, NoContextAfterACacheResetHasNoLevels) {
    testing::Install(R"(
Fenolux      ScrlMin i 8
*.Window.Fenolux ScrlMin i 3
)");
    RsrContext outer{"", "Top", nullptr, nullptr};
    RsrContext window{"", "Window", &outer, nullptr};
    EXPECT_EQ(RsrInt(&window, "Fenolux", "ScrlMin"), 3);
    RsrCacheReset();
    EXPECT_EQ(RsrInt(nullptr, "Fenolux", "ScrlMin"), 8);
}

// Free-standing contexts live on the stack: a later one at the same address
// is another context, not the cached one.
TEST(ResourceLookup, AContextMadeAgainAtTheSameAddressIsReadAfresh) {
    testing::Install(R"(
Mouse  Speed i 5
Memory Speed i 9
)");
    alignas(RsrContext) unsigned char storage[sizeof(RsrContext)];
    RsrContext* mouse = new (storage) RsrContext{.class_name = "Mouse"};
    EXPECT_EQ(RsrInt(mouse, nullptr, "Speed"), 5);
    mouse->~RsrContext();
    RsrContext* memory = new (storage) RsrContext{.class_name = "Memory"};
    EXPECT_EQ(RsrInt(memory, nullptr, "Speed"), 9);
    memory->~RsrContext();
}

TEST(ResourceLookup, ConditionFlagsGuardEntries) {
    testing::Install(R"(
flag VGA 0
flag EGA 1
*  Anorm c 0x1F  if VGA
*  Anorm c 0x07
)");
    RsrContext window{"Text", "Status", nullptr, nullptr};
    EXPECT_EQ(RsrChar(&window, nullptr, "Anorm"), 0x07);
    int vga = CondFind("VGA");
    ASSERT_EQ(vga, 0);
    EXPECT_EQ(CondFind("VG"), -1);
    EXPECT_EQ(CondFind("EGA"), 1);
    EXPECT_EQ(CondSet(vga), 1);
    EXPECT_EQ(CondTest(vga), 1);
    EXPECT_EQ(RsrChar(&window, nullptr, "Anorm"), 0x1F);
    EXPECT_EQ(CondClear(vga), 1);
    EXPECT_EQ(RsrChar(&window, nullptr, "Anorm"), 0x07);
    char name[11];
    EXPECT_EQ(CondName(1, name), 1);
    EXPECT_STREQ(name, "EGA");
    EXPECT_EQ(CondSet(2), 0);
    EXPECT_EQ(CondTest(-1), -1);
    EXPECT_EQ(CondName(2, name), -1);
}

TEST(ResourceLookup, TypedValues) {
    testing::Install(R"(
*  Size   l  -100000
*  Region r  1 -2 300 4
*  Keys   mi 1 -2 300
*  Shapes mc "a" 2
*  Limits ml 70000
*  Empty  mi
*  Names  ms "one" "two" "three"
*  Title  s  "Файл"
*  Size   i  9
)");
    RsrContext w;
    EXPECT_EQ(RsrLong(&w, nullptr, "Size"), -100000);
    EXPECT_EQ(RsrInt(&w, nullptr, "Size"), 9);
    EXPECT_EQ(RsrRect(&w, nullptr, "Region"), (Rect{1, -2, 300, 4}));
    RsrList keys = RsrInts(&w, nullptr, "Keys");
    ASSERT_EQ(keys.count, 3);
    EXPECT_EQ(keys.Get(1), -2);
    EXPECT_EQ(keys.Get(2), 300);
    keys.Set(0, 12);
    EXPECT_EQ(RsrInts(&w, nullptr, "Keys").Get(0), 12);
    EXPECT_EQ(RsrChars(&w, nullptr, "Shapes").Get(0), 'a');
    EXPECT_EQ(RsrLongs(&w, nullptr, "Limits").Get(0), 70000);
    RsrList empty = RsrInts(&w, nullptr, "Empty");
    EXPECT_EQ(empty.data, nullptr);
    EXPECT_EQ(empty.count, 0);
    RsrTexts names = RsrStrs(&w, nullptr, "Names");
    EXPECT_EQ(names.All(),
              (std::vector<const char*>{names.first, names.first + 4, names.first + 8}));
    EXPECT_STREQ(names.All()[2], "three");
    // Code page 866 bytes of the title.
    EXPECT_STREQ(RsrStr(&w, nullptr, "Title"), "\x94\xA0\xA9\xAB");
    EXPECT_EQ(RsrRect(&w, nullptr, "Missing"), std::nullopt);
    EXPECT_EQ(RsrFind(&w, nullptr, "Region", kRsrInt), nullptr);
}

TEST(ResourceLookup, HashOverTheWholeTextAndTenCharacters) {
    EXPECT_EQ(RsrHash("A", 7), 65);
    EXPECT_EQ(RsrHash("AB", 7), 98);
    EXPECT_EQ(RsrHash("AB", 8), 0);
    testing::Install("*  Abcdefghij i 1\n");
    EXPECT_GE(ResourceNameId("Abcdefghij"), 0);
    // A longer text with the same first ten characters is the key only when its
    // hash over the whole text is the same too.
    std::string same_hash;
    for (int a = 33; a < 127 && same_hash.empty(); ++a)
        for (int b = 33; b < 127; ++b) {
            std::string text = std::string("Abcdefghij") + char(a) + char(b);
            if (RsrHash(text.c_str(), 7) == RsrHash("Abcdefghij", 7)) {
                same_hash = text;
                break;
            }
        }
    ASSERT_FALSE(same_hash.empty());
    EXPECT_EQ(ResourceNameId(same_hash.c_str()), ResourceNameId("Abcdefghij"));
    EXPECT_EQ(ResourceNameId("AbcdefghijX"), -1);
}

TEST(ResourceLookup, RecordsTheLookupsThatFoundNothing) {
    testing::Install(R"(
*.Button  Anorm  c 7
*.Button  String s "one"
*.Memory  Error  s "no memory"
)");
    ButtonChain chain;
    RsrChar(&chain.button, nullptr, "Anorm"); // not recorded: off
    RsrMissRecording(true);
    EXPECT_EQ(RsrChar(&chain.button, nullptr, "Anorm"), 7);
    RsrInt(&chain.button, nullptr, "Ysize");  // no such key
    RsrInt(&chain.button, nullptr, "Ysize");  // once only
    RsrChar(&chain.mostr3, nullptr, "Anorm"); // the key, but not for this window
    RsrStr(&chain.button, "Data", "Error");   // not for this message
    RsrStr(&chain.button, "Memory", "Error");
    // A list asked for first, the single text found then: no miss.
    RsrStrs(&chain.button, nullptr, "String");
    EXPECT_STREQ(RsrStr(&chain.button, nullptr, "String"), "one");
    const std::vector<RsrMiss> misses = RsrMisses();
    ASSERT_EQ(misses.size(), 3u);
    EXPECT_EQ(misses[0].key, "Ysize");
    EXPECT_EQ(misses[0].type, kRsrInt);
    EXPECT_EQ(misses[0].context, "Control:Display/Control:Mostr3/Button:MaxButn");
    EXPECT_EQ(misses[1].key, "Anorm");
    EXPECT_EQ(misses[1].context, "Control:Display/Control:Mostr3");
    EXPECT_EQ(misses[2].explicit_string, "Data");
    RsrMissRecording(false);
    RsrInt(&chain.button, nullptr, "Gone");
    EXPECT_TRUE(RsrMisses().empty());
}

// Patterns against the button's chain with an explicit string or none, and
// the order of a key's entries: the value found, 0 for none.
TEST(ResourceLookup, PatternsWithExplicitStringsAndEntryOrder) {
    const struct {
        const char* what;
        const char* source;
        const char* explicit_string;
        int expected;
    } cases[] = {
        {"the last item names the explicit string", "Control.?.MaxButn.Big Anorm i 5\n", "Big", 5},
        {"a string item needs the string", "Control.?.MaxButn.Big Anorm i 5\n", nullptr, 0},
        {"a pattern ending at the window matches with a string too",
         "Control.?.MaxButn Anorm i 5\n", "Big", 5},
        {"the first fitting entry wins",
         "Control.?.MaxButn Anorm i 1\nControl.?.MaxButn.Big Anorm i 2\n", "Big", 1},
        {"the first fitting entry wins, the other way round",
         "Control.?.MaxButn.Big Anorm i 2\nControl.?.MaxButn Anorm i 1\n", "Big", 2},
        {"a string that is no key name: a trailing *", "*.Button.* Anorm i 5\n", "Zzz", 5},
        {"a string that is no key name: a trailing ?", "*.Button.? Anorm i 5\n", "Zzz", 5},
        {"a string that is no key name: a named item", "*.Button.Big Anorm i 5\n", "Zzz", 0},
        {"a leading * takes at least the outermost level", "*.Display.* Anorm i 5\n", nullptr, 0},
        {"a leading * takes at least the outermost level, with a string", "*.Display.* Anorm i 5\n",
         "Big", 0},
    };
    ButtonChain chain;
    for (const auto& c : cases) {
        testing::Install(std::string(c.source) + "XX Big i 0\n");
        RsrCacheReset();
        EXPECT_EQ(RsrInt(&chain.button, c.explicit_string, "Anorm"), c.expected) << c.what;
    }
    // A pattern longer than the chain, from the root window itself.
    testing::Install("Control.* Anorm i 5\n");
    RsrCacheReset();
    EXPECT_EQ(RsrInt(&chain.display, nullptr, "Anorm"), 0);
    EXPECT_EQ(RsrHash("Anorm", 7), 0x77);
    EXPECT_EQ(RsrHash("Anorm", 0), 0xFD);
}

} // namespace
} // namespace mostrel
