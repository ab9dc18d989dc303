// Window classes and the window tree: creation, destruction, position, z-order,
// visibility, activation and focus, text and window words.
#include <algorithm>
#include <cstring>

#include "core/codepage.h"
#include "user_state.h"

namespace win16 {

// Function-local static: the single UserState is built on first call and shared by every function
// in this file, so all windows, classes, focus and activation live in one place until the program
// exits.
UserState& State() {
    static UserState state;
    return state;
}

// Looks the handle up by its integer value, so a null or already destroyed handle gives nullptr.
// The map owns each Window, so a pointer from here dangles once the window is erased; callers
// therefore call Find again after every SendMessage.
Window* Find(HWND hwnd) {
    auto& s = State();
    auto it = s.windows.find(reinterpret_cast<std::uintptr_t>(hwnd));
    return it == s.windows.end() ? nullptr : it->second.get();
}

// Handles stay within 16 bits, as code that packs one into a message word expects.
HWND NewHandle() {
    // Hands out even values, stepping by 2, and skips any in use. For example, with next_window at
    // 0xFFF0 it returns 0xFFF0 if free and the next search starts at 0x20. After 0x10000 failed
    // tries it gives nullptr.
    auto& s = State();
    for (int tries = 0; tries < 0x10000; ++tries) {
        std::uintptr_t h = s.next_window;
        s.next_window = s.next_window >= 0xFFF0 ? 0x20 : s.next_window + 2;
        if (!s.windows.count(h))
            return reinterpret_cast<HWND>(h);
    }
    return nullptr;
}

// Owned popups count as top-level too, since CreateWindowEx parents every non-child window to the
// desktop.
bool IsTopLevel(const Window& w) {
    return w.parent == State().desktop;
}

// Walks from the window up through each ancestor until Find fails. Any link without WS_VISIBLE
// hides it, and so does a minimized ancestor. The window's own WS_MINIMIZE does not hide it,
// because its icon still shows.
bool Visible(const Window& w) {
    for (const Window* p = &w; p; p = Find(p->parent)) {
        if (!(p->style & WS_VISIBLE))
            return false;
        if (p != &w && (p->style & WS_MINIMIZE))
            return false;
    }
    return true;
}

// Climbs until the parent is the desktop or null. A top-level window gives itself, the desktop
// gives itself, and an unknown handle gives nullptr.
HWND TopLevelOf(HWND hwnd) {
    Window* w = Find(hwnd);
    while (w && w->parent && w->parent != State().desktop)
        w = Find(w->parent);
    return w ? w->hwnd : nullptr;
}

// Result is in screen coordinates. It starts from the client or whole rect, clips it to every
// ancestor's client area, removes visible siblings above it where clipping applies, then removes
// visible children. It is empty when the window is hidden or has no area.
RectList VisibleRects(const Window& w, bool client_only) {
    if (!Visible(w))
        return {};
    RectList rects{client_only ? w.client : w.rect};
    if (Empty(rects[0]))
        return {};
    const Window* child = &w;
    // child is the window whose siblings are tested at each level: the window itself first, then
    // each ancestor in turn.
    for (const Window* p = Find(w.parent); p; child = p, p = Find(p->parent)) {
        ClipTo(rects, p->client);
        // Siblings above clip a top-level window always and a child when it asks.
        bool clip_siblings = p == Find(State().desktop) || (child->style & WS_CLIPSIBLINGS);
        if (clip_siblings)
            for (HWND s : p->children) {
                // Children lists run from top to bottom of the z-order, so only siblings before
                // this one lie above it.
                if (s == child->hwnd)
                    break;
                if (Window* sw = Find(s); sw && (sw->style & WS_VISIBLE))
                    Subtract(rects, sw->rect);
            }
    }
    // A child shows only inside the client area: the part of it that lies over the
    // frame is the frame's to paint.
    if (!client_only || (w.style & WS_CLIPCHILDREN))
        for (HWND c : w.children)
            if (Window* cw = Find(c); cw && (cw->style & WS_VISIBLE))
                Subtract(rects, Intersect(cw->rect, w.client));
    return rects;
}

namespace {

// Every window below root, parents before their children.
void Collect(HWND root, std::vector<HWND>& out) {
    // Pre-order walk, so a parent always comes before its children. An unknown root adds nothing.
    Window* w = Find(root);
    if (!w)
        return;
    out.push_back(root);
    for (HWND c : w->children)
        Collect(c, out);
}

// Nesting count of live ExposeTrackers. Only the outermost one takes the snapshot and repaints, so
// one pass covers every change made while it runs.
int expose_depth = 0;
// Each window's rect when the outermost tracker started, used to tell which windows moved.
std::vector<std::pair<HWND, RECT>> moved_before;
// Windows placed with redraw off during the outermost change. The outermost tracker's destructor
// clears it.
std::vector<HWND> no_redraw;
// Every place a window took while the outermost change ran: a window moved
// without redraw may have been painted over by one that passed over it.
std::vector<std::pair<HWND, RECT>> placed_during;

// Whether a is b or one of b's ancestors.
bool AncestorOrSelf(HWND a, HWND b) {
    // Climbs from b through its parents and compares each one to a, so AncestorOrSelf(a, a) is
    // true.
    for (Window* w = Find(b); w; w = Find(w->parent))
        if (w->hwnd == a)
            return true;
    return false;
}

} // namespace

// Exposure works on whole window areas minus children, the way a covering window
// leaves its parent: what was not visible before and is afterwards gets painted.
ExposeTracker::ExposeTracker() {
    // A nested tracker leaves its own before list empty and returns; only the outermost snapshot
    // is ever compared.
    if (expose_depth++ > 0)
        return;
    std::vector<HWND> all;
    Collect(State().desktop, all);
    for (HWND h : all)
        if (Window* w = Find(h)) {
            // The desktop's area is taken as its whole rect minus each visible top-level's full
            // rect, without the visibility test that VisibleRects makes.
            RectList r = h == State().desktop ? RectList{w->rect} : VisibleRects(*w, false);
            if (h == State().desktop)
                for (HWND c : w->children)
                    if (Window* cw = Find(c); cw && (cw->style & WS_VISIBLE))
                        Subtract(r, cw->rect);
            before.emplace_back(h, std::move(r));
            // Recorded for every window, so a window missing here later was created during the
            // change.
            moved_before.emplace_back(h, w->rect);
        }
}

ExposeTracker::~ExposeTracker() {
    // Only the tracker that brings the depth back to zero repaints.
    if (--expose_depth > 0)
        return;
    std::vector<HWND> all;
    Collect(State().desktop, all);
    for (HWND h : all) {
        Window* w = Find(h);
        if (!w)
            continue;
        // Computed the same way as in the constructor, so before and now can be compared region by
        // region.
        RectList now = VisibleRects(*w, false);
        if (h == State().desktop) {
            now = {w->rect};
            for (HWND c : w->children)
                if (Window* cw = Find(c); cw && (cw->style & WS_VISIBLE))
                    Subtract(now, cw->rect);
        }
        RectList fresh = now;
        auto b = std::find_if(before.begin(), before.end(), [&](auto& p) { return p.first == h; });
        auto m = std::find_if(moved_before.begin(), moved_before.end(),
                              [&](auto& p) { return p.first == h; });
        // A window with no start entry, because it was created meanwhile, counts as moved. Rects
        // are compared byte for byte.
        bool moved =
            m == moved_before.end() || std::memcmp(&m->second, &w->rect, sizeof(RECT)) != 0;
        bool quiet = std::find(no_redraw.begin(), no_redraw.end(), h) != no_redraw.end();
        // A window moved with redraw off repaints only the parts that another window's interim
        // place overlapped, not its whole new area.
        if (moved && quiet) {
            // Its own move draws nothing; what another window covered meanwhile
            // and has left again is painted.
            RectList covered;
            // Places of its own ancestors or descendants are skipped, since those move together
            // with it and do not cover it.
            for (const auto& [other, place] : placed_during)
                if (!AncestorOrSelf(other, h) && !AncestorOrSelf(h, other))
                    for (const RECT& r : now)
                        if (RECT both = Intersect(r, place); !Empty(both))
                            covered.push_back(both);
            if (!covered.empty()) {
                RectList outside = covered;
                Subtract(outside, w->client);
                // The frame is redrawn whenever any of the region falls outside the client area;
                // the client part is always invalidated with erase.
                if (!outside.empty())
                    RedrawFrame(*w);
                InvalidateClientRects(*w, covered, true);
            }
            // Skips the general path, so a quiet window's new area is never painted just for
            // having moved.
            continue;
        }
        // An unmoved window paints only what became visible. Example: before {0,0,50,100} (a
        // window covered x 50 to 150), now {0,0,100,100} after the cover left, so fresh is
        // {50,0,100,100}.
        if (!moved && b != before.end())
            Subtract(fresh, b->second);
        if (fresh.empty())
            continue;
        // The desktop has no update region here; its background is painted straight away.
        if (h == State().desktop) {
            PaintDesktopBackground(fresh);
            continue;
        }
        RectList outside = fresh;
        Subtract(outside, w->client);
        if (!outside.empty())
            RedrawFrame(*w);
        InvalidateClientRects(*w, fresh, true);
    }
    // The file-level lists are reset so the next outermost change starts empty; before goes with
    // this object.
    moved_before.clear();
    no_redraw.clear();
    placed_during.clear();
    // Device contexts are refreshed only once all geometry has settled.
    RefreshDCs();
}

// Each screen rect is clipped to the client area and shifted to client coordinates before joining
// the update region. Example: client {100,50,300,250} and rect {90,40,150,100} give {0,0,50,50}.
// erase is set only if something was added.
void InvalidateClientRects(Window& w, const RectList& screen_rects, bool erase) {
    bool any = false;
    for (RECT r : screen_rects) {
        r = Intersect(r, w.client);
        if (Empty(r))
            continue;
        Add(w.update, Offset(r, -w.client.left, -w.client.top));
        any = true;
    }
    if (any && erase)
        w.erase = true;
}

namespace {

// Matches names case-insensitively in ASCII and returns the first match; the instance plays no
// part in the lookup. A null name finds nothing.
WindowClass* FindClass(const char* name, HINSTANCE) {
    if (!name)
        return nullptr;
    for (auto& c : State().classes)
        if (core::ascii_iequals(c->name, name))
            return c.get();
    return nullptr;
}

// lParam carries the client width in its low word and the height in its high word.
void SendSize(Window& w, WPARAM kind) {
    SendMessage(w.hwnd, WM_SIZE, kind,
                MAKELPARAM(w.client.right - w.client.left, w.client.bottom - w.client.top));
}

// Top-level windows report the client origin in screen coordinates; children report it relative to
// the parent's client origin.
void SendMove(Window& w) {
    POINT p{w.client.left, w.client.top};
    if (Window* parent = Find(w.parent); parent && !IsTopLevel(w)) {
        p.x -= parent->client.left;
        p.y -= parent->client.top;
    }
    SendMessage(w.hwnd, WM_MOVE, 0, MAKELPARAM(p.x, p.y));
}

// All rects are stored in screen coordinates, so a move must shift every descendant as well.
void OffsetTree(Window& w, int dx, int dy) {
    w.rect = Offset(w.rect, dx, dy);
    w.client = Offset(w.client, dx, dy);
    for (HWND c : w.children)
        if (Window* cw = Find(c))
            OffsetTree(*cw, dx, dy);
}

// WM_NCCALCSIZE gets the window rect and leaves the client rect in the same struct. Children then
// move by however far the client origin moved, which keeps them fixed relative to the client; for
// example, left going from 100 to 104 gives dx = 4.
void Recalc(Window& w) {
    RECT r = w.rect;
    HWND hwnd = w.hwnd;
    SendMessage(hwnd, WM_NCCALCSIZE, 0, reinterpret_cast<LPARAM>(&r));
    // The handler may have destroyed the window, so w cannot be used without checking.
    if (!Find(hwnd))
        return;
    int dx = r.left - w.client.left, dy = r.top - w.client.top;
    w.client = r;
    for (HWND c : w.children)
        if (Window* cw = Find(c))
            OffsetTree(*cw, dx, dy);
}

// Moves w to the rectangle r (desktop pixels), with the messages that go with it.
void Place(Window& w, const RECT& r, bool redraw, WPARAM size_kind) {
    // The tracker spans the move and every message it sends, so the exposed area is painted once,
    // after handlers have run, if this is the outermost change.
    ExposeTracker expose;
    if (!redraw)
        no_redraw.push_back(w.hwnd);
    RECT old_client = w.client;
    // OffsetTree first moves the client and all children by the shift of the outer rect. The new
    // size is then set, and Recalc rebuilds the client area from it.
    int dx = r.left - w.rect.left, dy = r.top - w.rect.top;
    bool sized = (r.right - r.left) != (w.rect.right - w.rect.left) ||
                 (r.bottom - r.top) != (w.rect.bottom - w.rect.top);
    if (dx || dy)
        OffsetTree(w, dx, dy);
    w.rect = r;
    // Recorded so quiet windows can repaint what this place covered.
    placed_during.emplace_back(w.hwnd, r);
    HWND hwnd = w.hwnd;
    Recalc(w);
    // Each message may take the window away.
    Window* still = Find(hwnd);
    // WM_MOVE is sent only when the client origin changed, and WM_SIZE only when the outer size
    // changed.
    if (still && (still->client.left != old_client.left || still->client.top != old_client.top))
        SendMove(*still);
    if (sized && (still = Find(hwnd)))
        SendSize(*still, size_kind);
}

// An owned window stays above its owner: each one found below its owner moves to just
// above it, so that windows owned by one owner keep their order among themselves.
void KeepOwnedAbove(std::vector<HWND>& list) {
    // Restarts the scan after every move until a pass moves nothing. Example: [O, P1, P2] with
    // both owned by O becomes [P1, O, P2], then [P1, P2, O], so P1 stays above P2.
    for (bool moved = true; moved;) {
        moved = false;
        for (std::size_t i = 0; i < list.size() && !moved; ++i) {
            const Window* o = Find(list[i]);
            if (!o || !o->owner)
                continue;
            auto end = list.begin() + std::ptrdiff_t(i);
            auto owner = std::find(list.begin(), end, o->owner);
            if (owner == end)
                continue;
            HWND h = list[i];
            list.erase(end);
            list.insert(owner, h);
            moved = true;
        }
    }
}

// Does nothing for an unknown parent, an unlisted window or one already in front; in that case no
// tracker runs either.
void ZOrderTop(Window& w) {
    Window* parent = Find(w.parent);
    if (!parent)
        return;
    auto& list = parent->children;
    auto it = std::find(list.begin(), list.end(), w.hwnd);
    if (it == list.end() || it == list.begin())
        return;
    ExposeTracker expose;
    list.erase(it);
    // A topmost window stays above the others.
    auto at = list.begin();
    // A non-topmost window is inserted after the leading run of topmost siblings.
    if (!(w.ex_style & WS_EX_TOPMOST))
        while (at != list.end() && Find(*at) && (Find(*at)->ex_style & WS_EX_TOPMOST))
            ++at;
    list.insert(at, w.hwnd);
    KeepOwnedAbove(list);
}

// Top-level coordinates are already screen coordinates. A child's are offset by the parent's
// client origin, so the parent must exist.
RECT ParentToScreen(const Window& w, int x, int y, int cx, int cy) {
    if (IsTopLevel(w))
        return {x, y, x + cx, y + cy};
    const Window* p = Find(w.parent);
    return {p->client.left + x, p->client.top + y, p->client.left + x + cx, p->client.top + y + cy};
}

// Places the icon after the other minimized siblings. Example: with two of them, x is area.left +
// 160 and y is area.bottom − 64, and the icon is 32 by 32. The fixed area is used only when there
// is no parent.
RECT IconRect(const Window& w) {
    // Icons line up along the bottom of the parent's client area.
    const Window* p = Find(w.parent);
    RECT area = p ? p->client : RECT{0, 0, 640, 480};
    int n = 0;
    for (HWND c : p ? p->children : std::vector<HWND>{})
        if (Window* cw = Find(c); cw && cw != &w && (cw->style & WS_MINIMIZE))
            ++n;
    int x = area.left + 8 + n * 76;
    int y = area.bottom - 40 - 24;
    return {x, y, x + 32, y + 32};
}

void DestroyTree(HWND hwnd);

} // namespace

// First tries the leaving window's owner if it is visible and enabled. Otherwise it takes the
// first visible, enabled, unminimized top-level that is not being destroyed, in z-order. If none
// fits and leaving is still active, activation is cleared.
void ActivateNext(HWND leaving) {
    auto& s = State();
    Window* desk = Find(s.desktop);
    if (!desk)
        return;
    Window* lw = Find(leaving);
    if (lw && lw->owner && Find(lw->owner) && (Find(lw->owner)->style & WS_VISIBLE) &&
        !(Find(lw->owner)->style & WS_DISABLED)) {
        Activate(lw->owner, WA_ACTIVE);
        return;
    }
    for (HWND h : desk->children) {
        Window* w = Find(h);
        if (h != leaving && w && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED) &&
            !w->destroying && !(w->style & WS_MINIMIZE)) {
            Activate(h, WA_ACTIVE);
            return;
        }
    }
    if (s.active == leaving) {
        Activate(nullptr, WA_ACTIVE);
    }
}

