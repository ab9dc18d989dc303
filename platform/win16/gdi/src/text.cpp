// Text: fonts, measuring and drawing byte strings in code page 1252.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "device_context.h"
#include "font_engine.h"
#include "metafile.h"
#include "painter.h"
#include "win16/gdi_port.h"

using namespace win16;

namespace {

// Returns the selected font realised for the context's current scale, or null without a font
// object. The realisation is cached on the object together with the scale it was made for, and it
// is redone whenever either scale differs. Contexts at different scales that share one font
// therefore re-realise it in turn.
const RealFont* dc_font(const DeviceContext& dc) {
    GdiObject* o = find_object(dc.s.font, ObjectKind::Font);
    if (!o)
        return nullptr;
    const double sx = dc.scale_x(), sy = dc.scale_y();
    if (!o->realized || o->realized_sx != sx || o->realized_sy != sy) {
        o->realized = realize_font(o->font, sx, sy);
        o->realized_sx = sx;
        o->realized_sy = sy;
    }
    return o->realized.get();
}

// Device lengths in logical units, bounded: a tiny scale must not overflow them.
int to_logical_length(double v, double scale) {
    // Clamping before lround keeps the result within int: 1000 device pixels at a scale of 1e-9
    // would otherwise be 1e12 logical units.
    return int(std::lround(std::clamp(v / scale, double(-kCoordLimit), double(kCoordLimit))));
}
int logical_x(const DeviceContext& dc, int v) {
    return to_logical_length(v, dc.scale_x());
}
int logical_y(const DeviceContext& dc, int v) {
    return to_logical_length(v, dc.scale_y());
}

// The sum of the font's advances in device pixels; callers convert it with logical_x.
int text_width(RealFont& f, const char* text, int count) {
    int w = 0;
    for (int i = 0; i < count; ++i)
        w += f.advance(std::uint8_t(text[i]));
    return w;
}

// Caps the length of a client's string to what can be meant.
int length_of(const char* text, int count) {
    // A null text counts as empty, and counts are held to 0 through 65536.
    if (!text)
        return 0;
    return std::clamp(count, 0, 1 << 16);
}

// The left edge of a text of the given width whose reference point is at x.
[[gnu::always_inline]] inline int text_left(const DeviceContext& dc, int x, int width) {
    // Centred text starts half its width left of x, halved by integer division, so width 7 at x =
    // 100 starts at 97. Right-aligned text ends at x, and anything else starts at x. The 64-bit
    // sum is clamped back into coordinates.
    const UINT h = dc.s.text_align & (TA_CENTER | TA_RIGHT);
    return clamp_coord(h == TA_CENTER  ? std::int64_t(x) - width / 2
                       : h == TA_RIGHT ? std::int64_t(x) - width
                                       : x);
}

[[gnu::always_inline]] inline int text_baseline(const DeviceContext& dc, const RealFont* f, int y) {
    const int ascent = f ? f->ascent : 0, height = f ? f->height : 0;
    const UINT v = dc.s.text_align & TA_BASELINE;
    // y names the baseline, the bottom of the cell (so the baseline is raised by the descent), or
    // by default the top (so it is lowered by the ascent). With ascent 12 and height 16 at y =
    // 100, bottom gives 96 and top gives 112. With no font, y is the baseline.
    return v == TA_BASELINE ? y : v == TA_BOTTOM ? y - (height - ascent) : y + ascent;
}

void fill_text_background(DeviceContext& dc, int left, int top, int width, int height) {
    // The cell is filled with the background colour by copying, whatever raster operation the
    // context holds.
    FillSource bk = solid_source(dc, dc.s.bk_color);
    bk.rop2 = R2_COPYPEN;
    fill_region(dc, Region::rect(left, top, clamp_coord(std::int64_t(left) + width), top + height),
                bk);
}

// Puts a glyph's pixels whose box corner is at (gx, gy) in the ink, within the clip.
[[gnu::always_inline]] inline void paint_glyph(DeviceContext& dc, const Glyph& g, int gx, int gy,
                                               std::uint32_t ink) {
    const RECT& cb = dc.clip_box;
    // The fast path needs a surface, a box clip and the whole glyph box inside it, so no run needs
    // clipping.
    if (dc.surface && dc.clip_is_box && !g.runs.empty() && gx >= cb.left &&
        gx + g.width <= cb.right && gy >= cb.top && gy + g.height <= cb.bottom) {
        // A glyph wholly in a box clip: its runs go straight into the
        // pixels, its first and last rows marked as written once.
        host::FrameBuffer& surface = *dc.surface;
        surface.row(gy + g.runs.front().y);
        surface.row(gy + g.runs.back().y);
        // Runs are written through the surface data as one array: row gy + r.y at a stride of the
        // surface width, with each run's columns offset by gx.
        std::uint32_t* const pixels = const_cast<std::uint32_t*>(std::as_const(surface).data());
        const std::size_t stride = std::size_t(surface.width());
        for (const GlyphRun& r : g.runs) {
            std::uint32_t* row = pixels + std::size_t(gy + r.y) * stride + std::size_t(gx);
            for (int x = r.left; x < r.right; ++x)
                row[x] = ink;
        }
    } else if (dc.surface && gx < cb.right && gx + g.width > cb.left && gy < cb.bottom &&
               gy + g.height > cb.top)
        // Each run's pixels within the clip take the ink.
        for (const GlyphRun& r : g.runs) {
            const int sy = gy + r.y;
            if (sy < cb.top || sy >= cb.bottom)
                continue;
            const int a = std::max(gx + r.left, int(cb.left));
            const int b = std::min(gx + r.right, int(cb.right));
            if (a >= b)
                continue;
            // A box clip needs nothing beyond that cut. A region clip is tested pixel by pixel,
            // and the row is fetched only once one of its pixels is written.
            if (dc.clip_is_box) {
                std::uint32_t* row = dc.surface->row(sy);
                std::fill(row + a, row + b, ink);
                continue;
            }
            std::uint32_t* row = nullptr;
            for (int sx = a; sx < b; ++sx)
                if (dc.clip.contains(sx, sy)) {
                    if (!row)
                        row = dc.surface->row(sy);
                    row[sx] = ink;
                }
        }
}

// The underline and strike-out of a text drawn from left over width.
[[gnu::always_inline]] inline void paint_text_lines(DeviceContext& dc, const RealFont& f, int left,
                                                    int width, int baseline) {
    if (!f.underline && !f.strike_out)
        return;
    // Both lines take the text colour by copying, across the text's whole width, each
    // line_thickness tall. The underline sits underline_offset below the baseline and the
    // strike-out sits strike_offset above it.
    FillSource line = solid_source(dc, dc.s.text_color);
    line.rop2 = R2_COPYPEN;
    const int right = clamp_coord(std::int64_t(left) + width);
    if (f.underline) {
        int uy = baseline + f.underline_offset;
        fill_region(dc, Region::rect(left, uy, right, uy + f.line_thickness), line);
    }
    if (f.strike_out) {
        int sy = baseline - f.strike_offset;
        fill_region(dc, Region::rect(left, sy, right, sy + f.line_thickness), line);
    }
}

// Moves the current position past a text drawn from the surface point p.
void advance_position(DeviceContext& dc, POINT p, int width) {
    // Right-aligned text moves the position left by its width, and any other alignment moves it
    // right, measured from the reference point p rather than from the drawn left edge. The surface
    // point goes back to logical units with the origin removed, and only x changes.
    const bool right = (dc.s.text_align & (TA_CENTER | TA_RIGHT)) == TA_RIGHT;
    POINT end = dc.to_logical(
        clamp_coord(std::int64_t(p.x) + (right ? -width : width) - dc.origin.x), p.y - dc.origin.y);
    dc.s.position.x = end.x;
}

void draw_text(DeviceContext& dc, int x, int y, UINT options, const RECT* rect, const char* text,
               int count, const int* dx) {
    // f may be null; advances are then 0 and no glyph or line is drawn.
    auto* f = const_cast<RealFont*>(dc_font(dc));
    // The clip follows the surface before it is narrowed to the rectangle below,
    // and stays as it is to the end.
    dc.follow_surface();
    // With TA_UPDATECP the text starts at the current position, and x and y are ignored.
    POINT org = dc.s.text_align & TA_UPDATECP ? dc.s.position : POINT{x, y};
    POINT p = dc.to_surface(org.x, org.y);
    // Advances in device pixels.
    // Advances a client gives are kept within reason, so no sum can overflow.
    constexpr double kMaxAdvance = 1 << 16;
    // A short text's advances stay on the stack, each written before it is read.
    std::array<int, 64> short_adv;
    // Up to 64 advances use the stack array; a longer text gets the heap vector, which is
    // otherwise left empty.
    std::vector<int> long_adv(count > int(short_adv.size()) ? std::size_t(count) : 0, 0);
    int* adv = count > int(short_adv.size()) ? long_adv.data() : short_adv.data();
    std::int64_t sum = 0;
    for (int i = 0; i < count; ++i) {
        // A client's dx is in logical units and is scaled to device pixels; without dx, each
        // advance is the font's. With at most 65536 characters of at most 65536 pixels each, the
        // sum stays well inside int64 before clamp_coord.
        int a = dx ? int(std::clamp(dx[i] * dc.scale_x(), -kMaxAdvance, kMaxAdvance))
                   : (f ? f->advance(std::uint8_t(text[i])) : 0);
        adv[i] = a;
        sum += a;
    }
    int width = clamp_coord(sum);
    int left = text_left(dc, p.x, width);
    int ascent = f ? f->ascent : 0, height = f ? f->height : 0;
    int baseline = text_baseline(dc, f, p.y);
    int top = baseline - ascent;
    Region clip_rect;
    bool clipped = rect && (options & ETO_CLIPPED);
    // The rectangle is mapped to the surface and normalised with min and max, so a mapping that
    // flips an axis still yields a non-empty rectangle. ETO_OPAQUE fills it with the background
    // even when nothing is clipped to it and the text is empty.
    if (rect) {
        POINT a = dc.to_surface(rect->left, rect->top),
              b = dc.to_surface(rect->right, rect->bottom);
        clip_rect = Region::rect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                                 std::max(a.y, b.y));
        if (options & ETO_OPAQUE) {
            FillSource bk = solid_source(dc, dc.s.bk_color);
            bk.rop2 = R2_COPYPEN;
            fill_region(dc, clip_rect, bk);
        }
    }
    Region saved_clip;
    RECT saved_box = dc.clip_box;
    bool saved_is_box = dc.clip_is_box;
    // ETO_CLIPPED narrows the clip to the rectangle for the glyphs and lines. clip_box and
    // clip_is_box are recomputed with it because paint_glyph picks its path from them, and all
    // three are restored at the end.
    if (clipped) {
        saved_clip = dc.clip;
        dc.clip = dc.clip & clip_rect;
        dc.clip_box = dc.clip.box();
        dc.clip_is_box = dc.clip.kind() <= SIMPLEREGION;
    }
    // The text cell runs from ascent above the baseline for the font's height; it is filled only
    // in opaque mode and only when there is text.
    if (dc.s.bk_mode == OPAQUE && count > 0)
        fill_text_background(dc, left, top, width, height);
    std::uint32_t ink = device_pixel(dc, dc.s.text_color);
    if (f) {
        // The pen moves by the advances found above, which may come from dx instead of the glyphs.
        // Each glyph is placed at its left bearing from the pen and its top above the baseline.
        // The lines are drawn after the glyphs, across the summed width.
        std::int64_t pen = left;
        for (int i = 0; i < count; ++i) {
            const Glyph& g = f->glyph(std::uint8_t(text[i]));
            paint_glyph(dc, g, clamp_coord(pen + g.left), baseline - g.top, ink);
            pen += adv[i];
        }
        paint_text_lines(dc, *f, left, width, baseline);
    }
    if (clipped) {
        dc.clip = std::move(saved_clip);
        dc.clip_box = saved_box;
        dc.clip_is_box = saved_is_box;
    }
    if (dc.s.text_align & TA_UPDATECP)
        advance_position(dc, p, width);
}

