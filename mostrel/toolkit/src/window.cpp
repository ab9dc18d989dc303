/*
 * Keeps windows in a tree: each Control links its children from first to last, with the last drawn
 * on top and hit first, and FocusChild moves the focused child to the end. Events come into
 * Control::HandleEvent, which routes mouse events to the top child under the pointer and other
 * events to the focus. What is left goes to hot keys and leftovers windows, then to the control's
 * command table and window commands. Places come from Region or Icon resources relative to the
 * parent's inner rect and are written back to the resource pool when they change. WinRunModal runs
 * an event loop for one window, and a chain of watches lets a window destroyed inside the loop end
 * it.
 */
#include "mostrel/window.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "core/codepage.h"
#include "host/terminal.h"
#include "mostrel/events.h"
#include "mostrel/prompt.h"
#include "mostrel/text_window.h"
#include "mostrel/sound.h"

namespace mostrel {
namespace {

// Raised and lowered in pairs around the Layout and Update passes of Maximize, Iconify and
// WinSetRegion; RepaintHold hands out a reference to it.
std::int16_t gHold = 0;
// The control whose command-table handler is running, null outside one; HandleEvent saves and
// restores it so nested commands see their own control.
Control* gCommandControl = nullptr;

// A modal loop watches its window, so that a window destroyed inside its own
// loop ends the loop instead of being used after it is gone, and the window
// whose focus it took, so that one destroyed meanwhile gets nothing back.
struct ModalWatch {
    // The window the loop runs for; gone is set when it is destroyed.
    Window* window;
    bool gone = false;
    // The watch of the loop this one runs inside, or null.
    ModalWatch* outer;
    // The focus to give back at the end; it is cleared if that window is destroyed first.
    Window* remembered = nullptr;
};
// The innermost running loop's watch; ~Window walks the whole chain from here.
ModalWatch* gWatches = nullptr;

void Unlink(Control* parent, Window* w) {
    // A window with no previous is the head only if the parent's first says so; either way its own
    // links end up null.
    if (w->previous)
        w->previous->next = w->next;
    else if (parent->first == w)
        parent->first = w->next;
    if (w->next)
        w->next->previous = w->previous;
    else if (parent->last == w)
        parent->last = w->previous;
    w->previous = w->next = nullptr;
}

void LinkOnTop(Control* parent, Window* w) {
    // The new window goes last, the top of the stack, so walks from last see it first.
    w->previous = parent->last;
    w->next = nullptr;
    if (parent->last)
        parent->last->next = w;
    else
        parent->first = w;
    parent->last = w;
}

// The window's own rect in screen coordinates.
Rect ScreenRectOf(const Window* w) {
    Rect r = w->rect;
    if (w->parent)
        WinRectToScreen(w->parent, r);
    return r;
}

// Writes a place value in the pool; false when the window has none.
bool WriteRegion(Window* w, const char* key, const Rect& value) {
    const RsrEntry* e = RsrFind(&w->context, nullptr, key, kRsrRect);
    ResourceTables& t = Resources();
    // Eight bytes must fit in the pool at the entry's offset.
    if (e == nullptr || std::size_t(e->value) + 8 > t.pool_size)
        return false;
    const std::int16_t words[4] = {value.x1, value.y1, value.x2, value.y2};
    std::uint8_t* p = t.pool.data() + e->value;
    // The place is written as four 16-bit words, low byte first: an x1 of -2 becomes bytes 0xFE
    // 0xFF.
    for (int i = 0; i < 4; ++i) {
        p[2 * i] = std::uint8_t(std::uint16_t(words[i]) & 0xFF);
        p[2 * i + 1] = std::uint8_t(std::uint16_t(words[i]) >> 8);
    }
    return true;
}

bool RegionLoadInto(Window* w, bool icon, const Rect& inner) {
    const std::optional<Rect> stored = RsrRect(&w->context, nullptr, icon ? "Icon" : "Region");
    // Without a stored place the rect is left as it was.
    if (!stored)
        return false;
    w->rect = RegionToRect(*stored, inner);
    return true;
}

bool Focusable(const Window* w) {
    return !w->Is(kWinHidden) && !w->Is(kWinDisabled) && !w->Is(kWinPassive);
}

bool IconifiedControl(Window* w) {
    Control* c = w->AsControl();
    return c != nullptr && c->Has(kCtlIconified);
}

Window* FocusSearch(Control* c, bool from_top) {
    Window* any = nullptr;
    for (Window* w = from_top ? c->last : c->first; w; w = from_top ? w->previous : w->next) {
        // The current focus, unfocusable windows and empty ones are skipped. The first tab stop
        // that is not an iconified control wins; otherwise the first other candidate in walk order
        // does.
        if (w == c->focus || !Focusable(w) || w->EmptyRect())
            continue;
        if (w->Is(kWinTabStop) && !IconifiedControl(w))
            return w;
        if (any == nullptr)
            any = w;
    }
    return any;
}

bool IsMouse(std::uint16_t type) {
    // Types 16 to 31 count as mouse events.
    return type >= 16 && type <= 31;
}

bool Contains(const Rect& r, int x, int y) {
    return x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2;
}

} // namespace

Rect WinArea(const Window* w) {
    // A window's own coordinates start at 0, 0: a rect from x 10 to 49 gives 0 to 39.
    return {0, 0, std::int16_t(w->rect.x2 - w->rect.x1), std::int16_t(w->rect.y2 - w->rect.y1)};
}

std::int16_t& RepaintHold() {
    return gHold;
}

Control* CommandControl() {
    return gCommandControl;
}

// ---- Window ----

Window::Window(const char* name, std::uint16_t initial_flags) : flags(initial_flags) {
    // A null name is kept as an empty string, since the name lookups compare it with strcmp.
    context.instance_name = name ? name : "";
}

Window::~Window() {
    PromptForget(this);
    // Every running loop that watches this window ends, and none will give the focus back to it.
    for (ModalWatch* m = gWatches; m; m = m->outer) {
        if (m->window == this)
            m->gone = true;
        if (m->remembered == this)
            m->remembered = nullptr;
    }
    if (parent) {
        // The parent must not keep a focus pointer to a window that is going.
        if (parent->focus == this)
            parent->focus = nullptr;
        Unlink(parent, this);
        parent = nullptr;
    }
}

void Window::LoadResources() {
    // A zero HotKey keeps the key already set.
    const std::int16_t key = RsrInt(&context, nullptr, "HotKey");
    if (key != 0)
        hot_key = std::uint16_t(key);
    if (RsrFind(&context, nullptr, "Mouse", kRsrChar))
        mouse_shape = std::uint8_t(RsrChar(&context, nullptr, "Mouse"));
}

void Window::Destroy(int destroy_flags) {
    PromptForget(this);
    if (parent) {
        // The window is hidden first so its area is repainted before it leaves the tree.
        WinShow(this, 2);
        WinRemove(parent, this);
    }
    RsrCacheReset();
    // Only bit 0 deletes, and nothing touches this object afterwards.
    if (destroy_flags & 1)
        delete this;
}

void Window::Activate() {
    flags |= kWinActive;
}

void Window::Deactivate() {
    flags &= std::uint16_t(~kWinActive);
}

// Places read from "Region" are relative to the parent's inner rect, not to
// what docked siblings left of it, so that frame buttons keep their place
// whatever bars a frame has.
void Window::Layout(Rect*) {
    if (parent)
        RegionLoadInto(this, false, parent->inner);
}

void WindowDestroy(Window* window) {
    if (window)
        window->Destroy(3);
}

// ---- Control ----

Control::Control(const char* name, std::uint16_t window_flags, std::uint16_t flags_of_control,
                 Window* icon_window)
    : Window(name, window_flags), control_flags(flags_of_control), icon(icon_window) {
    // A control is never active at first, is always a container, and is never loaded or modal, so
    // LoadResources will run.
    context.class_name = "Control";
    flags = std::uint16_t((flags & ~kWinActive) | kWinContainer);
    control_flags &= std::uint16_t(~(kCtlLoaded | kCtlModal));
    // The icon gets this control as parent and as resource scope but is not linked in the child
    // list, so child walks pass it by.
    if (icon) {
        icon->parent = this;
        icon->context.outer = &context;
    }
}

void Control::Notify(std::uint16_t code) {
    // Each notice is handed to the callback as a kEvCommand event carrying the code.
    if (notify_callback == nullptr)
        return;
    Event e;
    e.type = kEvCommand;
    e.code = code;
    notify_callback(e, *this);
}

bool Control::IsChild(const Window* w) const {
    for (const Window* c = first; c; c = c->next)
        if (c == w)
            return true;
    return false;
}

void Control::LoadResources() {
    // Runs once, since kCtlLoaded is set at the end.
    if (Has(kCtlLoaded))
        return;
    Window::LoadResources();
    if (icon)
        icon->LoadResources();
    for (Window* w = first; w; w = w->next)
        w->LoadResources();
    // The command table ends at a row with no name; each row's key is read from the resource named
    // by that row.
    for (CommandRow* row = commands; row && row->name; ++row)
        row->key = std::uint16_t(RsrInt(&context, nullptr, row->name));
    control_flags |= kCtlLoaded;
    Notify(kNoteLoaded);
}

void Control::Destroy(int destroy_flags) {
    if (parent)
        WinShow(this, 2);
    Notify(kNoteDestroy);
    if (parent) {
        // An iconified control stores its icon place. A maximised one stores nothing, since its
        // rect is the parent's client area and not its own place.
        if (Has(kCtlIconified) && icon)
            WinRegionStore(this, true);
        else if (!Has(kCtlMaximised))
            WinRegionStore(this, false);
    }
    // The icon is cut loose first, so its Destroy finds no parent to hide it in or remove it from.
    if (icon) {
        Window* i = icon;
        icon = nullptr;
        i->parent = nullptr;
        i->context.outer = nullptr;
        i->Destroy(3);
    }
    focus = nullptr;
    // Each child's Destroy normally removes it from the list; the check after it makes sure the
    // loop always moves on.
    while (first) {
        Window* w = first;
        w->Destroy(3);
        if (first == w) // a child that did not unlink itself
            WinRemove(this, w);
    }
    Window::Destroy(destroy_flags);
}

void Control::Activate() {
    Notify(kNoteActivate);
    flags |= kWinActive;
    PromptDefer();
    PromptSetWindow(this);
    // Mode 1 on an iconified control restores it, here without asking for the focus.
    if (Has(kCtlIconified))
        Iconify(1, 0);
    // Children other than the focus are told their owner is active, which Title uses to highlight.
    for (Window* w = last; w; w = w->previous) {
        if (w == focus)
            continue;
        w->flags &= std::uint16_t(~kWinActive);
        w->OwnerActivated();
    }
    if (focus) {
        Notify(kNoteFocus);
        // Told before its Activate, so that a window deeper inside wins.
        focus->flags |= kWinActive;
        PromptSetWindow(focus);
        focus->Activate();
        // The flag is set again after the call, so the focus ends up active whatever its Activate
        // did.
        focus->flags |= kWinActive;
    }
    PromptUpdate();
}

void Control::Deactivate() {
    Notify(kNoteUnfocus);
    flags &= std::uint16_t(~kWinActive);
    // While the control is iconified, only the icon is told.
    if (Has(kCtlIconified) && icon) {
        icon->Deactivate();
        return;
    }
    for (Window* w = last; w; w = w->previous) {
        w->flags &= std::uint16_t(~kWinActive);
        if (w == focus)
            w->Deactivate();
        else
            w->OwnerDeactivated();
    }
}

void Control::Layout(Rect*) {
    Notify(kNoteLayout);
    if (Has(kCtlIconified)) {
        // Iconified without an icon, the control just hides.
        if (icon == nullptr) {
            flags |= kWinHidden;
            return;
        }
        // The place comes from Icon instead of Region.
        if (parent)
            RegionLoadInto(this, true, parent->inner);
        // The icon covers the control's whole place.
        icon->rect = WinArea(this);
        Rect area = icon->rect;
        icon->Layout(&area);
        return;
    }
    // When maximised, the control takes the parent's client area, which is what docked bars such
    // as a Title left free.
    if (Has(kCtlMaximised))
        rect = parent ? parent->client : rect;
    else if (parent)
        RegionLoadInto(this, false, parent->inner);
    // client and inner start as the whole area on each layout; Title::Layout then moves client
    // below itself.
    client = inner = WinArea(this);
    // One working copy: docked children take their strip from it, so the
    // children after them lay out in what is left.
    Rect work = inner;
    for (Window* w = first; w; w = w->next)
        w->Layout(&work);
}

void Control::Update() {
    Notify(kNoteUpdate);
    if (icon)
        icon->Update();
    if (update_callback)
        update_callback(*this);
    // An iconified control updates only its icon, not its children.
    if (Has(kCtlIconified)) {
        modal_result = -1;
        return;
    }
    const bool active = Is(kWinActive);
    // While the control is active, the prompt follows the focus through the children's updates and
    // is shown once at the end.
    if (active) {
        PromptDefer();
        PromptSetWindow(focus);
    }
    for (Window* w = first; w; w = w->next)
        w->Update();
    // A missing focus, or one no longer focusable, is replaced by the top candidate.
    if (focus == nullptr || !Focusable(focus))
        FocusChild(WinNextFocus(this));
    modal_result = -1;
    if (active)
        PromptUpdate();
}

int Control::FocusChild(Window* child) {
    // Focus is refused for a window not in the list, already focused, empty, disabled or passive.
    // A hidden one is allowed and gets shown.
    if (child == nullptr || child == focus || !IsChild(child) || child->EmptyRect() ||
        child->Is(kWinDisabled) || child->Is(kWinPassive))
        return 0;
    // A focus marked to keep it holds on for as long as it could still be focused.
    if (focus && focus->Is(kWinKeepsFocus) && Focusable(focus) && !focus->EmptyRect())
        return 0;
    if (focus)
        UnfocusChild(focus);
    // The part of the child that comes into view when it moves to the top.
    Rect noted{0, 0, -1, -1};
    if (child->Is(kWinHidden)) {
        noted = child->rect;
        child->flags &= std::uint16_t(~kWinHidden);
    } else {
        // Siblings after the child are drawn over it, so their overlaps are what moving it last
        // uncovers.
        for (Window* w = child->next; w; w = w->next) {
            if (!w->Shown())
                continue;
            const Rect cut = RectIntersect(child->rect, w->rect);
            if (!cut.empty())
                noted = noted.empty() ? cut : RectUnion(noted, cut);
        }
    }
    // Moving the child last puts it on top, where HotKeyOrLeftovers expects the focus to be.
    Unlink(this, child);
    LinkOnTop(this, child);
    focus = child;
    Notify(kNoteFocus);
    if (!noted.empty())
        WinInvalidateRect(this, &noted, kPaintChild, child);
    // Only an active control activates the new focus, with prompt updates batched.
    if (Is(kWinActive)) {
        child->flags |= kWinActive;
        PromptDefer();
        PromptSetWindow(child);
        child->Activate();
        PromptUpdate();
    }
    return 1;
}

int Control::UnfocusChild(Window* child) {
    // Only the current focus can be unfocused.
    if (child == nullptr || child != focus)
        return 0;
    Notify(kNoteUnfocus);
    if (Is(kWinActive)) {
        child->Deactivate();
        child->flags &= std::uint16_t(~kWinActive);
        PromptSetWindow(this);
    }
    focus = nullptr;
    return 1;
}

Window* Control::RouteMouse(Event& event) {
    // The point goes into this control's coordinates, the ones its children's rects use.
    const Point at = [&] {
        Point p{event.x, event.y};
        WinPointFromScreen(this, p);
        return p;
    }();
    Window* given = nullptr;
    // Only the top shown child under the pointer counts: whatever it does with the event, the
    // search stops there.
    for (Window* w = last; w; w = w->previous) {
        if (!w->Shown() || !Contains(w->rect, at.x, at.y))
            continue;
        if (event.type == kEvMouseShape) {
            if (w->Is(kWinDisabled))
                break;
            // A shape is set only by an active or leftovers child; a container passes the event
            // down to choose among its own children.
            if (w->Is(kWinActive) || w->Is(kWinLeftovers)) {
                if (w->Is(kWinContainer)) {
                    w->HandleEvent(event);
                } else {
                    MouseShape(w->mouse_shape);
                    event.consumed = 1;
                }
            }
        } else if (w->Is(kWinDisabled)) {
            // A disabled child swallows the event.
            event.consumed = 1;
        } else {
            given = w;
            w->HandleEvent(event);
        }
        break;
    }
    // When no child set a shape, this control's own shape is used.
    if (event.type == kEvMouseShape && !event.consumed)
        MouseShape(mouse_shape);
    return given;
}

void Control::HotKeyOrLeftovers(Event& event) {
    // Hot keys are tried top down. A passive window with the key gets the event itself, another is
    // focused, and a refusal beeps and lets lower windows try.
    if (event.type == kEvKey && event.key != 0) {
        for (Window* w = last; w && !event.consumed; w = w->previous) {
            if (w->Is(kWinHidden) || w->Is(kWinDisabled) || w->hot_key != event.key)
                continue;
            if (w->Is(kWinPassive)) {
                w->HandleEvent(event);
                break;
            }
            // The window the key names has the focus already: nothing to refuse.
            if (w == focus || FocusChild(w)) {
                event.consumed = 1;
                break;
            }
            ErrorBeep();
        }
    }
    if (event.consumed)
        return;
    // Leftovers windows are tried top down. With a focus, the top child is skipped, since
    // FocusChild put the focus there and it gets the event last.
    Window* from = (focus && last) ? last->previous : last;
    for (Window* w = from; w && !event.consumed; w = w->previous)
        if (w->Is(kWinLeftovers) && !w->Is(kWinHidden) && !w->Is(kWinDisabled))
            w->HandleEvent(event);
    if (!event.consumed && focus)
        focus->HandleEvent(event);
}

void Control::WindowCommand(Event& event) {
    switch (event.code) {
    case kCmdClose:
        event.consumed = 1;
        // Closing a maximised control that kCtlMaxFixes froze first restores it, so the Fixed flag
        // it set no longer blocks closing; an iconified control is not hidden.
        if (Has(kCtlMaximised) && Has(kCtlMaxFixes))
            Maximize(0);
        if (Has(kCtlFixed))
            ErrorBeep();
        else if (!Has(kCtlIconified))
            WinShow(this, 2);
        break;
    case kCmdMaximise:
        event.consumed = 1;
        if (!Maximize(1))
            ErrorBeep();
        break;
    case kCmdIconify:
        event.consumed = 1;
        if (!Iconify(1, 1))
            ErrorBeep();
        break;
    case kCmdDestroy:
        event.consumed = 1;
        // Destroy(3) deletes this object; HandleEvent touches nothing after WindowCommand.
        Destroy(3);
        break;
    default:
        break;
    }
}

void Control::HandleEvent(Event& event) {
    if (Is(kWinDisabled))
        return;
    bool to_post = false;
    // An iconified control hands events to its icon; whatever the icon leaves skips the routing
    // below.
    if (Has(kCtlIconified) && icon) {
        if (event.type == kEvMouseShape && !icon->Is(kWinContainer)) {
            MouseShape(icon->mouse_shape);
            event.consumed = 1;
        } else {
            icon->HandleEvent(event);
        }
        // What the icon took ends here; the rest goes on to the post-event step.
        if (event.consumed)
            return;
        to_post = true;
    }
    if (!to_post) {
        // An inactive control sets the empty shape over the whole of itself.
        if (event.type == kEvMouseShape && !Is(kWinActive)) {
            MouseShape(0);
            event.consumed = 1;
            return;
        }
        // The notify callback sees each event first and may take it.
        if (notify_callback) {
            notify_callback(event, *this);
            if (event.consumed)
                return;
        }
        if (IsMouse(event.type)) {
            Window* pressed_child = nullptr;
            if (event.type <= kEvMouseShape && Contains(ScreenRectOf(this), event.x, event.y)) {
                if (Is(kWinActive)) {
                    pressed_child = RouteMouse(event);
                } else if (event.type == kEvMouseDown && parent) {
                    if (parent->FocusChild(this) && !Has(kCtlNoRepost)) {
                        Event again = event;
                        again.consumed = 0;
                        EventPut(again);
                    }
                    event.consumed = 1;
                }
            }
            // A button may have turned the press into a command for this
            // control: that one goes on to the window commands below.
            if (IsMouse(event.type))
                event.consumed = 1;
            // Or into a key (a scroll arrow's Down): it goes where typed keys
            // go, unless the focused window is the one that made it.
            else if (event.type == kEvKey && !event.consumed && focus && focus != pressed_child)
                focus->HandleEvent(event);
        } else {
            // Other events go to the focus first, then to hot keys and leftovers windows.
            if (focus)
                focus->HandleEvent(event);
            if (!event.consumed)
                HotKeyOrLeftovers(event);
        }
    }
    if (post_event_callback) {
        post_event_callback(event, *this);
        if (event.consumed)
            return;
    }
    if (event.consumed)
        return;
    // A key still unused is looked up in the command table, and the control is published through
    // CommandControl while its handler runs.
    if (event.type == kEvKey && event.key != 0 && !Has(kCtlIconified)) {
        for (CommandRow* row = commands; row && row->name; ++row) {
            if (row->key != event.key)
                continue;
            event.consumed = 1;
            Control* outer = gCommandControl;
            gCommandControl = this;
            if (row->handler)
                row->handler();
            gCommandControl = outer;
            return;
        }
    }
    if (event.type == kEvCommand)
        WindowCommand(event);
}

int Control::Maximize(int mode) {
    // Mode 0 only restores, 2 only maximises and 1 toggles; an iconified control is refused.
    if (parent == nullptr || Has(kCtlIconified))
        return 0;
    if (Has(kCtlMaximised)) {
        if (mode == 2)
            return 0;
        // Restoring undoes the three flags that maximising with kCtlMaxFixes set; without that
        // flag, a fixed control stays maximised.
        if (Has(kCtlMaxFixes))
            control_flags &= std::uint16_t(~(kCtlNoResize | kCtlNoMove | kCtlFixed));
        else if (Has(kCtlFixed))
            return 0;
        control_flags &= std::uint16_t(~kCtlMaximised);
        Notify(kNoteRestored);
    } else {
        if (mode == 0 || Has(kCtlFixed))
            return 0;
        if (Has(kCtlMaxFixes))
            control_flags |= kCtlNoResize | kCtlNoMove | kCtlFixed;
        // The normal place is stored first, so the Layout after restoring reads it back from
        // Region.
        WinRegionStore(this, false);
        control_flags |= kCtlMaximised;
        Notify(kNoteMaximised);
    }
    ++gHold;
    Layout(nullptr);
    Update();
    --gHold;
    // A parent with no parent of its own is repainted with kPaintAll; any other parent just
    // through WinInvalidate.
    if (parent->parent == nullptr)
        WinInvalidateRect(parent, nullptr, kPaintAll, nullptr);
    else
        WinInvalidate(parent, nullptr);
    return 1;
}

int Control::Iconify(int mode, int refocus) {
    // Modes work as for Maximize: 0 restores, 2 iconifies and 1 toggles. refocus asks for the
    // focus after restoring.
    if (parent == nullptr)
        return 0;
    // A control maximised with kCtlMaxFixes is restored first, since otherwise its Fixed flag
    // would refuse the change below.
    if (Has(kCtlMaximised) && Has(kCtlMaxFixes))
        Maximize(0);
    if (Has(kCtlFixed))
        return 0;
    Control* owner = parent;
    const bool had_focus = owner->focus == this;
    if (Has(kCtlIconified)) {
        if (mode == 2)
            return 0;
        // The icon's place is stored before the control leaves it.
        WinRegionStore(this, true);
        control_flags &= std::uint16_t(~kCtlIconified);
        // The icon's passivity goes; what the control had of its own comes back.
        flags = std::uint16_t((flags & ~(kWinPassive | kWinLeftovers)) | own_icon_flags_);
        Notify(kNoteDeiconified);
    } else {
        // A window that keeps the focus, or one without an icon, can't be iconified.
        if (mode == 0 || Is(kWinKeepsFocus) || icon == nullptr)
            return 0;
        if (Is(kWinActive) || had_focus)
            owner->UnfocusChild(this);
        if (!Has(kCtlMaximised))
            WinRegionStore(this, false);
        control_flags |= kCtlIconified;
        // The control's own passive and leftovers bits are saved; as an icon it has both, so
        // FocusChild refuses it.
        own_icon_flags_ = std::uint16_t(flags & (kWinPassive | kWinLeftovers));
        flags |= kWinPassive | kWinLeftovers;
        Notify(kNoteIconified);
    }
    const bool was_shown = Shown();
    // The control is hidden during the relayout and its old area repainted; it is shown again
    // afterwards in its new form.
    if (was_shown) {
        const Rect old = rect;
        flags |= kWinHidden;
        WinInvalidateRect(owner, &old, kPaintAll, nullptr);
    }
    ++gHold;
    Layout(nullptr);
    Update();
    --gHold;
    if (!was_shown)
        return 1;
    if (Has(kCtlIconified)) {
        flags &= std::uint16_t(~kWinHidden);
        WinInvalidate(this, nullptr);
        // An icon gives up any focus it had to the top candidate.
        if (had_focus || owner->focus == nullptr)
            owner->FocusChild(WinNextFocus(owner));
    } else if (!refocus || !owner->FocusChild(this)) {
        // A restored control is shown by FocusChild when it takes the focus, and otherwise here.
        flags &= std::uint16_t(~kWinHidden);
        WinInvalidate(this, nullptr);
    }
    return 1;
}

// ---- tree operations ----

void WinOpen(Window* window, Control* parent) {
    // Insertion comes first so resources are looked up through the parent's context; layout and
    // update follow.
    if (parent)
        WinInsert(parent, window);
    window->LoadResources();
    window->Layout(nullptr);
    window->Update();
}

void WinInsert(Control* parent, Window* window) {
    // A window already in a tree is left alone; a new one goes on top.
    if (parent == nullptr || window == nullptr || window->parent)
        return;
    LinkOnTop(parent, window);
    window->parent = parent;
    window->context.outer = &parent->context;
    // The chain below the window changed: cached levels no longer hold.
    RsrCacheReset();
}

void WinRemove(Control* parent, Window* window) {
    if (parent == nullptr || window == nullptr || window->parent != parent)
        return;
    // The window is hidden first so what it covered is repainted.
    WinShow(window, 2);
    if (parent->focus == window)
        parent->focus = nullptr;
    Unlink(parent, window);
    window->parent = nullptr;
    window->context.outer = nullptr;
    RsrCacheReset();
}

int WinShow(Window* window, int mode) {
    Control* parent = window ? window->parent : nullptr;
    if (parent == nullptr)
        return 0;
    const bool hidden = window->Is(kWinHidden);
    // Mode 0 shows, 2 hides and 1 toggles; the result is 1 only when the state changed.
    if (mode == 1)
        mode = hidden ? 0 : 2;
    if (mode == 0) {
        if (!hidden)
            return 0;
        window->flags &= std::uint16_t(~kWinHidden);
        // A shown window takes the focus only if the parent has none.
        if (!parent->focus && !window->Is(kWinPassive) && !window->Is(kWinDisabled))
            parent->FocusChild(window);
        // Focusing repaints only what comes out from under other windows;
        // a window just shown is new on the screen everywhere.
        WinInvalidate(window, nullptr);
        return 1;
    }
    if (hidden)
        return 0;
    Window* next = nullptr;
    if (parent->focus == window) {
        // The next focus is picked while the window still holds it, so the search skips it.
        next = WinNextFocus(parent);
        parent->UnfocusChild(window);
    }
    window->flags |= kWinHidden;
    const Rect area = window->rect;
    // What the window covered is repainted, from it downwards.
    WinInvalidateRect(parent, &area, kPaintChildAndBelow, window);
    if (next && next != window)
        parent->FocusChild(next);
    return 1;
}

Window* WinFindByClass(Control* control, const char* text) {
    // The search runs top down, so the topmost match wins; a null text finds nothing.
    for (Window* w = control ? control->last : nullptr; w; w = w->previous)
        if (text && std::strcmp(w->context.class_name, text) == 0)
            return w;
    return nullptr;
}

void WinGiveContext(Window* window, const char* explicit_string) {
    if (window == nullptr)
        return;
    window->context.explicit_string = explicit_string;
    // Only direct children get the string, not deeper ones.
    if (Control* c = window->AsControl())
        for (Window* child = c->first; child; child = child->next)
            child->context.explicit_string = explicit_string;
}

Window* WinFindByName(Control* control, const char* text) {
    for (Window* w = control ? control->last : nullptr; w; w = w->previous)
        if (text && std::strcmp(w->context.instance_name, text) == 0)
            return w;
    return nullptr;
}

void WinRectToScreen(const Window* window, Rect& rect) {
    // Each window's rect origin is added, the window's own included, so the rect starts in the
    // window's own coordinates. An x of 5 inside a window at 10, itself in a top-level window at
    // 0, gives 15.
    for (const Window* w = window; w; w = w->parent)
        RectOffset(rect, {w->rect.x1, w->rect.y1});
}

void WinPointToScreen(const Window* window, Point& point) {
    for (const Window* w = window; w; w = w->parent) {
        point.x = std::int16_t(point.x + w->rect.x1);
        point.y = std::int16_t(point.y + w->rect.y1);
    }
}

void WinRectFromScreen(const Window* window, Rect& rect) {
    // The inverse of WinRectToScreen.
    for (const Window* w = window; w; w = w->parent)
        RectOffsetBack(rect, w->rect);
}

void WinPointFromScreen(const Window* window, Point& point) {
    for (const Window* w = window; w; w = w->parent) {
        point.x = std::int16_t(point.x - w->rect.x1);
        point.y = std::int16_t(point.y - w->rect.y1);
    }
}

bool WinClip(const Window* window, Rect& rect) {
    for (const Window* w = window; w; w = w->parent) {
        // A hidden ancestor hides everything, but the window's own hidden flag is not checked. The
        // rect is cut at each level and comes out in screen coordinates; the result is false when
        // nothing is left.
        if (w != window && w->Is(kWinHidden))
            return false;
        rect = RectIntersect(rect, WinArea(w));
        RectOffset(rect, {w->rect.x1, w->rect.y1});
    }
    return !rect.empty();
}

namespace {

// The texts a window shows, its rows trimmed and joined, for a message.
void ShownText(const Window& window, std::string& out) {
    // Rows that are all blank are left out, and the rest are trimmed and joined with one space.
    // Shown children of a control follow in list order.
    if (const auto* text = dynamic_cast<const Text*>(&window); text && text->buffer) {
        const CellBuffer& cells = *text->buffer;
        std::string row(std::size_t(std::max(0, int(cells.width()))), ' ');
        for (int y = 0; y < cells.height(); ++y) {
            const int n = CellRead(cells, 0, y, row.data(), int(row.size()));
            std::string_view line(row.data(), std::size_t(std::max(0, n)));
            const auto first = line.find_first_not_of(' ');
            if (first == std::string_view::npos)
                continue;
            line = line.substr(first, line.find_last_not_of(' ') + 1 - first);
            if (!out.empty())
                out += ' ';
            out += line;
        }
    }
    if (const auto* control = dynamic_cast<const Control*>(&window))
        for (const Window* w = control->first; w; w = w->next)
            if (!w->Is(kWinHidden))
                ShownText(*w, out);
}

// A box nobody was left to answer still says what it was.
void ReportUnanswered(const Window& window) {
    std::string text;
    ShownText(window, text);
    // Longer texts are cut to 240 characters and marked with an ellipsis.
    constexpr std::size_t kLongest = 240;
    if (text.size() > kLongest)
        text = text.substr(0, kLongest) + "...";
    const char* name = window.context.instance_name ? window.context.instance_name : "";
    // The message is written to stderr in code page 866.
    host::TerminalText message(core::CodePage::Cp866);
    message.name(program_invocation_short_name)
        .text(": no input left: \"")
        .text(name)
        .text("\" closed as with Esc")
        .text(text.empty() ? "" : ": ")
        .text(text)
        .text("\n");
    message.write(stderr);
}

} // namespace

Window* WinNextFocus(Control* control) {
    // Returns the top candidate; WinFirstFocus takes the bottom one.
    return control ? FocusSearch(control, true) : nullptr;
}

Window* WinFirstFocus(Control* control) {
    return control ? FocusSearch(control, false) : nullptr;
}

namespace {

// The focus goes back to the window that had it before a modal run, unless
// the run hid or closed it: focusing a hidden window shows it again.
void FocusBack(Control* parent, Window* remembered) {
    if (parent && remembered && parent->IsChild(remembered) && remembered->Shown())
        parent->FocusChild(remembered);
}

} // namespace

int WinRunModal(Window* window, bool hide_at_end) {
    // Passive windows can't run modal.
    if (window == nullptr || window->Is(kWinPassive))
        return -1;
    Control* parent = window->parent;
    Window* remembered = nullptr;
    bool focused_here = false;
    if (parent) {
        // The focus to return is remembered only if it belongs to some other window.
        if (parent->focus != window)
            remembered = parent->focus;
        focused_here = parent->FocusChild(window) != 0;
    }
    Control* modal = window->AsControl();
    // Only a control with a focus child can run.
    if (modal == nullptr || modal->focus == nullptr) {
        // Nothing ran: the parent's focus goes back where it was.
        if (focused_here) {
            if (hide_at_end)
                WinShow(window, 2);
            FocusBack(parent, remembered);
        }
        return -1;
    }
    ModalWatch watch{window, false, gWatches, remembered};
    gWatches = &watch;
    modal->modal_result = -1;
    modal->control_flags |= kCtlModal;
    // The window is made a tab stop for the run, and its old bit is put back at the end.
    const std::uint16_t tab_stop = window->flags & kWinTabStop;
    window->flags |= kWinTabStop;
    CursorPush();
    const unsigned answered = EventAnswersForUser();
    Event event;
    event.type = kEvModalBegin;
    window->HandleEvent(event);
    // The loop ends when the window is destroyed, when its kCtlModal bit is cleared, or when it is
    // hidden.
    while (!watch.gone && modal->Has(kCtlModal) && window->Shown()) {
        event = Event{};
        // Null events go in too: auto-repeat and choice callbacks run on them.
        EventGet(event);
        // Mouse events outside the window's visible part are dropped, and a shape event there sets
        // the empty shape.
        if (IsMouse(event.type)) {
            Rect visible = WinArea(window);
            if (!WinClip(window, visible) || !Contains(visible, event.x, event.y)) {
                if (event.type == kEvMouseShape)
                    MouseShape(0);
                continue;
            }
        }
        window->HandleEvent(event);
        // Nobody can answer, and Esc did not close it: it ends unanswered.
        if (!watch.gone && EventAnswersForUser() - answered > 1) {
            modal->modal_result = -1;
            modal->control_flags &= std::uint16_t(~kCtlModal);
        }
    }
    // Any change in the answer count means an answer came without the user, so the window's text
    // is reported.
    if (!watch.gone && EventAnswersForUser() != answered)
        ReportUnanswered(*window);
    if (watch.gone) { // destroyed inside its own loop
        // Nothing of the window is touched: the watch is popped and the cursor restored.
        gWatches = watch.outer;
        CursorPop();
        return -1;
    }
    event = Event{};
    event.type = kEvModalEnd;
    window->HandleEvent(event);
    gWatches = watch.outer;
    if (hide_at_end) {
        WinShow(window, 2);
        // watch.remembered is used rather than remembered, since a window destroyed meanwhile has
        // been cleared from the watch.
        FocusBack(parent, watch.remembered);
    }
    modal->control_flags &= std::uint16_t(~kCtlModal);
    window->flags = std::uint16_t((window->flags & ~kWinTabStop) | tab_stop);
    CursorPop();
    return modal->modal_result;
}

// ---- places ----

Rect RegionToRect(const Rect& stored, const Rect& inner) {
    // A stored axis with a <= b is measured from the inner rect's low edge, with b one past the
    // end: stored 10 and 50 over x 0 to 199 give 10 to 49. With a > b it is measured from the high
    // edge: 0 and -20 give 180 to 199.
    auto axis = [](int a, int b, int lo, int hi, std::int16_t& from, std::int16_t& to) {
        if (a <= b) {
            from = std::int16_t(lo + a);
            to = std::int16_t(lo + b - 1);
        } else {
            from = std::int16_t(hi + b + 1);
            to = std::int16_t(hi + a);
        }
    };
    Rect r;
    axis(stored.x1, stored.x2, inner.x1, inner.x2, r.x1, r.x2);
    axis(stored.y1, stored.y2, inner.y1, inner.y2, r.y1, r.y2);
    return r;
}

Rect RegionFromRect(const Rect& place, const Rect& stored, const Rect& inner) {
    // The inverse of RegionToRect, keeping the anchoring the stored place had: 180 to 199 with
    // stored 0 and -20 over x 0 to 199 gives back 0 and -20.
    auto axis = [](int a, int b, int lo, int hi, int from, int to, std::int16_t& na,
                   std::int16_t& nb) {
        if (a <= b) {
            na = std::int16_t(from - lo);
            nb = std::int16_t(to + 1 - lo);
        } else {
            nb = std::int16_t(from - hi - 1);
            na = std::int16_t(to - hi);
        }
    };
    Rect r;
    axis(stored.x1, stored.x2, inner.x1, inner.x2, place.x1, place.x2, r.x1, r.x2);
    axis(stored.y1, stored.y2, inner.y1, inner.y2, place.y1, place.y2, r.y1, r.y2);
    return r;
}

bool WinRegionLoad(Window* window, bool icon) {
    if (window == nullptr || window->parent == nullptr)
        return false;
    return RegionLoadInto(window, icon, window->parent->inner);
}

void WinRegionStore(Window* window, bool icon) {
    if (window == nullptr || window->parent == nullptr)
        return;
    const char* key = icon ? "Icon" : "Region";
    // Nothing is written for a window without a stored place; otherwise the place goes back in the
    // stored one's anchoring.
    const std::optional<Rect> stored = RsrRect(&window->context, nullptr, key);
    if (!stored)
        return;
    WriteRegion(window, key, RegionFromRect(window->rect, *stored, window->parent->inner));
}

void WinSetRegion(Window* window, const Rect& rect, bool resource_form) {
    if (window == nullptr || window->parent == nullptr) {
        ErrorBeep();
        return;
    }
    const Rect old = window->rect;
    // In resource form the rect is already a stored place and goes straight to Region. Otherwise
    // it is a rect in the parent's coordinates, which is set and stored.
    if (resource_form) {
        if (!WriteRegion(window, "Region", rect))
            return;
    } else {
        window->rect = rect;
        WinRegionStore(window, false);
    }
    // An iconified or maximised control only stores the place and keeps its current rect.
    if (Control* c = window->AsControl(); c && (c->Has(kCtlIconified) || c->Has(kCtlMaximised)))
        return;
    // Reading the place back gives the rect Layout will use; with no Region, the rect given or the
    // old one stays.
    if (!WinRegionLoad(window, false))
        window->rect = resource_form ? old : rect;
    if (window->rect == old)
        return;
    ++gHold;
    window->Layout(nullptr);
    window->Update();
    --gHold;
    if (!window->Shown())
        return;
    WinInvalidate(window, nullptr);
    // The window repaints itself, and the parent repaints the parts of the old place the window no
    // longer covers.
    for (const Rect& piece : RectSubtract(old, window->rect)) {
        Rect p = piece;
        WinInvalidateRect(window->parent, &p, kPaintAll, nullptr);
    }
}

} // namespace mostrel
