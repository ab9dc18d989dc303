/*
 * Gives a window a one-row title bar and lets the user drag its owner by it. Title builds its
 * buffer from the String, DX and Where resources, docks at the top of its owner, and pushes the
 * owner's client area below itself. It swaps between its normal and Acur attributes as the owner
 * is activated and deactivated. A left press on the bar calls DragOwner, which finds the bounds
 * and hands over to DragRect; DragRect draws an outline that follows the mouse until a release
 * commits the new place.
 */
#include "mostrel/title.h"

#include <algorithm>
#include <cstring>

#include "mostrel/display.h"
#include "mostrel/events.h"
#include "mostrel/screen_port.h"
#include "mostrel/sound.h"

namespace mostrel {

namespace {

constexpr std::uint16_t kEscape = 27;

} // namespace

// DragRect calls this a second time with the same rect to take an outline away.
void DragOutline(const Rect& r, int colour, int style) {
    ScreenPort screen;
    PortClip(screen, Screen().display);
    screen.Begin();
    screen.FrameRect(r, colour, style, true);
    screen.End();
}

int TitleColumn(int where, int width, int length) {
    // Where 0 centres, a positive value counts from the left and a negative one from the right
    // edge. Width 20 and length 6 give 7 for 0, 3 for 3 and 13 for -1. Text too long for the
    // centre or right placement starts at 0.
    if (where == 0)
        return std::max(0, (width - length) / 2);
    if (where > 0)
        return where;
    return std::max(0, width - length + where);
}

// The window is passive, so FocusChild never gives it the focus, and it is docked at the top.
Title::Title() : Text("Title", kWinPassive | kWinLeftovers, kDockTop) {
    context.class_name = "Title";
}

Title* TitleNew() {
    return new Title;
}

void Title::LoadResources() {
    auto char_of = [&](const char* key) {
        return RsrFind(&context, nullptr, key, kRsrChar)
                   ? std::uint8_t(RsrChar(&context, nullptr, key))
                   : std::uint8_t(0);
    };
    const char* text = RsrStr(&context, nullptr, "String");
    const int length = text ? int(std::strlen(text)) : 0;
    const int dx = RsrFind(&context, nullptr, "DX", kRsrInt) ? RsrInt(&context, nullptr, "DX") : 0;
    // The buffer is as wide as DX or the string, whichever is more, and at least one cell. It is
    // made before Text::LoadResources, which then keeps it and blanks it.
    const int width = std::clamp(std::max(dx, length), 1, 32767);
    buffer = std::make_unique<CellBuffer>(std::int16_t(width), 1);
    Text::LoadResources();
    current = char_of("Acur");
    band_colour = char_of("Amove");
    // The attribute Text loaded is what OwnerDeactivated puts back.
    normal = attribute;
    const int where =
        RsrFind(&context, nullptr, "Where", kRsrInt) ? RsrInt(&context, nullptr, "Where") : 0;
    // The string goes in after the blanking, at the column Where asks for.
    if (text && buffer->cells())
        CellWrite(*buffer, TitleColumn(where, width, length), 0, text, attribute, length);
    mouse_shape = char_of("Mouse");
    // A title that can't move its owner shows no mouse shape of its own.
    if (parent && parent->Has(kCtlNoMove))
        mouse_shape = 0;
}

void Title::OwnerActivated() {
    // Attributes are swapped only on a change of state, and each swap repaints the whole title.
    if (buffer && !highlighted) {
        normal = attribute;
        CellAttr(*buffer, current, nullptr);
        highlighted = 1;
        WinInvalidate(this, nullptr);
    }
}

void Title::OwnerDeactivated() {
    if (buffer && highlighted) {
        CellAttr(*buffer, normal, nullptr);
        highlighted = 0;
        WinInvalidate(this, nullptr);
    }
}

void Title::Layout(Rect* inner) {
    Text::Layout(inner);
    // The owner's client area starts below the bar, so the owner's maximised children fill only
    // what lies beneath it.
    if (Shown() && parent)
        parent->client.y1 = std::int16_t(rect.y2 + 1);
}

void Title::HandleEvent(Event& event) {
    // Only an unconsumed press of button 1 moves the owner, and not when the owner is maximised,
    // fixed or marked not to move.
    if (event.consumed || event.type != kEvMouseDown || event.button != 1 || parent == nullptr ||
        parent->Has(kCtlMaximised) || parent->Has(kCtlNoMove) || parent->Has(kCtlFixed))
        return;
    Rect bar = rect;
    // rect is in the owner's coordinates, so the owner's chain takes it to the screen, where event
    // positions are.
    WinRectToScreen(parent, bar);
    if (event.x < bar.x1 || event.x > bar.x2 || event.y < bar.y1 || event.y > bar.y2)
        return;
    event.consumed = 1;
    Rect place;
    // The new place comes back in the owner's parent's coordinates, which is what WinSetRegion
    // takes.
    if (DragOwner(*parent, band_colour, mouse_shape, {event.x, event.y}, place))
        WinSetRegion(parent, place, false);
}

bool DragOwner(Control& owner, int colour, int shape, Point grab, Rect& place) {
    place = owner.rect;
    WinRectToScreen(owner.parent, place);
    // A top-level owner may go anywhere on the display; a deeper one stays within its parent's
    // rect, taken to screen through the grandparent.
    Rect bounds = Screen().display;
    if (owner.parent && owner.parent->parent) {
        bounds = owner.parent->rect;
        WinRectToScreen(owner.parent->parent, bounds);
    }
    // The mouse shape is held for the drag and freed after it, whether or not the owner moved.
    MouseShapeFix(shape);
    const bool moved = DragRect(place, colour, grab, bounds);
    MouseShapeFree();
    if (moved)
        WinRectFromScreen(owner.parent, place);
    return moved;
}

bool DragRect(Rect& rect, int colour, Point grab, const Rect& bounds) {
    const Rect start_inside = RectIntersect(rect, bounds);
    // At least 5 pixels each way, or all of the starting overlap if that is less, must stay inside
    // bounds. A move that would leave less beeps and is ignored.
    const int min_w = std::min(5, start_inside.empty() ? 0 : start_inside.x2 - start_inside.x1 + 1);
    const int min_h = std::min(5, start_inside.empty() ? 0 : start_inside.y2 - start_inside.y1 + 1);
    CursorPush();
    MouseTrack(1);
    Rect shown = rect;
    bool drawn = false;
    Event ev;
    for (;;) {
        EventGet(ev);
        if (ev.type == kEvNone) {
            // The outline is drawn only when no events wait, so a burst of moves redraws it once.
            if (!drawn)
                DragOutline(shown, colour, 0);
            drawn = true;
            continue;
        }
        // A release ends the drag and commits it; another press, kEvStateBack or Esc ends it
        // without moving.
        const bool ends = ev.type == kEvMouseUp || ev.type == kEvMouseDown ||
                          ev.type == kEvStateBack || (ev.type == kEvKey && ev.key == kEscape);
        if (ev.type == kEvMouseMove || ev.type == kEvMouseUp || ev.type == kEvMouseDown ||
            ev.type == kEvStateBack) {
            if (drawn)
                DragOutline(shown, colour, 0);
            drawn = false;
            if (ev.type != kEvStateBack) {
                // Each move is taken from the starting rect and grab point, not from the last
                // position: rect x1 100, grab x 110 and the mouse at 130 give x1 120.
                Rect next = rect;
                RectOffset(next, {std::int16_t(ev.x - grab.x), std::int16_t(ev.y - grab.y)});
                const Rect inside = RectIntersect(next, bounds);
                if (inside.empty() || inside.x2 - inside.x1 + 1 < min_w ||
                    inside.y2 - inside.y1 + 1 < min_h)
                    ErrorBeep();
                else
                    shown = next;
            }
        }
        if (ends)
            break;
    }
    if (drawn)
        DragOutline(shown, colour, 0);
    MouseTrack(0);
    CursorPop();
    // After kEvStateBack the whole display is redrawn.
    if (ev.type == kEvStateBack)
        DisplayRedraw(0);
    // The release's own position was applied above, so it is what rect gets.
    if (ev.type != kEvMouseUp)
        return false;
    rect = shown;
    return true;
}

} // namespace mostrel
