/*
 * Tests an outline list, a long menu that shows a tree whose nodes are walked through three bit
 * sets: shown, selected and present. Tree is a test source that builds the tree from each node's
 * parent in pre-order. OutlineTest opens a widget list from resource text, fills shown and
 * present, leaves selected empty, hands all three sets to a Tree and holds a LongMenu over it. The
 * tests then drive the outline through MarkItem, key presses, list Update and Text, and read back
 * the sets, the cursor and the drawn cells. OutlineCases runs table-driven cases and calls
 * TearDown after each one, so every case must reopen the list before it touches tree or list.
 */
#include "mostrel/outline.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "test_files.h"
#include "widget_fixture.h"

namespace mostrel {
namespace {

// A tree given by each node's parent, in pre-order.
class Tree : public OutlineSource {
public:
    // The parent and name vectors are moved in. The three sets stay as pointers to sets the
    // fixture keeps in unique_ptrs.
    Tree(std::vector<std::int32_t> parents, std::vector<std::string> names, BitSet* shown,
         BitSet* selected, BitSet* present)
        : OutlineSource(shown, selected, present), parents_(std::move(parents)),
          names_(std::move(names)) {}
    // Scans forward for the next node with the same parent, stopping once it leaves the node's
    // branch. Size is the end marker. With kParents: NextLink(1) passes 2 and 3, which are below
    // 1, and returns 4. NextLink(4) meets 5, which is neither a sibling nor below 4, so it returns
    // 8. NextLink(0) returns 5.
    std::int32_t NextLink(std::int32_t node) override {
        for (std::int32_t k = node + 1; k < std::int32_t(parents_.size()); ++k) {
            // The sibling test comes first because a sibling is never below the node.
            if (parents_[std::size_t(k)] == parents_[std::size_t(node)])
                return k;
            // A node that is neither a sibling nor a descendant means no later sibling exists in
            // pre-order.
            if (!Below(k, node))
                return std::int32_t(parents_.size());
        }
        // The last node, or a node with nothing after it, has no next link.
        return std::int32_t(parents_.size());
    }
    // Roots answer -1.
    std::int32_t Parent(std::int32_t node) override { return parents_[std::size_t(node)]; }
    // Copies at most room characters of the name at position and advances position by the count
    // copied. No terminator is written.
    void OwnText(std::int32_t node, char* text, int& position, int room) override {
        const std::string& name = names_[std::size_t(node)];
        const int n = std::min(room, int(name.size()));
        std::memcpy(text + position, name.data(), std::size_t(n));
        position += n;
    }

private:
    // Walks k's proper ancestors up to -1. Below(2, 0) visits 1 and then 0 and returns true. k
    // itself is never compared with node.
    bool Below(std::int32_t k, std::int32_t node) const {
        for (std::int32_t p = parents_[std::size_t(k)]; p >= 0; p = parents_[std::size_t(p)])
            if (p == node)
                return true;
        return false;
    }
    // Indexed by node number. A parent must come before its children, since NextLink and Below
    // rely on pre-order.
    std::vector<std::int32_t> parents_;
    std::vector<std::string> names_;
};

// A      0
//  A1    1
//   A1a  2
//   A1b  3
//  A2    4
// B      5
//  B1    6
// C      7
const std::vector<std::int32_t> kParents = {-1, 0, 1, 1, 0, -1, 5, -1};
// Matched to kParents by index. The names are a single letter at the top level, and each level
// below appends one character.
const std::vector<std::string> kNames = {"A", "A1", "A1a", "A1b", "A2", "B", "B1", "C"};

// Members are declared with the sets before tree, so tree is destroyed before the sets it points
// to.
class OutlineTest : public testing::WidgetTest {
protected:
    // Open must run before any use of tree, list or holder. Every test and case starts with it.
    void Open(const std::string& resources = "", std::vector<std::int32_t> parents = kParents,
              std::vector<std::string> names = kNames, int width = 20) {
        // DX carries the width, so each row is width cells wide. The extra resources are appended
        // after these defaults.
        Start("*.List DX i " + std::to_string(width) +
              "\n*.List DY i 20\n*.List Anorm c 0x1F\n*.List Acur c 0x70\n" + resources);
        const std::int32_t n = std::int32_t(parents.size());
        // Each set is sized to the node count, so node numbers index them directly.
        shown = std::make_unique<BitSet>(n, "Shown");
        selected = std::make_unique<BitSet>(n, "Selected");
        present = std::make_unique<BitSet>(n, "Present");
        // Every node starts shown and present, with nothing selected.
        shown->BitSetFill();
        present->BitSetFill();
        tree = std::make_unique<Tree>(std::move(parents), std::move(names), shown.get(),
                                      selected.get(), present.get());
        // The list is built over the tree source and reads its List resources.
        list = LongMenuNew("List", tree.get());
        // The rectangle's x range is 0..8*width-1, so width 20 gives 0..159, the same as the y
        // range.
        holder = Hold(list, {0, 0, std::int16_t(8 * width - 1), 159});
    }
    // The key code is streamed into the failure message so a failed press names its key.
    void Press(std::uint16_t key) { EXPECT_TRUE(WidgetTest::Press(holder, key)) << key; }
    // Reads the drawn row of the given item, counted from the list's top row.
    std::string Line(int item) { return Row(*list->buffer, list->top_row + item); }
    // Lists a set's members in ascending order, using BitSetFirst and BitSetNext until a negative
    // answer.
    std::vector<std::int32_t> Members(const BitSet& set) {
        std::vector<std::int32_t> v;
        for (std::int32_t k = set.BitSetFirst(); k >= 0; k = set.BitSetNext(k))
            v.push_back(k);
        return v;
    }
    std::unique_ptr<BitSet> shown, selected, present;
    std::unique_ptr<Tree> tree;
    Control* holder = nullptr;
    LongMenu* list = nullptr;
};

// With every node shown, item i is node i. Each row's drawing is checked against the text of the
// tree comment above kParents.
TEST_F(OutlineTest, RowsAreDrawnWithTheTreeLines) {
    Open();
    // All eight nodes are shown, so there are eight items.
    EXPECT_EQ(tree->count, 8u);
    const char* rows[] = {
        "\xC3\xC4\xBF A",          "\xB3 \xC3\xC4\xBF A1", "\xB3 \xB3 \xC3\xC4  A1a",
        "\xB3 \xB3 \xC0\xC4  A1b", "\xB3 \xC0\xC4  A2",    "\xC3\xC4\xBF B",
        "\xB3 \xC0\xC4  B1",       "\xC0\xC4  C",
    };
    // Line returns the whole 20-cell row, so each expected text is padded with spaces to that
    // width.
    for (int i = 0; i < 8; ++i) {
        std::string expected = rows[i];
        expected.resize(20, ' ');
        EXPECT_EQ(Line(i), expected) << i;
    }
}

// MarkItem's value 1 starts a mark on a node. It answers 0 after a selection and 2 after a
// deselection, and that answer is the value a drag passes on.
TEST_F(OutlineTest, SelectingTakesTheBranchAndDeselectingItsSelectedAncestors) {
    Open();
    // A1 is unselected, so A1 and its children 2 and 3 are selected.
    EXPECT_EQ(tree->MarkItem(1, *list, 1), 0);
    EXPECT_EQ(Members(*selected), (std::vector<std::int32_t>{1, 2, 3}));
    // A1a sits at depth 2, so its mark cell is column 2*2+3 = 7.
    EXPECT_EQ(Row(*list->buffer, list->top_row + 2, 7, 1), "\xFB");
    // A1a is selected, so it is deselected along with its selected ancestor A1. A1b keeps its
    // selection.
    EXPECT_EQ(tree->MarkItem(2, *list, 1), 2);
    EXPECT_EQ(Members(*selected), (std::vector<std::int32_t>{3}));
    // Within a drag that deselects, an unselected node stays so, and the drag
    // goes on deselecting.
    EXPECT_EQ(tree->MarkItem(4, *list, 2), 2);
    // A2 was unselected and stays unselected under the deselecting value 2.
    EXPECT_EQ(Members(*selected), (std::vector<std::int32_t>{3}));
}

// A right-button drag keeps the direction its first item gave it: down from
// A1 over its own children, everything stays selected.
TEST_F(OutlineTest, ADragKeepsSelectingOverSelectedNodes) {
    // Each step passes its own value rather than the previous answer. Value 0 is a selecting drag
    // that leaves selected nodes alone and selects A2.
    Open();
    const struct {
        std::int32_t item;
        int value, result;
        std::vector<std::int32_t> selected;
    } steps[] = {
        {1, 1, 0, {1, 2, 3}}, // the press: A1 and its branch
        {2, 0, 0, {1, 2, 3}}, // already selected: nothing
        {3, 0, 0, {1, 2, 3}},
        {4, 0, 0, {1, 2, 3, 4}},
    };
    // The item is streamed into both checks so a failure names its step.
    for (const auto& s : steps) {
        EXPECT_EQ(tree->MarkItem(s.item, *list, s.value), s.result) << s.item;
        EXPECT_EQ(Members(*selected), s.selected) << s.item;
    }
}

// Refreshed with its cursor past the end, the list goes to the first
// selected node shown, or to the first item.
TEST_F(OutlineTest, ACursorPastTheEndGoesToTheFirstSelectedNode) {
    // The loop runs once with B1 selected and once with nothing selected.
    Open();
    for (bool with_selection : {true, false}) {
        shown->BitSetClear();
        // Shown nodes 0, 5, 6 and 7 make four items, so cursor item 7 is past the end.
        for (std::int32_t node : {0, 5, 6, 7})
            shown->BitSetSet(node);
        selected->BitSetClear();
        if (with_selection)
            selected->BitSetSet(6);
        list->cursor_item = 7;
        list->Update();
        EXPECT_EQ(tree->count, 4u);
        // B1 is the third shown node, so its item is 2. Without a selection the cursor goes to
        // item 0.
        EXPECT_EQ(LongMenuCursor(*list), with_selection ? 2 : 0);
    }
}

TEST_F(OutlineTest, ShiftArrowsMoveBetweenSelectedNodesAndBeepAtTheEnd) {
    // A2 and B1 are leaves, so marking them selects only themselves. The cursor starts on item 0.
    Open();
    tree->MarkItem(4, *list, 1);
    tree->MarkItem(6, *list, 1);
    Press(0x350); // Shift+Down from item 0
    EXPECT_EQ(LongMenuCursor(*list), 4);
    Press(0x350);
    EXPECT_EQ(LongMenuCursor(*list), 6);
    // No selected node lies below B1, so the cursor stays put and one beep sounds.
    Press(0x350);
    EXPECT_EQ(LongMenuCursor(*list), 6);
    EXPECT_EQ(Beeps(), 1);
    Press(0x349); // Shift+PgUp
    EXPECT_EQ(LongMenuCursor(*list), 4);
    // The existing comment notes A2 is marked off. B is then item 5, just past A2's branch.
    Press(' '); // marks A2 again off, then goes past its branch
    EXPECT_EQ(Members(*selected), (std::vector<std::int32_t>{6}));
    EXPECT_EQ(LongMenuCursor(*list), 5);
}

// The fold and unfold keys are bound only through these resources. Each press of 0x150 moves the
// cursor down one item.
TEST_F(OutlineTest, FoldingAndUnfoldingKeys) {
    Open("*.List KeyShort i 0x13B\n*.List KeyWhole i 0x13C\n*.List KeyDnH i 0x13D\n"
         "*.List KeyUpH i 0x13E\n");
    Press(0x150);
    Press(0x150); // on A1a
    // KeyShort folds everything to the top level and moves the cursor to the top-level ancestor of
    // the node it was on.
    Press(0x13B);
    EXPECT_EQ(Members(*shown), (std::vector<std::int32_t>{0, 5, 7}));
    EXPECT_EQ(LongMenuCursor(*list), 0) << "the top-level ancestor of A1a";
    EXPECT_EQ(tree->count, 3u);
    // KeyDnH unfolds one level under A: it shows A1 and A2 but not their children.
    Press(0x13D);
    EXPECT_EQ(Members(*shown), (std::vector<std::int32_t>{0, 1, 4, 5, 7}));
    // KeyUpH folds A back to its top-level row.
    Press(0x13E);
    EXPECT_EQ(Members(*shown), (std::vector<std::int32_t>{0, 5, 7}));
    Press(0x150); // on B
    // With three items, B is item 1. KeyWhole unfolds everything, which moves B to item 5.
    Press(0x13C);
    EXPECT_EQ(tree->count, 8u);
    EXPECT_EQ(LongMenuCursor(*list), 5) << "the cursor stays on B";
}

// Update adds each present node's ancestors to present. Shown ends up matching present here.
TEST_F(OutlineTest, APresentNodeMakesItsParentPresent) {
    Open();
    present->BitSetClear();
    present->BitSetSet(2);
    present->BitSetSet(6);
    list->Update();
    EXPECT_EQ(Members(*present), (std::vector<std::int32_t>{0, 1, 2, 5, 6}));
    EXPECT_EQ(Members(*shown), (std::vector<std::int32_t>{0, 1, 2, 5, 6}));
    EXPECT_EQ(tree->count, 5u);
}

// Node i is the child of node i-1, so node 32 is at depth 32.
TEST_F(OutlineTest, DeepNodesKeepThirtyAncestorColumnsAndEndOutFillsTheRow) {
    std::vector<std::int32_t> chain;
    std::vector<std::string> names;
    for (int i = 0; i < 35; ++i) {
        chain.push_back(i - 1);
        names.push_back("N");
    }
    // The EndOut resource sets end_out to 0 first. The test sets it to 1 directly later on.
    Open("*.List EndOut c 0\n", chain, names, 80);
    LongMenuRow entry;
    CellBuffer cells(80, 1);
    // Only thirty ancestor columns of two cells each are kept. The branch drawing takes 4 more
    // cells and the name takes 1: 60+4+1 = 65.
    EXPECT_EQ(tree->Text(32, cells, 0, entry), 30 * 2 + 4 + 1);
    // The mark column is the last of those four cells: 60+3 = 63.
    EXPECT_EQ(entry.mark_column, 30 * 2 + 3);
    tree->end_out = 1;
    // With end_out set, Text answers the full width of 80 instead of where its text ended.
    EXPECT_EQ(tree->Text(3, cells, 0, entry), 80);
}


// Root    0
//  A      1
//   A1    2
//   A2    3
//  B      4
//   B1    5
//  C      6
const std::vector<std::int32_t> kRooted = {-1, 0, 1, 1, 0, 4, 0};
// The same shape as kRooted's comment, under a single root.
const std::vector<std::string> kRootedNames = {"Root", "A", "A1", "A2", "B", "B1", "C"};

// The using-declarations make the fixture's helpers and fields public, so the case lambdas can
// reach them through their OutlineCases& argument.
class OutlineCases : public OutlineTest {
public:
    // Opens the single-root tree with the default resources plus any extra.
    void OpenRooted(const std::string& resources = "", int width = 20) {
        Open(resources, kRooted, kRootedNames, width);
    }
    // Replaces a set's contents with exactly the given nodes.
    void Set(BitSet& set, std::vector<std::int32_t> nodes) {
        set.BitSetClear();
        for (std::int32_t n : nodes)
            set.BitSetSet(n);
    }
    // The text of a node's row as Text writes it, and what it returned.
    std::pair<std::string, int> RowText(std::int32_t node, int width = 20) {
        // A one-row buffer of the given width lets a test see where Text stops when the row is
        // narrow.
        CellBuffer cells(std::int16_t(width), 1);
        LongMenuRow entry;
        const int n = tree->Text(std::uint32_t(node), cells, 0, entry);
        std::string s(std::size_t(width), ' ');
        CellRead(cells, 0, 0, s.data(), width);
        // Kept in the fixture so a test can check the mark column after reading the text and
        // result.
        mark_column = entry.mark_column;
        return {s, n};
    }
    // The node under the list's cursor.
    std::int32_t CursorNode() {
        // The list's handles are node numbers, as first, last, Next and Prev show, so the handle
        // is the node.
        std::uint32_t handle = 0;
        LongMenuCursorHandle(*list, handle);
        return std::int32_t(handle);
    }
    // Moves the cursor to a shown node and redraws.
    void ToNode(std::int32_t node) {
        // The node's rank in shown is its item index. With every node shown, node 1 is item 1.
        list->cursor_item = shown->BitSetRank(node);
        list->Update();
        Pump(holder);
    }
    using OutlineTest::AttrAt;
    using OutlineTest::Beeps;
    using OutlineTest::holder;
    using OutlineTest::Line;
    using OutlineTest::list;
    using OutlineTest::Members;
    using OutlineTest::Open;
    using OutlineTest::present;
    using OutlineTest::Press;
    using OutlineTest::Pump;
    using OutlineTest::Row;
    using OutlineTest::selected;
    using OutlineTest::shown;
    using OutlineTest::TearDown;
    using OutlineTest::tree;
    // Overwritten by each RowText call.
    int mark_column = -1;
};

// Each case gets the fixture and opens its own list. The trace names the case in any failure.
TEST_F(OutlineCases, OutlinesCaseByCase) {
    using Nodes = std::vector<std::int32_t>;
    const struct {
        const char* what;
        std::function<void(OutlineCases&)> run;
    } cases[] = {
        {"a new outline source: one item, handles 0, no keys, chosen", [](OutlineCases&) {
             // Bare's NextLink always answers 7, so the sets are sized to match.
             BitSet a(7, "A"), b(7, "B"), c(7, "C");
             struct Bare : OutlineSource {
                 using OutlineSource::OutlineSource;
                 std::int32_t NextLink(std::int32_t) override { return 7; }
                 std::int32_t Parent(std::int32_t) override { return -1; }
                 void OwnText(std::int32_t, char*, int&, int) override {}
             } s(&a, &b, &c);
             // A fresh source reports one item with handles 0, chosen set, and every key field 0.
             EXPECT_EQ(s.count, 1u);
             EXPECT_EQ(s.first, 0u);
             EXPECT_EQ(s.last, 0u);
             EXPECT_EQ(s.chosen, 1);
             for (std::uint16_t k :
                  {s.key_up, s.key_down, s.key_whole, s.key_short, s.sel_erase, s.sel_fill})
                 EXPECT_EQ(k, 0);
         }},
        {"the items are the shown nodes in order; none past the last", [](OutlineCases& t) {
             t.OpenRooted();
             // Four nodes are shown, so there are four items, with the first at node 0 and the
             // last at node 6.
             t.Set(*t.shown, {0, 1, 4, 6});
             t.list->Update();
             EXPECT_EQ(t.tree->count, 4u);
             EXPECT_EQ(t.tree->first, 0u);
             EXPECT_EQ(t.tree->last, 6u);
             // Next skips the hidden nodes 2 and 3. Next(6) gives the end marker 7.
             EXPECT_EQ(t.tree->Next(1), 4u);
             EXPECT_EQ(t.tree->Prev(4), 1u);
             EXPECT_EQ(t.tree->Next(6), 7u);
             // Without the root, the first item is A.
             t.Set(*t.shown, {1, 4, 5});
             t.list->Update();
             EXPECT_EQ(t.tree->count, 3u);
             EXPECT_EQ(t.tree->first, 1u);
             EXPECT_EQ(t.tree->last, 5u);
             // n is the tree's node count and does not change with shown.
             EXPECT_EQ(t.tree->n, 7);
         }},
        {"a node is marked when selected", [](OutlineCases& t) {
             t.OpenRooted();
             t.Set(*t.selected, {4, 5});
             // IsMarked follows membership of selected.
             EXPECT_EQ(t.tree->IsMarked(4), 1);
             EXPECT_EQ(t.tree->IsMarked(1), 0);
         }},
        {"siblings, branch ends and first children among the present nodes",
         [](OutlineCases& t) {
             t.OpenRooted();
             // A branch's end is the first node after it: A's branch of 1..3 ends at 4. A leaf's
             // end is the next node. The root's branch ends at 7.
             EXPECT_EQ(OutlineSubtreeEnd(*t.tree, 1), 4);
             EXPECT_EQ(OutlineSubtreeEnd(*t.tree, 3), 4);
             EXPECT_EQ(OutlineSubtreeEnd(*t.tree, 5), 6);
             EXPECT_EQ(OutlineSubtreeEnd(*t.tree, 6), 7);
             EXPECT_EQ(OutlineSubtreeEnd(*t.tree, 0), 7);
             EXPECT_EQ(OutlineFirstChild(*t.tree, 1), 2);
             EXPECT_EQ(OutlineFirstChild(*t.tree, 2), -1);
             EXPECT_EQ(OutlineFirstChild(*t.tree, 6), -1);
             // B is not present, so A's next present sibling is C. A2 has no later sibling, so its
             // answer is the end marker 7.
             t.Set(*t.present, {0, 1, 2, 3, 6});
             EXPECT_EQ(OutlineNextSibling(*t.tree, 1), 6);
             EXPECT_EQ(OutlineNextSibling(*t.tree, 3), 7);
             EXPECT_EQ(OutlineNextSibling(*t.tree, 6), 7);
             // A is absent, so the root's first present child is B.
             t.Set(*t.present, {0, 4, 5, 6});
             EXPECT_EQ(OutlineFirstChild(*t.tree, 0), 4);
         }},
        {"a refresh keeps the selected nodes that are shown, then adds their branches",
         [](OutlineCases& t) {
             // A1 is selected but not shown, so the refresh drops it.
             t.OpenRooted();
             t.Set(*t.shown, {0, 1, 4, 6});
             t.Set(*t.selected, {2});
             t.list->Update();
             EXPECT_EQ(t.Members(*t.selected), Nodes{});
             // A shown, selected A adds its whole branch.
             t.Set(*t.shown, {0, 1, 2, 3, 4, 5, 6});
             t.Set(*t.selected, {1});
             t.list->Update();
             EXPECT_EQ(t.Members(*t.selected), (Nodes{1, 2, 3}));
             // A is kept because it is shown, and it adds its branch even though 2 and 3 are
             // hidden.
             t.Set(*t.shown, {0, 1, 4, 6});
             t.Set(*t.selected, {1, 2, 3});
             t.list->Update();
             EXPECT_EQ(t.Members(*t.selected), (Nodes{1, 2, 3}));
         }},
        {"a branch chosen takes in its nodes that are not present", [](OutlineCases& t) {
             t.OpenRooted();
             // A2 is absent, yet selecting A still selects node 3.
             t.Set(*t.present, {0, 1, 2, 4, 5, 6}); // A2 is not present
             t.list->Update();
             EXPECT_EQ(t.tree->MarkItem(1, *t.list, 1), 0);
             EXPECT_EQ(t.Members(*t.selected), (Nodes{1, 2, 3}));
             // B is selected and B1 is absent. Update still adds B1 from B's branch.
             t.Set(*t.selected, {4});
             t.Set(*t.present, {0, 1, 2, 3, 4, 6}); // B1 is not present
             t.list->Update();
             EXPECT_EQ(t.Members(*t.selected), (Nodes{4, 5}));
         }},
        {"preparing and reporting the current node set the chosen flag and answer 1",
         [](OutlineCases& t) {
             // chosen is cleared by hand first so the calls are seen to set it.
             t.OpenRooted();
             t.tree->chosen = 0;
             EXPECT_EQ(t.tree->Prepare(*t.list), 1);
             EXPECT_EQ(t.tree->chosen, 1);
             t.tree->chosen = 0;
             EXPECT_EQ(t.tree->Current(2, 0), 1);
             EXPECT_EQ(t.tree->chosen, 1);
         }},
        {"the keys and EndOut come from the list's resources", [](OutlineCases& t) {
             // Each resource name feeds its own field of the source.
             t.OpenRooted("*.List KeyUpH i 0x2D\n*.List KeyDnH i 0x2B\n*.List KeyWhole i 0x13C\n"
                          "*.List KeyShort i 0x13B\n*.List SelErase i 0x141\n"
                          "*.List SelFill i 0x142\n*.List EndOut c 1\n");
             EXPECT_EQ(t.tree->key_up, 0x2D);
             EXPECT_EQ(t.tree->key_down, 0x2B);
             EXPECT_EQ(t.tree->key_whole, 0x13C);
             EXPECT_EQ(t.tree->key_short, 0x13B);
             EXPECT_EQ(t.tree->sel_erase, 0x141);
             EXPECT_EQ(t.tree->sel_fill, 0x142);
             EXPECT_EQ(t.tree->end_out, 1);
         }},
        {"row texts: the root, and a folded node that keeps its open corner", [](OutlineCases& t) {
             // The root row uses 3 cells for the branch drawing, one for the mark column at 3, and
             // 4 for "Root", making 8.
             t.OpenRooted();
             auto root = t.RowText(0);
             EXPECT_EQ(root.first.substr(0, 8), "\xC0\xC4\xBF Root");
             EXPECT_EQ(root.second, 8);
             EXPECT_EQ(t.mark_column, 3);
             // A's children are hidden. A's row starts with the same cells as in the unfolded rows
             // below.
             t.Set(*t.shown, {0, 1, 4, 6});
             t.list->Update();
             EXPECT_EQ(t.RowText(1).first.substr(0, 7), "  \xC3\xC4\xBF A");
         }},
        {"row texts under a root: a line for each open branch, a corner for each last child",
         [](OutlineCases& t) {
             // Depth 1 rows have mark column 5 and end at 7 with a one-letter name. Depth 2 rows
             // have mark column 7 and end at 10 with a two-letter name.
             t.OpenRooted();
             const struct {
                 std::int32_t node;
                 const char* text;
                 int mark_column, result;
             } rows[] = {
                 {1, "  \xC3\xC4\xBF A", 5, 7},      {2, "  \xB3 \xC3\xC4  A1", 7, 10},
                 {3, "  \xB3 \xC0\xC4  A2", 7, 10}, {4, "  \xC3\xC4\xBF B", 5, 7},
                 {5, "  \xB3 \xC0\xC4  B1", 7, 10}, {6, "  \xC0\xC4  C", 5, 7},
             };
             for (const auto& r : rows) {
                 const auto [text, result] = t.RowText(r.node);
                 EXPECT_EQ(text.substr(0, std::strlen(r.text)), r.text) << r.node;
                 EXPECT_EQ(t.mark_column, r.mark_column) << r.node;
                 EXPECT_EQ(result, r.result) << r.node;
             }
         }},
        {"the outline as a user sees it, the cursor to the row's end", [](OutlineCases& t) {
             // With EndOut 1, the current row's attribute runs to the row's end.
             t.OpenRooted("*.List EndOut c 1\n");
             t.Set(*t.selected, {4, 5});
             t.ToNode(1);
             LongMenuRefreshMarks(*t.list);
             t.Pump(t.holder);
             // Column 19 is the last of 20, and 0x70 is the Acur value from Open. The cursor's
             // colour therefore reaches the end of row 1.
             EXPECT_EQ(t.AttrAt(*t.list->buffer, 19, t.list->top_row + 1), 0x70);
             // The snapshot is written for a person to look at. Only the write's success is
             // checked.
             const auto dir = testing::ScratchDir("outline_shots");
             std::string error;
             EXPECT_TRUE(Pc().write_snapshot((dir / "outline.png").string(), &error)) << error;
             std::printf("outline picture in %s\n", dir.c_str());
         }},
        {"a node's own text starts after the mark column, with the room left", [](OutlineCases& t) {
             t.OpenRooted();
             // The values are static so the local class can write them without a capture.
             static int at, room;
             struct Spy : OutlineSource {
                 // Spy shares the tree's sets and forwards NextLink and Parent, so only OwnText
                 // differs.
                 Spy(OutlineSource& s) : OutlineSource(s.shown, s.selected, s.present), base(s) {}
                 std::int32_t NextLink(std::int32_t n) override { return base.NextLink(n); }
                 std::int32_t Parent(std::int32_t n) override { return base.Parent(n); }
                 void OwnText(std::int32_t, char*, int& position, int r) override {
                     at = position;
                     room = r;
                 }
                 OutlineSource& base;
             } spy(*t.tree);
             // Spy has not been through a list, so its node count is set by hand to the tree's
             // seven nodes.
             spy.n = 7;
             CellBuffer cells(20, 1);
             LongMenuRow entry;
             spy.Text(2, cells, 0, entry);
             // A1 at depth 2 has mark column 7, so its own text starts at 8 with 20-8 = 12 cells
             // of room.
             EXPECT_EQ(at, 8);
             EXPECT_EQ(room, 12);
         }},
        {"a narrow row stops where the width ends, without corner or own text",
         [](OutlineCases& t) {
             t.OpenRooted("", 20);
             // A width of 6 ends just after the second cell of A1's branch drawing.
             auto row = t.RowText(2, 6);
             EXPECT_EQ(row.first, "  \xB3 \xC3\xC4");
             EXPECT_EQ(row.second, 6);
             // The mark column keeps -1 because the row ended before it.
             EXPECT_EQ(t.mark_column, -1);
         }},
        {"unfolding a level whose child shows already changes nothing but rebuilds",
         [](OutlineCases& t) {
             // The cursor is on the root, and A, B and C already show, so unfolding changes no
             // item count.
             t.OpenRooted("*.List KeyDnH i 0x2B\n*.List KeyUpH i 0x2D\n");
             t.Press(0x2B);
             EXPECT_EQ(t.tree->count, 7u);
         }},
        {"folding the root hides every node below it", [](OutlineCases& t) {
             t.OpenRooted("*.List KeyUpH i 0x2D\n");
             // The cursor is on the root, so folding it leaves only the root shown.
             t.Press(0x2D);
             EXPECT_EQ(t.Members(*t.shown), Nodes{0});
             EXPECT_EQ(t.CursorNode(), 0);
         }},
        {"folding a branch below the cursor keeps the cursor on its node", [](OutlineCases& t) {
             t.OpenRooted("*.List KeyUpH i 0x2D\n");
             // The cursor is on A, so only A's children are hidden.
             t.ToNode(1);
             t.Press(0x2D);
             EXPECT_EQ(t.Members(*t.shown), (Nodes{0, 1, 4, 5, 6}));
             EXPECT_EQ(t.CursorNode(), 1);
         }},
        {"of two functions on one key, unfolding everything comes first", [](OutlineCases& t) {
             // Both functions share one key. Only the root shows, and after the press all seven
             // do, so unfold-everything won.
             t.OpenRooted("*.List KeyWhole i 0x13F\n*.List KeyShort i 0x13F\n");
             t.Set(*t.shown, {0});
             t.list->Update();
             t.Press(0x13F);
             EXPECT_EQ(t.tree->count, 7u);
         }},
        {"folding drops the marks of the nodes it hides", [](OutlineCases& t) {
             t.OpenRooted("*.List KeyDnH i 0x2B\n*.List KeyUpH i 0x2D\n");
             // A1 is selected while the cursor sits on its parent A.
             t.Set(*t.selected, {2});
             t.ToNode(1);
             t.Press(0x2D);
             EXPECT_EQ(t.Members(*t.selected), Nodes{});
             // Unfolding shows A1 again without its mark.
             t.Press(0x2B);
             EXPECT_EQ(t.tree->IsMarked(2), 0);
         }},
        {"a key event of code 0 is none of the keys", [](OutlineCases& t) {
             t.OpenRooted();
             // The unbound key fields are 0, so a code 0 must not match them.
             Event e;
             e.type = kEvKey;
             e.key = 0;
             std::int32_t cursor = 0;
             t.tree->FilterEvent(e, cursor, *t.list);
             EXPECT_FALSE(e.consumed);
             EXPECT_EQ(t.tree->count, 7u);
         }},
        {"SelErase empties the selection; SelFill selects every shown node with its branch",
         [](OutlineCases& t) {
             // A's branch is selected and chosen is cleared, so the erase is seen to set it.
             t.OpenRooted("*.List SelErase i 0x141\n*.List SelFill i 0x142\n");
             t.Set(*t.selected, {1, 2, 3});
             t.tree->chosen = 0;
             t.Press(0x141);
             EXPECT_EQ(t.Members(*t.selected), Nodes{});
             EXPECT_EQ(t.tree->chosen, 1);
             // A's mark cell at column 5 of row 1 is blank after the erase.
             EXPECT_EQ(t.Row(*t.list->buffer, t.list->top_row + 1, 5, 1), " ");
             // Only the root, A, B and C are shown. SelFill selects them with their branches,
             // which covers all seven nodes.
             t.Set(*t.shown, {0, 1, 4, 6});
             t.list->Update();
             t.Press(0x142);
             EXPECT_EQ(t.Members(*t.selected), (Nodes{0, 1, 2, 3, 4, 5, 6}));
         }},
        {"Space marks the branch and goes past it, or stays on the last item",
         [](OutlineCases& t) {
             t.OpenRooted();
             // Space on A selects A's branch and moves the cursor past it to B.
             t.ToNode(1);
             t.Press(' ');
             EXPECT_EQ(t.Members(*t.selected), (Nodes{1, 2, 3}));
             EXPECT_EQ(t.CursorNode(), 4);
             // C is the last item, so it is marked and the cursor stays on it.
             t.ToNode(6);
             t.Press(' ');
             EXPECT_TRUE(t.tree->IsMarked(6));
             EXPECT_EQ(t.CursorNode(), 6);
         }},
        {"without a selected set Space and the Shift arrows do nothing", [](OutlineCases& t) {
             t.OpenRooted();
             // With selected cleared to null, neither key is consumed.
             t.tree->selected = nullptr;
             for (std::uint16_t key : {std::uint16_t(' '), std::uint16_t(0x350)}) {
                 Event e;
                 e.type = kEvKey;
                 e.key = key;
                 std::int32_t cursor = 0;
                 t.tree->FilterEvent(e, cursor, *t.list);
                 EXPECT_FALSE(e.consumed) << key;
             }
         }},
        {"Shift+Up to the selected node before, Shift+PgDn to the last; none beeps",
         [](OutlineCases& t) {
             // A1 and B1 are selected, and the cursor starts on B1.
             t.OpenRooted();
             t.Set(*t.selected, {2, 5});
             t.list->Update();
             t.ToNode(5);
             // Shift+Up goes to A1, the selected node before B1. A second press finds none, stays
             // and beeps.
             t.Press(0x348);
             EXPECT_EQ(t.CursorNode(), 2);
             const int beeps = t.Beeps();
             t.Press(0x348);
             EXPECT_EQ(t.CursorNode(), 2);
             EXPECT_EQ(t.Beeps(), beeps + 1);
             // From C, Shift+PgDn goes back to B1, the last selected node.
             t.ToNode(6);
             t.Press(0x351);
             EXPECT_EQ(t.CursorNode(), 5);
             // With nothing selected, Shift+PgUp stays on B1 and beeps.
             t.Set(*t.selected, {});
             t.Press(0x349);
             EXPECT_EQ(t.CursorNode(), 5);
             EXPECT_EQ(t.Beeps(), beeps + 2);
         }},
        {"marking past the tree does nothing; a deselection stops at an unselected parent",
         [](OutlineCases& t) {
             t.OpenRooted();
             // Item 9 lies past the tree's seven nodes. MarkItem answers 1 and changes nothing.
             EXPECT_EQ(t.tree->MarkItem(9, *t.list, 1), 1);
             EXPECT_EQ(t.Members(*t.selected), Nodes{});
             // A1 is selected but A is not, so the deselection removes only A1.
             t.Set(*t.selected, {2});
             EXPECT_EQ(t.tree->MarkItem(2, *t.list, 1), 2);
             EXPECT_EQ(t.Members(*t.selected), Nodes{});
         }},
        // Kept: a node already as the drag makes it passes the drag's value on
        // unchanged. Answering 1 there, the next node of the branch would turn
        // the drag round and unmark the parent the press had just marked.
        {"a node already as a drag makes it changes nothing and keeps the drag's way",
         [](OutlineCases& t) {
             // B and B1 are selected, and chosen is cleared to see it set.
             t.OpenRooted();
             t.Set(*t.selected, {4, 5});
             t.tree->chosen = 0;
             // B is already selected under a selecting value of 0, so MarkItem answers 0
             // unchanged.
             EXPECT_EQ(t.tree->MarkItem(4, *t.list, 0), 0);
             // C is already unselected under a deselecting value of 2, so MarkItem answers 2.
             EXPECT_EQ(t.tree->MarkItem(6, *t.list, 2), 2);
             EXPECT_EQ(t.Members(*t.selected), (Nodes{4, 5}));
             EXPECT_EQ(t.tree->chosen, 1);
         }},
        {"a right-button drag down from A selects everything it passes; from a selected A it "
         "deselects everything",
         [](OutlineCases& t) {
             // The press on A answers 0, and each answer feeds the next item, so the drag selects
             // A through C. The root is never passed.
             t.OpenRooted();
             int value = t.tree->MarkItem(1, *t.list, 1);
             for (std::int32_t item = 2; item <= 6; ++item)
                 value = t.tree->MarkItem(item, *t.list, value);
             EXPECT_EQ(t.Members(*t.selected), (Nodes{1, 2, 3, 4, 5, 6}));
             // A is now selected, so the press answers 2, and the drag deselects each node it
             // passes.
             value = t.tree->MarkItem(1, *t.list, 1);
             for (std::int32_t item = 2; item <= 6; ++item)
                 value = t.tree->MarkItem(item, *t.list, value);
             EXPECT_EQ(t.Members(*t.selected), Nodes{});
         }},
        {"a mark taken off shows at once", [](OutlineCases& t) {
             t.OpenRooted();
             // B and B1 are selected, and their marks are drawn by the refresh.
             t.Set(*t.selected, {4, 5});
             LongMenuRefreshMarks(*t.list);
             // B's mark cell is column 5 of row 4.
             EXPECT_EQ(t.Row(*t.list->buffer, t.list->top_row + 4, 5, 1), "\xFB");
             // Marking selected B deselects it, and the two rows then show no mark without a
             // refresh.
             t.tree->MarkItem(4, *t.list, 1);
             EXPECT_EQ(t.Row(*t.list->buffer, t.list->top_row + 4, 5, 1), " ");
             EXPECT_EQ(t.Row(*t.list->buffer, t.list->top_row + 5, 7, 1), " ");
         }},
    };
    // TearDown after each case releases its list, so the next case starts from a fresh Open.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.run(*this);
        TearDown();
    }
}

// The same, on a forest of three roots; a tree may answer its roots' parent as
// the end marker instead of -1.
TEST_F(OutlineCases, ForestCaseByCase) {
    using Nodes = std::vector<std::int32_t>;
    const struct {
        const char* what;
        std::function<void(OutlineCases&)> run;
    } cases[] = {
        {"next siblings and branch ends skip nodes that are not present",
         [](OutlineCases& t) {
             // This uses the three-root tree from kParents. A's next sibling is A2, C has none so
             // its answer is the end marker 8, and A2's branch ends at B.
             t.Open();
             EXPECT_EQ(OutlineNextSibling(*t.tree, 1), 4);
             EXPECT_EQ(OutlineNextSibling(*t.tree, 7), 8);
             EXPECT_EQ(OutlineSubtreeEnd(*t.tree, 4), 5);
             EXPECT_EQ(OutlineFirstChild(*t.tree, 7), -1);
             // Without A2, A has no later present sibling.
             t.Set(*t.present, {0, 1, 2, 3, 5, 6, 7});
             EXPECT_EQ(OutlineNextSibling(*t.tree, 1), 8);
             // With B absent, A2's branch end is C, node 7.
             t.Set(*t.present, {0, 1, 2, 3, 4, 6, 7});
             EXPECT_EQ(OutlineSubtreeEnd(*t.tree, 4), 7);
         }},
        {"a selected node that is not shown loses its mark; a shown one takes its branch",
         [](OutlineCases& t) {
             // A1 is selected but hidden, so it is dropped. B is shown, so it gains B1.
             t.Open();
             t.Set(*t.shown, {0, 5, 7});
             t.Set(*t.selected, {1, 5});
             t.list->Update();
             EXPECT_EQ(t.Members(*t.selected), (Nodes{5, 6}));
         }},
        {"nothing shown: no items, and no node before the first",
         [](OutlineCases& t) {
             t.Open();
             // Nothing is present, so the update leaves no items and no shown nodes.
             t.Set(*t.present, {});
             t.list->Update();
             EXPECT_EQ(t.tree->count, 0u);
             EXPECT_EQ(t.Members(*t.shown), Nodes{});
             t.Set(*t.present, {0, 1, 2, 3, 4, 5, 6, 7});
             t.Set(*t.shown, {0, 5, 7});
             t.list->Update();
             // Prev of the first item and Next of the last both answer at least the end marker 8.
             EXPECT_GE(t.tree->Prev(0), 8u);
             EXPECT_EQ(t.tree->Prev(7), 5u);
             EXPECT_GE(t.tree->Next(7), 8u);
         }},
        {"a root whose next root is not present draws the last corner",
         [](OutlineCases& t) {
             t.Open();
             // Without C, B is the last root. Its row's first two cells match those drawn for C in
             // the first test.
             t.Set(*t.present, {0, 1, 2, 3, 4, 5, 6});
             t.list->Update();
             EXPECT_EQ(t.RowText(5).first.substr(0, 5), "\xC0\xC4\xBF B");
         }},
        {"a node listed without its parent still draws its ancestors' lines",
         [](OutlineCases& t) {
             t.Open();
             // Only A1a shows, yet its row keeps both ancestor columns as in the full drawing.
             t.Set(*t.shown, {2});
             t.list->Update();
             EXPECT_EQ(t.tree->count, 1u);
             EXPECT_EQ(t.Line(0).substr(0, 11), "\xB3 \xB3 \xC3\xC4  A1a");
         }},
        {"roots answered with the end marker as parent draw and walk the same",
         [](OutlineCases& t) {
             // Roots answer 8, the node count, as their parent instead of -1.
             struct EndRoots : Tree {
                 using Tree::Tree;
                 std::int32_t Parent(std::int32_t node) override {
                     const std::int32_t p = Tree::Parent(node);
                     return p < 0 ? 8 : p;
                 }
             };
             t.Open();
             EndRoots roots(kParents, kNames, t.shown.get(), t.selected.get(), t.present.get());
             // Set by hand so that 8 is the end marker for this source.
             roots.n = 8;
             CellBuffer cells(20, 1);
             LongMenuRow entry;
             // B1's row draws the same as in the first test.
             roots.Text(6, cells, 0, entry);
             std::string row(5, ' ');
             CellRead(cells, 0, 0, row.data(), 5);
             EXPECT_EQ(row, "\xB3 \xC0\xC4 ");
             EXPECT_EQ(OutlineSubtreeEnd(roots, 6), 7);
             EXPECT_EQ(OutlineSubtreeEnd(roots, 7), 8);
             // B1 and C are present with B selected. OutlineNormalize adds B to present and B1 to
             // selected.
             t.Set(*t.present, {6, 7});
             t.Set(*t.selected, {5});
             OutlineNormalize(roots);
             EXPECT_EQ(t.Members(*t.present), (Nodes{5, 6, 7}));
             EXPECT_EQ(t.Members(*t.selected), (Nodes{5, 6}));
         }},
        {"folding everything from B1 puts the cursor on B",
         [](OutlineCases& t) {
             // Folding everything from B1 leaves the top level. The cursor goes to B, item 1 among
             // 0, 5 and 7.
             t.Open("*.List KeyShort i 0x13B\n");
             t.ToNode(6);
             t.Press(0x13B);
             EXPECT_EQ(t.Members(*t.shown), (Nodes{0, 5, 7}));
             EXPECT_EQ(t.CursorNode(), 5);
             EXPECT_EQ(LongMenuCursor(*t.list), 1);
         }},
        {"folding everything keeps the top level of the present nodes",
         [](OutlineCases& t) {
             t.Open("*.List KeyShort i 0x13B\n");
             // Only B, B1 and C are present, so the top level is B and C, and B becomes item 0.
             t.Set(*t.present, {5, 6, 7});
             t.Set(*t.shown, {5, 6, 7});
             t.list->Update();
             t.ToNode(6);
             t.Press(0x13B);
             EXPECT_EQ(t.Members(*t.shown), (Nodes{5, 7}));
             EXPECT_EQ(t.CursorNode(), 5);
             EXPECT_EQ(LongMenuCursor(*t.list), 0);
         }},
        {"a leaf neither unfolds nor folds; a folded child is not folded again",
         [](OutlineCases& t) {
             t.Open("*.List KeyDnH i 0x2B\n*.List KeyUpH i 0x2D\n");
             // A1a is a leaf, so both keys leave all eight nodes shown and the cursor on it.
             t.ToNode(2);
             t.Press(0x2B);
             t.Press(0x2D);
             EXPECT_EQ(t.tree->count, 8u);
             EXPECT_EQ(t.CursorNode(), 2);
             // A1 is folded, with its children hidden. Pressing the fold key on it leaves shown
             // unchanged.
             t.Set(*t.shown, {0, 1, 4, 5, 7});
             t.list->Update();
             t.ToNode(1);
             t.Press(0x2D);
             EXPECT_EQ(t.Members(*t.shown), (Nodes{0, 1, 4, 5, 7}));
         }},
        {"deselecting a node of a wholly selected tree deselects its ancestors only",
         [](OutlineCases& t) {
             t.Open();
             // With every node selected, deselecting A1a also deselects A1 and A, while the rest
             // stay selected.
             t.Set(*t.selected, {0, 1, 2, 3, 4, 5, 6, 7});
             EXPECT_EQ(t.tree->MarkItem(2, *t.list, 1), 2);
             EXPECT_EQ(t.Members(*t.selected), (Nodes{3, 4, 5, 6, 7}));
         }},
    };
    // Same as the loop above: each case runs, then TearDown before the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.run(*this);
        TearDown();
    }
}

} // namespace
} // namespace mostrel
