/*
 * A frame drawn as an icon image around its parent control. Layout takes frame space out of the
 * control's inner area, with the width on each side taken from the image's hot spot. Update
 * decides from the control's state whether it may move or resize. A hot key starts a keyboard move
 * or resize, and a left press on an edge or corner starts a mouse resize. Both show a band outline
 * that is drawn once and then drawn again over the same rectangle to remove it, and Finish applies
 * the result or drops it.
 */
#include "mostrel/border.h"

#include <algorithm>

#include "mostrel/display.h"
#include "mostrel/events.h"
#include "mostrel/sound.h"
#include "mostrel/title.h"

namespace mostrel {

namespace {

// The smallest width and height a keyboard resize may leave.
constexpr int kMinBand = 16;

// Each key either shifts both edges by 8 pixels (a move) or shifts only the right or bottom edge
// by 8 (a resize).
struct BandKey {
    std::uint16_t key;
    bool resize;
    std::int16_t dx1, dy1, dx2, dy2;
};
constexpr BandKey kBandKeys[] = {
    {0x14B, false, -8, 0, -8, 0}, {0x14D, false, 8, 0, 8, 0}, {0x148, false, 0, -8, 0, -8},
    {0x150, false, 0, 8, 0, 8},   {0x34B, true, 0, 0, -8, 0}, {0x34D, true, 0, 0, 8, 0},
    {0x348, true, 0, 0, 0, -8},   {0x350, true, 0, 0, 0, 8},
};

constexpr std::uint16_t kEnter = 13, kEscape = 27;

int Width(const Rect& r) {
    return r.x2 - r.x1 + 1;
}
int Height(const Rect& r) {
    return r.y2 - r.y1 + 1;
}

Rect ScreenRect(const Window* w) {
    Rect r = w->rect;
    WinRectToScreen(w->parent, r);
    return r;
}

} // namespace

// Returns 0 within corner pixels of the first edge, 2 within corner pixels of the last edge, and 1
// in between. For the span 0..99 with corner 10, the positions 5, 50 and 95 give 0, 1 and 2.
int BorderZone(int at, int first, int last, int corner) {
    if (at - first < corner)
        return 0;
    if (last - at < corner)
        return 2;
    return 1;
}

// Gives the index into shapes: -1 for the middle, where there is no edge; 0 for the left or right
// side; 1 for the top or bottom; 2 for the top-left or bottom-right corner; and 3 for the other
// two corners.
int BorderShape(int zx, int zy) {
    if (zx == 1 && zy == 1)
        return -1;
    if (zy == 1)
        return 0;
    if (zx == 1)
        return 1;
    return zx == zy ? 2 : 3;
}

Border::Border() : IconWindow("Border", kWinBackground | kWinPassive | kWinLeftovers) {
    context.class_name = "Border";
}

void Border::LoadResources() {
    Window::LoadResources();
    IconWindowLoad(*this);
    auto int_of = [&](const char* key) {
        return RsrFind(&context, nullptr, key, kRsrInt) ? RsrInt(&context, nullptr, key) : 0;
    };
    corner_x = int_of("Xdelta");
    corner_y = int_of("Ydelta");
    band_colour = RsrFind(&context, nullptr, "Amove", kRsrChar)
                      ? std::uint8_t(RsrChar(&context, nullptr, "Amove"))
                      : 0;
    const RsrList list = RsrChars(&context, nullptr, "Mouse");
    for (int i = 0; i < 4; ++i)
        shapes[i] = list.count >= 4 ? std::uint8_t(list.Get(i)) : 0;
}

// The hot spot gives the left and top widths, and the rest of the image gives the right and bottom
// widths. For example, width 10 with hot_x 3 gives 3 on the left and 6 on the right.
Rect Border::Thickness() const {
    if (image.width <= 0 || image.rows <= 0)
        return {};
    return Rect{image.hot_x, image.hot_y, std::int16_t(std::max(0, image.width - 1 - image.hot_x)),
                std::int16_t(std::max(0, image.rows - 1 - image.hot_y))};
}

// The border takes the whole area. The area is then shrunk by the frame widths and stored as the
// control's inner and client areas, and a rectangle passed by the caller is shrunk too. A
// maximised control keeps its full area.
void Border::Layout(Rect* inner) {
    if (parent == nullptr)
        return;
    Rect local = parent->inner;
    Rect& area = inner ? *inner : local;
    rect = area;
    if (parent->Has(kCtlMaximised))
        return;
    const Rect t = Thickness();
    area = Rect{std::int16_t(area.x1 + t.x1), std::int16_t(area.y1 + t.y1),
                std::int16_t(area.x2 - t.x2), std::int16_t(area.y2 - t.y2)};
    parent->inner = parent->client = area;
}

void Border::Update() {
    if (parent == nullptr)
        return;
    // kWinContainer is set only while the frame can be resized.
    movable = !parent->Has(kCtlNoMove);
    resizable =
        !parent->Has(kCtlNoResize) && !parent->Has(kCtlMaximised) && !parent->Has(kCtlFixed);
    if (resizable)
        flags |= kWinContainer;
    else
        flags = std::uint16_t(flags & ~kWinContainer);
}

void Border::Paint(const Rect&, int, Window*) {
    IconWindowDraw(*this, 0, false, true);
    if (!resizable || image.colours.count == 0)
        return;
    // Resize marks across the frame at the corner zones' edges.
    const Rect s = ScreenRect(this), t = Thickness();
    const int colour = image.colours.Get(0) & 0x0F;
    port.Begin();
    for (int y : {s.y1 + corner_y, s.y1 + corner_y + 1, s.y2 - corner_y, s.y2 - corner_y - 1}) {
        port.HLine(s.x1, s.x1 + t.x1 - 1, y, colour, 0);
        port.HLine(s.x2 - t.x2 + 1, s.x2, y, colour, 0);
    }
    for (int x : {s.x1 + corner_x, s.x1 + corner_x + 1, s.x2 - corner_x, s.x2 - corner_x - 1}) {
        port.VLine(x, s.y1, s.y1 + t.y1 - 1, colour, 0);
        port.VLine(x, s.y2 - t.y2 + 1, s.y2, colour, 0);
    }
    port.End();
}

bool Border::Highlight() {
    // The port's clip is restored afterwards, so the draw limited to the visible area does not
    // affect later painting.
    const Rect saved = port.clip;
    Rect visible = WinArea(this);
    if (WinClip(this, visible)) {
        PortClip(port, visible);
        // The frame only: the control's contents stay in sight while it moves.
        IconWindowDraw(*this, 0, true, false);
    }
    port.clip = saved;
    return true;
}

void Border::Band(const Rect& band) {
    DragOutline(band, band_colour, 7);
}

// Ends a move: a state change repaints the screen; otherwise the band goes,
// and on accept the control takes its place.
void Border::Finish(const Event& last, bool drawn, Rect band, bool accept) {
    // On a state change the whole display is redrawn instead of erasing the band.
    if (last.type == kEvStateBack) {
        DisplayRedraw(0);
    } else {
        if (drawn)
            Band(band);
        WinInvalidate(this, nullptr);
        if (accept) {
            // The band is in screen coordinates and is converted to those of the control's own
            // parent before the control is placed.
            WinRectFromScreen(parent->parent, band);
            WinSetRegion(parent, band, false);
        }
    }
    CursorPop();
}

// Idle events show the band. Table keys shift it, Enter accepts and places the control, and Escape
// or a state change drops the change. A key for an action the frame does not allow beeps.
void Border::KeyboardMove() {
    Control* control = parent;
    CursorPush();
    Highlight();
    Rect band = ScreenRect(control);
    const Rect bounds = ScreenRect(control->parent);
    const int control_w = Width(band), control_h = Height(band);
    bool drawn = false;
    Event ev;
    for (;;) {
        EventGet(ev);
        if (ev.type == kEvStateBack ||
            (ev.type == kEvKey && (ev.key == kEnter || ev.key == kEscape)))
            break;
        if (ev.type == kEvNone) {
            if (!drawn)
                Band(band);
            drawn = true;
            continue;
        }
        if (ev.type != kEvKey)
            continue;
        const BandKey* k = std::find_if(std::begin(kBandKeys), std::end(kBandKeys),
                                        [&](const BandKey& b) { return b.key == ev.key; });
        if (k == std::end(kBandKeys))
            continue;
        if (!(k->resize ? resizable : movable)) {
            ErrorBeep();
            continue;
        }
        if (drawn)
            Band(band);
        drawn = false;
        Rect next{std::int16_t(band.x1 + k->dx1), std::int16_t(band.y1 + k->dy1),
                  std::int16_t(band.x2 + k->dx2), std::int16_t(band.y2 + k->dy2)};
        // A band smaller than kMinBand grows its right and bottom edges: a width of 12 becomes x2
        // = x1 + 15.
        if (Width(next) < kMinBand || Height(next) < kMinBand) {
            ErrorBeep();
            next.x2 = std::int16_t(std::max<int>(next.x2, next.x1 + kMinBand - 1));
            next.y2 = std::int16_t(std::max<int>(next.y2, next.y1 + kMinBand - 1));
        }
        const Rect inside = RectIntersect(next, bounds);
        // A band that leaves less than a 2-by-2 part inside the bounds is put back at the bounds'
        // top-left corner.
        if (inside.empty() || Width(inside) < 2 || Height(inside) < 2) {
            ErrorBeep();
            // Back at the bounds' corner at the control's own size: a move
            // must not resize it.
            next = Rect{bounds.x1, bounds.y1, std::int16_t(bounds.x1 + control_w - 1),
                        std::int16_t(bounds.y1 + control_h - 1)};
        }
        band = next;
    }
    Finish(ev, drawn, band, ev.type == kEvKey && ev.key == kEnter);
}

// The zone that was pressed decides which edges follow the mouse, measured from the press point.
// Positions that would leave the band under 2 pixels wide or high, or stick out of the control's
// parent, beep and keep the last good band. Releasing the button accepts; a new press, a state
// change or Escape drops the change.
void Border::MouseMove(const Event& press, int zx, int zy) {
    Control* control = parent;
    CursorPush();
    MouseShapeFix(shapes[BorderShape(zx, zy)]);
    MouseTrack(1);
    Highlight();
    Rect band = ScreenRect(control);
    const Rect start = band, bounds = ScreenRect(control->parent);
    bool drawn = false;
    Event ev;
    for (;;) {
        EventGet(ev);
        if (ev.type == kEvNone) {
            if (!drawn)
                Band(band);
            drawn = true;
            continue;
        }
        if (ev.type == kEvMouseMove || ev.type == kEvMouseUp) {
            const int dx = ev.x - press.x, dy = ev.y - press.y;
            Rect next = start;
            // The edges of the zone follow the mouse.
            if (zx == 0)
                next.x1 = std::int16_t(start.x1 + dx);
            if (zx == 2)
                next.x2 = std::int16_t(start.x2 + dx);
            if (zy == 0)
                next.y1 = std::int16_t(start.y1 + dy);
            if (zy == 2)
                next.y2 = std::int16_t(start.y2 + dy);
            if (Width(next) < 2 || Height(next) < 2 || RectIntersect(next, bounds) != next) {
                ErrorBeep();
            } else if (next != band) {
                if (drawn)
                    Band(band);
                drawn = false;
                band = next;
            }
            if (ev.type == kEvMouseUp)
                break;
            continue;
        }
        if (ev.type == kEvMouseDown || ev.type == kEvStateBack ||
            (ev.type == kEvKey && ev.key == kEscape))
            break;
    }
    MouseTrack(0);
    MouseShapeFree();
    Finish(ev, drawn, band, ev.type == kEvMouseUp);
}

// The hot key works whenever the frame may move or resize. The mouse works only when it may
// resize, and only on an edge or corner zone: the shape event sets the cursor, and a left press
// starts MouseMove.
void Border::HandleEvent(Event& event) {
    if (event.consumed || !Shown() || parent == nullptr || parent->parent == nullptr ||
        !(movable || resizable))
        return;
    if (event.type == kEvKey && hot_key != 0 && event.key == hot_key) {
        event.consumed = 1;
        KeyboardMove();
        return;
    }
    if (!resizable || (event.type != kEvMouseDown && event.type != kEvMouseShape))
        return;
    const Rect s = ScreenRect(this);
    if (event.x < s.x1 || event.x > s.x2 || event.y < s.y1 || event.y > s.y2)
        return;
    const int zx = BorderZone(event.x, s.x1, s.x2, corner_x);
    const int zy = BorderZone(event.y, s.y1, s.y2, corner_y);
    const int shape = BorderShape(zx, zy);
    if (shape < 0)
        return;
    if (event.type == kEvMouseShape) {
        MouseShape(shapes[shape]);
        event.consumed = 1;
        return;
    }
    if (event.button != 1)
        return;
    event.consumed = 1;
    MouseMove(event, zx, zy);
}

} // namespace mostrel
