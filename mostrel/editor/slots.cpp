// Picture slots and the current picture.
#include "editor/slots.h"

#include <cstdio>
#include <cstring>

#include "editor/main_loop.h"
#include "editor/picture_file.h"
#include "editor/view.h"
#include "mostrel/button.h"
#include "mostrel/framed.h"
#include "mostrel/string_routines.h"
#include "mostrel/title.h"

namespace mostrel::editor {

void (*SlotJournalClear)(PictureSlot& slot) = nullptr;
int (*SlotAskSave)(PictureSlot& slot) = nullptr;

Pictures& Pics() {
    static Pictures p;
    return p;
}

void PictureSlotsInit(const std::string& temp_directory) {
    Pictures& p = Pics();
    p.open = 0;
    delete p.slots;
    p.slots = new std::array<PictureSlot, kSlotCount>();
    for (int k = 0; k < kSlotCount; ++k) {
        PictureSlot& s = (*p.slots)[std::size_t(k)];
        s.index = std::int16_t(k);
        std::snprintf(s.name, sizeof s.name, "Mostr%d", k);
    }
    p.index = -1;
    p.current = nullptr;
    p.view = nullptr;
    p.work_file = temp_directory + "FIL000.MZL";
}

void PictureSlotsDone() {
    Pictures& p = Pics();
    p.work_file.clear();
    delete p.slots;
    p.slots = nullptr;
    p.current = nullptr;
    p.view = nullptr;
    p.index = -1;
}

PictureSlot* SlotFree() {
    Pictures& p = Pics();
    if (!p.slots)
        return nullptr;
    for (PictureSlot& s : *p.slots)
        if (!s.view)
            return &s;
    return nullptr;
}

void PictureSelect(Control* frame) {
    Pictures& p = Pics();
    PictureSlot* s = frame ? static_cast<PictureSlot*>(frame->user[0]) : nullptr;
    p.current = s;
    p.view = s ? s->view : nullptr;
    p.index = s ? s->index : -1;
    RequestRefresh();
}

void SelectFirstPicture(Control* desktop) {
    for (Window* w = desktop ? desktop->last : nullptr; w; w = w->previous) {
        Control* c = w->AsControl();
        if (c && std::strcmp(w->context.class_name, "MostrCon") == 0 && !c->Has(kCtlIconified) &&
            !w->Is(kWinHidden)) {
            PictureSelect(c);
            return;
        }
    }
    PictureSelect(nullptr);
}

namespace {

// The picture's path in the frame's title row: its last 50 characters at most.
void ShowFrameTitle(Control* frame, const std::string& path) {
    auto* title = dynamic_cast<Title*>(WinFindByName(frame, "Title"));
    if (!title || !title->buffer || path.empty())
        return;
    char text[51 + 1];
    StrEllipsis(text, ShownPath(path).c_str(), 50);
    const int length = int(std::strlen(text));
    CellFill(*title->buffer, title->attribute, ' ', nullptr);
    CellWrite(*title->buffer, TitleColumn(0, title->buffer->width(), length), 0, text,
              title->attribute, length);
    WinInvalidate(title, nullptr);
}

} // namespace

Control* PictureFrameOpen(Control* desktop, PictureView* view, const std::string& path) {
    PictureSlot* slot = SlotFree();
    if (!slot || !view)
        return nullptr;
    // The close box is the button that destroys the frame (code 3), so that
    // the post-event hook asks about changes; a box that only hid the frame
    // would put a changed picture out of sight with nobody asked.
    Control* frame =
        WinCreateFramed("MostrCon", kWinTabStop, 0,
                        kFrameBorder | kFrameTitle | kFrameKillButton | kFrameMaximiseButton |
                            kFrameIconiseButton | kFrameScrollV | kFrameScrollH);
    frame->context.class_name = "MostrCon";
    frame->context.instance_name = slot->name;
    frame->user[0] = slot;
    frame->notify_callback = FrameNotify;
    frame->post_event_callback = FramePostEvent;
    slot->view = view;
    slot->path = path;
    slot->from_library = 0;
    ++Pics().open;
    // The mask buttons, the indicator just before the view.
    WinInsert(frame, new String("PMBtn", "String", 0, nullptr));
    WinInsert(frame, new String("NMBtn", "String", 0, nullptr));
    auto* indicator = new String("MaskBtn", "String", 0, nullptr);
    WinInsert(frame, indicator);
    WinInsert(frame, view);
    WinOpen(frame, desktop);
    StringSelect(*indicator, LevelOfMask(view->levels.mask));
    ShowFrameTitle(frame, path);
    if (desktop)
        desktop->FocusChild(frame);
    PictureSelect(frame);
    return frame;
}

void FrameNotify(Event& event, Control& frame) {
    if (event.type != kEvCommand)
        return;
    auto* slot = static_cast<PictureSlot*>(frame.user[0]);
    switch (event.code) {
    case kNoteActivate:
        PictureSelect(&frame);
        break;
    case kNoteDestroy:
        if (slot) {
            // A frame can go without being deactivated first (its close
            // button, a destroy from outside): its picture stops being the
            // current one; which picture follows is the closer's choice.
            if (Pics().current == slot)
                PictureSelect(nullptr);
            slot->view = nullptr;
            if (SlotJournalClear)
                SlotJournalClear(*slot);
            --Pics().open;
        }
        break;
    case kNoteUnfocus:
        if (Pics().view && Pics().view->parent == &frame)
            PictureSelect(nullptr);
        break;
    default:
        break;
    }
}

void FramePostEvent(Event& event, Control& frame) {
    auto* slot = static_cast<PictureSlot*>(frame.user[0]);
    if (event.type == kEvCommand && event.code == kCmdDestroy && slot && SlotAskSave &&
        SlotAskSave(*slot) == 0)
        event.consumed = 1;
}

} // namespace mostrel::editor