// What draw_text does for each one-character text in turn, the character at i
// drawn at (cell_x(i), y): the font, the clip and the ink are the same for
// every cell, so they are found once.
template <class CellX>
void draw_cells(DeviceContext& dc, CellX cell_x, int y, const char* text, int count) {
    auto* f = const_cast<RealFont*>(dc_font(dc));
    dc.follow_surface();
    const std::uint32_t ink = device_pixel(dc, dc.s.text_color);
    const int ascent = f ? f->ascent : 0, height = f ? f->height : 0;
    for (int i = 0; i < count; ++i) {
        const std::uint8_t c = std::uint8_t(text[i]);
        // With TA_UPDATECP each cell starts where advance_position left the previous one, and
        // cell_x goes unused.
        const POINT p = dc.s.text_align & TA_UPDATECP
                            ? dc.to_surface(dc.s.position.x, dc.s.position.y)
                            : dc.to_surface(cell_x(i), y);
        // A glyph's advance is the one measuring gives: the glyph is needed anyway.
        const Glyph* g = f ? &f->glyph(c) : nullptr;
        const int width = clamp_coord(g ? g->advance : 0);
        const int left = text_left(dc, p.x, width);
        const int baseline = text_baseline(dc, f, p.y);
        // Unlike draw_text, each cell has its own background, glyph and lines, with no rectangle,
        // dx or clip change.
        if (dc.s.bk_mode == OPAQUE)
            fill_text_background(dc, left, baseline - ascent, width, height);
        if (g) {
            paint_glyph(dc, *g, clamp_coord(std::int64_t(left) + g->left), baseline - g->top, ink);
            paint_text_lines(dc, *f, left, width, baseline);
        }
        if (dc.s.text_align & TA_UPDATECP)
            advance_position(dc, p, width);
    }
}

} // namespace

