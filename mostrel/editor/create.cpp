// Entry of new items and dragging of control points.
#include "editor/create.h"

#include <string>

#include "editor/commands.h"
#include "editor/items.h"
#include "editor/journal.h"
#include "editor/main_loop.h"
#include "editor/masks.h"
#include "editor/picture_commands.h"
#include "editor/slots.h"
#include "editor/view.h"
#include "mostrel/edit_line.h"
#include "mostrel/prompt.h"
#include "mostrel/sound.h"

namespace mostrel::editor {

namespace {

// Runs the modal mouse loops that enter a new item point by point and drag one control point of a
// selected item, drawing the item in exclusive-or over the view while it moves and giving the
// picture's journal an undo record only when the result is kept. Both loops read events through
// MouseHider, which hides the pointer inside the view's visible area, and EventToPic, which turns
// presses, arrow keys and Escape into the loop's events; both end in EndMouseLoop. Strings and
// texts are entered like other items and then handed to a line or multi-line editor; a text
// refused there is unlinked again with its record.
constexpr std::uint16_t kKeyEnter = 13, kKeyEsc = 27;
constexpr std::uint16_t kKeyUp = 0x148, kKeyLeft = 0x14B, kKeyRight = 0x14D, kKeyDown = 0x150;

PictureSlot* SlotOf(const PictureView& view) {
    // The frame keeps the slot pointer in its first user word; a view without a frame has no slot.
    return view.parent ? static_cast<PictureSlot*>(view.parent->user[0]) : nullptr;
}

// The record goes to the view's journal; without a frame there is none.
void Journal(const PictureView& view, UndoRecord* record) {
    if (PictureSlot* slot = SlotOf(view))
        JournalPush(*slot, record);
    else
        delete record;
}

void SetShape(PictureView& view, const char* name) {
    // The pointer shape changes only when the view's resources give an integer "Mouse" for that
    // name.
    if (RsrFind(&view.context, name, "Mouse", kRsrInt))
        MouseShape(RsrInt(&view.context, name, "Mouse"));
}

Rect ScreenArea(const PictureView& view) {
    Rect r = WinArea(&view);
    // When clipping fails the rect {0, 0, -1, -1} is used, which no point satisfies in
    // MouseHider's bounds test, so the pointer is never hidden for it.
    if (!WinClip(&view, r))
        r = Rect{0, 0, -1, -1};
    return r;
}

// Items under entry or drag are drawn over the picture in exclusive-or.
struct XorDrawing {
    explicit XorDrawing(PictureView& v) : port(v.port) {
        // Drawing against the background colour in exclusive-or means drawing the same thing twice
        // erases it.
        port.xor_colour = v.background;
        port.xor_mode = 1;
    }
    ~XorDrawing() { port.xor_mode = 0; }
    ScreenPort& port;
};

// Hides the pointer for one drawing unless the loop already hid it.
struct PointerOff {
    explicit PointerOff(bool hidden) : shown(!hidden) {
        if (shown)
            MouseHide(nullptr);
    }
    ~PointerOff() {
        if (shown)
            MouseShow();
    }
    bool shown;
};

// What both loops do when they end: the view is repainted, the pointer
// shown and the cursor state they pushed popped.
void EndMouseLoop(PictureView& view, bool hidden) {
    WinInvalidate(&view, nullptr);
    SetShape(view, "HIDE");
    // The loops may end with the pointer hidden by MouseHider; it is shown again here.
    if (hidden)
        MouseShow();
    PromptUpdate();
    CursorPop();
}

void Prompt(PictureView& view, const char* name, const Prim& item, int f) {
    // f is the 1-based number of the point being placed, shown with the type name and the item's
    // point count.
    PromptMessage(kPromptHint, &view, name, TypeName(item.type), f, int(item.count));
}

} // namespace

int& LastCreatedType() {
    static int type = 0;
    return type;
}

std::uint8_t*& NewSelectedMark() {
    // Aims at a zero byte until SelectionMenus aims it at the NEWSEL mark.
    static std::uint8_t off = 0;
    static std::uint8_t* mark = &off;
    return mark;
}

void EventToPic(Point& point, Event& event) {
    switch (event.type) {
    case kEvMouseMove:
    case kEvMouseShape:
        // Moves only carry the pointer position and are consumed, so the loops skip them and
        // follow the pointer on idle events.
        point = {event.x, event.y};
        event.consumed = 1;
        return;
    case kEvMouseDown:
    case kEvDoubleClick:
    case kEvMouseUp:
        point = {event.x, event.y};
        // A quick second press comes as a double click: it is a press all the same.
        if (event.type == kEvDoubleClick)
            event.type = kEvMouseDown;
        // A press of any button but the first becomes a step back, which both loops take as a
        // cancel.
        if (event.type == kEvMouseDown && event.button != 1)
            event.type = kEvStateBack;
        return;
    case kEvKey:
        switch (event.key) {
        case kKeyEsc: event.type = kEvStateBack; return;
        case kKeyUp: --point.y; break;
        case kKeyLeft: --point.x; break;
        case kKeyRight: ++point.x; break;
        case kKeyDown: ++point.y; break;
        default: return;
        }
        // Arrow keys move the point by one pixel and put the pointer there; other keys pass
        // through unchanged.
        MouseSetPos(point);
        return;
    default:
        return;
    }
}

void MouseHider(const Rect& area, const Event& event, bool& hidden) {
    if (event.type != kEvMouseMove && event.type != kEvMouseShape)
        return;
    // The pointer is hidden while inside the area and shown on leaving it; hidden tracks which
    // state the loop is in.
    const bool inside = !area.empty() && event.x >= area.x1 && event.x <= area.x2 && event.y >= area.y1 &&
                        event.y <= area.y2;
    if (inside && !hidden) {
        MouseHide(nullptr);
        hidden = true;
    } else if (!inside && hidden) {
        MouseShow();
        hidden = false;
    }
}

void InsertFront(PictureView& view, Prim* item) {
    PrimList& list = view.items;
    item->prev = nullptr;
    item->next = list.head;
    (list.head ? list.head->prev : list.tail) = item;
    list.head = item;
    ++list.count;
    // A new item starts unselected and on exactly the levels of the view's current mask.
    item->selected = 0;
    item->levels = view.levels.mask;
}

ControlPoint* GrabControlPoint(PictureView& view, Point at, Prim** item) {
    // The first handle hit in list order wins, among selected items of the mask only; item is set
    // only when given.
    for (Prim* p = view.items.head; p; p = p->next) {
        if (!p->selected || !view.InMask(*p))
            continue;
        for (ControlPoint* c = p->head; c; c = c->next) {
            if (view.HandleHit(*c, at.x, at.y)) {
                if (item)
                    *item = p;
                return c;
            }
        }
    }
    return nullptr;
}

Prim* MouseCreate(PictureView& view, int type) {
    Prim* item = PrimCreate(type);
    if (!item)
        return nullptr;
    LastCreatedType() = type;
    CursorPush();
    // The record is made before the item is inserted; it is pushed only when the item is kept.
    UndoRecord* record = ItemsUndoOfFront(1);
    if (Control* desktop = Desktop(); desktop && view.parent)
        desktop->FocusChild(view.parent);
    MouseTrack(1);
    view.MapUpdate();
    Point mouse;
    MousePos(mouse);
    // Puts from and every later point at the pointer's picture position, in both coordinate pairs,
    // so unplaced points follow the one being placed.
    auto place_from = [&](ControlPoint* from, Point pixel) {
        const Point at = view.ScreenToPic(pixel);
        for (ControlPoint* c = from; c; c = c->next) {
            c->x = c->rx = at.x;
            c->y = c->ry = at.y;
        }
    };
    place_from(item->head, mouse);
    // Hidden explicitly just below, so the first move outside the area shows it again.
    bool hidden = true;
    MouseHide(nullptr);
    Prompt(view, "NEW", *item, 1);
    SetShape(view, "NEW");
    const Rect area = ScreenArea(view);
    ControlPoint* current = item->head;
    int f = 1;
    {
        XorDrawing x(view);
        item->Draw(view.plotter, 1);
        view.HandleDraw(*current, 1);
    }
    // Erases the item and the handle, places the current and later points at
    // the pointer and draws them again.
    Point drawn = mouse;
    auto follow = [&] {
        view.MapUpdate();
        PointerOff off(hidden);
        XorDrawing x(view);
        view.HandleDraw(*current, 1);
        item->Draw(view.plotter, -f);
        place_from(current, mouse);
        item->Draw(view.plotter, -f);
        view.HandleDraw(*current, 1);
        drawn = mouse;
    };
    bool cancelled = false;
    while (current) {
        Event e;
        EventGet(e);
        MouseHider(area, e, hidden);
        EventToPic(mouse, e);
        if (e.consumed)
            continue;
        if (e.type == kEvStateBack) {
            cancelled = true;
            break;
        }
        if ((e.type == kEvKey && e.key == kKeyEnter) || e.type == kEvMouseDown) {
            // A press or Enter first follows any pointer move not yet drawn, then commits the
            // current point at that position.
            if (mouse != drawn)
                follow();
            item->CommitPoint(current, 1);
            view.MapUpdate();
            PointerOff off(hidden);
            XorDrawing x(view);
            view.HandleDraw(*current, 1);
            view.HandleDraw(*current, 0);
            current = current->next;
            if (!current)
                break;
            ++f;
            // The polyline kinds show the point being placed: redraw in the
            // new point's form, so that the next erase matches.
            item->Draw(view.plotter, -(f - 1));
            item->Draw(view.plotter, -f);
            Prompt(view, "NEW", *item, f);
            view.HandleDraw(*current, 1);
        } else if (e.type == kEvNone && mouse != drawn) {
            follow();
        }
    }
    Prim* kept = nullptr;
    // A cancelled entry leaves the list untouched: the item and its record are both deleted.
    if (cancelled) {
        delete item;
        delete record;
    } else {
        // The item Finish returns is the one inserted, journaled and refreshed.
        kept = item->Finish();
        InsertFront(view, kept);
        Journal(view, record);
        kept->Refresh(&view.plotter, nullptr);
        if (*NewSelectedMark())
            kept->selected = 1;
        MaskRecount(view.levels, view.items, view.mask_names.group_bounds);
        RequestRefresh();
    }
    EndMouseLoop(view, hidden);
    return kept;
}

void DragPoint(PictureView& view, ControlPoint& point, Prim& item, Point press) {
    CursorPush();
    UndoRecord* record = ItemsUndoOfItem(view, item);
    // The point's index k; the item is drawn with -(k + 1) to show that point being dragged.
    const int k = item.PointIndex(&point);
    bool hidden = true;
    MouseHide(nullptr);
    MouseTrack(1);
    PromptMessage(kPromptHint, &view, "GLUE", TypeName(item.type));
    SetShape(view, "GLUE");
    view.MapUpdate();
    {
        XorDrawing x(view);
        view.HandleDraw(point, 0);
        item.Draw(view.plotter, 0);
        item.Draw(view.plotter, -(k + 1));
        view.HandleDraw(point, 1);
    }
    // The point keeps its offset from the pointer.
    const Point own = view.ScreenToPic(view.PicToScreen(point.pos()));
    // The point keeps its offset from the press: a point at (100, 50) that maps back to itself,
    // pressed at (102, 51), gives the reference (102, 51).
    const Point reference{std::int16_t(point.x + press.x - own.x), std::int16_t(point.y + press.y - own.y)};
    item.RememberPoint(&point);
    const Rect area = ScreenArea(view);
    // The pointer starts at the press, so nothing moves until the pointer does.
    Point mouse = view.PicToScreen(press), moved_to = mouse;
    bool erased = false, valid = true, moved = false, commit = false;
    auto move = [&] {
        if (!erased) {
            view.MapUpdate();
            PointerOff off(hidden);
            XorDrawing x(view);
            view.HandleDraw(point, 1);
            item.Draw(view.plotter, -(k + 1));
            erased = true;
        }
        // The shape is erased only once per run of moves; the validity MovePoint reports decides
        // whether it is drawn again and whether a release commits.
        valid = item.MovePoint(&point, view.ScreenToPic(mouse), reference) != 0;
        moved = true;
        moved_to = mouse;
    };
    for (;;) {
        Event e;
        EventGet(e);
        MouseHider(area, e, hidden);
        EventToPic(mouse, e);
        if (e.consumed || e.type == kEvKey)
            continue;
        if (e.type == kEvMouseUp) {
            // Released where the last move was not yet followed: it counts.
            if (mouse != moved_to)
                move();
            commit = moved && valid;
            break;
        }
        if (e.type == kEvStateBack)
            break;
        if (e.type != kEvNone)
            continue;
        if (mouse != moved_to) {
            move();
        } else if (erased && valid) {
            view.MapUpdate();
            PointerOff off(hidden);
            XorDrawing x(view);
            item.Draw(view.plotter, -(k + 1));
            view.HandleDraw(point, 1);
            erased = false;
        }
    }
    if (commit) {
        item.Refresh(&view.plotter, &point);
        Journal(view, record);
        RequestRefresh();
    } else {
        delete record;
    }
    // An end vertex dropped onto its neighbour is gone with the refresh.
    if (item.PointIndex(&point) >= 0)
        item.CommitPoint(&point, commit ? 1 : 0);
    EndMouseLoop(view, hidden);
}

// ---- texts ------------------------------------------------------------------

int LineTextEditor(Prim& item) {
    // Returns 0 when the item bears no text or the edit is cancelled or empty, 1 when the text is
    // unchanged, 2 when it changed.
    auto* t = dynamic_cast<TextBearingPrim*>(&item);
    if (!t)
        return 0;
    // A new string's placeholder is not offered as text to keep.
    std::string text = t->text == kDefaultString ? std::string() : t->text;
    if (!EditBox(text) || text.empty())
        return 0;
    if (text == t->text)
        return 1;
    t->text = text;
    return 2;
}

TextEditor& MultiLineTextEditor() {
    // Null until a word processor is set; without one, texts can be neither entered nor edited.
    static TextEditor editor = nullptr;
    return editor;
}

void FinishTextPrim(PictureView& view, TextEditor editor, Prim* item) {
    // A null item means the entry was cancelled and nothing was inserted.
    if (!item)
        return;
    // Without its editor a text cannot be written: the new item goes again.
    if (!editor || editor(*item) == 0) {
        // The item is unlinked and the record MouseCreate pushed for it is dropped, so undo never
        // sees it.
        UnlinkObject(view.items, item);
        delete item;
        if (PictureSlot* slot = SlotOf(view))
            JournalDropNewest(*slot);
        MaskRecount(view.levels, view.items, view.mask_names.group_bounds);
    }
    WinInvalidate(&view, nullptr);
}

void EditItemText(PictureView& view, TextEditor editor, Prim& item) {
    // The record is pushed only when the editor reports a change (2), otherwise deleted.
    UndoRecord* record = ItemsUndoOfItem(view, item);
    if (editor(item) == 2) {
        Journal(view, record);
        WinInvalidate(&view, nullptr);
    } else {
        delete record;
    }
}

// ---- commands -----------------------------------------------------------------

// A full picture takes no new item: refused before the user draws it.
void NewItem(int type) {
    if (PictureView* v = Pics().view; v && RoomForItems(1))
        MouseCreate(*v, type);
}

void NewStringCommand() {
    if (PictureView* v = Pics().view; v && RoomForItems(1))
        FinishTextPrim(*v, LineTextEditor, MouseCreate(*v, kString));
}

void NewTextCommand() {
    // Without the word processor no text could be written: refused before a
    // point is asked for, rather than entered and dropped without a word.
    if (!MultiLineTextEditor()) {
        ErrorBeep();
        return;
    }
    if (PictureView* v = Pics().view; v && RoomForItems(1))
        FinishTextPrim(*v, MultiLineTextEditor(), MouseCreate(*v, kText));
}

void NewLastCommand() {
    // Maps each type to the command that enters it; several types share one. A stored type outside
    // the table runs entry 0.
    static void (*const kByType[kTypeCount])() = {
        NewItemCommand<kPoint>,   NewItemCommand<kLine>,    NewItemCommand<kPLine>,
        NewItemCommand<kCircle>,  NewItemCommand<kCircle3>, NewItemCommand<kArc>,
        NewItemCommand<kBezier>,  NewStringCommand,         NewTextCommand,
        NewItemCommand<kCPLine>,  NewItemCommand<kFiller>,  NewItemCommand<kAngle>,
        NewItemCommand<kCircle>,  NewItemCommand<kCircle3>, NewItemCommand<kArc>,
        NewItemCommand<kAngle>,   NewItemCommand<kLine>,    NewItemCommand<kXFiller>,
        NewStringCommand,         NewTextCommand,           NewItemCommand<kQuadrat>,
        NewItemCommand<kRectangle>,
    };
    const int last = LastCreatedType();
    kByType[last >= 0 && last < kTypeCount ? last : 0]();
}

void EditOwnTextCommand() {
    PictureView* v = Pics().view;
    // Acts on the first selected item of the mask that is a plain string or text; other items are
    // skipped, and only finding none beeps.
    for (Prim* p = v ? v->items.head : nullptr; p; p = p->next) {
        if (!p->selected || !v->InMask(*p))
            continue;
        if (p->type == kJustString) {
            EditItemText(*v, LineTextEditor, *p);
            return;
        }
        if (p->type == kJustText) {
            // The word processor edits it, when there is one to edit it.
            if (MultiLineTextEditor())
                EditItemText(*v, MultiLineTextEditor(), *p);
            return;
        }
    }
    ErrorBeep();
}

} // namespace mostrel::editor
