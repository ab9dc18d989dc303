/*
 * Keeps the table of device contexts and each one's drawing state: the selected pen, brush and
 * font, colours, modes, mapping and clip. It implements the calls that create, save, restore,
 * query and change that state. Every selection of an object, in the current state or any saved
 * one, is counted in the object's selected field through hold. So creation, saving, restoring,
 * deletion and let_go_of must add and subtract in pairs. Mapping runs through the window and
 * viewport origins and extents, which fix_mapping rewrites whenever the mode or an isotropic
 * extent changes. update_clip rebuilds the drawing clip from the visible area, the surface size
 * and the selected clip region. On a recording context, most setters also add a metafile record.
 */
#include "device_context.h"

#include <cmath>
#include <cstdlib>

#include "metafile.h"
#include "printer.h"
#include "win16/surface_dc.h"

namespace win16 {

namespace {



// The size of the screen as the window layer last described it.
SIZE g_screen{640, 480};

// Rounds num/den to nearest, halves away from zero, after making den positive. For example, 7/2
// gives 4, -7/2 gives -4 and 5/-2 gives -3. The callers divide by extents, and set_point refuses
// zero extents.
std::int64_t div_round(std::int64_t num, std::int64_t den) {
    if (den < 0) {
        num = -num;
        den = -den;
    }
    return num >= 0 ? (num + den / 2) / den : -((-num + den / 2) / den);
}

// Moves v from one origin and extent to another, in 64 bits, then clamps. With from_org 0,
// from_ext 254, to_org 0 and to_ext 96, v = 254 maps to 96.
int map(int v, int from_org, int from_ext, int to_org, int to_ext) {
    return clamp_coord(to_org + div_round((std::int64_t(v) - from_org) * to_ext, from_ext));
}

// Handles that find_object does not know are skipped.
void hold(const void* h, int delta) {
    if (GdiObject* o = find_object(h))
        o->selected += delta;
}

void hold_state(const DcState& s, int delta) {
    hold(s.pen, delta);
    hold(s.brush, delta);
    hold(s.font, delta);
}

// Each half is cut to 16 bits: (-1, 2) packs to 0x0002FFFF.
DWORD pack(int x, int y) {
    return DWORD(MAKELONG(WORD(x), WORD(y)));
}

} // namespace

// An HDC is the id from new_handle_id cast to a pointer, and the table is keyed by that id.
constinit HandleTable<DeviceContext> g_dcs;

DeviceContext::DeviceContext() = default;
DeviceContext::~DeviceContext() = default;

POINT DeviceContext::to_device_scaled(int x, int y) const {
    return {map(x, s.window_org.x, s.window_ext.x, s.viewport_org.x, s.viewport_ext.x),
            map(y, s.window_org.y, s.window_ext.y, s.viewport_org.y, s.viewport_ext.y)};
}

// In MM_TEXT both extents are 1, so the conversion is a plain shift between origins with no
// division.
POINT DeviceContext::to_logical(int x, int y) const {
    if (s.map_mode == MM_TEXT)
        return {clamp_coord(std::int64_t(x) - s.viewport_org.x + s.window_org.x),
                clamp_coord(std::int64_t(y) - s.viewport_org.y + s.window_org.y)};
    return {map(x, s.viewport_org.x, s.viewport_ext.x, s.window_org.x, s.window_ext.x),
            map(y, s.viewport_org.y, s.viewport_ext.y, s.window_org.y, s.window_ext.y)};
}

// clip_surface records the surface size used, so RestoreDC can tell when the clip must be rebuilt.
// The selected clip region is shifted by origin before it is intersected. clip_is_box is true for
// an empty or single-rectangle result.
void DeviceContext::update_clip() {
    clip_surface = surface ? SIZE{surface->width(), surface->height()} : SIZE{0, 0};
    // A rectangle seen through a rectangle, the common case (a window's context
    // with a clip rectangle): the overlap of the three rectangles, as below.
    if (surface && visible.kind() == SIMPLEREGION && (!s.clip || s.clip->kind() == SIMPLEREGION)) {
        const RECT v = visible.box();
        RECT a{std::max(v.left, 0), std::max(v.top, 0), std::min(v.right, clip_surface.cx),
               std::min(v.bottom, clip_surface.cy)};
        if (s.clip) {
            const RECT c = s.clip->box();
            a = {std::max(a.left, clamp_coord(std::int64_t(c.left) + origin.x)),
                 std::max(a.top, clamp_coord(std::int64_t(c.top) + origin.y)),
                 std::min(a.right, clamp_coord(std::int64_t(c.right) + origin.x)),
                 std::min(a.bottom, clamp_coord(std::int64_t(c.bottom) + origin.y))};
        }
        clip.set_rect(a.left, a.top, a.right, a.bottom);
        clip_box = clip.box();
        clip_is_box = true;
        return;
    }
    // With no surface, nothing is drawable and the clip is empty.
    Region area = visible;
    if (surface)
        area = area & Region::rect(0, 0, surface->width(), surface->height());
    else
        area = {};
    if (s.clip) {
        Region c = *s.clip;
        c.offset(origin.x, origin.y);
        area = area & c;
    }
    clip = std::move(area);
    clip_box = clip.box();
    clip_is_box = clip.kind() <= SIMPLEREGION;
}

HDC add_dc(std::unique_ptr<DeviceContext> dc) {
    std::uintptr_t id = new_handle_id();
    g_dcs.insert(id, std::move(dc));
    return reinterpret_cast<HDC>(id);
}

int live_device_contexts() {
    return int(g_dcs.size());
}

// Releases the holds of every state above keep, newest first.
void drop_saved_states(DeviceContext& dc, std::size_t keep) {
    while (dc.saved.size() > keep) {
        hold_state(dc.saved.back(), -1);
        dc.saved.pop_back();
    }
}

// Any slot, current or saved, that holds one of objects gets the stock default instead, with the
// counts moved: pens become BLACK_PEN, brushes WHITE_BRUSH and fonts SYSTEM_FONT.
void let_go_of(DeviceContext& dc, const std::vector<HGDIOBJ>& objects) {
    auto replace = [&](auto& slot, int stock) {
        using H = std::remove_reference_t<decltype(slot)>;
        for (HGDIOBJ o : objects)
            if (reinterpret_cast<HGDIOBJ>(slot) == o) {
                hold(slot, -1);
                slot = reinterpret_cast<H>(GetStockObject(stock));
                hold(slot, 1);
            }
    };
    auto fix = [&](DcState& s) {
        replace(s.pen, BLACK_PEN);
        replace(s.brush, WHITE_BRUSH);
        replace(s.font, SYSTEM_FONT);
    };
    fix(dc.s);
    for (DcState& s : dc.saved)
        fix(s);
}

// Each of the three defaults is counted once for this state.
void init_dc_state(DeviceContext& dc) {
    dc.s = DcState{};
    dc.s.pen = reinterpret_cast<HPEN>(GetStockObject(BLACK_PEN));
    dc.s.brush = reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    dc.s.font = reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    hold_state(dc.s, 1);
}

// For example, with MM_LOENGLISH and logpixels 96, window extents are 100,100 and viewport extents
// 96,-96. Logical (100, 100) then lands 96 pixels right of and 96 above the viewport origin. The
// isotropic case turns window 100x100 with viewport 200x50 into viewport 50x50: sx = 2 is greater
// than sy = 0.5, so x becomes round(100 * 0.5).
void fix_mapping(DeviceContext& dc) {
    DcState& s = dc.s;
    int units = 0;
    switch (s.map_mode) {
    case MM_LOMETRIC:
        units = 254;
        break;
    case MM_HIMETRIC:
        units = 2540;
        break;
    case MM_LOENGLISH:
        units = 100;
        break;
    case MM_HIENGLISH:
        units = 1000;
        break;
    case MM_TWIPS:
        units = 1440;
        break;
    case MM_TEXT:
        s.window_ext = s.viewport_ext = {1, 1};
        return;
    case MM_ISOTROPIC: {
        // Equal units on both axes: the viewport shrinks on the axis that would
        // otherwise get the larger unit.
        double sx = std::fabs(double(s.viewport_ext.x) / s.window_ext.x);
        double sy = std::fabs(double(s.viewport_ext.y) / s.window_ext.y);
        if (sx > sy) {
            int v = int(std::lround(std::fabs(double(s.window_ext.x)) * sy));
            s.viewport_ext.x = (s.viewport_ext.x < 0 ? -1 : 1) * std::max(1, v);
        } else if (sy > sx) {
            int v = int(std::lround(std::fabs(double(s.window_ext.y)) * sx));
            s.viewport_ext.y = (s.viewport_ext.y < 0 ? -1 : 1) * std::max(1, v);
        }
        return;
    }
    // MM_ANISOTROPIC keeps whatever extents were set.
    default:
        return;
    }
    // Metric modes: units per inch against the device's pixels per inch, y upwards.
    s.window_ext = {units, units};
    s.viewport_ext = {dc.logpixels, -dc.logpixels};
}

// The state is initialised before the handle exists, but the visible area is set after, because
// SetSurfaceDCVisible finds the context by handle.
HDC CreateSurfaceDC(host::FrameBuffer& surface, POINT origin, std::span<const RECT> visible) {
    auto dc = std::make_unique<DeviceContext>();
    dc->kind = DcKind::Surface;
    dc->surface = &surface;
    g_screen = {surface.width(), surface.height()};
    init_dc_state(*dc);
    HDC h = add_dc(std::move(dc));
    SetSurfaceDCVisible(h, origin, visible);
    return h;
}

// Rectangles are clamped and joined into one region. Handles of other kinds are ignored.
void SetSurfaceDCVisible(HDC h, POINT origin, std::span<const RECT> visible) {
    DeviceContext* dc = find_dc(h);
    if (!dc || dc->kind != DcKind::Surface)
        return;
    dc->origin = {clamp_coord(origin.x), clamp_coord(origin.y)};
    Region v;
    for (const RECT& r : visible)
        v = v | Region::rect(clamp_coord(r.left), clamp_coord(r.top), clamp_coord(r.right),
                             clamp_coord(r.bottom));
    dc->visible = std::move(v);
    dc->update_clip();
}

SIZE screen_size() {
    return g_screen;
}

// Made once and marked stock, so selecting it never sets its selected count and DeleteDC leaves it
// alone. Every fresh memory context shares it.
HBITMAP default_bitmap() {
    static HBITMAP bitmap = [] {
        HBITMAP b = CreateBitmap(1, 1, 1, 1, nullptr);
        find_object(b, ObjectKind::Bitmap)->stock = true;
        return b;
    }();
    return bitmap;
}

} // namespace win16

