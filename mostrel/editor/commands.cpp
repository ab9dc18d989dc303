// Command tables, dispatch and the command-state updater.
#include "editor/commands.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "editor/clipboard.h"
#include "editor/create.h"
#include "editor/calculator.h"
#include "editor/grouping.h"
#include "editor/interactive_transform.h"
#include "editor/item_commands.h"
#include "editor/journal.h"
#include "editor/library.h"
#include "editor/outside_programs.h"
#include "editor/raster_export.h"
#include "editor/main_loop.h"
#include "editor/panels.h"
#include "editor/picture_commands.h"
#include "editor/selection.h"
#include "editor/slots.h"
#include "editor/view.h"
#include "editor/word_exchange.h"
#include "mostrel/button.h"
#include "mostrel/menu.h"
#include "mostrel/prompt.h"
#include "mostrel/sound.h"
#include "mostrel/string_routines.h"

namespace mostrel::editor {

namespace {

// Binds the editing commands to hot keys read from the desktop's resources and runs one only while
// its enable byte is set, beeping otherwise. A staged updater, driven by the loop's refresh flag
// and stage counter, computes the enable bytes on one call, writes them as forbid and mark bytes
// and in-place texts of the menu bar's resources on the next, and shows or hides the tool panels
// on the third. The menu state aims every byte pointer either at a resource byte or at a spare of
// its own, so writes never go through null; SelectionMenus aims them at the bar and
// SelectionMenusDone back at the spares. The level commands go through ApplyLevels, which pushes
// one undo record only when some selected item's levels really change.
PictureView* View() {
    return Pics().view;
}

// The view is invalidated only when there is one, but a refresh is requested either way so the
// command state is recomputed.
void Repaint() {
    if (View())
        WinInvalidate(View(), nullptr);
    RequestRefresh();
}

void MaskStepped() {
    if (View())
        MaskIndicatorUpdate(*View());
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

// The levels chosen in the mask dialog change the selection's; a cancelled
// dialog changes nothing.
void AddMask() {
    PictureView* v = View();
    if (!v)
        return;
    // The chooser opens with no level marked; a negative result leaves everything as it was,
    // otherwise the chosen bits are or'ed into each selected item of the mask, with no repaint
    // asked for.
    const std::int32_t chosen = MaskChooser(v->mask_names, "AddMask", 0);
    if (chosen >= 0)
        ApplyLevels(LevelOp::kOr, std::uint16_t(chosen), false);
}

void MoveMask() {
    PictureView* v = View();
    if (!v)
        return;
    // Starts with every bit set and ands in each selected item's levels, so the chooser opens on
    // the levels all of them share: items with 0b0110 and 0b0011 give 0b0010. With nothing
    // selected it stays 0xFFFF.
    std::uint16_t common = 0xFFFF;
    for (const Prim* p = v->items.head; p; p = p->next)
        if (p->selected && v->InMask(*p))
            common &= p->levels;
    const std::int32_t chosen = MaskChooser(v->mask_names, "AddMask", common);
    if (chosen < 0)
        return;
    const std::uint16_t mask = v->levels.mask;
    // The items' levels become exactly the chosen ones; a repaint is asked for exactly when the
    // choice lacks some bit of the view's mask, e.g. mask 0b0011 and choice 0b0001.
    ApplyLevels(LevelOp::kSet, std::uint16_t(chosen), (chosen & mask) != mask);
}

void SubMask() {
    PictureView* v = View();
    if (!v)
        return;
    const std::int32_t chosen = MaskChooser(v->mask_names, "AddMask", 0);
    if (chosen < 0)
        return;
    // The complement keeps every bit but the chosen ones, so the and below clears them: choice
    // 0b0100 gives 0xFFFB.
    const std::uint16_t kept = std::uint16_t(~chosen);
    const std::uint16_t mask = v->levels.mask;
    // A repaint is needed exactly when the cleared bits overlap the mask, since then kept no
    // longer covers the mask.
    ApplyLevels(LevelOp::kAnd, kept, (kept & mask) != mask);
}

void SetLevelMode(std::uint16_t mode) {
    PictureView* v = View();
    if (!v)
        return;
    v->levels.mode = mode;
    RequestRefresh();
    // Counted again before the mask is stepped, so the steps see the levels as they are under the
    // new mode.
    MaskRecount(v->levels, v->items, v->mask_names.group_bounds);
    if (mode == kAllLevels)
        return;
    // Outside the all-levels mode a step back and a step forward re-aim the mask under the new
    // mode's rules; the indicator is redrawn only when that moved the mask.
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
        // Flips the lowest bit, so a nonzero grid value other than 1 keeps its higher bits.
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
    // Unlike the two toggles above, the view is not invalidated: only the command state is
    // refreshed, even without a view.
    if (View())
        View()->em_flag ^= 1;
    RequestRefresh();
}
// The whole frame, so that its border, title and scroll bars are drawn anew
// with the picture.
void RedrawPicture() {
    if (PictureView* v = View()) {
        v->Update();
        WinInvalidate(v->parent ? static_cast<Window*>(v->parent) : v, nullptr);
    }
    RequestRefresh();
}

void LevelsToMask() {
    // Each selected item of the mask gets the whole current mask as its levels, with no repaint.
    if (View())
        ApplyLevels(LevelOp::kSet, View()->levels.mask, false);
}
void LevelsOutOfMask() {
    // Clears the mask's bits from each selected item of the mask and repaints, as those items may
    // no longer match it.
    if (View())
        ApplyLevels(LevelOp::kAnd, std::uint16_t(~View()->levels.mask), true);
}
void Undo() {
    // Undo and redo work on the current slot's journal, not on the view's, and do nothing without
    // a current slot.
    if (Pics().current)
        JournalUndo(*Pics().current);
}
void Redo() {
    if (Pics().current)
        JournalRedo(*Pics().current);
}

// The menu conditions: bytes and texts in the resource pool that the menus
// show. Whatever the resources lack is aimed at a spare of its own, so that
// writing through it is harmless.
enum ForbidIndex {
    // Order matters: each index picks its name in kForbidNames and its spare byte in
    // MenuState::spare.
    kExists, kModify, kSelMod, kSelect, kChi, kChanged, kLoad, kClpPaste, kGBlock, kUndo, kRedo,
    kRed, kSelMod2, kEnLevs, kN0LSel
};
constexpr int kForbidCount = kN0LSel + 1;
constexpr const char* kForbidNames[kForbidCount] = {
    "EXISTS", "MODIFY", "SELMOD", "SELECT", "CHI", "CHANGED", "LOAD", "CLP_PASTE",
    "GBLOCK", "UNDO", "REDO", "RED", "SELMOD2", "ENLEVS", "N0LSEL"};
enum MarkIndex { kMarkRect, kMarkGrid, kMarkFix, kMarkZoom, kMarkNewSel, kMarkSelTyp0 };
// The five named marks and then the seven selection-type marks: 5 + 7 = 12 entries, SelTyp0 to
// SelTyp6 at indices 5 to 11.
constexpr int kMarkCount = kMarkSelTyp0 + 7;
constexpr const char* kMarkNames[kMarkCount] = {"RECT", "GRID", "FIX", "ZOOM", "NEWSEL",
                                                "SelTyp0", "SelTyp1", "SelTyp2", "SelTyp3",
                                                "SelTyp4", "SelTyp5", "SelTyp6"};

// A stretch of a resource text that the editor rewrites in place.
struct TextField {
    // Points into the resource text itself; width counts the characters from there to the text's
    // end.
    char* at = nullptr;
    std::size_t width = 0;
};

struct MenuState {
    PullDown* bar = nullptr;
    std::array<std::uint8_t*, kForbidCount> forbid{};
    std::array<std::uint8_t*, kMarkCount> marks{};
    // One byte for each forbid and mark entry (15 + 12), then one each for the two selection-type
    // check characters.
    std::array<std::uint8_t, kForbidCount + kMarkCount + 2> spare{};
    // Instance name of the selection-type menu, compared with the top window's name in
    // ConMenuCheck.
    std::string seltyp_menu;
    std::uint8_t* seltyp_check = nullptr;
    std::uint8_t* seltyp0_check = nullptr;
    TextField background, level_mode, regime;
    std::vector<const char*> level_names, regime_names;
    // Whether the selection-type menu was open at the last ConMenuCheck, so that only a change
    // acts.
    bool seltyp_open = false;
};

// Forgets the menu bar: every condition aims at its spare again.
void MenuReset(MenuState& m) {
    m.bar = nullptr;
    // Zeroed so a mark read through its spare counts as off: no new item starts selected and the
    // type filter is 0.
    m.spare.fill(0);
    for (std::size_t i = 0; i < m.forbid.size(); ++i)
        m.forbid[i] = &m.spare[i];
    for (std::size_t i = 0; i < m.marks.size(); ++i)
        m.marks[i] = &m.spare[kForbidCount + i];
    m.seltyp_check = &m.spare[kForbidCount + kMarkCount];
    m.seltyp0_check = &m.spare[kForbidCount + kMarkCount + 1];
    // Released, not just emptied: nothing of the menus outlives them.
    m.seltyp_menu = std::string();
    m.background = m.level_mode = m.regime = TextField{};
    m.level_names = std::vector<const char*>();
    m.regime_names = std::vector<const char*>();
    m.seltyp_open = false;
}

MenuState& Menus() {
    static MenuState m;
    // Runs MenuReset once, on the first call, so no pointer is null even before any menu bar
    // exists.
    static const bool aimed = (MenuReset(m), true);
    (void)aimed;
    return m;
}

// A check mark or forbid byte as the menus read it, or the spare.
std::uint8_t* MenuChar(const char* entry, const char* key, std::uint8_t* spare) {
    const PullDown* bar = Menus().bar;
    const RsrList list = bar ? RsrChars(&bar->context, entry, key) : RsrList{};
    // An entry with no bytes under that key falls back to the spare, so writes through the result
    // are always allowed.
    return list.count > 0 ? list.data : spare;
}

// The text of the entry from position "FPos" (0 when it has none) to its end.
TextField MenuText(const char* entry, bool positioned) {
    const PullDown* bar = Menus().bar;
    char* text = bar ? RsrStr(&bar->context, entry, "String") : nullptr;
    if (!text)
        return {};
    const std::size_t length = std::strlen(text);
    std::size_t at = 0;
    // FPos is clamped to the text, so the field never starts past its end: with a 20-character
    // text and FPos 25, at is 20 and the width 0.
    if (positioned)
        at = std::size_t(std::clamp<int>(RsrInt(&bar->context, entry, "FPos"), 0, int(length)));
    return {text + at, length - at};
}

std::vector<const char*> MenuNames(const char* entry) {
    const PullDown* bar = Menus().bar;
    // Without a bar the list is empty, so Publish writes no names.
    return bar ? RsrStrs(&bar->context, entry, "Names").All() : std::vector<const char*>{};
}

// Copies the text over the field, cut or padded with blanks to its width: a
// name longer than the text it replaces must not run past it.
void FieldPut(const TextField& field, const char* text) {
    if (!field.at)
        return;
    // A null text writes only blanks; with width 8, "Background" becomes "Backgrou" and "Off"
    // becomes "Off" followed by five blanks. No terminator is written, so the resource text keeps
    // its length.
    const std::size_t n = text ? std::min(std::strlen(text), field.width) : 0;
    std::memcpy(field.at, text ? text : "", n);
    std::memset(field.at + n, ' ', field.width - n);
}

template <int k> void ToggleType() {
    // Any nonzero mark becomes 0 and 0 becomes 1, then the filter is rebuilt from all seven marks.
    std::uint8_t& mark = *Menus().marks[std::size_t(kMarkSelTyp0 + k)];
    mark = mark == 0 ? 1 : 0;
    SelTypeFilterUpdate();
}
void ClearTypes() {
    for (int k = 0; k < 7; ++k)
        *Menus().marks[std::size_t(kMarkSelTyp0 + k)] = 0;
    SelTypeFilterUpdate();
}

// The editing commands in the order the keys are looked up: where two rows
// share a key, the earlier one runs.
EditCommand gCommands[] = {
    {"_ClpCut", ClipCutCommand, &Enables::sel, 0},
    {"_ClpCopy", ClipCopyCommand, &Enables::selany, 0},
    {"_ClpPaste", ClipPasteCommand, &Enables::paste, 0},
    {"_Save", SaveCommand, &Enables::picture, 0},
    {"_SaveAs", SaveAsCommand, &Enables::picture, 0},
    {"_2pcx", Cmd2Pcx, &Enables::picture, 0},
    {"_2gif", Cmd2Gif, &Enables::picture, 0},
    {"_2text", TextExportCommand, &Enables::picture, 0},
    {"_2tex", TexExportCommand, &Enables::picture, 0},
    {"_2texV", TexViewCommand, &Enables::picture, 0},
    {"_RegAct", ToggleCopyRegime, &Enables::picture, 0},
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
    {"_SelAll", SelectAllCommand, &Enables::picture, 0},
    {"_SelRct", SelectInsideCommand, &Enables::picture, 0},
    {"_SelInt", SelectMeetCommand, &Enables::picture, 0},
    {"_DSelAll", DeselectAllCommand, &Enables::picture, 0},
    {"_DSelNS", DeselectFilteredOutCommand, &Enables::picture, 0},
    {"_DSelRct", DeselectInsideCommand, &Enables::picture, 0},
    {"_DSelInt", DeselectMeetCommand, &Enables::picture, 0},
    {"_SetGrid", ToggleGrid, &Enables::picture, 0},
    {"_SetRect", ToggleRects, &Enables::picture, 0},
    {"_SetEM", ToggleEm, &Enables::picture, 0},
    {"_Redraw", RedrawPicture, &Enables::picture, 0},
    {"_FixWin", FixWinCommand, &Enables::picture, 0},
    {"_Zoom", ZoomCommand, &Enables::picture, 0},
    {"_ST0", ToggleType<0>, &Enables::picture, 0},
    {"_ST1", ToggleType<1>, &Enables::picture, 0},
    {"_ST2", ToggleType<2>, &Enables::picture, 0},
    {"_ST3", ToggleType<3>, &Enables::picture, 0},
    {"_ST4", ToggleType<4>, &Enables::picture, 0},
    {"_ST5", ToggleType<5>, &Enables::picture, 0},
    {"_ST6", ToggleType<6>, &Enables::picture, 0},
    {"_ST_0", ClearTypes, &Enables::picture, 0},
    {"_ChOwn", EditOwnTextCommand, &Enables::sel, 0},
    {"_DelSel", DeleteCommand, &Enables::sel, 0},
    {"_SelUp", ToTopCommand, &Enables::sel, 0},
    {"_SelDown", ToBottomCommand, &Enables::sel, 0},
    {"_SelUp1", UpOneCommand, &Enables::sel, 0},
    {"_SelDn1", DownOneCommand, &Enables::sel, 0},
    {"_VpCirc", IncircleCommand, &Enables::sel, 0},
    {"_OpCirc", CircumcircleCommand, &Enables::sel, 0},
    {"_FillPL", FillerSwapCommand, &Enables::sel, 0},
    {"_GBlock", GroupCommand, &Enables::sel2, 0},
    {"_DBlock", UngroupCommand, &Enables::sel, 0},
    {"_Undo", Undo, &Enables::undo, 0},
    {"_Redo", Redo, &Enables::redo, 0},
    {"_UCMoveS", PlainMoveCommand, &Enables::sel, 0},
    {"_MoveS", MoveCommand, &Enables::sel, 0},
    {"_RotatS", RotateCommand, &Enables::sel, 0},
    {"_ScaleS", ScaleCommand, &Enables::sel, 0},
    {"_StretS", StretchCommand, &Enables::sel, 0},
    {"_SkewS", SkewCommand, &Enables::sel, 0},
    {"_SymmS", ReflectCommand, &Enables::sel, 0},
    {"_LastS", RepeatTransformCommand, &Enables::sel, 0},
    {"_Copy", CopyCommand, &Enables::sel, 0},
    {"_Separ", SeparateCommand, &Enables::sel, 0},
    {"_AddMask", AddMask, &Enables::sel, 0},
    {"_MovMask", MoveMask, &Enables::sel, 0},
    {"_SubMask", SubMask, &Enables::sel, 0},
    {"_VizMask", LevelsToMask, &Enables::sel, 0},
    {"_InvMask", LevelsOutOfMask, &Enables::masksel, 0},
    {"_NxtMask", NextMask, &Enables::maskstep, 0},
    {"_PrvMask", PrevMask, &Enables::maskstep, 0},
    {"_AllLev", AllLevels, &Enables::picture, 0},
    {"_NEmLev", NonEmptyLevels, &Enables::picture, 0},
    {"_EffLev", EffectiveLevels, &Enables::picture, 0},
    {"_PCXSBgr", SetPcxBackgroundCommand, &Enables::edit, 0},
    {"_GIFSBgr", SetGifBackgroundCommand, &Enables::edit, 0},
    {"_PCXCBgr", RemoveBackgroundCommand, &Enables::edit, 0},
    {nullptr, nullptr, nullptr, 0},
};

// The window commands, run by the desktop whatever picture is current.
CommandRow gWindowCommands[] = {
    {"_WinNext", WinNextCommand, 0},
    {"_WinPrev", WinPrevCommand, 0},
    {"_Exit", ExitCommand, 0},
    {"_ToDos", CmdToDos, 0},
    {"_ToChi", CmdToChi, 0},
    {"_ToNc", CmdToNc, 0},
    {"_NewMenu", RunNewMenu, 0},
    {"_Load1", LoadCommand, 0},
    {"_Load2", Load2Command, 0},
    {"_Close", CloseCommand, 0},
    {"_Calcul", CmdCalcul, 0},
    {"_OpenLib", CmdOpenLib, 0},
    {nullptr, nullptr, 0},
};

// Selected items of the current mask, up to two.
int SelectedInMask(const PictureView& v) {
    // Counting stops at two, as the enables only tell none, one and two or more apart.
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
    // Editing needs a picture whose view is not fixed; the selection enables below build on it,
    // except selany, which only needs a picture.
    e.edit = e.picture && v->fixed == 0;
    const int selected = v ? SelectedInMask(*v) : 0;
    e.sel = e.edit && selected >= 1;
    e.selany = e.picture && selected >= 1;
    e.sel2 = e.edit && selected >= 2;
    e.paste = e.edit && Clipboard().count != 0;
    // When the current slot shows this view the slot decides; otherwise the view's own
    // modification count does.
    e.changed = e.picture && (s && s->view == v ? SlotChanged(*Pics().current) : v->mod_count != 0);
    e.undo = e.edit && s && s->undo_count != 0;
    e.redo = e.edit && s && s->redo_count != 0;
    e.maskstep = e.picture;
    // The out-of-mask command also needs a nonempty mask.
    e.masksel = e.sel && v->levels.mask != 0;
}

void Publish() {
    MenuState& m = Menus();
    const Enables& e = Enabled();
    const PictureView* v = View();
    bool bar_changed = false;
    // A forbid byte is the inverse of the enable: 0 allows, 1 forbids. Only a change in EXISTS,
    // MODIFY or RED makes the bar update and repaint below; the other bytes are just written.
    auto put = [&](ForbidIndex i, bool allowed) {
        const std::uint8_t value = allowed ? 0 : 1;
        if (*m.forbid[i] != value && (i == kExists || i == kModify || i == kRed))
            bar_changed = true;
        *m.forbid[i] = value;
    };
    put(kExists, e.picture);
    put(kModify, e.edit);
    put(kRed, e.sel || e.undo || e.redo);
    put(kSelect, e.selany);
    put(kChi, ChiTablesLoaded() != 0);
    put(kChanged, e.changed);
    // Loading is allowed while fewer than kSlotCount pictures are open.
    put(kLoad, Pics().open < kSlotCount);
    put(kClpPaste, e.paste);
    put(kGBlock, e.sel2);
    put(kUndo, e.undo);
    put(kRedo, e.redo);
    put(kSelMod, e.sel);
    put(kSelMod2, e.sel);
    put(kEnLevs, e.maskstep);
    put(kN0LSel, e.masksel);
    *m.marks[kMarkRect] = e.picture && v->rect_mode;
    *m.marks[kMarkGrid] = e.picture && v->grid;
    *m.marks[kMarkFix] = e.picture && v->fixed;
    *m.marks[kMarkZoom] = e.picture && v->context.explicit_string &&
                          std::strcmp(v->context.explicit_string, "Zoom") == 0;
    if (m.background.at) {
        // Zero-filled with room for a terminator, so without a picture or a background name
        // FieldPut sees an empty text and blanks the field; a longer name is shortened to the
        // width.
        std::vector<char> name(m.background.width + 1, 0);
        if (e.picture && !v->back_name.empty())
            StrEllipsis(name, v->back_name.c_str(), m.background.width);
        FieldPut(m.background, name.data());
    }
    // Entry 0 of the names stands for no picture and mode m for entry m + 1, so mode 0 shows entry
    // 1; an index past the names leaves the field as it is.
    const std::size_t mode = e.picture ? std::size_t(v->levels.mode) + 1 : 0;
    if (mode < m.level_names.size())
        FieldPut(m.level_mode, m.level_names[mode]);
    if (std::size_t(CopyRegime()) < m.regime_names.size())
        FieldPut(m.regime, m.regime_names[std::size_t(CopyRegime())]);
    if (m.bar) {
        if (bar_changed) {
            m.bar->Update();
            WinInvalidate(m.bar, nullptr);
        }
        // Clears the disabled flag that stage 3 set, so the bar is disabled only between computing
        // and publishing.
        m.bar->flags &= std::uint16_t(~kWinDisabled);
    }
}

// Shows the tool panels while a picture is open, hides them otherwise.
void ShowPanels() {
    Control* desktop = Desktop();
    const bool picture = Enabled().picture != 0;
    // Rescans the desktop's windows from the last one after every panel it shows or hides and
    // stops after a pass that changes nothing; without a desktop the loop never runs.
    for (bool changed = desktop != nullptr; changed;) {
        changed = false;
        for (Window* w = desktop->last; w; w = w->previous) {
            // Acts only on a panel whose hidden flag equals the picture flag, i.e. hidden while a
            // picture is open or shown while none is.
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
    // An op outside the three cases leaves the levels unchanged.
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
    // Stops at the first selected item of the mask whose levels would change.
    for (Prim* p = v->items.head; p && !changes; p = p->next)
        changes = p->selected && v->InMask(*p) && LevelOpApply(op, p->levels, value) != p->levels;
    if (!changes)
        return;
    // The record of the selection is taken before the levels change, so undo restores the old
    // ones.
    JournalPush(*slot, ItemsUndoOfSelection(*v, -1));
    for (Prim* p = v->items.head; p; p = p->next)
        if (p->selected && v->InMask(*p))
            p->levels = LevelOpApply(op, p->levels, value);
    // The mask's counts follow the new levels; the caller decides whether the view repaints.
    MaskRecount(v->levels, v->items, v->mask_names.group_bounds);
    if (repaint)
        WinInvalidate(v, nullptr);
}

void MaskIndicatorUpdate(PictureView& view) {
    RequestRefresh();
    // The indicator and step buttons are looked up only in a parent that is a Control; the view is
    // invalidated in every case.
    if (auto* frame = dynamic_cast<Control*>(view.parent)) {
        if (auto* indicator = dynamic_cast<String*>(WinFindByName(frame, "MaskBtn"))) {
            StringSelect(*indicator, LevelOfMask(view.levels.mask));
            WinInvalidate(indicator, nullptr);
        }
        // The step buttons, pressed by their keys or a click, come up again.
        for (const char* name : {"NMBtn", "PMBtn"})
            if (Window* step = WinFindByName(frame, name))
                step->Update();
    }
    WinInvalidate(&view, nullptr);
}

Enables& Enabled() {
    // One set of enables shared by the dispatcher, the updater and the menus.
    static Enables e;
    return e;
}

EditCommand* EditCommands() {
    return gCommands;
}

Control*& Desktop() {
    // Returned by reference so LoadCommandKeys can set it; null until then, and ConMenuCheck and
    // ShowPanels do nothing while it is.
    static Control* desktop = nullptr;
    return desktop;
}

void SelectionMenus(Control* desktop) {
    MenuState& m = Menus();
    // Every pointer is aimed at its spare first, so an entry the bar's resources lack keeps a
    // harmless target.
    MenuReset(m);
    m.bar = PopUpNew();
    WinOpen(m.bar, desktop);
    for (int i = 0; i < kForbidCount; ++i)
        m.forbid[std::size_t(i)] = MenuChar(kForbidNames[i], "Forbid", &m.spare[std::size_t(i)]);
    for (int i = 0; i < kMarkCount; ++i)
        m.marks[std::size_t(i)] = MenuChar(kMarkNames[i], "MarkOn", &m.spare[std::size_t(kForbidCount + i)]);
    // Entered items start selected when the menu's mark says so.
    NewSelectedMark() = m.marks[kMarkNewSel];
    if (const char* menu = RsrStr(&m.bar->context, "SELTYP", "Menu"))
        m.seltyp_menu = menu;
    const TextField seltyp = MenuText("SELTYP", false);
    const TextField seltyp0 = MenuText("SELTYP_0", false);
    // The first character of the SELTYP and SELTYP_0 texts is where SelTypeFilterUpdate writes the
    // check characters; an empty text leaves the spare.
    if (seltyp.width)
        m.seltyp_check = reinterpret_cast<std::uint8_t*>(seltyp.at);
    if (seltyp0.width)
        m.seltyp0_check = reinterpret_cast<std::uint8_t*>(seltyp0.at);
    m.background = MenuText("BGRND", true);
    m.level_mode = MenuText("VIZLEV", true);
    m.level_names = MenuNames("VIZLEV");
    m.regime = MenuText("COPMOV", false);
    m.regime_names = MenuNames("COPMOV");
    // Rebuilds the filter from the marks the resources start with and shows it in the two check
    // characters.
    SelTypeFilterUpdate();
}

PullDown* MenuBar() {
    return Menus().bar;
}

void SelectionMenusDone() {
    // NewSelectedMark pointed into the bar's resources; aimed at a zero byte before they go, so
    // new items are then entered unselected.
    static std::uint8_t off = 0;
    NewSelectedMark() = &off;
    MenuReset(Menus());
}

void SelTypeFilterUpdate() {
    const MenuState& m = Menus();
    // Bit k is set when mark k is on: marks 0 and 2 give 0b101.
    std::uint8_t filter = 0;
    for (int k = 0; k < 7; ++k)
        if (*m.marks[std::size_t(kMarkSelTyp0 + k)])
            filter |= std::uint8_t(1u << k);
    TypeFilter() = filter;
    *m.seltyp_check = filter ? 251 : 32;
    *m.seltyp0_check = filter ? 32 : 251;
    // The filter's two check characters are written with 251 and 32, their roles swapped by
    // whether any type is chosen.
    Loop().status = 1;
}

bool NewItemsSelected() {
    return *Menus().marks[kMarkNewSel] != 0;
}

void ConMenuCheck() {
    MenuState& m = Menus();
    Control* desktop = Desktop();
    // Nothing to watch without a desktop or without a named selection-type menu.
    if (!desktop || m.seltyp_menu.empty())
        return;
    Window* top = desktop->last;
    bool open = false;
    if (top) {
        auto named = [&](const Window* w) {
            return w && w->context.instance_name && m.seltyp_menu == w->context.instance_name;
        };
        // The menu's frame, or the menu inside it.
        const auto* frame = dynamic_cast<Control*>(top);
        // Open when the top window is the menu, or when the top window is a control whose last
        // child is.
        open = named(top) || (frame && named(frame->last));
    }
    if (open == m.seltyp_open)
        return;
    m.seltyp_open = open;
    // Only a close acts: the filter is rebuilt from the marks, and a ConMenu on top is updated and
    // repainted to show the new checks.
    if (open)
        return;
    SelTypeFilterUpdate();
    if (top && top->context.class_name && std::strcmp(top->context.class_name, "ConMenu") == 0) {
        top->Update();
        WinInvalidate(top, nullptr);
    }
}

std::uint8_t& TypeFilter() {
    static std::uint8_t filter = 0;
    return filter;
}

bool PassesTypeFilter(int type) {
    // A zero filter lets every type pass; otherwise the type's class bit must be one of the chosen
    // bits.
    return TypeFilter() == 0 || (TypeFilter() & TypeTable(type).class_bit) != 0;
}

void LoadCommandKeys(Control* desktop) {
    Desktop() = desktop;
    desktop->commands = gWindowCommands;
    desktop->post_event_callback = HotKeyDispatch;
    // Repainting is held while the resources load and the desktop is laid out, and released at the
    // end.
    RepaintHold() = 1;
    desktop->control_flags &= std::uint16_t(~kCtlLoaded);
    desktop->LoadResources();
    for (EditCommand* c = gCommands; c->name; ++c)
        c->key = std::uint16_t(RsrInt(&desktop->context, "MostrCon", c->name));
    // Ctrl-Break leaves as the leaving command does, with its questions.
    for (const CommandRow* row = gWindowCommands; row->name; ++row)
        if (std::strcmp(row->name, "_Exit") == 0)
            PromptBreakKey(row->key);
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
        // A row without an enable always runs; a disabled command still consumes the key and only
        // beeps.
        if (!c->enable || Enabled().*(c->enable))
            c->handler();
        else
            ErrorBeep();
        return;
    }
}

void CommandStateUpdate() {
    LoopState& loop = Loop();
    // Nothing happens unless a refresh is pending or a stage is still under way.
    if (loop.refresh == 0 && loop.stage == 0)
        return;
    // A refresh restarts the sequence at stage 3, even in the middle of one.
    if (loop.refresh) {
        loop.stage = 3;
        loop.refresh = 0;
    }
    // While typed-ahead input waits the stage is not stepped, so the same stage runs on a later
    // call.
    if (Desktop() && Desktop()->Has(kCtlTypeAhead))
        return;
    // One stage per call, counting down: after a refresh, three calls compute (3 to 2), publish (2
    // to 1) and show the panels (1 to 0), and later calls do nothing until the next refresh.
    switch (loop.stage) {
    case 3:
        ComputeEnables();
        if (Menus().bar)
            Menus().bar->flags |= kWinDisabled;
        break;
    case 2: Publish(); break;
    case 1: ShowPanels(); break;
    default: break;
    }
    --loop.stage;
}

} // namespace mostrel::editor
