/*
 * Tests the editor's level masks, from the summaries of item level words up to the screen.
 * Recounting a list of items fills a ViewLevels with used, boundary and effective level words, and
 * MaskNext and MaskPrev step the mask through them in the chosen mode. Mask-name texts parse into
 * a tree of groups and levels and return an initial mask, and any broken text gives -1 and a
 * default tree of 17 entries. A desktop fixture then drives the chooser dialog over such trees by
 * queued keys and clicks, and drives the level commands of an open picture view, checking item
 * levels, the mask, its indicator, the journal, beeps and drawn pixels.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>
// Level summaries, mask stepping and mask-name files.
#include <string>

#include "editor/commands.h"
#include "editor/journal.h"
#include "editor/main_loop.h"
#include "editor/masks.h"
#include "editor/picture_commands.h"
#include "editor_fixture.h"
#include "mostrel/container.h"
#include "mostrel/graphics_driver.h"
#include "mostrel/keyboard.h"
#include "mostrel/long_menu.h"
#include "mostrel/screen_port.h"
#include "test_files.h"
#include "view_fixture.h"

namespace mostrel::editor::testing {
namespace {

// Builds a throwaway list of points carrying the given level words, recounts a fresh ViewLevels
// over it in the given mode with the given group starts, and frees the items. The summaries stay
// in the returned value, so callers can step masks without owning a list. An empty word list gives
// a ViewLevels with nothing used.
ViewLevels Recounted(std::initializer_list<std::uint16_t> words, std::uint16_t mode,
                     std::uint16_t name_bounds = 0) {
    PrimList list;
    for (std::uint16_t w : words) {
        Prim* p = Make(kPoint, {{0, 0}});
        p->levels = w;
        AppendObject(list, p);
    }
    ViewLevels v;
    v.mode = mode;
    MaskRecount(v, list, name_bounds);
    ClearObjects(list);
    return v;
}

TEST(Masks, StepsByLevelMode) {
    // Effective levels: one run of levels 3-5 steps as one mask.
    ViewLevels v = Recounted({0x001C}, kEffectiveLevels);
    // The one run, levels 3 to 5, has boundaries at level 3 and just past it at level 6 (0x0004 |
    // 0x0020), so the first step takes the whole run as one mask.
    MaskNext(v);
    EXPECT_EQ(v.mask, 0x001C);
    // Two or more levels in a mask give 17, the indicator's multi-level entry; a single level
    // gives its own number.
    EXPECT_EQ(LevelOfMask(v.mask), 17);
    // Non-empty levels 2 and 9: 2 -> 9 -> 2, both ways.
    v = Recounted({0x0002, 0x0100}, kNonEmptyLevels);
    // Used is 0x0102, so non-empty stepping visits only levels 2 and 9 and wraps between them in
    // either direction.
    v.mask = 0x0002;
    MaskNext(v);
    EXPECT_EQ(v.mask, 0x0100);
    MaskNext(v);
    EXPECT_EQ(v.mask, 0x0002);
    MaskPrev(v);
    EXPECT_EQ(v.mask, 0x0100);
    // All levels wrap at both ends.
    v = Recounted({}, kAllLevels);
    // Level 16 alone; all-levels mode ignores what is used, so 16 goes on to 1 and back again.
    v.mask = 0x8000;
    MaskNext(v);
    EXPECT_EQ(v.mask, 0x0001);
    MaskPrev(v);
    EXPECT_EQ(v.mask, 0x8000);
    // Nothing used: the mask shows everything.
    v = Recounted({}, kNonEmptyLevels);
    // Level 3 is unused and so is every other level, so the step clears the mask to 0 rather than
    // landing on an unused level.
    v.mask = 0x0004;
    MaskNext(v);
    EXPECT_EQ(v.mask, 0);
    // An item on every level counts on level 1 only.
    v = Recounted({0xFFFF}, kNonEmptyLevels);
    EXPECT_EQ(v.used, 0x0001);
    // Group starts of the names split runs.
    v = Recounted({0x001C}, kEffectiveLevels, 0x0010);
    MaskNext(v);
    EXPECT_EQ(v.mask, 0x000C);
    MaskNext(v);
    EXPECT_EQ(v.mask, 0x0010);
}

TEST(Masks, LevelOfMask) {
    // 0 for an empty mask and the level number 1..16 for a single bit. Two or more bits give 17
    // however far apart they lie, as 0x0101 (levels 1 and 9) or 0x8001 (1 and 16).
    EXPECT_EQ(LevelOfMask(0), 0);
    EXPECT_EQ(LevelOfMask(0x0001), 1);
    EXPECT_EQ(LevelOfMask(0x8000), 16);
    EXPECT_EQ(LevelOfMask(0x0101), 17);
    EXPECT_EQ(LevelOfMask(0x0100), 9);
    EXPECT_EQ(LevelOfMask(0x8001), 17);
}

// The summaries of the items' level words: a run of levels has a boundary
// where it starts and just after it ends; an item on every level counts on
// level 1 only; the names' group starts are boundaries too.
TEST(Masks, SummariesOfTheLevelWords) {
    // One row per list of level words: the names' group starts and the three summaries expected.
    // In every row effective equals boundaries & used. For "two runs apart", runs 3-5 and 7-8 give
    // starts 0x0004 and 0x0040 and after-ends 0x0020 and 0x0100, so boundaries are 0x0164 and
    // effective is 0x0164 & 0x00DC = 0x0044.
    struct Row {
        const char* what;
        std::vector<std::uint16_t> words;
        std::uint16_t name_bounds, used, boundaries, effective;
    } rows[] = {
        {"every level beside one level", {0xFFFF, 0x0002}, 0, 0x0003, 0x0007, 0x0003},
        {"two runs apart", {0x001C, 0x00C0}, 0, 0x00DC, 0x0164, 0x0044},
        {"overlapping runs", {0x000C, 0x0006}, 0, 0x000E, 0x001E, 0x000E},
        {"a group start inside a run", {0x001C}, 0x0008, 0x001C, 0x002C, 0x000C},
        {"a group start on an unused level", {}, 0x0010, 0, 0x0010, 0},
    };
    for (const Row& r : rows) {
        PrimList list;
        for (std::uint16_t w : r.words) {
            Prim* p = Make(kPoint, {{0, 0}});
            p->levels = w;
            AppendObject(list, p);
        }
        ViewLevels v;
        // A mask unrelated to the words is set before the recount, so that the last check can see
        // the recount left it alone.
        v.mask = 0x0100;
        MaskRecount(v, list, r.name_bounds);
        ClearObjects(list);
        EXPECT_EQ(v.used, r.used) << r.what;
        EXPECT_EQ(v.boundaries, r.boundaries) << r.what;
        EXPECT_EQ(v.effective, r.effective) << r.what;
        EXPECT_EQ(v.mask, 0x0100) << r.what << ": a recount leaves the mask";
    }
}

// Each step from each kind of mask in each mode: the masks one after another.
TEST(Masks, StepsFromEachMaskInEachMode) {
    // Each row gives the picture's level words, the mode, the names' group starts, the starting
    // mask, the direction and the mask after each successive step. In all-levels mode a step back
    // goes below the lowest level of a wide mask, so 0x001C (lowest level 3) gives level 2. In
    // effective mode a mask lying inside a run is replaced by the whole run.
    struct Row {
        const char* what;
        std::vector<std::uint16_t> words;
        std::uint16_t mode, name_bounds, mask;
        bool next;
        std::vector<std::uint16_t> masks;
    } rows[] = {
        {"previous from several levels keeps the lowest",
         {},
         kAllLevels,
         0,
         0x001C,
         false,
         {0x0002}},
        {"previous from level 1 wraps to level 16",
         {},
         kAllLevels,
         0,
         0x0001,
         false,
         {0x8000, 0x4000}},
        {"non-empty: the next used level is the very next level",
         {0x0001, 0x0002},
         kNonEmptyLevels,
         0,
         0x0001,
         true,
         {0x0002, 0x0001}},
        {"non-empty: previous from level 1 wraps to the highest used",
         {0x0001, 0x0002},
         kNonEmptyLevels,
         0,
         0x0001,
         false,
         {0x0002, 0x0001}},
        {"non-empty: one level at a time, never widened",
         {0x001C},
         kNonEmptyLevels,
         0,
         0,
         true,
         {0x0004, 0x0008, 0x0010, 0x0004}},
        {"non-empty: nothing used gives no mask backward",
         {},
         kNonEmptyLevels,
         0,
         0x0004,
         false,
         {0}},
        {"effective: previous from the only run gives it again",
         {0x001C},
         kEffectiveLevels,
         0,
         0x001C,
         false,
         {0x001C}},
        {"effective: two runs in turn",
         {0x001C, 0x00C0},
         kEffectiveLevels,
         0,
         0,
         true,
         {0x001C, 0x00C0, 0x001C}},
        {"effective: two runs backward",
         {0x001C, 0x00C0},
         kEffectiveLevels,
         0,
         0x001C,
         false,
         {0x00C0, 0x001C}},
        {"effective: an item on every level runs to level 16",
         {0xFFFF},
         kEffectiveLevels,
         0,
         0,
         true,
         {0xFFFF}},
        {"effective: every level then level 2 alone",
         {0xFFFF, 0x0002},
         kEffectiveLevels,
         0,
         0,
         true,
         {0x0001, 0x0002, 0x0001}},
        {"effective: a group start inside a run",
         {0x001C},
         kEffectiveLevels,
         0x0008,
         0,
         true,
         {0x0004, 0x0018, 0x0004}},
        {"effective: overlapping runs step level by level",
         {0x000C, 0x0006},
         kEffectiveLevels,
         0,
         0,
         true,
         {0x0002, 0x0004, 0x0008, 0x0002}},
        {"effective: next from inside a run goes round to its start",
         {0x001C},
         kEffectiveLevels,
         0,
         0x0008,
         true,
         {0x001C}},
        {"effective: previous from inside a run goes to its start",
         {0x001C},
         kEffectiveLevels,
         0,
         0x0008,
         false,
         {0x001C}},
    };
    for (const Row& r : rows) {
        // Called with no words only to get a ViewLevels in the row's mode; the recount a few lines
        // on, over the row's own words, supplies the summaries that are stepped through.
        ViewLevels v = Recounted({}, r.mode, r.name_bounds);
        PrimList list;
        for (std::uint16_t w : r.words) {
            Prim* p = Make(kPoint, {{0, 0}});
            p->levels = w;
            AppendObject(list, p);
        }
        MaskRecount(v, list, r.name_bounds);
        ClearObjects(list);
        v.mask = r.mask;
        std::vector<std::uint16_t> got;
        // One step per expected mask. MaskNext and MaskPrev share a signature, so the conditional
        // can pick the function itself before the call.
        for (std::size_t k = 0; k < r.masks.size(); ++k) {
            (r.next ? MaskNext : MaskPrev)(v);
            got.push_back(v.mask);
        }
        EXPECT_EQ(got, r.masks) << r.what;
    }
}

// The example file: All with Axes, Grid, the group Text and 12 more levels.
std::string ExampleFile(int levels_after = 12, const std::string& tail = ")\n") {
    // Root All holds Axes (level 1), Grid (level 2, initial by its ';'), the group Text of Titles
    // and Labels (levels 3 and 4), then L0.. as levels 5 onward. With the default 12 of them, L2
    // is level 7 and is also initial, giving mask 0x0042. The fixed head is 41 bytes, so
    // substr(5), substr(11), substr(23) and substr(41) cut it just after the All, Axes, Text and
    // Text-closing lines. The line after the tail follows the root's close.
    std::string s = "(All\n,Axes\n;Grid\n(Text\n,Titles\n,Labels\n)\n";
    for (int k = 0; k < levels_after; ++k)
        s += (k == 2 ? ";L" : ",L") + std::to_string(k) + "\n";
    return s + tail + "after the root\n";
}

TEST(MaskNames, ReadsTheTreeAndInitialMask) {
    MaskNames t;
    EXPECT_EQ(MaskNamesParse(t, ExampleFile()), 0x0002 | 0x0040);
    // Six named entries before the extra levels plus twelve gives 18; the line after the root's
    // close adds none.
    ASSERT_EQ(t.entries.size(), 18u);
    EXPECT_EQ(t.entries[0].name, "All");
    // 255 stands for no parent and no next. next links a node to its following sibling, so Text
    // (3) skips its members to L0 at entry 6, and the last member of each group, Labels (5) and
    // entry 17, has 255.
    EXPECT_EQ(t.entries[0].parent, 255);
    EXPECT_EQ(t.entries[3].name, "Text");
    EXPECT_EQ(t.entries[3].next, 6);
    EXPECT_EQ(t.entries[4].parent, 3);
    EXPECT_EQ(t.entries[5].next, 255);
    EXPECT_EQ(t.entries[17].next, 255);
    EXPECT_EQ(t.entries[5].bits, 0x0008);
    // Labels is neither first in its group nor a root member.
    EXPECT_EQ(t.top_levels, 0xFFFF & ~0x0008);
    // The boundaries these names add to the level summaries are the same bits as the top levels:
    // every level but Labels' 0x0008.
    EXPECT_EQ(t.group_bounds, t.top_levels);
    // Marking the whole group returns its levels, and a mask of them shows the group.
    std::vector<bool> marked(t.entries.size(), false);
    // Only the group entry is marked, not its members, yet the mask covers both member levels, 3
    // and 4.
    marked[3] = true;
    EXPECT_EQ(MaskOfSelection(t, marked), 0x000C);
    // The reverse maps a whole group's levels back to the group entry and leaves Titles and Labels
    // unmarked.
    const auto sel = MaskSelection(t, 0x000C);
    EXPECT_TRUE(sel[3]);
    EXPECT_FALSE(sel[4]);
    EXPECT_FALSE(sel[5]);
}

TEST(MaskNames, BrokenFilesGiveTheDefaults) {
    // deep is a root and fifteen more groups, each opened inside the last: sixteen levels of
    // nesting and not a single level line.
    std::string deep = "(R\n";
    for (int d = 0; d < 15; ++d)
        deep += "(G" + std::to_string(d) + "\n";
    // many_groups is a root with sixteen groups of two levels each: 1 + 16 * 3 = 49 entries and 32
    // levels.
    std::string many_groups = "(R\n";
    for (int g = 0; g < 16; ++g)
        many_groups += "(G\n,a\n,b\n)\n";
    many_groups += ")\n";
    const std::string cases[] = {
        ExampleFile(11),                          // 15 levels
        ExampleFile(13),                          // 17 levels
        ExampleFile(12, ""),                      // the root never closes
        ",x\n" + ExampleFile(),                   // no group first
        "(All\n,\n" + ExampleFile().substr(5),    // an empty name
        "(All\n,a\n\n" + ExampleFile().substr(5), // an empty line inside
        "(All\n(Solo\n(Only\n,a\n,b\n)\n)\n)\n",  // a group whose one member is a group
        deep,                                     // nested 16 deep
        many_groups,                              // more groups than entries
        "",
    };
    // Every broken text must give -1 and leave the default tree: entry 0 named "0", entries 1..16
    // named by their level, and no group starts to split effective runs.
    for (const std::string& text : cases) {
        MaskNames t;
        EXPECT_EQ(MaskNamesParse(t, text), -1) << text;
        ASSERT_EQ(t.entries.size(), 17u);
        EXPECT_EQ(t.entries[0].name, "0");
        EXPECT_EQ(t.entries[16].name, "16");
        EXPECT_EQ(t.entries[16].bits, 0x8000);
        EXPECT_EQ(t.group_bounds, 0);
    }
}

TEST(MaskNames, LinesTheReaderPassesOverOrTakesInPart) {
    // Fifteen groups deep, each holding a level and the next group: 31 entries.
    std::string deep = "(G0\n";
    for (int d = 1; d < 15; ++d)
        deep += ",L" + std::to_string(d) + "\n(G" + std::to_string(d) + "\n";
    deep += ",L15\n,L16\n";
    for (int d = 0; d < 15; ++d)
        deep += ")\n";
    // A 250-character name after '(' makes a 251-character line; cut to 199 characters, 198 remain
    // for the name.
    const std::string long_name(250, 'n');
    struct Row {
        const char* what;
        std::string text;
        std::size_t entries;
        std::string name3; // the name of entry 3
    } rows[] = {
        {"groups fifteen deep", deep, 31, "L2"},
        {"lines of other kinds are skipped", "(All\n#note\n ,blank\n" + ExampleFile().substr(5), 18,
         "Text"},
        {"a brace opens a group and a closing line's rest is ignored",
         "{All\n,Axes\n;Grid\n{Text\n,Titles\n,Labels\n) the end of Text\n" +
             ExampleFile().substr(41),
         18, "Text"},
        {"a long line is cut to 199 characters",
         "(All\n,Axes\n;Grid\n(" + long_name + "\n" + ExampleFile().substr(23), 18,
         long_name.substr(0, 198)},
    };
    for (const Row& r : rows) {
        MaskNames t;
        // Only acceptance is checked here, since the deep chain has no ';' line and gives 0 while
        // the others give 0x0002.
        EXPECT_GE(MaskNamesParse(t, r.text), 0) << r.what;
        ASSERT_EQ(t.entries.size(), r.entries) << r.what;
        EXPECT_EQ(t.entries[3].name, r.name3) << r.what;
    }
    // A group of one level is refused like any other breach.
    MaskNames t;
    // One holds only Axes, and the text goes on from ";Grid", so every other rule of the example
    // file is kept.
    EXPECT_EQ(MaskNamesParse(t, "(All\n(One\n,Axes\n)\n" + ExampleFile().substr(11)), -1);
}

// File E: a root All with Axes, Grid (initial), a group Text of Titles and
// Labels, and L5 to L16; each line as a list entry.
std::vector<std::string> FileE() {
    // The example tree again, but with the extra levels named by their level numbers, L5 to L16,
    // and only Grid initial, so a good read gives 0x0002 and 18 entries. Rows edit it by line
    // content through LineAt.
    std::vector<std::string> lines = {"(All", ",Axes", ";Grid", "(Text", ",Titles", ",Labels", ")"};
    for (int k = 5; k <= 16; ++k)
        lines.push_back(",L" + std::to_string(k));
    lines.push_back(")");
    return lines;
}

// Each line gets the ending, the last one included, so a joined file ends with a line end unless a
// row strips it.
std::string Joined(const std::vector<std::string>& lines, const char* end = "\n") {
    std::string text;
    for (const std::string& l : lines)
        text += l + end;
    return text;
}

// File E with a change made to its lines.
std::string Edited(const std::function<void(std::vector<std::string>&)>& change) {
    std::vector<std::string> lines = FileE();
    change(lines);
    return Joined(lines);
}

// Finds a line by its whole text; every caller names a line FileE holds, so it never yields end()
// here.
std::vector<std::string>::iterator LineAt(std::vector<std::string>& l, const std::string& line) {
    return std::find(l.begin(), l.end(), line);
}

// A file through the reader: the initial mask it gives, the entries it
// leaves and, if it has them all, what else the row looks at.
struct FileRow {
    const char* what;
    std::string text;
    std::int32_t result;
    std::size_t entries;
    // Left null when the row checks nothing beyond the result and the count.
    std::function<void(const MaskNames&)> check = nullptr;
};

void ExpectRead(const FileRow& r) {
    MaskNames t;
    EXPECT_EQ(MaskNamesParse(t, r.text), r.result) << r.what;
    EXPECT_EQ(t.entries.size(), r.entries) << r.what;
    // Checks index entries by position, so they run only when the count matched; a wrong count has
    // already been reported above.
    if (r.check && t.entries.size() == r.entries)
        r.check(t);
}

// Changes of file E and what the reader makes of each: the initial mask, or
// -1 with the default tree.
TEST(MaskNames, EachRuleOfTheFile) {
    // f15 nests G1..G15, each holding one level and the next group, with a16 also in G15: 31
    // entries at depth 15. f16 goes one group deeper, to 16 groups and 16 levels, 32 entries.
    std::string f15 = "(G1\n,a1\n", f16 = "(G1\n,a1\n";
    for (int k = 2; k <= 15; ++k)
        f15 += "(G" + std::to_string(k) + "\n,a" + std::to_string(k) + "\n";
    f15 += ",a16\n";
    for (int k = 2; k <= 16; ++k)
        f16 += "(G" + std::to_string(k) + "\n,a" + std::to_string(k) + "\n";
    // sub_only gives All a single member, Sub, with all sixteen levels. level_and_sub gives All
    // the level a beside Sub with s1..s15: 18 entries.
    std::string sub_only = "(All\n(Sub\n", level_and_sub = "(All\n,a\n(Sub\n";
    for (int k = 1; k <= 16; ++k)
        sub_only += ",s" + std::to_string(k) + "\n";
    for (int k = 1; k <= 15; ++k)
        level_and_sub += ",s" + std::to_string(k) + "\n";
    for (int k = 0; k < 15; ++k)
        f15 += ")\n";
    for (int k = 0; k < 16; ++k)
        f16 += ")\n";
    sub_only += ")\n)\n";
    level_and_sub += ")\n)\n";
    const FileRow rows[] = {
        {"file E", Joined(FileE()), 0x0002, 18},
        {"a brace opens a group", Edited([&](auto& l) { *LineAt(l, "(Text") = "{Text"; }), 0x0002,
         18},
        {"no semicolon line: the empty mask",
         Edited([&](auto& l) { *LineAt(l, ";Grid") = ",Grid"; }), 0, 18},
        {"lines after the root are not read", Joined(FileE()) + ",extra\n\ngarbage\n", 0x0002, 18},
        {"lines of other kinds are skipped", Edited([&](auto& l) {
             // A '#' line and a line led by a blank are neither group nor level lines, and both
             // are passed over inside the root.
             l.insert(LineAt(l, ",L8"), {"#note", " blank-led"});
         }),
         0x0002, 18},
        {"the first line must open a group", "#comment\n" + Joined(FileE()), -1, 17},
        {"a file starting with a level", Edited([](auto& l) { l.erase(l.begin()); }), -1, 17},
        {"an empty level name", Edited([&](auto& l) { *LineAt(l, ",Axes") = ","; }), -1, 17},
        {"an empty group name", Edited([&](auto& l) { *LineAt(l, "(Text") = "("; }), -1, 17},
        {"the rest of a closing line is ignored", Edited([](auto& l) { l[6] = ") end of Text"; }),
         0x0002, 18},
        {"15 levels", Edited([&](auto& l) { l.erase(LineAt(l, ",L16")); }), -1, 17},
        {"17 levels", Edited([](auto& l) { l.insert(l.end() - 1, ",L17"); }), -1, 17},
        {"groups 15 deep", f15, 0, 31},
        {"groups 16 deep", f16, -1, 17},
        {"a group closed empty", "(All\n)\n", -1, 17},
        {"a group of one level", Edited([&](auto& l) {
             // Labels moves out of Text to just before L5, so Text keeps Titles alone, a group of
             // one level.
             l.erase(LineAt(l, ",Labels"));
             l.insert(LineAt(l, ",L5"), ",Labels");
         }),
         -1, 17},
        {"a group whose one member is a group", sub_only, -1, 17},
        {"a level and a group", level_and_sub, 0, 18},
        {"an empty line inside", Edited([&](auto& l) { l.insert(LineAt(l, ",L8"), ""); }), -1, 17},
        {"the root never closed", Edited([](auto& l) { l.pop_back(); }), -1, 17},
        {"CR LF line ends", Joined(FileE(), "\r\n"), 0x0002, 18},
        {"nothing at all", "", -1, 17},
    };
    for (const FileRow& r : rows)
        ExpectRead(r);

    // File E entry by entry.
    MaskNames e;
    // Read with CR LF endings, so the checks below also show the line ends stay out of the names.
    ASSERT_EQ(MaskNamesParse(e, Joined(FileE(), "\r\n")), 0x0002);
    const std::vector<std::string> names = {"All", "Axes", "Grid", "Text", "Titles", "Labels"};
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(e.entries[i].name, names[i]);
    // All has neither a parent nor a next. Axes, Grid and Text are root members chained 1 -> 2 ->
    // 3 -> 6. Titles and Labels belong to Text (3), and Labels ends that chain.
    const std::uint8_t parents[] = {255, 0, 0, 0, 3, 3}, nexts[] = {255, 2, 3, 6, 5, 255};
    // Group entries carry no level bit, and levels count from 1 in file order, so Titles is level
    // 3, 0x0004.
    const std::uint16_t bits[] = {0, 0x0001, 0x0002, 0, 0x0004, 0x0008};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(e.entries[i].parent, parents[i]) << names[i];
        EXPECT_EQ(e.entries[i].next, nexts[i]) << names[i];
        EXPECT_EQ(e.entries[i].bits, bits[i]) << names[i];
    }
    for (std::size_t i = 6; i < 18; ++i) {
        // Entry i is L(i-1) on bit i-2: entry 6 is L5 with 0x0010, and entry 17 is L16 with
        // 0x8000.
        EXPECT_EQ(e.entries[i].name, "L" + std::to_string(i - 1));
        EXPECT_EQ(e.entries[i].parent, 0);
        EXPECT_EQ(e.entries[i].next, i < 17 ? i + 1 : 255);
        EXPECT_EQ(e.entries[i].bits, 1u << (i - 2));
    }
    // Every level but Labels' 0x0008, as with the example file.
    EXPECT_EQ(e.top_levels, 0xFFF7);
    MaskNames ls;
    ASSERT_EQ(MaskNamesParse(ls, level_and_sub), 0);
    // a is level 1 as a root member and s1 is level 2 as the first member of Sub, so both bits are
    // top levels.
    EXPECT_EQ(ls.top_levels & 0x0003, 0x0003) << "a and the subgroup's first level";

    // The default tree.
    MaskNames d;
    // The empty text gives the default tree: root "0" with no bit and members 1..16 on their own
    // levels, chained in order.
    ASSERT_EQ(MaskNamesParse(d, ""), -1);
    EXPECT_EQ(d.entries[0].name, "0");
    EXPECT_EQ(d.entries[0].bits, 0);
    EXPECT_EQ(d.entries[0].parent, 255);
    EXPECT_EQ(d.entries[0].next, 255);
    for (std::size_t k = 1; k <= 16; ++k) {
        EXPECT_EQ(d.entries[k].name, std::to_string(k));
        EXPECT_EQ(d.entries[k].parent, 0);
        EXPECT_EQ(d.entries[k].next, k < 16 ? k + 1 : 255);
        EXPECT_EQ(d.entries[k].bits, 1u << (k - 1));
    }
    EXPECT_EQ(d.top_levels, 0xFFFF);
}

// Files of every shape through the reader: the initial mask, the entry count
// and what each row is about.
TEST(MaskNames, FilesOfEveryShape) {
    // A root with eight groups of two levels (25 entries, all 16 levels),
    // then seven groups opened inside each other: the 32nd entry.
    std::string crowded = "(R\n";
    // Eight groups of two under the root make 1 + 8 * 3 = 25 entries and use all 16 levels. The
    // seven nested groups then become entries 26 to 32, so the reader meets a 32nd entry, and x
    // and y would be levels 17 and 18 besides.
    for (int g = 0; g < 8; ++g)
        crowded += "(G" + std::to_string(g) + "\n,a" + std::to_string(g) + "\n,b" +
                   std::to_string(g) + "\n)\n";
    for (int g = 8; g < 15; ++g)
        crowded += "(G" + std::to_string(g) + "\n";
    crowded += ",x\n,y\n";
    for (int g = 8; g < 15; ++g)
        crowded += ")\n";
    crowded += ")\n";
    // Two groups side by side: each starts its own chain of members.
    std::string siblings = "(R\n(G1\n,a\n,b\n)\n(G2\n,c\n,d\n)\n";
    // G1 (a, b) and G2 (c, d) sit side by side under R, followed by l5..l16: 1 + 3 + 3 + 12 = 19
    // entries.
    for (int k = 5; k <= 16; ++k)
        siblings += ",l" + std::to_string(k) + "\n";
    siblings += ")\n";
    // Every ',' at the start of a line becomes ';', so all sixteen levels are initial and the mask
    // is 0xFFFF.
    std::string all_initial = Joined(FileE());
    for (std::size_t i = 0; i < all_initial.size(); ++i)
        if (all_initial[i] == ',' && (i == 0 || all_initial[i - 1] == '\n'))
            all_initial[i] = ';';
    const std::string name198(198, 'x');
    const FileRow rows[] = {
        {"a semicolon inside a group", Edited([&](auto& l) { *LineAt(l, ",Titles") = ";Titles"; }),
         0x0006, 18, nullptr},
        {"every level initial", all_initial, 0xFFFF, 18, nullptr},
        {"a brace group is closed only by a parenthesis", Edited([&](auto& l) {
             *LineAt(l, "(Text") = "{Text";
             // The closing line is '}' instead of ')', and the read fails, as the row expects.
             l[6] = "}";
         }),
         -1, 17, nullptr},
        {"code page 866 names are kept byte for byte",
         Edited([&](auto& l) { *LineAt(l, ",L5") = ",\x8e\xe1\xa8"; }), 0x0002, 18,
         [](const MaskNames& t) { EXPECT_EQ(t.entries[6].name, "\x8e\xe1\xa8"); }},
        {"a line of 199 characters", Edited([&](auto& l) { *LineAt(l, ",L5") = "," + name198; }),
         0x0002, 18, [&](const MaskNames& t) { EXPECT_EQ(t.entries[6].name, name198); }},
        {"the rest of a longer line is no line of its own",
         Edited([&](auto& l) { *LineAt(l, ",L5") = "," + name198 + ",phantom level"; }), 0x0002, 18,
         [&](const MaskNames& t) { EXPECT_EQ(t.entries[6].name, name198); }},
        {"an empty first line", "\n" + Joined(FileE()), -1, 17, nullptr},
        {"a closing line first", ")\n" + Joined(FileE()), -1, 17, nullptr},
        {"a group closed empty inside the root", Edited([&](auto& l) {
             // A group opened and closed at once inside the root is refused, like the root closed
             // empty.
             l.insert(LineAt(l, ",L5"), {"(Empty", ")"});
         }),
         -1, 17, nullptr},
        {"a 32nd entry", crowded, -1, 17, nullptr},
        {"two groups side by side", siblings, 0, 19,
         [](const MaskNames& t) {
             // Groups link to their next sibling, G1 (entry 1) to G2 (entry 4), while members link
             // only within their own group.
             EXPECT_EQ(t.entries[1].next, 4) << "G1 then G2";
             EXPECT_EQ(t.entries[3].next, 255) << "b ends G1";
             EXPECT_EQ(t.entries[5].parent, 4) << "c in G2";
             EXPECT_EQ(t.entries[5].next, 6);
             EXPECT_EQ(t.entries[6].next, 255) << "d ends G2";
             // The second members of their groups, b (0x0002) and d (0x0008), drop out: 0xFFFF &
             // ~0x000A.
             EXPECT_EQ(t.top_levels, 0xFFF5) << "a and c start their groups";
         }},
    };
    for (const FileRow& r : rows)
        ExpectRead(r);
    // A broken file read over good names leaves none of them behind.
    MaskNames t;
    // A good read comes first, so the broken read below must replace those entries rather than
    // keep any.
    ASSERT_EQ(MaskNamesParse(t, Joined(FileE())), 0x0002);
    EXPECT_EQ(MaskNamesParse(t, Edited([](auto& l) { l.pop_back(); })), -1);
    ASSERT_EQ(t.entries.size(), 17u);
    EXPECT_EQ(t.entries[0].name, "0");
    EXPECT_EQ(t.entries[1].name, "1");
    EXPECT_EQ(t.entries[0].next, 255);
    EXPECT_EQ(t.top_levels, 0xFFFF);
}

// Groups nested in groups and side by side, and the 31 entries: the links,
// the top levels and where the reader gives up.
std::vector<std::string> GroupFirstLines() {
    // All holds group A, which holds group B (x, y) and then the level z; the root then holds
    // L4..L16. That makes 6 + 13 = 19 entries, with x, y and z on levels 1 to 3.
    std::vector<std::string> l = {"(All", "(A", "(B", ",x", ",y", ")", ",z", ")"};
    for (int k = 4; k <= 16; ++k)
        l.push_back(",L" + std::to_string(k));
    l.push_back(")");
    return l;
}

std::string DeepChain() {
    // G1 holds A1 and G2, and so on down to G15, which holds A15 and A16. Gk is entry 2(k-1) and
    // Ak is entry 2k-1 up to A15 (29), so G15 is entry 28 and A16 follows at 30.
    std::string s = "(G1\n,A1\n";
    for (int k = 2; k <= 15; ++k)
        s += "(G" + std::to_string(k) + "\n,A" + std::to_string(k) + "\n";
    s += ",A16\n";
    for (int k = 0; k < 15; ++k)
        s += ")\n";
    return s;
}

TEST(MaskNames, NestedGroupsAndTheEntryLimit) {
    // Eight groups each opened inside the last, each holding a group of two
    // levels: 33 entries, never deeper than 10.
    std::string thirty_three = "(R\n";
    // Each C is left open and holds a P of two levels and then the next C, so at most R, C1..C8
    // and P8 are open at once. Ck is entry 4k-3, so a8 is the 32nd entry, read before the line
    // that closes C8.
    for (int k = 1; k <= 8; ++k) {
        const std::string i = std::to_string(k);
        thirty_three += "(C" + i + "\n(P" + i + "\n,a" + i + "\n,b" + i + "\n)\n";
    }
    for (int k = 0; k < 9; ++k)
        thirty_three += ")\n";
    // Forty nested openings and no other line.
    std::string forty_open;
    for (int k = 0; k < 40; ++k)
        forty_open += "(G" + std::to_string(k) + "\n";
    // The root closes after L10, and the levels after it are not read, so only ten levels exist.
    std::string early_close = "(All\n";
    for (int k = 1; k <= 10; ++k)
        early_close += ",L" + std::to_string(k) + "\n";
    early_close += ")\n";
    for (int k = 11; k <= 16; ++k)
        early_close += ",L" + std::to_string(k) + "\n";
    // The final line end is dropped, so the closing ')' ends the text unterminated.
    std::string no_last_end = Joined(FileE());
    no_last_end.pop_back();
    // '{' opens the root, which is still closed by the plain ')' line.
    std::vector<std::string> brace_root = FileE();
    brace_root[0] = "{All";
    const FileRow rows[] = {
        {"a group whose first member is a group", Joined(GroupFirstLines()), 0, 19,
         [](const MaskNames& t) {
             // A (1) holds B (2) and z (5), and B holds x (3) and y (4). B links on to z, A links
             // on to L4 at entry 6, and y and z end their groups.
             const std::uint8_t parents[] = {255, 0, 1, 2, 2, 1, 0},
                                nexts[] = {255, 6, 5, 4, 255, 255, 7};
             const std::uint16_t bits[] = {0, 0, 0, 0x0001, 0x0002, 0x0004, 0x0008};
             for (std::size_t i = 0; i < 7; ++i) {
                 EXPECT_EQ(t.entries[i].parent, parents[i]) << t.entries[i].name;
                 EXPECT_EQ(t.entries[i].next, nexts[i]) << t.entries[i].name;
                 EXPECT_EQ(t.entries[i].bits, bits[i]) << t.entries[i].name;
             }
             EXPECT_EQ(t.entries[18].next, 255);
             // x starts B; z follows B in A, so it starts nothing.
             EXPECT_EQ(t.top_levels, 0xFFF9);
         }},
        {"groups fifteen deep fill the 31 entries", DeepChain(), 0, 31,
         [](const MaskNames& t) {
             EXPECT_EQ(t.entries[28].name, "G15");
             EXPECT_EQ(t.entries[30].parent, 28);
             EXPECT_EQ(t.entries[29].next, 30);
             EXPECT_EQ(t.entries[30].next, 255);
             EXPECT_EQ(t.entries[30].bits, 0x8000);
             // Each Ak starts its group but A16, which follows A15.
             EXPECT_EQ(t.top_levels, 0x7FFF);
         }},
        {"a 32nd entry before any group breaks a rule", thirty_three, -1, 17, nullptr},
        {"forty groups opened and never closed", forty_open, -1, 17, nullptr},
        {"levels after the root closed too early", early_close, -1, 17, nullptr},
        {"an empty line inside a nested group",
         Edited([&](auto& l) { l.insert(LineAt(l, ",Labels"), ""); }), -1, 17, nullptr},
        {"no line end after the last line", no_last_end, 0x0002, 18, nullptr},
        {"a brace opens the root", Joined(brace_root), 0x0002, 18,
         [](const MaskNames& t) {
             EXPECT_EQ(t.entries[0].name, "All");
             EXPECT_EQ(t.entries[3].next, 6);
             EXPECT_EQ(t.top_levels, 0xFFF7);
         }},
        {"a skipped line before a group's first member",
         Edited([&](auto& l) { l.insert(LineAt(l, ",Titles"), "#c"); }), 0x0002, 18,
         [](const MaskNames& t) {
             EXPECT_EQ(t.entries[4].name, "Titles");
             EXPECT_EQ(t.entries[4].parent, 3);
             EXPECT_EQ(t.top_levels, 0xFFF7);
         }},
        {"a name of one blank is a name", Edited([&](auto& l) { *LineAt(l, ",Axes") = ", "; }),
         0x0002, 18, [](const MaskNames& t) { EXPECT_EQ(t.entries[1].name, " "); }},
    };
    for (const FileRow& r : rows)
        ExpectRead(r);
    // Names read over other names keep none of them.
    MaskNames t;
    ASSERT_EQ(MaskNamesParse(t, Joined(FileE())), 0x0002);
    // A second good read replaces the first: none of file E's own names survive among the 19 new
    // entries.
    ASSERT_EQ(MaskNamesParse(t, Joined(GroupFirstLines())), 0);
    ASSERT_EQ(t.entries.size(), 19u);
    for (const MaskEntry& e : t.entries)
        EXPECT_TRUE(e.name != "Axes" && e.name != "Text" && e.name != "Labels") << e.name;
}

TEST(MaskNames, MissingFileGivesTheDefaults) {
    MaskNames t;
    // No names file goes with this extension here, so the load returns -1 and the 17 default
    // entries.
    EXPECT_EQ(MaskNamesLoad(t, "NOSUCHEXT"), -1);
    EXPECT_EQ(t.entries.size(), 17u);
}

} // namespace
} // namespace mostrel::editor::testing

namespace mostrel::editor::testing {
namespace {

// Desktop resources for the chooser: the ReadMask window with its List, OK and W0 children, their
// regions and key codes, the keys of the frame's level commands, and the indicator's 18 strings.
// The strings are "--" for entry 0, the level numbers for 1..16 and "**" for 17. In the Pick
// context the list's Key0 is 0x78 ('x'), and elsewhere it is 0x30 ('0').
constexpr const char* kChooserResources = R"(
*.ReadMask.List.Pick Key0 i 0x78
XX                 Pick     i   0
*.ReadMask         Region   r   100 40 439 400
*.ReadMask.List    Region   r   0 0 303 303
*.ReadMask.List    DX       i   38
*.ReadMask.List    DY       i   19
*.ReadMask.List    KeyOK    i   0x0D
*.ReadMask.List    KeyEsc   i   0x1B
*.ReadMask.List    Key0     i   0x30
*.ReadMask.List    SelFill  i   0x152
*.ReadMask.List    KeyDnH   i   0x2B
*.ReadMask.OK      Region   r   40 308 119 323
*.ReadMask.OK      KeyResult i  0x0D
*.ReadMask.W0      Region   r   176 308 255 323
*.ReadMask.W0      KeyResult i  0x30
*.MostrCon         _AddMask i   0x2B
*.MostrCon         _SubMask i   0x2D
*.MostrCon         _MovMask i   0x3D
*.MostrCon         _VizMask i   0x2A
*.MostrCon         _InvMask i   0x2F
*.MostrCon         _DelSel  i   0x64
*.MostrCon         _Undo    i   0x75
*.MostrCon.MaskBtn String   ms  "--" "1" "2" "3" "4" "5" "6" "7" "8" "9" "10" "11" "12" "13" "14" "15" "16" "**"
)";

// The desktop starts on these resources, and names holds the example file's tree, whose initial
// mask is 0x0042.
class ChooserTest : public DesktopTest {
protected:
    void SetUp() override {
        StartDesktop(kChooserResources);
        ASSERT_GE(MaskNamesParse(names, ExampleFile()), 0);
    }
    // The keys posted, the chooser over the tree from the start mask: what it
    // answers, its window gone.
    void ExpectChoice(const char* what, const std::vector<std::uint16_t>& keys,
                      const MaskNames& tree, std::uint16_t start, std::int32_t result) {
        // Keys are queued before MaskChooser runs its own loop and reads them. The window must be
        // gone afterward, whether a key or a click ended the choice.
        for (std::uint16_t k : keys)
            Key(k);
        EXPECT_EQ(MaskChooser(tree, "AddMask", start), result) << what;
        EXPECT_EQ(WinFindByName(Display(), "ReadMask"), nullptr) << what;
    }
    MaskNames names;
};

// A picture takes the mask names of the file named by its own extension,
// and starts on that file's initial mask.
TEST_F(ChooserTest, APictureReadsTheMaskNamesOfItsExtension) {
    // Works in a scratch folder, so names files are looked up beside the pictures. The test
    // restores the current directory at its end.
    const auto dir = mostrel::testing::ScratchDir("mask_ext");
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    // Names for the "abc" extension; no file for "mzl" exists in this folder.
    std::ofstream("abc.lmp") << ExampleFile();
    editor::Picture empty;
    ASSERT_EQ(PictureWrite(empty, "pic.abc"), 1);
    ASSERT_EQ(PictureWrite(empty, "pic.mzl"), 1);
    ASSERT_EQ(OpenPictureFile("pic.abc"), 1);
    // The view opens on the file's initial levels, Grid and L2.
    EXPECT_EQ(Pics().view->levels.mask, 0x0042);
    EXPECT_EQ(Pics().view->mask_names.entries.size(), 18u);
    ASSERT_EQ(OpenPictureFile("pic.mzl"), 1); // no "mzl.lmp" here: the defaults
    EXPECT_EQ(Pics().view->mask_names.entries.size(), 17u);
    std::filesystem::current_path(cwd);
}

// A names file carried in the program's container comes before a file of
// the same name in the default folder.
TEST_F(ChooserTest, TheContainersNamesComeBeforeTheFolders) {
    const auto dir = mostrel::testing::ScratchDir("mask_member");
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    // A small program file gets the example names appended as member MZL.LMP, while the folder
    // holds a different mzl.lmp.
    const std::string program = (dir / "prog").string();
    mostrel::testing::WriteBytes(program, mostrel::testing::Bytes("program"));
    std::string error;
    ASSERT_TRUE(ContainerAppend(program, {{"MZL.LMP", mostrel::testing::Bytes(ExampleFile())}},
                                error))
        << error;
    // A valid file of its own, Folder with F1..F16 and only F16 initial. Reading it would give
    // 0x8000 and entry 0 "Folder", which the checks rule out.
    std::string folder = "(Folder\n";
    for (int k = 1; k <= 16; ++k)
        folder += (k == 16 ? ";F" : ",F") + std::to_string(k) + "\n";
    std::ofstream("mzl.lmp") << folder << ")\n";
    ASSERT_TRUE(ContainerInit(program, dir.string().c_str()));
    editor::Picture empty;
    ASSERT_EQ(PictureWrite(empty, "pic.mzl"), 1);
    ASSERT_EQ(OpenPictureFile("pic.mzl"), 1);
    // The container is reset right after opening; the view keeps the names it already read.
    ContainerReset();
    ASSERT_EQ(Pics().view->mask_names.entries.size(), 18u);
    EXPECT_EQ(Pics().view->mask_names.entries[0].name, "All");
    EXPECT_EQ(Pics().view->levels.mask, 0x0042);
    std::filesystem::current_path(cwd);
}

// A member of the container is read up to its root's close, whatever
// member follows it; a names "file" that is a folder gives the defaults.
TEST_F(ChooserTest, NamesReadUpToTheRootsCloseOrNotAtAll) {
    const auto dir = mostrel::testing::ScratchDir("mask_members");
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    const std::string program = (dir / "prog").string();
    mostrel::testing::WriteBytes(program, mostrel::testing::Bytes("program"));
    std::string error;
    // MZL.LMP is followed by a member whose lines would break the tree if the reader ran on into
    // it.
    ASSERT_TRUE(ContainerAppend(program,
                                {{"MZL.LMP", mostrel::testing::Bytes(Joined(FileE()))},
                                 {"NEXT.TXT", mostrel::testing::Bytes(",x\n(y\n\n")}},
                                error))
        << error;
    // A folder named like a names file; loading "dir" meets it and falls back to the defaults.
    std::filesystem::create_directory("dir.lmp");
    ASSERT_TRUE(ContainerInit(program, dir.string().c_str()));
    MaskNames t;
    EXPECT_EQ(MaskNamesLoad(t, "mzl"), 0x0002);
    EXPECT_EQ(t.entries.size(), 18u);
    EXPECT_EQ(MaskNamesLoad(t, "dir"), -1);
    EXPECT_EQ(t.entries.size(), 17u);
    ContainerReset();
    std::filesystem::current_path(cwd);
}

// Not a key: a look at the chooser's rows, marks and cursor as shown.
constexpr std::uint16_t kLookAtChooser = 0x1FD;
// One look through the hook: each list item's row text with trailing blanks cut, the cursor item,
// and how many times the look has been put off.
struct ChooserShown {
    std::vector<std::string> rows;
    std::int32_t cursor = -1;
    int idle = 0;
};
// Answers only the fake key kLookAtChooser. For the first 49 arrivals it blanks the event and
// queues the key again, so the list's idle work runs in between, as between a user's keys. On the
// 50th it consumes the key and, for every item of the list's source, copies the text of its row in
// the list's cell buffer. An item with no row gets an empty string, and the cursor is recorded
// too.
void LookAtChooser(Event& event, EventHook& hook) {
    if (event.type != kEvKey || event.key != kLookAtChooser)
        return;
    auto* shown = static_cast<ChooserShown*>(hook.data);
    // The list's idle work first, as between a user's keys.
    if (++shown->idle < 50) {
        // A blanked event reaches no window as a key, so only the requeued one comes back.
        event = Event{};
        KeyPushBack(kLookAtChooser);
        return;
    }
    // Reset, so a further look through the same record again waits its rounds.
    shown->idle = 0;
    event.consumed = 1;
    Window* frame = WinFindByName(Display(), "ReadMask");
    auto* list = frame && frame->AsControl()
                     ? dynamic_cast<LongMenu*>(WinFindByName(frame->AsControl(), "List"))
                     : nullptr;
    ASSERT_TRUE(list && list->buffer);
    shown->rows.clear();
    for (std::int32_t item = 0; item < std::int32_t(list->source->count); ++item) {
        // RowOf is negative for an item with no row in the buffer; its entry stays empty, and the
        // test then compares it only if it holds the cursor.
        const int row = list->RowOf(item);
        std::string cells(std::size_t(list->buffer->width()), ' ');
        if (row >= 0)
            CellRead(*list->buffer, 0, row, cells.data(), list->buffer->width());
        else
            cells.clear(); // scrolled far out of the window
        // For a row of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
        // string is erased; an empty string goes the same way.
        cells.erase(cells.find_last_not_of(' ') + 1);
        shown->rows.push_back(cells);
    }
    shown->cursor = LongMenuCursor(*list);
}

// The outline a mask opens on: the marked nodes (a whole group as one line),
// their ancestors and the siblings of each, with a single marked node as the
// cursor instead.
TEST_F(ChooserTest, OpensOnTheMarkedNodesTheirAncestorsAndSiblings) {
    // Byte pieces of an outline row: branch for a node with later siblings and last for the final
    // one. bar is the column under an ancestor that has later siblings, open marks a node with
    // children and mark a marked node.
    const std::string branch = "\xC3\xC4", last = "\xC0\xC4", bar = "\xB3 ", open = "\xBF",
                      mark = "\xFB";
    // A row: the columns of the ancestors, the node's branch, whether it has
    // children and whether it is marked.
    auto row = [&](const std::string& lead, bool is_last, bool children, bool marked,
                   const std::string& name) {
        return lead + (is_last ? last : branch) + (children ? open : " ") + (marked ? mark : " ") +
               name;
    };
    // Rows of a parent's children from..to, two columns in, the last drawn with last; bit k - from
    // of marked marks member k.
    auto members = [&](int from, int to, std::uint32_t marked, const char* prefix) {
        std::vector<std::string> out;
        for (int k = from; k <= to; ++k)
            out.push_back(
                row("  ", k == to, false, (marked >> (k - from)) & 1, prefix + std::to_string(k)));
        return out;
    };
    // The example tree's rows, with Text's two members listed only when text_open, and L5..L16
    // taking their marks from bit 5 upward.
    auto example = [&](std::uint32_t marked, bool text_open) {
        std::vector<std::string> r = {row("", true, true, false, "All"),
                                      row("  ", false, false, marked & 1, "Axes"),
                                      row("  ", false, false, marked & 2, "Grid"),
                                      row("  ", false, true, marked & 4, "Text")};
        if (text_open) {
            r.push_back(row("  " + bar, false, false, marked & 8, "Titles"));
            r.push_back(row("  " + bar, true, false, marked & 16, "Labels"));
        }
        for (const std::string& m : members(5, 16, marked >> 5, "L"))
            r.push_back(m);
        return r;
    };
    MaskNames file_e, defaults, group_first, deep;
    ASSERT_EQ(MaskNamesParse(file_e, Joined(FileE())), 0x0002);
    MaskNamesDefault(defaults);
    ASSERT_EQ(MaskNamesParse(group_first, Joined(GroupFirstLines())), 0);
    ASSERT_EQ(MaskNamesParse(deep, DeepChain()), 0);
    // The deep chain's rows: G1 at the root, then at depth k the level Ak and the group G(k+1),
    // which is last in its parent. G15 stays closed, so there are 1 + 2 * 14 = 29 rows.
    std::vector<std::string> deep_rows = {row("", true, true, false, "G1")};
    for (int k = 1; k <= 14; ++k) {
        const std::string lead(std::size_t(2 * k), ' ');
        deep_rows.push_back(row(lead, false, false, false, "A" + std::to_string(k)));
        deep_rows.push_back(row(lead, true, true, false, "G" + std::to_string(k + 1)));
    }
    // The default rows: root "0" open, with levels 1..16 beneath it and none marked.
    std::vector<std::string> default_rows = {row("", true, true, false, "0")};
    for (const std::string& m : members(1, 16, 0, ""))
        default_rows.push_back(m);
    // All, then A closed, since x, y and z all lie inside it, then L4..L16.
    std::vector<std::string> group_first_rows = {row("", true, true, false, "All"),
                                                 row("  ", false, true, false, "A")};
    for (const std::string& m : members(4, 16, 0, "L"))
        group_first_rows.push_back(m);
    // Marks by row: bit 0 Axes, 1 Grid, 2 Text, 3 Titles, 4 Labels, 5 to 16 L5 to L16.
    struct Case {
        // For 0x000C both of Text's levels are set, so Text shows as one closed row under the
        // cursor (3) with no mark. 0x0004 sets Titles alone, which opens Text and puts the cursor
        // on row 4. 0xFFF7 marks all but Labels, so Text is open and unmarked while Titles and the
        // rest are marked, 0x1FFEB.
        const char* what;
        const MaskNames& tree;
        std::uint16_t mask;
        std::vector<std::string> rows;
        // The cursor's row index. In the deepest case 0xC000 covers A15 and A16, all of G15, whose
        // row is 2 * (15 - 1) = 28.
        std::int32_t cursor;
    } cases[] = {
        {"one level: the cursor on it, its siblings around it", file_e, 0x0002, example(0, false),
         2},
        {"a whole group: one line, the cursor on it", file_e, 0x000C, example(0, false), 3},
        {"a level and a whole group marked", file_e, 0x000D, example(0x0005, false), 0},
        {"one level of a group: the group opened", file_e, 0x0004, example(0, true), 4},
        {"every level: the root alone", file_e, 0xFFFF, {row("", true, true, false, "All")}, 0},
        {"the first and the last level", file_e, 0x8001, example(1u | 1u << 16, false), 0},
        {"all but one level of a group", file_e, 0xFFF7, example(0x1FFEBu, true), 0},
        {"one default level", defaults, 0x0001, default_rows, 1},
        {"a group holding a group", group_first, 0x0007, group_first_rows, 1},
        {"the deepest group", deep, 0xC000, deep_rows, 28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChooserShown shown;
        // The hook lasts for this case only and records into its own ChooserShown.
        EventHook hook("LookAtChooser", LookAtChooser, &shown);
        // Through the keyboard, where the hook sees them.
        ASSERT_EQ(KeyPushBack(0x1B), 1);
        ASSERT_EQ(KeyPushBack(kLookAtChooser), 1);
        EXPECT_EQ(MaskChooser(c.tree, "AddMask", c.mask), -1);
        ASSERT_EQ(shown.rows.size(), c.rows.size());
        // A row is compared only if it was drawn or holds the cursor, since rows outside the
        // list's window read back empty.
        for (std::size_t i = 0; i < c.rows.size(); ++i)
            if (!shown.rows[i].empty() || std::int32_t(i) == c.cursor) {
                EXPECT_EQ(shown.rows[i], c.rows[i]) << i;
            }
        EXPECT_EQ(shown.cursor, c.cursor);
    }
}

TEST_F(ChooserTest, ChoosesTheMarkedLevelsTheCursorOrNothing) {
    // A mask made wholly of a group, of levels, or of the root's first and last members (0x8001)
    // comes back unchanged on Enter. 0x30 ends with the empty mask and Esc with -1.
    struct Case {
        const char* what;
        std::uint16_t start;
        std::vector<std::uint16_t> keys;
        std::int32_t result;
    } cases[] = {
        // One marked group becomes the cursor; Enter takes it whole.
        {"group under the cursor", 0x000C, {0x0D}, 0x000C},
        {"two marked levels", 0x0042, {0x0D}, 0x0042},
        {"one marked level is the cursor and Enter takes it", 0x0002, {0x0D}, 0x0002},
        {"levels of the root and of its last member", 0x8001, {0x0D}, 0x8001},
        {"the empty mask", 0x000C, {0x30}, 0},
        {"cancelled", 0x000C, {0x1B}, -1},
        // Ins marks the root under the cursor: every level.
        {"marked by key", 0, {0x152, 0x0D}, 0xFFFF},
    };
    for (const Case& c : cases)
        ExpectChoice(c.what, c.keys, names, c.start, c.result);
}

// The names file of a picture, whatever the case of the names, and the
// defaults without one.
TEST_F(ChooserTest, NamesFileOfEachPicture) {
    const auto dir = mostrel::testing::ScratchDir("mask_case");
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    std::ofstream("mzl.lmp") << ExampleFile();
    std::ofstream("ABC.LMP") << ExampleFile();
    struct Row {
        const char* picture;
        std::size_t entries;
        std::uint16_t mask;
    } rows[] = {
        {"PIC.MZL", 18, 0x0042},
        {"pic.abc", 18, 0x0042},
        // Without names every level is in the mask.
        {"pic.xyz", 17, 0xFFFF},
        {"nodot", 17, 0xFFFF},
    };
    for (const Row& r : rows) {
        editor::Picture empty;
        ASSERT_EQ(PictureWrite(empty, r.picture), 1) << r.picture;
        ASSERT_EQ(OpenPictureFile(r.picture), 1) << r.picture;
        EXPECT_EQ(Pics().view->mask_names.entries.size(), r.entries) << r.picture;
        EXPECT_EQ(Pics().view->levels.mask, r.mask) << r.picture;
    }
    std::filesystem::current_path(cwd);
}

// The chooser driven by its keys over the example names and the defaults.
TEST_F(ChooserTest, ChoosesByTheOutlinesKeys) {
    // 0x2B is both the list's KeyDnH, which unfolds the node under the cursor here, and the key of
    // the frame's add command.
    constexpr std::uint16_t kEnter = 0x0D, kDown = 0x150, kUp = 0x148, kUnfold = 0x2B;
    MaskNames defaults;
    MaskNamesDefault(defaults);
    struct Case {
        const char* what;
        const MaskNames& tree;
        std::uint16_t start;
        std::vector<std::uint16_t> keys;
        // "a default level under the cursor": nothing is marked and the cursor starts on root 0.
        // Unfolding leaves it there, three Downs reach level 3, and with nothing marked the
        // cursor's 0x0004 is taken.
        std::int32_t result;
    } cases[] = {
        {"two levels and one of a group", names, 0x0007, {kEnter}, 0x0007},
        {"a level and a whole group", names, 0x000E, {kEnter}, 0x000E},
        {"every level: the root under the cursor", names, 0xFFFF, {kEnter}, 0xFFFF},
        {"the group marked by Space", names, 0x0002, {kDown, ' ', kEnter}, 0x000C},
        {"the cursor counts only when nothing is marked",
         names,
         0x0002,
         {' ', kUp, kUp, kEnter},
         0x0002},
        {"unmarking a member unmarks its group",
         names,
         0x000C,
         {kUnfold, ' ', kUp, kUp, ' ', kEnter},
         0x0008},
        {"nothing marked: the root under the cursor", names, 0, {kEnter}, 0xFFFF},
        {"0 takes the empty mask whatever is marked", names, 0x0042, {'0'}, 0},
        {"other keys do not end the choice", names, 0x0002, {'z', kEnter}, 0x0002},
        {"the defaults' marked levels", defaults, 0x0005, {kEnter}, 0x0005},
        {"a default level under the cursor",
         defaults,
         0,
         {kUnfold, kDown, kDown, kDown, kEnter},
         0x0004},
    };
    for (const Case& c : cases)
        ExpectChoice(c.what, c.keys, c.tree, c.start, c.result);
    // A group found through a group it holds: all its levels.
    MaskNames group_first;
    ASSERT_EQ(MaskNamesParse(group_first, Joined(GroupFirstLines())), 0);
    // x, y and z make up all of A, so the chooser opens with A as the cursor, and Enter returns
    // its three levels.
    ExpectChoice("a group holding a group under the cursor", {kEnter}, group_first, 0x0007, 0x0007);
    // The title is the windows' context: its own key for the empty mask.
    Key('x');
    // Under the Pick title, 'x' is the list's Key0 and ends with the empty mask. Under AddMask the
    // same 'x' does nothing, and Enter takes 0x0042.
    EXPECT_EQ(MaskChooser(names, "Pick", 0x0042), 0);
    Key('x');
    Key(kEnter);
    EXPECT_EQ(MaskChooser(names, "AddMask", 0x0042), 0x0042);
    // The buttons stand for Enter and 0 (the window lies at 100 40).
    struct Click {
        const char* what;
        Point at;
        std::int32_t result;
    } clicks[] = {
        {"OK takes the marked levels", {180, 355}, 0x0042},
        {"W0 takes the empty mask", {315, 355}, 0},
    };
    // The window's region starts at 100,40, so OK spans 140..219 by 348..363 and W0 spans 276..355
    // by the same rows. Each click is a move, a press and a release at one point, queued before
    // the chooser runs.
    for (const Click& c : clicks) {
        Mouse(kEvMouseMove, c.at);
        Mouse(kEvMouseDown, c.at);
        Mouse(kEvMouseUp, c.at);
        ExpectChoice(c.what, {}, names, 0x0042, c.result);
    }
}

TEST_F(ChooserTest, LevelCommandsTakeTheChoiceAndUndo) {
    // One selected line on level 1, in a view carrying the example names, so the add chooser has
    // the root All under its cursor.
    Prim* p = Make(kLine, {{0, 0}, {100, 100}});
    p->levels = 0x0001;
    p->selected = 1;
    PrimList list;
    AppendObject(list, p);
    auto* view = new PictureView();
    view->items = list;
    view->mask_names = names;
    ASSERT_NE(PictureFrameOpen(Display(), view, ""), nullptr);
    view->levels.mask = 0x0001;
    MaskRecount(view->levels, view->items, 0);
    view->levels.mask = 0x0001;
    Settle();
    // Add the levels of the root under the cursor, marked with Ins.
    Key(0x2B);
    // 0x2B starts the add command, 0x152 marks the root under the cursor, and Enter adds every
    // level: 0x0001 becomes 0xFFFF with one undo record.
    Key(0x152);
    Key(0x0D);
    Settle();
    EXPECT_EQ(p->levels, 0xFFFF);
    EXPECT_EQ(Pics().current->undo_count, 1);
    // A cancelled choice changes nothing and keeps no record.
    Key(0x2D);
    // 0x2D opens the subtract chooser and Esc cancels it.
    Key(0x1B);
    Settle();
    EXPECT_EQ(p->levels, 0xFFFF);
    EXPECT_EQ(Pics().current->undo_count, 1);
    // Undoing the add record brings level 1 back. The redo record this leaves is cleared, so the
    // journal is empty for the next test.
    JournalUndo(*Pics().current);
    EXPECT_EQ(view->items.head->levels, 0x0001);
    JournalClearRedo(*Pics().current);
}

// The level commands by their keys: what becomes of the selected items'
// levels, the mask, its indicator and the undo list.
TEST_F(ChooserTest, LevelCommandsByKey) {
    struct Item {
        std::uint16_t levels;
        bool selected;
    };
    // Per row: the items with their levels and selection, the mode and starting mask, and the
    // keys. Then come the items' levels, the mask, the indicator text, the undo records and the
    // beeps expected afterward.
    struct Row {
        const char* what;
        std::vector<Item> items;
        std::uint16_t mode, mask;
        std::vector<std::uint16_t> keys;
        std::vector<std::uint16_t> want_levels;
        std::uint16_t want_mask;
        const char* indicator;
        // 'n' steps from a wide mask's highest level and 'p' from its lowest, so 0x0006 gives
        // 0x0008 and 0x0001. Out (0x2F) clears the mask's bits from selected items: 0x001C becomes
        // 0x0018, while 0x0003 lacks 0x0004 and stays. Move starts from the levels the selected
        // items share, 0x0003 & 0x0006 = 0x0002, and Enter takes them.
        int undo, beeps;
    } rows[] = {
        {"next from several levels keeps the highest",
         {{0x000E, false}},
         kAllLevels,
         0x0006,
         {'n'},
         {0x000E},
         0x0008,
         "4",
         0,
         0},
        {"previous from several levels keeps the lowest",
         {{0x000E, false}},
         kAllLevels,
         0x0006,
         {'p'},
         {0x000E},
         0x0001,
         "1",
         0,
         0},
        {"previous in effective mode runs up to the next boundary",
         {{0x001C, false}, {0x0300, false}},
         kEffectiveLevels,
         0x0004,
         {'p'},
         {0x001C, 0x0300},
         0x0300,
         "**",
         0,
         0},
        {"from nothing to the first effective run",
         {{0x001C, false}},
         kEffectiveLevels,
         0,
         {'n'},
         {0x001C},
         0x001C,
         "**",
         0,
         0},
        {"non-empty levels move the mask to the next used level",
         {{0x0002, false}, {0x0100, false}},
         kAllLevels,
         0x0010,
         {'x'},
         {0x0002, 0x0100},
         0x0100,
         "9",
         0,
         0},
        {"effective levels keep a mask that is valid",
         {{0x001C, false}},
         kAllLevels,
         0x001C,
         {'e'},
         {0x001C},
         0x001C,
         "--",
         0,
         0},
        {"add the levels of the chooser's cursor",
         {{0x0001, true}},
         kAllLevels,
         0x0001,
         {0x2B, 0x0D},
         {0xFFFF},
         0x0001,
         "--",
         1,
         0},
        {"set the selected items' levels to the mask",
         {{0x001C, true}, {0x0104, false}},
         kAllLevels,
         0x0004,
         {0x2A},
         {0x0004, 0x0104},
         0x0004,
         "--",
         1,
         0},
        {"take the selected items out of the mask",
         {{0x001C, true}, {0x0003, true}},
         kAllLevels,
         0x0004,
         {0x2F},
         {0x0018, 0x0003},
         0x0004,
         "--",
         1,
         0},
        {"taking out with no mask is refused",
         {{0x001C, true}},
         kAllLevels,
         0,
         {0x2F},
         {0x001C},
         0,
         "--",
         0,
         1},
        {"adding what the items have drops the record",
         {{0xFFFF, true}},
         kAllLevels,
         0x0001,
         {0x2B, 0x30},
         {0xFFFF},
         0x0001,
         "--",
         0,
         0},
        {"move to the chosen levels, starting from what they share",
         {{0x0003, true}, {0x0006, true}},
         kAllLevels,
         0x0002,
         {0x3D, 0x0D},
         {0x0002, 0x0002},
         0x0002,
         "--",
         1,
         0},
    };
    for (const Row& r : rows) {
        PrimList list;
        for (const Item& i : r.items) {
            Prim* p = Make(kLine, {{0, 0}, {100, 100}});
            p->levels = i.levels;
            p->selected = i.selected;
            AppendObject(list, p);
        }
        auto* view = new PictureView();
        view->items = list;
        MaskNamesDefault(view->mask_names);
        Control* frame = PictureFrameOpen(Display(), view, "");
        ASSERT_NE(frame, nullptr);
        // The whole screen, the origin at its corner.
        frame->rect = {0, 0, 639, 479};
        // Laid out again for the whole-screen rect, then the view is mapped with its origin at the
        // corner.
        frame->Layout(nullptr);
        frame->Update();
        view->origin = {0, 0};
        view->MapUpdate();
        view->levels.mode = r.mode;
        // The summaries come from the row's mode before the starting mask is set, since the
        // stepping keys work from them.
        MaskRecount(view->levels, view->items, 0);
        view->levels.mask = r.mask;
        Settle();
        // Beeps are counted from here, so none made during setup count.
        const int beeps = Beeps();
        for (std::uint16_t k : r.keys)
            Key(k);
        Settle();
        std::vector<std::uint16_t> got;
        for (Prim* p = view->items.head; p; p = p->next)
            got.push_back(p->levels);
        EXPECT_EQ(got, r.want_levels) << r.what;
        EXPECT_EQ(view->levels.mask, r.want_mask) << r.what;
        // The indicator is the frame's String named MaskBtn, whose text is one of the resource's
        // 18 strings.
        auto* indicator = dynamic_cast<String*>(WinFindByName(frame, "MaskBtn"));
        ASSERT_NE(indicator, nullptr);
        ASSERT_NE(indicator->text, nullptr) << r.what;
        EXPECT_STREQ(indicator->text, r.indicator) << r.what;
        EXPECT_EQ(Pics().current->undo_count, r.undo) << r.what;
        EXPECT_EQ(Beeps() - beeps, r.beeps) << r.what;
        // The journal is emptied, so no record carries into the next row.
        JournalClearUndo(*Pics().current);
        JournalClearRedo(*Pics().current);
        // Closed by its close button.
        Event close;
        // A destroy command to the frame, as its close button sends, so each row opens its own
        // view.
        close.type = kEvCommand;
        close.code = kCmdDestroy;
        frame->HandleEvent(close);
        Settle();
    }
}

} // namespace
} // namespace mostrel::editor::testing

namespace mostrel::editor::testing {
namespace {

// The levels as a user meets them: the items' level words, the summaries, the
// mask and its indicator, the journal and the screen after the keys of the
// level commands, with the default names in the chooser (its rows: the root,
// then levels 1 to 16 once unfolded; Space marks a row and goes to the next).
TEST_F(ChooserTest, LevelsAndMasksByTheCommands) {
    // Whether a level lies in a mask, and the indicator's entry of a mask.
    struct InMask {
        // Every pair agrees with an item lying in the mask when it carries each of the mask's
        // levels. 0x0002 lacks level 3 of 0x0006, while 0x000E and 0xFFFF hold both. The empty
        // mask holds even an item on no level, and mask 0x0001 does not.
        std::uint16_t mask, item;
        bool in;
    } in_mask[] = {{0x0006, 0x0002, false}, {0x0006, 0x0006, true}, {0x0006, 0x000E, true},
                   {0x0006, 0xFFFF, true},  {0x0000, 0x0000, true}, {0x0001, 0x0000, false}};
    for (const InMask& m : in_mask) {
        ViewLevels v;
        v.mask = m.mask;
        EXPECT_EQ(InCurrentMask(v, m.item), m.in) << m.mask << " " << m.item;
    }
    {
        // The first item of the mask from the given one on: [level 4, 3, 3].
        PictureView view;
        // Items on levels 4, 3 and 3. NextInMask returns the first item at or after its argument
        // that lies in the mask, stops at the list's end without wrapping, and returns nullptr for
        // nullptr.
        Prim* items[3];
        for (std::uint16_t w : {0x0008, 0x0004, 0x0004}) {
            Prim* p = Make(kPoint, {{0, 0}});
            p->levels = w;
            AppendObject(view.items, p);
        }
        items[0] = view.items.head;
        items[1] = items[0]->next;
        items[2] = items[1]->next;
        view.levels.mask = 0x0004;
        EXPECT_EQ(view.NextInMask(items[0]), items[1]);
        EXPECT_EQ(view.NextInMask(items[1]), items[1]);
        EXPECT_EQ(view.NextInMask(items[2]), items[2]);
        view.levels.mask = 0x0008;
        EXPECT_EQ(view.NextInMask(items[1]), nullptr) << "no wrap to the head";
        EXPECT_EQ(view.NextInMask(nullptr), nullptr);
        ClearObjects(view.items);
    }
    // Level 5 alone is indicator entry 5; two or more levels, such as 0x0003 or 0xFFFF, are entry
    // 17.
    for (auto [mask, entry] : {std::pair{0x0010, 5}, {0x0003, 17}, {0xFFFF, 17}})
        EXPECT_EQ(LevelOfMask(std::uint16_t(mask)), entry) << mask;

    // kUnfold has the same code as kAdd, so the first 0x2B of a row starts the add command and a
    // later one unfolds a node inside its chooser.
    constexpr std::uint16_t kAdd = 0x2B, kSub = 0x2D, kMove = 0x3D, kToMask = 0x2A, kOut = 0x2F;
    constexpr std::uint16_t kEnter = 0x0D, kEsc = 0x1B, kDown = 0x150, kUnfold = 0x2B;
    constexpr std::uint16_t kDelete = 'd', kUndo = 'u';
    struct Item {
        std::uint16_t levels;
        bool selected;
    };
    // A field left at -1, or shown at -1, is not checked. redo_before prepares one redo record,
    // which a command that changes nothing keeps and a change drops.
    struct Row {
        const char* what;
        std::vector<Item> items;
        std::uint16_t mode = kAllLevels, mask = 0, name_bounds = 0;
        // In the chooser the root is row 0 and level k is row k once the root is unfolded. For
        // "add levels 2 and 3", the add chooser starts with the root under the cursor; two Downs
        // reach level 2, two Spaces mark 2 and 3, and Enter adds 0x0006 to 0x0001, giving 0x0007.
        // Move starts with the item's levels marked, so for 0x0007 three Downs and a Space unmark
        // level 3, leaving 0x0003.
        std::vector<std::uint16_t> keys;
        // For "a named group's start splits a run", item 0x000F with group start 0x0004 gives
        // boundaries 0x0001 | 0x0010 | 0x0004 = 0x0015 and effective 0x0005. The first step takes
        // levels 1-2 (0x0003), and the next takes levels 3-4 (0x000C).
        std::vector<std::uint16_t> levels; // every item's, after the keys
        std::uint16_t want_mask = 0;
        const char* indicator = "--";
        int want_mode = -1;                         // -1: the row's own
        // After the level-9 item is deleted, used is 0x0002, so from mask 0 the first 'n' goes to
        // level 2 and the second wraps back to it. After the undo, used is 0x0102 again, and the
        // second 'n' reaches level 9.
        int used = -1, bounds = -1, effective = -1; // -1: not looked at
        int undo = 0, beeps = 0;
        bool redo_before = false; // a record to redo before the keys, kept unless a change drops it
        int redo = 0;
        int shown = -1; // whether the first item is on the screen; -1: not looked at
        bool fixed = false;
    } rows[] = {
        // Summaries, recounted by the all-levels command.
        {.what = "one run: used 3-5, boundaries 3 and 6, effective 3",
         .items = {{0x001C, false}},
         .keys = {'a'},
         .levels = {0x001C},
         .used = 0x001C,
         .bounds = 0x0024,
         .effective = 0x0004},
        {.what = "an item on every level counts on level 1 only",
         .items = {{0xFFFF, false}},
         .keys = {'a'},
         .levels = {0xFFFF},
         .used = 1,
         .bounds = 1,
         .effective = 1},
        {.what = "two items: levels 1 and 2 effective, 3 used",
         .items = {{0x0001, false}, {0x0006, false}},
         .keys = {'a'},
         .levels = {0x0001, 0x0006},
         .used = 0x0007,
         .bounds = 0x000B,
         .effective = 0x0003},
        {.what = "a run up to level 16 has no boundary after it",
         .items = {{0xC000, false}},
         .keys = {'a'},
         .levels = {0xC000},
         .used = 0xC000,
         .bounds = 0x4000,
         .effective = 0x4000},
        {.what = "an item on no level uses nothing",
         .items = {{0x0000, false}},
         .keys = {'a'},
         .levels = {0x0000},
         .used = 0,
         .bounds = 0,
         .effective = 0},
        {.what = "an empty picture uses nothing",
         .keys = {'a'},
         .used = 0,
         .bounds = 0,
         .effective = 0},
        {.what = "items outside the mask count too",
         .items = {{0x0001, false}, {0x0100, false}},
         .mask = 0x0001,
         .keys = {'a'},
         .levels = {0x0001, 0x0100},
         .want_mask = 0x0001,
         .used = 0x0101},
        {.what = "all levels keep the mask and the indicator",
         .items = {{0x001C, false}},
         .mode = kEffectiveLevels,
         .mask = 0x001C,
         .keys = {'a'},
         .levels = {0x001C},
         .want_mask = 0x001C,
         .want_mode = kAllLevels},
        // Stepping.
        {.what = "a step that keeps the mask still shows it",
         .items = {{0x001C, false}},
         .mode = kEffectiveLevels,
         .mask = 0x001C,
         .keys = {'n'},
         .levels = {0x001C},
         .want_mask = 0x001C,
         .indicator = "**"},
        {.what = "all levels: next from nothing is level 1",
         .keys = {'n'},
         .want_mask = 0x0001,
         .indicator = "1"},
        {.what = "all levels: previous from nothing is level 16",
         .keys = {'p'},
         .want_mask = 0x8000,
         .indicator = "16"},
        {.what = "all levels step one level whatever is used",
         .mask = 0x0004,
         .keys = {'n'},
         .want_mask = 0x0008,
         .indicator = "4"},
        {.what = "effective levels of an empty picture: nothing forward",
         .mode = kEffectiveLevels,
         .mask = 0x0004,
         .keys = {'n'}},
        {.what = "effective levels of an empty picture: nothing back",
         .mode = kEffectiveLevels,
         .mask = 0x0004,
         .keys = {'p'}},
        {.what = "non-empty levels with an item on every level stay on level 1",
         .items = {{0xFFFF, false}},
         .mode = kNonEmptyLevels,
         .keys = {'n', 'n'},
         .levels = {0xFFFF},
         .want_mask = 0x0001,
         .indicator = "1"},
        {.what = "a run up to level 16 is one mask",
         .items = {{0xC000, false}},
         .mode = kEffectiveLevels,
         .keys = {'n'},
         .levels = {0xC000},
         .want_mask = 0xC000,
         .indicator = "**"},
        {.what = "a named group's start splits a run",
         .items = {{0x000F, false}},
         .mode = kEffectiveLevels,
         .name_bounds = 0x0004,
         .keys = {'n'},
         .levels = {0x000F},
         .want_mask = 0x0003,
         .indicator = "**",
         .used = 0x000F,
         .bounds = 0x0015,
         .effective = 0x0005},
        {.what = "the second part of the split run",
         .items = {{0x000F, false}},
         .mode = kEffectiveLevels,
         .name_bounds = 0x0004,
         .keys = {'n', 'n'},
         .levels = {0x000F},
         .want_mask = 0x000C,
         .indicator = "**"},
        {.what = "and round to the first",
         .items = {{0x000F, false}},
         .mode = kEffectiveLevels,
         .name_bounds = 0x0004,
         .keys = {'n', 'n', 'n'},
         .levels = {0x000F},
         .want_mask = 0x0003,
         .indicator = "**"},
        {.what = "back to the first part, widened upward",
         .items = {{0x000F, false}},
         .mode = kEffectiveLevels,
         .mask = 0x000C,
         .name_bounds = 0x0004,
         .keys = {'p'},
         .levels = {0x000F},
         .want_mask = 0x0003,
         .indicator = "**"},
        {.what = "back from nothing: the run widened upward, not downward",
         .items = {{0x001C, false}},
         .mode = kEffectiveLevels,
         .keys = {'p'},
         .levels = {0x001C},
         .want_mask = 0x001C,
         .indicator = "**"},
        {.what = "a fixed picture steps",
         .items = {{0x0002, false}},
         .mode = kNonEmptyLevels,
         .keys = {'n'},
         .levels = {0x0002},
         .want_mask = 0x0002,
         .indicator = "2",
         .fixed = true},
        // Level modes.
        {.what = "non-empty levels from nothing: the first used level",
         .items = {{0x0002, false}, {0x0100, false}},
         .keys = {'x'},
         .levels = {0x0002, 0x0100},
         .want_mask = 0x0002,
         .indicator = "2",
         .want_mode = kNonEmptyLevels},
        {.what = "effective levels from nothing: the first run",
         .items = {{0x001C, false}},
         .keys = {'e'},
         .levels = {0x001C},
         .want_mask = 0x001C,
         .indicator = "**",
         .want_mode = kEffectiveLevels},
        {.what = "non-empty levels of an empty picture: nothing",
         .mask = 0x0004,
         .keys = {'x'},
         .want_mode = kNonEmptyLevels},
        {.what = "non-empty levels from an effective run: its lowest level",
         .items = {{0x001C, false}},
         .mode = kEffectiveLevels,
         .mask = 0x001C,
         .keys = {'x'},
         .levels = {0x001C},
         .want_mask = 0x0004,
         .indicator = "3",
         .want_mode = kNonEmptyLevels},
        {.what = "effective levels from one level of a run: the whole run",
         .items = {{0x001C, false}},
         .mask = 0x0004,
         .keys = {'e'},
         .levels = {0x001C},
         .want_mask = 0x001C,
         .indicator = "**",
         .want_mode = kEffectiveLevels},
        {.what = "effective levels from an unused level: the next run",
         .items = {{0x001C, false}, {0x00C0, false}},
         .mask = 0x0020,
         .keys = {'e'},
         .levels = {0x001C, 0x00C0},
         .want_mask = 0x00C0,
         .indicator = "**",
         .want_mode = kEffectiveLevels},
        // The summaries follow deletion and its undo.
        {.what = "a deleted item's level is no longer stepped to",
         .items = {{0x0002, false}, {0x0100, true}},
         .mode = kNonEmptyLevels,
         .keys = {kDelete, 'n', 'n'},
         .levels = {0x0002},
         .want_mask = 0x0002,
         .indicator = "2",
         .used = 0x0002,
         .undo = 1},
        {.what = "its undo brings the level back",
         .items = {{0x0002, false}, {0x0100, true}},
         .mode = kNonEmptyLevels,
         .keys = {kDelete, kUndo, 'n', 'n'},
         .levels = {0x0002, 0x0100},
         .want_mask = 0x0100,
         .indicator = "9",
         .used = 0x0102,
         .redo = 1},
        // The level commands.
        {.what = "add levels 2 and 3",
         .items = {{0x0001, true}},
         .mask = 0x0001,
         .keys = {kAdd, kUnfold, kDown, kDown, ' ', ' ', kEnter},
         .levels = {0x0007},
         .want_mask = 0x0001,
         .used = 0x0007,
         .undo = 1,
         .shown = 1},
        {.what = "adding levels the item has keeps the redo list",
         .items = {{0x0007, true}},
         .mask = 0x0001,
         .keys = {kAdd, kUnfold, kDown, kDown, ' ', ' ', kEnter},
         .levels = {0x0007},
         .want_mask = 0x0001,
         .redo_before = true,
         .redo = 1},
        {.what = "only the selected items of the mask",
         .items = {{0x0001, true}, {0x0002, true}, {0x0001, false}},
         .mask = 0x0001,
         .keys = {kAdd, kUnfold, kDown, kDown, kDown, kDown, kEnter},
         .levels = {0x0009, 0x0002, 0x0001},
         .want_mask = 0x0001,
         .undo = 1},
        {.what = "a cancelled choice keeps the redo list",
         .items = {{0x0001, true}},
         .mask = 0x0001,
         .keys = {kAdd, kEsc},
         .levels = {0x0001},
         .want_mask = 0x0001,
         .redo_before = true,
         .redo = 1},
        {.what = "moved to levels that keep it in the mask",
         .items = {{0x0007, true}},
         .mask = 0x0001,
         .keys = {kMove, kDown, kDown, kDown, ' ', kEnter},
         .levels = {0x0003},
         .want_mask = 0x0001,
         .undo = 1,
         .shown = 1},
        {.what = "moved out of the mask: the view is drawn without it",
         .items = {{0x0007, true}},
         .mask = 0x0001,
         .keys = {kMove, kDown, ' ', kDown, ' ', kEnter},
         .levels = {0x0002},
         .want_mask = 0x0001,
         .undo = 1,
         .shown = 0},
        {.what = "level 2 taken away keeps it in the mask",
         .items = {{0x0007, true}},
         .mask = 0x0001,
         .keys = {kSub, kUnfold, kDown, kDown, kEnter},
         .levels = {0x0005},
         .want_mask = 0x0001,
         .undo = 1,
         .shown = 1},
        {.what = "the mask's level taken away: drawn without it",
         .items = {{0x0007, true}},
         .mask = 0x0001,
         .keys = {kSub, kUnfold, kDown, kEnter},
         .levels = {0x0006},
         .want_mask = 0x0001,
         .undo = 1,
         .shown = 0},
        {.what = "to the mask of nothing: on no level",
         .items = {{0x0007, true}},
         .keys = {kToMask},
         .levels = {0x0000},
         .used = 0,
         .undo = 1,
         .shown = 1},
        {.what = "to the mask they are on already: no record",
         .items = {{0x0004, true}, {0x001C, false}},
         .mask = 0x0004,
         .keys = {kToMask},
         .levels = {0x0004, 0x001C},
         .want_mask = 0x0004,
         .redo_before = true,
         .redo = 1},
        {.what = "out of the mask: drawn without it",
         .items = {{0x0003, true}},
         .mask = 0x0001,
         .keys = {kOut},
         .levels = {0x0002},
         .want_mask = 0x0001,
         .undo = 1,
         .shown = 0},
        {.what = "out of a mask of exactly its levels: on none",
         .items = {{0x0006, true}},
         .mask = 0x0006,
         .keys = {kOut},
         .levels = {0x0000},
         .want_mask = 0x0006,
         .undo = 1},
        {.what = "nothing selected: refused",
         .items = {{0x0001, false}},
         .mask = 0x0001,
         .keys = {kAdd, kMove, kSub, kToMask},
         .levels = {0x0001},
         .want_mask = 0x0001,
         .beeps = 4},
        {.what = "a fixed picture: refused",
         .items = {{0x0001, true}},
         .mask = 0x0001,
         .keys = {kAdd},
         .levels = {0x0001},
         .want_mask = 0x0001,
         .beeps = 1,
         .fixed = true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        PrimList list;
        for (const Item& i : r.items) {
            // The line runs from (1000,5000) to (8000,30000), so (4500,17500) is its midpoint,
            // while (8000,10000) lies off it and gives the background ink to compare.
            Prim* p = Make(kLine, {{1000, 5000}, {8000, 30000}});
            p->levels = i.levels;
            p->selected = i.selected;
            AppendObject(list, p);
        }
        auto* view = new PictureView();
        view->items = list;
        MaskNamesDefault(view->mask_names);
        // The row's group starts go into the view's names as well as into the recount below, so
        // the two agree.
        view->mask_names.group_bounds = r.name_bounds;
        Control* frame = PictureFrameOpen(Display(), view, "");
        ASSERT_NE(frame, nullptr);
        // The whole screen, the origin at its corner.
        frame->rect = {0, 0, 639, 479};
        frame->Layout(nullptr);
        frame->Update();
        view->origin = {0, 0};
        view->MapUpdate();
        view->levels.mode = r.mode;
        view->levels.mask = r.mask;
        MaskRecount(view->levels, view->items, r.name_bounds);
        PictureSlot& slot = *Pics().current;
        // A selection undo pushed and at once undone leaves exactly one redo record, for the rows
        // that check whether a command keeps it.
        if (r.redo_before) {
            JournalPush(slot, ItemsUndoOfSelection(*view, -1));
            JournalUndo(slot);
            ASSERT_EQ(slot.redo_count, 1);
        }
        // Set only after the redo record is made. The fixed rows expect stepping to still work and
        // the add command to beep.
        view->fixed = r.fixed;
        RequestRefresh();
        Settle();
        // Redrawn in full, so the pixels read below show the starting mask.
        DisplayRedraw(0);
        auto ink = [&](Point pic) {
            const Point s = view->PicToScreen(Point(pic));
            return Screen().driver->DrvGetPixel(s.x, s.y);
        };
        if (r.shown >= 0) {
            // Rows that look at the screen need the line drawn before the keys, or the comparison
            // afterward could not tell anything.
            ASSERT_NE(ink({4500, 17500}), ink({8000, 10000}));
        }
        const int beeps = Beeps();
        // All at once: the chooser takes its keys in its own loop. The line
        // lies left of the chooser, so that only the command redraws it.
        for (std::uint16_t k : r.keys)
            Key(k);
        Settle();
        std::vector<std::uint16_t> got;
        for (Prim* p = view->items.head; p; p = p->next)
            got.push_back(p->levels);
        EXPECT_EQ(got, r.levels);
        EXPECT_EQ(view->levels.mask, r.want_mask);
        // -1 means the mode must stay as the row set it.
        EXPECT_EQ(view->levels.mode, r.want_mode < 0 ? r.mode : r.want_mode);
        auto* indicator = dynamic_cast<String*>(WinFindByName(frame, "MaskBtn"));
        ASSERT_NE(indicator, nullptr);
        ASSERT_NE(indicator->text, nullptr);
        EXPECT_STREQ(indicator->text, r.indicator);
        if (r.used >= 0) {
            EXPECT_EQ(view->levels.used, r.used);
        }
        if (r.bounds >= 0) {
            EXPECT_EQ(view->levels.boundaries, r.bounds);
        }
        if (r.effective >= 0) {
            EXPECT_EQ(view->levels.effective, r.effective);
        }
        EXPECT_EQ(slot.undo_count, r.undo);
        // Stepping the mask or the level mode is not a change of the picture.
        if (r.undo == 0 && r.redo == int(r.redo_before) && r.beeps == 0) {
            EXPECT_EQ(view->mod_count, 0);
        }
        EXPECT_EQ(slot.redo_count, r.redo);
        EXPECT_EQ(Beeps() - beeps, r.beeps);
        if (r.shown >= 0) {
            EXPECT_EQ(ink({4500, 17500}) != ink({8000, 10000}), bool(r.shown));
        }
        JournalClearUndo(slot);
        JournalClearRedo(slot);
        // Reset before closing, so the view goes out neither fixed nor modified.
        view->fixed = 0;
        view->mod_count = 0;
        Event close;
        close.type = kEvCommand;
        close.code = kCmdDestroy;
        frame->HandleEvent(close);
        Settle();
    }
}

} // namespace
} // namespace mostrel::editor::testing