using namespace win16;

namespace {

// Applies a state change to a context, recording it on metafile contexts.
template <class R, class F> R with_dc(HDC h, R fail, F f) {
    DeviceContext* dc = find_dc(h);
    return dc ? f(*dc) : fail;
}

MetaRecorder* rec(DeviceContext& dc) {
    return dc.recorder.get();
}

} // namespace

// A null source is allowed. A non-null one must exist but is not otherwise read, so the new
// context starts from default state.
HDC CreateCompatibleDC(HDC source) {
    DeviceContext* src = source ? find_dc(source) : nullptr;
    if (source && !src)
        return nullptr;
    auto dc = std::make_unique<DeviceContext>();
    dc->kind = DcKind::Memory;
    init_dc_state(*dc);
    // A fresh memory context holds the shared 1 x 1 monochrome bitmap.
    dc->bitmap = default_bitmap();
    dc->surface = &find_object(dc->bitmap, ObjectKind::Bitmap)->bitmap.pixels;
    dc->mono = true;
    dc->visible = Region::rect(0, 0, 1, 1);
    dc->update_clip();
    return add_dc(std::move(dc));
}

// Releases every hold of the current and saved states. A non-stock bitmap in a memory context is
// marked free so another memory context may select it.
BOOL DeleteDC(HDC h) {
    DeviceContext* dc = find_dc(h);
    if (!dc)
        return FALSE;
    hold_state(dc->s, -1);
    for (const DcState& s : dc->saved)
        hold_state(s, -1);
    if (dc->kind == DcKind::Memory) {
        if (GdiObject* bm = find_object(dc->bitmap, ObjectKind::Bitmap); bm && !bm->stock)
            bm->bitmap.selected = 0;
    }
    g_dcs.extract(reinterpret_cast<std::uintptr_t>(h));
    return TRUE;
}

