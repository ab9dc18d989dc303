#include "mostrel/resource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <vector>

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

// A small resource file against the button's chain, a free-standing Mouse
// context and a deeper chain: what each lookup gives, row by row.
TEST(ResourceLookup, ValuesPatternsNamesAndFlagsOfOneFile) {
    const std::string source = R"(
flag Mono 0
flag Color 1
flag ABCDEFGHIJ 0
*.Button Color i 7 if Mono
*.Button Color i 12
* Hot c 0x41
* Big l 0x12345678
*.Button Prompt s "Maximize"
Control.?.MaxButn.Save Prompt s "Save it"
* Box r 10 20 110 220
* Keys mi 0x13B 0x13C -1
* Empty mc
* Names ms "ab" "cde"
* NoNames ms
* Longs ml 100000 -2
Mouse Size i 5
* Neg i -1
* Cur i 3
XX Save i 0
)";
    const std::string swapped = R"(
Control.?.MaxButn.Save Prompt s "Save it"
*.Button Prompt s "Maximize"
XX Save i 0
)";
    testing::Install(source);
    ButtonChain chain;
    RsrContext& w = chain.button;
    RsrContext mouse{"Mouse", "", nullptr, nullptr};
    // A, B, C, D: Control, Panel, Box, Button, outermost first.
    RsrContext a{"Control", "A", nullptr, nullptr}, b{"Panel", "B", &a, nullptr},
        c{"Box", "C", &b, nullptr}, d{"Button", "D", &c, nullptr};
    auto pool = [](const RsrEntry* e) { return Resources().pool.data() + e->value; };
    // The value of the pattern's only entry of key Anorm asked for by a
    // context, or 0.
    auto with_pattern = [](const std::string& pattern, const RsrContext* context,
                           const char* explicit_string = nullptr) {
        testing::Install(pattern + " Anorm i 5\nXX Save i 0\n");
        return std::to_string(RsrInt(context, explicit_string, "Anorm"));
    };
    auto text = [](const char* t) { return std::string(t ? t : "null"); };

    const struct {
        const char* what;
        std::function<std::string()> run;
        std::string expected;
    } cases[] = {
        {"the type codes",
         [] {
             std::string codes;
             for (int t : {kRsrChar, kRsrInt, kRsrLong, kRsrStr, kRsrRect, kRsrChars, kRsrInts,
                           kRsrLongs, kRsrStrs})
                 codes += std::to_string(t);
             return codes;
         },
         "012456789"},
        {"a char is the low byte of the entry's value",
         [&] {
             int first = -1;
             ResourceNameId("Hot", &first);
             Resources().entries[std::size_t(first)].value = 0x1241;
             return std::to_string(RsrChar(&w, nullptr, "Hot"));
         },
         "65"},
        {"ints, longs, the rect",
         [&] {
             const auto r = RsrRect(&w, nullptr, "Box");
             return std::to_string(RsrInt(&w, nullptr, "Neg")) + " " +
                    std::to_string(RsrLong(&w, nullptr, "Big")) + " " + std::to_string(r->x1) +
                    "," + std::to_string(r->y1) + "," + std::to_string(r->x2) + "," +
                    std::to_string(r->y2);
         },
         "-1 305419896 10,20,110,220"},
        {"a text skips the byte in front of it",
         [&] {
             const char* t = RsrStr(&w, nullptr, "Prompt");
             const bool behind =
                 t == reinterpret_cast<char*>(pool(RsrFind(&w, nullptr, "Prompt", kRsrStr)) + 1);
             return text(t) + " " + std::to_string(behind);
         },
         "Maximize 1"},
        {"int and long lists",
         [&] {
             const RsrList keys = RsrInts(&w, nullptr, "Keys"),
                           longs = RsrLongs(&w, nullptr, "Longs");
             return std::to_string(keys.count) + " " + std::to_string(keys.Get(0)) + " " +
                    std::to_string(keys.Get(2)) + " " + std::to_string(longs.count) + " " +
                    std::to_string(longs.Get(0)) + " " + std::to_string(longs.Get(1));
         },
         "3 315 -1 2 100000 -2"},
        {"lists of no items are null",
         [&] {
             const RsrList chars = RsrChars(&w, nullptr, "Empty");
             const RsrTexts texts = RsrStrs(&w, nullptr, "NoNames");
             return std::to_string(chars.data == nullptr) + std::to_string(chars.count) +
                    std::to_string(texts.first == nullptr) + std::to_string(texts.count);
         },
         "1010"},
        {"a string list skips two bytes; each text follows the zero of the last",
         [&] {
             const RsrTexts names = RsrStrs(&w, nullptr, "Names");
             const bool behind =
                 names.first ==
                 reinterpret_cast<const char*>(pool(RsrFind(&w, nullptr, "Names", kRsrStrs)) + 2);
             return std::to_string(names.count) + " " + text(names.first) + " " +
                    text(names.first + 3) + " " + std::to_string(behind);
         },
         "2 ab cde 1"},
        {"a missing key: 0, null and empty lists",
         [&] {
             return std::to_string(RsrChar(&w, nullptr, "Nope")) +
                    std::to_string(RsrInt(&w, nullptr, "Nope")) +
                    std::to_string(RsrLong(&w, nullptr, "Nope")) +
                    text(RsrStr(&w, nullptr, "Nope")) +
                    std::to_string(RsrRect(&w, nullptr, "Nope").has_value()) +
                    std::to_string(RsrInts(&w, nullptr, "Nope").count) +
                    std::to_string(RsrStrs(&w, nullptr, "Nope").count);
         },
         "000null000"},
        {"another type is no answer",
         [&] {
             return std::to_string(RsrLong(&w, nullptr, "Color")) +
                    text(RsrStr(&mouse, nullptr, "Size"));
         },
         "0null"},
        {"no entry fits the window",
         [&] { return std::to_string(RsrInt(&mouse, nullptr, "Color")); }, "0"},
        {"the entry found while the flag is clear",
         [&] {
             const RsrEntry* e = RsrFind(&w, nullptr, "Color", kRsrInt);
             return std::to_string(e->value) + " " + std::to_string(e->condition) + " " +
                    std::to_string(RsrFind(&w, nullptr, "Color", kRsrLong) == nullptr);
         },
         "12 -1 1"},
        {"flags start as stored",
         [] { return std::to_string(CondTest(0)) + std::to_string(CondTest(1)); }, "01"},
        {"flag names compare whole",
         [] {
             return std::to_string(CondFind("Mono")) + " " + std::to_string(CondFind("mono")) +
                    " " + std::to_string(CondFind("Mon")) + " " + std::to_string(CondFind("MonoX"));
         },
         "0 -1 -1 -1"},
        {"a flag name of ten characters",
         [] {
             char name[32];
             std::memset(name, 'x', sizeof name);
             const int found = CondFind("ABCDEFGHIJ");
             return std::to_string(found) + " " + std::to_string(CondName(found, name)) + " " +
                    name;
         },
         "2 1 ABCDEFGHIJ"},
        {"flag indexes outside the table, -1 among them, change nothing",
         [&] {
             std::string r;
             for (int i : {99, -1})
                 r += std::to_string(CondSet(i)) + std::to_string(CondClear(i)) +
                      std::to_string(CondTest(i)) + " ";
             char name[11];
             return r + std::to_string(CondName(99, name)) + " " +
                    std::to_string(RsrInt(&w, nullptr, "Color"));
         },
         "00-1 00-1 -1 12"},
        {"the context's own explicit string; entry order decides",
         [&] {
             w.explicit_string = "Save";
             std::string r = text(RsrStr(&w, nullptr, "Prompt"));
             testing::Install(swapped);
             r += ", " + text(RsrStr(&w, nullptr, "Prompt"));
             r += ", " + text(RsrStr(&w, "Zzz", "Prompt"));
             w.explicit_string = nullptr;
             return r + ", " + text(RsrStr(&w, nullptr, "Prompt"));
         },
         "Maximize, Save it, Maximize, Maximize"},
        {"the explicit string is read each time, not kept by its address",
         [&] {
             testing::Install(swapped);
             char given[] = "Save";
             std::string r = text(RsrStr(&w, given, "Prompt"));
             std::strcpy(given, "Zzz");
             return r + ", " + text(RsrStr(&w, given, "Prompt"));
         },
         "Save it, Maximize"},
        {"names and classes may mix along the chain",
         [&] {
             return with_pattern("Control.Control.Button", &w) +
                    with_pattern("Display.Control.MaxButn", &w);
         },
         "55"},
        {"? is exactly one level",
         [&] {
             return with_pattern("Control.?.?.MaxButn", &w) + with_pattern("Control.MaxButn", &w);
         },
         "00"},
        {"a trailing item beyond the window needs an explicit string",
         [&] {
             return with_pattern("Control.?.MaxButn.?", &w) +
                    with_pattern("Control.?.MaxButn.*", &w);
         },
         "00"},
        {"a pattern longer than the levels and the explicit string",
         [&] { return with_pattern("Control.?.MaxButn.Save.Save", &w, "Save"); }, "0"},
        {"a free-standing context", [&] { return with_pattern("Mouse", &mouse); }, "5"},
        {"* alone fits any context", [&] { return with_pattern("*", &mouse); }, "5"},
        {"a leading * takes at least one level", [&] { return with_pattern("*.Mouse", &mouse); },
         "0"},
        {"skipping passes over levels; without it a level must fit",
         [&] { return with_pattern("*.Box.Button", &d) + with_pattern("Control.Box.Button", &d); },
         "50"},
        {"after a *, the first level of the last item's class ends the match",
         [&] {
             RsrContext panel{"Control", "Panel", &chain.display, nullptr};
             RsrContext inner{"Control", "Inner", &panel, nullptr};
             return with_pattern("*.Control", &inner);
         },
         "0"},
        {"a new context has empty names and no outer or explicit string",
         [&] {
             RsrContext fresh;
             return text(fresh.class_name) + "|" + text(fresh.instance_name) + "|" +
                    std::to_string(fresh.outer == nullptr && fresh.explicit_string == nullptr) +
                    with_pattern("?", &fresh) + with_pattern("Mouse", &fresh);
         },
         "||150"},
        {"ten levels",
         [&] {
             std::vector<RsrContext> levels(10);
             for (std::size_t i = 0; i < levels.size(); ++i) {
                 levels[i].class_name = "Box";
                 levels[i].outer = i ? &levels[i - 1] : nullptr;
             }
             levels[0].class_name = "Control";
             levels[9].class_name = "Button";
             std::string r = with_pattern("Control.?.?.?.?.?.?.?.?.Button", &levels[9]) +
                             with_pattern("Control.?.?.?.?.?.?.?.Button", &levels[9]);
             RsrCacheReset();
             return r;
         },
         "50"},
        {"the hash",
         [] {
             return std::to_string(RsrHash("AB", 1)) + " " + std::to_string(RsrHash("AB", 0)) +
                    " " + std::to_string(RsrHash("Help", 1)) + " " +
                    std::to_string(RsrHash("Cur", 7)) + " " +
                    std::to_string(RsrHash("\x81\x81", 1)) + " " + std::to_string(RsrHash("", 3)) +
                    " " + std::to_string(RsrHash("AB", -1));
         },
         "197 131 70 153 132 0 0"},
        {"name ids",
         [&] {
             testing::Install(source);
             int first = 7, none = 7;
             const int id = ResourceNameId("Prompt", &first);
             const bool prompt_entry =
                 first >= 0 && Resources().entries[std::size_t(first)].key == id;
             const int zzz = ResourceNameId("Zzz", &none);
             return std::to_string(prompt_entry) + " " + std::to_string(zzz) +
                    std::to_string(none) + " " + std::to_string(ResourceNameId("Cur") >= 0) +
                    std::to_string(ResourceNameId("Cu")) + std::to_string(ResourceNameId("prompt"));
         },
         "1 -1-1 1-1-1"},
    };
    for (const auto& c : cases) {
        RsrCacheReset();
        EXPECT_EQ(c.run(), c.expected) << c.what;
    }

    // Names of one hash: each finds its own row; a third of that hash is none.
    const int step = 7;
    std::vector<std::string> same;
    for (char x = 'A'; x <= 'Z' && same.size() < 3; ++x)
        for (char y = 'A'; y <= 'Z' && same.size() < 3; ++y)
            for (char z = 'A'; z <= 'Z' && same.size() < 3; ++z) {
                std::string name = std::string("K") + x + y + z;
                if (RsrHash(name.c_str(), step) == RsrHash("KAAA", step))
                    same.push_back(name);
            }
    ASSERT_EQ(same.size(), 3u);
    testing::Install("* " + same[0] + " i 1\n* " + same[1] + " i 2\n* Other i 3\n");
    ASSERT_EQ(Resources().step, step);
    RsrContext any;
    EXPECT_EQ(RsrInt(&any, nullptr, same[0].c_str()), 1);
    EXPECT_EQ(RsrInt(&any, nullptr, same[1].c_str()), 2);
    EXPECT_EQ(ResourceNameId(same[2].c_str()), -1);

    // The scan of a key's entries stops where the next key's begin.
    testing::Install("*.Button Aaa i 12\n* Bbb i 3\n");
    int first_a = -1, first_b = -1;
    ResourceNameId("Aaa", &first_a);
    ResourceNameId("Bbb", &first_b);
    ASSERT_EQ(first_b, first_a + 1);
    EXPECT_EQ(RsrInt(&mouse, nullptr, "Aaa"), 0);

    // A text changed in place is what later lookups give.
    testing::Install(source);
    char* prompt = RsrStr(&w, nullptr, "Prompt");
    ASSERT_NE(prompt, nullptr);
    std::memcpy(prompt, "Minimize", 8);
    EXPECT_EQ(RsrStr(&w, nullptr, "Prompt"), prompt);
    EXPECT_STREQ(RsrStr(&w, nullptr, "Prompt"), "Minimize");
}

} // namespace
} // namespace mostrel
