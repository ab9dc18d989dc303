// Redrawing and scrolling a picture view of 10,000 items on the emulated VGA.
#include <string>

#include "../drag_walk.h"
#include "editor/create.h"
#include "editor/interactive_transform.h"
#include "editor/items.h"
#include "editor/journal.h"
#include "editor/slots.h"
#include "editor/view.h"
#include "framed_fixture.h"
#include "mostrel/backgrnd.h"
#include "mostrel/events.h"

namespace {

using namespace mostrel;
using namespace mostrel::editor;

const std::string kViewResources = std::string(R"(
*.Mostrel       Anorm    c   15
*.Mostrel       Agrid    c   7
*.Mostrel       CoefX    i   4
*.Mostrel       CoefY    i   4
*.Mostrel       XSpace   i   100
*.Mostrel       YSpace   i   100
)") + bench_mostrel::kFramedResources;

// Lines, circles and filled quadrilaterals spread over 4000 x 3000 units.
PrimList BusyPicture() {
    PrimList list;
    for (int i = 0; i < 10000; ++i) {
        const std::int16_t x = std::int16_t(i * 37 % 4000), y = std::int16_t(i * 53 % 3000);
        Prim* p = PrimCreate(i % 3 == 0 ? kLine : i % 3 == 1 ? kCircle : kFiller);
        if (!p)
            continue;
        const Point pts[4] = {{x, y},
                              {std::int16_t(x + 40), y},
                              {std::int16_t(x + 40), std::int16_t(y + 30)},
                              {x, std::int16_t(y + 30)}};
        int k = 0;
        for (ControlPoint* c = p->head; c && k < 4; c = c->next, ++k) {
            c->x = c->rx = pts[k].x;
            c->y = c->ry = pts[k].y;
        }
        for (; i % 3 == 2 && k < 4; ++k)
            p->AddPoint(pts[k]);
        p->colour = std::int8_t(i % 15);
        p->filling = std::int8_t(i % 12);
        AppendObject(list, p);
    }
    return list;
}

struct ViewScene {
    bench_mostrel::FramedDisplay display;
    PictureView* view = nullptr;
    bool Start(benchmark::State& state) {
        if (!display.Start(state, kViewResources.c_str()))
            return false;
        WinOpen(new BackGrnd, Display());
        PictureSlotsInit("/tmp/");
        view = new PictureView();
        view->items = BusyPicture();
        Control* frame = PictureFrameOpen(Display(), view, "");
        frame->rect = {0, 0, 639, 479};
        frame->Layout(nullptr);
        frame->Update();
        DisplayRedraw(0);
        return true;
    }
    ~ViewScene() {
        while (Display() && Display()->last)
            WindowDestroy(Display()->last);
        PictureSlotsDone();
    }
};

void BM_ViewRedraw10000Items(benchmark::State& state) {
    ViewScene scene;
    if (!scene.Start(state))
        return;
    for (auto _ : state) {
        WinInvalidate(scene.view, nullptr);
    }
}
BENCHMARK(BM_ViewRedraw10000Items)->Unit(benchmark::kMillisecond);

// One arrow-key step, back and forth, each repainting the uncovered strip.
void BM_ViewScrollStep(benchmark::State& state) {
    ViewScene scene;
    if (!scene.Start(state))
        return;
    int direction = 1;
    for (auto _ : state) {
        Event e;
        e.type = kEvKey;
        e.key = direction > 0 ? 0x14D : 0x14B;
        scene.view->HandleEvent(e);
        direction = -direction;
    }
}
BENCHMARK(BM_ViewScrollStep)->Unit(benchmark::kMillisecond);

// Rotating 1,000 selected items with the mouse: a centre click, a press on
// the reference point, one move and the release, then the repaint.
void BM_Rotate1000SelectedItems(benchmark::State& state) {
    ViewScene scene;
    if (!scene.Start(state))
        return;
    // The loop reads the scripted mouse from the event queue.
    EventsInit(1, 1);
    int n = 0;
    for (Prim* p = scene.view->items.head; p && n < 1000; p = p->next, ++n)
        p->selected = 1;
    int turn = 1;
    for (auto _ : state) {
        state.PauseTiming();
        const Point c = scene.view->PicToScreen(Point{2000, 1500});
        auto put = [](std::uint16_t type, int x, int y) {
            Event e;
            e.type = type;
            e.x = std::int16_t(x);
            e.y = std::int16_t(y);
            e.button = 1;
            EventPut(e);
        };
        put(kEvMouseDown, c.x, c.y);
        put(kEvMouseDown, c.x + 100, c.y);
        put(kEvMouseMove, c.x + 100, c.y + 10 * turn);
        put(kEvMouseUp, c.x + 100, c.y + 10 * turn);
        turn = -turn;
        state.ResumeTiming();
        MouseTransform(*scene.view, kRotateKind);
        state.PauseTiming();
        JournalClearUndo(*Pics().current);
        state.ResumeTiming();
    }
    EventsDone(1);
}
BENCHMARK(BM_Rotate1000SelectedItems)->Unit(benchmark::kMillisecond);
// Dragging a control point of one line of the picture: each step is a mouse
// move, the exclusive-or erase and move of the item, and its drawing again
// once the pointer rests. The moves come from an idle task, as a user's would
// between idle turns; the drag ends with Esc, whose repaint of the whole view
// is spread over the steps.
struct DragFeed {
    int left = 0;
    std::int64_t step = 0; // along the walk, from one drag to the next
    Point at{};
};

int FeedDrag(int, IdleTask& task) {
    auto* feed = static_cast<DragFeed*>(task.data);
    if (feed->left <= 0)
        return 0;
    Event e;
    if (--feed->left == 0) {
        e.type = kEvKey;
        e.key = 27;
    } else {
        // A square of 64 pixels swept 2 pixels a step, never twice in a row at one place.
        const walk::Pixel p = walk::Pointer(++feed->step, feed->at.x, feed->at.y, 2);
        e.type = kEvMouseMove;
        e.x = std::int16_t(p.x);
        e.y = std::int16_t(p.y);
    }
    EventPut(e);
    return 1;
}

void BM_DragStep10000Items(benchmark::State& state) {
    constexpr int kSteps = 200;
    ViewScene scene;
    if (!scene.Start(state))
        return;
    EventsInit(1, 1);
    Prim* line = scene.view->items.head;
    line->selected = 1;
    DragFeed feed;
    auto* task = new IdleTask("Drag", FeedDrag, 1, &feed);
    scene.view->MapUpdate();
    feed.at = scene.view->PicToScreen(line->head->pos());
    for (auto _ : state) {
        feed.left = kSteps + 1;
        DragPoint(*scene.view, *line->head, *line, line->head->pos());
    }
    state.counters["ms_per_step"] =
        benchmark::Counter(kSteps / 1000.0, benchmark::Counter::kIsIterationInvariantRate |
                                                benchmark::Counter::kInvert);
    IdleRemove(task, 1);
    EventsDone(1);
}
BENCHMARK(BM_DragStep10000Items)->Unit(benchmark::kMillisecond);

} // namespace
