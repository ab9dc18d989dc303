// Command tables, dispatch and the command-state updater.
#include "editor/commands.h"

#include <cstring>

#include "editor/create.h"
#include "editor/journal.h"
#include "editor/main_loop.h"
#include "editor/slots.h"
#include "editor/view.h"
#include "mostrel/sound.h"

namespace mostrel::editor {

namespace {

PictureView* View() {
    return Pics().view;
}

void Repaint() {
    if (View())
        WinInvalidate(View(), nullptr);
    RequestRefresh();
}

void MaskStepped() {
    RequestRefresh();
    Repaint();
}

void NextMask() {
    if (!View())
        return;
    MaskNext(View()->levels);
    MaskStepped();
}

void PrevMask() {
    if (!View())
        return;
    MaskPrev(View()->levels);
    MaskStepped();
}

void SetLevelMode(std::uint16_t mode) {
    PictureView* v = View();
    if (!v)
        return;
    v->levels.mode = mode;
    RequestRefresh();
    MaskRecount(v->levels, v->items, v->mask_names.group_bounds);
    if (mode == kAllLevels)
        return;
    const std::uint16_t before = v->levels.mask;
    MaskPrev(v->levels);
    MaskNext(v->levels);
    if (v->levels.mask != before)
        MaskStepped();
}

void AllLevels() { SetLevelMode(kAllLevels); }
void NonEmptyLevels() { SetLevelMode(kNonEmptyLevels); }
void EffectiveLevels() { SetLevelMode(kEffectiveLevels); }

void ToggleGrid() {
    if (View()) {
        View()->grid ^= 1;
        Repaint();
    }
}
void ToggleRects() {
    if (View()) {
        View()->rect_mode ^= 1;
        Repaint();
    }
}
void ToggleEm() {
    if (View())
        View()->em_flag ^= 1;
}
void RedrawPicture() {
    if (View()) {
        View()->Update();
        Repaint();
    }
}
void ToggleFixed() {
    if (View()) {
        View()->fixed ^= 1;
        RequestRefresh();
    }
}

void LevelsToMask() {
    if (View())
        ApplyLevels(LevelOp::kSet, View()->levels.mask, false);
}
void LevelsOutOfMask() {
    if (View())
        ApplyLevels(LevelOp::kAnd, std::uint16_t(~View()->levels.mask), true);
}
void Undo() {
    if (Pics().current)
        JournalUndo(*Pics().current);
}
void Redo() {
    if (Pics().current)
        JournalRedo(*Pics().current);
}

template <int k> void ToggleType() {
    TypeFilter() ^= std::uint8_t(1u << k);
    Loop().status = 1;
}
void ClearTypes() {
    TypeFilter() = 0;
    Loop().status = 1;
}

EditCommand gCommands[] = {
    {"_SetGrid", ToggleGrid, &Enables::picture, 0},
    {"_SetRect", ToggleRects, &Enables::picture, 0},
    {"_SetEM", ToggleEm, &Enables::picture, 0},
    {"_Redraw", RedrawPicture, &Enables::picture, 0},
    {"_FixWin", ToggleFixed, &Enables::picture, 0},
    {"_ST0", ToggleType<0>, &Enables::picture, 0},
    {"_ST1", ToggleType<1>, &Enables::picture, 0},
    {"_ST2", ToggleType<2>, &Enables::picture, 0},
    {"_ST3", ToggleType<3>, &Enables::picture, 0},
    {"_ST4", ToggleType<4>, &Enables::picture, 0},
    {"_ST5", ToggleType<5>, &Enables::picture, 0},
    {"_ST6", ToggleType<6>, &Enables::picture, 0},
    {"_ST_0", ClearTypes, &Enables::picture, 0},
    {"_Undo", Undo, &Enables::undo, 0},
    {"_Redo", Redo, &Enables::redo, 0},
    {"_VizMask", LevelsToMask, &Enables::sel, 0},
    {"_InvMask", LevelsOutOfMask, &Enables::masksel, 0},
    {"_NxtMask", NextMask, &Enables::maskstep, 0},
    {"_PrvMask", PrevMask, &Enables::maskstep, 0},
    {"_AllLev", AllLevels, &Enables::picture, 0},
    {"_NEmLev", NonEmptyLevels, &Enables::picture, 0},
    {"_EffLev", EffectiveLevels, &Enables::picture, 0},
    // Entering items and editing texts.
    {"_NPoint", NewItemCommand<kPoint>, &Enables::edit, 0},
    {"_NLine", NewItemCommand<kLine>, &Enables::edit, 0},
    {"_NPLine", NewItemCommand<kPLine>, &Enables::edit, 0},
    {"_NCirc", NewItemCommand<kCircle>, &Enables::edit, 0},
    {"_NCirc3", NewItemCommand<kCircle3>, &Enables::edit, 0},
    {"_NArc", NewItemCommand<kArc>, &Enables::edit, 0},
    {"_NBezie", NewItemCommand<kBezier>, &Enables::edit, 0},
    {"_NString", NewStringCommand, &Enables::edit, 0},
    {"_NText", NewTextCommand, &Enables::edit, 0},
    {"_NCPLine", NewItemCommand<kCPLine>, &Enables::edit, 0},
    {"_NFiller", NewItemCommand<kFiller>, &Enables::edit, 0},
    {"_NXFil", NewItemCommand<kXFiller>, &Enables::edit, 0},
    {"_NAngle", NewItemCommand<kAngle>, &Enables::edit, 0},
    {"_NQuadr", NewItemCommand<kQuadrat>, &Enables::edit, 0},
    {"_NRect", NewItemCommand<kRectangle>, &Enables::edit, 0},
    {"_NLast", NewLastCommand, &Enables::edit, 0},
    {"_ChOwn", EditOwnTextCommand, &Enables::sel, 0},
    {nullptr, nullptr, nullptr, 0},
};

void Quit() {
    Loop().quit = 1;
}

CommandRow gWindowCommands[] = {
    {"_Exit", Quit, 0},
    {nullptr, nullptr, 0},
};

// Selected items of the current mask, up to two.
int SelectedInMask(const PictureView& v) {
    int n = 0;
    for (const Prim* p = v.items.head; p && n < 2; p = p->next)
        n += p->selected && v.InMask(*p);
    return n;
}

void ComputeEnables() {
    Enables& e = Enabled();
    const PictureView* v = View();
    const PictureSlot* s = Pics().current;
    e.picture = v != nullptr;
    e.edit = e.picture && v->fixed == 0;
    const int selected = v ? SelectedInMask(*v) : 0;
    e.sel = e.edit && selected >= 1;
    e.selany = e.picture && selected >= 1;
    e.sel2 = e.edit && selected >= 2;
    e.paste = 0; // the clipboard comes with the clipboard commands
    e.changed = e.picture && v->mod_count != 0;
    e.undo = e.edit && s && s->undo_count != 0;
    e.redo = e.edit && s && s->redo_count != 0;
    e.maskstep = e.picture;
    e.masksel = e.sel && v->levels.mask != 0;
}

// Shows the tool panels while a picture is open, hides them otherwise.
void ShowPanels() {
    Control* desktop = Desktop();
    const bool picture = Enabled().picture != 0;
    for (bool changed = desktop != nullptr; changed;) {
        changed = false;
        for (Window* w = desktop->last; w; w = w->previous) {
            if (std::strcmp(w->context.class_name, "Panel") != 0 || w->Is(kWinHidden) != picture)
                continue;
            WinShow(w, picture ? 0 : 2);
            changed = true;
            break;
        }
    }
}

} // namespace

std::uint16_t LevelOpApply(LevelOp op, std::uint16_t old, std::uint16_t value) {
    switch (op) {
    case LevelOp::kOr: return std::uint16_t(old | value);
    case LevelOp::kSet: return value;
    case LevelOp::kAnd: return std::uint16_t(old & value);
    }
    return old;
}

void ApplyLevels(LevelOp op, std::uint16_t value, bool repaint) {
    PictureView* v = View();
    PictureSlot* slot = Pics().current;
    if (!v || !slot)
        return;
    // Decided before the record is pushed, so that a change of nothing keeps
    // the redo history and the modification counter.
    bool changes = false;
    for (Prim* p = v->items.head; p && !changes; p = p->next)
        changes = p->selected && v->InMask(*p) && LevelOpApply(op, p->levels, value) != p->levels;
    if (!changes)
        return;
    JournalPush(*slot, ItemsUndoOfSelection(*v, -1));
    for (Prim* p = v->items.head; p; p = p->next)
        if (p->selected && v->InMask(*p))
            p->levels = LevelOpApply(op, p->levels, value);
    MaskRecount(v->levels, v->items, v->mask_names.group_bounds);
    if (repaint)
        WinInvalidate(v, nullptr);
}

Enables& Enabled() {
    static Enables e;
    return e;
}

EditCommand* EditCommands() {
    return gCommands;
}

Control*& Desktop() {
    static Control* desktop = nullptr;
    return desktop;
}

std::uint8_t& TypeFilter() {
    static std::uint8_t filter = 0;
    return filter;
}

bool PassesTypeFilter(int type) {
    return TypeFilter() == 0 || (TypeFilter() & TypeTable(type).class_bit) != 0;
}

void LoadCommandKeys(Control* desktop) {
    Desktop() = desktop;
    desktop->commands = gWindowCommands;
    desktop->post_event_callback = HotKeyDispatch;
    RepaintHold() = 1;
    desktop->control_flags &= std::uint16_t(~kCtlLoaded);
    desktop->LoadResources();
    for (EditCommand* c = gCommands; c->name; ++c)
        c->key = std::uint16_t(RsrInt(&desktop->context, "MostrCon", c->name));
    desktop->Layout(nullptr);
    desktop->Update();
    RepaintHold() = 0;
}

void HotKeyDispatch(Event& event, Control&) {
    if (event.type != kEvKey || event.consumed || event.key == 0)
        return;
    for (EditCommand* c = gCommands; c->name; ++c) {
        if (c->key != event.key)
            continue;
        event.consumed = 1;
        if (Enabled().*(c->enable))
            c->handler();
        else
            ErrorBeep();
        return;
    }
}

void CommandStateUpdate() {
    LoopState& loop = Loop();
    if (loop.refresh == 0 && loop.stage == 0)
        return;
    if (loop.refresh) {
        loop.stage = 3;
        loop.refresh = 0;
    }
    if (Desktop() && Desktop()->Has(kCtlTypeAhead))
        return;
    switch (loop.stage) {
    case 3: ComputeEnables(); break;
    case 2: break; // the menu conditions come with the menu bar
    case 1: ShowPanels(); break;
    default: break;
    }
    --loop.stage;
}

} // namespace mostrel::editor
