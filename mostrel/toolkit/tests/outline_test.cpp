#include "mostrel/outline.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "widget_fixture.h"

namespace mostrel {
namespace {

// A tree given by each node's parent, in pre-order.
class Tree : public OutlineSource {
public:
    Tree(std::vector<std::int32_t> parents, std::vector<std::string> names, BitSet* shown,
         BitSet* selected, BitSet* present)
        : OutlineSource(shown, selected, present), parents_(std::move(parents)),
          names_(std::move(names)) {}
    std::int32_t NextLink(std::int32_t node) override {
        for (std::int32_t k = node + 1; k < std::int32_t(parents_.size()); ++k) {
            if (parents_[std::size_t(k)] == parents_[std::size_t(node)])
                return k;
            if (!Below(k, node))
                return std::int32_t(parents_.size());
        }
        return std::int32_t(parents_.size());
    }
    std::int32_t Parent(std::int32_t node) override { return parents_[std::size_t(node)]; }
    void OwnText(std::int32_t node, char* text, int& position, int room) override {
        const std::string& name = names_[std::size_t(node)];
        const int n = std::min(room, int(name.size()));
        std::memcpy(text + position, name.data(), std::size_t(n));
        position += n;
    }

private:
    bool Below(std::int32_t k, std::int32_t node) const {
        for (std::int32_t p = parents_[std::size_t(k)]; p >= 0; p = parents_[std::size_t(p)])
            if (p == node)
                return true;
        return false;
    }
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
const std::vector<std::string> kNames = {"A", "A1", "A1a", "A1b", "A2", "B", "B1", "C"};

class OutlineTest : public testing::WidgetTest {
protected:
    void Open(const std::string& resources = "", std::vector<std::int32_t> parents = kParents,
              std::vector<std::string> names = kNames, int width = 20) {
        Start("*.List DX i " + std::to_string(width) +
              "\n*.List DY i 20\n*.List Anorm c 0x1F\n*.List Acur c 0x70\n" + resources);
        const std::int32_t n = std::int32_t(parents.size());
        shown = std::make_unique<BitSet>(n, "Shown");
        selected = std::make_unique<BitSet>(n, "Selected");
        present = std::make_unique<BitSet>(n, "Present");
        shown->BitSetFill();
        present->BitSetFill();
        tree = std::make_unique<Tree>(std::move(parents), std::move(names), shown.get(),
                                      selected.get(), present.get());
        list = LongMenuNew("List", tree.get());
        holder = Hold(list, {0, 0, std::int16_t(8 * width - 1), 159});
    }
    void Press(std::uint16_t key) { EXPECT_TRUE(WidgetTest::Press(holder, key)) << key; }
    std::string Line(int item) { return Row(*list->buffer, list->top_row + item); }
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

TEST_F(OutlineTest, RowsAreDrawnWithTheTreeLines) {
    Open();
    EXPECT_EQ(tree->count, 8u);
    const char* rows[] = {
        "\xC3\xC4\xBF A",          "\xB3 \xC3\xC4\xBF A1", "\xB3 \xB3 \xC3\xC4  A1a",
        "\xB3 \xB3 \xC0\xC4  A1b", "\xB3 \xC0\xC4  A2",    "\xC3\xC4\xBF B",
        "\xB3 \xC0\xC4  B1",       "\xC0\xC4  C",
    };
    for (int i = 0; i < 8; ++i) {
        std::string expected = rows[i];
        expected.resize(20, ' ');
        EXPECT_EQ(Line(i), expected) << i;
    }
}

TEST_F(OutlineTest, SelectingTakesTheBranchAndDeselectingItsSelectedAncestors) {
    Open();
    EXPECT_EQ(tree->MarkItem(1, *list, 1), 0);
    EXPECT_EQ(Members(*selected), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(Row(*list->buffer, list->top_row + 2, 7, 1), "\xFB");
    EXPECT_EQ(tree->MarkItem(2, *list, 1), 2);
    EXPECT_EQ(Members(*selected), (std::vector<std::int32_t>{3}));
    // Within a drag that deselects, an unselected node stays so, and the drag
    // goes on deselecting.
    EXPECT_EQ(tree->MarkItem(4, *list, 2), 2);
    EXPECT_EQ(Members(*selected), (std::vector<std::int32_t>{3}));
}

// A right-button drag keeps the direction its first item gave it: down from
// A1 over its own children, everything stays selected.
TEST_F(OutlineTest, ADragKeepsSelectingOverSelectedNodes) {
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
    for (const auto& s : steps) {
        EXPECT_EQ(tree->MarkItem(s.item, *list, s.value), s.result) << s.item;
        EXPECT_EQ(Members(*selected), s.selected) << s.item;
    }
}

// Refreshed with its cursor past the end, the list goes to the first
// selected node shown, or to the first item.
TEST_F(OutlineTest, ACursorPastTheEndGoesToTheFirstSelectedNode) {
    Open();
    for (bool with_selection : {true, false}) {
        shown->BitSetClear();
        for (std::int32_t node : {0, 5, 6, 7})
            shown->BitSetSet(node);
        selected->BitSetClear();
        if (with_selection)
            selected->BitSetSet(6);
        list->cursor_item = 7;
        list->Update();
        EXPECT_EQ(tree->count, 4u);
        EXPECT_EQ(LongMenuCursor(*list), with_selection ? 2 : 0);
    }
}

TEST_F(OutlineTest, ShiftArrowsMoveBetweenSelectedNodesAndBeepAtTheEnd) {
    Open();
    tree->MarkItem(4, *list, 1);
    tree->MarkItem(6, *list, 1);
    Press(0x350); // Shift+Down from item 0
    EXPECT_EQ(LongMenuCursor(*list), 4);
    Press(0x350);
    EXPECT_EQ(LongMenuCursor(*list), 6);
    Press(0x350);
    EXPECT_EQ(LongMenuCursor(*list), 6);
    EXPECT_EQ(Beeps(), 1);
    Press(0x349); // Shift+PgUp
    EXPECT_EQ(LongMenuCursor(*list), 4);
    Press(' '); // marks A2 again off, then goes past its branch
    EXPECT_EQ(Members(*selected), (std::vector<std::int32_t>{6}));
    EXPECT_EQ(LongMenuCursor(*list), 5);
}

TEST_F(OutlineTest, FoldingAndUnfoldingKeys) {
    Open("*.List KeyShort i 0x13B\n*.List KeyWhole i 0x13C\n*.List KeyDnH i 0x13D\n"
         "*.List KeyUpH i 0x13E\n");
    Press(0x150);
    Press(0x150); // on A1a
    Press(0x13B);
    EXPECT_EQ(Members(*shown), (std::vector<std::int32_t>{0, 5, 7}));
    EXPECT_EQ(LongMenuCursor(*list), 0) << "the top-level ancestor of A1a";
    EXPECT_EQ(tree->count, 3u);
    Press(0x13D);
    EXPECT_EQ(Members(*shown), (std::vector<std::int32_t>{0, 1, 4, 5, 7}));
    Press(0x13E);
    EXPECT_EQ(Members(*shown), (std::vector<std::int32_t>{0, 5, 7}));
    Press(0x150); // on B
    Press(0x13C);
    EXPECT_EQ(tree->count, 8u);
    EXPECT_EQ(LongMenuCursor(*list), 5) << "the cursor stays on B";
}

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

TEST_F(OutlineTest, DeepNodesKeepThirtyAncestorColumnsAndEndOutFillsTheRow) {
    std::vector<std::int32_t> chain;
    std::vector<std::string> names;
    for (int i = 0; i < 35; ++i) {
        chain.push_back(i - 1);
        names.push_back("N");
    }
    Open("*.List EndOut c 0\n", chain, names, 80);
    LongMenuRow entry;
    CellBuffer cells(80, 1);
    EXPECT_EQ(tree->Text(32, cells, 0, entry), 30 * 2 + 4 + 1);
    EXPECT_EQ(entry.mark_column, 30 * 2 + 3);
    tree->end_out = 1;
    EXPECT_EQ(tree->Text(3, cells, 0, entry), 80);
}

} // namespace
} // namespace mostrel
