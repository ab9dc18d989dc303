#include <filesystem>
#include <fstream>
// Level summaries, mask stepping and mask-name files.
#include <string>

#include "editor/commands.h"
#include "editor/journal.h"
#include "editor/main_loop.h"
#include "editor/masks.h"
#include "editor/picture_commands.h"
#include "editor_fixture.h"
#include "test_files.h"
#include "view_fixture.h"

namespace mostrel::editor::testing {
namespace {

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
    MaskNext(v);
    EXPECT_EQ(v.mask, 0x001C);
    EXPECT_EQ(LevelOfMask(v.mask), 17);
    // Non-empty levels 2 and 9: 2 -> 9 -> 2, both ways.
    v = Recounted({0x0002, 0x0100}, kNonEmptyLevels);
    v.mask = 0x0002;
    MaskNext(v);
    EXPECT_EQ(v.mask, 0x0100);
    MaskNext(v);
    EXPECT_EQ(v.mask, 0x0002);
    MaskPrev(v);
    EXPECT_EQ(v.mask, 0x0100);
    // All levels wrap at both ends.
    v = Recounted({}, kAllLevels);
    v.mask = 0x8000;
    MaskNext(v);
    EXPECT_EQ(v.mask, 0x0001);
    MaskPrev(v);
    EXPECT_EQ(v.mask, 0x8000);
    // Nothing used: the mask shows everything.
    v = Recounted({}, kNonEmptyLevels);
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
    EXPECT_EQ(LevelOfMask(0), 0);
    EXPECT_EQ(LevelOfMask(0x0001), 1);
    EXPECT_EQ(LevelOfMask(0x8000), 16);
    EXPECT_EQ(LevelOfMask(0x0101), 17);
}

// The example file: All with Axes, Grid, the group Text and 12 more levels.
std::string ExampleFile(int levels_after = 12, const std::string& tail = ")\n") {
    std::string s = "(All\n,Axes\n;Grid\n(Text\n,Titles\n,Labels\n)\n";
    for (int k = 0; k < levels_after; ++k)
        s += (k == 2 ? ";L" : ",L") + std::to_string(k) + "\n";
    return s + tail + "after the root\n";
}

TEST(MaskNames, ReadsTheTreeAndInitialMask) {
    MaskNames t;
    EXPECT_EQ(MaskNamesParse(t, ExampleFile()), 0x0002 | 0x0040);
    ASSERT_EQ(t.entries.size(), 18u);
    EXPECT_EQ(t.entries[0].name, "All");
    EXPECT_EQ(t.entries[0].parent, 255);
    EXPECT_EQ(t.entries[3].name, "Text");
    EXPECT_EQ(t.entries[3].next, 6);
    EXPECT_EQ(t.entries[4].parent, 3);
    EXPECT_EQ(t.entries[5].next, 255);
    EXPECT_EQ(t.entries[17].next, 255);
    EXPECT_EQ(t.entries[5].bits, 0x0008);
    // Labels is neither first in its group nor a root member.
    EXPECT_EQ(t.top_levels, 0xFFFF & ~0x0008);
    EXPECT_EQ(t.group_bounds, t.top_levels);
    // Marking the whole group returns its levels, and a mask of them shows the group.
    std::vector<bool> marked(t.entries.size(), false);
    marked[3] = true;
    EXPECT_EQ(MaskOfSelection(t, marked), 0x000C);
    const auto sel = MaskSelection(t, 0x000C);
    EXPECT_TRUE(sel[3]);
    EXPECT_FALSE(sel[4]);
    EXPECT_FALSE(sel[5]);
}

TEST(MaskNames, BrokenFilesGiveTheDefaults) {
    std::string deep = "(R\n";
    for (int d = 0; d < 15; ++d)
        deep += "(G" + std::to_string(d) + "\n";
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
        "(All\n(Solo\n(Only\n,a\n,b\n)\n)\n)\n",   // a group whose one member is a group
        deep,                                     // nested 16 deep
        many_groups,                              // more groups than entries
        "",
    };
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

TEST(MaskNames, MissingFileGivesTheDefaults) {
    MaskNames t;
    EXPECT_EQ(MaskNamesLoad(t, "NOSUCHEXT"), -1);
    EXPECT_EQ(t.entries.size(), 17u);
}

} // namespace
} // namespace mostrel::editor::testing

