// The interactive transformations of the selection.
#include "editor/interactive_transform.h"

#include "editor/panels.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "editor/item_commands.h"
#include "editor/journal.h"
#include "editor/main_loop.h"
#include "editor/measure.h"
#include "editor/picture_commands.h"
#include "editor/selection.h"
#include "editor/slots.h"
#include "editor/transform.h"
#include "mostrel/events.h"
#include "mostrel/prompt.h"

namespace mostrel::editor {

namespace {

constexpr std::uint16_t kEsc = 27;
constexpr std::uint16_t kEnter = 13;

enum KindFlags : int { kCentre = 0x01, kMarker = 0x02, kCentreGuide = 0x04, kDragGuide = 0x08, kCrossGuide = 0x10 };

struct KindInfo {
    int flags;
    const char* centre;
    const char* drag;
    const char* wait;
    int (*build)(Point, Point, Point, Transformation&);
};

const KindInfo kKinds[] = {
    {0, nullptr, "MOV_ON", "MOV_OFF", BuildMove},
    {0x01, "SCL_BEG", "SCL_ON", "SCL_OFF", BuildScale},
    {0x01, "ROT_BEG", "ROT_ON", "ROT_OFF", BuildRotate},
    {0x11, "STR_BEG", "STR_ON", "STR_OFF", BuildStretch},
    {0x05, "SKW_BEG", "SKW_ON", "SKW_OFF", BuildSkew},
    {0x0A, nullptr, "SYM_ON", "SYM_OFF", BuildReflect},
};

std::int16_t Clamp16(std::int32_t v) {
    return std::int16_t(std::clamp<std::int32_t>(v, -32767, 32767));
}

// The live state of one transformation.
class Session {
public:
    Session(PictureView& view, const KindInfo& kind) : view_(view), kind_(kind) {}

    int Run() {
        undo_ = ItemsUndoOfSelection(view_, -1);
        count_ = CountSelected(view_, -1);
        Control* frame = view_.parent;
        if (frame && frame->parent)
            frame->parent->FocusChild(frame);
        MouseHide(nullptr);
        hidden_ = true;
        view_.MapUpdate();
        PaintForDrag();
        MouseShow();
        hidden_ = false;
        CursorPush();
        // The items follow the pointer: its moves are wanted as events.
        MouseTrack(1);
        const int done = Interact();
        CursorPop();
        return done;
    }

private:
    bool Cancelled(const Event& e) const {
        return e.type == kEvStateBack || (e.type == kEvKey && e.key == kEsc) ||
               ((e.type == kEvMouseDown || e.type == kEvDoubleClick) && e.button != 1);
    }

    int Interact() {
        Event e;
        if (kind_.flags & kCentre) {
            Fix(kind_.centre);
            PromptMessage(kPromptHint, &view_, kind_.centre, count_);
            if (!WaitPress(e, false))
                return Cancel();
            centre_ = EventPoint(view_, e);
            marker_c_.x = centre_.x;
            marker_c_.y = centre_.y;
            Xor([&] { view_.HandleDraw(marker_c_, 1); });
        }
        Fix(kind_.drag);
        PromptMessage(kPromptHint, &view_, kind_.wait, count_);
        if (!WaitPress(e, true))
            return Cancel();
        p1_ = guides_shown_ ? guide_at_ : EventPoint(view_, e);
        EraseWaitGuides();
        p2_ = p1_;
        marker_.x = p1_.x;
        marker_.y = p1_.y;
        PromptMessage(kPromptHint, &view_, kind_.drag, count_);
        MouseHide(nullptr);
        hidden_ = true;
        // Esc and another button cancel here as at every step; the last move
        // decides whether letting go completes the transformation.
        for (;;) {
            e = Event{};
            EventGet(e);
            if (Cancelled(e))
                return Cancel();
            if (e.type == kEvKey && e.key != kEnter)
                continue;
            if (e.type == kEvMouseUp || (e.type == kEvKey && e.key == kEnter))
                return valid_ ? Finish() : Cancel();
            if (e.type == kEvMouseMove) {
                Moved(EventPoint(view_, e));
            } else if (e.type == kEvNone && !drawn_ && valid_) {
                DrawMoving();
            }
        }
    }

    void Fix(const char* key) {
        MouseShapeFix(std::uint8_t(RsrChar(&view_.context, key, "Mouse")));
    }

