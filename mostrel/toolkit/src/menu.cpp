/*
 * Draws and drives text-cell menus: a PullDown is either a horizontal bar, which starts passive,
 * or a vertical pull-down that MenuOpen puts inside its own frame under the owner window.
 * Activating a bar starts a menu mode. The owner's callbacks are swapped for ModeFilter, which
 * hands each event to the innermost open menu and then outward along parent_menu, and turns
 * leftover Escape keys, clicks and commands into closing a submenu or ending the mode. Choosing an
 * item toggles its mark, then opens its submenu or pushes its out key and posts a command, so
 * teardown runs after the current event. The global gModes list ties each mode to its owner, and
 * EndMode restores everything StartMode replaced.
 */
#include "mostrel/menu.h"

#include <algorithm>
#include <cstring>

#include "mostrel/border.h"
#include "mostrel/events.h"
#include "mostrel/framed.h"
#include "mostrel/keyboard.h"
#include "mostrel/prompt.h"
#include "mostrel/sound.h"

namespace mostrel {

namespace {

constexpr std::uint16_t kEnter = 13, kEscape = 27;
// Extended key codes for the arrow keys, compared against event.key.
constexpr std::uint16_t kUp = 0x148, kDown = 0x150, kLeft = 0x14B, kRight = 0x14D;

// One entry per live menu mode; StartMode appends, EndMode erases and MenuModeOf searches it by
// owner.
std::vector<MenuMode*> gModes;

// Lets a missing resource keep a default; for example, item_attr falls back to the window's own
// attribute.
std::uint8_t CharOr(const RsrContext* c, const char* explicit_string, const char* key,
                    std::uint8_t fallback) {
    return RsrFind(c, explicit_string, key, kRsrChar)
               ? std::uint8_t(RsrChar(c, explicit_string, key))
               : fallback;
}

// Bounds are inclusive, so an item rect of {0,0,-1,0} contains no point and counts as unplaced.
bool Inside(const Rect& r, Point p) {
    return p.x >= r.x1 && p.x <= r.x2 && p.y >= r.y1 && p.y <= r.y2;
}

// The window's rect is in its parent's coordinates; this converts it for comparison with event
// positions.
Rect ScreenRect(const Window* w) {
    Rect r = w->rect;
    WinRectToScreen(w->parent, r);
    return r;
}

// Follows each menu's current item into its open submenu; returns bar itself when nothing is open.
// bar must not be null.
PullDown* Innermost(PullDown* bar) {
    PullDown* m = bar;
    while (m->current >= 0 && m->items[std::size_t(m->current)].open)
        m = m->items[std::size_t(m->current)].open;
    return m;
}

void EndMode(MenuMode* m);

// Installed as the owner's notify callback for the length of a mode; every event ends up consumed,
// so the owner's own handling never sees it.
void ModeFilter(Event& event, Control& owner) {
    MenuMode* m = MenuModeOf(&owner);
    if (m == nullptr)
        return;
    PullDown* bar = m->bar;
    // Relies on the mouse event types lying in one contiguous range from kEvMouseMove to
    // kEvMouseShape.
    const bool mouse = event.type >= kEvMouseMove && event.type <= kEvMouseShape;
    const Point at{event.x, event.y};
    if (event.type == kEvMouseDown || event.type == kEvDoubleClick)
        MouseTrack(1);
    else if (event.type == kEvMouseUp)
        MouseTrack(0);
    // Moves outside the owner are swallowed before any menu sees them.
    if (event.type == kEvMouseMove && !Inside(ScreenRect(&owner), at)) {
        event.consumed = 1;
        return;
    }
    PullDown* inner = Innermost(bar);
    bool over_menu = false;
    if (mouse) {
        // Only the first menu under the pointer, searching from the innermost outward, gets a
        // mouse event; over_menu records the hit even if that menu leaves the event unconsumed.
        for (PullDown* menu = inner; menu && !event.consumed; menu = menu->parent_menu) {
            if (!Inside(ScreenRect(menu->Holder()), at))
                continue;
            over_menu = true;
            menu->HandleEvent(event);
            break;
        }
    } else if (event.type == kEvKey) {
        // Keys reach the innermost menu and then only its direct parent, so Left and Right, which
        // a pull-down ignores, step the bar instead.
        inner->HandleEvent(event);
        if (!event.consumed && inner->parent_menu)
            inner->parent_menu->HandleEvent(event);
    } else {
        // All other events walk the whole chain until one menu consumes them.
        for (PullDown* menu = inner; menu && !event.consumed; menu = menu->parent_menu)
            menu->HandleEvent(event);
    }
    if (MenuModeOf(&owner) != m) { // a menu ended the mode itself
        event.consumed = 1;
        return;
    }
    if (!event.consumed) {
        // Recomputed because the handlers above may have opened or closed submenus.
        inner = Innermost(bar);
        const bool outside_click = (event.type == kEvMouseDown || event.type == kEvDoubleClick ||
                                    event.type == kEvMouseUp) &&
                                   !over_menu;
        if (event.type == kEvNone) {
            PromptSetWindow(inner); // its hint shows while the menu is in use
        } else if ((event.type == kEvKey && event.key == kEscape) || outside_click) {
            // Escape or an outside click closes one level per event; only at the bar does it end
            // the mode.
            if (inner != bar && inner->parent_menu) {
                PullDown* up = inner->parent_menu;
                up->CloseSubmenu(up->current);
            } else {
                EndMode(m);
                m = nullptr;
            }
        } else if (event.type == kEvMouseShape) {
            MouseShape(0);
        } else if (event.type == kEvCommand && event.code == kMenuModeCancel) {
            EndMode(m);
            m = nullptr;
        } else if (event.type == kEvKey && event.key != 0) {
            // Any other unconsumed key ends the mode and is pushed back, so the restored owner
            // handles it next.
            EndMode(m);
            m = nullptr;
            KeyPushBack(event.key);
        }
    }
    event.consumed = 1;
    // m is null once the mode ended here; a click on an inactive bar with no submenu open gives
    // the bar focus.
    if (m && event.type == kEvMouseDown && !bar->Is(kWinActive) && Innermost(bar) == bar)
        owner.FocusChild(bar);
}

// Saves the owner's three callbacks in a new MenuMode and replaces them, and pushes the cursor.
// EndMode undoes each step, so the two calls must pair.
void StartMode(PullDown* bar) {
    Control* owner = bar->owner;
    owner->Notify(kMenuModeBegins);
    auto* m = new MenuMode;
    m->notify = owner->notify_callback;
    m->post_event = owner->post_event_callback;
    m->update = owner->update_callback;
    m->bar = bar;
    m->owner = owner;
    // Keeps the address of bar->mode so that EndMode can clear it without knowing which menu holds
    // it.
    m->field = &bar->mode;
    bar->mode = m;
    gModes.push_back(m);
    owner->notify_callback = ModeFilter;
    owner->post_event_callback = nullptr;
    owner->update_callback = nullptr;
    owner->control_flags |= kCtlTypeAhead;
    CursorPush();
    Point p;
    if (MousePos(p) != 0)
        MouseTrack(1);
}

// Frees m. The caller must not touch it afterwards, which is why ModeFilter nulls its copy.
void EndMode(MenuMode* m) {
    PullDown* bar = m->bar;
    Control* owner = m->owner;
    // m must be in gModes; erasing the end iterator of a failed find is undefined.
    gModes.erase(std::find(gModes.begin(), gModes.end(), m));
    if (gModes.empty())
        gModes = std::vector<MenuMode*>(); // nothing of a menu outlives it
    *m->field = nullptr;
    CursorPop();
    // Passive first, so that closing the submenus does not focus the bar.
    bar->flags |= kWinPassive;
    if (bar->current >= 0)
        bar->CloseSubmenu(bar->current);
    // The callbacks are restored before delete, because m is their only copy.
    owner->notify_callback = m->notify;
    owner->post_event_callback = m->post_event;
    owner->update_callback = m->update;
    delete m;
    owner->control_flags &= std::uint16_t(~kCtlTypeAhead);
    owner->Notify(kMenuModeEnds);
    // The current item is kept, shown without highlight.
    if (bar->current >= 0)
        bar->Select(bar->current);
    // Closing a chosen item's pull-down already gave the focus back to the
    // window below the menus (the bar is passive by then); moving it on from
    // there would hand it to some other window of the owner.
    Window* next = owner->focus && owner->focus != bar ? owner->focus : WinNextFocus(owner);
    // The bar loses focus before next gains it, so focus never stays on a passive bar.
    if (owner->focus == bar)
        owner->UnfocusChild(bar);
    // next may be null or not a child of the owner; the owner is then only redrawn.
    if (next && owner->IsChild(next))
        owner->FocusChild(next);
    else
        owner->Update();
}

} // namespace

// Returns the first mode whose owner matches, or nullptr.
MenuMode* MenuModeOf(const Control* window) {
    for (MenuMode* m : gModes)
        if (m->owner == window)
            return m;
    return nullptr;
}

// Returns false without sending anything when there is no window or it has no mode; otherwise it
// sends the kMenuModeCancel command to the window.
bool MenuModeCancel(Control* window) {
    if (window == nullptr || MenuModeOf(window) == nullptr)
        return false;
    Event e;
    e.type = kEvCommand;
    e.code = kMenuModeCancel;
    window->HandleEvent(e);
    return true;
}

// ---- PullDown ----

PullDown::PullDown(const char* name, bool is_vertical, PullDown* parent)
    : Text(name, kWinLeftovers | kWinContainer, is_vertical ? kDockAll : 0),
      vertical(is_vertical ? 1 : 0), parent_menu(parent) {
    // A bar starts passive so that it only takes its hot key and item hot keys until activated. A
    // submenu inherits owner and mode from its parent menu.
    context.class_name = is_vertical ? "PullDown" : "PopUp";
    if (!is_vertical)
        flags |= kWinPassive;
    if (parent) {
        owner = parent->owner;
        mode = parent->mode;
    }
}

// A horizontal bar with an empty name and no parent menu.
PullDown* PopUpNew() {
    return new PullDown("", false, nullptr);
}

void PullDown::LoadResources() {
    Text::LoadResources();
    // Absent attribute resources default to 0, except that item_attr falls back to the window
    // attribute and divider_attr to forbid_attr.
    current_attr = CharOr(&context, nullptr, "Acur", 0);
    item_attr = CharOr(&context, nullptr, "Ancur", attribute);
    hot_attr = CharOr(&context, nullptr, "Aout", 0);
    forbid_attr = CharOr(&context, nullptr, "Aforb", 0);
    divider_attr = CharOr(&context, nullptr, "Adiv", forbid_attr);
    shape_current = CharOr(&context, nullptr, "MsCur", 0);
    shape_other = CharOr(&context, nullptr, "MsNCur", 0);
    // Gap in cells between bar items; at least 1.
    inter = std::max<std::int16_t>(1, RsrInt(&context, nullptr, "Inter"));
    // CutMaxi counts as set when either its integer or its char value is nonzero.
    cut_maxi = std::uint8_t(RsrInt(&context, nullptr, "CutMaxi") != 0 ||
                            CharOr(&context, nullptr, "CutMaxi", 0) != 0);
    // Restores the current item that Destroy saves back into the same Cur resource.
    if (const RsrList cur = RsrInts(&context, nullptr, "Cur"); cur.count > 0)
        current = std::int16_t(cur.Get(0));
    if (owner == nullptr)
        owner = parent;
    items.clear();
    // Items are rebuilt on every load, and each item name is its own resource section.
    for (const char* name : RsrStrs(&context, nullptr, "Items").All()) {
        MenuItem item;
        item.name = name;
        item.menu = this;
        // An item named DIVISOR is drawn as a divider line.
        item.divider = std::strcmp(name, "DIVISOR") == 0;
        item.text = RsrStr(&context, name, "String");
        item.submenu = RsrStr(&context, name, "Menu");
        item.hot_key = std::uint16_t(RsrInt(&context, name, "HotKey"));
        item.out_key = std::uint16_t(RsrInt(&context, name, "OutKey"));
        item.divider_char = CharOr(&context, name, "SymDiv", item.divider_char);
        item.mark_char = CharOr(&context, name, "SymMark", item.mark_char);
        // On a bar, a hot key equal to the item's out key is dropped, so that key is not caught as
        // a hot key.
        if (!vertical && item.hot_key == item.out_key)
            item.hot_key = 0;
        items.push_back(item);
    }
    // A pull-down gets DX columns by one row per item, and no buffer when DX is not positive or
    // there are no items. A bar's buffer is sized in Layout, DY rows high and at least one.
    if (vertical) {
        const int dx = RsrInt(&context, nullptr, "DX");
        if (dx > 0 && !items.empty()) {
            buffer = std::make_unique<CellBuffer>(std::int16_t(dx), std::int16_t(items.size()));
            CellFill(*buffer, attribute, ' ', nullptr);
        }
    } else {
        rows = std::max<std::int16_t>(1, RsrInt(&context, nullptr, "DY"));
    }
}

// Ends the mode if this is its bar and closes every submenu. It saves current for the next load
// and unlinks itself from the parent menu's item, so no open pointer is left to a destroyed menu.
void PullDown::Destroy(int destroy_flags) {
    if (mode && mode->bar == this)
        EndMode(mode);
    for (std::size_t k = 0; k < items.size(); ++k)
        CloseSubmenu(int(k));
    if (const RsrList cur = RsrInts(&context, nullptr, "Cur"); cur.count > 0)
        cur.Set(0, current);
    if (parent_menu)
        for (MenuItem& item : parent_menu->items)
            if (item.open == this)
                item.open = nullptr;
    Text::Destroy(destroy_flags);
}

// Activating a bar that has an owner and no mode starts a menu mode.
void PullDown::Activate() {
    Text::Activate();
    if (!vertical && mode == nullptr && owner)
        StartMode(this);
}

// A bar's buffer spans whole cells that begin on a screen cell boundary.
void PullDown::Layout(Rect* inner) {
    if (vertical) {
        Text::Layout(inner);
        return;
    }
    if (!Shown() || parent == nullptr)
        return;
    // The bar takes whole cell rows at the top of what it is given.
    Rect local = parent->inner;
    Rect& area = inner ? *inner : local;
    Point left{area.x1, area.y1};
    WinPointToScreen(parent, left);
    // Pixels to the next cell boundary: with cell_width 8 and left.x 13, (8 - 5) % 8 gives 3, and
    // 16 gives 0.
    const int align = (cell_width - left.x % cell_width) % cell_width;
    const int columns = std::max(1, (area.x2 - area.x1 + 1 - align) / cell_width);
    // The buffer is recreated, and so blanked, only when its size changes.
    if (!buffer || buffer->width() != columns || buffer->height() != rows) {
        buffer = std::make_unique<CellBuffer>(std::int16_t(columns), rows);
        CellFill(*buffer, attribute, ' ', nullptr);
    }
    placement = kDockTop | kCellsLeft | kCellsTop;
    Text::Layout(&area);
    // Moves the parent's client area below the bar.
    if (cut_maxi)
        parent->client.y1 = std::max(parent->client.y1, std::int16_t(rect.y2 + 1));
}

// Recomputes each item's length, hot-key position and cells from the current resources, then picks
// a usable current item and redraws everything.
void PullDown::Update() {
    if (!buffer || !buffer->cells())
        return;
    const int width = buffer->width(), height = buffer->height();
    int x = 0, y = 0;
    for (MenuItem& item : items) {
        // The forbid and check values may have changed in the pool since loading.
        const RsrList forbid = RsrChars(&context, item.name, "Forbid");
        item.forbid = forbid.count > 0 ? std::uint8_t(forbid.Get(0)) : 0;
        const RsrList mark = RsrChars(&context, item.name, "MarkOn");
        item.mark = mark.count > 0 ? mark.data : nullptr;
        // A checkable item's mark takes one cell before its text.
        int cells = item.mark ? 1 : 0;
        item.hot_index = -1;
        for (const char* c = item.text ? item.text : ""; *c; ++c) {
            // A tilde marks the following character as the hot key and takes no cell. For "~File"
            // with a mark, hot_index is 1 and length is 5. A trailing tilde counts as a cell.
            if (*c == '~' && c[1]) {
                item.hot_index = std::int16_t(cells);
                continue;
            }
            ++cells;
        }
        item.length = std::int16_t(cells);
        // Unplaced by default; items past the last row keep this empty rect.
        item.cells = Rect{0, 0, -1, 0};
        if (y >= height)
            continue;
        if (vertical) {
            item.cells = Rect{0, std::int16_t(y), std::int16_t(width - 1), std::int16_t(y)};
            ++y;
        } else if (item.divider) {
            if (x > 0 && ++y >= height)
                continue;
            item.cells = Rect{0, std::int16_t(y), std::int16_t(width - 1), std::int16_t(y)};
            ++y;
            x = 0;
        } else {
            const int len = std::max(1, cells);
            // Wraps to the next row when the item does not fit. With width 20, x 15 and len 8, 23
            // > 20, so it moves to x 0. An item wider than the buffer is cut at the right edge.
            if (x > 0 && x + len > width) {
                x = 0;
                if (++y >= height)
                    continue;
            }
            item.cells = Rect{std::int16_t(x), std::int16_t(y),
                              std::int16_t(std::min(width - 1, x + len - 1)), std::int16_t(y)};
            // With inter 1, an item in columns 0–4 puts the next one at 6, leaving one blank
            // column.
            x = item.cells.x2 + inter + 1;
        }
    }
    // An item can be current only if it is enabled and placed.
    auto usable = [&](int k) {
        return k >= 0 && k < int(items.size()) && items[std::size_t(k)].Enabled() &&
               !items[std::size_t(k)].cells.empty();
    };
    // Falls back to the saved Cur item, then to the first usable one, and leaves -1 when none is
    // usable.
    if (!usable(current)) {
        const RsrList cur = RsrInts(&context, nullptr, "Cur");
        current = -1;
        if (cur.count > 0 && usable(cur.Get(0)))
            current = std::int16_t(cur.Get(0));
        for (int k = 0; current < 0 && k < int(items.size()); ++k)
            if (usable(k))
                current = std::int16_t(k);
    }
    CellFill(*buffer, attribute, ' ', nullptr);
    for (std::size_t k = 0; k < items.size(); ++k) {
        // A passive bar shows no highlight.
        items[k].highlighted = int(k) == current && !Is(kWinPassive);
        DrawItem(int(k));
    }
}

void PullDown::DrawItem(int n) {
    if (n < 0 || n >= int(items.size()) || !buffer || !buffer->cells())
        return;
    const MenuItem& item = items[std::size_t(n)];
    if (item.cells.empty())
        return;
    CellFill(*buffer, attribute, ' ', &item.cells);
    if (item.divider) {
        CellFill(*buffer, divider_attr, item.divider_char, &item.cells);
    } else {
        const std::uint8_t attr = item.highlighted ? current_attr : item_attr;
        int col = item.cells.x1;
        const int end = item.cells.x2;
        if (item.mark) {
            // The mark cell shows mark_char while the mark byte is nonzero, and a blank otherwise.
            const char mark[2] = {char(*item.mark ? item.mark_char : ' '), 0};
            CellWrite(*buffer, col++, item.cells.y1, mark, attr, 1);
        }
        for (const char* c = item.text ? item.text : ""; *c && col <= end; ++c) {
            if (*c == '~' && c[1])
                continue;
            CellWrite(*buffer, col++, item.cells.y1, c, attr, 1);
        }
        // Limits the forbid colouring to the item's own cells, not to the padding of a wide
        // pull-down row.
        const Rect text_cells{item.cells.x1, item.cells.y1,
                              std::int16_t(std::min(end, item.cells.x1 + item.length - 1)),
                              item.cells.y1};
        if (item.forbid) {
            // A forbid value of 1 uses forbid_attr; any other nonzero value uses divider_attr.
            CellAttr(*buffer, item.forbid == 1 ? forbid_attr : divider_attr, &text_cells);
        } else if (!item.highlighted && item.hot_index >= 0 &&
                   item.cells.x1 + item.hot_index <= end) {
            // The index counts the check mark's cell already.
            const std::int16_t hx = std::int16_t(item.cells.x1 + item.hot_index);
            const Rect hot{hx, item.cells.y1, hx, item.cells.y1};
            CellAttr(*buffer, hot_attr, &hot);
        }
    }
    TextInvalidateCells(*this, item.cells);
}

// For a pull-down placed by MenuOpen, this is its frame, a direct child of the owner; ModeFilter
// hit-tests it and focus returns to it.
Window* PullDown::Holder() {
    if (vertical && parent && parent->parent == owner)
        return parent;
    return this;
}

void PullDown::CloseSubmenu(int n) {
    if (n < 0 || n >= int(items.size()) || items[std::size_t(n)].open == nullptr)
        return;
    PullDown* sub = items[std::size_t(n)].open;
    // Cleared before destruction, so that Destroy and any handler reached during it see the
    // submenu as closed.
    items[std::size_t(n)].open = nullptr;
    Control* frame = sub->parent;
    // Give the focus back to this menu first, so that closing the frame does
    // not hand it to some other window of the owner.
    Window* holder = Holder();
    if (owner && frame && owner->focus == frame && owner->IsChild(holder) &&
        !holder->Is(kWinPassive))
        owner->FocusChild(holder);
    // The whole frame goes when it belongs to the owner; otherwise only the menu.
    if (frame && frame->parent == owner)
        frame->Destroy(3);
    else
        sub->Destroy(3);
}

// The old current item loses its submenu and highlight even if n is rejected. A disabled or
// out-of-range n keeps the old current, which is then highlighted again.
void PullDown::Select(int n, bool open_submenu) {
    if (current >= 0 && current < int(items.size())) {
        CloseSubmenu(current);
        items[std::size_t(current)].highlighted = 0;
        DrawItem(current);
    }
    if (n >= 0 && n < int(items.size()) && items[std::size_t(n)].Enabled())
        current = std::int16_t(n);
    if (Is(kWinPassive) || current < 0)
        return;
    MenuItem& item = items[std::size_t(current)];
    item.highlighted = 1;
    DrawItem(current);
    // A bar opens the menu of the item it moves to; that is no choice, so a
    // check mark on the item stays as it is.
    if (open_submenu && !vertical && item.submenu && item.open == nullptr)
        item.open = MenuOpen(owner, item.submenu, this);
}

// The mark toggles before anything else, even on a submenu item. A submenu item opens its menu and
// returns without reporting, so the mode goes on.
void PullDown::Choose(int n) {
    if (n < 0 || n >= int(items.size()) || !items[std::size_t(n)].Enabled())
        return;
    MenuItem& item = items[std::size_t(n)];
    if (item.mark) {
        *item.mark = *item.mark ? 0 : 1;
        DrawItem(n);
    }
    if (item.submenu && item.open == nullptr) {
        PullDown* sub = MenuOpen(owner, item.submenu, this);
        item.open = sub;
        return;
    }
    if (item.out_key)
        KeyPushBack(item.out_key);
    Report();
}

// The choice is made: the menu mode (or the lone pull-down) ends once the
// current event is done, so that no menu is destroyed under its own handler.
void PullDown::Report() {
    // Passive right away, so the menu stops highlighting and selecting until the posted command
    // arrives.
    flags |= kWinPassive;
    Event e;
    e.type = kEvCommand;
    if (mode) {
        e.code = kMenuModeCancel;
        EventPut(e);
    } else if (Holder() != this) {
        e.code = kCmdDestroy;
        EventPut(e);
    }
}

// Clears passive, takes focus within the parent and shows the current item's highlight.
void PullDown::MakeActive() {
    flags &= std::uint16_t(~kWinPassive);
    if (parent && parent->focus != this)
        parent->FocusChild(this);
    if (current >= 0) {
        items[std::size_t(current)].highlighted = 1;
        DrawItem(current);
    }
}

// Moves with wrap-around to the next enabled, placed item, and changes nothing if none exists.
// With 4 items and no current item, +1 lands on 0 and -1 on 3.
void PullDown::Step(int direction) {
    const int n = int(items.size());
    if (n == 0)
        return;
    int k = current < 0 ? (direction > 0 ? -1 : 0) : current;
    for (int i = 0; i < n; ++i) {
        k = (k + direction + n) % n;
        if (items[std::size_t(k)].Enabled() && !items[std::size_t(k)].cells.empty()) {
            if (k != current)
                Select(k);
            return;
        }
    }
}

// Returns -1 without a buffer or when the point falls in no item's cells.
int PullDown::ItemAt(Point screen) const {
    if (!buffer)
        return -1;
    const Point cell = TextPointToCell(*this, screen);
    for (std::size_t k = 0; k < items.size(); ++k)
        if (Inside(items[k].cells, cell))
            return int(k);
    return -1;
}

void PullDown::HandleEvent(Event& event) {
    if (!Shown() || event.consumed)
        return;
    const bool passive = Is(kWinPassive);
    if (event.type == kEvKey && event.key != 0) {
        const std::uint16_t key = event.key;
        // The menu's own hot key with a current item means "activate", so items are searched only
        // otherwise.
        if (key != hot_key || current < 0) {
            for (std::size_t k = 0; k < items.size(); ++k) {
                if (items[k].hot_key != key || items[k].cells.empty())
                    continue;
                event.consumed = 1;
                if (!items[k].Enabled()) {
                    ErrorBeep();
                } else if (passive) {
                    current = std::int16_t(k);
                    MakeActive();
                    Select(int(k));
                } else {
                    Select(int(k), false);
                    Choose(int(k));
                }
                return;
            }
        }
        if (passive) {
            if (key == hot_key && hot_key != 0 && current >= 0) {
                event.consumed = 1;
                MakeActive();
            }
            return;
        }
        const std::uint16_t back = vertical ? kUp : kLeft;
        const std::uint16_t on = vertical ? kDown : kRight;
        // On a bar, Down chooses only an item with a submenu, which opens that menu; otherwise
        // Down stays unconsumed.
        if (key == kEnter || (!vertical && key == kDown)) {
            if (key == kDown && (current < 0 || !items[std::size_t(current)].submenu))
                return;
            event.consumed = 1;
            if (current >= 0)
                Choose(current);
        } else if (key == back || key == on) {
            event.consumed = 1;
            Step(key == on ? 1 : -1);
        } else if (key == hot_key) {
            event.consumed = 1;
        }
        return;
    }
    const Point at{event.x, event.y};
    switch (event.type) {
    case kEvMouseDown:
    case kEvMouseMove: {
        // Moves matter only while active and a button is held, which is a drag.
        if (event.type == kEvMouseMove && (passive || event.button == 0))
            return;
        const int k = ItemAt(at);
        if (k >= 0) {
            if (passive && !vertical) {
                // Active at once, with the item's menu open, so that a drag
                // can go on into it.
                current = std::int16_t(k);
                MakeActive();
                Select(k);
            } else if (k != current && items[std::size_t(k)].Enabled() && !passive) {
                Select(k);
            }
        }
        event.consumed = 1;
        return;
    }
    case kEvMouseUp: {
        if (passive)
            return;
        const int k = ItemAt(at);
        if (k >= 0 && items[std::size_t(k)].Enabled()) {
            if (k != current)
                Select(k);
            // On a bar, releasing over an item whose menu the press already opened does not choose
            // it again; Choose would then report and end the mode.
            if (items[std::size_t(k)].open == nullptr || vertical)
                Choose(k);
        }
        event.consumed = 1;
        return;
    }
    case kEvMouseShape: {
        const int k = ItemAt(at);
        MouseShape(k >= 0 && items[std::size_t(k)].Enabled() ? shape_current : 0);
        event.consumed = 1;
        return;
    }
    default:
        return;
    }
}

// ---- opening menus ----

namespace {

// Places the frame of a pull-down next to the item that opens it: under a
// bar item, to the right of a pull-down item; with its cells on whole columns
// and inside the owner.
void PlaceFrame(Control* frame, PullDown* menu, PullDown* parent_menu, Control* owner) {
    // Border thickness per side; all zero without a Border.
    Rect thick{};
    if (auto* border = static_cast<Border*>(WinFindByClass(frame, "Border")))
        thick = border->Thickness();
    const int cw = menu->cell_width, ch = menu->cell_height;
    const int bw = menu->buffer ? menu->buffer->width() : 0;
    const int bh = menu->buffer ? menu->buffer->height() : 0;
    const int width = bw * cw + thick.x1 + thick.x2, height = bh * ch + thick.y1 + thick.y2;
    Rect area = owner->inner;
    WinRectToScreen(owner, area);
    // Without a current parent item, the menu goes to the top left of the owner's inner area.
    Point inner_at{std::int16_t(area.x1 + thick.x1), std::int16_t(area.y1 + thick.y1)};
    if (parent_menu && parent_menu->current >= 0) {
        const MenuItem& entry = parent_menu->items[std::size_t(parent_menu->current)];
        const Rect item = TextCellsToScreen(*parent_menu, entry.cells);
        if (parent_menu->vertical) {
            // Beside the entry's own text, its border in the cell after it,
            // rather than past the widest entry of the menu, which may lie far
            // to the right.
            int shown = entry.length;
            // Trailing blanks in the text are not counted: "Open  " with length 6 gives 4.
            for (const char* t = entry.text ? entry.text + std::strlen(entry.text) : nullptr;
                 t && t > entry.text && t[-1] == ' ' && shown > 0; --t)
                --shown;
            inner_at = {std::int16_t(item.x1 + shown * parent_menu->cell_width + thick.x1),
                        item.y1};
        } else {
            inner_at = {item.x1, std::int16_t(item.y2 + 1 + thick.y1)};
        }
    }
    // Rounds up to a whole column: 13 with cw 8 becomes 16.
    int x = (inner_at.x + cw - 1) / cw * cw; // cells on whole columns
    // Shifts left one cell at a time while the frame overflows the right edge and still fits on
    // the left.
    while (x + width - thick.x1 - 1 > area.x2 && x - cw - thick.x1 >= area.x1)
        x -= cw;
    int y = inner_at.y;
    // A frame too low is raised to end at the bottom, but never above the area's top.
    if (y + height - thick.y1 - 1 > area.y2)
        y = std::max<int>(area.y1 + thick.y1, area.y2 - height + thick.y1 + 1);
    Rect place{std::int16_t(x - thick.x1), std::int16_t(y - thick.y1),
               std::int16_t(x - thick.x1 + width - 1), std::int16_t(y - thick.y1 + height - 1)};
    WinRectFromScreen(owner, place);
    frame->rect = place;
}

} // namespace

// Beeps and returns null if the owner is missing or inactive or there is no name. Otherwise it
// returns the menu, not its frame.
PullDown* MenuOpen(Control* owner, const char* name, PullDown* parent_menu) {
    if (owner == nullptr || !owner->Is(kWinActive) || name == nullptr) {
        ErrorBeep();
        return nullptr;
    }
    Control* frame = WinCreateFramed("ConMenu", kWinHidden | kWinTabStop, kCtlNoResize | kCtlNoMove,
                                     kFrameBorder);
    frame->context.class_name = "ConMenu";
    auto* menu = new PullDown(name, true, parent_menu);
    menu->owner = owner;
    menu->mode = parent_menu ? parent_menu->mode : nullptr;
    WinInsert(frame, menu);
    WinInsert(owner, frame);
    // Resources load before placement, because PlaceFrame sizes the frame from the buffer that DX
    // creates.
    frame->LoadResources();
    PlaceFrame(frame, menu, parent_menu, owner);
    WinOpen(frame, nullptr);
    owner->FocusChild(frame);
    return menu;
}

// A lone pull-down without parent or mode; choosing an item then posts kCmdDestroy for it.
PullDown* MenuOpenFor(Control* owner, const char* name) {
    return MenuOpen(owner, name, nullptr);
}

} // namespace mostrel
