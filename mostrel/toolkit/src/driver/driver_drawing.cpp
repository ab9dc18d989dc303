// The drawing commands of the graphics driver: pixels, lines, spans, bars, runs,
// patterns, text and glyph strips, images and block moves.
#include <algorithm>
#include <vector>

#include "driver_impl.h"

namespace mostrel {

namespace {
constexpr std::uint16_t kPatternCache = kPatternCacheOffset;
constexpr std::uint16_t kPatternSegment = kDisplaySegment;

// The right-edge mask of a span ending (inclusive) at pixel x.
constexpr std::uint8_t right_mask(int x) { return std::uint8_t(0xFF00 >> ((x & 7) + 1)); }

std::uint16_t rotate_left(std::uint16_t v, int n) {
    n &= 15;
    return n ? std::uint16_t(v << n | v >> (16 - n)) : v;
}
} // namespace

// ---- Plotters --------------------------------------------------------------------

void GraphicsDriver::Impl::record(GraphicsDriver& d, int x, int y) {
    if (y < 0 || y >= kSpanRows)
        return;
    const auto i = std::size_t(y);
    const int v = std::clamp(x, -32767, 32767);
    d.span_lo_ = std::min(d.span_lo_, y);
    d.span_hi_ = std::max(d.span_hi_, y);
    switch (d.recorder_) {
    case kPolygonEdges:
        d.left_[i] = std::int16_t(std::min<int>(d.left_[i], v));
        d.right_[i] = std::int16_t(std::max<int>(d.right_[i], v));
        break;
    case kRegionLeft:
        d.left_[i] = std::int16_t(std::max<int>(d.left_[i], v + 1));
        break;
    case kRegionRight:
        d.right_[i] = std::int16_t(std::min<int>(d.right_[i], v - 1));
        break;
    default:
        break;
    }
}

void GraphicsDriver::Impl::style_step(GraphicsDriver& d) {
    if (d.state_.styled)
        d.state_.running_style = rotate_left(d.state_.running_style, 1);
}

void GraphicsDriver::Impl::plot(GraphicsDriver& d, int x, int y) {
    if (d.recorder_ != kDraw) {
        record(d, x, y);
        return;
    }
    DrvState& s = d.state_;
    if (!s.styled) {
        put(d, x, y, s.pen);
        return;
    }
    s.running_style = rotate_left(s.running_style, 1);
    if (s.running_style & 1)
        put(d, x, y, s.pen);
    else if (!s.transparent)
        put(d, x, y, s.background);
}

void GraphicsDriver::Impl::line(GraphicsDriver& d, int x0, int y0, int x1, int y1) {
    const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    const int sx = x1 >= x0 ? 1 : -1, sy = y1 >= y0 ? 1 : -1;
    const bool x_major = dx >= dy;
    const int major = x_major ? dx : dy, minor = x_major ? dy : dx;
    int e = 2 * minor - major;
    int x = x0, y = y0;
    for (int i = 0; i <= major; ++i) {
        plot(d, x, y);
        if (e < 0) {
            (x_major ? x : y) += x_major ? sx : sy;
            e += 2 * minor;
        } else {
            x += sx;
            y += sy;
            e += 2 * (minor - major);
        }
    }
}

void GraphicsDriver::Impl::polyline(GraphicsDriver& d, std::span<const std::int16_t> points,
                                    std::size_t n) {
    DrvState& s = d.state_;
    s.running_style = s.style;
    int x = s.position.x, y = s.position.y;
    for (std::size_t i = 0; i < n; ++i) {
        const int nx = points[2 * i], ny = points[2 * i + 1];
        // The joint pixel was plotted twice by the last segment and is plotted again
        // now: two steps back keep the dashes running on.
        if (i > 0 && s.styled)
            s.running_style = rotate_left(s.running_style, 14);
        line(d, x, y, nx, ny);
        plot(d, nx, ny);
        x = nx;
        y = ny;
    }
}

// ---- Spans and bars --------------------------------------------------------------

void GraphicsDriver::Impl::solid_span(GraphicsDriver& d, int y, int x1, int x2, int colour) {
    if (x1 > x2)
        return;
    const int bx1 = x1 >> 3, bx2 = x2 >> 3;
    const std::uint16_t base = std::uint16_t(y * d.state_.bytes_per_line);
    const std::uint8_t lm = kLeftMask[x1 & 7], rm = right_mask(x2);
    if (bx1 == bx2) {
        bit_mask(d, lm & rm);
        latch_write(d, std::uint16_t(base + bx1), colour);
        return;
    }
    bit_mask(d, lm);
    latch_write(d, std::uint16_t(base + bx1), colour);
    if (bx2 - bx1 > 1) {
        bit_mask(d, 0xFF);
        for (int b = bx1 + 1; b < bx2; ++b)
            latch_write(d, std::uint16_t(base + b), colour);
    }
    bit_mask(d, rm);
    latch_write(d, std::uint16_t(base + bx2), colour);
}

void GraphicsDriver::Impl::pattern_span(GraphicsDriver& d, int y, int x1, int x2) {
    DrvState& s = d.state_;
    if (s.transparent || x1 > x2)
        return;
    begin_draw_replace(d);
    const int row = y & 7;
    const std::uint8_t* colours = s.pattern.data() + row * 8;
    // Whole bytes: from the first byte that starts at or after x1 to the last that
    // ends at or before x2.
    const int first_whole = (x1 + 7) >> 3;
    const int last_whole = ((x2 + 1) >> 3) - 1;
    auto pixels = [&](int from, int to) {
        for (int x = from; x <= to; ++x)
            put(d, x, y, colours[x & 7]);
    };
    if (first_whole > last_whole) {
        pixels(x1, x2);
    } else {
        pixels(x1, first_whole * 8 - 1);
        gc(d, 5, 0x01);
        const std::uint16_t base = std::uint16_t(y * s.bytes_per_line);
        const std::uint16_t ws = s.write_segment;
        const std::uint16_t cache = std::uint16_t(kPatternCache + row);
        for (int b = first_whole; b <= last_whole; ++b) {
            d.m_.read8(kPatternSegment, cache);
            d.m_.write8(ws, std::uint16_t(base + b), 0);
        }
        gc(d, 5, 0x02);
        select_bit_mask(d);
        pixels((last_whole + 1) * 8, x2);
    }
    begin_draw(d);
}

void GraphicsDriver::Impl::span(GraphicsDriver& d, int y, int x1, int x2) {
    if (d.state_.patterned)
        pattern_span(d, y, x1, x2);
    else
        solid_span(d, y, x1, x2, d.state_.pen);
}

void GraphicsDriver::Impl::bar(GraphicsDriver& d, int x1, int y1, int x2, int y2) {
    begin_draw(d);
    if (d.state_.patterned) {
        for (int y = y1; y <= y2; ++y)
            pattern_span(d, y, x1, x2);
    } else {
        // By byte columns: one bit mask per column.
        const int bx1 = x1 >> 3, bx2 = x2 >> 3;
        const int bpl = d.state_.bytes_per_line;
        const int pen = d.state_.pen;
        for (int b = bx1; b <= bx2; ++b) {
            std::uint8_t mask = 0xFF;
            if (b == bx1)
                mask &= kLeftMask[x1 & 7];
            if (b == bx2)
                mask &= right_mask(x2);
            bit_mask(d, mask);
            for (int y = y1; y <= y2; ++y)
                latch_write(d, std::uint16_t(y * bpl + b), pen);
        }
    }
    end_draw(d);
}

void GraphicsDriver::Impl::reset_spans(GraphicsDriver& d, int left, int right) {
    const auto l = std::int16_t(left), r = std::int16_t(right);
    if (d.spans_bounded_ && l == d.span_reset_left_ && r == d.span_reset_right_) {
        if (d.span_lo_ <= d.span_hi_) {
            std::fill(d.left_.begin() + d.span_lo_, d.left_.begin() + d.span_hi_ + 1, l);
            std::fill(d.right_.begin() + d.span_lo_, d.right_.begin() + d.span_hi_ + 1, r);
        }
    } else {
        d.left_.fill(l);
        d.right_.fill(r);
    }
    d.spans_bounded_ = true;
    d.span_reset_left_ = l;
    d.span_reset_right_ = r;
    d.span_lo_ = kSpanRows;
    d.span_hi_ = -1;
}

void GraphicsDriver::Impl::fill_spans(GraphicsDriver& d, int first, int last) {
    first = std::max(first, 0);
    last = std::min(last, kSpanRows - 1);
    if (d.spans_bounded_) {
        first = std::max(first, d.span_lo_);
        last = std::min(last, d.span_hi_);
    }
    for (int y = first; y <= last; ++y) {
        const auto i = std::size_t(y);
        if (d.left_[i] <= d.right_[i])
            span(d, y, d.left_[i], d.right_[i]);
    }
}

void GraphicsDriver::Impl::fill_pattern(GraphicsDriver& d, std::span<const std::uint8_t> pattern) {
    DrvState& s = d.state_;
    for (int i = 0; i < 64; ++i)
        s.pattern[std::size_t(i)] = pattern[std::size_t(i)] & 15;
    s.patterned = !std::all_of(s.pattern.begin(), s.pattern.end(),
                               [&](std::uint8_t c) { return c == s.pattern[0]; });
    if (!s.patterned)
        return;
    // The rows wait in display memory beyond the pages, so that whole bytes of a
    // patterned span come from one latch load.
    // One write per colour of a row: the pixels of that colour form the bit mask.
    begin_draw_replace(d);
    for (int row = 0; row < 8; ++row) {
        const std::uint16_t off = std::uint16_t(kPatternCache + row);
        const std::uint8_t* colours = s.pattern.data() + row * 8;
        int done = 0;
        for (int x = 0; x < 8; ++x) {
            if (done & kBitMask[x])
                continue;
            int mask = 0;
            for (int k = x; k < 8; ++k)
                if (colours[k] == colours[x])
                    mask |= kBitMask[k];
            done |= mask;
            bit_mask(d, mask);
            d.m_.read8(kPatternSegment, off);
            d.m_.write8(kPatternSegment, off, colours[x]);
        }
    }
    end_draw(d);
}

void GraphicsDriver::Impl::run(GraphicsDriver& d, int colour, int length, int direction) {
    DrvState& s = d.state_;
    s.pen = colour & 15;
    if (length <= 0)
        return;
    int x = s.position.x, y = s.position.y;
    if (s.patterned && direction == 1)
        direction = 0;
    begin_draw(d);
    switch (direction) {
    case 0:
        span(d, y, x, x + length - 1);
        x += length;
        break;
    case 1:
        span(d, y, x - length, x - 1);
        x -= length;
        break;
    case 2:
    case 3: {
        const int from = direction == 2 ? y - length : y;
        bit_mask(d, kBitMask[x & 7]);
        for (int row = from; row < from + length; ++row)
            latch_write(d, offset(d, x, row), s.pen);
        y += direction == 2 ? -length : length;
        break;
    }
    default:
        break;
    }
    end_draw(d);
    s.position = {std::int16_t(x), std::int16_t(y)};
}

// ---- Text --------------------------------------------------------------------------

void GraphicsDriver::Impl::glyph_row(GraphicsDriver& d, int x, int y, int bits) {
    const DrvState& s = d.state_;
    const std::uint16_t off = offset(d, x, y);
    const int shift = x & 7;
    auto part = [&](std::uint16_t at, int set, int mask) {
        if (set & mask) {
            bit_mask(d, set & mask);
            latch_write(d, at, s.pen);
        }
        if (!s.transparent && (~set & mask)) {
            bit_mask(d, ~set & mask);
            latch_write(d, at, s.background);
        }
    };
    if (shift == 0) {
        part(off, bits, 0xFF);
    } else {
        part(off, bits >> shift, kLeftMask[shift]);
        part(std::uint16_t(off + 1), (bits << (8 - shift)) & 0xFF, ~kLeftMask[shift] & 0xFF);
    }
}

void GraphicsDriver::Impl::text(GraphicsDriver& d, std::span<const std::uint8_t> codes, int first,
                                int last, bool advance) {
    DrvState& s = d.state_;
    if (codes.empty())
        return;
    const int h = s.font_height;
    first = std::max(first, 0);
    last = std::min(last, h);
    begin_draw(d);
    const int x = s.position.x, y = s.position.y;
    for (std::size_t k = 0; k < codes.size(); ++k) {
        const std::size_t base = std::size_t(codes[k]) * std::size_t(h);
        for (int row = first; row < last; ++row) {
            // A glyph table shorter than its codes leaves those glyphs blank.
            if (base + std::size_t(row) >= d.font_.size())
                break;
            glyph_row(d, x + 8 * int(k), y + row, d.font_[base + std::size_t(row)]);
        }
    }
    end_draw(d);
    if (advance)
        s.position.x = std::int16_t(x + 8 * int(codes.size()));
}

// ---- Pixels and images --------------------------------------------------------------

int GraphicsDriver::Impl::get_pixel(GraphicsDriver& d, int x, int y) {
    gc(d, 5, 0x08);
    const std::uint16_t off = offset(d, x, y);
    const std::uint8_t bit = kBitMask[x & 7];
    int colour = 15;
    for (int k = 0; k < 15; ++k) {
        gc(d, 2, k);
        if (d.m_.read8(d.state_.read_segment, off) & bit) {
            colour = k;
            break;
        }
    }
    gc(d, 2, 0);
    end_draw(d);
    return colour & d.state_.plane_display_mask;
}

void GraphicsDriver::Impl::get_image(GraphicsDriver& d, int w, int h, std::span<std::uint8_t> out,
                                     bool packed) {
    if (w <= 0 || h <= 0)
        return;
    const std::size_t pixels = std::size_t(w) * std::size_t(h);
    if (out.size() < (packed ? (pixels + 1) / 2 : pixels))
        return;
    const int x0 = d.state_.position.x, y0 = d.state_.position.y;
    if (packed) {
        std::fill(out.begin(), out.begin() + std::ptrdiff_t((pixels + 1) / 2), 0);
        std::size_t i = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x, ++i)
                out[i / 2] |= std::uint8_t(get_pixel(d, x0 + x, y0 + y) << ((i & 1) ? 0 : 4));
        return;
    }
    std::fill(out.begin(), out.begin() + std::ptrdiff_t(pixels), 0);
    for (int p = 0; p < 4; ++p) {
        gc(d, 4, p);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int px = x0 + x;
                if (d.m_.read8(d.state_.read_segment, offset(d, px, y0 + y)) & kBitMask[px & 7])
                    out[std::size_t(y) * std::size_t(w) + std::size_t(x)] |= std::uint8_t(1 << p);
            }
    }
    gc(d, 4, 0);
}