namespace {

// Puts handle, whose object o was found already, in a context's slot and
// gives the one it held.
template <class H>
[[gnu::always_inline]] inline HGDIOBJ swap_selected(H& slot, HGDIOBJ handle, GdiObject* o) {
    HGDIOBJ old = reinterpret_cast<HGDIOBJ>(slot);
    if (old == handle)
        return old;
    hold(old, -1);
    ++o->selected; // no second look-up
    slot = reinterpret_cast<H>(handle);
    return old;
}

// What SelectObject does for a region or a bitmap, or on a recording context.
[[gnu::noinline]] HGDIOBJ select_other(HDC h, DeviceContext* dc, HGDIOBJ handle, GdiObject* o) {
    auto swap = [&](auto& slot) { return swap_selected(slot, handle, o); };
    // Regions are not recorded here. The Region case hands them to SelectClipRgn.
    if (MetaRecorder* r = rec(*dc); r && o->kind != ObjectKind::Region)
        record_select(*r, handle);
    switch (o->kind) {
    case ObjectKind::Pen:
        return swap(dc->s.pen);
    case ObjectKind::Brush:
        return swap(dc->s.brush);
    case ObjectKind::Font:
        return swap(dc->s.font);
    case ObjectKind::Region:
        return reinterpret_cast<HGDIOBJ>(std::intptr_t(SelectClipRgn(h, HRGN(handle))));
    case ObjectKind::Bitmap: {
        // Only memory contexts take bitmaps; any other context gets null and stays unchanged.
        if (dc->kind != DcKind::Memory)
            return nullptr;
        HBITMAP old = dc->bitmap;
        if (reinterpret_cast<HGDIOBJ>(old) == handle)
            return handle;
        // Refused with no change while another memory context holds this bitmap. The stock default
        // bitmap may be shared.
        if (o->bitmap.selected > 0 && !o->stock)
            return nullptr; // a bitmap is in one memory context at a time
        GdiObject* prev = find_object(old, ObjectKind::Bitmap);
        if (!o->stock)
            o->bitmap.selected = 1;
        dc->bitmap = HBITMAP(handle);
        dc->surface = &o->bitmap.pixels;
        // The context's depth and drawable area follow the new bitmap: 1-bit pixels make it
        // monochrome.
        dc->mono = o->bitmap.bits_pixel == 1;
        dc->visible = Region::rect(0, 0, o->bitmap.pixels.width(), o->bitmap.pixels.height());
        dc->update_clip();
        if (prev && !prev->stock)
            prev->bitmap.selected = 0;
        return reinterpret_cast<HGDIOBJ>(old);
    }
    default:
        return nullptr;
    }
}

} // namespace

