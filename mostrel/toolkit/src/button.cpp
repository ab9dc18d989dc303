/*
 * Push buttons for the toolkit. A button is set off by its hot key, by Enter when it is the
 * default button of an active window, or by the mouse. Fire then does one of three things: it
 * rewrites the event as a command, calls a callback, or rewrites the event as a key. A plain
 * button tracks the mouse until release, while a repeating button fires on press and again on idle
 * events while held. String adds a text face in which '~' marks the next character.
 */
#include "mostrel/button.h"

#include <algorithm>
#include <cstring>

#include "mostrel/events.h"
#include "mostrel/font.h"
#include "mostrel/title.h"

namespace mostrel {

namespace {

constexpr std::uint16_t kEnter = 13, kEscape = 27;
// While repeating, pressed counts idle events from 1, fires on reaching 50, and wraps from 99 back
// to 1. The second firing comes 49 idle events after the press, and each later one every 99.
constexpr int kRepeatFirst = 50, kRepeatWrap = 100;
constexpr int kIconOutline = 0x0F;

struct NamedKind {
    const char* name;
    std::uint8_t kind;
    std::int32_t command;
};
// Buttons with these names become command buttons at construction. IconButn also stands for its
// parent's icon.
constexpr NamedKind kNamedKinds[] = {
    {"MaxButn", kButtonCommand, kCmdMaximise},
    {"IcnButn", kButtonCommand, kCmdIconify},
    {"IconButn", kButtonCommand | kButtonIcon | kButtonOfParent, kCmdIconify},
    {"ClsButn", kButtonCommand, kCmdClose},
    {"KillButn", kButtonCommand, kCmdDestroy},
};

} // namespace

Button::Button(const char* name) : IconWindow(name, kWinBackground | kWinPassive | kWinLeftovers) {
    context.class_name = "Button";
    for (const auto& k : kNamedKinds)
        if (name && std::strcmp(name, k.name) == 0) {
            kind = k.kind;
            value = k.command;
        }
}

void Button::LoadResources() {
    Window::LoadResources();
    IconWindowLoad(*this);
    // A nonzero Repeate makes the button repeat while held.
    if (RsrFind(&context, nullptr, "Repeate", kRsrChar) && RsrChar(&context, nullptr, "Repeate"))
        kind |= kButtonRepeat;
    // KeyResult only sets the key sent by a plain key button, and it doubles as the hot key when
    // none is set.
    if (!(kind & (kButtonCommand | kButtonCallback | kButtonForward)) &&
        RsrFind(&context, nullptr, "KeyResult", kRsrInt)) {
        value = RsrInt(&context, nullptr, "KeyResult");
        if (hot_key == 0)
            hot_key = std::uint16_t(value);
    }
    if (RsrFind(&context, nullptr, "MsMove", kRsrChar))
        drag_shape = std::uint8_t(RsrChar(&context, nullptr, "MsMove"));
}

void Button::Release() {
    if (pressed == 0)
        return;
    pressed = 0;
    WinInvalidate(this, nullptr);
}

void Button::StopRepeat() {
    flags = std::uint16_t(flags & ~kWinRepeating);
    Release();
}

void Button::OwnerDeactivated() {
    StopRepeat();
}

void Button::Layout(Rect* inner) {
    // A button that belongs to its parent keeps its rectangle as it is.
    if (kind & kButtonOfParent)
        return;
    Window::Layout(inner);
    if (parent == nullptr)
        return;
    // A button that does not fit its owner is not shown at all.
    if (RectIntersect(rect, parent->inner) != rect) {
        // x2 below x1 makes the rectangle empty.
        rect = Rect{0, 0, -1, 0};
        flags |= kWinHidden;
    }
}

void Button::Update() {
    if (!(kind & kButtonSticky))
        Release();
}

// Command and key buttons rewrite the event and leave it unconsumed, so it is passed on. A
// callback button consumes it.
void Button::Fire(Event& event) {
    if (kind & kButtonCommand) {
        event.type = kEvCommand;
        event.code = std::uint16_t(value);
        event.consumed = 0;
        if (kind & kButtonOfParent)
            Release();
    } else if (kind & kButtonCallback) {
        if (callback)
            callback(value);
        event.consumed = 1;
    } else {
        event.type = kEvKey;
        event.key = std::uint16_t(value);
        event.consumed = 0;
    }
}

bool Button::Inside(Point p) const {
    Rect s = rect;
    WinRectToScreen(parent, s);
    return RectContains(s, p);
}

// Fires only when the mouse is released over the button or Enter is pressed. Escape, another press
// or a state change releases the button and consumes the event instead.
void Button::Track(Event& event) {
    CursorPush();
    Event ev;
    bool fire = false;
    for (;;) {
        EventGet(ev);
        if (ev.type == kEvMouseUp) {
            fire = Inside({ev.x, ev.y});
            break;
        }
        if (ev.type == kEvKey && ev.key == kEnter) {
            fire = true;
            break;
        }
        if ((ev.type == kEvKey && ev.key == kEscape) || ev.type == kEvMouseDown ||
            ev.type == kEvStateBack)
            break;
        if (ev.type == kEvMouseShape)
            MouseShape(Inside({ev.x, ev.y}) ? mouse_shape : 0);
    }
    CursorPop();
    if (fire) {
        Fire(event);
    } else {
        Release();
        event.consumed = 1;
    }
}

// The icon of an iconified window moves its window when dragged with the
// right button.
bool Button::DragIconOwner(Event& event) {
    // Only a button that belongs to its parent does this, and only while the parent is iconified
    // and shown.
    if (!(kind & kButtonOfParent) || parent == nullptr || !parent->Has(kCtlIconified) ||
        !parent->Shown())
        return false;
    event.consumed = 1;
    Rect place;
    if (DragOwner(*parent, kIconOutline, drag_shape, {event.x, event.y}, place)) {
        WinShow(parent, 2);
        parent->rect = place;
        if (parent->icon)
            parent->icon->rect = WinArea(parent);
        WinShow(parent, 0);
    }
    return true;
}

void Button::HandleEvent(Event& event) {
    // Only windows with kWinLeftovers handle events here; disabled ones do not.
    if (event.consumed || Is(kWinDisabled) || !Is(kWinLeftovers))
        return;
    if (kind & kButtonForward) {
        if (target)
            target->HandleEvent(event);
        return;
    }
    if (event.type == kEvMouseDown && event.button > 1 && DragIconOwner(event))
        return;
    switch (event.type) {
    case kEvKey: {
        const bool default_enter = event.key == kEnter && Is(kWinDefault) && Is(kWinActive);
        if ((hot_key != 0 && event.key == hot_key) || default_enter) {
            // A key already pressed down is ignored until the button is released.
            if (pressed)
                return;
            pressed = 1;
            WinInvalidate(this, nullptr);
            Fire(event);
        }
        return;
    }
    case kEvMouseDown:
        // A press with another button on the default button is left alone.
        if (event.button > 1 && Is(kWinDefault))
            return;
        if (!Inside({event.x, event.y}))
            return;
        // A second press on a repeating button stops it.
        if (Is(kWinRepeating)) {
            StopRepeat();
            event.consumed = 1;
            return;
        }
        pressed = 1;
        WinInvalidate(this, nullptr);
        if (kind & kButtonRepeat) {
            flags |= kWinRepeating;
            Fire(event);
        } else {
            Track(event);
        }
        return;
    case kEvNone:
        if (Is(kWinRepeating)) {
            Point p;
            // Repeating stops when the low bit of MousePos's result is clear or the pointer leaves
            // the button.
            if ((MousePos(p) & 1) && Inside(p)) {
                pressed = std::uint8_t(pressed + 1 == kRepeatWrap ? 1 : pressed + 1);
                if (pressed == kRepeatFirst)
                    Fire(event);
            } else {
                StopRepeat();
            }
        }
        return;
    case kEvMouseUp:
        if (Is(kWinRepeating))
            StopRepeat();
        return;
    case kEvModalBegin:
    case kEvModalEnd:
        StopRepeat();
        return;
    default:
        return;
    }
}

// ---- String ----

String::String(const char* name, const char* class_name, std::int32_t data, Callback fn)
    : Button(name) {
    context.class_name = class_name ? class_name : "String";
    if (fn) {
        callback = fn;
        value = data;
        kind |= kButtonCallback;
    }
}

void String::LoadResources() {
    Button::LoadResources();
    auto char_of = [&](const char* key) {
        return RsrFind(&context, nullptr, key, kRsrChar)
                   ? std::uint8_t(RsrChar(&context, nullptr, key))
                   : std::uint8_t(0);
    };
    normal = char_of("Anorm");
    hot = char_of("Ahigh");
    centre = char_of("Acenter");
    // All String values are used, or the single String if there is no list.
    texts = RsrStrs(&context, nullptr, "String").All();
    if (texts.empty())
        if (const char* one = RsrStr(&context, nullptr, "String"))
            texts.push_back(one);
    text = texts.empty() ? nullptr : texts[0];
    int h = RsrFind(&context, nullptr, "Ysize", kRsrInt) ? RsrInt(&context, nullptr, "Ysize") : 8;
    // The height is kept between 8 and 255 and chooses the font.
    h = std::clamp(h, 8, 255);
    font = FontChoose(&context, h);
    height = std::uint8_t(h);
}

void String::Paint(const Rect&, int, Window*) {
    IconWindowDraw(*this, centre, pressed != 0, true);
    if (text == nullptr)
        return;
    Rect s = rect;
    WinRectToScreen(parent, s);
    int cells = 0;
    for (const char* c = text; *c; ++c)
        cells += *c != '~';
    // The text is centred assuming 8-pixel cells, and '~' takes no cell: "~Ok" has 2 cells, so in
    // a face 40 pixels wide it starts at x1 + 12.
    const int x0 = s.x1 + ((s.x2 - s.x1 + 1) - 8 * cells) / 2;
    const int y0 = s.y1 + ((s.y2 - s.y1 + 1) - height) / 2;
    const int plain = pressed ? normal & 0x0F : normal >> 4;
    const int marked = pressed ? normal >> 4 : hot >> 4;
    port.Begin();
    int x = x0;
    for (const char* c = text; *c; ++c) {
        // A '~' at the very end has no character to mark and is drawn itself.
        const bool is_hot = c[0] == '~' && c[1] != 0;
        if (is_hot)
            ++c;
        port.Text(Point{std::int16_t(x), std::int16_t(y0)}, c, is_hot ? marked : plain, font, 1, 0);
        x += 8;
    }
    // A default button in an active window gets a frame around its text while not pressed.
    if (Is(kWinDefault) && Is(kWinActive) && !pressed)
        port.FrameRect(Rect{std::int16_t(x0 - 4), std::int16_t(y0 - 2), std::int16_t(x + 2),
                            std::int16_t(y0 + height)},
                       plain, 0, false);
    port.End();
}

void StringSelect(String& button, int n) {
    // A number outside the list leaves the text unchanged.
    if (n < 0 || n >= int(button.texts.size()))
        return;
    button.text = button.texts[std::size_t(n)];
    button.Update();
    WinInvalidate(&button, nullptr);
}

} // namespace mostrel