void GraphicsDriver::Impl::put_image(GraphicsDriver& d, int w, int h,
                                     std::span<const std::uint8_t> in, bool packed) {
    if (w <= 0 || h <= 0)
        return;
    const std::size_t pixels = std::size_t(w) * std::size_t(h);
    if (in.size() < (packed ? (pixels + 1) / 2 : pixels))
        return;
    const DrvState& s = d.state_;
    const int x0 = s.position.x, y0 = s.position.y;
    begin_draw(d);
    std::size_t i = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x, ++i) {
            const int c = packed ? (in[i / 2] >> ((i & 1) ? 0 : 4)) & 15 : in[i] & 15;
            if (s.transparent && c == s.pen)
                continue;
            put(d, x0 + x, y0 + y, c);
        }
    end_draw(d);
}

// ---- Block moves -----------------------------------------------------------------------

void GraphicsDriver::Impl::block_move(GraphicsDriver& d, int sx, int sy, int dx, int dy, int w,
                                      int h) {
    const DrvState& s = d.state_;
    if (s.transparent || w <= 0 || h <= 0)
        return;
    const int bpl = s.bytes_per_line;
    const std::uint16_t rs = s.read_segment, ws = s.write_segment;
    pc::Machine& m = d.m_;
    // Overlapping areas: rows bottom-up when moving down, bytes right to left when
    // moving right.
    const bool up = dy > sy, leftward = dx > sx;
    auto row_at = [&](int i) { return up ? h - 1 - i : i; };

    if ((sx & 7) == 0 && (dx & 7) == 0 && (w & 7) == 0) {
        const int n = w >> 3;
        gc(d, 5, 0x01);
        for (int i = 0; i < h; ++i) {
            const int r = row_at(i);
            const int src = (sy + r) * bpl + (sx >> 3), dst = (dy + r) * bpl + (dx >> 3);
            for (int j = 0; j < n; ++j) {
                const int b = leftward ? n - 1 - j : j;
                m.read8(rs, std::uint16_t(src + b));
                m.write8(ws, std::uint16_t(dst + b), 0);
            }
        }
        end_draw(d);
        return;
    }

    const int bx1 = dx >> 3, bx2 = (dx + w - 1) >> 3;
    const std::uint8_t lm = kLeftMask[dx & 7], rm = right_mask(dx + w - 1);
    auto edge_mask = [&](int b) {
        std::uint8_t mask = 0xFF;
        if (b == bx1)
            mask &= lm;
        if (b == bx2)
            mask &= rm;
        return mask;
    };
    // One destination byte of one plane from its source byte, under a bit mask:
    // the latches carry the destination's other bits.
    auto plane_byte = [&](int p, std::uint16_t dst, std::uint8_t value, std::uint8_t mask) {
        seq(d, 2, 1 << p);
        gc(d, 8, mask);
        m.read8(ws, dst);
        m.write8(ws, dst, value);
    };

    if ((sx & 7) == (dx & 7)) {
        const int shift = (sx >> 3) - bx1;
        const int n = bx2 - bx1 + 1;
        for (int i = 0; i < h; ++i) {
            const int r = row_at(i);
            const int src_row = (sy + r) * bpl, dst_row = (dy + r) * bpl;
            for (int j = 0; j < n; ++j) {
                const int b = leftward ? bx2 - j : bx1 + j;
                const auto src = std::uint16_t(src_row + b + shift);
                const auto dst = std::uint16_t(dst_row + b);
                const std::uint8_t mask = edge_mask(b);
                if (mask == 0xFF && b != bx1 && b != bx2) {
                    gc(d, 5, 0x01);
                    m.read8(rs, src);
                    m.write8(ws, dst, 0);
                    continue;
                }
                gc(d, 5, 0x00);
                for (int p = 0; p < 4; ++p) {
                    if (!(s.plane_write_mask & (1 << p)))
                        continue;
                    gc(d, 4, p);
                    plane_byte(p, dst, m.read8(rs, src), mask);
                }
                seq(d, 2, s.plane_write_mask);
            }
        }
        gc(d, 4, 0);
        end_draw(d);
        return;
    }

    // Unaligned: plane by plane, each source row read whole first, then shifted
    // into the destination bytes. row[k] holds source byte sb1 - 1 + k, so the
    // bytes around the span read as 0.
    const int sb1 = sx >> 3, sb2 = (sx + w - 1) >> 3;
    std::vector<std::uint8_t> row(std::size_t(sb2 - sb1 + 4), 0);
    // Destination pixel X takes source pixel X + delta.
    const int delta = sx - dx;
    gc(d, 5, 0x00);
    for (int p = 0; p < 4; ++p) {
        if (!(s.plane_write_mask & (1 << p)))
            continue;
        seq(d, 2, 1 << p);
        for (int i = 0; i < h; ++i) {
            const int r = row_at(i);
            gc(d, 4, p);
            const int src_row = (sy + r) * bpl;
            for (int b = sb1; b <= sb2; ++b)
                row[std::size_t(b - sb1 + 1)] = m.read8(rs, std::uint16_t(src_row + b));
            const int dst_row = (dy + r) * bpl;
            int mask_now = -1;
            for (int j = 0; j <= bx2 - bx1; ++j) {
                const int b = leftward ? bx2 - j : bx1 + j;
                // Source pixels b * 8 + delta ... + 7, as 16 bits from two bytes.
                const int first = b * 8 + delta - (sb1 - 1) * 8;
                const int k = first >> 3, shift = first & 7;
                auto at = [&](int n) {
                    return n >= 0 && n < int(row.size()) ? int(row[std::size_t(n)]) : 0;
                };
                const std::uint8_t value =
                    std::uint8_t(((at(k) << 8 | at(k + 1)) << shift) >> 8);
                const std::uint8_t mask = edge_mask(b);
                if (mask != mask_now) {
                    gc(d, 8, mask);
                    mask_now = mask;
                }
                const auto dst = std::uint16_t(dst_row + b);
                // Only a partial byte needs the destination's other bits in the latches.
                if (mask != 0xFF)
                    m.read8(ws, dst);
                m.write8(ws, dst, value);
            }
        }
    }
    seq(d, 2, s.plane_write_mask);
    gc(d, 4, 0);
    end_draw(d);
}