// Recording contexts also go through select_other, so their selections are recorded.
HGDIOBJ SelectObject(HDC h, HGDIOBJ handle) {
    DeviceContext* dc = find_dc(h);
    GdiObject* o = find_object(handle);
    if (!dc || !o)
        return nullptr;
    // Pens, brushes and fonts on a drawing context, by far the most selected:
    // a swap of handles, with no call.
    const bool drawn =
        o->kind == ObjectKind::Pen || o->kind == ObjectKind::Brush || o->kind == ObjectKind::Font;
    if (!drawn || dc->recorder) [[unlikely]]
        return select_other(h, dc, handle, o);
    auto swap = [&](auto& slot) { return swap_selected(slot, handle, o); };
    return o->kind == ObjectKind::Pen     ? swap(dc->s.pen)
           : o->kind == ObjectKind::Brush ? swap(dc->s.brush)
                                          : swap(dc->s.font);
}

int SaveDC(HDC h) {
    return with_dc(h, 0, [&](DeviceContext& dc) {
        if (MetaRecorder* r = rec(dc))
            r->add(MetaOp::SaveDC, {});
        // The copy shares the selected objects, so each is counted once more.
        dc.saved.push_back(dc.s);
        hold_state(dc.s, 1);
        return int(dc.saved.size());
    });
}

BOOL RestoreDC(HDC h, int which) {
    return with_dc(h, FALSE, [&](DeviceContext& dc) {
        if (MetaRecorder* r = rec(dc))
            r->add(MetaOp::RestoreDC, {which});
        int n = int(dc.saved.size());
        // k counts from the oldest save: with n = 3, which = -1 gives 3. The call is recorded even
        // when k is then refused.
        int k = which < 0 ? n + 1 + which : which;
        if (k < 1 || k > n)
            return FALSE;
        hold_state(dc.s, -1);
        for (int i = n - 1; i >= k; --i)
            hold_state(dc.saved[std::size_t(i)], -1);
        // Most saves only bracket a change of pens and fonts: the clip then stands.
        const bool same_clip = dc.s.clip == dc.saved[std::size_t(k - 1)].clip;
        dc.s = std::move(dc.saved[std::size_t(k - 1)]);
        dc.saved.resize(std::size_t(k - 1));
        const SIZE size = dc.surface ? SIZE{dc.surface->width(), dc.surface->height()} : SIZE{0, 0};
        // The clip is rebuilt too if the surface size changed since the last update_clip.
        if (!same_clip || size.cx != dc.clip_surface.cx || size.cy != dc.clip_surface.cy)
            dc.update_clip();
        return TRUE;
    });
}