// Works on the top-level window of hwnd. The old window gets WM_NCACTIVATE then WM_ACTIVATE naming
// the new one, unless it is being destroyed. s.active changes before the new window is raised and
// told, so its handlers already see it active.
void Activate(HWND hwnd, WPARAM how) {
    auto& s = State();
    HWND top = hwnd ? TopLevelOf(hwnd) : nullptr;
    if (top == s.active)
        return;
    HWND old = s.active;
    Window* ow = Find(old);
    if (ow && !ow->destroying) {
        SendMessage(old, WM_NCACTIVATE, FALSE, 0);
        SendMessage(
            old, WM_ACTIVATE, WA_INACTIVE,
            MAKELPARAM(reinterpret_cast<std::uintptr_t>(top), (ow->style & WS_MINIMIZE) != 0));
    }
    s.active = top;
    if (!top) {
        // With nothing active, nothing may hold the focus.
        if (s.focus)
            SetFocus(nullptr);
        return;
    }
    Window* tw = Find(top);
    if (!tw) { // it went while the other one was deactivated
        s.active = nullptr;
        return;
    }
    // Raising happens before the activation messages, so handlers see the window at the top of the
    // z-order.
    ZOrderTop(*tw);
    SendMessage(top, WM_NCACTIVATE, TRUE, 0);
    SendMessage(top, WM_ACTIVATE, how,
                MAKELPARAM(reinterpret_cast<std::uintptr_t>(old), (tw->style & WS_MINIMIZE) != 0));
}