// ---- Functions outside the command table ---------------------------------------------------

void GraphicsDriver::DrvRegionBegin(int side) {
    spans_bounded_ = false;
    if (side == 0) {
        left_.fill(0);
        recorder_ = kRegionLeft;
    } else {
        right_.fill(std::int16_t(state_.width - 1));
        recorder_ = kRegionRight;
    }
}

void GraphicsDriver::DrvRegionFill(int first, int last, int x1, int x2) {
    // A boundary beyond the columns leaves its rows open on that side: the
    // columns close them, so that nothing is filled outside.
    const std::int16_t lo = std::int16_t(std::max(x1, 0)), hi = std::int16_t(std::min(x2, state_.width - 1));
    for (int y = std::max(first, 0); y <= std::min(last, kSpanRows - 1); ++y) {
        left_[std::size_t(y)] = std::max(left_[std::size_t(y)], lo);
        right_[std::size_t(y)] = std::min(right_[std::size_t(y)], hi);
    }
    Impl::begin_draw(*this);
    Impl::fill_spans(*this, first, last);
    Impl::end_draw(*this);
    recorder_ = kDraw;
}

void GraphicsDriver::DrvPcxHeader() {
    pcx_header_.fill(0);
    auto word = [&](int at, int v) {
        pcx_header_[std::size_t(at)] = std::uint8_t(v);
        pcx_header_[std::size_t(at + 1)] = std::uint8_t(v >> 8);
    };
    pcx_header_[0] = 10;
    pcx_header_[1] = 5;
    pcx_header_[2] = 1;
    pcx_header_[3] = 1;
    word(8, state_.bytes_per_line * 8 - 1);
    word(10, state_.height - 1);
    word(12, 75);
    word(14, 75);
    for (int i = 0; i < 16; ++i) {
        const int v = state_.palette[std::size_t(i)];
        int rgb[3] = {((v & 0x20) ? 1 : 0) | ((v & 0x04) ? 2 : 0),
                      ((v & 0x10) ? 1 : 0) | ((v & 0x02) ? 2 : 0),
                      ((v & 0x08) ? 1 : 0) | ((v & 0x01) ? 2 : 0)};
        if (state_.row == 4) {
            // The 200-line modes show a palette value as intensity and red,
            // green, blue (bit 4, then bits 2 to 0), and low-intensity yellow
            // as brown: the file keeps the colours the screen shows.
            const int intensity = (v & 0x10) ? 1 : 0;
            for (int c = 0; c < 3; ++c)
                rgb[c] = ((v >> (2 - c)) & 1) * 2 + intensity;
            if ((v & 0x17) == 0x06)
                rgb[1] = 1;
        }
        for (int c = 0; c < 3; ++c)
            pcx_header_[std::size_t(16 + 3 * i + c)] = std::uint8_t(rgb[c] * 85);
    }
    pcx_header_[65] = 4;
    word(66, state_.bytes_per_line);
    pcx_line_.assign(std::size_t(8 * std::max(1, state_.bytes_per_line)), 0);
    state_.pcx_count = 0;
}