int GetDeviceCaps(HDC h, int index) {
    DeviceContext* dc = find_dc(h);
    if (!dc)
        return 0;
    SIZE res = dc->kind == DcKind::Printer && dc->surface
                   ? SIZE{dc->surface->width(), dc->surface->height()}
                   : screen_size();
    // Converts pixels to millimetres at the context's pixels per inch: 640 pixels at 96 give
    // round(169.33) = 169.
    auto mm = [&](int px) { return int(std::lround(px * 25.4 / dc->logpixels)); };
    switch (index) {
    case DRIVERVERSION:
        return 0x030A;
    case TECHNOLOGY:
        return dc->recorder                  ? DT_METAFILE
               : dc->kind == DcKind::Printer ? DT_RASPRINTER
                                             : DT_RASDISPLAY;
    case HORZRES:
        return res.cx;
    case VERTRES:
        return res.cy;
    case HORZSIZE:
        return mm(res.cx);
    case VERTSIZE:
        return mm(res.cy);
    case LOGPIXELSX:
    case LOGPIXELSY:
        return dc->logpixels;
    case BITSPIXEL:
        // Colour surfaces keep 32-bit pixels, as do the bitmaps made for them.
        return dc->mono ? 1 : 32;
    case PLANES:
        return 1;
    case NUMCOLORS:
        return dc->mono ? 2 : -1;
    case NUMPENS:
    case NUMBRUSHES:
        return -1;
    case ASPECTX:
    case ASPECTY:
        return 10;
    case ASPECTXY:
        return 14;
    default:
        return 0;
    }
}

DWORD GetDCOrg(HDC h) {
    return with_dc(h, DWORD(0), [](DeviceContext& dc) { return pack(dc.origin.x, dc.origin.y); });
}

// An invalid value returns 0, stores nothing and is not recorded. A valid one is recorded after
// being stored. A returned 0 can also be a real old value, such as black.
#define WIN16_STATE_SETTER(Name, Type, field, valid)                                               \
    Type Name(HDC h, Type value) {                                                                 \
        DeviceContext* dc = find_dc(h);                                                            \
        if (!dc || !(valid))                                                                       \
            return Type(0);                                                                        \
        const Type old = Type(dc->s.field);                                                        \
        dc->s.field = decltype(dc->s.field)(value);                                                \
        if (MetaRecorder* r = rec(*dc)) [[unlikely]]                                               \
            record_numbers(*r, MetaOp::Name, {int(value)});                                        \
        return old;                                                                                \
    }
WIN16_STATE_SETTER(SetROP2, int, rop2, value >= R2_BLACK && value <= R2_WHITE)
WIN16_STATE_SETTER(SetBkMode, int, bk_mode, value == TRANSPARENT || value == OPAQUE)
WIN16_STATE_SETTER(SetBkColor, COLORREF, bk_color, true)
WIN16_STATE_SETTER(SetTextColor, COLORREF, text_color, true)
WIN16_STATE_SETTER(SetPolyFillMode, int, fill_mode, value == ALTERNATE || value == WINDING)
WIN16_STATE_SETTER(SetTextAlign, UINT, text_align, true)
#undef WIN16_STATE_SETTER

int GetROP2(HDC h) {
    return with_dc(h, 0, [](DeviceContext& dc) { return dc.s.rop2; });
}
int GetBkMode(HDC h) {
    return with_dc(h, 0, [](DeviceContext& dc) { return dc.s.bk_mode; });
}
COLORREF GetBkColor(HDC h) {
    return with_dc(h, COLORREF(0), [](DeviceContext& dc) { return dc.s.bk_color; });
}
COLORREF GetTextColor(HDC h) {
    return with_dc(h, COLORREF(0), [](DeviceContext& dc) { return dc.s.text_color; });
}
int GetPolyFillMode(HDC h) {
    return with_dc(h, 0, [](DeviceContext& dc) { return dc.s.fill_mode; });
}
UINT GetTextAlign(HDC h) {
    return with_dc(h, UINT(0), [](DeviceContext& dc) { return dc.s.text_align; });
}

