#include "mostrel/messages.h"

#include <array>
#include <cstdarg>
#include <cstring>

#include "mostrel/display.h"
#include "mostrel/events.h"
#include "mostrel/framed.h"
#include "mostrel/menu.h"
#include "mostrel/sound.h"
#include "mostrel/string_routines.h"
#include "mostrel/title.h"

namespace mostrel {

namespace {

constexpr int kErrorSize = 80;
constexpr int kTitleSize = 180;
constexpr std::uint16_t kNoMoveOrResize = kCtlNoResize | kCtlNoMove;

struct Waiter {
    Control* frame = nullptr;
    Text* text = nullptr;
    bool shown = false;
};

Waiter waiter;

// Notes in user[0] (a bool) that the control is being destroyed, so that
// whoever made it does not destroy it a second time.
void NoteDestroy(Event& event, Control& control) {
    if (event.code == kNoteDestroy && control.user[0])
        *static_cast<bool*>(control.user[0]) = true;
}

void WaiterGone(Event& event, Control&) {
    if (event.code == kNoteDestroy)
        waiter = Waiter{};
}

std::uint8_t CharOf(const Window& w, const char* key, std::uint8_t fallback) {
    return RsrFind(&w.context, nullptr, key, kRsrChar) ? std::uint8_t(RsrChar(&w.context, nullptr, key))
                                                       : fallback;
}

int ErrorV(Window* window, const char* name, va_list args) {
    const RsrContext* context = window ? &window->context : Display() ? &Display()->context : nullptr;
    const char* format = name ? RsrStr(context, name, "Error") : nullptr;
    std::array<char, kErrorSize> text{};
    StrFormatV(text, format ? format : name ? name : "", args);
    return ErrorWindow(text.data());
}

} // namespace

int MessageBox(Control* window, ...) {
    auto* title = window ? static_cast<Title*>(WinFindByClass(window, "Title")) : nullptr;
    const char* pattern = title ? RsrStr(&title->context, nullptr, "Pattern") : nullptr;
    if (pattern == nullptr || !title->buffer)
        return 0;
    std::array<char, kTitleSize> text{};
    va_list args;
    va_start(args, window);
    StrFormatV(text, pattern, args);
    va_end(args);
    auto read_colours = [&] {
        title->attribute = CharOf(*title, "Anorm", title->attribute);
        title->current = CharOf(*title, "Acur", title->current);
    };
    if (window->Is(kWinActive)) {
        ++RepaintHold();
        title->OwnerDeactivated();
        read_colours();
        title->OwnerActivated();
        --RepaintHold();
    } else {
        read_colours();
    }
    // Blanks in the colour the bar shows now, so that an active title stays
    // highlighted.
    const std::uint8_t colour = title->highlighted ? title->current : title->attribute;
    CellBuffer& cells = *title->buffer;
    CellFill(cells, colour, ' ', nullptr);
    const int length = int(std::strlen(text.data()));
    const int where = RsrInt(&title->context, nullptr, "Where");
    CellWrite(cells, TitleColumn(where, cells.width(), length), 0, text.data(), colour, length);
    title->Update();
    WinInvalidate(title, nullptr);
    return 1;
}

int ErrorBox(Window* window, const char* name, ...) {
    va_list args;
    va_start(args, name);
    const int result = ErrorV(window, name, args);
    va_end(args);
    return result;
}

int ErrorPrintf(const char* format, ...) {
    std::array<char, kErrorSize> text{};
    va_list args;
    va_start(args, format);
    StrFormatV(text, format, args);
    va_end(args);
    return ErrorWindow(text.data());
}

int ErrorWindow(const char* text) {
    if (Display() == nullptr)
        return -1;
    Control* frame = WinCreateFramed("ErrCon", kWinHidden, kNoMoveOrResize, kFrameBorder | kFrameTitle);
    auto* menu = new QuickMenu("");
    WinInsert(frame, menu);
    bool gone = false;
    frame->user[0] = &gone;
    frame->notify_callback = NoteDestroy;
    WinOpen(frame, Display());
    if (menu->buffer) {
        CellBuffer& cells = *menu->buffer;
        const Rect row{0, 1, 79, 1};
        CellFill(cells, menu->attribute, ' ', &row);
        CellWriteCentred(cells, 1, text ? text : "", menu->attribute);
    }
    ErrorBeep();
    // The error shows and waits even while the caller holds repainting.
    const std::int16_t hold = RepaintHold();
    RepaintHold() = 0;
    const int result = WinRunModal(frame, true);
    RepaintHold() = hold;
    if (!gone)
        frame->Destroy(3);
    return result;
}

void WaitInit() {
    if (waiter.frame || Display() == nullptr)
        return;
    Control* frame = WinCreateFramed("Waiter", kWinHidden, kNoMoveOrResize, kFrameBorder);
    auto* text = new Text("", 0, kDockAll);
    WinInsert(frame, text);
    frame->notify_callback = WaiterGone;
    WinOpen(frame, Display());
    waiter = Waiter{frame, text, false};
}

int WaitShow(const char* name) {
    if (waiter.frame == nullptr || waiter.shown)
        return 0;
    MouseBusy(0, 1);
    const char* found = name ? RsrStr(&waiter.frame->context, name, "Mess") : nullptr;
    if (Text* text = waiter.text; text->buffer) {
        CellFill(*text->buffer, text->attribute, ' ', nullptr);
        CellWriteCentred(*text->buffer, 0, found ? found : name ? name : "", text->attribute);
    }
    Display()->FocusChild(waiter.frame);
    waiter.shown = true;
    return 1;
}

void WaitHide() {
    if (waiter.frame == nullptr || !waiter.shown)
        return;
    WinShow(waiter.frame, 2);
    MouseBusy(0, 0);
    waiter.shown = false;
}

void WaitDone() {
    // Gone while shown, the busy mouse would stay fixed for good.
    if (waiter.frame && waiter.shown)
        MouseBusy(0, 0);
    if (waiter.frame)
        waiter.frame->Destroy(3); // its notice clears the record
    waiter = Waiter{};
}

Control* WaitWindow() {
    return waiter.frame;
}

} // namespace mostrel