namespace mostrel::editor::testing {
namespace {

constexpr const char* kChooserResources = R"(
*.ReadMask         Region   r   100 40 439 400
*.ReadMask.List    Region   r   0 0 303 303
*.ReadMask.List    DX       i   38
*.ReadMask.List    DY       i   19
*.ReadMask.List    KeyOK    i   0x0D
*.ReadMask.List    KeyEsc   i   0x1B
*.ReadMask.List    Key0     i   0x30
*.ReadMask.List    SelFill  i   0x152
*.ReadMask.OK      Region   r   40 308 119 323
*.ReadMask.OK      KeyResult i  0x0D
*.ReadMask.W0      Region   r   176 308 255 323
*.ReadMask.W0      KeyResult i  0x30
*.MostrCon         _AddMask i   0x2B
*.MostrCon         _SubMask i   0x2D
)";

class ChooserTest : public DesktopTest {
protected:
    void SetUp() override {
        StartDesktop(kChooserResources);
        ASSERT_GE(MaskNamesParse(names, ExampleFile()), 0);
    }
    MaskNames names;
};

// A picture takes the mask names of the file named by its own extension,
// and starts on that file's initial mask.
TEST_F(ChooserTest, APictureReadsTheMaskNamesOfItsExtension) {
    const auto dir = mostrel::testing::ScratchDir("mask_ext");
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    std::ofstream("abc.lmp") << ExampleFile();
    editor::Picture empty;
    ASSERT_EQ(PictureWrite(empty, "pic.abc"), 1);
    ASSERT_EQ(PictureWrite(empty, "pic.mzl"), 1);
    ASSERT_EQ(OpenPictureFile("pic.abc"), 1);
    EXPECT_EQ(Pics().view->levels.mask, 0x0042);
    EXPECT_EQ(Pics().view->mask_names.entries.size(), 18u);
    ASSERT_EQ(OpenPictureFile("pic.mzl"), 1); // no "mzl.lmp" here: the defaults
    EXPECT_EQ(Pics().view->mask_names.entries.size(), 17u);
    std::filesystem::current_path(cwd);
}

TEST_F(ChooserTest, ChoosesTheMarkedLevelsTheCursorOrNothing) {
    struct Case {
        const char* what;
        std::uint16_t start;
        std::vector<std::uint16_t> keys;
        std::int32_t result;
    } cases[] = {
        // One marked group becomes the cursor; Enter takes it whole.
        {"group under the cursor", 0x000C, {0x0D}, 0x000C},
        {"two marked levels", 0x0042, {0x0D}, 0x0042},
        {"the empty mask", 0x000C, {0x30}, 0},
        {"cancelled", 0x000C, {0x1B}, -1},
        // Ins marks the root under the cursor: every level.
        {"marked by key", 0, {0x152, 0x0D}, 0xFFFF},
    };
    for (const Case& c : cases) {
        for (std::uint16_t k : c.keys)
            Key(k);
        EXPECT_EQ(MaskChooser(names, "AddMask", c.start), c.result) << c.what;
        EXPECT_EQ(WinFindByName(Display(), "ReadMask"), nullptr) << c.what;
    }
}

TEST_F(ChooserTest, LevelCommandsTakeTheChoiceAndUndo) {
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
    Key(0x152);
    Key(0x0D);
    Settle();
    EXPECT_EQ(p->levels, 0xFFFF);
    EXPECT_EQ(Pics().current->undo_count, 1);
    // A cancelled choice changes nothing and keeps no record.
    Key(0x2D);
    Key(0x1B);
    Settle();
    EXPECT_EQ(p->levels, 0xFFFF);
    EXPECT_EQ(Pics().current->undo_count, 1);
    JournalUndo(*Pics().current);
    EXPECT_EQ(view->items.head->levels, 0x0001);
    JournalClearRedo(*Pics().current);
}

} // namespace
} // namespace mostrel::editor::testing