// Copies the top-level list because DestroyWindow removes entries from it. The map, classes,
// desktop, focus and activation are then reset outright.
void DestroyAllWindows() {
    auto& s = State();
    if (Window* desk = Find(s.desktop)) {
        auto tops = desk->children;
        for (HWND h : tops)
            DestroyWindow(h);
    }
    s.windows.clear();
    s.classes.clear();
    s.desktop = nullptr;
    s.active = s.focus = nullptr;
}

namespace {

// WM_DESTROY goes to a parent before its children, and WM_NCDESTROY after them. Timers, queued
// messages, menus, capture and focus are released before the entry is erased.
void DestroyTree(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w)
        return;
    // Set first so that ActivateNext skips this window and Activate sends it no deactivation
    // messages.
    w->destroying = true;
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    // Any handler may have destroyed this window or its parent meanwhile.
    if (!(w = Find(hwnd)))
        return;
    // Copied because each child's DestroyTree erases that child from this list.
    auto children = w->children;
    for (HWND c : children)
        DestroyTree(c);
    w = Find(hwnd);
    if (!w)
        return;
    SendMessage(hwnd, WM_NCDESTROY, 0, 0);
    if (!(w = Find(hwnd)))
        return;
    KillWindowTimers(hwnd);
    DropWindowMessages(hwnd);
    DestroyMenusOf(*w);
    auto& s = State();
    if (s.input.capture == hwnd)
        s.input.capture = nullptr;
    if (s.focus == hwnd)
        s.focus = nullptr;
    if (Window* p = Find(w->parent))
        std::erase(p->children, hwnd);
    // Erasing frees the Window, so w must not be used after this line.
    s.windows.erase(reinterpret_cast<std::uintptr_t>(hwnd));
}

} // namespace

} // namespace win16

