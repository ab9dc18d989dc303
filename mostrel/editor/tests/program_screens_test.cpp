// What the screen shows while a user works on the example picture: the view
// after a delete and its undo, the band of a selection by rectangle while it
// is dragged, and an entry's prompt and points while other windows lie under
// the pointer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/prim.h"
#include "editor/slots.h"
#include "editor/view.h"
#include "editor_fixture.h"
#include "host/png.h"
#include "mostrel/window.h"
#include "program_fixture.h"

namespace mostrel::editor::testing {
namespace {

namespace scan = host::scan;

class ProgramScreenTest : public ScriptedProgramTest {
protected:
    // The screen saved under the name, read back.
    host::FrameBuffer Screen(const std::string& name) {
        auto frame = host::read_png((dir / name).string());
        EXPECT_TRUE(frame) << name;
        return frame ? *frame : host::FrameBuffer{};
    }
    // The pixels that differ inside the rectangle.
    static std::vector<Point> Changed(const host::FrameBuffer& a, const host::FrameBuffer& b,
                                      const Rect& r) {
        std::vector<Point> out;
        for (int y = r.y1; y <= r.y2; ++y)
            for (int x = r.x1; x <= r.x2; ++x)
                if (a.row(y)[x] != b.row(y)[x])
                    out.push_back({std::int16_t(x), std::int16_t(y)});
        return out;
    }
    // The view's pixels on the screen, kept while the program runs.
    void KeepViewArea(host::HeadlessDisplay& script) {
        script.call([this] {
            PictureView* v = Pics().view;
            ASSERT_NE(v, nullptr);
            view = WinArea(v);
            ASSERT_TRUE(WinClip(v, view));
        });
    }
    Rect view{0, 0, -1, -1};
};

// Everything deleted leaves the view empty; undone, the view shows the items
// again as they were, selected, with nothing stale.
TEST_F(ProgramScreenTest, DeletingAndUndoingRepaintTheView) {
    AnsweringDisplay display;
    display.script.wait(300);
    Shot(display.script, "unselected.png");
    With(display.script, scan::LeftCtrl, scan::A);
    display.script.wait(200);
    KeepViewArea(display.script);
    Shot(display.script, "selected.png");
    display.script.key(scan::Delete);
    display.script.wait(200);
    Shot(display.script, "deleted.png");
    With(display.script, scan::LeftAlt, scan::Backspace);
    display.script.wait(200);
    Shot(display.script, "undone.png");
    ASSERT_EQ(Run(display, {"example.mzl"}), 0);
    ASSERT_FALSE(view.empty());
    const auto selected = Screen("selected.png"), deleted = Screen("deleted.png"),
               undone = Screen("undone.png");
    // One colour all over: nothing of the items or their handles is left.
    const std::uint32_t ground = deleted.row(view.y1)[view.x1];
    int others = 0;
    for (int y = view.y1; y <= view.y2; ++y)
        for (int x = view.x1; x <= view.x2; ++x)
            others += deleted.row(y)[x] != ground;
    EXPECT_EQ(others, 0);
    EXPECT_FALSE(Changed(selected, deleted, view).empty());
    EXPECT_TRUE(Changed(selected, undone, view).empty());
}

// The band of a selection by rectangle follows the pointer while the button
// is held.
TEST_F(ProgramScreenTest, TheSelectionBandFollowsThePointer) {
    AnsweringDisplay display;
    display.script.wait(300);
    Shot(display.script, "before_band.png");
    With(display.script, scan::LeftCtrl, scan::R);
    display.script.wait(200);
    display.script.move(100, 100);
    display.script.wait(100);
    display.script.push({.type = host::EventType::MouseDown,
                         .x = 100,
                         .y = 100,
                         .button = host::kButtonLeft,
                         .buttons = host::kButtonLeft});
    display.script.wait(100);
    display.script.push(
        {.type = host::EventType::MouseMove, .x = 300, .y = 200, .buttons = host::kButtonLeft});
    display.script.wait(200);
    Shot(display.script, "band.png");
    display.script.push({.type = host::EventType::MouseUp,
                         .x = 300,
                         .y = 200,
                         .button = host::kButtonLeft,
                         .buttons = 0});
    display.script.wait(200);
    Shot(display.script, "after_band.png");
    KeepViewArea(display.script);
    ASSERT_EQ(Run(display, {"example.mzl"}), 0);
    const auto before = Screen("before_band.png"), band = Screen("band.png"),
               after = Screen("after_band.png");
    // Only the outline from the press to the pointer changes, and only every
    // other few pixels of it: a dashed frame.
    const auto changed = Changed(before, band, view);
    for (const Point& p : changed)
        EXPECT_TRUE(((p.x == 100 || p.x == 300) && p.y >= 100 && p.y <= 200) ||
                    ((p.y == 100 || p.y == 200) && p.x >= 100 && p.x <= 300))
            << p.x << "," << p.y;
    const std::size_t outline = 2 * 201 + 2 * 99;
    EXPECT_GT(changed.size(), outline / 4);
    EXPECT_LT(changed.size(), outline * 9 / 10);
    // Gone once the button is up; nothing lay wholly inside.
    EXPECT_TRUE(Changed(before, after, view).empty());
}

// An entry's prompt counts the points; a press on the menu bar while the
// entry runs places the point there and opens no menu.
TEST_F(ProgramScreenTest, AnEntryOwnsThePointerUntilItEnds) {
    AnsweringDisplay display;
    std::string first, second;
    display.script.wait(300);
    With(display.script, scan::LeftAlt, scan::L);
    display.script.move(200, 200);
    display.script.wait(200);
    display.script.call([&] { first = PromptText(); });
    display.script.click(200, 200);
    display.script.wait(400);
    display.script.move(250, 220);
    display.script.wait(200);
    display.script.call([&] { second = PromptText(); });
    Shot(display.script, "entry.png");
    display.script.move(20, 5);
    display.script.wait(200);
    display.script.click(20, 5);
    display.script.wait(400);
    Shot(display.script, "menu_press.png");
    // The line now stands first: what it ends on, and where the press was.
    struct Placed {
        int type = -1;
        Point end{}, expected{};
    };
    auto placed = [&](Placed& out, Point press) {
        display.script.call([&out, press] {
            PictureView* v = Pics().view;
            ASSERT_NE(v, nullptr);
            out.type = v->items.head->type;
            out.end = v->items.head->tail->pos();
            v->MapUpdate();
            out.expected = v->ScreenToPic(press);
        });
    };
    Placed on_menu, on_panel;
    placed(on_menu, {20, 5});
    // Again with the second press on the colour panel's dark red: the
    // current colour stays as it was.
    With(display.script, scan::LeftAlt, scan::L);
    display.script.click(200, 250);
    display.script.wait(400);
    display.script.move(565, 78);
    display.script.wait(200);
    display.script.click(565, 78);
    display.script.wait(400);
    Shot(display.script, "panel_press.png");
    placed(on_panel, {565, 78});
    int colour = -1;
    display.script.call([&] { colour = Current().colour; });
    ASSERT_EQ(Run(display, {"example.mzl"}), 0);
    EXPECT_EQ(first, "Отрезок: точка 1 из 2");
    EXPECT_EQ(second, "Отрезок: точка 2 из 2");
    for (const Placed* p : {&on_menu, &on_panel}) {
        EXPECT_EQ(p->type, kLine);
        EXPECT_EQ(p->end, p->expected);
    }
    EXPECT_EQ(colour, 0);
}

} // namespace
} // namespace mostrel::editor::testing
