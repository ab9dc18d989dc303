// Update areas, WM_PAINT and window device contexts. Drawing goes straight onto
// the desktop surface, clipped to what of the window shows; what is drawn stays
// until something covers it, and uncovering asks for the uncovered part only.
#include <algorithm>
#include <unordered_map>

#include "surface_bridge.h"
#include "user_state.h"

namespace win16 {
namespace {

struct DcInfo {
    HWND hwnd;
    bool client;
    RectList visible; // desktop pixels
    POINT origin;
};

std::unordered_map<HDC, DcInfo>& Dcs() {
    static std::unordered_map<HDC, DcInfo> dcs;
    return dcs;
}

HDC MakeDC(Window& w, bool client, const RectList* limit) {
    auto* d = State().display;
    if (!d)
        return nullptr;
    RectList vis = VisibleRects(w, client);
    if (limit) {
        RectList clipped;
        for (const RECT& r : *limit)
            for (const RECT& v : vis)
                if (RECT i = Intersect(r, v); !Empty(i))
                    clipped.push_back(i);
        vis.swap(clipped);
    }
    POINT origin = client ? POINT{w.client.left, w.client.top} : POINT{w.rect.left, w.rect.top};
    HDC dc = BridgeCreateDC(d->frame(), origin, vis);
    if (dc)
        Dcs()[dc] = {w.hwnd, client, std::move(vis), origin};
    return dc;
}

void FreeDC(HDC dc) {
    if (Dcs().erase(dc))
        BridgeDeleteDC(dc);
}

// A parent that does not clip its children paints over them, so they are
// invalidated with it, down to the first window that clips its own.
void InvalidateUnclippedChildren(Window& w, RECT r, bool erase) {
    if ((w.style & WS_CLIPCHILDREN) || Empty(r))
        return;
    for (HWND c : std::vector<HWND>(w.children)) {
        Window* cw = Find(c);
        if (!cw || !(cw->style & WS_VISIBLE))
            continue;
        const RECT part = Intersect(r, cw->rect);
        if (Empty(part))
            continue;
        if (!Empty(Intersect(part, cw->client)))
            InvalidateClientRects(*cw, {part}, erase);
        if (!(part.left >= cw->client.left && part.top >= cw->client.top &&
              part.right <= cw->client.right && part.bottom <= cw->client.bottom))
            cw->frame_dirty = true;
        InvalidateUnclippedChildren(*cw, Intersect(part, cw->client), erase);
    }
}

} // namespace

void RedrawFrame(Window& w) {
    w.frame_dirty = true;
}

// Frames are drawn before the queue answers, so what it shows is up to date.
void FlushFrames() {
    std::vector<HWND> dirty;
    for (auto& [h, w] : State().windows)
        if (w->frame_dirty && w->hwnd != State().desktop)
            dirty.push_back(w->hwnd);
    for (HWND h : dirty)
        if (Window* w = Find(h); w && w->frame_dirty) {
            w->frame_dirty = false;
            if (Visible(*w))
                SendMessage(h, WM_NCPAINT, 1, 0);
        }
}

// The context's drawing area is kept in step when windows move while it is held.
void RefreshDCs() {
    for (auto& [dc, info] : Dcs())
        if (Window* w = Find(info.hwnd)) {
            info.visible = VisibleRects(*w, info.client);
            info.origin = info.client ? POINT{w->client.left, w->client.top}
                                      : POINT{w->rect.left, w->rect.top};
            BridgeSetVisible(dc, info.origin, info.visible);
        }
}

} // namespace win16

using namespace win16;

BOOL SetRect(RECT* r, int left, int top, int right, int bottom) {
    if (!r)
        return FALSE;
    *r = {left, top, right, bottom};
    return TRUE;
}
BOOL SetRectEmpty(RECT* r) {
    return SetRect(r, 0, 0, 0, 0);
}
BOOL IsRectEmpty(const RECT* r) {
    return !r || Empty(*r);
}
BOOL PtInRect(const RECT* r, POINT p) {
    return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}
BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b) {
    if (!out || !a || !b)
        return FALSE;
    *out = Intersect(*a, *b);
    return !Empty(*out);
}
BOOL UnionRect(RECT* out, const RECT* a, const RECT* b) {
    if (!out || !a || !b)
        return FALSE;
    if (Empty(*a))
        *out = *b;
    else if (Empty(*b))
        *out = *a;
    else
        *out = {std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                std::max(a->bottom, b->bottom)};
    return !Empty(*out);
}
BOOL OffsetRect(RECT* r, int dx, int dy) {
    if (!r)
        return FALSE;
    *r = Offset(*r, dx, dy);
    return TRUE;
}
BOOL InflateRect(RECT* r, int dx, int dy) {
    if (!r)
        return FALSE;
    *r = {r->left - dx, r->top - dy, r->right + dx, r->bottom + dy};
    return TRUE;
}
BOOL EqualRect(const RECT* a, const RECT* b) {
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right &&
           a->bottom == b->bottom;
}
BOOL CopyRect(RECT* out, const RECT* in) {
    if (!out || !in)
        return FALSE;
    *out = *in;
    return TRUE;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    if (!hwnd) {
        // The whole desktop: every window.
        if (Window* desk = Find(State().desktop))
            for (HWND h : std::vector<HWND>(desk->children))
                InvalidateRect(h, nullptr, erase);
        return TRUE;
    }
    Window* w = Find(hwnd);
    if (!w)
        return FALSE;
    RECT r = rect ? Offset(*rect, w->client.left, w->client.top) : w->client;
    InvalidateClientRects(*w, {r}, erase);
    InvalidateUnclippedChildren(*w, Intersect(r, w->client), erase);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
    Window* w = Find(hwnd);
    if (!w)
        return FALSE;
    if (!rect) {
        w->update.clear();
        w->erase = false;
    } else {
        Subtract(w->update, *rect);
    }
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase) {
    Window* w = Find(hwnd);
    if (!w)
        return FALSE;
    RECT b = Bounds(w->update);
    if (rect)
        *rect = b;
    if (erase && w->erase && !w->update.empty()) {
        HDC dc = GetDC(hwnd);
        if (SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0))
            if (Window* still = Find(hwnd))
                still->erase = false;
        ReleaseDC(hwnd, dc);
    }
    return !Empty(b);
}

void UpdateWindow(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w)
        return;
    if (!w->update.empty() && Visible(*w))
        SendMessage(hwnd, WM_PAINT, 0, 0);
    if (!(w = Find(hwnd)))
        return;
    // Bottom up, as the message loop paints them.
    const std::vector<HWND> children(w->children.rbegin(), w->children.rend());
    for (HWND c : children)
        UpdateWindow(c);
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
    Window* w = Find(hwnd);
    if (!w || !ps)
        return nullptr;
    *ps = PAINTSTRUCT{};
    RectList area = w->update;
    OffsetAll(area, w->client.left, w->client.top);
    bool erase = w->erase;
    w->update.clear();
    w->erase = false;
    w->paint_dc = true;
    HideCaret(hwnd);
    HDC dc = MakeDC(*w, true, &area);
    ps->hdc = dc;
    RECT b = Bounds(area);
    ps->rcPaint = Empty(b) ? RECT{0, 0, 0, 0} : Offset(b, -w->client.left, -w->client.top);
    ps->fErase = TRUE;
    if (erase && dc)
        ps->fErase =
            SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
    return dc;
}

void EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
    if (Window* w = Find(hwnd))
        w->paint_dc = false;
    if (ps && ps->hdc)
        FreeDC(ps->hdc);
    ShowCaret(hwnd);
}

HDC GetDC(HWND hwnd) {
    Window* w = Find(hwnd ? hwnd : State().desktop);
    return w ? MakeDC(*w, true, nullptr) : nullptr;
}

HDC GetWindowDC(HWND hwnd) {
    Window* w = Find(hwnd ? hwnd : State().desktop);
    return w ? MakeDC(*w, false, nullptr) : nullptr;
}

int ReleaseDC(HWND, HDC dc) {
    if (!Dcs().count(dc))
        return 0;
    FreeDC(dc);
    return 1;
}