using namespace win16;

// Rejects a missing name or procedure, negative extra sizes, and a name already registered in any
// letter case. The atom is 0xC000 plus the count of classes after this one is added, for example
// 0xC003 for the third class.
ATOM RegisterClass(const WNDCLASS* wc) {
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc || wc->cbClsExtra < 0 || wc->cbWndExtra < 0)
        return 0;
    auto& s = State();
    for (auto& c : s.classes)
        if (core::ascii_iequals(c->name, wc->lpszClassName))
            return 0;
    auto c = std::make_unique<WindowClass>();
    c->name = wc->lpszClassName;
    c->wc = *wc;
    // The name lives in c->name; the copied pointer is cleared, and GetClassInfo points it back at
    // the stored string.
    c->wc.lpszClassName = nullptr;
    c->extra.assign(std::size_t(wc->cbClsExtra), 0);
    s.classes.push_back(std::move(c));
    return ATOM(0xC000 + s.classes.size());
}

// Refuses while any window still uses the class; the instance argument is not consulted.
BOOL UnregisterClass(const char* name, HINSTANCE) {
    auto& s = State();
    for (auto it = s.classes.begin(); it != s.classes.end(); ++it)
        if (name && core::ascii_iequals((*it)->name, name)) {
            for (auto& [h, w] : s.windows)
                if (w->cls == it->get())
                    return FALSE;
            s.classes.erase(it);
            return TRUE;
        }
    return FALSE;
}

BOOL GetClassInfo(HINSTANCE instance, const char* name, WNDCLASS* wc) {
    WindowClass* c = FindClass(name, instance);
    if (!c || !wc)
        return FALSE;
    *wc = c->wc;
    // Points into the class's stored name, which stays valid while the class is registered.
    wc->lpszClassName = c->name.c_str();
    return TRUE;
}

HWND CreateWindow(const char* class_name, const char* title, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
    return CreateWindowEx(0, class_name, title, style, x, y, width, height, parent, menu, instance,
                          param);
}