void GraphicsDriver::DrvPcxLine() {
    const int bpl = std::max(0, state_.bytes_per_line);
    std::vector<std::uint8_t> raw(std::size_t(4 * bpl), 0);
    for (int p = 0; p < 4; ++p) {
        if (!(state_.plane_display_mask & (1 << p)))
            continue;
        Impl::gc(*this, 4, p);
        for (int i = 0; i < bpl; ++i)
            raw[std::size_t(p * bpl + i)] =
                m_.read8(state_.read_segment, std::uint16_t(state_.pcx_row_offset + i));
    }
    Impl::gc(*this, 4, 0);
    pcx_line_.clear();
    state_.pcx_count = int(PcxEncodeLine(raw, pcx_line_));
}

std::size_t PcxEncodeLine(std::span<const std::uint8_t> raw, std::vector<std::uint8_t>& out) {
    const std::size_t start = out.size();
    for (std::size_t i = 0; i < raw.size();) {
        std::size_t n = 1;
        while (i + n < raw.size() && raw[i + n] == raw[i] && n < 63)
            ++n;
        if (n > 1 || raw[i] >= 0xC0)
            out.push_back(std::uint8_t(0xC0 + n));
        out.push_back(raw[i]);
        i += n;
    }
    return out.size() - start;
}

