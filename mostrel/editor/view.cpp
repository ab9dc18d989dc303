// The picture view: mapping, scrolling, painting and the picture-unit plotter.
#include "editor/view.h"

#include <algorithm>
#include <cstdlib>

#include "editor/create.h"
#include "editor/main_loop.h"
#include "editor/measure.h"
#include "editor/selection.h"
#include "mostrel/display.h"
#include "mostrel/events.h"
#include "mostrel/graphics_driver.h"
#include "mostrel/mouse.h"
#include "mostrel/pc_machine.h"

namespace mostrel::editor {

const std::array<std::array<std::uint8_t, 8>, 12> kPicturePatterns = {{
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    {0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00},
    {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA},
    {0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88},
    {0x88, 0x44, 0x22, 0x11, 0x88, 0x44, 0x22, 0x11},
    {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00},
    {0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0},
    {0xF0, 0xF0, 0xF0, 0xF0, 0x0F, 0x0F, 0x0F, 0x0F},
    {0xC1, 0xE0, 0x70, 0x38, 0x1C, 0x0E, 0x07, 0x83},
    {0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70, 0xE0, 0xC1},
    {0xC1, 0x63, 0x36, 0x1C, 0x38, 0x6C, 0xC6, 0x83},
    {0xE1, 0x78, 0x1C, 0x0C, 0x18, 0x38, 0x1E, 0x87},
}};

namespace {

constexpr std::uint16_t kKeyUp = 0x148, kKeyDown = 0x150, kKeyLeft = 0x14B, kKeyRight = 0x14D;

// Picture units to pixels, a half going upwards.
int Scale(int v, int c) {
    const int h = c / 2;
    const int s = v + h;
    return s >= 0 ? s / c : (s + 1 - c) / c;
}

std::int16_t Clamp16(std::int32_t v) {
    return std::int16_t(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
}

int ResourceInt(Window& w, const char* key, int fallback) {
    return RsrFind(&w.context, nullptr, key, kRsrInt) ? RsrInt(&w.context, nullptr, key) : fallback;
}
int ResourceChar(Window& w, const char* key, int fallback) {
    return RsrFind(&w.context, nullptr, key, kRsrChar) ? std::uint8_t(RsrChar(&w.context, nullptr, key))
                                                      : fallback;
}

} // namespace

// ---- the plotter ------------------------------------------------------------

void ViewPlotter::FillRect(const Rect& rect, int fill) { view_.port.FillRect(rect, fill); }
void ViewPlotter::FillClip(int fill) { view_.port.FillClip(fill); }
void ViewPlotter::HLine(int x1, int x2, int y, int colour, int style) {
    view_.port.HLine(x1, x2, y, colour, style);
}
void ViewPlotter::VLine(int x, int y1, int y2, int colour, int style) {
    view_.port.VLine(x, y1, y2, colour, style);
}
void ViewPlotter::FrameRect(const Rect& rect, int colour, int style, bool exclusive_or) {
    view_.port.FrameRect(rect, colour, style, exclusive_or);
}
void ViewPlotter::Text(Point point, const char* text, int colour, int font, int length,
                       int justification) {
    view_.port.Text(view_.PicToScreen(point), text, colour, font, length, justification);
}
void ViewPlotter::AttrText(Point point, const char* text, int justification) {
    view_.port.AttrText(view_.PicToScreen(point), text, justification);
}
Point ViewPlotter::TextSize(const char* text, int font, int length) {
    const Point s = view_.port.TextSize(text, font, length);
    return {Clamp16((s.x + 1) * view_.coef_x - 1), Clamp16((s.y + 1) * view_.coef_y - 1)};
}
Point ViewPlotter::AttrTextSize(const char* text) {
    const Point s = view_.port.AttrTextSize(text);
    return {Clamp16((s.x + 1) * view_.coef_x - 1), Clamp16((s.y + 1) * view_.coef_y - 1)};
}
void ViewPlotter::SetColour(int colour) { view_.port.SetColour(colour); }
void ViewPlotter::SetLineStyle(int style) { view_.port.SetLineStyle(style); }
void ViewPlotter::SetFill(int fill) { view_.port.SetFill(fill); }
void ViewPlotter::MoveTo(Point point) { view_.port.MoveTo(view_.PicToScreen(point)); }
void ViewPlotter::LineTo(Point point) { view_.port.LineTo(view_.PicToScreen(point)); }
void ViewPlotter::Begin() { view_.port.Begin(); }
void ViewPlotter::End() { view_.port.End(); }
void ViewPlotter::PolyBegin() { view_.port.PolyBegin(); }

bool ViewPlotter::LoadPattern(int fill, int pen, int second) {
    const int k = fill - kPicturePatternBase;
    if (fill < kPicturePatternBase || k >= int(kPicturePatterns.size()))
        return false;
    std::array<std::uint8_t, 64> pixels{};
    for (int i = 0; i < 8; ++i) {
        const std::uint8_t row = kPicturePatterns[std::size_t(k)][std::size_t((i - view_.phase_y) & 7)];
        for (int j = 0; j < 8; ++j)
            pixels[std::size_t(i * 8 + j)] =
                std::uint8_t(row >> (7 - ((j - view_.phase_x) & 7)) & 1 ? pen : second);
    }
    if (Screen().driver)
        Screen().driver->DrvFillPattern(pixels);
    return true;
}

void ViewPlotter::PolyEnd() {
    ScreenPort& p = view_.port;
    // In exclusive-or the port fills with its own colour and ignores patterns.
    if (!p.xor_mode && Screen().polygon == 1)
        LoadPattern(p.fill, p.colour, p.xor_colour);
    p.PolyEnd();
}
void ViewPlotter::PolyEndWith(int fill) { view_.port.PolyEndWith(fill); }

void ViewPlotter::Conic(Point centre, int a, int b, int c, std::int64_t f, Point start, Point end) {
    const int cx = view_.coef_x, cy = view_.coef_y;
    // Items give the ends as picture points; the screen port takes them
    // relative to the centre.
    auto rel = [&](Point q) {
        // A wall's ends on the very pixels the region's rows are mapped to:
        // rounded on their own they may fall a row short of the region's
        // first or last row, which would then be filled out to the edge.
        if (walls_) {
            const Point ps = view_.PicToScreen(q), pc = view_.PicToScreen(centre);
            return Point{Clamp16(ps.x - pc.x), Clamp16(ps.y - pc.y)};
        }
        return Point{Clamp16(Scale(q.x - centre.x, cx)), Clamp16(Scale(q.y - centre.y, cy))};
    };
    std::int64_t a2 = std::int64_t(a) * cx * cx / 100;
    std::int64_t b2 = std::int64_t(b) * cx * cy / 100;
    std::int64_t c2 = std::int64_t(c) * cy * cy / 100;
    std::int64_t f2 = f / 100;
    // Far zoomed out (a circle's 50 times a scale above 256 squared) the
    // shape passes 16 bits: halving it with the value keeps the same curve.
    while (std::max({std::abs(a2), std::abs(b2), std::abs(c2)}) > 32767) {
        a2 /= 2;
        b2 /= 2;
        c2 /= 2;
        f2 /= 2;
    }
    const Point s = rel(start), e = rel(end);
    if (s == e && start != end) {
        // Ends within one pixel: the port would take them for the whole curve.
        // An arc that short (turning the screen's counter-clockwise way by
        // less than a half turn) is below a pixel and left out.
        const std::int64_t cross = std::int64_t(start.x - centre.x) * (end.y - centre.y) -
                                   std::int64_t(start.y - centre.y) * (end.x - centre.x);
        if (cross <= 0)
            return;
    }
    view_.port.Conic(view_.PicToScreen(centre), int(a2), int(b2), int(c2), f2, s, e);
}
void ViewPlotter::RegionBegin(int side) {
    walls_ = true;
    view_.port.RegionBegin(side);
}
void ViewPlotter::RegionEnd(int first_row, int last_row) {
    walls_ = false;
    ScreenPort& p = view_.port;
    const int y1 = view_.PicToScreen(Point{0, Clamp16(first_row)}).y;
    const int y2 = view_.PicToScreen(Point{0, Clamp16(last_row)}).y;
    LoadPattern(p.fill, p.colour & 15, view_.background);
    p.RegionEnd(y1, y2);
}
void ViewPlotter::RegionEndWith(int first_row, int last_row, int fill) {
    walls_ = false;
    view_.port.RegionEndWith(first_row, last_row, fill);
}
void ViewPlotter::Pen(Point point, int pen) { view_.port.Pen(view_.PicToScreen(point), pen); }
Point ViewPlotter::PenSize(int pen) { return view_.port.PenSize(pen); }

// ---- the scrolling window -----------------------------------------------------

void ViewWindow::LoadResources() {
    Window::LoadResources();
    vscroll = ScrollBindV(this);
    hscroll = ScrollBindH(this);
    background = std::uint8_t(ResourceChar(*this, "Anorm", 0) << 4);
}

namespace {

// The view is being scrolled by dragging past its edges.
constexpr std::uint16_t kWinDragScroll = 0x200;

// No more input can come: a loop waiting for the mouse must give up.
bool InputGone() {
    return PcBound() && Pc().input_closed();
}

} // namespace

void ViewWindow::DragScroll() {
    flags |= kWinDragScroll;
    while (Is(kWinDragScroll)) {
        CursorPush();
        Event e;
        EventGet(e);
        if (e.type == kEvNone) {
            int x = 0, y = 0, buttons = 0;
            MouseRead(&x, &y, &buttons);
            Rect area = WinArea(this);
            if (!(buttons & 1) || !WinClip(this, area) || InputGone()) {
                flags &= std::uint16_t(~kWinDragScroll);
            } else {
                // Past an edge the pointer turns into the arrow key of that side.
                const std::uint16_t key = y < area.y1   ? kKeyUp
                                          : y > area.y2 ? kKeyDown
                                          : x < area.x1 ? kKeyLeft
                                          : x > area.x2 ? kKeyRight
                                                        : 0;
                if (key) {
                    e.type = kEvKey;
                    e.key = key;
                }
            }
        }
        HandleEvent(e);
        CursorPop();
    }
}

void ViewWindow::HandleEvent(Event& event) {
    if (event.consumed)
        return;
    if (event.type == kEvMouseHeld && event.button == 1 && !Is(kWinDragScroll) &&
        (visible.x2 - visible.x1 < extent.x2 - extent.x1 || visible.y2 - visible.y1 < extent.y2 - extent.y1)) {
        event.consumed = 1;
        DragScroll();
        return;
    }
    if (Is(kWinDragScroll) &&
        (event.type == kEvMouseDown || event.type == kEvMouseUp || event.type == kEvStateBack)) {
        flags &= std::uint16_t(~kWinDragScroll);
        event.consumed = 1;
        return;
    }
    if (event.type == kEvScroll && vscroll) {
        event.consumed = 1;
        ScrollTo(visible.x1, extent.y1 + int(vscroll->position));
    } else if (event.type == kEvScrollEnd && hscroll) {
        event.consumed = 1;
        ScrollTo(extent.x1 + int(hscroll->position), visible.y1);
    }
}

void ViewWindow::ScrollPixelsX(int) {}
void ViewWindow::ScrollPixelsY(int) {}

Point ViewWindow::MoveOrigin(int x, int y) {
    RectOffset(visible, Point{std::int16_t(x - visible.x1), std::int16_t(y - visible.y1)});
    return {0, 0};
}

namespace {

// Clamps a wanted start to the extent and moves the bar; an axis whose whole
// extent is visible keeps its start.
int ClampAxis(int want, int shown_from, int shown, int extent_from, int extent_size, Scroll* bar,
              void (*set)(Scroll*, std::uint32_t, std::uint32_t, std::uint32_t)) {
    if (want == shown_from)
        return want;
    if (shown >= extent_size)
        return shown_from;
    want = std::max(extent_from, std::min(want, extent_from + extent_size - shown));
    if (bar)
        set(bar, std::uint32_t(extent_size), std::uint32_t(want - extent_from), std::uint32_t(shown));
    return want;
}

} // namespace

void ViewWindow::ScrollTo(int x, int y) {
    y = ClampAxis(y, visible.y1, visible.y2 - visible.y1 + 1, extent.y1, extent.y2 - extent.y1 + 1,
                  vscroll, ScrollSetV);
    x = ClampAxis(x, visible.x1, visible.x2 - visible.x1 + 1, extent.x1, extent.x2 - extent.x1 + 1,
                  hscroll, ScrollSetH);
    const Point d = MoveOrigin(x, y);
    if (d.x)
        ScrollPixelsX(d.x);
    if (d.y)
        ScrollPixelsY(d.y);
}

// ---- picture coordinates ----------------------------------------------------------

GraphicView::GraphicView(const char* name, std::uint16_t flags) : ViewWindow(name, flags) {}

void GraphicView::LoadResources() {
    ViewWindow::LoadResources();
    background = std::uint8_t(ResourceChar(*this, "Anorm", 0));
    // Items drawn in exclusive-or show their own colours over the background,
    // and the gaps of patterned fillings take it too.
    port.xor_colour = background;
    // Zero gives 100, and so does a negative value, which would mirror the
    // mapping that picking relies on.
    auto positive = [&](const char* key) {
        const int v = ResourceInt(*this, key, 0);
        return std::int16_t(v < 1 ? 100 : v);
    };
    coef_x = positive("CoefX");
    coef_y = positive("CoefY");
    grid_colour = std::uint8_t(ResourceChar(*this, "Agrid", 0));
    disting = std::int16_t(ResourceInt(*this, "Disting", 0));
    grid_dx = positive("GridDX");
    grid_dy = positive("GridDY");
}

Point GraphicView::PicToScreen(Point p) const {
    return {Clamp16(Scale(p.x - origin.x, coef_x) + screen_origin.x),
            Clamp16(Scale(p.y - origin.y, coef_y) + screen_origin.y)};
}

Point GraphicView::ScreenToPic(Point p) const {
    return {Clamp16((p.x - screen_origin.x) * coef_x + origin.x),
            Clamp16((p.y - screen_origin.y) * coef_y + origin.y)};
}

Rect GraphicView::PicToScreen(const Rect& r) const {
    const Point a = PicToScreen(Point{r.x1, r.y1}), b = PicToScreen(Point{r.x2, r.y2});
    return {a.x, a.y, b.x, b.y};
}

Rect GraphicView::ScreenToPic(const Rect& r) const {
    const Point a = ScreenToPic(Point{r.x1, r.y1}), b = ScreenToPic(Point{r.x2, r.y2});
    return {a.x, a.y, Clamp16(b.x + coef_x - 1), Clamp16(b.y + coef_y - 1)};
}

void GraphicView::MapUpdate() {
    Point at{0, 0};
    WinPointToScreen(this, at);
    screen_origin = at;
    Rect r = WinArea(this);
    if (!WinClip(this, r))
        r = Rect{at.x, at.y, std::int16_t(at.x - 1), at.y};
    PortClip(port, r);
    pic_visible = port.clip_empty ? Rect{origin.x, origin.y, std::int16_t(origin.x - 1), origin.y}
                                  : ScreenToPic(port.clip);
    visible = pic_visible;
}

void GraphicView::Layout(Rect* inner) {
    if (inner) {
        rect = *inner;
        *inner = Rect{0, 0, -1, -1};
    }
    origin = {0, 0};
    MapUpdate();
}

void GraphicView::HandleEvent(Event& event) {
    MapUpdate();
    ViewWindow::HandleEvent(event);
    if (event.consumed || event.type != kEvKey)
        return;
    const int ys = ResourceInt(*this, "YSpace", 0), xs = ResourceInt(*this, "XSpace", 0);
    switch (event.key) {
    case kKeyUp: ScrollTo(visible.x1, visible.y1 - ys); break;
    case kKeyDown: ScrollTo(visible.x1, visible.y1 + ys); break;
    case kKeyLeft: ScrollTo(visible.x1 - xs, visible.y1); break;
    case kKeyRight: ScrollTo(visible.x1 + xs, visible.y1); break;
    default: return;
    }
    event.consumed = 1;
}

Point GraphicView::MoveOrigin(int x, int y) {
    const Point from = PicToScreen(origin);
    const Point to = PicToScreen(Point{Clamp16(x), Clamp16(y)});
    const Point snapped = ScreenToPic(to);
    RectOffset(visible, Point{std::int16_t(snapped.x - origin.x), std::int16_t(snapped.y - origin.y)});
    origin = snapped;
    pic_visible = visible;
    return {std::int16_t(from.x - to.x), std::int16_t(from.y - to.y)};
}

namespace {

// Moves the window's pixels and asks for the uncovered strip to be painted.
void ScreenScroll(GraphicView& v, int n, bool vertical) {
    if (RepaintHold() != 0)
        return;
    Rect r = WinArea(&v);
    if (!WinClip(&v, r))
        return;
    const int moved = vertical ? ScreenScrollV(r, n, v.background) : ScreenScrollH(r, n, v.background);
    if (moved == 0) {
        WinInvalidate(&v, nullptr);
        return;
    }
    // Repaint requests take the rectangle in the owner's coordinates.
    if (v.parent)
        WinRectFromScreen(v.parent, r);
    WinInvalidate(&v, v.parent ? &r : nullptr);
}

} // namespace

void GraphicView::ScrollPixelsX(int dx) {
    phase_x = std::uint8_t((phase_x + dx) & 7);
    ScreenScroll(*this, dx, false);
}

void GraphicView::ScrollPixelsY(int dy) {
    phase_y = std::uint8_t((phase_y + dy) & 7);
    ScreenScroll(*this, dy, true);
}

// ---- the picture ---------------------------------------------------------------

PictureView::PictureView() : GraphicView("Mostrel", kWinContainer) {
    context.class_name = "Mostrel";
    context.instance_name = "";
}

bool (*ViewPaintUnder)(PictureView& view) = nullptr;
void (*ViewForget)(PictureView& view) = nullptr;
Point (*ViewRasterSize)(const PictureView& view) = nullptr;

PictureView::~PictureView() {
    if (ViewForget)
        ViewForget(*this);
    ClearObjects(items);
}

void PictureView::LoadResources() {
    GraphicView::LoadResources();
    ms_ctrl = std::uint8_t(ResourceChar(*this, "MsCtrl", 0));
    const int loc = ResourceInt(*this, "MinLoc", 0);
    min_loc = std::uint8_t(loc <= 0 || loc > 255 ? 100 : loc);
    handle_colour = std::uint8_t(ResourceChar(*this, "CAnorm", 0));
    out_colour = std::uint8_t(ResourceChar(*this, "CAout", 4));
    const int dx = ResourceInt(*this, "CtrlDX", 0), dy = ResourceInt(*this, "CtrlDY", 0);
    ctrl_dx = std::int16_t(dx == 0 ? 4 : dx);
    ctrl_dy = std::int16_t(dy == 0 ? 4 : dy);
}

void PictureView::Destroy(int destroy_flags) {
    mask_names = MaskNames{};
    ClearObjects(items);
    GraphicView::Destroy(destroy_flags);
}

void PictureView::Activate() {
    MapUpdate();
    flags |= kWinActive;
}

void PictureView::Deactivate() {
    flags &= std::uint16_t(~kWinActive);
}

void PictureView::Update() {
    ExtentUpdate();
    Centre();
}

void PictureView::ExtentUpdate() {
    const Point raster = ViewRasterSize ? ViewRasterSize(*this) : Point{0, 0};
    if (items.head || raster.x > 0) {
        BoxPlotter box(&plotter);
        for (Prim* p = items.head; p; p = p->next)
            p->Draw(box, 0);
        // The background lies with its first pixel at the picture's origin.
        if (raster.x > 0) {
            box.Include(0, 0);
            box.Include(Clamp16(std::int32_t(raster.x) * coef_x), Clamp16(std::int32_t(raster.y) * coef_y));
        }
        fixed_region = box.box();
        // Items that draw nothing leave the box inverted: as an empty picture.
        if (fixed_region.x1 > fixed_region.x2 || fixed_region.y1 > fixed_region.y2)
            fixed_region = Rect{0, 0, 0, 0};
    } else {
        fixed_region = Rect{0, 0, 0, 0};
    }
    const int xs = ResourceInt(*this, "XSpace", 0), ys = ResourceInt(*this, "YSpace", 0);
    auto grow = [&](Rect& r) {
        r = Rect{Clamp16(r.x1 - xs), Clamp16(r.y1 - ys), Clamp16(r.x2 + xs), Clamp16(r.y2 + ys)};
    };
    grow(fixed_region);
    extent = fixed_region;
    grow(extent);
    MapUpdate();
}

void PictureView::Centre() {
    MapUpdate();
    const int vw = visible.x2 - visible.x1 + 1, vh = visible.y2 - visible.y1 + 1;
    const int ew = extent.x2 - extent.x1 + 1, eh = extent.y2 - extent.y1 + 1;
    const int x = extent.x1 + (ew - vw) / 2, y = extent.y1 + (eh - vh) / 2;
    if (hscroll)
        ScrollSetH(hscroll, std::uint32_t(ew), std::uint32_t(vw >= ew ? 0 : (ew - vw) / 2), std::uint32_t(vw));
    if (vscroll)
        ScrollSetV(vscroll, std::uint32_t(eh), std::uint32_t(vh >= eh ? 0 : (eh - vh) / 2), std::uint32_t(vh));
    const Point d = MoveOrigin(x, y);
    if (d.x)
        ScrollPixelsX(d.x);
    if (d.y)
        ScrollPixelsY(d.y);
}

void PictureView::HandleEvent(Event& event) {
    GraphicView::HandleEvent(event);
    if (event.consumed)
        return;
    if (event.type == kEvMouseShape) {
        // Over a handle that a press would drag, the pointer says so.
        const bool grab = fixed == 0 && ms_ctrl != 0 &&
                          GrabControlPoint(*this, ScreenToPic(Point{event.x, event.y}), nullptr);
        MouseShape(grab ? ms_ctrl : mouse_shape);
        event.consumed = 1;
        return;
    }
    // Space with a button down stands for a double click of that button.
    if (event.type == kEvKey && event.key == ' ') {
        int x = 0, y = 0, buttons = 0;
        MouseRead(&x, &y, &buttons);
        if (buttons != 0) {
            event.type = kEvDoubleClick;
            // Event buttons are the driver's bits: 1 left, 2 right, 4 middle.
            event.button = (buttons & 1) ? 1 : (buttons & 2) ? 2 : 4;
            event.x = std::int16_t(x);
            event.y = std::int16_t(y);
        }
    }
    // Another button held shows the selection until it is let go.
    if (event.type == kEvMouseHeld && event.button != 1) {
        event.consumed = 1;
        SelectionHandles();
        for (Event e; !InputGone();) {
            e = Event{};
            if (EventGet(e) == kEvMouseUp)
                break;
        }
        SelectionHandles();
        return;
    }
    if (event.type == kEvDoubleClick) {
        event.consumed = 1;
        const Point at = ScreenToPic(Point{event.x, event.y});
        const bool want = event.button == 1;
        Prim* best = nullptr;
        if (rect_mode) {
            // By the outlines of the bounding rectangles, nearest first.
            int best_distance = 0;
            for (Prim* p = items.head; p; p = p->next) {
                if (!InMask(*p) || bool(p->selected) == want)
                    continue;
                const Rect b = PrimBoundingRect(*p, &plotter);
                const int w = (b.x2 - b.x1) / 2, h = (b.y2 - b.y1) / 2;
                const int cx = b.x1 + w, cy = b.y1 + h;
                const int d = std::abs(std::max(std::abs(at.x - cx) - w, std::abs(at.y - cy) - h));
                if (d <= disting && (!best || d < best_distance)) {
                    best = p;
                    best_distance = d;
                }
            }
        } else {
            // As every pick: the selection-type filter, then the lowest
            // priority within reach.
            best = PickNearest(*this, at, want ? 1 : 0);
        }
        if (best) {
            best->selected = want ? 1 : 0;
            ItemHandles(*best);
            RequestRefresh();
        }
    }
    // A press on a handle of a selected item drags that control point.
    if (event.type == kEvMouseDown && event.button == 1 && fixed == 0) {
        const Point at = ScreenToPic(Point{event.x, event.y});
        Prim* item = nullptr;
        if (ControlPoint* point = GrabControlPoint(*this, at, &item)) {
            event.consumed = 1;
            DragPoint(*this, *point, *item, at);
        }
    }
}

void PictureView::DrawGrid() {
    const int t = pic_visible.y1;
    for (int y = t - t % grid_dy; y < pic_visible.y2; y += grid_dy)
        port.HLine(port.clip.x1, port.clip.x2, PicToScreen(Point{pic_visible.x1, Clamp16(y)}).y,
                   grid_colour, 0);
    const int l = pic_visible.x1;
    for (int x = l - l % grid_dx; x < pic_visible.x2; x += grid_dx)
        port.VLine(PicToScreen(Point{Clamp16(x), pic_visible.y1}).x, port.clip.y1, port.clip.y2,
                   grid_colour, 0);
}

void PictureView::HandleDraw(const ControlPoint& p, int flag) {
    const Rect box{Clamp16(p.x - ctrl_dx), Clamp16(p.y - ctrl_dy), Clamp16(p.x + ctrl_dx),
                   Clamp16(p.y + ctrl_dy)};
    port.FrameRect(PicToScreen(box), (flag ? out_colour : handle_colour) ^ background, 0, true);
}

bool PictureView::HandleHit(const ControlPoint& p, int x, int y) const {
    return std::abs(p.x - x) <= ctrl_dx && std::abs(p.y - y) <= ctrl_dy;
}

void PictureView::SelectionHandles() {
    for (Prim* p = items.head; p; p = p->next)
        if (p->selected && InMask(*p))
            ItemHandles(*p);
}

void PictureView::ItemHandles(Prim& item) {
    if (RepaintHold() > 0)
        return;
    MouseHide(nullptr);
    for (ControlPoint* c = item.head; c; c = c->next)
        HandleDraw(*c, 0);
    MouseShow();
}

void PictureView::PaintBackground() {
    // Each item opens its own drawing so that its colour reaches the driver.
    port.Begin();
    if (!ViewPaintUnder || !ViewPaintUnder(*this))
        port.FillClip(background);
    if (grid)
        DrawGrid();
    port.End();
}

void PictureView::Paint(const Rect&, int, Window*) {
    const Rect clip = port.clip;
    const bool empty = port.clip_empty != 0;
    MapUpdate();
    port.clip = RectIntersect(port.clip, clip);
    port.clip_empty = empty || port.clip.empty() ? 1 : 0;
    if (port.clip_empty)
        return;
    // An editor may have left exclusive-or on: the background would cancel.
    port.xor_mode = 0;
    port.xor_colour = background;
    PaintBackground();
    // Measuring costs no drawing: items wholly outside the repainted area are
    // skipped, with a margin for line widths and pens.
    const Rect area = ScreenToPic(port.clip);
    const Rect near{Clamp16(area.x1 - 16 * coef_x), Clamp16(area.y1 - 16 * coef_y),
                    Clamp16(area.x2 + 16 * coef_x), Clamp16(area.y2 + 16 * coef_y)};
    BoxPlotter box(&plotter);
    for (Prim* p = NextInMask(items.head); p; p = NextInMask(p->next)) {
        box.Reset();
        p->Draw(box, 0);
        if (RectIntersect(box.box(), near).empty())
            continue;
        p->Draw(plotter, 0);
        if (rect_mode)
            port.FrameRect(PicToScreen(PrimBoundingRect(*p, &plotter)), p->colour & 15, 0, false);
    }
    for (Prim* p = items.head; p; p = p->next)
        if (p->selected && InMask(*p))
            ItemHandles(*p);
}

} // namespace mostrel::editor
