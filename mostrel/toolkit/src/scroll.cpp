#include "mostrel/scroll.h"

#include <algorithm>
#include <cstring>

#include "mostrel/title.h"

namespace mostrel {

namespace {

const char* BarName(bool vertical) {
    return vertical ? "ScrollY" : "ScrollX";
}

Scroll* AsBar(Window* w, bool vertical) {
    if (w == nullptr || w->context.instance_name == nullptr ||
        std::strcmp(w->context.instance_name, BarName(vertical)) != 0)
        return nullptr;
    return static_cast<Scroll*>(w);
}

Scroll* FindBar(Control* control, bool vertical) {
    if (control == nullptr)
        return nullptr;
    for (Window* w = control->first; w; w = w->next)
        if (Scroll* bar = AsBar(w, vertical))
            return bar;
    return nullptr;
}

Scroll* Attach(Control* control, bool vertical) {
    if (control == nullptr)
        return nullptr;
    auto* bar = new Scroll(vertical);
    WinInsert(control, bar);
    for (String* b : {bar->first, bar->thumb, bar->last})
        WinInsert(control, b);
    return bar;
}

void Show(Control* control, int mode, bool vertical) {
    Scroll* bar = FindBar(control, vertical);
    if (bar == nullptr)
        return;
    static constexpr int kShowMode[] = {0, 2, 1}; // show, hide, toggle
    ++RepaintHold();
    WinShow(bar, kShowMode[std::clamp(mode, 0, 2)]);
    bar->Update();
    --RepaintHold();
}

void Get(Scroll* bar, bool vertical, std::uint32_t* range, std::uint32_t* position,
         std::uint32_t* page) {
    const bool ok = AsBar(bar, vertical) != nullptr;
    if (range)
        *range = ok ? bar->range : 0;
    if (position)
        *position = ok ? bar->position : 0;
    if (page)
        *page = ok ? bar->page : 0;
}

void Set(Scroll* bar, bool vertical, std::uint32_t range, std::uint32_t position,
         std::uint32_t page) {
    if (AsBar(bar, vertical) == nullptr)
        return;
    const bool was_beyond = bar->position >= bar->range && bar->range != 0;
    bar->range = range;
    bar->position = position;
    bar->page = page;
    const bool changed = bar->Measure();
    bar->Update();
    // A shown bar is repainted too when it never painted itself: while the
    // thumb covered the whole track its buttons hid it, and the track the
    // thumb leaves must still be drawn.
    if (changed && (bar->painted || was_beyond || bar->Shown())) {
        WinInvalidate(bar, nullptr);
        for (String* b : {bar->first, bar->thumb, bar->last})
            if (b->Shown())
                WinInvalidate(b, nullptr);
    } else {
        for (String* b : {bar->first, bar->last})
            if (b->pressed)
                WinInvalidate(b, nullptr);
    }
}

} // namespace

ScrollGeometry ScrollMeasure(int c, int s1, int s2, std::uint32_t range, std::uint32_t& position,
                             std::uint32_t page) {
    ScrollGeometry g;
    if (c < 8)
        return g;
    if (s1 + s2 >= c - 16) {
        // Too short for a track: the end buttons share the bar.
        g.last = std::int16_t(std::min(s2 + 8, c / 2));
        g.first = std::int16_t(std::min(s1 + 8, c - g.last));
        return g;
    }
    g.first = std::int16_t(s1 + 8);
    g.last = std::int16_t(s2 + 8);
    g.track = std::int16_t(c - g.first - g.last);
    if (range > 0 && position > range - 1)
        position = range >= page ? range - page : 0;
    if (page >= range)
        position = 0;
    if (page < range) {
        g.thumb = std::int16_t(std::max<std::int64_t>(5, std::int64_t(page) * g.track / range));
        // A position within the last page (short of range - page) keeps the
        // thumb on the track, at its end; a thumb longer than the track (and
        // so hidden) stays at its start.
        g.offset = std::int16_t(
            std::clamp<std::int64_t>(std::int64_t(position) * (g.track - g.thumb) / (range - page),
                                     0, std::max(0, g.track - g.thumb)));
    } else {
        g.thumb = g.track;
    }
    return g;
}

Scroll::Scroll(bool is_vertical) : Window(BarName(is_vertical), kWinPassive) {
    context.class_name = "Scroll";
    vertical = is_vertical;
    first = new String(is_vertical ? "ScrUpBtn" : "ScrLfBtn", nullptr, 0, nullptr);
    thumb = new String("ScrMdBtn", nullptr, 0, nullptr);
    last = new String(is_vertical ? "ScrDnBtn" : "ScrRtBtn", nullptr, 0, nullptr);
    first->kind |= kButtonRepeat;
    last->kind |= kButtonRepeat;
    thumb->kind |= kButtonForward;
    thumb->target = this;
}

void Scroll::LoadResources() {
    Window::LoadResources();
    auto char_of = [&](const char* key) {
        return RsrFind(&context, nullptr, key, kRsrChar)
                   ? std::uint8_t(RsrChar(&context, nullptr, key))
                   : std::uint8_t(0);
    };
    band_colour = char_of("Amove");
    is_left = char_of("IsLeft");
    thickness = char_of("Length");
    fill = RsrFind(&context, nullptr, "Fill", kRsrInt)
               ? std::uint16_t(RsrInt(&context, nullptr, "Fill"))
               : 0;
}

void Scroll::Destroy(int destroy_flags) {
    // The buttons are the control's children and go with it.
    Window::Destroy(destroy_flags);
}

// A hidden bar keeps its strip, so that showing it again covers nothing.
void Scroll::Layout(Rect* inner) {
    if (parent == nullptr)
        return;
    Rect local = parent->inner;
    Rect& area = inner ? *inner : local;
    rect = area;
    if (vertical) {
        if (is_left) {
            rect.x2 = std::int16_t(area.x1 + thickness - 1);
            area.x1 = std::int16_t(area.x1 + thickness);
        } else {
            rect.x1 = std::int16_t(area.x2 - thickness + 1);
            area.x2 = std::int16_t(area.x2 - thickness);
        }
        length = std::int16_t(rect.y2 - rect.y1 + 1);
    } else {
        if (is_left) {
            rect.y2 = std::int16_t(area.y1 + thickness - 1);
            area.y1 = std::int16_t(area.y1 + thickness);
        } else {
            rect.y1 = std::int16_t(area.y2 - thickness + 1);
            area.y2 = std::int16_t(area.y2 - thickness);
        }
        length = std::int16_t(rect.x2 - rect.x1 + 1);
    }
    painted = 0;
    Measure();
}

bool Scroll::Measure() {
    auto along = [&](const String* b) { return vertical ? b->image.rows : b->image.width; };
    const ScrollGeometry g =
        ScrollMeasure(length, along(first), along(last), range, position, page);
    const bool changed = !(g == geometry);
    geometry = g;
    return changed;
}

void Scroll::Update() {
    // Each button covers its stretch of the bar; one without room is hidden.
    auto place = [&](String* b, int from, int extent) {
        if (!Shown() || extent <= 0) {
            b->flags |= kWinHidden;
            return;
        }
        Rect r = rect;
        if (vertical) {
            r.y1 = std::int16_t(rect.y1 + from);
            r.y2 = std::int16_t(r.y1 + extent - 1);
        } else {
            r.x1 = std::int16_t(rect.x1 + from);
            r.x2 = std::int16_t(r.x1 + extent - 1);
        }
        b->rect = r;
        b->flags = std::uint16_t(b->flags & ~kWinHidden);
    };
    place(first, 0, geometry.first);
    place(thumb, geometry.first + geometry.offset,
          geometry.track < geometry.thumb ? 0 : geometry.thumb);
    place(last, length - geometry.last, geometry.last);
}

void Scroll::HandleEvent(Event& event) {
    if (event.consumed || event.type != kEvMouseDown || event.button != 1 || parent == nullptr ||
        !parent->Is(kWinActive) || !Shown() || range <= page || !thumb->Shown() ||
        target == nullptr)
        return;
    Rect start = thumb->rect;
    WinRectToScreen(parent, start);
    if (!RectContains(start, {event.x, event.y}))
        return;
    event.consumed = 1;
    const int span = geometry.track - geometry.thumb;
    const int from = vertical ? event.y : event.x;
    // How far the thumb is moved, kept within the track.
    auto moved_by = [&](const Event& e) {
        return std::clamp((vertical ? e.y : e.x) - from, -geometry.offset, span - geometry.offset);
    };
    auto outline = [&](int d) {
        Rect r = start;
        RectOffset(r, vertical ? Point{0, std::int16_t(d)} : Point{std::int16_t(d), 0});
        DragOutline(r, band_colour, 0);
    };
    CursorPush();
    MouseTrack(1);
    int shown = 0;
    bool drawn = false;
    Event ev;
    for (;;) {
        EventGet(ev);
        if (ev.type == kEvNone) {
            if (!drawn)
                outline(shown);
            drawn = true;
            continue;
        }
        if (ev.type == kEvMouseMove) {
            if (drawn)
                outline(shown);
            drawn = false;
            shown = moved_by(ev);
        }
        if (ev.type == kEvMouseUp || ev.type == kEvMouseDown || ev.type == kEvStateBack ||
            (ev.type == kEvKey && ev.key == 27))
            break;
    }
    if (drawn)
        outline(shown);
    MouseTrack(0);
    CursorPop();
    if (ev.type != kEvMouseUp)
        return;
    const int offset = geometry.offset + moved_by(ev);
    // Rounded up, so that the thumb lands where it was let go.
    const std::uint32_t at =
        span == 0 ? 0
                  : std::uint32_t((std::uint64_t(range - page) * std::uint32_t(offset) + span - 1) /
                                  std::uint32_t(span));
    Set(this, vertical, range, at, page);
    Event note;
    note.type = vertical ? kEvScroll : kEvScrollEnd;
    target->HandleEvent(note);
}

void Scroll::Paint(const Rect&, int, Window*) {
    port.Begin();
    port.FillClip(fill);
    port.End();
    painted = 1;
}

Scroll* ScrollAttachV(Control* control) {
    return Attach(control, true);
}
Scroll* ScrollAttachH(Control* control) {
    return Attach(control, false);
}
void ScrollShowV(Control* control, int mode) {
    Show(control, mode, true);
}
void ScrollShowH(Control* control, int mode) {
    Show(control, mode, false);
}

Scroll* ScrollBindV(Window* window) {
    Scroll* bar = window ? FindBar(window->parent, true) : nullptr;
    if (bar)
        bar->target = window;
    return bar;
}

Scroll* ScrollBindH(Window* window) {
    Scroll* bar = window ? FindBar(window->parent, false) : nullptr;
    if (bar)
        bar->target = window;
    return bar;
}

void ScrollGetV(Scroll* bar, std::uint32_t* r, std::uint32_t* p, std::uint32_t* g) {
    Get(bar, true, r, p, g);
}
void ScrollGetH(Scroll* bar, std::uint32_t* r, std::uint32_t* p, std::uint32_t* g) {
    Get(bar, false, r, p, g);
}
void ScrollSetV(Scroll* bar, std::uint32_t r, std::uint32_t p, std::uint32_t g) {
    Set(bar, true, r, p, g);
}
void ScrollSetH(Scroll* bar, std::uint32_t r, std::uint32_t p, std::uint32_t g) {
    Set(bar, false, r, p, g);
}

} // namespace mostrel