void GraphicsDriver::DrvPlaneCopy(const DrvPlaneCopyRecord& c) {
    const int bpr = c.bytes_per_row, rows = c.rows;
    if (bpr <= 0 || rows <= 0 || c.source_plane < 0 || c.destination_plane < 0)
        return;
    const int bpl = state_.bytes_per_line;
    const bool src_video = c.source_plane < 4, dst_video = c.destination_plane < 4;
    const long src_stride = c.source_flag ? bpl : bpr, dst_stride = c.destination_flag ? bpl : bpr;
    const long src_start = long(c.source_row) * src_stride + c.source_column;
    const long dst_start = long(c.destination_row) * dst_stride + c.destination_column;
    // A memory side must hold every byte the copy touches.
    auto fits = [&](long start, long stride) {
        const long last = start + long(rows - 1) * stride + bpr - 1;
        return start >= 0 && last < long(c.memory.size());
    };
    if ((!src_video && !fits(src_start, src_stride)) || (!dst_video && !fits(dst_start, dst_stride)))
        return;
    if (src_video)
        Impl::gc(*this, 4, c.source_plane);
    if (dst_video) {
        Impl::gc(*this, 5, 0);
        Impl::gc(*this, 3, 0);
        Impl::gc(*this, 1, 0);
        Impl::gc(*this, 8, 0xFF);
        Impl::seq(*this, 2, 1 << c.destination_plane);
    }
    for (int r = 0; r < rows; ++r)
        for (int i = 0; i < bpr; ++i) {
            const long from = src_start + long(r) * src_stride + i;
            const long to = dst_start + long(r) * dst_stride + i;
            const std::uint8_t v = src_video
                                       ? m_.read8(state_.read_segment, std::uint16_t(from))
                                       : c.memory[std::size_t(from)];
            if (dst_video)
                m_.write8(state_.write_segment, std::uint16_t(to), v);
            else
                c.memory[std::size_t(to)] = v;
        }
    Impl::seq(*this, 2, state_.plane_write_mask);
    Impl::gc(*this, 4, 0);
}

