// The multiple-document interface: the client window keeps its document windows,
// their activation, arrangement and list in a menu; a maximised document puts its
// system menu and restore box in the frame's menu bar and its title in the frame's.
#include <algorithm>
#include <cmath>
#include <memory>

#include "frame_painter.h"
#include "menu_store.h"
#include "user_state.h"
#include "win16/gdi.h"

namespace win16 {
namespace {

// Caps the window list: with more documents than this, only the first nine in id order get a
// numbered item, "&1" through "&9".
constexpr int kListed = 9; // windows named in the window menu

// The state of one MDI client window. It is created on WM_CREATE, freed on WM_NCDESTROY, and
// looked up by the client's handle. Every MDI call first finds it through ClientOf.
struct Client {
    HWND hwnd = nullptr, frame = nullptr;
    // The popup that gets the window list appended to its end. It comes from CLIENTCREATESTRUCT
    // and can be replaced by WM_MDISETMENU.
    HMENU window_menu = nullptr;
    // Document ids are first_id, first_id+1, and so on. WM_COMMAND ids in that range select a
    // document through DefFrameProc.
    UINT first_id = 0;
    // Documents are appended on creation and erased on destruction. Renumber keeps each one's id
    // equal to first_id plus its index here.
    std::vector<HWND> children; // in the order their ids run
    HWND active = nullptr;
    int listed = 0;           // items of ours at the end of the window menu
    bool separator = false;   // among them, a separator before the list
    std::string frame_title;  // the frame's own title while a document is maximised
    bool titled = false;      // the frame shows the joined title
    HMENU boxes_in = nullptr; // the frame menu holding the system menu and restore box
    // The document whose system menu and restore box were put into boxes_in. ShowMaximised
    // compares it with the current maximised document to tell when they must move.
    HWND boxes_for = nullptr;
    // Caption box bitmaps, created on first maximise and kept until the client is destroyed or
    // ResetMdi runs.
    HBITMAP system_box = nullptr, restore_box = nullptr;
    // Counts default placements so each CW_USEDEFAULT document starts one caption height further
    // down and right than the last.
    int cascade_next = 0;
};

// A function-local static, so the map exists before first use. It owns every Client through
// unique_ptr, so erasing an entry frees its state.
std::unordered_map<HWND, std::unique_ptr<Client>>& Clients() {
    static std::unordered_map<HWND, std::unique_ptr<Client>> clients;
    return clients;
}

Client* ClientOf(HWND client) {
    auto it = Clients().find(client);
    return it == Clients().end() ? nullptr : it->second.get();
}

// Documents are direct children of the client, so the parent's handle is the key into the map.
Client* ClientOfChild(HWND child) {
    return ClientOf(GetParent(child));
}

// Only handles created through WM_MDICREATE count. Other children of the client window are ignored
// by every MDI operation.
bool Listed(const Client& c, HWND h) {
    return std::find(c.children.begin(), c.children.end(), h) != c.children.end();
}

// Returns an empty title for a handle the window table does not know.
std::string TitleOf(HWND hwnd) {
    Window* w = Find(hwnd);
    return w ? w->text : std::string();
}

void SetTitleDirect(HWND hwnd, const std::string& text) {
    // Through DefWindowProc, so the frame's own procedure does not take it as its title.
    DefWindowProc(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// The window list: a separator when the popup had items of its own, then "&1 title"...
void RebuildList(Client& c) {
    // With no window menu, or a destroyed one, there is nothing to rebuild, and the counters are
    // zeroed so a later menu starts clean.
    if (!c.window_menu || !IsMenu(c.window_menu)) {
        c.listed = 0;
        c.separator = false;
        return;
    }
    // Our items are always the last `listed` ones, so deleting from the end that many times
    // removes exactly them and leaves the application's own items alone.
    for (int i = 0; i < c.listed; ++i) {
        int count = GetMenuItemCount(c.window_menu);
        if (count > 0)
            DeleteMenu(c.window_menu, UINT(count - 1), MF_BYPOSITION);
    }
    c.listed = 0;
    c.separator = false;
    if (c.children.empty())
        return;
    // The separator only goes in when the popup still has items of its own; an empty popup gets
    // the list alone.
    if (GetMenuItemCount(c.window_menu) > 0) {
        AppendMenu(c.window_menu, MF_SEPARATOR, 0, nullptr);
        c.separator = true;
        ++c.listed;
    }
    // For example, three documents titled A, B and C become "&1 A", "&2 B" and "&3 C" with ids
    // first_id to first_id+2. The active one is checked.
    for (int i = 0; i < int(c.children.size()) && i < kListed; ++i) {
        std::string text(1, '&');
        text.append(std::to_string(i + 1))
            .append(1, ' ')
            .append(TitleOf(c.children[std::size_t(i)]));
        UINT flags = MF_STRING | (c.children[std::size_t(i)] == c.active ? MF_CHECKED : 0);
        AppendMenu(c.window_menu, flags, c.first_id + UINT(i), text.c_str());
        ++c.listed;
    }
}

// Ids run from the first one in the order the windows came.
void Renumber(Client& c) {
    // Runs after every insertion or removal, so closing the second of three documents moves the
    // third from first_id+2 to first_id+1.
    for (std::size_t i = 0; i < c.children.size(); ++i)
        if (Window* w = Find(c.children[i]))
            w->id = c.first_id + UINT(i);
}

// Takes the restore box off the end and the system-menu box off the front of the bar they were put
// into. Then it forgets both, even when that menu is already gone.
void RemoveBoxes(Client& c) {
    if (c.boxes_in && IsMenu(c.boxes_in)) {
        int count = GetMenuItemCount(c.boxes_in);
        // Removed, not deleted: the first box's popup is the document's own system menu.
        if (count > 0 && GetMenuItemID(c.boxes_in, count - 1) == SC_RESTORE)
            RemoveMenu(c.boxes_in, UINT(count - 1), MF_BYPOSITION);
        // The first item is only removed when it is a bitmap popup, the shape ShowMaximised
        // inserted, so an ordinary first menu of the application stays.
        if (GetMenuItemCount(c.boxes_in) > 0 && (GetMenuState(c.boxes_in, 0, MF_BYPOSITION) &
                                                 (MF_POPUP | MF_BITMAP)) == (MF_POPUP | MF_BITMAP))
            RemoveMenu(c.boxes_in, 0, MF_BYPOSITION);
    }
    c.boxes_in = nullptr;
    c.boxes_for = nullptr;
}

// The frame's bar and title follow the maximised document, if there is one.
void ShowMaximised(Client& c) {
    // Only the active document can be shown as maximised in the frame; a maximised window that is
    // not active is ignored here.
    HWND max = c.active && IsZoomed(c.active) ? c.active : nullptr;
    HMENU bar = c.frame ? GetMenu(c.frame) : nullptr;
    // The boxes move when the maximised document changes or the frame got a new menu bar. Removing
    // first and reinserting below keeps a single pair in the bar.
    if (c.boxes_in && (c.boxes_for != max || c.boxes_in != bar))
        RemoveBoxes(c);
    // A document without WS_SYSMENU gets no boxes, though its title is still joined to the
    // frame's.
    if (max && bar && !c.boxes_in && (GetWindowLong(max, GWL_STYLE) & WS_SYSMENU)) {
        if (!c.system_box)
            c.system_box = CaptionBoxBitmap(false);
        if (!c.restore_box)
            c.restore_box = CaptionBoxBitmap(true);
        HMENU sys = GetSystemMenu(max, FALSE);
        // The popup handle travels in the id argument, as MF_POPUP requires. MF_HELP puts the
        // restore box at the right end of the bar.
        InsertMenu(bar, 0, MF_BYPOSITION | MF_POPUP | MF_BITMAP,
                   UINT(reinterpret_cast<std::uintptr_t>(sys)),
                   reinterpret_cast<const char*>(c.system_box));
        AppendMenu(bar, MF_BITMAP | MF_HELP, SC_RESTORE,
                   reinterpret_cast<const char*>(c.restore_box));
        c.boxes_in = bar;
        c.boxes_for = max;
    }
    if (c.frame) {
        if (max) {
            // The frame's title is saved only on the first maximise, so the joined text is never
            // saved as the frame's own. For example, "Editor" with document "a.txt" shows "Editor
            // - [a.txt]".
            if (!c.titled)
                c.frame_title = TitleOf(c.frame);
            c.titled = true;
            SetTitleDirect(c.frame, c.frame_title + " - [" + TitleOf(max) + "]");
        } else if (c.titled) {
            SetTitleDirect(c.frame, c.frame_title);
            c.titled = false;
        }
        DrawMenuBar(c.frame);
    }
}

void ActivateChild(Client& c, HWND child) {
    // Activating the current document again, or a window not in the list, does nothing. A null
    // child deactivates the current one and leaves none active.
    if (child == c.active || (child && !Listed(c, child)))
        return;
    HWND old = c.active;
    // For example, with document A maximised and B chosen, A is restored here and B is maximised
    // below, so the frame keeps showing one maximised document.
    bool was_max = old && IsZoomed(old);
    if (was_max && child) {
        // The maximised state passes to the window that comes forward.
        c.active = nullptr;
        ShowWindow(old, SW_SHOWNORMAL);
    }
    if (old && IsWindow(old)) {
        // The old document hears of the change before the new one. Both WM_MDIACTIVATE messages
        // carry the new and old handles packed into 16-bit halves.
        SendMessage(old, WM_NCACTIVATE, FALSE, 0);
        SendMessage(old, WM_MDIACTIVATE, FALSE,
                    MAKELPARAM(reinterpret_cast<std::uintptr_t>(child),
                               reinterpret_cast<std::uintptr_t>(old)));
    }
    c.active = child;
    if (child) {
        // The document goes to the top of the client's z-order without taking Windows activation,
        // which stays with the frame.
        SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        if (was_max && !IsIconic(child))
            ShowWindow(child, SW_SHOWMAXIMIZED);
        SendMessage(child, WM_NCACTIVATE, TRUE, 0);
        SendMessage(child, WM_MDIACTIVATE, TRUE,
                    MAKELPARAM(reinterpret_cast<std::uintptr_t>(child),
                               reinterpret_cast<std::uintptr_t>(old)));
        // The document takes the keyboard when its frame has it.
        if (HWND f = GetFocus(); c.frame && GetActiveWindow() == c.frame &&
                                 (!f || f == c.frame || f == c.hwnd || IsChild(c.hwnd, f)))
            if (IsWindow(child) && !IsChild(child, GetFocus()))
                SetFocus(child);
    }
    // Both run after every activation, so the check mark in the list and the frame's bar follow
    // the active document.
    RebuildList(c);
    ShowMaximised(c);
}

// The window after (or before) a given one in z-order, not counting hidden ones.
HWND Neighbour(Client& c, HWND from, bool previous) {
    // Walks the client's children in z-order, top first, keeping visible documents only, including
    // iconic ones.
    Window* cw = Find(c.hwnd);
    if (!cw)
        return nullptr;
    std::vector<HWND> order;
    for (HWND h : cw->children)
        if (Listed(c, h) && (GetWindowLong(h, GWL_STYLE) & WS_VISIBLE))
            order.push_back(h);
    if (order.empty())
        return nullptr;
    auto at = std::find(order.begin(), order.end(), from);
    // A window not found, for example a hidden one or null, yields the top document.
    if (at == order.end())
        return order.front();
    std::size_t i = std::size_t(at - order.begin());
    // Going forward takes the next lower window and wraps to the top. Going back always yields the
    // bottom window, which WM_MDINEXT's send-to-back makes the one left most recently. With one
    // visible document, going forward yields `from` itself.
    return previous ? order.back() : order[(i + 1) % order.size()];
}

void Forget(Client& c, HWND child) {
    auto it = std::find(c.children.begin(), c.children.end(), child);
    if (it == c.children.end())
        return;
    bool was_active = child == c.active;
    bool was_max = was_active && IsZoomed(child);
    // The successor is found before the erase, because Neighbour only considers windows still in
    // the list.
    HWND next = was_active ? Neighbour(c, child, false) : nullptr;
    c.children.erase(it);
    // Boxes belonging to the departing document come out of the bar before it goes, even when it
    // is not active.
    if (c.boxes_for == child)
        RemoveBoxes(c);
    Renumber(c);
    if (was_active) {
        c.active = nullptr;
        // When the departing window was the only visible one, Neighbour returns it again, and no
        // document is activated.
        if (next == child)
            next = nullptr;
        if (next) {
            ActivateChild(c, next);
            // A maximised document that closes hands the maximised state to the one that replaces
            // it.
            if (was_max && !IsZoomed(next))
                ShowWindow(next, SW_SHOWMAXIMIZED);
        }
    }
    RebuildList(c);
    ShowMaximised(c);
}

RECT ArrangeArea(HWND client, bool& has_icons) {
    RECT area;
    GetClientRect(client, &area);
    has_icons = false;
    if (Window* cw = Find(client))
        for (HWND h : cw->children)
            if (IsIconic(h) && (GetWindowLong(h, GWL_STYLE) & WS_VISIBLE))
                has_icons = true;
    // Visible icons keep two icon heights free at the bottom, so arranged windows do not cover
    // them.
    if (has_icons)
        area.bottom -= 2 * GetSystemMetrics(SM_CYICON);
    return area;
}

// The windows an arrangement moves, in z-order (top first).
std::vector<HWND> Arranged(Client& c, bool skip_disabled) {
    std::vector<HWND> out;
    if (Window* cw = Find(c.hwnd))
        for (HWND h : cw->children) {
            LONG st = LONG(GetWindowLong(h, GWL_STYLE));
            // Hidden and minimised documents stay where they are, and with MDITILE_SKIPDISABLED,
            // so do disabled ones.
            if (Listed(c, h) && (st & WS_VISIBLE) && !(st & WS_MINIMIZE) &&
                !(skip_disabled && (st & WS_DISABLED)))
                out.push_back(h);
        }
    return out;
}

// Arranging works on normal windows, so a maximised active document is restored before anything
// moves.
void RestoreMaximised(Client& c) {
    if (c.active && IsZoomed(c.active))
        ShowWindow(c.active, SW_SHOWNORMAL);
}

void Cascade(Client& c, UINT flags) {
    RestoreMaximised(c);
    std::vector<HWND> wins = Arranged(c, flags & MDITILE_SKIPDISABLED);
    if (wins.empty())
        return;
    bool icons;
    RECT area = ArrangeArea(c.hwnd, icons);
    int W = area.right, H = area.bottom;
    // The step is one caption height, at least 1 so the division below cannot be by zero.
    int d = std::max(1, GetSystemMetrics(SM_CYCAPTION));
    int n = int(wins.size());
    // At most this many windows fit before the staircase would pass half the smaller side. For
    // example, with W=600, H=400, d=20: 400/2/20+1 = 11. Three windows give m=3, each 560x360, at
    // offsets 0, 20 and 40.
    int m = std::min(n, std::max(1, std::min(W, H) / 2 / d + 1));
    std::reverse(wins.begin(), wins.end()); // bottom first, the active one last and on top
    for (int i = 0; i < n; ++i) {
        // Past m windows the staircase starts again at the corner, so a twelfth window in the
        // example above lands at 0,0 once more.
        int k = i % m;
        SetWindowPos(wins[std::size_t(i)], HWND_TOP, d * k, d * k, W - d * (m - 1), H - d * (m - 1),
                     SWP_NOACTIVATE);
    }
}

void Tile(Client& c, UINT flags) {
    RestoreMaximised(c);
    std::vector<HWND> wins = Arranged(c, flags & MDITILE_SKIPDISABLED);
    int n = int(wins.size());
    if (!n)
        return;
    bool icons;
    RECT area = ArrangeArea(c.hwnd, icons);
    bool horizontal = flags & MDITILE_HORIZONTAL;
    // Lines: rows side by side (vertical tiling) or columns (horizontal tiling).
    int lines = std::max(1, int(std::sqrt(double(n))));
    int per = n / lines, extra = n % lines;
    int across = horizontal ? area.right : area.bottom; // the lines share this length
    int along = horizontal ? area.bottom : area.right;  // each line shares this one
    std::size_t k = 0;
    for (int line = 0; line < lines; ++line) {
        // The extra windows go to the last lines, so lines further on are divided more finely.
        int count = per + (line >= lines - extra ? 1 : 0);
        // Edges are computed from the line index, not by adding widths, so rounding never leaves a
        // gap. With across=400 and 3 lines, the edges are 0, 133, 266 and 400.
        int a0 = across * line / lines, a1 = across * (line + 1) / lines;
        for (int j = 0; j < count && k < wins.size(); ++j, ++k) {
            int b0 = along * j / count, b1 = along * (j + 1) / count;
            if (horizontal)
                MoveWindow(wins[k], a0, b0, a1 - a0, b1 - b0, TRUE);
            else
                MoveWindow(wins[k], b0, a0, b1 - b0, a1 - a0, TRUE);
        }
    }
}

void ArrangeIcons(Client& c) {
    RECT area;
    GetClientRect(c.hwnd, &area);
    // Each icon gets a cell twice its size. With 32-pixel icons and a 600-pixel client width, that
    // gives 64-pixel cells and 9 per row.
    int step_x = 2 * GetSystemMetrics(SM_CXICON), step_y = 2 * GetSystemMetrics(SM_CYICON);
    int per_row = std::max(1, area.right / step_x);
    int i = 0;
    for (HWND h : c.children)
        if (IsIconic(h)) {
            RECT r;
            GetWindowRect(h, &r);
            int x = (i % per_row) * step_x + (step_x - (r.right - r.left)) / 2;
            // Rows fill from the bottom of the client area upward, and each icon is centred in its
            // cell by the difference between cell and window size.
            int y = area.bottom - (i / per_row + 1) * step_y + (step_y - (r.bottom - r.top)) / 2;
            SetWindowPos(h, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            ++i;
        }
}

HWND Create(Client& c, const MDICREATESTRUCT* cs) {
    if (!cs || !cs->szClass)
        return nullptr;
    DWORD style = DWORD(cs->style);
    // Unless the client has MDIS_ALLCHILDSTYLES, every document gets the full set of caption,
    // frame and box styles, whatever the caller asked for.
    if (!(GetWindowLong(c.hwnd, GWL_STYLE) & MDIS_ALLCHILDSTYLES))
        style |= WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    style = (style | WS_CHILD | WS_CLIPSIBLINGS | WS_VISIBLE) & ~WS_POPUP;
    // A new document is maximised when asked, or when the active one already is, so maximised mode
    // carries over to it.
    bool maximise = (style & WS_MAXIMIZE) || (c.active && IsZoomed(c.active));
    // The window is created without WS_MAXIMIZE and maximised later, once it is in the list and
    // active.
    style &= ~WS_MAXIMIZE;
    int x = cs->x, y = cs->y, w = cs->cx, h = cs->cy;
    RECT area;
    GetClientRect(c.hwnd, &area);
    if (x == CW_USEDEFAULT) {
        int d = std::max(1, GetSystemMetrics(SM_CYCAPTION));
        // Wraps the default position the same way Cascade does, so default placements never walk
        // past half the client area.
        int steps = std::max(1, std::min(area.right, area.bottom) / 2 / d + 1);
        x = y = d * (c.cascade_next++ % steps);
    }
    if (w == CW_USEDEFAULT) {
        w = area.right * 3 / 4;
        h = area.bottom * 3 / 4;
    }
    // The new document's id is the next free one, as it will be appended to the end of the list.
    UINT id = c.first_id + UINT(c.children.size());
    // The window is created hidden and only shown after it is in the list. The MDICREATESTRUCT
    // goes to WM_CREATE as the creation parameter.
    HWND child = CreateWindowEx(0, cs->szClass, cs->szTitle ? cs->szTitle : "", style & ~WS_VISIBLE,
                                x, y, w, h, c.hwnd, reinterpret_cast<HMENU>(std::uintptr_t(id)),
                                cs->hOwner, const_cast<MDICREATESTRUCT*>(cs));
    if (!child)
        return nullptr;
    // The Client is looked up again because the child's creation messages run application code,
    // which may have destroyed the client.
    Client* again = ClientOf(c.hwnd);
    if (!again || !IsWindow(child))
        return nullptr;
    again->children.push_back(child);
    Renumber(*again);
    ShowWindow(child, SW_SHOWNA);
    ActivateChild(*again, child);
    if (maximise && IsWindow(child))
        ShowWindow(child, SW_SHOWMAXIMIZED);
    // Returns null when the document was destroyed during its own showing or activation.
    return IsWindow(child) ? child : nullptr;
}

LRESULT ClientProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Client* c = ClientOf(hwnd);
    switch (message) {
    // The Client does not exist yet when WM_CREATE arrives, so this case is handled before the
    // null check below.
    case WM_CREATE: {
        auto owned = std::make_unique<Client>();
        owned->hwnd = hwnd;
        owned->frame = GetParent(hwnd);
        auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        // Without a CLIENTCREATESTRUCT, there is no window menu and ids start at 0.
        if (cs && cs->lpCreateParams) {
            auto* ccs = static_cast<const CLIENTCREATESTRUCT*>(cs->lpCreateParams);
            owned->window_menu = ccs->hWindowMenu;
            owned->first_id = ccs->idFirstChild;
        }
        Clients()[hwnd] = std::move(owned);
        return 0;
    }
    case WM_NCDESTROY:
        if (c) {
            // The boxes are removed before the bitmaps are deleted, because the frame's bar still
            // refers to them.
            RemoveBoxes(*c);
            if (c->system_box)
                DeleteObject(c->system_box);
            if (c->restore_box)
                DeleteObject(c->restore_box);
            Clients().erase(hwnd);
        }
        break;
    default:
        break;
    }
    // Messages arriving before WM_CREATE or after WM_NCDESTROY get default handling only.
    if (!c)
        return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_MDICREATE:
        return reinterpret_cast<LRESULT>(
            Create(*c, reinterpret_cast<const MDICREATESTRUCT*>(lParam)));
    case WM_MDIDESTROY: {
        auto child = reinterpret_cast<HWND>(wParam);
        if (Listed(*c, child)) {
            Forget(*c, child);
            // The document leaves the list before it is destroyed, so WM_PARENTNOTIFY finds
            // nothing left to forget.
            DestroyWindow(child);
        }
        return 0;
    }
    case WM_MDIACTIVATE: {
        auto child = reinterpret_cast<HWND>(wParam);
        if (Listed(*c, child)) {
            // An iconic document is restored before it is activated.
            if (IsIconic(child))
                ShowWindow(child, SW_RESTORE);
            ActivateChild(*c, child);
        }
        return 0;
    }
    case WM_MDIGETACTIVE:
        // The high word is 1 when the active document is maximised.
        return MAKELONG(reinterpret_cast<std::uintptr_t>(c->active),
                        c->active && IsZoomed(c->active) ? 1 : 0);
    case WM_MDINEXT: {
        // A zero wParam starts from the active document. A non-zero lParam goes back instead of
        // forward.
        HWND from = wParam ? reinterpret_cast<HWND>(wParam) : c->active;
        HWND next = Neighbour(*c, from, lParam != 0);
        if (next && next != from) {
            ActivateChild(*c, next);
            // Going forward sends the one left to the back, so every window comes in turn.
            if (!lParam && from && IsWindow(from))
                SetWindowPos(from, HWND_BOTTOM, 0, 0, 0, 0,
                             SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
        return 0;
    }
    case WM_MDIMAXIMIZE:
        if (Listed(*c, reinterpret_cast<HWND>(wParam)))
            ShowWindow(reinterpret_cast<HWND>(wParam), SW_SHOWMAXIMIZED);
        return 0;
    case WM_MDIRESTORE:
        if (Listed(*c, reinterpret_cast<HWND>(wParam)))
            ShowWindow(reinterpret_cast<HWND>(wParam), SW_RESTORE);
        return 0;
    case WM_MDICASCADE:
        Cascade(*c, UINT(wParam));
        return TRUE;
    case WM_MDITILE:
        Tile(*c, UINT(wParam));
        return TRUE;
    case WM_MDIICONARRANGE:
        ArrangeIcons(*c);
        return 0;
    case WM_MDISETMENU: {
        HMENU old = c->frame ? GetMenu(c->frame) : nullptr;
        // A non-zero wParam only rebuilds the list and the boxes in the current menus. Either way,
        // the result is the frame's bar from before the call.
        if (wParam) { // refresh only
            RebuildList(*c);
            ShowMaximised(*c);
            return reinterpret_cast<LRESULT>(old);
        }
        // The two new menus travel as 16-bit handles in the halves of lParam. A zero half keeps
        // the current menu.
        auto frame_menu = reinterpret_cast<HMENU>(std::uintptr_t(LOWORD(lParam)));
        auto window_menu = reinterpret_cast<HMENU>(std::uintptr_t(HIWORD(lParam)));
        // The list leaves the old popup and the boxes the old bar.
        int listed = c->listed;
        // The old list is deleted here by hand, because RebuildList would look at the new popup
        // and remove its items instead.
        c->listed = 0;
        if (c->window_menu && IsMenu(c->window_menu))
            for (int i = 0; i < listed; ++i)
                if (int n = GetMenuItemCount(c->window_menu); n > 0)
                    DeleteMenu(c->window_menu, UINT(n - 1), MF_BYPOSITION);
        RemoveBoxes(*c);
        if (window_menu)
            c->window_menu = window_menu;
        if (frame_menu && c->frame)
            SetMenu(c->frame, frame_menu);
        RebuildList(*c);
        ShowMaximised(*c);
        return reinterpret_cast<LRESULT>(old);
    }
    case WM_SETFOCUS:
        if (c->active && IsWindow(c->active) && !IsIconic(c->active))
            SetFocus(c->active);
        return 0;
    case WM_PARENTNOTIFY:
        // A document destroyed directly leaves the list too.
        if (LOWORD(wParam) == WM_DESTROY)
            for (HWND h : std::vector<HWND>(c->children))
                if (WORD(reinterpret_cast<std::uintptr_t>(h)) == LOWORD(lParam))
                    Forget(*c, h);
        // A click anywhere in a document brings it forward.
        if (LOWORD(wParam) == WM_LBUTTONDOWN || LOWORD(wParam) == WM_RBUTTONDOWN ||
            LOWORD(wParam) == WM_MBUTTONDOWN) {
            // The click point arrives in client coordinates. The walk goes up from the window
            // under it to the direct child of the client, so a click in a control inside a
            // document activates that document.
            POINT at{short(LOWORD(lParam)), short(HIWORD(lParam))};
            ClientToScreen(hwnd, &at);
            for (HWND h = WindowFromPoint(at); h && h != hwnd; h = GetParent(h))
                if (GetParent(h) == hwnd && Listed(*c, h)) {
                    ActivateChild(*c, h);
                    break;
                }
        }
        return 0;
    case WM_SIZE:
        if (c->active && IsZoomed(c->active)) {
            // The maximised document keeps filling the client area.
            MINMAXINFO mmi{};
            // The document's own WM_GETMINMAXINFO answer sets the new maximised rectangle, so the
            // document can adjust it.
            SendMessage(c->active, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
            if (IsWindow(c->active))
                SetWindowPos(c->active, nullptr, mmi.ptMaxPosition.x, mmi.ptMaxPosition.y,
                             mmi.ptMaxSize.x, mmi.ptMaxSize.y, SWP_NOZORDER | SWP_NOACTIVATE);
        }
        break;
    default:
        break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

} // namespace

void RegisterMdiClientClass() {
    WNDCLASS wc{};
    // Registering twice does nothing; an existing MDICLIENT class is kept.
    if (GetClassInfo(nullptr, "MDICLIENT", &wc))
        return;
    wc.lpfnWndProc = ClientProc;
    // A system colour index plus one, the class-brush form of a system colour.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
    wc.lpszClassName = "MDICLIENT";
    RegisterClass(&wc);
}

void ResetMdi() {
    // Frees the bitmaps of every client still known, then drops all state. Menus are left as they
    // are.
    for (auto& [h, c] : Clients()) {
        if (c->system_box)
            DeleteObject(c->system_box);
        if (c->restore_box)
            DeleteObject(c->restore_box);
    }
    Clients().clear();
}

} // namespace win16

using namespace win16;

LRESULT DefFrameProc(HWND frame, HWND client, UINT message, WPARAM wParam, LPARAM lParam) {
    Client* c = ClientOf(client);
    if (c) {
        switch (message) {
        case WM_COMMAND: {
            UINT id = UINT(wParam & 0xFFFF);
            // Ids from the window list activate their document through the client, which also
            // restores it if iconic. For example, with first_id 100 and three documents, id 101
            // picks the second.
            if (id >= c->first_id && id < c->first_id + UINT(c->children.size())) {
                SendMessage(client, WM_MDIACTIVATE,
                            reinterpret_cast<WPARAM>(c->children[id - c->first_id]), 0);
                return 0;
            }
            // The maximised document's system menu and restore box sit in the frame's bar.
            if (id >= 0xF000 && c->active && IsZoomed(c->active)) {
                SendMessage(c->active, WM_SYSCOMMAND, id, lParam);
                return 0;
            }
            break;
        }
        case WM_SETFOCUS:
            // The client passes focus on to the active document.
            SetFocus(client);
            return 0;
        case WM_INITMENUPOPUP:
            // The maximised document's system menu, opened from the frame's bar.
            if (c->active && IsZoomed(c->active) &&
                reinterpret_cast<HMENU>(wParam) == GetSystemMenu(c->active, FALSE)) {
                // Lets the document's system menu update its items before the popup opens from the
                // frame's bar.
                UpdateSystemMenu(c->active, reinterpret_cast<HMENU>(wParam));
                return 0;
            }
            break;
        case WM_SYSCOMMAND:
            // Alt+- opens the active document's system menu: on its caption, or first in
            // the bar when it is maximised.
            if ((wParam & 0xFFF0) == SC_KEYMENU && LOWORD(lParam) == '-' && c->active &&
                !IsZoomed(c->active)) {
                SendMessage(c->active, WM_SYSCOMMAND, SC_KEYMENU, ' ');
                return 0;
            }
            break;
        case WM_SIZE:
            if (wParam != SIZE_MINIMIZED)
                MoveWindow(client, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
            return 0;
        case WM_NCACTIVATE:
            // The active document's caption follows the frame's activation state.
            if (c->active && IsWindow(c->active))
                SendMessage(c->active, WM_NCACTIVATE, wParam, 0);
            break;
        case WM_SETTEXT:
            // While the joined title shows, a new frame title is saved as the frame's own, and the
            // joined text is rebuilt around it.
            if (c->titled) {
                c->frame_title = lParam ? reinterpret_cast<const char*>(lParam) : "";
                ShowMaximised(*c);
                return TRUE;
            }
            break;
        default:
            break;
        }
    }
    return DefWindowProc(frame, message, wParam, lParam);
}

LRESULT DefMDIChildProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Client* c = ClientOfChild(hwnd);
    // Windows that are not listed documents of an MDI client get plain default handling.
    if (!c || !Listed(*c, hwnd))
        return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_SETFOCUS:
        if (c->active != hwnd)
            ActivateChild(*c, hwnd);
        break;
    case WM_CHILDACTIVATE:
    // A click on a document's caption or frame brings it forward before default handling starts
    // the move or size.
    case WM_NCLBUTTONDOWN:
        if (c->active != hwnd)
            ActivateChild(*c, hwnd);
        if (message == WM_CHILDACTIVATE)
            return 0;
        break;
    case WM_GETMINMAXINFO: {
        // Maximised, the client area fills the MDI client: the frame and caption go outside.
        Window* w = Find(hwnd);
        Window* p = Find(c->hwnd);
        auto* mmi = reinterpret_cast<MINMAXINFO*>(lParam);
        if (w && p && mmi) {
            RECT outer = w->rect;
            RECT inner = DefaultClientRect(*w, outer);
            // These are the thicknesses of the window's frame and caption. For example, with a
            // 4-pixel border and a 20-pixel caption in a 600x400 client, the document is placed at
            // (-4,-24) with a size of 608x428.
            int left = inner.left - outer.left, top = inner.top - outer.top;
            int right = outer.right - inner.right, bottom = outer.bottom - inner.bottom;
            mmi->ptMaxPosition = {-left, -top};
            mmi->ptMaxSize = {p->client.right - p->client.left + left + right,
                              p->client.bottom - p->client.top + top + bottom};
            mmi->ptMaxTrackSize = mmi->ptMaxSize;
        }
        return 0;
    }
    case WM_SIZE: {
        // Default handling runs first, so the new size and state are in place. The Client is then
        // looked up again, because that handling may have destroyed it.
        LRESULT r = DefWindowProc(hwnd, message, wParam, lParam);
        if (Client* again = ClientOfChild(hwnd)) {
            if (wParam == SIZE_MAXIMIZED && again->active != hwnd)
                ActivateChild(*again, hwnd);
            ShowMaximised(*again);
        }
        return r;
    }
    case WM_SETTEXT: {
        LRESULT r = DefWindowProc(hwnd, message, wParam, lParam);
        if (Client* again = ClientOfChild(hwnd)) {
            // A new title is reflected in the window list and in the frame's joined title.
            RebuildList(*again);
            ShowMaximised(*again);
        }
        return r;
    }
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_NEXTWINDOW:
            // Next and previous window go through WM_MDINEXT, which cycles through documents in
            // z-order.
            SendMessage(c->hwnd, WM_MDINEXT, reinterpret_cast<WPARAM>(hwnd), 0);
            return 0;
        case SC_PREVWINDOW:
            SendMessage(c->hwnd, WM_MDINEXT, reinterpret_cast<WPARAM>(hwnd), 1);
            return 0;
        default:
            break;
        }
        break;
    case WM_CLOSE:
        // Closing a document destroys it through the client, so it leaves the list and hands its
        // activation on.
        SendMessage(c->hwnd, WM_MDIDESTROY, reinterpret_cast<WPARAM>(hwnd), 0);
        return 0;
    default:
        break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

BOOL TranslateMDISysAccel(HWND client, MSG* msg) {
    Client* c = ClientOf(client);
    if (!c || !msg || !c->active || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
        return FALSE;
    // Only Ctrl without Alt counts. Ctrl+F6 goes to the next document, Ctrl+Shift+F6 to the
    // previous one, and Ctrl+F4 closes the active document.
    if (!(GetKeyState(VK_CONTROL) & 0x8000) || (GetKeyState(VK_MENU) & 0x8000))
        return FALSE;
    if (!IsWindowEnabled(c->active))
        return FALSE;
    UINT command;
    if (msg->wParam == VK_F6)
        command = (GetKeyState(VK_SHIFT) & 0x8000) ? SC_PREVWINDOW : SC_NEXTWINDOW;
    else if (msg->wParam == VK_F4)
        command = SC_CLOSE;
    else
        return FALSE;
    // Returns TRUE when the key was turned into a system command, so the message loop does not
    // translate or dispatch it again.
    SendMessage(c->active, WM_SYSCOMMAND, command, MAKELPARAM(msg->wParam, 0));
    return TRUE;
}
