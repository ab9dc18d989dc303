#include "mostrel/screen_port.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "mostrel/attr_text.h"
#include "mostrel/font.h"
#include "mostrel/geometry.h"
#include "mostrel/graphics_driver.h"

namespace mostrel {

namespace {

ScreenShared gScreen;

// Uniform, so that spans are solid in the pen colour.
constexpr std::array<std::uint8_t, 64> kDefaultPattern{};

std::uint16_t StyleWord(int index) {
    return index >= 0 && index < int(kLineStyles.size()) ? kLineStyles[std::size_t(index)]
                                                         : kLineStyles[0];
}

std::uint16_t RotateLeft(std::uint16_t word, int n) {
    n &= 15;
    return n == 0 ? word : std::uint16_t(word << n | word >> (16 - n));
}

// Columns lo..hi (0 the leftmost) of a glyph row.
std::uint8_t ColumnMask(int lo, int hi) {
    return std::uint8_t((0xFFu >> lo) & (0xFFu << (7 - hi)));
}

// Cuts the segment a-b to min..max on one axis: the end with the smaller
// coordinate moves to min, the other to max, the other coordinate following
// the line; false when nothing is left.
bool ClipAxis(Point& a, Point& b, bool x_axis, int min, int max) {
    auto major = [&](Point& p) -> std::int16_t& { return x_axis ? p.x : p.y; };
    auto minor = [&](Point& p) -> std::int16_t& { return x_axis ? p.y : p.x; };
    Point* lo = major(a) <= major(b) ? &a : &b;
    Point* hi = lo == &a ? &b : &a;
    Point l = *lo, h = *hi;
    if (major(h) < min || major(l) > max)
        return false;
    if (major(l) < min) {
        minor(*lo) = Interpolate(major(l), std::int16_t(min), major(h), minor(l), minor(h));
        major(*lo) = std::int16_t(min);
    }
    if (major(h) > max) {
        minor(*hi) = Interpolate(major(l), std::int16_t(max), major(h), minor(l), minor(h));
        major(*hi) = std::int16_t(max);
    }
    return true;
}

bool ClipSegment(Point& a, Point& b, const Rect& clip) {
    return ClipAxis(a, b, true, clip.x1, clip.x2) && ClipAxis(a, b, false, clip.y1, clip.y2);
}

} // namespace

ScreenShared& Screen() {
    return gScreen;
}

Point GraphicObject::TextSize(const char*, int, int) {
    return {0, 0};
}

Point GraphicObject::AttrTextSize(const char*) {
    return {0, 0};
}

Point GraphicObject::PenSize(int) {
    return {0, 0};
}

void PortClip(ScreenPort& port, const Rect& rect) {
    port.clip = RectIntersect(rect, gScreen.display);
    port.clip_empty = port.clip.empty() ? 1 : 0;
}

void ScreenPort::DefaultPattern() {
    gScreen.driver->DrvFillPattern(kDefaultPattern);
}

bool ScreenPort::ApplyFill(int number) {
    GraphicsDriver& drv = *gScreen.driver;
    if (number >= 0 && number < kFillPatternBase) {
        DefaultPattern();
        drv.DrvPenColour(number);
        return true;
    }
    const std::size_t k = std::size_t(number - kFillPatternBase);
    if (number < 0 || k >= gScreen.fills.size())
        return false;
    drv.DrvFillPattern(gScreen.fills[k]);
    drv.DrvPenColour(15);
    return true;
}

void ScreenPort::FillRect(const Rect& rect, int number) {
    if (clip_empty || gScreen.driver == nullptr)
        return;
    const Rect r = RectIntersect(rect, clip);
    if (r.empty())
        return;
    if (ApplyFill(number)) {
        gScreen.driver->DrvRect(r.x1, r.y1, r.x2, r.y2, true);
        GroupPen();
    }
    DefaultPattern();
}

// Inside a group the driver's pen is the group's: an operation that set
// another for itself marks it lent, and the next line, curve or pen takes it
// back, so they keep the port's colour.
void ScreenPort::GroupPen() {
    if (nesting > 0)
        pen_lent = true;
}

void ScreenPort::TakeGroupPen() {
    if (!pen_lent)
        return;
    pen_lent = false;
    if (nesting > 0)
        gScreen.driver->DrvPenColour(xor_mode ? (colour ^ xor_colour) & 15 : colour & 15);
}

void ScreenPort::FillClip(int number) {
    FillRect(clip, number);
}

// A horizontal or vertical line: clipped, then a pixel, a styled line or a run.
void ScreenPort::StraightLine(bool vertical, int at, int from, int to, int line_colour,
                              int line_style) {
    const int at_min = vertical ? clip.x1 : clip.y1, at_max = vertical ? clip.x2 : clip.y2;
    const int min = vertical ? clip.y1 : clip.x1, max = vertical ? clip.y2 : clip.x2;
    if (clip_empty || gScreen.driver == nullptr || at < at_min || at > at_max)
        return;
    if (from > to)
        std::swap(from, to);
    if (to < min || from > max)
        return;
    from = std::max(from, min);
    to = std::min(to, max);
    GraphicsDriver& drv = *gScreen.driver;
    auto point = [&](int along) {
        return vertical ? Point{std::int16_t(at), std::int16_t(along)}
                        : Point{std::int16_t(along), std::int16_t(at)};
    };
    const Point a = point(from), b = point(to);
    if (from == to) {
        drv.DrvPutPixel(a.x, a.y, line_colour);
    } else if (line_style != 0) {
        drv.DrvLineStyle(StyleWord(line_style));
        drv.DrvPenColour(line_colour);
        drv.DrvMoveTo(a.x, a.y);
        drv.DrvLineTo(b.x, b.y);
        drv.DrvLineStyle(kLineStyles[0]);
        GroupPen();
    } else {
        drv.DrvMoveTo(a.x, a.y);
        drv.DrvRun(line_colour, to - from + 1, vertical ? 3 : 0);
    }
}

void ScreenPort::HLine(int x1, int x2, int y, int line_colour, int line_style) {
    StraightLine(false, y, x1, x2, line_colour, line_style);
}

void ScreenPort::VLine(int x, int y1, int y2, int line_colour, int line_style) {
    StraightLine(true, x, y1, y2, line_colour, line_style);
}

void ScreenPort::FrameRect(const Rect& r, int line_colour, int line_style, bool exclusive_or) {
    if (clip_empty || r.empty() || gScreen.driver == nullptr)
        return;
    if (line_style == 0)
        line_style = 9;
    if (exclusive_or)
        gScreen.driver->DrvWriteMode(3);
    HLine(r.x1, r.x2, r.y1, line_colour, line_style);
    if (r.y2 != r.y1)
        HLine(r.x1, r.x2, r.y2, line_colour, line_style);
    VLine(r.x1, r.y1, r.y2, line_colour, line_style);
    if (r.x2 != r.x1)
        VLine(r.x2, r.y1, r.y2, line_colour, line_style);
    // An exclusive-or group goes on writing in exclusive-or.
    if (exclusive_or)
        gScreen.driver->DrvWriteMode(nesting > 0 && xor_mode ? 3 : 0);
}

Point ScreenPort::TextSize(const char* text, int font, int length) {
    const FontDesc* f = FontGet(font);
    if (f == nullptr)
        return {-1, -1};
    if (length == 0 && text != nullptr)
        length = int(std::strlen(text));
    return {std::int16_t(8 * length - 1), std::int16_t(f->height - 1)};
}

void ScreenPort::DrawGlyphs(GraphicsDriver& drv, int x, int y, const std::uint8_t* codes, int count,
                            int row0, int row1, const FontDesc& f) {
    drv.DrvMoveTo(x, y);
    if (row0 == 0 && row1 == f.height - 1)
        drv.DrvText(std::span(codes, std::size_t(count)));
    else
        drv.DrvGlyphText(row0, row1 + 1, std::span(codes, std::size_t(count)));
}

void ScreenPort::Text(Point point, const char* text, int text_colour, int font, int length,
                      int justification) {
    if (clip_empty || text == nullptr || gScreen.driver == nullptr)
        return;
    const FontDesc* f = FontGet(font);
    // The driver takes glyphs of at most 32 rows.
    if (f == nullptr || f->height > 32)
        return;
    // A string ends at its zero even when the length says more.
    length = int(length <= 0 ? std::strlen(text) : strnlen(text, std::size_t(length)));
    const Point anchor = JustifyPoint(point, TextSize(text, font, length), justification);
    const auto* codes = reinterpret_cast<const std::uint8_t*>(text);
    while (length > 0 && codes[length - 1] == ' ')
        --length;
    int ax = anchor.x;
    while (length > 0 && *codes == ' ') {
        ++codes;
        --length;
        ax += 8;
    }
    if (length == 0)
        return;
    if (xor_mode)
        text_colour ^= xor_colour;
    const int ay = anchor.y, h = f->height;
    const int vx1 = std::max<int>(ax, clip.x1), vx2 = std::min<int>(ax + 8 * length - 1, clip.x2);
    const int vy1 = std::max<int>(ay, clip.y1), vy2 = std::min<int>(ay + h - 1, clip.y2);
    if (vx1 > vx2 || vy1 > vy2)
        return;
    const int row0 = vy1 - ay, row1 = vy2 - ay;
    int c0 = (vx1 - ax) / 8;
    int c1 = (vx2 - ax) / 8;
    GraphicsDriver& drv = *gScreen.driver;
    drv.DrvPenColour(text_colour);
    drv.DrvBackColour(-1);
    drv.DrvFont(std::span(f->glyph_base, 256u * h), h);
    const bool ranged = f->flags & kFontRangeOnly;
    auto exists = [&](std::uint8_t code) { return code >= f->first && code <= f->last; };
    // A glyph cut at the side: its visible columns and rows as a bitmap.
    auto partial = [&](int cell) {
        const std::uint8_t code = codes[cell];
        if (!exists(code))
            return;
        const int cx = ax + 8 * cell;
        const std::uint8_t mask = ColumnMask(std::max(vx1, cx) - cx, std::min(vx2, cx + 7) - cx);
        std::array<std::uint8_t, 32> rows{};
        const std::uint8_t* glyph = f->Glyph(code);
        for (int r = row0; r <= row1; ++r)
            rows[std::size_t(r)] = glyph[r] & mask;
        drv.DrvMoveTo(cx, ay);
        drv.DrvGlyphBitmap(row0, row1 + 1,
                           std::span<const std::uint8_t>(rows.data(), std::size_t(h)));
    };
    if (vx1 > ax + 8 * c0) {
        partial(c0);
        ++c0;
    }
    if (c1 >= c0 && vx2 < ax + 8 * c1 + 7) {
        partial(c1);
        --c1;
    }
    constexpr int kRunMax = 100;
    int cell = c0;
    while (cell <= c1) {
        if (ranged && !exists(codes[cell])) {
            ++cell;
            continue;
        }
        int end = cell;
        while (end <= c1 && end - cell < kRunMax && (!ranged || exists(codes[end])))
            ++end;
        DrawGlyphs(drv, ax + 8 * cell, ay, codes + cell, end - cell, row0, row1, *f);
        cell = end;
    }
    // A group stays transparent.
    if (nesting > 0)
        GroupPen();
    else
        drv.DrvBackColour(0);
}

namespace {

// Whether the line starting at p is a row of superscripts or subscripts: the
// word processor's rows above and below a line come back led by the marks
// 0xDA and 0xC0.
bool HalfRow(const char* p) {
    while (AttrSwitchIndex(std::uint8_t(*p)) >= 0)
        ++p;
    return std::uint8_t(*p) == 0xDA || std::uint8_t(*p) == 0xC0;
}

// From the top of one line to the top of the next. The attribute fonts are a
// line of text high: lines of text stand a whole glyph apart, so that none
// covers the next; a row of superscripts or subscripts stands half a line
// from the line it belongs to.
int LineStep(const char* line, const char* next) {
    return HalfRow(line) || HalfRow(next) ? 8 : 16;
}

} // namespace

Point ScreenPort::AttrTextSize(const char* text) {
    if (text == nullptr)
        return {-1, 7};
    int longest = 0, line = 0, top = 0;
    const char* line_start = text;
    AttrReadReset();
    AttrChar pair;
    for (const char* at = text; AttrReadChar(pair, at);) {
        if (pair.ch == '\n') {
            top += LineStep(line_start, at);
            line_start = at;
            line = 0;
        } else {
            longest = std::max(longest, ++line);
        }
    }
    // The last line is a whole glyph high.
    return {std::int16_t(8 * longest - 1), std::int16_t(top + 15)};
}

void ScreenPort::AttrText(Point point, const char* text, int justification) {
    if (text == nullptr)
        return;
    const Point anchor =
        justification != 0 ? JustifyPoint(point, AttrTextSize(text), justification) : point;
    const int attr_font = FontAttrFirst();
    // Runs longer than the buffer come in pieces, each drawn at its own cell.
    std::array<char, kAttrRunMax + 1> run_text;
    AttrReadReset();
    const char* at = text;
    const char* line_start = text;
    int top = anchor.y, column = 0;
    while (*at != 0 && top <= clip.y2) {
        const char* before = at;
        AttrChar next;
        const char* peek = at;
        if (!AttrReadChar(next, peek))
            break;
        const AttrRun run = AttrNextRun(at, run_text);
        if (run.length == 0) {
            if (next.ch == '\n') {
                top += LineStep(line_start, at);
                line_start = at;
                column = 0;
            } else {
                ++column; // a control character shows as a blank
            }
            if (at == before)
                break;
            continue;
        }
        // Lines wholly above the clip are not drawn.
        if (top + 15 >= clip.y1)
            Text({std::int16_t(anchor.x + 8 * column), std::int16_t(top)}, run_text.data(), colour,
                 attr_font + run.attr, run.length, 0);
        column += run.length;
    }
}

void ScreenPort::SetColour(int value) {
    colour = std::uint8_t(value);
    GroupPen();
}

void ScreenPort::SetLineStyle(int index) {
    style = StyleWord(index);
}

void ScreenPort::SetFill(int value) {
    fill = std::uint16_t(value);
}

void ScreenPort::MoveTo(Point point) {
    current = point;
    phase = 0;
}

void ScreenPort::ProjectOutside(Point p, Point t) {
    GraphicsDriver& drv = *gScreen.driver;
    // The rows, within the clip, of the part of p-t beyond the edge x.
    auto rows_beyond = [&](int edge, bool left, int& first, int& last) {
        auto outside = [&](Point q) { return left ? q.x < edge : q.x > edge; };
        if (!outside(p) && !outside(t))
            return false;
        int ya = p.y, yb = t.y;
        if (!outside(p))
            ya = Interpolate(p.x, std::int16_t(edge), t.x, p.y, t.y);
        if (!outside(t))
            yb = Interpolate(p.x, std::int16_t(edge), t.x, p.y, t.y);
        first = std::max<int>({std::min(ya, yb), clip.y1, 0});
        last = std::min<int>({std::max(ya, yb), clip.y2, GraphicsDriver::kSpanRows - 1});
        return first <= last;
    };
    int first = 0, last = 0;
    if (rows_beyond(clip.x1, true, first, last)) {
        if (gScreen.region) {
            drv.DrvMoveTo(clip.x1 - 1, first);
            drv.DrvLineTo(clip.x1 - 1, last);
        } else {
            drv.DrvSpanLeft(first, last - first + 1, clip.x1);
        }
    }
    if (rows_beyond(clip.x2, false, first, last)) {
        if (gScreen.region) {
            drv.DrvMoveTo(clip.x2 + 1, first);
            drv.DrvLineTo(clip.x2 + 1, last);
        } else {
            drv.DrvSpanRight(first, last - first + 1, clip.x2);
        }
    }
}

void ScreenPort::LineTo(Point t) {
    const Point p = current;
    current = t;
    const bool x_major = std::abs(t.x - p.x) > std::abs(t.y - p.y);
    auto along = [&](Point a, Point b) {
        return x_major ? std::abs(b.x - a.x) : std::abs(b.y - a.y);
    };
    if (gScreen.driver == nullptr) {
        phase = std::uint8_t((phase + along(p, t)) & 15);
        return;
    }
    GraphicsDriver& drv = *gScreen.driver;
    Point a = p, b = t;
    // A line that only touches the clip still shows its one pixel there.
    const bool drawn = !clip_empty && !(p == t) && ClipSegment(a, b, clip);
    if (gScreen.polygon > 0 && !clip_empty)
        ProjectOutside(p, t);
    if (!drawn) {
        phase = std::uint8_t((phase + along(p, t)) & 15);
        return;
    }
    phase = std::uint8_t((phase + along(p, a)) & 15);
    drv.DrvLineStyle(RotateLeft(style, phase));
    // The driver's point may have been moved by other drawing since the last
    // line, so the start is always given.
    drv.DrvMoveTo(a.x, a.y);
    Begin();
    TakeGroupPen();
    if (xor_mode && a == last_end)
        drv.DrvPutPixel(a.x, a.y, (colour ^ xor_colour) & 15);
    drv.DrvLineTo(b.x, b.y);
    last_end = b;
    drv.DrvMoveTo(b.x, b.y);
    End();
    phase = std::uint8_t((phase + along(a, t)) & 15);
}

void ScreenPort::Begin() {
    if (gScreen.suspended > 0 || gScreen.driver == nullptr)
        return;
    if (++nesting != 1)
        return;
    GraphicsDriver& drv = *gScreen.driver;
    last_end = kNoLineEnd;
    if (xor_mode) {
        drv.DrvWriteMode(3);
        drv.DrvPenColour((colour ^ xor_colour) & 15);
    } else {
        drv.DrvWriteMode(0);
        drv.DrvPenColour(colour & 15);
    }
    drv.DrvBackColour(-1);
}

void ScreenPort::End() {
    if (gScreen.suspended > 0 || gScreen.driver == nullptr || nesting == 0)
        return;
    if (--nesting != 0)
        return;
    pen_lent = false;
    gScreen.driver->DrvWriteMode(0);
    gScreen.driver->DrvBackColour(0);
}

void ScreenPort::PolyBegin() {
    if (gScreen.driver != nullptr && gScreen.polygon++ == 0)
        gScreen.driver->DrvPolyBegin();
}

void ScreenPort::PolyEnd() {
    PolyEndWith(fill);
}

void ScreenPort::PolyEndWith(int number) {
    if (gScreen.driver == nullptr || gScreen.polygon == 0 || --gScreen.polygon != 0)
        return;
    GraphicsDriver& drv = *gScreen.driver;
    drv.DrvBackColour(xor_colour);
    if (xor_mode) {
        drv.DrvWriteMode(0);
        ApplyFill(xor_colour);
    } else {
        ApplyFill(number);
    }
    drv.DrvPolyFill();
    if (xor_mode) {
        drv.DrvPenColour((colour ^ xor_colour) & 15);
        drv.DrvWriteMode(3);
    } else {
        GroupPen();
    }
    DefaultPattern();
    drv.DrvBackColour(-1);
}

void ScreenPort::Conic(Point centre, int a, int b, int c, std::int64_t f, Point start, Point end) {
    if (gScreen.driver == nullptr)
        return;
    GraphicsDriver& drv = *gScreen.driver;
    drv.DrvLineStyle(style);
    const bool whole = start == end;
    Begin();
    TakeGroupPen();
    drv.DrvConicArc(centre, std::int16_t(a), std::int16_t(b), std::int16_t(c), f, clip,
                    whole ? Point{} : start, whole ? Point{} : end);
    // A boundary arc bounds the rows of its ends too: at an end on the
    // curve's extreme the tracer may leave that row out, which would then be
    // filled out to the edge of the clip.
    if (gScreen.region && !whole)
        for (Point p : {start, end}) {
            const Point at{std::int16_t(centre.x + p.x), std::int16_t(centre.y + p.y)};
            if (RectContains(clip, at)) {
                drv.DrvMoveTo(at.x, at.y);
                drv.DrvLineTo(at.x, at.y);
            }
        }
    End();
}

void ScreenPort::RegionBegin(int side) {
    if (gScreen.driver == nullptr)
        return;
    gScreen.driver->DrvRegionBegin(side);
    gScreen.polygon = 1;
    gScreen.region = 1;
}

void ScreenPort::RegionEnd(int first_row, int last_row) {
    RegionEndWith(first_row, last_row, fill);
}

void ScreenPort::RegionEndWith(int first_row, int last_row, int number) {
    if (gScreen.driver == nullptr)
        return;
    GraphicsDriver& drv = *gScreen.driver;
    gScreen.polygon = 0;
    gScreen.region = 0;
    drv.DrvBackColour(xor_colour);
    ApplyFill(number);
    drv.DrvRegionFill(std::max<int>({first_row, clip.y1, 0}),
                      std::min<int>({last_row, clip.y2, GraphicsDriver::kSpanRows - 1}), clip.x1, clip.x2);
    GroupPen();
    DefaultPattern();
    drv.DrvBackColour(-1);
}

Point ScreenPort::PenSize(int pen) {
    if (pen < 0 || std::size_t(pen) >= gScreen.pen_width.size() ||
        std::size_t(pen) >= gScreen.pen_height.size())
        return {0, 0};
    return {gScreen.pen_width[std::size_t(pen)], gScreen.pen_height[std::size_t(pen)]};
}

void ScreenPort::Pen(Point point, int pen) {
    if (gScreen.driver == nullptr || clip_empty)
        return;
    const Point size = PenSize(pen);
    const int w = std::min<int>(size.x, 8), h = size.y;
    if (w <= 0 || h <= 0)
        return;
    const int x0 = point.x - w / 2, y0 = point.y - h / 2;
    const int vx1 = std::max<int>(x0, clip.x1), vx2 = std::min<int>(x0 + w - 1, clip.x2);
    const int vy1 = std::max<int>(y0, clip.y1), vy2 = std::min<int>(y0 + h - 1, clip.y2);
    if (vx1 > vx2 || vy1 > vy2)
        return;
    std::size_t offset = 0;
    for (int k = 0; k < pen; ++k)
        offset += gScreen.pen_height[std::size_t(k)];
    const std::uint8_t mask = ColumnMask(vx1 - x0, vx2 - x0);
    std::vector<std::uint8_t> rows(std::size_t(h), 0);
    for (int r = vy1 - y0; r <= vy2 - y0; ++r) {
        const std::size_t at = offset + std::size_t(r);
        rows[std::size_t(r)] = at < gScreen.pen_rows.size() ? gScreen.pen_rows[at] & mask : 0;
    }
    GraphicsDriver& drv = *gScreen.driver;
    TakeGroupPen();
    // Only the pen's own pixels: an opaque background would paint the rest
    // of its 8-pixel rows, past the clip.
    drv.DrvBackColour(-1);
    drv.DrvMoveTo(x0, y0);
    drv.DrvGlyphBitmap(vy1 - y0, vy2 - y0 + 1, rows);
    if (nesting == 0)
        drv.DrvBackColour(0);
}

} // namespace mostrel