    // Waits for the left button; while waiting, the guides follow the pointer.
    bool WaitPress(Event& e, bool guides) {
        for (;;) {
            e = Event{};
            EventGet(e);
            if (Cancelled(e))
                return false;
            // A press soon after the last one comes as a double click: a press all the same.
            if (e.type == kEvMouseDown || e.type == kEvDoubleClick)
                return true;
            if (e.type == kEvNone && guides && (kind_.flags & (kCentreGuide | kCrossGuide)))
                ToggleWaitGuides();
        }
    }

    void WaitGuides(Point at) {
        Xor([&] {
            if (kind_.flags & kCentreGuide)
                GuideLine(view_.plotter, centre_, at);
            if (kind_.flags & kCrossGuide) {
                const Point across{Clamp16(centre_.x - (at.y - centre_.y)), Clamp16(centre_.y + (at.x - centre_.x))};
                GuideLine(view_.plotter, centre_, across);
            }
        });
    }

    void ToggleWaitGuides() {
        if (guides_drawn_) {
            WaitGuides(guide_at_);
            guides_drawn_ = false;
            return;
        }
        Point s;
        MousePos(s);
        Event at;
        at.x = s.x;
        at.y = s.y;
        guide_at_ = EventPoint(view_, at);
        WaitGuides(guide_at_);
        guides_drawn_ = guides_shown_ = true;
    }

    void EraseWaitGuides() {
        if (guides_drawn_)
            WaitGuides(guide_at_);
    }

    template <class F> void Xor(F draw) {
        view_.port.xor_mode = 1;
        view_.port.xor_colour = view_.background;
        draw();
    }

    // The visible part of the picture with a margin for pens and handles.
    Rect NearVisible() const {
        const Rect& v = view_.pic_visible;
        return {Clamp16(v.x1 - 16 * view_.coef_x), Clamp16(v.y1 - 16 * view_.coef_y),
                Clamp16(v.x2 + 16 * view_.coef_x), Clamp16(v.y2 + 16 * view_.coef_y)};
    }

    // Items out of sight are skipped: each is drawn and erased at the same
    // place, so the pairs stay even.
    void DrawSelection(bool handles) {
        const Rect near = NearVisible();
        BoxPlotter box(&view_.plotter);
        Xor([&] {
            for (Prim* p = view_.items.head; p; p = p->next) {
                if (!p->selected || !view_.InMask(*p))
                    continue;
                box.Reset();
                p->Draw(box, 0);
                if (handles)
                    for (ControlPoint* c = p->head; c; c = c->next)
                        box.Include(c->pos().x, c->pos().y);
                if (RectIntersect(box.box(), near).empty())
                    continue;
                p->Draw(view_.plotter, 1);
                if (handles)
                    for (ControlPoint* c = p->head; c; c = c->next)
                        view_.HandleDraw(*c, 0);
            }
        });
    }

    void DrawMoving() {
        DrawSelection(handles_shown_);
        handles_shown_ = false;
        Xor([&] {
            if (kind_.flags & kMarker)
                view_.HandleDraw(marker_, 1);
            if (kind_.flags & kDragGuide)
                GuideLine(view_.plotter, p1_, p2_);
        });
        drawn_ = true;
    }

    void Moved(Point at) {
        if (drawn_)
            DrawMoving();
        drawn_ = false;
        p2_ = at;
        marker_.x = at.x;
        marker_.y = at.y;
        valid_ = kind_.build(centre_, p1_, p2_, t_) != 0;
        if (!valid_)
            return;
        for (Prim* p = view_.items.head; p; p = p->next)
            if (p->selected && view_.InMask(*p))
                p->Transform(t_);
    }

    // The picture without the selection, then the selection in exclusive-or.
    void PaintForDrag() {
        view_.port.xor_mode = 0;
        view_.PaintBackground();
        // Items wholly outside the window cost no drawing.
        const Rect near = NearVisible();
        BoxPlotter box(&view_.plotter);
        for (Prim* p = view_.items.head; p; p = p->next) {
            if (!view_.InMask(*p) || p->selected)
                continue;
            box.Reset();
            p->Draw(box, 0);
            if (!RectIntersect(box.box(), near).empty())
                p->Draw(view_.plotter, 0);
        }
        for (Prim* p = view_.items.head; p; p = p->next)
            if (p->selected && view_.InMask(*p))
                p->Remember();
        DrawSelection(true);
        handles_shown_ = true;
        drawn_ = true;
    }