// Checks the class and parent, builds and inserts the Window, then sends WM_NCCREATE, WM_CREATE,
// WM_SIZE, WM_MOVE and WM_PARENTNOTIFY. Visibility and the min/max state are applied last, through
// ShowWindow.
HWND CreateWindowEx(DWORD ex_style, const char* class_name, const char* title, DWORD style, int x,
                    int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                    void* param) {
    auto& s = State();
    WindowClass* cls = FindClass(class_name, instance);
    Window* desk = Find(s.desktop);
    if (!cls || !desk)
        return nullptr;
    bool child = style & WS_CHILD;
    Window* pw = parent ? Find(parent) : nullptr;
    // A child needs a parent, and any parent that is given must exist.
    if ((child && !pw) || (parent && !pw))
        return nullptr;
    HWND hwnd = NewHandle();
    if (!hwnd)
        return nullptr;
    auto owned = std::make_unique<Window>();
    Window& w = *owned;
    w.hwnd = hwnd;
    w.cls = cls;
    w.text = title ? title : "";
    // An overlapped window always has a caption and clips its siblings.
    if (!child && !(style & WS_POPUP))
        style |= WS_CAPTION | WS_CLIPSIBLINGS;
    // These three bits are held back here and applied at the end through ShowWindow, so the usual
    // show and size messages go out.
    w.style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
    w.ex_style = ex_style;
    w.parent = child ? parent : s.desktop;
    // For a non-child, the parent argument becomes the owner, lifted to its top-level window,
    // while the real parent is the desktop.
    w.owner = child ? nullptr : (parent ? TopLevelOf(parent) : nullptr);
    w.proc = cls->wc.lpfnWndProc;
    w.instance = instance;
    w.extra.assign(std::size_t(cls->wc.cbWndExtra), 0);
    // For a child, the menu argument carries the control id instead.
    if (child)
        w.id = UINT(reinterpret_cast<std::uintptr_t>(menu));
    else if (menu)
        w.menu = menu;
    else if (cls->wc.lpszMenuName)
        w.menu = LoadMenu(cls->wc.hInstance, cls->wc.lpszMenuName);
    s.windows.emplace(reinterpret_cast<std::uintptr_t>(hwnd), std::move(owned));
    Window* p = Find(w.parent);
    // A new window goes on top, below the topmost ones unless it is one.
    auto at = p->children.begin();
    if (!(ex_style & WS_EX_TOPMOST))
        while (at != p->children.end() && Find(*at) && (Find(*at)->ex_style & WS_EX_TOPMOST))
            ++at;
    p->children.insert(at, hwnd);
    if (!child && !(style & WS_POPUP)) {
        // Default places cascade from the top left; the default size is most of the screen.
        static int cascade = 0;
        // A default x sets y too, and the given y is ignored. Example: the first default window
        // goes to (8,8), the second to (30,30), and the ninth back to (8,8).
        if (x == CW_USEDEFAULT) {
            x = y = 8 + 22 * (cascade++ % 8);
        }
        if (width == CW_USEDEFAULT) {
            // A default width also replaces the height.
            width = GetSystemMetrics(SM_CXSCREEN) * 3 / 4;
            height = GetSystemMetrics(SM_CYSCREEN) * 3 / 4;
        }
    }
    // Children and popups get no default placement; CW_USEDEFAULT becomes zero.
    if (x == CW_USEDEFAULT)
        x = y = 0;
    if (width == CW_USEDEFAULT)
        width = height = 0;
    // Negative sizes are clamped to zero.
    w.rect = ParentToScreen(w, x, y, std::max(width, 0), std::max(height, 0));
    w.client = DefaultClientRect(w, w.rect);
    w.normal = w.rect;
    // Holds the values after default placement, and the style with the added caption bits, not
    // necessarily the caller's own arguments.
    CREATESTRUCT cs{param, instance, menu,        parent, height,     width,
                    y,     x,        LONG(style), title,  class_name, ex_style};
    // A zero reply removes the window through DestroyTree alone: no hiding, owned-window pass or
    // parent notification.
    if (!SendMessage(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        DestroyTree(hwnd);
        return nullptr;
    }
    if (Window* ww = Find(hwnd))
        Recalc(*ww);
    // A -1 reply takes the full DestroyWindow path, which notifies the parent.
    if (SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    Window* ww = Find(hwnd);
    if (!ww)
        return nullptr;
    // The initial size and position are reported once creation has succeeded.
    SendSize(*ww, SIZE_RESTORED);
    SendMove(*ww);
    if (child && !(ex_style & WS_EX_NOPARENTNOTIFY))
        SendMessage(parent, WM_PARENTNOTIFY, WM_CREATE,
                    MAKELPARAM(reinterpret_cast<std::uintptr_t>(hwnd), ww->id));
    // The parent's handler may have destroyed the new window.
    if (!Find(hwnd))
        return nullptr;
    if (style & WS_MINIMIZE)
        ShowWindow(hwnd, (style & WS_VISIBLE) ? SW_SHOWMINNOACTIVE : SW_MINIMIZE);
    else if (style & WS_MAXIMIZE)
        ShowWindow(hwnd, SW_SHOWMAXIMIZED);
    else if (style & WS_VISIBLE)
        ShowWindow(hwnd, SW_SHOW);
    return Find(hwnd) ? hwnd : nullptr;
}

// Fails for unknown handles, the desktop, and windows already being destroyed, which stops
// re-entry. Owned windows go first, then the window is hidden, focus and activation are handed on,
// the parent is told, and the tree is removed.
BOOL DestroyWindow(HWND hwnd) {
    auto& s = State();
    Window* w = Find(hwnd);
    if (!w || hwnd == s.desktop || w->destroying)
        return FALSE;
    // Windows it owns go first.
    std::vector<HWND> owned;
    // Handles are collected before destroying, because each destruction changes the map being
    // iterated.
    for (auto& [h, other] : s.windows)
        if (other->owner == hwnd)
            owned.push_back(other->hwnd);
    for (HWND o : owned)
        DestroyWindow(o);
    w = Find(hwnd);
    if (!w)
        return FALSE;
    {
        // The tracker ends after DestroyTree, so the area the window leaves is painted once the
        // window is gone.
        ExposeTracker expose;
        if (w->style & WS_VISIBLE) {
            SendMessage(hwnd, WM_SHOWWINDOW, FALSE, 0);
            if ((w = Find(hwnd)))
                w->style &= ~WS_VISIBLE;
        }
        if (!w)
            return TRUE;
        w->destroying = true;
        // Focus inside the window moves to its parent for a child, or is cleared for a top-level
        // window.
        if (s.focus && (s.focus == hwnd || IsChild(hwnd, s.focus)))
            SetFocus(IsTopLevel(*w) ? nullptr : w->parent);
        if (s.active == hwnd)
            ActivateNext(hwnd);
        // If no other window took activation, it must not stay pointing at this window.
        if (s.active == hwnd)
            s.active = nullptr;
        // Losing the focus or the activation may have destroyed it already.
        if (!(w = Find(hwnd)))
            return TRUE;
        HWND parent = w->parent;
        // The parent, id and notify flag are read before DestroyTree frees the Window.
        bool notify = !IsTopLevel(*w) && !(w->ex_style & WS_EX_NOPARENTNOTIFY);
        UINT id = w->id;
        if (notify)
            SendMessage(parent, WM_PARENTNOTIFY, WM_DESTROY,
                        MAKELPARAM(reinterpret_cast<std::uintptr_t>(hwnd), id));
        DestroyTree(hwnd);
    }
    return TRUE;
}

BOOL IsWindow(HWND hwnd) {
    return Find(hwnd) != nullptr;
}

// Returns whether the window was visible before the call, for every command including unknown
// ones.
BOOL ShowWindow(HWND hwnd, int command) {
    auto& s = State();
    Window* w = Find(hwnd);
    if (!w || hwnd == s.desktop)
        return FALSE;
    BOOL was_visible = (w->style & WS_VISIBLE) != 0;
    bool top = IsTopLevel(*w);
    // WM_SHOWWINDOW is sent before the flag changes, and the tracker covers only the flip. Calling
    // it when the flag already matches does nothing.
    auto show = [&](bool on) {
        if (((w->style & WS_VISIBLE) != 0) == on)
            return;
        SendMessage(hwnd, WM_SHOWWINDOW, on, 0);
        if (!(w = Find(hwnd)))
            return;
        ExposeTracker expose;
        if (on)
            w->style |= WS_VISIBLE;
        else
            w->style &= ~WS_VISIBLE;
    };
    // Clears the state bit, then moves the window back to its saved normal rect.
    auto restore_from = [&](DWORD state) {
        if (!(w->style & state))
            return;
        RECT n = w->normal;
        w->style &= ~state;
        Place(*w, n, true, SIZE_RESTORED);
        w = Find(hwnd);
    };
    switch (command) {
    case SW_HIDE:
        show(false);
        // w is null if the window went during the hide.
        if (w && s.focus && (s.focus == hwnd || IsChild(hwnd, s.focus)))
            SetFocus(top ? nullptr : w->parent);
        if (w && top && s.active == hwnd)
            ActivateNext(hwnd);
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOW:
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE:
        if (command == SW_SHOWNORMAL || command == SW_RESTORE) {
            restore_from(WS_MINIMIZE);
            if (w)
                restore_from(WS_MAXIMIZE);
        }
        if (w)
            show(true);
        // SW_SHOWNA and SW_SHOWNOACTIVATE show the window without activating or raising it.
        if (w && command != SW_SHOWNA && command != SW_SHOWNOACTIVATE) {
            if (top)
                Activate(hwnd, WA_ACTIVE);
            else
                BringWindowToTop(hwnd);
        }
        break;
    case SW_SHOWMAXIMIZED: {
        restore_from(WS_MINIMIZE);
        if (!w)
            break;
        // The default maximized rect is the parent's client area grown by the frame width on each
        // side, so the frame falls outside. Example: a 640 by 480 client with f = 4 gives 648 by
        // 488 at (−4,−4) relative to the client.
        if (!(w->style & WS_MAXIMIZE)) {
            // normal is saved only when entering the maximized state, so restoring returns to the
            // rect from before.
            w->normal = w->rect;
            Window* p = Find(w->parent);
            RECT area = p->client;
            int f = FrameWidth(w->style, w->ex_style);
            MINMAXINFO mmi{};
            mmi.ptMaxSize = {area.right - area.left + 2 * f, area.bottom - area.top + 2 * f};
            mmi.ptMaxPosition = {-f, -f};
            mmi.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
            mmi.ptMaxTrackSize = mmi.ptMaxSize;
            // The handler may change any field; only the maximized position and size are used.
            SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
            if (!(w = Find(hwnd)))
                break;
            w->style |= WS_MAXIMIZE;
            RECT r{area.left + mmi.ptMaxPosition.x, area.top + mmi.ptMaxPosition.y,
                   area.left + mmi.ptMaxPosition.x + mmi.ptMaxSize.x,
                   area.top + mmi.ptMaxPosition.y + mmi.ptMaxSize.y};
            Place(*w, r, true, SIZE_MAXIMIZED);
            if (!(w = Find(hwnd)))
                break;
        }
        show(true);
        if (w && top)
            Activate(hwnd, WA_ACTIVE);
        break;
    }
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
        if (!(w->style & WS_MINIMIZE)) {
            // Going from maximized to minimized keeps the pre-maximize rect in normal, so a later
            // restore skips the maximized state.
            if (!(w->style & WS_MAXIMIZE))
                w->normal = w->rect;
            w->style &= ~WS_MAXIMIZE;
            w->style |= WS_MINIMIZE;
            Place(*w, IconRect(*w), true, SIZE_MINIMIZED);
            if (!(w = Find(hwnd)))
                break;
        }
        if (w)
            show(true);
        // Focus held by a descendant moves to the minimized window itself.
        if (w && s.focus && IsChild(hwnd, s.focus))
            SetFocus(hwnd);
        // SW_MINIMIZE hands activation on, SW_SHOWMINIMIZED activates, and SW_SHOWMINNOACTIVE
        // leaves activation alone.
        if (w && top && command == SW_MINIMIZE && s.active == hwnd)
            ActivateNext(hwnd);
        else if (w && top && command == SW_SHOWMINIMIZED)
            Activate(hwnd, WA_ACTIVE);
        break;
    default:
        return was_visible;
    }
    // The system menu offers what the new state allows.
    if ((w = Find(hwnd)) && w->sys_menu)
        UpdateSystemMenu(hwnd, w->sys_menu);
    return was_visible;
}

BOOL IsWindowVisible(HWND hwnd) {
    Window* w = Find(hwnd);
    return w && Visible(*w);
}

BOOL IsIconic(HWND hwnd) {
    Window* w = Find(hwnd);
    return w && (w->style & WS_MINIMIZE);
}

BOOL IsZoomed(HWND hwnd) {
    Window* w = Find(hwnd);
    return w && (w->style & WS_MAXIMIZE);
}

// Never changes the z-order or activation; repaint FALSE maps to SWP_NOREDRAW.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(hwnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// x and y are relative to the parent's client area for children and are screen coordinates for
// top-levels. SWP_NOMOVE and SWP_NOSIZE fill in the current values, and the handler may edit pos
// before it is applied.
BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags) {
    Window* w = Find(hwnd);
    if (!w || hwnd == State().desktop)
        return FALSE;
    ExposeTracker expose;
    RECT cur = w->rect;
    if (!IsTopLevel(*w)) {
        Window* p = Find(w->parent);
        cur = Offset(cur, -p->client.left, -p->client.top);
    }
    if (flags & SWP_NOMOVE) {
        x = cur.left;
        y = cur.top;
    }
    if (flags & SWP_NOSIZE) {
        cx = cur.right - cur.left;
        cy = cur.bottom - cur.top;
    }
    WINDOWPOS pos{hwnd, after, x, y, std::max(cx, 0), std::max(cy, 0), flags};
    SendMessage(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    if (!(w = Find(hwnd)))
        return FALSE;
    if (!(flags & SWP_NOZORDER)) {
        Window* p = Find(w->parent);
        auto& list = p->children;
        // The topmost bit is set before ZOrderTop, which reads it to decide where the window goes.
        if (after == HWND_TOPMOST)
            w->ex_style |= WS_EX_TOPMOST;
        else if (after == HWND_NOTOPMOST)
            w->ex_style &= ~WS_EX_TOPMOST;
        if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
            ZOrderTop(*w);
        } else if (after == HWND_BOTTOM) {
            std::erase(list, hwnd);
            list.push_back(hwnd);
        } else if (Find(after) && Find(after)->parent == w->parent && after != hwnd) {
            std::erase(list, hwnd);
            list.insert(std::find(list.begin(), list.end(), after) + 1, hwnd);
        }
        KeepOwnedAbove(list);
    }
    // Place runs when either position or size may change. If neither can and SWP_FRAMECHANGED is
    // set, only the client area is recomputed.
    if ((flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE))
        Place(*w, ParentToScreen(*w, pos.x, pos.y, pos.cx, pos.cy), !(flags & SWP_NOREDRAW),
              (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED);
    else if (flags & SWP_FRAMECHANGED)
        Recalc(*w);
    if ((w = Find(hwnd)) && (flags & SWP_SHOWWINDOW))
        ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if ((w = Find(hwnd)) && (flags & SWP_HIDEWINDOW))
        ShowWindow(hwnd, SW_HIDE);
    // A move or resize activates a visible top-level window unless SWP_NOACTIVATE is given.
    if ((w = Find(hwnd)) && !(flags & SWP_NOACTIVATE) && IsTopLevel(*w) && (w->style & WS_VISIBLE))
        Activate(hwnd, WA_ACTIVE);
    if ((w = Find(hwnd)))
        SendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    return TRUE;
}

void GetWindowRect(HWND hwnd, RECT* rect) {
    Window* w = Find(hwnd);
    if (w && rect)
        *rect = w->rect;
}

// The client rect always starts at (0,0) and gives only the size.
void GetClientRect(HWND hwnd, RECT* rect) {
    Window* w = Find(hwnd);
    if (w && rect)
        *rect = {0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
}

void ClientToScreen(HWND hwnd, POINT* p) {
    Window* w = Find(hwnd);
    if (w && p) {
        p->x += w->client.left;
        p->y += w->client.top;
    }
}

void ScreenToClient(HWND hwnd, POINT* p) {
    Window* w = Find(hwnd);
    if (w && p) {
        p->x -= w->client.left;
        p->y -= w->client.top;
    }
}

namespace {
// Half-open: the right and bottom edges are outside.
bool Contains(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Takes the first visible child, in z-order, whose rect holds p, and only if p is also in this
// window's client area. A disabled child is returned without searching inside it.
HWND Deepest(HWND hwnd, POINT p) {
    Window* w = Find(hwnd);
    for (HWND c : w->children) {
        Window* cw = Find(c);
        if (cw && (cw->style & WS_VISIBLE) && Contains(cw->rect, p) && Contains(w->client, p))
            return (cw->style & WS_DISABLED) ? c : Deepest(c, p);
    }
    return hwnd;
}
} // namespace

// Searches the visible top-levels in z-order and gives the desktop when none contains the point.
HWND WindowFromPoint(POINT p) {
    Window* desk = Find(State().desktop);
    if (!desk)
        return nullptr;
    for (HWND h : desk->children) {
        Window* w = Find(h);
        if (w && (w->style & WS_VISIBLE) && Contains(w->rect, p))
            return Deepest(h, p);
    }
    return State().desktop;
}

// p is in the parent's client coordinates. Only direct children are checked, hidden and disabled
// ones included. A point outside the parent's rect gives nullptr.
HWND ChildWindowFromPoint(HWND parent, POINT p) {
    Window* w = Find(parent);
    if (!w)
        return nullptr;
    POINT s{p.x + w->client.left, p.y + w->client.top};
    if (!Contains(w->rect, s))
        return nullptr;
    for (HWND c : w->children)
        if (Window* cw = Find(c); cw && Contains(cw->rect, s))
            return c;
    return parent;
}

void BringWindowToTop(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w)
        return;
    // A visible top-level window is raised by activating it; anything else only changes z-order.
    if (IsTopLevel(*w) && (w->style & WS_VISIBLE)) {
        Activate(hwnd, WA_ACTIVE);
        return;
    }
    ZOrderTop(*w);
}

// Returns the previously active window even when the request is refused.
HWND SetActiveWindow(HWND hwnd) {
    HWND old = State().active;
    Window* w = Find(hwnd);
    if (w && IsTopLevel(*w) && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED))
        Activate(hwnd, WA_ACTIVE);
    return old;
}

HWND GetActiveWindow() {
    return State().active;
}

// Activates the target's top-level first. If that already gave it the focus, no second set of
// messages is sent.
HWND SetFocus(HWND hwnd) {
    auto& s = State();
    HWND old = s.focus;
    if (hwnd == old)
        return old;
    Window* w = Find(hwnd);
    if (hwnd && !w)
        return old;
    if (w) {
        HWND top = TopLevelOf(hwnd);
        if (top != s.active) {
            Activate(top, WA_ACTIVE);
            if (s.focus == hwnd)
                return old;
        }
    }
    // s.focus changes before WM_KILLFOCUS, so the old window's handler already sees the new focus.
    s.focus = hwnd;
    if (old && Find(old))
        SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    // The window may have gone while the old one lost focus.
    if (hwnd && s.focus == hwnd && Find(hwnd))
        SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

HWND GetFocus() {
    return State().focus;
}

// Returns the previous disabled state; asking for the current state changes nothing and sends
// nothing.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
    Window* w = Find(hwnd);
    if (!w)
        return FALSE;
    BOOL was_disabled = (w->style & WS_DISABLED) != 0;
    if (bool(enable) == !was_disabled)
        return was_disabled;
    if (enable)
        w->style &= ~WS_DISABLED;
    else
        w->style |= WS_DISABLED;
    // Focus and capture inside a disabled window are dropped before WM_ENABLE is sent.
    if (!enable) {
        auto& s = State();
        if (s.focus && (s.focus == hwnd || IsChild(hwnd, s.focus)))
            SetFocus(nullptr);
        if (s.input.capture == hwnd)
            ReleaseCapture();
    }
    SendMessage(hwnd, WM_ENABLE, enable, 0);
    return was_disabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
    Window* w = Find(hwnd);
    return w && !(w->style & WS_DISABLED);
}

// Text goes through messages, so the window procedure decides where it is stored.
void SetWindowText(HWND hwnd, const char* text) {
    SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : ""));
}