// The record keeps the coordinates as given; only the stored origin is masked.
DWORD SetBrushOrg(HDC h, int x, int y) {
    return with_dc(h, DWORD(0), [&](DeviceContext& dc) {
        if (MetaRecorder* r = rec(dc))
            r->add(MetaOp::SetBrushOrg, {x, y});
        POINT old = dc.s.brush_org;
        dc.s.brush_org = {x & 7, y & 7};
        return pack(old.x, old.y);
    });
}

// Mapping.

int SetMapMode(HDC h, int mode) {
    // Out-of-range modes return 0 unrecorded. Repeating the current mode is recorded but rewrites
    // no extents.
    return with_dc(h, 0, [&](DeviceContext& dc) {
        if (mode < MM_TEXT || mode > MM_ANISOTROPIC)
            return 0;
        if (MetaRecorder* r = rec(dc))
            r->add(MetaOp::SetMapMode, {mode});
        int old = dc.s.map_mode;
        if (old == mode)
            return old;
        dc.s.map_mode = mode;
        if (mode == MM_ISOTROPIC || mode == MM_ANISOTROPIC) {
            // Leaving a fixed mode keeps its scale until the extents are set.
            if (old == MM_TEXT)
                dc.s.window_ext = dc.s.viewport_ext = {1, 1};
        }
        fix_mapping(dc);
        return old;
    });
}

int GetMapMode(HDC h) {
    return with_dc(h, 0, [](DeviceContext& dc) { return dc.s.map_mode; });
}

namespace {

enum class Pt { WindowOrg, WindowExt, ViewportOrg, ViewportExt };

// Any value other than the first three selects the viewport extent.
POINT& field(DcState& s, Pt which) {
    switch (which) {
    case Pt::WindowOrg:
        return s.window_org;
    case Pt::WindowExt:
        return s.window_ext;
    case Pt::ViewportOrg:
        return s.viewport_org;
    default:
        return s.viewport_ext;
    }
}

// Sets (or offsets) one of the four mapping points; false when refused.
bool set_point(HDC h, Pt which, MetaOp op, int x, int y, bool offset, POINT* old) {
    DeviceContext* dc = find_dc(h);
    if (!dc)
        return false;
    bool ext = which == Pt::WindowExt || which == Pt::ViewportExt;
    POINT& p = field(dc->s, which);
    if (old)
        *old = p;
    if (ext) {
        // Extents change only in the scalable modes and are never zero.
        if (dc->s.map_mode != MM_ISOTROPIC && dc->s.map_mode != MM_ANISOTROPIC)
            return false;
        if (x == 0 || y == 0)
            return false;
    }
    if (MetaRecorder* r = rec(*dc))
        r->add(op, {x, y});
    if (offset)
        p = {clamp_coord(std::int64_t(p.x) + x), clamp_coord(std::int64_t(p.y) + y)};
    else
        p = {clamp_coord(x), clamp_coord(y)};
    if (ext && dc->s.map_mode == MM_ISOTROPIC)
        fix_mapping(*dc);
    return true;
}

// A refused change returns 0.
DWORD set_point_packed(HDC h, Pt which, MetaOp op, int x, int y, bool offset) {
    POINT old{};
    return set_point(h, which, op, x, y, offset, &old) ? pack(old.x, old.y) : 0;
}

DWORD get_point(HDC h, Pt which) {
    DeviceContext* dc = find_dc(h);
    if (!dc)
        return 0;
    POINT p = field(dc->s, which);
    return pack(p.x, p.y);
}

} // namespace