    void End() {
        for (Prim* p = view_.items.head; p; p = p->next)
            if (p->selected && view_.InMask(*p))
                p->Refresh(&view_.plotter, nullptr);
        view_.port.xor_mode = 0;
        PromptUpdate();
        WinInvalidate(&view_, nullptr);
        MouseShapeFree();
        if (hidden_)
            MouseShow();
    }

    int Finish() {
        PictureSlot* slot = Pics().current;
        for (Prim* p = view_.items.head; p; p = p->next)
            if (p->selected && view_.InMask(*p))
                p->Commit(1);
        if (slot && slot->view == &view_)
            JournalPush(*slot, undo_);
        else
            delete undo_;
        End();
        return 1;
    }

    int Cancel() {
        delete undo_;
        for (Prim* p = view_.items.head; p; p = p->next)
            if (p->selected && view_.InMask(*p))
                p->Commit(0);
        End();
        return 0;
    }

    PictureView& view_;
    const KindInfo& kind_;
    ItemsUndo* undo_ = nullptr;
    int count_ = 0;
    Point centre_{0, 0}, p1_{0, 0}, p2_{0, 0}, guide_at_{0, 0};
    ControlPoint marker_c_, marker_;
    Transformation t_;
    bool hidden_ = false, drawn_ = false, handles_shown_ = false, valid_ = false;
    // Guides on the screen now, and ever during the wait.
    bool guides_drawn_ = false, guides_shown_ = false;
};

} // namespace

std::uint16_t& LastTransformKind() {
    static std::uint16_t kind = 0;
    return kind;
}

int MouseTransform(PictureView& view, int kind) {
    if (kind < 0 || kind > kReflectKind)
        return 0;
    Session session(view, kKinds[kind]);
    return session.Run();
}

void TransformCommand(int kind) {
    PictureView* view = Pics().view;
    PictureSlot* slot = Pics().current;
    if (!view || !slot || kind < 0 || kind > kReflectKind)
        return;
    LastTransformKind() = std::uint16_t(kind);
    const bool copies = CopyRegime() != 0;
    std::vector<Prim*> sources;
    if (copies) {
        for (Prim* p = view->items.head; p; p = p->next)
            if (p->selected && view->InMask(*p))
                sources.push_back(p);
        if (!RoomForItems(int(sources.size())))
            return;
        JournalPush(*slot, ItemsUndoOfFront(int(sources.size())));
        DuplicateSelection(*view);
    }
    const int done = MouseTransform(*view, kind);
    if (copies) {
        JournalFinish(*slot, done);
        // A cancelled copy leaves the selection where it was too, its
        // handles shown again.
        if (!done) {
            for (Prim* p : sources)
                p->selected = 1;
            WinInvalidate(view, nullptr);
        }
    }
    RequestRefresh();
}

void GuideLine(GraphicObject& port, Point a, Point b) {
    const int hx = (b.x - a.x) / 2, hy = (b.y - a.y) / 2;
    int g = std::min(hx == 0 ? 1000 : 2560 / std::abs(hx), hy == 0 ? 1000 : 1750 / std::abs(hy));
    g = std::max(g, 1);
    const int mx = a.x + hx, my = a.y + hy;
    port.SetColour(0);
    port.SetLineStyle(0);
    port.Begin();
    port.MoveTo(Point{Clamp16(mx - g * hx), Clamp16(my - g * hy)});
    port.LineTo(Point{Clamp16(mx + g * hx), Clamp16(my + g * hy)});
    port.End();
}

void MoveCommand() { TransformCommand(kMoveKind); }
void ScaleCommand() { TransformCommand(kScaleKind); }
void RotateCommand() { TransformCommand(kRotateKind); }
void StretchCommand() { TransformCommand(kStretchKind); }
void SkewCommand() { TransformCommand(kSkewKind); }
void ReflectCommand() { TransformCommand(kReflectKind); }
void RepeatTransformCommand() { TransformCommand(LastTransformKind()); }

void PlainMoveCommand() {
    if (Pics().view)
        MouseTransform(*Pics().view, kMoveKind);
    RequestRefresh();
}

} // namespace mostrel::editor
