// The undo journal as a user meets it: items entered, deleted, recoloured,
// copied and pasted through the editor's commands, then "_Undo" and "_Redo"
// by their keys; the journal's counts and the modification counter read off
// the picture's slot.
#include <functional>
#include <string>

#include "case_fixture.h"
#include "editor/panels.h"
#include "mostrel/heap.h"

namespace mostrel::editor::testing {
namespace {

// Drives the editor's undo journal through the same commands and keys a user would use, then
// checks the current picture slot's undo and redo counts, its modification counter and the
// picture's bytes. Each case starts from a picture of points whose x position encodes a letter, so
// the drawing order can be read back as a string. Helpers change the picture through real input:
// menu keys, mouse clicks converted by S, and colour clicks on the panel. Most cases run inside
// one test as a table of closures. Each closure gets a fresh three-point picture and is torn down
// afterwards.
class UndoCaseTest : public CaseTest {
public:
    // Points named by letters: A at x = 1000, B at 2000, and so on.
    PictureView* Letters(const char* names) {
        // Points are appended in the order named, so "ABC" holds A first, with x values 1000, 2000
        // and 3000, all at y = 1000.
        PrimList list;
        for (const char* c = names; *c; ++c)
            AppendObject(list, Make(kPoint, {{std::int16_t(1000 * (*c - 'A' + 1)), 1000}}));
        PictureView* v = OpenAt(list);
        v->levels.mask = 0;
        return v;
    }
    static std::string Order(const PictureView* v) {
        std::string s;
        // Decodes each point's letter from its x value, for example x = 3000 gives 'C'. Any item
        // that is not a point, such as an entered Line, shows as '-'.
        for (const Prim* p = v->items.head; p; p = p->next)
            s += p->type == kPoint ? char('A' + p->head->x / 1000 - 1) : '-';
        return s;
    }
    static void Select(PictureView* v, const char* names) {
        // Every item is assigned a value, so items not named, and all non-points, become
        // deselected rather than keeping their old flag.
        for (Prim* p = v->items.head; p; p = p->next)
            p->selected = p->type == kPoint && std::string(names).find(char('A' + p->head->x / 1000 - 1)) !=
                                                    std::string::npos;
    }
    // A Line entered with two clicks.
    static void EnterLine(PictureView* v, Point from, Point to) {
        // The refresh and settle come before the key, so the command starts from a quiet editor.
        RequestRefresh();
        Settle();
        Key(KeyOf("_NLine"));
        // Each of the two points gets a move, a press and a release at its screen position, which
        // makes the two clicks that place the Line's ends.
        for (Point pic : {from, to}) {
            Mouse(kEvMouseMove, S(v, pic));
            Mouse(kEvMouseDown, S(v, pic));
            Mouse(kEvMouseUp, S(v, pic));
        }
        Settle();
    }
    static PictureSlot& Slot() { return *Pics().current; }
    // The unsigned counter is read as signed 16 bits, so a count below zero after undoing past a
    // save shows as negative. For example, 0xFFFF reads as -1.
    static std::int16_t Mod(const PictureView* v) { return std::int16_t(v->mod_count); }
    // A colour click on the panel.
    static void Colour(int c) {
        RequestRefresh();
        Settle();
        // The value goes to the colour attribute. With items selected it recolours them; with
        // nothing selected it changes the current default.
        PanelValue(c, kAttrColour);
        Settle();
    }
    std::string SaveAs(const char* name) {
        const std::string path = (dir / name).string();
        // The old file is removed first, so a later existence check proves this save wrote it. The
        // path is appended to Names() before "_SaveAs" runs.
        std::filesystem::remove(path);
        Names().push_back(path);
        Do("_SaveAs");
        return path;
    }
};

TEST_F(UndoCaseTest, JournalStepsByTheCommands) {
    struct Row {
        const char* what;
        std::function<void(UndoCaseTest&, PictureView*)> run;
    };
    const Row rows[] = {
        {"an entry pushes one record; undo and redo move it between the lists",
         [](UndoCaseTest&, PictureView* v) {
             EnterLine(v, {1000, 3000}, {5000, 3000});
             // Four items means the three points plus the new Line, and the Line sits at the head
             // of the list.
             ASSERT_EQ(v->items.count, 4);
             EXPECT_EQ(v->items.head->type, kLine);
             EXPECT_EQ(Slot().undo_count, 1);
             EXPECT_EQ(Slot().redo_count, 0);
             EXPECT_EQ(Mod(v), 1);
             // This snapshot is taken after the entry, so that redo can be checked against it byte
             // for byte.
             const auto after = Bytes(v);
             Do("_Undo");
             EXPECT_EQ(Order(v), "ABC");
             EXPECT_EQ(Slot().undo_count, 0);
             EXPECT_EQ(Slot().redo_count, 1);
             EXPECT_EQ(Mod(v), 0);
             Do("_Redo");
             EXPECT_EQ(Bytes(v), after);
             EXPECT_EQ(Slot().undo_count, 1);
             EXPECT_EQ(Slot().redo_count, 0);
             EXPECT_EQ(Mod(v), 1);
         }},
        {"a redo does not clear the redo list",
         [](UndoCaseTest&, PictureView* v) {
             EnterLine(v, {1000, 3000}, {5000, 3000});
             EnterLine(v, {1000, 4000}, {5000, 4000});
             Do("_Undo");
             Do("_Undo");
             // Both entries are on the redo list before any redo runs. Each redo then moves
             // exactly one record back to the undo list.
             ASSERT_EQ(Slot().redo_count, 2);
             Do("_Redo");
             EXPECT_EQ(Slot().undo_count, 1);
             EXPECT_EQ(Slot().redo_count, 1);
             Do("_Redo");
             EXPECT_EQ(Slot().undo_count, 2);
             EXPECT_EQ(v->items.count, 5);
         }},
        {"a new change clears the redo list and redo is then refused",
         [](UndoCaseTest& t, PictureView* v) {
             EnterLine(v, {1000, 3000}, {5000, 3000});
             EnterLine(v, {1000, 4000}, {5000, 4000});
             Do("_Undo");
             // This new entry comes after an undo, so it empties the redo list. The following redo
             // has nothing to apply, beeps once and leaves five items.
             EnterLine(v, {1000, 5000}, {5000, 5000});
             EXPECT_EQ(Slot().redo_count, 0);
             const int beeps = t.Beeps();
             Do("_Redo");
             EXPECT_EQ(t.Beeps(), beeps + 1);
             EXPECT_EQ(v->items.count, 5);
         }},
        {"with empty lists undo and redo beep and change nothing",
         [](UndoCaseTest& t, PictureView* v) {
             const int beeps = t.Beeps();
             Do("_Undo");
             Do("_Redo");
             EXPECT_EQ(t.Beeps(), beeps + 2);
             EXPECT_EQ(Order(v), "ABC");
             EXPECT_EQ(Mod(v), 0);
         }},
        {"a fixed picture refuses undo and keeps its journal",
         [](UndoCaseTest& t, PictureView* v) {
             EnterLine(v, {1000, 3000}, {5000, 3000});
             // While the picture is fixed, undo beeps and the Line stays. After "_FixWin" toggles
             // it back, the same record still undoes.
             Do("_FixWin");
             const int beeps = t.Beeps();
             Do("_Undo");
             EXPECT_EQ(t.Beeps(), beeps + 1);
             EXPECT_EQ(v->items.count, 4);
             Do("_FixWin");
             Do("_Undo");
             EXPECT_EQ(Order(v), "ABC");
         }},
        {"saved, undone, redone: changed, then unchanged again",
         [](UndoCaseTest& t, PictureView* v) {
             EnterLine(v, {1000, 3000}, {5000, 3000});
             t.SaveAs("u.mzl");
             EXPECT_EQ(Mod(v), 0);
             Do("_Undo");
             // Saving set the counter to 0. Undoing one change then counts down to -1, and redoing
             // it returns to 0.
             EXPECT_EQ(Mod(v), -1);
             Do("_Redo");
             EXPECT_EQ(Mod(v), 0);
         }},
        {"a change after undoing past the save is a change for good",
         [](UndoCaseTest& t, PictureView* v) {
             EnterLine(v, {1000, 3000}, {5000, 3000});
             t.SaveAs("u.mzl");
             Do("_Undo");
             EnterLine(v, {1000, 4000}, {5000, 4000});
             // The entry after undoing past the save sets the counter to 0x8000. No later undo or
             // redo moves it away from that value.
             EXPECT_EQ(v->mod_count, 0x8000);
             Do("_Undo");
             Do("_Undo");
             EXPECT_EQ(v->mod_count, 0x8000);
             EXPECT_EQ(Order(v), "ABC");
             Do("_Redo");
             EXPECT_EQ(v->mod_count, 0x8000);
         }},
        {"two changes saved and undone count back below zero, redone back to unchanged",
         [](UndoCaseTest& t, PictureView* v) {
             EnterLine(v, {1000, 3000}, {5000, 3000});
             EnterLine(v, {1000, 4000}, {5000, 4000});
             t.SaveAs("u.mzl");
             Do("_Undo");
             Do("_Undo");
             EXPECT_EQ(Mod(v), -2);
             // The slot reports changed while the counter is nonzero. It still reads changed at -1
             // and becomes unchanged only when the counter is back at 0.
             EXPECT_EQ(SlotChanged(Slot()), 1);
             Do("_Redo");
             EXPECT_EQ(SlotChanged(Slot()), 1);
             Do("_Redo");
             EXPECT_EQ(Mod(v), 0);
             EXPECT_EQ(SlotChanged(Slot()), 0);
         }},
        {"after the oldest change is reclaimed the picture stays changed when the rest is undone",
         [](UndoCaseTest& t, PictureView* v) {
             EnterLine(v, {1000, 3000}, {5000, 3000});
             EnterLine(v, {1000, 4000}, {5000, 4000});
             // Reclaiming drops one record, the oldest undo. The counter stays at 2, so undoing
             // the remaining change leaves it at 1, still changed. The next undo beeps because the
             // first Line's record is gone.
             ASSERT_EQ(HeapReclaim(), 1);
             EXPECT_EQ(Slot().undo_count, 1);
             EXPECT_EQ(Mod(v), 2);
             Do("_Undo");
             EXPECT_EQ(Mod(v), 1);
             EXPECT_EQ(SlotChanged(Slot()), 1);
             EXPECT_EQ(v->items.count, 4);
             const int beeps = t.Beeps();
             Do("_Undo");
             EXPECT_EQ(t.Beeps(), beeps + 1);
             EXPECT_EQ(v->items.count, 4);
         }},
        {"save as of an unchanged picture writes it and leaves it unchanged",
         [](UndoCaseTest& t, PictureView* v) {
             const std::string path = t.SaveAs("n.mzl");
             EXPECT_TRUE(std::filesystem::exists(path));
             EXPECT_EQ(Mod(v), 0);
         }},
        {"a colour that changes nothing leaves lists and counter as they were",
         [](UndoCaseTest&, PictureView* v) {
             EnterLine(v, {1000, 3000}, {5000, 3000});
             // The Line at the head puts A at index 1. Colour(3) on A adds a record, Colour(4)
             // adds another, and the undo moves that one to redo.
             Colour(9); // nothing selected: the default changes
             Select(v, "A");
             Colour(3);
             Colour(4);
             Do("_Undo");
             ASSERT_EQ(Slot().undo_count, 2);
             ASSERT_EQ(Slot().redo_count, 1);
             ASSERT_EQ(Mod(v), 2);
             // A already has colour 3 again, so this click adds no record, keeps the redo list and
             // leaves the counter at 2. The redo that follows still restores 4.
             Colour(3);
             EXPECT_EQ(Slot().undo_count, 2);
             EXPECT_EQ(Slot().redo_count, 1);
             EXPECT_EQ(Mod(v), 2);
             Do("_Redo");
             EXPECT_EQ(At(v, 1)->colour, 4);
             // Restores the default colour that Colour(9) changed.
             Current() = CurrentAttrs{};
         }},
        {"a colour that changes nothing after undoing past the save keeps the picture changed",
         [](UndoCaseTest& t, PictureView* v) {
             Select(v, "A");
             Colour(3);
             t.SaveAs("u.mzl");
             Do("_Undo");
             ASSERT_EQ(Mod(v), -1);
             Select(v, "B");
             // B already has colour 0, so this click records nothing and the counter stays at -1.
             // The redo after it still brings the counter back to 0.
             Colour(0);
             EXPECT_EQ(Mod(v), -1);
             Do("_Redo");
             EXPECT_EQ(Mod(v), 0);
         }},
        {"undo brings back the colour and the selected flag the record saw",
         [](UndoCaseTest&, PictureView* v) {
             Select(v, "B");
             Colour(4);
             // Deselecting happens after the colour record. Undo then restores both B's colour 0
             // and its selected flag, which appears as index 1.
             Do("_DSelAll");
             ASSERT_TRUE(Selected(v).empty());
             Do("_Undo");
             EXPECT_EQ(At(v, 1)->colour, 0);
             EXPECT_EQ(Selected(v), (std::vector<int>{1}));
         }},
        {"each undo and redo builds its inverse from the picture before it",
         [](UndoCaseTest&, PictureView* v) {
             Select(v, "A");
             Colour(4);
             Colour(7);
             std::vector<int> seen;
             for (const char* c : {"_Undo", "_Undo", "_Redo", "_Redo"}) {
                 Do(c);
                 seen.push_back(v->items.head->colour);
             }
             // Colours 4 then 7 give the sequence: undo to 4, undo to 0, redo to 4, redo to 7.
             EXPECT_EQ(seen, (std::vector<int>{4, 0, 4, 7}));
         }},
        {"no fixed limit: a thousand changes are all undone back to the loaded picture",
         [](UndoCaseTest&, PictureView* v) {
             const auto before = Bytes(v);
             Select(v, "A");
             for (int i = 0; i < 1000; ++i)
                 Colour(1 + i % 2);
             EXPECT_EQ(Slot().undo_count, 1000);
             for (int i = 0; i < 1000; ++i)
                 Do("_Undo");
             EXPECT_EQ(Bytes(v), before);
             EXPECT_EQ(Mod(v), 0);
         }},
    };
    for (const Row& row : rows) {
        // Every row starts from its own fresh picture. The shared defaults and the counter are
        // reset before its window is destroyed.
        SCOPED_TRACE(row.what);
        PictureView* v = Letters("ABC");
        row.run(*this, v);
        Current() = CurrentAttrs{};
        Pics().current->view->mod_count = 0;
        WindowDestroy(v->parent);
        Settle();
    }
}

TEST_F(UndoCaseTest, RecordsOfTheItemCommands) {
    struct Row {
        const char* what;
        const char* picture;
        const char* selected;
        const char* command;
        const char* after;
        // Selections are checked as item indices: selected_after after the redo, selected_undone
        // after the undo.
        std::vector<int> selected_after;
        std::vector<int> selected_undone;
    };
    const Row rows[] = {
        {"deleting at 2 and 5", "ABCDEFG", "CF", "_DelSel", "ABDEG", {}, {2, 5}},
        {"to the end of the drawing order", "ABCDEFGHIJ", "DF", "_SelUp", "ABCEGHIJDF", {8, 9}, {3, 5}},
        // Undo only removes the copies: the sources stay deselected.
        {"copies in front, the sources deselected", "ABCDEFGHIJ", "EH", "_Copy", "EHABCDEFGHIJ", {0, 1}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        PictureView* v = Letters(row.picture);
        Select(v, row.selected);
        const auto before = Bytes(v);
        Do(row.command);
        EXPECT_EQ(Order(v), row.after);
        EXPECT_EQ(Slot().undo_count, 1);
        Do("_Undo");
        EXPECT_EQ(Order(v), row.picture);
        EXPECT_EQ(Bytes(v), before);
        EXPECT_EQ(Selected(v), row.selected_undone);
        Do("_Redo");
        EXPECT_EQ(Order(v), row.after);
        EXPECT_EQ(Selected(v), row.selected_after);
        v->mod_count = 0;
        WindowDestroy(v->parent);
        Settle();
    }
}

TEST_F(UndoCaseTest, UndoRemovesACircleBuiltOnATriangle) {
    PrimList list;
    // A six-point closed polyline, selected so that "_OpCirc" works on it. The command adds one
    // item, giving a count of 2.
    Prim* tri = Make(kCPLine, {{0, 0}, {2000, 0}, {4000, 0}, {2000, 1500}, {0, 3000}, {0, 1500}});
    tri->selected = 1;
    AppendObject(list, tri);
    PictureView* v = OpenAt(list);
    const auto before = Bytes(v);
    Do("_OpCirc");
    ASSERT_EQ(v->items.count, 2);
    Do("_Undo");
    EXPECT_EQ(Bytes(v), before);
    v->mod_count = 0;
}

TEST_F(UndoCaseTest, PasteIsOneRecordAndACancelledPasteLeavesNone) {
    PictureView* v = Letters("ABC");
    Select(v, "AB");
    Do("_ClpCopy");
    // The copy leaves A and B deselected. C's recolour that follows is the one record before the
    // pastes.
    ASSERT_TRUE(Selected(v).empty());
    Select(v, "C");
    Colour(3);
    const auto before = Bytes(v);
    // Cancelled by Esc during the move.
    RequestRefresh();
    Settle();
    Key(KeyOf("_ClpPaste"));
    // Key 27 is Esc, pressed while the pasted items are still being moved. It cancels the paste
    // with no record, no byte change and no counter step.
    Key(27);
    Settle();
    EXPECT_EQ(Bytes(v), before);
    EXPECT_EQ(Slot().undo_count, 1);
    EXPECT_EQ(Slot().redo_count, 0);
    EXPECT_EQ(Mod(v), 1);
    // A change for good stays one.
    v->mod_count = 0x8000;
    Key(KeyOf("_ClpPaste"));
    Key(27);
    Settle();
    EXPECT_EQ(v->mod_count, 0x8000);
    EXPECT_EQ(Bytes(v), before);
    v->mod_count = 1;
    // Placed: one record for the whole paste.
    Key(KeyOf("_ClpPaste"));
    // The press, drag and release place the two copied points, giving five items. The whole paste
    // adds only one record, so one undo restores the snapshot.
    Mouse(kEvMouseDown, S(v, {1000, 1000}));
    Mouse(kEvMouseMove, S(v, {1000, 3000}));
    Mouse(kEvMouseUp, S(v, {1000, 3000}));
    Settle();
    ASSERT_EQ(v->items.count, 5);
    EXPECT_EQ(Slot().undo_count, 2);
    Do("_Undo");
    EXPECT_EQ(Bytes(v), before);
    v->mod_count = 0;
}

TEST_F(UndoCaseTest, ReclaimingAndClosingDropRecords) {
    // No records anywhere: nothing to drop, nothing raised.
    PictureView* v = Letters("ABC");
    // With no records in any slot, reclaiming finds nothing and returns 0.
    EXPECT_EQ(HeapReclaim(), 0);
    // Redo records are dropped before undo records, whichever picture has more undo.
    Select(v, "A");
    for (int i = 0; i < 10; ++i)
        Colour(1 + i % 2);
    PictureSlot& first = Slot();
    PictureView* w = Letters("AB");
    PictureSlot& second = Slot();
    Select(w, "A");
    Colour(5);
    Colour(6);
    Do("_Undo");
    ASSERT_EQ(second.redo_count, 1);
    // The second picture's single redo record is dropped even though the first picture holds ten
    // undo records.
    EXPECT_EQ(HeapReclaim(), 1);
    EXPECT_EQ(second.redo_count, 0);
    EXPECT_EQ(second.undo_count, 1);
    EXPECT_EQ(first.undo_count, 10);
    // The oldest redo record is the first one undone: after dropping it the
    // newest redo is left, and the counter stays.
    Do("_Undo");
    // Undoing the second picture's last change leaves it with no undo records. Colours 7 and 8
    // then push two new records, and both are undone.
    Colour(7);
    Colour(8);
    Do("_Undo");
    Do("_Undo");
    ASSERT_EQ(second.redo_count, 2);
    const std::uint16_t mod = w->mod_count;
    // Only the redo record for colour 8 is dropped, and the counter keeps its value. Redo then
    // reapplies colour 7, and a second redo beeps.
    EXPECT_EQ(HeapReclaim(), 1);
    EXPECT_EQ(second.redo_count, 1);
    EXPECT_EQ(w->mod_count, mod);
    Do("_Redo");
    EXPECT_EQ(w->items.head->colour, 7);
    const int beeps = Beeps();
    Do("_Redo");
    EXPECT_EQ(Beeps(), beeps + 1);
    // Only the current picture's change is undone.
    Do("_Undo");
    EXPECT_EQ(w->items.head->colour, 0);
    EXPECT_EQ(first.undo_count, 10);
    // The first picture's A keeps colour 2, the last of its ten clicks, because 1 + 9 % 2 = 2.
    EXPECT_EQ(v->items.head->colour, 2);
    // Closing a picture empties both lists.
    w->mod_count = 0;
    // Closing empties both lists of the second slot and clears its newest-undo pointer.
    Do("_Close");
    EXPECT_EQ(second.undo_count, 0);
    EXPECT_EQ(second.redo_count, 0);
    EXPECT_EQ(second.undo_newest, nullptr);
    v->mod_count = 0;
}

} // namespace
} // namespace mostrel::editor::testing