DWORD SetWindowOrg(HDC h, int x, int y) {
    return set_point_packed(h, Pt::WindowOrg, MetaOp::SetWindowOrg, x, y, false);
}
DWORD SetWindowExt(HDC h, int x, int y) {
    return set_point_packed(h, Pt::WindowExt, MetaOp::SetWindowExt, x, y, false);
}
DWORD SetViewportOrg(HDC h, int x, int y) {
    return set_point_packed(h, Pt::ViewportOrg, MetaOp::SetViewportOrg, x, y, false);
}
DWORD SetViewportExt(HDC h, int x, int y) {
    return set_point_packed(h, Pt::ViewportExt, MetaOp::SetViewportExt, x, y, false);
}
DWORD OffsetWindowOrg(HDC h, int x, int y) {
    return set_point_packed(h, Pt::WindowOrg, MetaOp::OffsetWindowOrg, x, y, true);
}
DWORD OffsetViewportOrg(HDC h, int x, int y) {
    return set_point_packed(h, Pt::ViewportOrg, MetaOp::OffsetViewportOrg, x, y, true);
}
DWORD GetWindowOrg(HDC h) {
    return get_point(h, Pt::WindowOrg);
}
DWORD GetWindowExt(HDC h) {
    return get_point(h, Pt::WindowExt);
}
DWORD GetViewportOrg(HDC h) {
    return get_point(h, Pt::ViewportOrg);
}
DWORD GetViewportExt(HDC h) {
    return get_point(h, Pt::ViewportExt);
}

BOOL SetWindowOrgEx(HDC h, int x, int y, POINT* old) {
    return set_point(h, Pt::WindowOrg, MetaOp::SetWindowOrg, x, y, false, old);
}
BOOL SetViewportOrgEx(HDC h, int x, int y, POINT* old) {
    return set_point(h, Pt::ViewportOrg, MetaOp::SetViewportOrg, x, y, false, old);
}
BOOL OffsetWindowOrgEx(HDC h, int x, int y, POINT* old) {
    return set_point(h, Pt::WindowOrg, MetaOp::OffsetWindowOrg, x, y, true, old);
}
BOOL OffsetViewportOrgEx(HDC h, int x, int y, POINT* old) {
    return set_point(h, Pt::ViewportOrg, MetaOp::OffsetViewportOrg, x, y, true, old);
}
BOOL SetWindowExtEx(HDC h, int x, int y, SIZE* old) {
    POINT p{};
    bool ok = set_point(h, Pt::WindowExt, MetaOp::SetWindowExt, x, y, false, &p);
    if (old)
        *old = {p.x, p.y};
    return ok;
}
BOOL SetViewportExtEx(HDC h, int x, int y, SIZE* old) {
    POINT p{};
    bool ok = set_point(h, Pt::ViewportExt, MetaOp::SetViewportExt, x, y, false, &p);
    if (old)
        *old = {p.x, p.y};
    return ok;
}

namespace {
// The scale is recorded once, as the Scale op with its four numbers. The recorder is moved out
// while the extent is set, so the inner Set call adds no second record. In a mode that refuses
// extents, the record still stays but 0 is returned.
DWORD scale_ext(HDC h, Pt which, MetaOp op, int xn, int xd, int yn, int yd) {
    DeviceContext* dc = find_dc(h);
    if (!dc || xd == 0 || yd == 0)
        return 0;
    POINT p = field(dc->s, which);
    std::int64_t x = std::int64_t(p.x) * xn / xd, y = std::int64_t(p.y) * yn / yd;
    if (MetaRecorder* r = rec(*dc)) {
        r->add(op, {xn, xd, yn, yd});
        r->records.back().op =
            which == Pt::WindowExt ? MetaOp::ScaleWindowExt : MetaOp::ScaleViewportExt;
    }
    auto saved = std::move(dc->recorder);
    DWORD old = set_point_packed(h, which, op, clamp_coord(x), clamp_coord(y), false);
    dc->recorder = std::move(saved);
    return old;
}
} // namespace

DWORD ScaleWindowExt(HDC h, int xn, int xd, int yn, int yd) {
    return scale_ext(h, Pt::WindowExt, MetaOp::SetWindowExt, xn, xd, yn, yd);
}
DWORD ScaleViewportExt(HDC h, int xn, int xd, int yn, int yd) {
    return scale_ext(h, Pt::ViewportExt, MetaOp::SetViewportExt, xn, xd, yn, yd);
}

BOOL DPtoLP(HDC h, POINT* points, int count) {
    DeviceContext* dc = find_dc(h);
    if (!dc || !points || count < 0)
        return FALSE;
    for (int i = 0; i < count; ++i)
        points[i] = dc->to_logical(points[i].x, points[i].y);
    return TRUE;
}

BOOL LPtoDP(HDC h, POINT* points, int count) {
    DeviceContext* dc = find_dc(h);
    if (!dc || !points || count < 0)
        return FALSE;
    for (int i = 0; i < count; ++i)
        points[i] = dc->to_device(points[i].x, points[i].y);
    return TRUE;
}