void GraphicsDriver::DrvPutOpaque() { put_two_ = false; }

void GraphicsDriver::DrvPutTransparent(int a, int b) {
    put_two_ = true;
    put_a_ = a & 15;
    put_b_ = b & 15;
}

void GraphicsDriver::DrvPutPlanar(std::span<const std::uint8_t> image, std::uint32_t layout,
                                  int source_x, int source_y, int destination_x, int destination_y,
                                  int width, int height) {
    if (width <= 0 || height <= 0 || source_x < 0 || source_y < 0)
        return;
    const long row_bytes = long(layout & 0xFFFF), plane_row = long(layout >> 16);
    const int bpl = state_.bytes_per_line;
    const int bx1 = destination_x >> 3, bx2 = (destination_x + width - 1) >> 3;
    const std::uint8_t lm = kLeftMask[destination_x & 7];
    const std::uint8_t rm = std::uint8_t(0xFF00 >> (((destination_x + width - 1) & 7) + 1));
    auto image_bit = [&](long plane_base, int y, int px) {
        const long at = plane_base + long(source_y + y) * row_bytes + (px >> 3);
        if (at < 0 || at >= long(image.size()))
            return 0;
        return (image[std::size_t(at)] >> (7 - (px & 7))) & 1;
    };
    struct Pass {
        int map_mask, function, set_reset, enable;
    };
    Pass passes[4];
    int count = 0;
    const int x = put_a_ ^ put_b_;
    if (put_two_) {
        passes[count++] = {0x0F, 0, put_a_, (~x | (x & put_a_)) & 15};
        if ((x & put_a_ & 15) != 0)
            passes[count++] = {x & put_a_ & 15, 3, 0, 0};
    } else {
        for (int p = 0; p < 4; ++p)
            passes[count++] = {1 << p, 0, 0, 0};
    }
    Impl::gc(*this, 5, 0x00);
    for (int k = 0; k < count; ++k) {
        const Pass& pass = passes[k];
        Impl::seq(*this, 2, pass.map_mask);
        Impl::gc(*this, 3, pass.function << 3);
        Impl::gc(*this, 0, pass.set_reset);
        Impl::gc(*this, 1, pass.enable);
        const long plane_base = long(k) * plane_row;
        for (int y = 0; y < height; ++y) {
            const int dst_row = (destination_y + y) * bpl;
            for (int b = bx1; b <= bx2; ++b) {
                std::uint8_t value = 0;
                for (int bit = 0; bit < 8; ++bit) {
                    const int px = b * 8 + bit - destination_x;
                    value = std::uint8_t(value << 1 |
                                         ((px >= 0 && px < width) ? image_bit(plane_base, y,
                                                                              source_x + px)
                                                                  : 0));
                }
                std::uint8_t mask = 0xFF;
                if (b == bx1)
                    mask &= lm;
                if (b == bx2)
                    mask &= rm;
                Impl::gc(*this, 8, mask);
                const auto off = std::uint16_t(dst_row + b);
                m_.read8(state_.write_segment, off);
                m_.write8(state_.write_segment, off, value);
            }
        }
    }
    Impl::seq(*this, 2, state_.plane_write_mask);
    Impl::gc(*this, 4, 0);
    Impl::gc(*this, 1, 0);
    Impl::gc(*this, 0, 0);
    Impl::end_draw(*this);
}

} // namespace mostrel
