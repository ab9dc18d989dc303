// The selection moved, scaled, rotated, stretched, skewed and reflected with
// the mouse, cancelled, repeated and copied; each undone and redone.
#include <functional>
#include <memory>
#include <set>

#include "edit_fixture.h"
#include "editor/background.h"
#include "editor/interactive_transform.h"
#include "editor/items.h"
#include "editor/panels.h"
#include "editor/picture_commands.h"
#include "editor/raster_export.h"
#include "editor/transform.h"
#include "host/event.h"
#include "mostrel/events.h"
#include "mostrel/graphics_driver.h"
#include "mostrel/screen_port.h"
#include "test_files.h"

namespace mostrel::editor::testing {
namespace {

// Drives the editor's selection transformations through commands, mouse events and keys, then
// checks where the selected items end, what the screen shows and what the undo journal records.
// Each case builds a picture, opens a view on it and issues a command. Kinds that turn or scale
// about a point get a centre press at kC before the drag from a reference point to a target.
// Settle lets the event loop finish before the checks, which read the undo and redo counts of the
// current picture and the view's change count.
constexpr Point kC{5000, 5000};

class TransformCommandTest : public EditTest {
protected:
    // The editor starts with copies on; these cases move the items themselves.
    void SetUp() override {
        EditTest::SetUp();
        SetCopyRegime(0);
    }
    void TearDown() override {
        // Copies are switched off here too, so a case that turned them on and then failed an
        // assertion does not leave them on for the next case.
        SetCopyRegime(0);
        EditTest::TearDown();
    }
    // A selected point at x and an unselected line.
    PictureView* Picture(Point x) {
        // The line goes in first, so it is items.head and the selected point is items.tail; Moved
        // and the line checks depend on this order.
        PrimList list;
        AppendObject(list, Make(kLine, {{1000, 9000}, {2000, 9000}}));
        Prim* p = Make(kPoint, {x});
        p->selected = 1;
        AppendObject(list, p);
        return OpenAt(list);
    }
    // Reads the first control point of the last item, which Picture makes the selected point.
    static Point Moved(PictureView* v) { return v->items.tail->head->pos(); }
    // The picture of a point selected at x, the run through the commands and
    // settled: where the point ends and how many undo records there are.
    PictureView* ExpectRun(Point x, const std::function<void(PictureView*)>& run, Point expected,
                           int undo) {
        PictureView* v = Picture(x);
        run(v);
        // Settle drains the queued events, so the transformation has ended or been cancelled
        // before the checks run.
        Settle();
        EXPECT_EQ(Moved(v), expected);
        EXPECT_EQ(Pics().current->undo_count, undo);
        return v;
    }
};

TEST_F(TransformCommandTest, EachKindFollowsTheMouseAndIsUndone) {
    // The first row drags by (1000,500), so a point at (3000,3000) lands at (4000,3500). The
    // reflection's axis runs through (5000,5000) and (5000,6000), the vertical x=5000, so
    // (5300,5200) mirrors to (4700,5200). The scale's reference goes from 1000 to 2000 away from
    // kC, and the row expects an offset of 500 to become 1010.
    struct Case {
        const char* command;
        bool centre;
        Point p1, p2, x, expected;
    } cases[] = {
        {"_MoveS", false, {5000, 5000}, {6000, 5500}, {3000, 3000}, {4000, 3500}},
        {"_ScaleS", true, {6000, 5000}, {7000, 5000}, {5500, 5500}, {6010, 6010}},
        {"_RotatS", true, {6000, 5000}, {6000, 6000}, {6000, 5000}, {5700, 5700}},
        {"_StretS", true, {6000, 5000}, {8000, 5500}, {5100, 5100}, {5303, 5100}},
        {"_SkewS", true, {6000, 5000}, {7000, 5000}, {5000, 6000}, {6020, 6000}},
        {"_SymmS", false, {5000, 5000}, {5000, 6000}, {5300, 5200}, {4700, 5200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        PictureView* v = Picture(c.x);
        // The picture's bytes before the command, handed to UndoRedo to compare against.
        const auto before = Bytes(v);
        Command(c.command);
        if (c.centre)
            Mouse(kEvMouseDown, S(v, kC));
        Drag(v, c.p1, c.p2);
        Settle();
        EXPECT_EQ(Moved(v), c.expected);
        // The unselected line must stay where Picture put it, since only the selection is
        // transformed.
        EXPECT_EQ(v->items.head->head->pos(), (Point{1000, 9000}));
        // A whole drag makes one undo record, not one per mouse move.
        EXPECT_EQ(Pics().current->undo_count, 1);
        UndoRedo(v, before);
        // Each row opens a new view, so its window is destroyed before the next row opens another.
        WindowDestroy(v->parent);
    }
}

// The reference pressed soon after the centre comes as a double click; it is
// a press all the same.
TEST_F(TransformCommandTest, AQuickPressAfterTheCentreIsTheReference) {
    PictureView* v = Picture({6000, 5000});
    Command("_RotatS");
    Mouse(kEvMouseDown, S(v, kC));
    // The reference arrives as kEvDoubleClick rather than kEvMouseDown, yet the rotation ends
    // where the _RotatS row of the first test does, at (5700,5700).
    Mouse(kEvDoubleClick, S(v, {6000, 5000}));
    Mouse(kEvMouseMove, S(v, {6000, 6000}));
    Mouse(kEvMouseUp, S(v, {6000, 6000}));
    Settle();
    EXPECT_EQ(Moved(v), (Point{5700, 5700}));
    EXPECT_EQ(Pics().current->undo_count, 1);
}

TEST_F(TransformCommandTest, CancelledOrInvalidTransformationsChangeNothing) {
    PictureView* v = Picture({5500, 5500});
    const auto before = Bytes(v);
    // Esc while waiting, another button for the centre, a release at a
    // quarter turn, a stretch below a fifth.
    Command("_MoveS");
    // 27 is Esc; pressed while the command waits for its first press, it ends the command.
    Key(27);
    Settle();
    Command("_RotatS");
    // The last argument is the button; a button-2 press for the centre cancels the rotation.
    Mouse(kEvMouseDown, S(v, kC), 2);
    Settle();
    Command("_RotatS");
    Mouse(kEvMouseDown, S(v, kC));
    // The reference (6000,5000) lies (1000,0) from kC. The move through (6000,6000) turns it an
    // eighth, and the move to (5000,6000) a quarter, so the release there must leave nothing
    // changed.
    Mouse(kEvMouseDown, S(v, {6000, 5000}));
    Mouse(kEvMouseMove, S(v, {6000, 6000}));
    Mouse(kEvMouseMove, S(v, {5000, 6000}));
    Mouse(kEvMouseUp, S(v, {5000, 6000}));
    Settle();
    // Esc and the right button during the drag.
    for (bool esc : {true, false}) {
        Command("_MoveS");
        Mouse(kEvMouseDown, S(v, {5000, 5000}));
        Mouse(kEvMouseMove, S(v, {6000, 5000}));
        // Esc or a button-2 press comes after the first move, so the later move and release must
        // then have no effect.
        if (esc)
            Key(27);
        else
            Mouse(kEvMouseDown, S(v, {6000, 5000}), 2);
        Mouse(kEvMouseMove, S(v, {7000, 5000}));
        Mouse(kEvMouseUp, S(v, {7000, 5000}));
        Settle();
    }
    Command("_StretS");
    Mouse(kEvMouseDown, S(v, kC));
    // From kC the reference is 1000 away in x and the target 150, a factor of 0.15, which is below
    // a fifth.
    Drag(v, {6000, 5000}, {5150, 5000});
    Settle();
    // Every step above left the picture's bytes, the undo journal and the change count as they
    // were.
    EXPECT_EQ(Bytes(v), before);
    EXPECT_EQ(Pics().current->undo_count, 0);
    EXPECT_EQ(Pics().current->view->mod_count, 0);
}

// The gaps between the lines of a patterned filling take the view's own
// colour whichever way the picture came on the screen.
TEST_F(TransformCommandTest, AHatchedFillingLooksTheSameAfterLoadMoveUndoAndRedraw) {
    // The picture is built apart from any view and written to disk, so the view comes from
    // OpenPictureFile rather than from OpenAt.
    editor::Picture picture;
    Prim* hatched = Make(kFiller, {{1000, 1000},
                                   {5000, 1000},
                                   {9000, 1000},
                                   {9000, 4000},
                                   {9000, 7000},
                                   {5000, 7000},
                                   {1000, 7000},
                                   {1000, 4000}});
    hatched->filling = 3;
    hatched->colour = 1;
    AppendObject(picture.items, hatched);
    const std::string path = (mostrel::testing::ScratchDir("hatched") / "hatched.mzl").string();
    // Both calls return 1 on success, and nothing below means anything without the loaded view.
    ASSERT_EQ(PictureWrite(picture, path), 1);
    ASSERT_EQ(OpenPictureFile(path), 1);
    PictureView* v = Pics().current->view;
    // The place the program's resources would give the frame.
    Control* frame = v->parent;
    // The frame is sized and laid out before it is invalidated, so the filling is drawn at its
    // final place.
    frame->rect = {0, 0, 639, 479};
    frame->Layout(nullptr);
    frame->Update();
    WinInvalidate(frame, nullptr);
    Settle();
    // The filling's own pixels, wherever the view has put it.
    auto shown = [&] {
        // MapUpdate refreshes the view's mapping first, so PicToScreen gives the filling's current
        // screen rectangle.
        v->MapUpdate();
        const Rect area = v->PicToScreen(Rect{1000, 1000, 9000, 7000});
        const host::FrameBuffer f = machine->snapshot();
        std::vector<std::uint32_t> out;
        for (int y = area.y1; y <= area.y2; ++y)
            for (int x = area.x1; x <= area.x2; ++x)
                out.push_back(f.pixel(x, y));
        return out;
    };
    const auto loaded = shown();
    // Two colours inside the filling: the lines (blue) and the gaps between
    // them, in the view's background (white).
    const Rect inside = v->PicToScreen(Rect{2000, 2000, 8000, 6000});
    // A set, so the check is on which colours appear inside, not on how many pixels have each.
    std::set<std::uint32_t> colours;
    const host::FrameBuffer f = machine->snapshot();
    for (int y = inside.y1; y <= inside.y2; ++y)
        for (int x = inside.x1; x <= inside.x2; ++x)
            colours.insert(f.pixel(x, y));
    // Any third colour in the gaps fails the check.
    EXPECT_EQ(colours, (std::set<std::uint32_t>{0x0000AA, 0xFFFFFF}));

    Run("_SelAll");
    Command("_MoveS");
    // Everything is selected and dragged by (1000,500), so the filling's first point goes from
    // (1000,1000) to (2000,1500).
    Drag(v, {5000, 4000}, {6000, 4500});
    Settle();
    // This is an assertion, because the undo below only means something after a real move.
    ASSERT_EQ(v->items.head->head->pos(), (Point{2000, 1500}));
    Run("_Undo");
    // Deselected so that the capture is taken with nothing selected.
    Run("_DSelAll");
    EXPECT_EQ(shown(), loaded) << "after a move and its undo";
    // _Redraw repaints the whole view, and the filling must still look as it did when loaded.
    Run("_Redraw");
    EXPECT_EQ(shown(), loaded) << "redrawn";
}

TEST_F(TransformCommandTest, LastKindIsRepeated) {
    PictureView* v = Picture({5500, 5500});
    Command("_ScaleS");
    Mouse(kEvMouseDown, S(v, kC));
    Drag(v, {6000, 5000}, {7000, 5000});
    Settle();
    // _LastS repeats the scale kind but not its amount, so it asks again for a centre and a drag.
    // From (5500,5500) the offset 500 becomes 1010, then 2040, which gives (7040,7040).
    Command("_LastS");
    Mouse(kEvMouseDown, S(v, kC));
    Drag(v, {6000, 5000}, {7000, 5000});
    Settle();
    // 202 percent twice about the centre.
    EXPECT_EQ(Moved(v), (Point{7040, 7040}));
    // Each completed scale adds its own record.
    EXPECT_EQ(Pics().current->undo_count, 2);
}

TEST_F(TransformCommandTest, KeysInTheDragAndTheKindRepeated) {
    // Each row starts from a point at (3000,3000) and passes through ExpectRun, which checks where
    // it ends and the undo count.
    struct Case {
        const char* what;
        std::function<void(PictureView*)> run;
        Point expected;
        int undo;
    } cases[] = {
        {"other keys are ignored and Enter ends the drag where it is",
         [](PictureView* v) {
             Command("_MoveS");
             Mouse(kEvMouseDown, S(v, {5000, 5000}));
             Mouse(kEvMouseMove, S(v, {6000, 5500}));
             Key('x');
             // 'x' does nothing. 13 is Enter, which ends the drag at the last move (6000,5500), so
             // the point moves by (1000,500) and the later move and release are ignored.
             Key(13);
             Mouse(kEvMouseMove, S(v, {9000, 9000}));
             Mouse(kEvMouseUp, S(v, {9000, 9000}));
         },
         {4000, 3500},
         1},
        {"at the start the kind repeated is the move",
         [](PictureView* v) {
             // With the kind reset to 0, _LastS acts as a move: there is no centre press, and the
             // (1000,0) drag takes the point to (4000,3000).
             LastTransformKind() = 0;
             Command("_LastS");
             Drag(v, {5000, 5000}, {6000, 5000});
         },
         {4000, 3000},
         1},
        {"the plain move leaves the kind repeated alone",
         [](PictureView* v) {
             Command("_ScaleS");
             // The scale's centre is the point itself, so the point stays at (3000,3000) while the
             // repeated kind becomes the scale.
             Mouse(kEvMouseDown, S(v, {3000, 3000}));
             Drag(v, {4000, 3000}, {5000, 3000});
             Settle();
             // _UCMoveS moves the point by (0,1000) to (3000,4000), and the scale stays the kind
             // that _LastS repeats.
             Command("_UCMoveS");
             Drag(v, {5000, 5000}, {5000, 6000});
             Settle();
             // Scaled again by two about its own place: it stays.
             Command("_LastS");
             Mouse(kEvMouseDown, S(v, {3000, 4000}));
             Drag(v, {4000, 4000}, {5000, 4000});
         },
         {3000, 4000},
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every row gets a new picture, and its window is closed afterwards.
        PictureView* v = ExpectRun({3000, 3000}, c.run, c.expected, c.undo);
        WindowDestroy(v->parent);
    }
}

TEST_F(TransformCommandTest, TheCopyRegimeMovesCopiesInOneStep) {
    PictureView* v = Picture({3000, 3000});
    const auto before = Bytes(v);
    // With copies on, the move leaves the selected point in place and moves a copy of it.
    SetCopyRegime(1);
    Command("_MoveS");
    Drag(v, {5000, 5000}, {6000, 5000});
    Settle();
    // There are three items: the line, the source point and the copy. The copy goes to the front,
    // items.head, moved by (1000,0) and carrying the selection, while the source at the tail is
    // unmoved and deselected.
    ASSERT_EQ(v->items.count, 3);
    EXPECT_EQ(v->items.head->head->pos(), (Point{4000, 3000}));
    EXPECT_EQ(v->items.tail->head->pos(), (Point{3000, 3000}));
    EXPECT_EQ(v->items.head->selected, 1);
    EXPECT_EQ(v->items.tail->selected, 0);
    // Making the copy and moving it share one undo record.
    EXPECT_EQ(Pics().current->undo_count, 1);
    UndoRedo(v, before);
    // Cancelled: picture and journal as before the command, redo included.
    Run("_Undo");
    Run("_SelAll");
    const auto undone = Bytes(v);
    Command("_MoveS");
    Key(27);
    Settle();
    // Esc before any press keeps the bytes, the two items, the redo record and the selection of
    // both.
    EXPECT_EQ(Bytes(v), undone);
    EXPECT_EQ(v->items.count, 2);
    EXPECT_EQ(Pics().current->undo_count, 0);
    EXPECT_EQ(Pics().current->redo_count, 1);
    EXPECT_EQ(Selected(v), (std::vector<int>{0, 1}));
    // The plain move never copies.
    Command("_UCMoveS");
    Drag(v, {5000, 5000}, {5000, 6000});
    Settle();
    EXPECT_EQ(v->items.count, 2);
    // No beep: with copies on, the plain move is still accepted.
    EXPECT_EQ(Beeps(), 0);
    EXPECT_EQ(Pics().current->undo_count, 1);
    // Both selected items moved by (0,1000), so the point, last in the list, goes from (3000,3000)
    // to (3000,4000).
    EXPECT_EQ(Moved(v), (Point{3000, 4000}));
}

// The emulated mouse as a user moves it: the items follow every move over
// the background picture, and the last move decides, not the place where the
// button is let go.
TEST_F(TransformCommandTest, TheItemsFollowTheMouseAndTheLastMoveDecides) {
    PictureView* v = Picture({3000, 3000});
    const auto dir = mostrel::testing::ScratchDir("follow");
    PixelImage back;
    back.width = 200;
    back.height = 120;
    // Each pixel's value is 1 plus its column divided by 20: ten bands of 20 columns, with values
    // 1 to 10.
    for (int i = 0; i < 200 * 120; ++i)
        back.pixels.push_back(std::uint8_t(1 + (i % 200) / 20));
    // WriteRasterFile returns null on success.
    ASSERT_EQ(WriteRasterFile(RasterKind::kPcx, back, (dir / "back.pcx").string()), nullptr);
    ASSERT_TRUE(BackgroundAttach(*v, (dir / "pic.mzl").string(), "back.pcx", BackgroundKind::kPcx));
    WinInvalidate(v, nullptr);
    Settle();
    // The screen place of picture point (15000,10000), read during the drag to see that the
    // background still shows there.
    const Point raster_at = S(v, {15000, 10000});
    int shown_during = -1;
    // Pushes one host event and waits. Presses and releases carry button 1 and moves carry 0,
    // while buttons holds the mask of buttons down, so a drag move reports button 1 held.
    auto host_mouse = [&](host::EventType type, Point pic, std::uint8_t buttons) {
        const Point at = S(v, pic);
        display.push({.type = type,
                      .x = at.x,
                      .y = at.y,
                      .button = std::uint8_t(type == host::EventType::MouseMove ? 0 : 1),
                      .buttons = buttons});
        display.wait(30);
    };
    Point during{0, 0};
    // The command is waiting for its press before the window system moves the
    // mouse: an idle editor would otherwise take the moves itself.
    Command("_MoveS");
    host_mouse(host::EventType::MouseMove, {5000, 5000}, 0);
    host_mouse(host::EventType::MouseDown, {5000, 5000}, 1);
    host_mouse(host::EventType::MouseMove, {6000, 5500}, 1);
    // This runs through display.call while the button is still down, so the point has already
    // followed the first move to (4000,3500).
    display.call([&] {
        during = Moved(v);
        shown_during = Screen().driver->DrvGetPixel(raster_at.x, raster_at.y);
    });
    host_mouse(host::EventType::MouseMove, {7000, 5000}, 1);
    // Let go at a place no move reported.
    host_mouse(host::EventType::MouseUp, {9000, 9000}, 0);
    // Up to 2000 turns of the loop until the host script is used up; the assertion stops the test
    // if it never is.
    for (int i = 0; i < 2000 && !display.script_done(); ++i)
        Settle();
    ASSERT_TRUE(display.script_done());
    Settle();
    EXPECT_EQ(during, (Point{4000, 3500}));
    // The expectation puts picture x 15000 on raster column 150, whose band is 1+150/20 = 8.
    EXPECT_EQ(shown_during, 1 + 150 / 20);
    // The last move, (7000,5000), is 2000 in x from the press, so the point goes from (3000,3000)
    // to (5000,3000); the release at (9000,9000) is not used.
    EXPECT_EQ(Moved(v), (Point{5000, 3000}));
    EXPECT_EQ(Pics().current->undo_count, 1);
    // A rotation taken to a quarter turn only as the button goes up completes
    // at its last valid place.
    PictureView* r = Picture({5500, 5000});
    Command("_RotatS");
    Mouse(kEvMouseDown, S(r, kC));
    Mouse(kEvMouseDown, S(r, {6000, 5000}));
    Mouse(kEvMouseMove, S(r, {6000, 6000}));
    Mouse(kEvMouseUp, S(r, {5000, 6000}));
    Settle();
    // The last move turned the reference an eighth about kC, and the quarter turn at the release
    // is not taken, so (500,0) from the centre becomes (350,350).
    EXPECT_EQ(Moved(r), (Point{5350, 5350}));
}

// Posts the rest of a script on the first idle turn, so that the loop has
// drawn its guides at the pointer first.
struct IdleScript {
    // All the events are posted on one turn and then cleared.
    std::vector<Event> events;
    bool armed = false;
    int turns = 0;
    // Returns 0 until the script is armed and its third idle turn has come, and 1 on the turn it
    // posts. The || stops at !armed, so turns only counts once the script is armed, and once the
    // events are posted it keeps returning 0.
    static int Run(int, IdleTask& task) {
        auto* s = static_cast<IdleScript*>(task.data);
        if (!s->armed || ++s->turns < 3 || s->events.empty())
            return 0;
        for (const Event& e : s->events)
            EventPut(e);
        s->events.clear();
        return 1;
    }
};

TEST_F(TransformCommandTest, TheReferenceIsWhereTheGuidesWereDrawn) {
    PictureView* v = Picture({5100, 5100});
    // The stretch shows a guide across the direction to the pointer; the
    // press lands a little beside where it was drawn.
    MouseSetPos(S(v, {6000, 5000}));
    IdleScript script;
    for (auto [type, at] :
         {std::pair{kEvMouseDown, Point{6200, 5000}}, std::pair{kEvMouseMove, Point{8000, 5500}},
          std::pair{kEvMouseUp, Point{8000, 5500}}}) {
        Event e;
        e.type = type;
        const Point s = S(v, at);
        e.x = s.x;
        e.y = s.y;
        e.button = 1;
        script.events.push_back(e);
    }
    // The script is passed as the task's data, which Run reads back through task.data.
    IdleTask task("script", IdleScript::Run, 200, &script);
    Command("_StretS");
    Mouse(kEvMouseDown, S(v, kC));
    // Armed only after the centre press, so its turns are counted while the stretch waits for its
    // reference.
    script.armed = true;
    Settle();
    EXPECT_TRUE(script.events.empty());
    // This is the end of the _StretS row of the first test, whose reference was (6000,5000). The
    // reference is where the guide was drawn, not the press at (6200,5000).
    EXPECT_EQ(Moved(v), (Point{5303, 5100}));
}

} // namespace
} // namespace mostrel::editor::testing

namespace mostrel::editor::testing {
namespace {

TEST_F(TransformCommandTest, TheSelectionShowsWhileItWaitsAndOnlyWhereItIsWhileDragged) {
    PrimList list;
    Prim* line = Make(kLine, {{3000, 3000}, {6000, 3000}});
    line->selected = 1;
    AppendObject(list, line);
    PictureView* v = OpenAt(list);
    Settle();
    Redraw();
    auto ink = [&](Point pic) {
        const Point s = S(v, pic);
        return Screen().driver->DrvGetPixel(s.x, s.y);
    };
    // Picture point (4500,4000) lies off the line, so it shows the paper colour; (4500,3000) lies
    // on the line and must differ.
    const int paper = ink({4500, 4000});
    ASSERT_NE(ink({4500, 3000}), paper);
    auto host_mouse = [&](host::EventType type, Point pic, std::uint8_t buttons) {
        const Point at = S(v, pic);
        display.push({.type = type,
                      .x = at.x,
                      .y = at.y,
                      .button = std::uint8_t(type == host::EventType::MouseMove ? 0 : 1),
                      .buttons = buttons});
        display.wait(30);
    };
    // The reads start at paper, so one that never runs fails its NE check; dragged_left starts at
    // -1, so it fails its EQ check.
    int waiting_centre = paper, waiting_press = paper, dragged_kept = paper, dragged_left = -1;
    Command("_ScaleS");
    display.wait(30);
    // A repaint the window system asks for meanwhile shows the same.
    display.call([&] { WinInvalidate(v, nullptr); });
    display.wait(30);
    display.call([&] { waiting_centre = ink({4500, 3000}); });
    // The centre is the line's left end, and the middle of the line is read again while the
    // command waits for the reference.
    host_mouse(host::EventType::MouseDown, {3000, 3000}, 1);
    host_mouse(host::EventType::MouseUp, {3000, 3000}, 0);
    display.wait(300);
    display.call([&] { waiting_press = ink({4500, 3000}); });
    // Scaled to the half about its left end: the right half is left blank.
    host_mouse(host::EventType::MouseDown, {6000, 3000}, 1);
    host_mouse(host::EventType::MouseMove, {5000, 3000}, 1);
    // The reference is 3000 from the centre and the target 1500, a factor of a half, so the line
    // runs from 3000 to 4500; 4000 lies on it and 5500 past its end.
    host_mouse(host::EventType::MouseMove, {4500, 3000}, 1);
    display.call([&] {
        dragged_kept = ink({4000, 3000});
        dragged_left = ink({5500, 3000});
    });
    // Esc ends the drag, so no undo record remains.
    display.key(host::scan::Escape);
    display.wait(30);
    for (int i = 0; i < 2000 && !display.script_done(); ++i)
        Settle();
    ASSERT_TRUE(display.script_done());
    Settle();
    EXPECT_NE(waiting_centre, paper);
    EXPECT_NE(waiting_press, paper);
    EXPECT_NE(dragged_kept, paper);
    EXPECT_EQ(dragged_left, paper);
    EXPECT_EQ(Pics().current->undo_count, 0);
}

} // namespace
} // namespace mostrel::editor::testing

namespace mostrel::editor::testing {
namespace {

// The shapes of curves, a refused turn of a group's handle, and the
// commands' refusals, cancels and journal, row by row.
TEST_F(TransformCommandTest, TransformationRows) {
    // Shapes of curves: the identity of a copy normalises them, a reflection
    // keeps a circle round.
    struct ShapeRow {
        const char* what;
        Shape from, want;
        bool reflect;
    } shapes[] = {
        {"a flat ellipse copied", {20, 0, 80}, {25, 0, 100}, false},
        {"a slanted ellipse copied", {40, 20, 60}, {44, 22, 66}, false},
        {"a shape too small to normalise", {5, 0, 5}, {5, 0, 5}, false},
        {"a small circle copied", {10, 0, 10}, {50, 0, 50}, false},
        {"a circle reflected", {50, 0, 50}, {50, 0, 50}, true},
    };
    // Each row makes a circle item, sets its shape, and then either clones it at (0,0) or reflects
    // it before the three fields are compared. A copy turns {20,0,80} into {25,0,100}, while
    // {5,0,5} comes back unchanged.
    for (const ShapeRow& r : shapes) {
        SCOPED_TRACE(r.what);
        std::unique_ptr<Prim> e(Make(kCircle, {{0, 0}, {20, 0}}));
        e->shape = r.from;
        std::unique_ptr<Prim> out;
        if (r.reflect) {
            Transformation t;
            // BuildReflect returns 1 on success; the axis runs through (0,0) and (0,100).
            ASSERT_EQ(BuildReflect({}, {0, 0}, {0, 100}, t), 1);
            e->Remember();
            e->Transform(t);
        } else {
            // The clone is owned by out, and a null clone fails the assertion.
            out.reset(PrimClone(*e, {0, 0}));
            ASSERT_TRUE(out);
        }
        const Prim& got = r.reflect ? *e : *out;
        EXPECT_EQ((std::vector<int>{got.shape.a, got.shape.b, got.shape.c}),
                  (std::vector<int>{r.want.a, r.want.b, r.want.c}));
    }

    // A group's top right handle taken to a quarter turn: refused, the group
    // stays.
    {
        auto* group = static_cast<BlockPrim*>(PrimCreate(kBlock));
        // owner frees the group when the block ends.
        std::unique_ptr<Prim> owner(group);
        AppendObject(group->members, Make(kLine, {{0, 0}, {200, 0}}));
        AppendObject(group->members, Make(kLine, {{0, 0}, {0, 200}}));
        group->Refresh(nullptr, nullptr);
        ControlPoint* corner = group->PointAt(2);
        const Point centre = group->head->pos(), from = corner->pos();
        group->RememberPoint(corner);
        // square is from turned a quarter about the group's first point: the offset (dx,dy)
        // becomes (-dy,dx).
        const Point square{std::int16_t(centre.x + (from.y - centre.y) * -1),
                           std::int16_t(centre.y + (from.x - centre.x))};
        // MovePoint returns 0 for the refusal, and neither the handle nor the first member's end
        // at (200,0) moves.
        EXPECT_EQ(group->MovePoint(corner, square, from), 0);
        EXPECT_EQ(corner->pos(), from);
        EXPECT_EQ(group->members.head->tail->pos(), (Point{200, 0}));
    }

    // The commands as the user gives them.
    struct Flow {
        // Each flow starts from a point at (6000,5000), one reference length from kC, and states
        // its end, its undo and redo counts and the view's change count.
        const char* what;
        std::function<void(PictureView*)> run;
        Point expected;
        int undo, redo, changes; // changes: the picture's change count after
    } flows[] = {
        {"the kind repeated is set even when the transformation was cancelled",
         [](PictureView* v) {
             // The rotation is cancelled at once, yet _LastS then rotates, so (1000,0) from kC
             // ends at (5700,5700), as in the first test.
             Command("_RotatS");
             Key(27);
             Settle();
             Command("_LastS");
             Mouse(kEvMouseDown, S(v, kC));
             Drag(v, {6000, 5000}, {6000, 6000});
         },
         {5700, 5700},
         1,
         0,
         1},
        {"a cancel keeps the redo record the picture had",
         [](PictureView* v) {
             // The move and its undo leave one redo record and the point back at (6000,5000); the
             // cancelled scale must keep that record and count no change.
             Command("_MoveS");
             Drag(v, {5000, 5000}, {5500, 5000});
             Settle();
             Run("_Undo");
             Command("_ScaleS");
             Mouse(kEvMouseDown, S(v, kC));
             Mouse(kEvMouseDown, S(v, {7000, 5000}));
             Mouse(kEvMouseMove, S(v, {8000, 5000}));
             Key(27);
         },
         {6000, 5000},
         0,
         1,
         0},
        {"a completed move clears the redo records and counts one change",
         [](PictureView* v) {
             Command("_MoveS");
             Drag(v, {5000, 5000}, {5500, 5000});
             Settle();
             Run("_Undo");
             // This move by (0,300) completes after an undo, so the redo record goes and the
             // change count is one.
             Command("_MoveS");
             Drag(v, {5000, 5000}, {5000, 5300});
         },
         {6000, 5300},
         1,
         0,
         1},
        {"the window system taking the state back while waiting cancels",
         [](PictureView* v) {
             Command("_MoveS");
             Event back;
             // kEvStateBack while the command waits ends it, so the drag that follows moves
             // nothing.
             back.type = kEvStateBack;
             EventPut(back);
             Settle();
             Drag(v, {5000, 5000}, {5500, 5000});
         },
         {6000, 5000},
         0,
         0,
         0},
        {"the window system taking the state back in the drag cancels",
         [](PictureView* v) {
             Command("_MoveS");
             Mouse(kEvMouseDown, S(v, {5000, 5000}));
             Mouse(kEvMouseMove, S(v, {5500, 5000}));
             // The same event in mid-drag cancels the drag, and the later move and release do
             // nothing.
             Event back;
             back.type = kEvStateBack;
             EventPut(back);
             Mouse(kEvMouseMove, S(v, {6000, 5000}));
             Mouse(kEvMouseUp, S(v, {6000, 5000}));
         },
         {6000, 5000},
         0,
         0,
         0},
        {"a scale taken out and back leaves the item exactly where it was",
         [](PictureView* v) {
             Command("_ScaleS");
             Mouse(kEvMouseDown, S(v, kC));
             Mouse(kEvMouseDown, S(v, {6000, 5000}));
             Mouse(kEvMouseMove, S(v, {7000, 5000}));
             // The drag goes out to a factor of 2 and back to the reference itself, a factor of 1.
             // The point ends exactly at (6000,5000), yet the completed scale still makes one
             // record and one change.
             Mouse(kEvMouseMove, S(v, {6500, 5300}));
             Mouse(kEvMouseMove, S(v, {6000, 5000}));
             Mouse(kEvMouseUp, S(v, {6000, 5000}));
         },
         {6000, 5000},
         1,
         0,
         1},
    };
    for (const Flow& f : flows) {
        SCOPED_TRACE(f.what);
        PictureView* v = ExpectRun({6000, 5000}, f.run, f.expected, f.undo);
        EXPECT_EQ(Pics().current->redo_count, f.redo);
        EXPECT_EQ(v->mod_count, f.changes);
        WindowDestroy(v->parent);
    }

    // Refused with nothing selected in the mask or on a fixed picture.
    const char* const commands[] = {"_MoveS", "_ScaleS", "_RotatS", "_StretS",
                                    "_SkewS", "_SymmS",  "_LastS",  "_UCMoveS"};
    // false clears the point's selection and true fixes the picture. Each of the eight commands
    // must then beep once and leave the bytes and journal untouched.
    for (bool fixed : {false, true}) {
        PictureView* v = Picture({6000, 5000});
        if (fixed)
            Run("_FixWin");
        else
            v->items.tail->selected = 0;
        const auto before = Bytes(v);
        for (const char* c : commands) {
            SCOPED_TRACE(std::string(c) +
                         (fixed ? " on a fixed picture" : " with nothing selected"));
            const int beeps = Beeps();
            Command(c);
            // The drag is sent anyway; with the command refused it must change nothing.
            Drag(v, {5000, 5000}, {5500, 5000});
            Settle();
            EXPECT_EQ(Beeps(), beeps + 1);
            EXPECT_EQ(Bytes(v), before);
            EXPECT_EQ(Pics().current->undo_count, 0);
        }
        WindowDestroy(v->parent);
    }

    // Copies made on a picture already counted as changed past its save:
    // it stays so.
    {
        PictureView* v = Picture({6000, 5000});
        SetCopyRegime(1);
        // The change count is set by hand; the copy and move add a third item but leave the count
        // at this value.
        v->mod_count = 0x8000;
        Command("_MoveS");
        Drag(v, {5000, 5000}, {5500, 5000});
        Settle();
        EXPECT_EQ(v->items.count, 3);
        EXPECT_EQ(v->mod_count, 0x8000);
        SetCopyRegime(0);
        WindowDestroy(v->parent);
    }
}

} // namespace
} // namespace mostrel::editor::testing

namespace mostrel::editor::testing {
namespace {

// Two selected lines and an unselected one on the level of the mask, and a
// selected line on another level.
TEST_F(TransformCommandTest, CopiesTheMaskAndClicksWithoutADrag) {
    // Four lines at y 1000 to 4000. All but the third are selected, and the fourth lies on level
    // 0x0002 while the view's mask shows only 0x0001.
    auto picture = [&] {
        PrimList list;
        for (int i = 0; i < 4; ++i) {
            const std::int16_t y = std::int16_t(1000 * (i + 1));
            Prim* p = Make(kLine, {{1000, y}, {2000, y}});
            p->selected = i != 2;
            p->levels = i == 3 ? 0x0002 : 0x0001;
            AppendObject(list, p);
        }
        PictureView* v = OpenAt(list);
        v->levels.mask = 0x0001;
        return v;
    };
    // Collects each item's first point from front to back.
    auto starts = [](PictureView* v) {
        std::vector<Point> at;
        for (Prim* p = v->items.head; p; p = p->next)
            at.push_back(p->head->pos());
        return at;
    };
    struct Row {
        const char* what;
        int copies;
        std::function<void(PictureView*)> run;
        std::vector<Point> starts; // each item's first point, front first
        std::vector<int> selected;
        int undo, changes;
    } rows[] = {
        {"copies of the mask's selection are moved, in their order, the sources stay",
         1,
         [](PictureView* v) {
             Command("_MoveS");
             Drag(v, {5000, 5000}, {6000, 5000});
         },
         {{2000, 1000}, {2000, 2000}, {1000, 1000}, {1000, 2000}, {1000, 3000}, {1000, 4000}},
         {0, 1, 5},
         1,
         1},
        {"the kind repeated works on copies too",
         1,
         [](PictureView* v) {
             Command("_SkewS");
             Key(27);
             Settle();
             Command("_LastS");
             Mouse(kEvMouseDown, S(v, {5000, 5000}));
             Drag(v, {6000, 5000}, {7000, 5000});
         },
         {{-3080, 1000}, {-2060, 2000}, {1000, 1000}, {1000, 2000}, {1000, 3000}, {1000, 4000}},
         {0, 1, 5},
         1,
         1},
        {"a cancelled rotation of copies gives the selection back",
         1,
         [](PictureView* v) {
             Command("_RotatS");
             Mouse(kEvMouseDown, S(v, {5000, 5000}));
             // Esc after the centre press leaves no copies, and the three selected items are as
             // they were.
             Key(27);
         },
         {{1000, 1000}, {1000, 2000}, {1000, 3000}, {1000, 4000}},
         {0, 1, 3},
         0,
         0},
        {"Enter without a move changes nothing",
         0,
         [](PictureView* v) {
             Command("_MoveS");
             Mouse(kEvMouseDown, S(v, {5000, 5000}));
             // Enter straight after the press, with no move, leaves no record and no change.
             Key(13);
         },
         {{1000, 1000}, {1000, 2000}, {1000, 3000}, {1000, 4000}},
         {0, 1, 3},
         0,
         0},
        {"another button instead of the reference cancels",
         0,
         [](PictureView* v) {
             Command("_MoveS");
             // A button-2 press for the reference cancels the move.
             Mouse(kEvMouseDown, S(v, {5000, 5000}), 2);
         },
         {{1000, 1000}, {1000, 2000}, {1000, 3000}, {1000, 4000}},
         {0, 1, 3},
         0,
         0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        PictureView* v = picture();
        // The copy regime is set per row and put back to off afterwards, so the next row starts
        // with copies off.
        SetCopyRegime(r.copies);
        r.run(v);
        Settle();
        EXPECT_EQ(starts(v), r.starts);
        EXPECT_EQ(Selected(v), r.selected);
        EXPECT_EQ(Pics().current->undo_count, r.undo);
        EXPECT_EQ(v->mod_count, r.changes);
        SetCopyRegime(0);
        WindowDestroy(v->parent);
    }
}

} // namespace
} // namespace mostrel::editor::testing
