// Painting of a control's children so that every pixel is drawn once, by the
// window visible there, and the repaint requests that lead to it.
#include <vector>

#include "mostrel/window.h"

namespace mostrel {
namespace {

std::int16_t gDepth = 0;

// One listed child: the parts of the painted area the windows above it leave free.
struct PaintRecord {
    Window* window;
    bool marked;
    std::vector<Rect> pieces;
};

// Paints a window over a piece given in the control's coordinates.
void PaintPiece(const Control& control, Window* w, const Rect& piece) {
    Rect cut = RectIntersect(piece, w->rect);
    if (cut.empty())
        return;
    Rect screen = cut;
    WinRectToScreen(&control, screen);
    RectOffsetBack(cut, w->rect);
    PortClip(w->port, screen);
    w->Paint(cut, kPaintAll, nullptr);
}

struct DepthGuard {
    DepthGuard() { ++gDepth; }
    ~DepthGuard() { --gDepth; }
};

} // namespace

std::int16_t PaintDepth() {
    return gDepth;
}

void Control::Paint(const Rect& area, int mode, Window* child) {
    if (gDepth == 0)
        MouseRecheck();
    if (Is(kWinHidden) || RepaintHold() > 0 || area.empty())
        return;
    if ((mode == kPaintChildAndBelow || mode == kPaintChild) && child == this)
        mode = kPaintAll;
    if (mode == kPaintChild && gDepth > 0)
        return;
    if ((mode == kPaintChild || mode == kPaintChildAlone) &&
        (child == nullptr || child->Is(kWinHidden)))
        return;
    Rect rect = RectIntersect(area, WinArea(this));
    if (rect.empty())
        return;
    Rect screen = rect;
    WinRectToScreen(this, screen);

    if (Has(kCtlIconified) && icon) {
        Rect local = RectIntersect(rect, icon->rect);
        if (local.empty())
            return;
        Rect icon_screen = local;
        WinRectToScreen(this, icon_screen);
        RectOffsetBack(local, icon->rect);
        PortClip(icon->port, icon_screen);
        DepthGuard depth;
        MouseHide(&icon_screen);
        icon->Paint(local, mode, child);
        MouseShow();
        return;
    }

    if (mode == kPaintChildAlone) {
        if (child == nullptr || !IsChild(child))
            return;
        const Rect cut = RectIntersect(rect, child->rect);
        if (cut.empty())
            return;
        Rect cut_screen = cut;
        WinRectToScreen(this, cut_screen);
        DepthGuard depth;
        MouseHide(&cut_screen);
        PaintPiece(*this, child, cut);
        MouseShow();
        return;
    }

    // The children over the area, top first; a child being hidden stays
    // listed in mode 2 so that the windows below it are found.
    std::vector<PaintRecord> records;
    bool child_listed = false;
    bool marking = mode == kPaintAll;
    for (Window* w = last; w; w = w->previous) {
        const bool listed_hidden = mode == kPaintChildAndBelow && w == child;
        if ((!w->Shown() && !listed_hidden) || RectIntersect(w->rect, rect).empty())
            continue;
        if (w == child) {
            child_listed = true;
            marking = true;
        }
        const bool marked = mode == kPaintChild ? w == child : marking;
        records.push_back({w, marked, {}});
    }
    if (records.empty() || (mode != kPaintAll && !child_listed))
        return;

    DepthGuard depth;
    MouseHide(&screen);
    records[0].pieces.push_back(rect);
    for (std::size_t k = 0; k + 1 < records.size(); ++k) {
        std::vector<Rect>& below = records[k + 1].pieces;
        const Window* above = records[k].window;
        for (const Rect& piece : records[k].pieces) {
            if (above->Is(kWinHidden)) {
                below.push_back(piece);
                continue;
            }
            for (const Rect& rest : RectSubtract(piece, above->rect))
                below.push_back(rest);
        }
    }
    for (std::size_t k = records.size(); k-- > 0;) {
        PaintRecord& r = records[k];
        if (!r.marked || r.window->Is(kWinHidden))
            continue;
        if (r.window->Is(kWinBackground) && mode == kPaintAll) {
            PaintPiece(*this, r.window, rect);
            continue;
        }
        for (const Rect& piece : r.pieces)
            PaintPiece(*this, r.window, piece);
    }
    MouseShow();
}

void WinInvalidate(Window* window, const Rect* rect) {
    if (window == nullptr || RepaintHold() > 0)
        return;
    if (window->parent == nullptr) {
        // Only the root repaints itself; a window never inserted is not on screen.
        if (!window->Is(kWinActive))
            return;
        Rect r = rect ? *rect : window->rect;
        RectOffsetBack(r, window->rect);
        PortClip(window->port, window->rect);
        window->Paint(r, kPaintAll, nullptr);
        return;
    }
    Window* child = window;
    if (child->Is(kWinHidden))
        return;
    Control* ancestor = window->parent;
    while (ancestor && !ancestor->Is(kWinActive)) {
        if (ancestor->Is(kWinHidden))
            return;
        child = ancestor;
        ancestor = ancestor->parent;
    }
    if (ancestor == nullptr)
        return; // only the root repaints without an active ancestor
    Rect r = rect ? *rect : window->rect;
    if (!WinClip(window->parent, r))
        return;
    WinRectFromScreen(ancestor, r);
    ancestor->Paint(r, kPaintChild, child);
}

void WinInvalidateRect(Window* window, const Rect* rect, int mode, Window* child) {
    if (window == nullptr || RepaintHold() > 0)
        return;
    Rect r = rect ? *rect : WinArea(window);
    r = RectIntersect(r, WinArea(window));
    Window* current = window;
    while (!current->Is(kWinActive)) {
        if (current->parent == nullptr)
            return;
        if (current->Is(kWinHidden) && mode != kPaintChildAndBelow)
            return;
        RectOffset(r, {current->rect.x1, current->rect.y1});
        child = current;
        current = current->parent;
        r = RectIntersect(r, WinArea(current));
        mode = kPaintChild;
    }
    if (r.empty())
        return;
    Rect screen = r;
    WinRectToScreen(current, screen);
    if (current->parent == nullptr)
        PortClip(current->port, screen);
    current->Paint(r, mode, child);
}

} // namespace mostrel