int GetWindowText(HWND hwnd, char* buffer, int size) {
    if (!buffer || size <= 0)
        return 0;
    // Cleared first, so a handler that writes nothing leaves an empty string.
    buffer[0] = 0;
    return int(SendMessage(hwnd, WM_GETTEXT, WPARAM(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND hwnd) {
    return int(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

HWND GetDesktopWindow() {
    return State().desktop;
}

HWND GetParent(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w)
        return nullptr;
    // For top-level windows the owner is reported, because their real parent is the desktop.
    return IsTopLevel(*w) ? w->owner : w->parent;
}

HWND GetWindow(HWND hwnd, UINT relation) {
    Window* w = Find(hwnd);
    if (!w)
        return nullptr;
    if (relation == GW_CHILD)
        return w->children.empty() ? nullptr : w->children.front();
    if (relation == GW_OWNER)
        return w->owner;
    Window* p = Find(w->parent);
    if (!p)
        return nullptr;
    auto& list = p->children;
    auto it = std::find(list.begin(), list.end(), hwnd);
    switch (relation) {
    case GW_HWNDFIRST:
        return list.front();
    case GW_HWNDLAST:
        return list.back();
    case GW_HWNDNEXT:
        // The last sibling has no next and the first has no previous; both give nullptr.
        return it + 1 < list.end() ? *(it + 1) : nullptr;
    case GW_HWNDPREV:
        return it != list.begin() ? *(it - 1) : nullptr;
    default:
        return nullptr;
    }
}

HWND GetTopWindow(HWND hwnd) {
    return GetWindow(hwnd ? hwnd : State().desktop, GW_CHILD);
}

// Climbs only while windows have WS_CHILD, so an owned popup is never a child of its owner.
BOOL IsChild(HWND parent, HWND hwnd) {
    Window* w = Find(hwnd);
    while (w && (w->style & WS_CHILD)) {
        if (w->parent == parent)
            return TRUE;
        w = Find(w->parent);
    }
    return FALSE;
}

int GetClassName(HWND hwnd, char* buffer, int size) {
    Window* w = Find(hwnd);
    if (!w || !buffer || size <= 0)
        return 0;
    // Truncates to fit with its terminator. Example: "Button" with size 4 gives "But" and returns
    // 3.
    std::size_t n = std::min(w->cls->name.size(), std::size_t(size - 1));
    std::memcpy(buffer, w->cls->name.data(), n);
    buffer[n] = 0;
    return int(n);
}

namespace {
// Requires index + sizeof(T) ≤ size. Example: with 4 extra bytes a WORD at index 2 fits, but one
// at index 3 does not. On failure out is left unchanged, so callers return their zero default.
template <class T> bool ReadExtra(const std::vector<std::uint8_t>& extra, int index, T& out) {
    if (index < 0 || std::size_t(index) + sizeof(T) > extra.size())
        return false;
    std::memcpy(&out, extra.data() + index, sizeof(T));
    return true;
}
template <class T> bool WriteExtra(std::vector<std::uint8_t>& extra, int index, T value) {
    if (index < 0 || std::size_t(index) + sizeof(T) > extra.size())
        return false;
    std::memcpy(extra.data() + index, &value, sizeof(T));
    return true;
}
} // namespace

// Negative indices name built-in fields; any other index reads from the window's extra bytes.
WORD GetWindowWord(HWND hwnd, int index) {
    Window* w = Find(hwnd);
    if (!w)
        return 0;
    switch (index) {
    case GWW_ID:
        return WORD(w->id);
    case GWW_HWNDPARENT:
        return WORD(reinterpret_cast<std::uintptr_t>(GetParent(hwnd)));
    case GWW_HINSTANCE:
        return WORD(reinterpret_cast<std::uintptr_t>(w->instance));
    }
    WORD v = 0;
    ReadExtra(w->extra, index, v);
    return v;
}

WORD SetWindowWord(HWND hwnd, int index, WORD value) {
    Window* w = Find(hwnd);
    if (!w)
        return 0;
    WORD old = GetWindowWord(hwnd, index);
    // Only GWW_ID is stored among the negative indices. Others reach WriteExtra, whose
    // negative-index check leaves the window unchanged.
    if (index == GWW_ID)
        w->id = value;
    else
        WriteExtra(w->extra, index, value);
    return old;
}

LONG_PTR GetWindowLong(HWND hwnd, int index) {
    Window* w = Find(hwnd);
    if (!w)
        return 0;
    switch (index) {
    case GWL_WNDPROC:
        return reinterpret_cast<LONG_PTR>(w->proc);
    case GWL_STYLE:
        return LONG_PTR(w->style);
    case GWL_EXSTYLE:
        return LONG_PTR(w->ex_style);
    }
    // The extra bytes hold a LONG, which is sign-extended into the LONG_PTR result.
    LONG v = 0;
    ReadExtra(w->extra, index, v);
    return v;
}

LONG_PTR SetWindowLong(HWND hwnd, int index, LONG_PTR value) {
    Window* w = Find(hwnd);
    if (!w)
        return 0;
    LONG_PTR old = GetWindowLong(hwnd, index);
    switch (index) {
    case GWL_WNDPROC:
        // A null procedure is ignored, but the old one is still returned.
        if (value)
            w->proc = reinterpret_cast<WNDPROC>(value);
        break;
    case GWL_STYLE:
        // The style is stored as given, with no messages, repaint or client recalculation.
        w->style = DWORD(value);
        break;
    case GWL_EXSTYLE:
        w->ex_style = DWORD(value);
        break;
    default:
        WriteExtra(w->extra, index, LONG(value));
    }
    return old;
}

WORD GetClassWord(HWND hwnd, int index) {
    Window* w = Find(hwnd);
    if (!w)
        return 0;
    // Negative indices are handled as class longs, and the result is cut to a WORD.
    if (index < 0)
        return WORD(GetClassLong(hwnd, index));
    WORD v = 0;
    ReadExtra(w->cls->extra, index, v);
    return v;
}

WORD SetClassWord(HWND hwnd, int index, WORD value) {
    Window* w = Find(hwnd);
    if (!w)
        return 0;
    if (index < 0)
        return WORD(SetClassLong(hwnd, index, value));
    WORD old = GetClassWord(hwnd, index);
    WriteExtra(w->cls->extra, index, value);
    return old;
}

// Handle-valued class words are pointer-sized here: a WORD would cut them.
LONG_PTR GetClassLong(HWND hwnd, int index) {
    Window* w = Find(hwnd);
    if (!w)
        return 0;
    const WNDCLASS& wc = w->cls->wc;
    switch (index) {
    case GCW_HBRBACKGROUND:
        return reinterpret_cast<LONG_PTR>(wc.hbrBackground);
    case GCW_HCURSOR:
        return reinterpret_cast<LONG_PTR>(wc.hCursor);
    case GCW_HICON:
        return reinterpret_cast<LONG_PTR>(wc.hIcon);
    case GCW_HMODULE:
        return reinterpret_cast<LONG_PTR>(wc.hInstance);
    case GCW_CBWNDEXTRA:
        return wc.cbWndExtra;
    case GCW_CBCLSEXTRA:
        return wc.cbClsExtra;
    case GCL_WNDPROC:
        return reinterpret_cast<LONG_PTR>(wc.lpfnWndProc);
    case GCW_STYLE:
        return LONG_PTR(wc.style);
    }
    LONG v = 0;
    ReadExtra(w->cls->extra, index, v);
    return v;
}

LONG_PTR SetClassLong(HWND hwnd, int index, LONG_PTR value) {
    Window* w = Find(hwnd);
    if (!w)
        return 0;
    LONG_PTR old = GetClassLong(hwnd, index);
    WNDCLASS& wc = w->cls->wc;
    switch (index) {
    case GCW_HBRBACKGROUND:
        wc.hbrBackground = reinterpret_cast<HBRUSH>(value);
        break;
    case GCW_HCURSOR:
        wc.hCursor = reinterpret_cast<HCURSOR>(value);
        break;
    case GCW_HICON:
        wc.hIcon = reinterpret_cast<HICON>(value);
        break;
    case GCL_WNDPROC:
        if (value)
            wc.lpfnWndProc = reinterpret_cast<WNDPROC>(value);
        break;
    case GCW_STYLE:
        wc.style = UINT(value);
        break;
    default:
        WriteExtra(w->cls->extra, index, LONG(value));
    }
    return old;
}

// send_depth counts procedures running at once; a null procedure returns 0 without touching it.
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!proc)
        return 0;
    auto& s = State();
    ++s.send_depth;
    LRESULT r = proc(hwnd, message, wParam, lParam);
    --s.send_depth;
    return r;
}