HFONT CreateFontIndirect(const LOGFONT* lf) {
    if (!lf)
        return nullptr;
    // The face name is forced to end in a NUL whatever the caller passed. The scale-1 realisation
    // both checks that the font can be given and is kept, so a context at scale 1 reuses it in
    // dc_font.
    auto o = std::make_unique<GdiObject>();
    o->kind = ObjectKind::Font;
    o->font = *lf;
    o->font.lfFaceName[LF_FACESIZE - 1] = 0;
    // Refuse a font the host cannot give at all, rather than draw nothing later.
    o->realized = realize_font(o->font, 1, 1);
    if (!o->realized)
        return nullptr;
    o->realized_sx = o->realized_sy = 1;
    return reinterpret_cast<HFONT>(add_object(std::move(o)));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                 BYTE underline, BYTE strike_out, BYTE charset, BYTE out_precision,
                 BYTE clip_precision, BYTE quality, BYTE pitch_and_family, const char* face) {
    // LOGFONT is filled in field order. The zeroed face name stays terminated, since at most
    // LF_FACESIZE - 1 bytes are copied, and a null face leaves it empty.
    LOGFONT lf{height,         width,     escapement,       orientation, weight,
               italic,         underline, strike_out,       charset,     out_precision,
               clip_precision, quality,   pitch_and_family, {}};
    if (face)
        std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

BOOL TextOut(HDC h, int x, int y, const char* text, int count) {
    DeviceContext* dc = find_dc(h);
    // A negative count fails, as does a missing text with a non-zero count. A recording context
    // stores the position and the bytes instead of drawing.
    if (!dc || count < 0 || (count > 0 && !text))
        return FALSE;
    count = length_of(text, count);
    if (MetaRecorder* rec = dc->recorder.get()) {
        rec->add(MetaOp::TextOut, {x, y}, std::string(text ? text : "", std::size_t(count)));
        return TRUE;
    }
    draw_text(*dc, x, y, 0, nullptr, text, count, nullptr);
    return TRUE;
}

BOOL win16::TextOutCells(HDC h, int x, int y, int step, const char* text, int count) {
    DeviceContext* dc = find_dc(h);
    if (!dc || count < 0 || (count > 0 && !text))
        return FALSE;
    count = length_of(text, count);
    // Cell positions are computed in 64 bits and clamped to int, so a large step cannot wrap.
    auto cell_x = [&](int i) {
        return int(std::clamp<std::int64_t>(std::int64_t(x) + std::int64_t(step) * i,
                                            std::numeric_limits<int>::min(),
                                            std::numeric_limits<int>::max()));
    };
    // A recording context keeps each cell's call, as they would have come.
    if (dc->recorder) {
        // Each cell is recorded as its own one-byte TextOut.
        for (int i = 0; i < count; ++i)
            TextOut(h, cell_x(i), y, text + i, 1);
        return TRUE;
    }
    draw_cells(*dc, cell_x, y, text, count);
    return TRUE;
}

BOOL ExtTextOut(HDC h, int x, int y, UINT options, const RECT* rect, const char* text, UINT count,
                const int* dx) {
    DeviceContext* dc = find_dc(h);
    if (!dc || (count > 0 && !text))
        return FALSE;
    // The UINT count is capped at 65536 before it becomes an int, so a huge count cannot turn
    // negative.
    int n = length_of(text, int(std::min<UINT>(count, 1u << 16)));
    if (MetaRecorder* rec = dc->recorder.get()) {
        // The recorded arguments are x, y, options, then 1 or 0 for the rectangle, then its four
        // sides (zeros without one), then n dx values when dx is given. The text bytes are stored
        // alongside.
        std::vector<int> args{x, y, int(options), rect ? 1 : 0};
        RECT r = rect ? *rect : RECT{0, 0, 0, 0};
        args.insert(args.end(), {r.left, r.top, r.right, r.bottom});
        if (dx)
            args.insert(args.end(), dx, dx + n);
        rec->add(MetaOp::ExtTextOut, std::move(args),
                 std::string(text ? text : "", std::size_t(n)));
        return TRUE;
    }
    draw_text(*dc, x, y, options, rect, text, n, dx);
    return TRUE;
}

BOOL GetTextExtentPoint(HDC h, const char* text, int count, SIZE* size) {
    DeviceContext* dc = find_dc(h);
    if (!dc || !size)
        return FALSE;
    auto* f = const_cast<RealFont*>(dc_font(*dc));
    if (!f)
        return FALSE;
    // The width is the sum of device advances and the height is the font's, both turned into
    // logical units; a null text measures 0 wide.
    int n = length_of(text, count);
    *size = {logical_x(*dc, text_width(*f, text, n)), logical_y(*dc, f->height)};
    return TRUE;
}

DWORD GetTextExtent(HDC h, const char* text, int count) {
    SIZE s{};
    if (!GetTextExtentPoint(h, text, count, &s))
        return 0;
    // Width goes in the low word and height in the high word, each cut to 16 bits; the result is 0
    // on failure.
    return DWORD(MAKELONG(WORD(s.cx), WORD(s.cy)));
}

BOOL GetTextMetrics(HDC h, TEXTMETRIC* tm) {
    DeviceContext* dc = find_dc(h);
    if (!dc || !tm)
        return FALSE;
    const RealFont* f = dc_font(*dc);
    if (!f)
        return FALSE;
    *tm = {};
    // Descent is derived from the converted height and ascent, so the logical ascent and descent
    // add up to the height even when each is rounded.
    tm->tmHeight = logical_y(*dc, f->height);
    tm->tmAscent = logical_y(*dc, f->ascent);
    tm->tmDescent = tm->tmHeight - tm->tmAscent;
    tm->tmInternalLeading = logical_y(*dc, f->internal_leading);
    tm->tmExternalLeading = logical_y(*dc, f->external_leading);
    tm->tmAveCharWidth = logical_x(*dc, f->ave_width);
    tm->tmMaxCharWidth = logical_x(*dc, f->max_width);
    tm->tmWeight = f->weight;
    tm->tmItalic = f->italic;
    tm->tmUnderlined = f->underline;
    tm->tmStruckOut = f->strike_out;
    tm->tmFirstChar = f->symbol ? 32 : 32;
    tm->tmLastChar = 255;
    tm->tmDefaultChar = f->symbol ? 32 : 128;
    tm->tmBreakChar = 32;
    // Bit 0 set means a variable pitch, as the old structure had it.
    tm->tmPitchAndFamily = BYTE((f->fixed_pitch ? 0 : 1) | 4);
    tm->tmCharSet = f->symbol ? SYMBOL_CHARSET : ANSI_CHARSET;
    tm->tmDigitizedAspectX = tm->tmDigitizedAspectY = dc->logpixels;
    return TRUE;
}

BOOL GetCharWidth(HDC h, UINT first, UINT last, int* widths) {
    DeviceContext* dc = find_dc(h);
    // Only ranges within 0 to 255 with first not above last are accepted. widths must hold last -
    // first + 1 values, each a logical advance.
    if (!dc || !widths || first > last || last > 255)
        return FALSE;
    auto* f = const_cast<RealFont*>(dc_font(*dc));
    if (!f)
        return FALSE;
    for (UINT c = first; c <= last; ++c)
        widths[c - first] = logical_x(*dc, f->advance(std::uint8_t(c)));
    return TRUE;
}

int GetTextFace(HDC h, int count, char* face) {
    DeviceContext* dc = find_dc(h);
    const GdiObject* o = dc ? find_object(dc->s.font, ObjectKind::Font) : nullptr;
    if (!o || !face || count <= 0)
        return 0;
    // At most count - 1 bytes are copied and a NUL is added. The return value excludes the NUL, so
    // count 1 yields an empty name and returns 0.
    int n = std::min(count - 1, int(strnlen(o->font.lfFaceName, LF_FACESIZE)));
    std::memcpy(face, o->font.lfFaceName, std::size_t(n));
    face[n] = 0;
    return n;
}

int DrawText(HDC h, const char* text, int count, RECT* client_rect, UINT format) {
    DeviceContext* dc = find_dc(h);
    if (!dc || !client_rect || !text)
        return 0;
    // Work on a copy kept far from int overflow; DT_CALCRECT writes the result back.
    RECT box{clamp_coord(client_rect->left), clamp_coord(client_rect->top),
             clamp_coord(client_rect->right), clamp_coord(client_rect->bottom)};
    RECT* rect = &box;
    // A negative count means a NUL-terminated text, measured up to 65536 bytes.
    int n =
        count < 0 ? int(std::min<std::size_t>(std::strlen(text), 1 << 16)) : length_of(text, count);
    TEXTMETRIC tm{};
    // All layout below is in logical units, from these metrics and from GetTextExtentPoint.
    // Without a font, nothing is drawn and 0 is returned.
    if (!GetTextMetrics(h, &tm))
        return 0;
    int line_height = tm.tmHeight + (format & DT_EXTERNALLEADING ? tm.tmExternalLeading : 0);
    // Lines: split at line ends (unless single-line), then at spaces to fit the width.
    std::vector<std::string> lines;
    std::vector<int> underline_at; // byte index of the prefixed character, or -1
    std::string cur;
    int cur_mark = -1;
    // A failed measurement counts as 0 wide.
    auto extent = [&](std::string_view s) {
        SIZE size{0, 0};
        GetTextExtentPoint(h, s.data(), int(s.size()), &size);
        return size.cx;
    };
    // Tabs stop every eight average characters, or as many as DT_TABSTOP's high byte says.
    int tab_chars = format & DT_TABSTOP ? int((format >> 8) & 0xFF) : 8;
    // The product is held to at least 1, so the division at each tab never divides by zero. An
    // average width of 7 with 8 characters gives stops every 56 units.
    int tab = int(std::clamp<std::int64_t>(
        std::int64_t(tab_chars ? tab_chars : 8) * tm.tmAveCharWidth, 1, kCoordLimit));
    bool tabs = format & DT_EXPANDTABS;
    // Calls part(offset, piece) for the pieces between tabs; returns the line's width.
    auto pieces = [&](std::string_view s, auto&& part) {
        std::int64_t x = 0; // kept within the coordinate limit at each step
        for (std::size_t start = 0;;) {
            std::size_t t = tabs ? s.find('\t', start) : std::string_view::npos;
            std::string_view piece = s.substr(start, t == std::string_view::npos ? t : t - start);
            part(int(x), piece);
            x = clamp_coord(x + extent(piece));
            if (t == std::string_view::npos)
                return int(x);
            // A tab moves to the next stop strictly past x: from 60 with stops of 56 it goes to
            // 112, and from exactly 56 it also goes to 112. Without DT_EXPANDTABS the whole line
            // is one piece, and tabs are measured as characters.
            x = clamp_coord((x / tab + 1) * tab);
            start = t + 1;
        }
    };
    auto width = [&](std::string_view s) { return pieces(s, [](int, std::string_view) {}); };
    // Each line is stored with its prefix mark in step, so underline_at[i] belongs to lines[i].
    auto flush = [&] {
        lines.push_back(cur);
        underline_at.push_back(cur_mark);
        cur.clear();
        cur_mark = -1;
    };
    int box_w = rect->right - rect->left;
    for (int i = 0; i < n; ++i) {
        char c = text[i];
        // CR LF is one break, a lone CR or LF also breaks, and breaks in a row give empty lines.
        if (!(format & DT_SINGLELINE) && (c == '\n' || c == '\r')) {
            if (c == '\r' && i + 1 < n && text[i + 1] == '\n')
                ++i;
            flush();
            continue;
        }
        // '&&' keeps one '&'. A lone '&' is dropped and marks the next character's index, and a
        // later one replaces it. A trailing '&' marks past the line's end, which the drawing loop
        // skips.
        if (!(format & DT_NOPREFIX) && c == '&') {
            if (i + 1 < n && text[i + 1] == '&')
                ++i;
            else {
                cur_mark = int(cur.size());
                continue;
            }
        }
        cur += c;
        // Once the line outgrows the box, it is cut at its last space after the first byte; the
        // space is dropped, and the text after it starts the new line. With box_w 50 and 'ab cd'
        // measuring 55, 'ab' is flushed and 'cd' carries on. A line with no such space keeps
        // growing.
        if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE) && width(cur) > box_w) {
            std::size_t cut = cur.rfind(' ');
            if (cut != std::string::npos && cut > 0) {
                std::string rest = cur.substr(cut + 1);
                cur.resize(cut);
                // A mark past the space moves to the new line, shifted back by cut + 1. A mark
                // before the space stays with the flushed line, and a mark on the space itself is
                // lost.
                int mark = cur_mark >= int(cut) ? cur_mark - int(cut) - 1 : -1;
                if (mark >= 0)
                    cur_mark = -1;
                flush();
                cur = rest;
                cur_mark = mark;
            }
        }
    }
    // The last line is always flushed, so an empty text still counts as one line.
    flush();
    int total = line_height * int(lines.size());
    int widest = 0;
    for (const auto& l : lines)
        widest = std::max(widest, int(width(l)));
    if (format & DT_CALCRECT) {
        // DT_CALCRECT writes only the right and bottom back, computed from the clamped left and
        // top, and returns the height without drawing.
        client_rect->right = clamp_coord(std::int64_t(rect->left) + widest);
        client_rect->bottom = clamp_coord(std::int64_t(rect->top) + total);
        return total;
    }
    int y = rect->top;
    // Vertical centring and bottom alignment apply to single-line text only; otherwise lines start
    // at the top.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            y = rect->top + (rect->bottom - rect->top - line_height) / 2;
        else if (format & DT_BOTTOM)
            y = rect->bottom - line_height;
    }
    // Top-left alignment makes each call's x and y the cell corner computed here; the old
    // alignment is restored after the loop.
    UINT align = SetTextAlign(h, TA_LEFT | TA_TOP);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        int w = width(l);
        // Each line aligns on its own width, and DT_CENTER wins over DT_RIGHT.
        int x = format & DT_CENTER  ? rect->left + (box_w - w) / 2
                : format & DT_RIGHT ? rect->right - w
                                    : rect->left;
        // Each piece between tabs is drawn at its offset, clipped to the box unless DT_NOCLIP is
        // set.
        pieces(l, [&](int offset, std::string_view piece) {
            if (format & DT_NOCLIP)
                TextOut(h, x + offset, y, piece.data(), int(piece.size()));
            else
                ExtTextOut(h, x + offset, y, ETO_CLIPPED, rect, piece.data(), UINT(piece.size()),
                           nullptr);
        });
        // The prefixed character is underlined one unit below the baseline. The underline starts
        // at the tab-aware width of the text before it and spans the character's own width. It is
        // drawn with a temporary one-wide pen in the text colour, which is then deselected and
        // deleted.
        if (underline_at[i] >= 0 && underline_at[i] < int(l.size())) {
            int ux = x + width(std::string_view(l).substr(0, std::size_t(underline_at[i])));
            int uw = extent(std::string_view(l).substr(std::size_t(underline_at[i]), 1));
            HPEN pen = CreatePen(PS_SOLID, 1, GetTextColor(h));
            HPEN old = SelectObject(h, pen);
            MoveTo(h, ux, y + tm.tmAscent + 1);
            LineTo(h, ux + uw, y + tm.tmAscent + 1);
            SelectObject(h, old);
            DeleteObject(pen);
        }
        y += line_height;
    }
    SetTextAlign(h, align);
    // The return value is the text's height: the line count times the line height.
    return total;
}
