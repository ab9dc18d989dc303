// Selection queries, picking and selection by click and band.
#include "editor/selection.h"

#include <algorithm>
#include <cstdio>

#include "editor/commands.h"
#include "editor/create.h"
#include "editor/main_loop.h"
#include "editor/measure.h"
#include "editor/slots.h"
#include "mostrel/events.h"
#include "mostrel/prompt.h"

namespace mostrel::editor {

namespace {

constexpr std::uint16_t kEsc = 27;
constexpr std::uint16_t kEnter = 13;

// An item is a candidate only when it lies in the view's mask, its type passes the selection-type
// filter and its selected flag differs from the wanted state; with state 1 only unselected items
// qualify, so items already in the wanted state are never touched again.
bool Candidate(const PictureView& view, const Prim& p, int state) {
    return view.InMask(p) && PassesTypeFilter(p.type) && int(p.selected) != state;
}

// ItemHandles is called while the flag still holds its old value; only then is the new state
// stored.
void SetSelected(PictureView& view, Prim& p, int select) {
    view.ItemHandles(p);
    p.selected = std::uint8_t(select);
}

// The view's frame is focused inside its own parent only when the view has a frame and that frame
// has a parent; MapUpdate runs on the view either way.
void FocusFrame(PictureView& view) {
    Control* frame = view.parent;
    if (frame && frame->parent)
        frame->parent->FocusChild(frame);
    view.MapUpdate();
}

// Orders the two corners so x1 <= x2 and y1 <= y2: a = (10, 40) and b = (30, 5) give {10, 5, 30,
// 40}.
Rect Normalised(Point a, Point b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// TrackBand always calls this in pairs with the same rectangle, before each change of the band and
// before it ends, so every rectangle drawn is drawn a second time.
void Band(PictureView& view, const Rect& r) {
    view.port.FrameRect(r, 255, 2, true);
}

// The rubber band in screen pixels; false when Esc, another button or the
// end of a nested state cancelled it.
bool TrackBand(PictureView& view, const char* keys[2], Rect& band) {
    // The first phase shows the first prompt key and waits for a press; Esc or the end of a nested
    // state cancels, and every other event is ignored.
    PromptMessage(kPromptHint, &view, keys[0]);
    Event e;
    for (;;) {
        e = Event{};
        EventGet(e);
        if (e.type == kEvKey && e.key == kEsc)
            return false;
        if (e.type == kEvStateBack)
            return false;
        // A quick press after the command's own click comes as a double click.
        if (e.type == kEvMouseDown || e.type == kEvDoubleClick)
            break;
    }
    // Only button 1 starts a band; a press of any other button cancels.
    if (e.button != 1)
        return false;
    // The press goes through EventPoint, which holds it inside the clip, and back to the screen,
    // so the band starts inside the view.
    const Point start = view.PicToScreen(EventPoint(view, e));
    band = Rect{start.x, start.y, start.x, start.y};
    MouseHide(nullptr);
    PromptMessage(kPromptHint, &view, keys[1]);
    Band(view, band);
    // Tracking is switched on here and switched off again on both ways out of the loop below,
    // together with MouseShow.
    MouseTrack(1);
    // The pointer as the entry loops take it: Esc and another button cancel,
    // the arrow keys move it by a pixel.
    Point pointer{e.x, e.y};
    // Each corner goes through the same clamping round trip as the start point and is normalised
    // against the start, so the band's x1 <= x2 and y1 <= y2 whichever way the pointer moved.
    auto corner = [&] {
        Event at;
        at.x = pointer.x;
        at.y = pointer.y;
        return Normalised(start, view.PicToScreen(EventPoint(view, at)));
    };
    for (;;) {
        e = Event{};
        EventGet(e);
        // Whether the event is a move is read before EventToPic takes the event into the pointer.
        const bool moved = e.type == kEvMouseMove || e.type == kEvMouseShape;
        EventToPic(pointer, e);
        // The end of a nested state draws the band a second time, restores tracking and the
        // pointer and cancels.
        if (e.type == kEvStateBack) {
            Band(view, band);
            MouseTrack(0);
            MouseShow();
            return false;
        }
        if (moved) {
            Band(view, band);
            band = corner();
            Band(view, band);
        } else if (e.type == kEvMouseUp || (e.type == kEvKey && e.key == kEnter)) {
            Band(view, band);
            band = corner();
            break;
        }
    }
    MouseTrack(0);
    MouseShow();
    return true;
}

} // namespace

Point EventPoint(PictureView& view, const Event& event) {
    const Rect& clip = view.port.clip;
    Point s{event.x, event.y};
    // The point is held inside the clip only when the clip is not empty: with a clip from x 10 to
    // 200, an event at x 250 becomes 200 before the conversion to picture units.
    if (!view.port.clip_empty) {
        s.x = std::clamp(s.x, clip.x1, clip.x2);
        s.y = std::clamp(s.y, clip.y1, clip.y2);
    }
    return view.ScreenToPic(s);
}

// Each selected item of the mask adds 1; with flags -1 the type does not matter, otherwise the
// type table's flags must share a bit with flags.
int CountSelected(const PictureView& view, int flags) {
    int n = 0;
    for (const Prim* p = view.items.head; p; p = p->next)
        n += p->selected && view.InMask(*p) && (flags == -1 || (TypeTable(p->type).flags & flags));
    return n;
}

Prim* PickNearest(PictureView& view, Point at, int state) {
    // p starts as the priority bound and d as MinLoc. A candidate wins if it has a lower priority
    // number and lies within MinLoc, or has the same number and is nearer than the best so far.
    // With MinLoc 8: priority 3 at 4 wins, priority 3 at 2 replaces it, priority 1 at 9 is
    // refused. A lower number within MinLoc wins even when it lies farther away than the current
    // best.
    Prim* best = nullptr;
    int p = 10, d = view.min_loc;
    for (Prim* item = view.items.head; item; item = item->next) {
        if (!Candidate(view, *item, state))
            continue;
        const int q = item->priority, e = HitDistance(*item, at, &view.plotter);
        if ((q < p && e < view.min_loc) || (q == p && e < d)) {
            best = item;
            p = q;
            d = e;
        }
    }
    return best;
}

void MouseSelect(PictureView& view, int select, bool band, bool meet) {
    FocusFrame(view);
    // Without a band every candidate takes the new state.
    if (!band) {
        for (Prim* p = view.items.head; p; p = p->next)
            if (Candidate(view, *p, select))
                SetSelected(view, *p, select);
        return;
    }
    // The prompt keys name the state and the test: select 1 with meet false gives "REG_S_W1" and
    // "REG_S_W2", nine characters each.
    char first[10], second[10];
    std::snprintf(first, sizeof first, "REG_%c_%c1", select ? 'S' : 'D', meet ? 'I' : 'W');
    std::snprintf(second, sizeof second, "REG_%c_%c2", select ? 'S' : 'D', meet ? 'I' : 'W');
    const char* keys[2] = {first, second};
    // The mouse shape comes from the "Mouse" resource of the first key; the shape and the cursor
    // are restored after tracking, whether or not a band was chosen.
    MouseShapeFix(std::uint8_t(RsrChar(&view.context, first, "Mouse")));
    CursorPush();
    Rect band_rect{};
    const bool chosen = TrackBand(view, keys, band_rect);
    CursorPop();
    MouseShapeFree();
    if (chosen) {
        // The band is compared with the items in picture units.
        const Rect r = view.ScreenToPic(band_rect);
        for (Prim* p = view.items.head; p; p = p->next) {
            if (!Candidate(view, *p, select))
                continue;
            bool in;
            // In meet mode any item that RectTest finds touching the band is taken.
            if (meet) {
                in = RectTest(*p, r, &view.plotter) != 0;
            } else {
                // In inside mode the bounding rectangle must lie wholly in the band, which holds
                // when its intersection with the band is the whole rectangle.
                const Rect b = PrimBoundingRect(*p, &view.plotter);
                in = RectIntersect(b, r) == b;
            }
            if (in)
                SetSelected(view, *p, select);
        }
    }
    // The prompt is updated even when the band was cancelled.
    PromptUpdate();
}

// A filter of 0 lets every type pass, so deselect-all reaches every item of the mask; the user's
// filter is then put back.
void DeselectAllUnfiltered() {
    const std::uint8_t filter = TypeFilter();
    TypeFilter() = 0;
    DeselectAllCommand();
    TypeFilter() = filter;
}

namespace {

// Without a current view only the refresh and the mouse recheck happen.
void Selecting(int select, bool band, bool meet) {
    if (PictureView* v = Pics().view)
        MouseSelect(*v, select, band, meet);
    RequestRefresh();
    MouseRecheck();
}

} // namespace

void SelectAllCommand() {
    Selecting(1, false, false);
}
void SelectInsideCommand() {
    Selecting(1, true, false);
}
void SelectMeetCommand() {
    Selecting(1, true, true);
}
void DeselectAllCommand() {
    Selecting(0, false, false);
}
void DeselectInsideCommand() {
    Selecting(0, true, false);
}
void DeselectMeetCommand() {
    Selecting(0, true, true);
}

void DeselectFilteredOutCommand() {
    // Only a filter of all seven classes leaves nothing out (its complement 0
    // would let every item pass). Lines to points alone leave groups out.
    const std::uint8_t filter = TypeFilter();
    if (filter == 0 || filter == 0x7F)
        return;
    // The complement within the seven class bits selects just the types left out: a filter of 0x03
    // becomes 0x7C, so deselect-all clears only items of the other five classes.
    TypeFilter() = std::uint8_t(~filter & 0x7F);
    DeselectAllCommand();
    TypeFilter() = filter;
}

} // namespace mostrel::editor
