#pragma once
// The chords that draw a piece of a conic within one quarter: from a point on
// it to another, each chord's end on the curve, each chord as long as its
// middle stays close to the curve.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "mostrel/rect.h"

namespace mostrel::editor {

// The x of the ellipse on the row y, on the left root or the right one. The
// conversion to int truncates as trunc() would, without its extra rounding steps.
inline int EllipseX(Point c, int a, int b, int cc, std::int64_t k, int y, bool left) {
    double dy = y - c.y, A = a, q = b * dy;
    double d = std::sqrt(std::max(0.0, q * q - (cc * dy * dy - double(k)) * 4 * A));
    return c.x + int(((left ? -d : d) - q) / (2 * A));
}

// EllipseX on the rows of one piece. Where no term of the discriminant can
// pass 2^53 on those rows, every floating step of it is exact, so the same
// value comes from integers: dy² (b² - 4a·c) + 4a·k, a shorter chain.
class EllipseRows {
public:
    EllipseRows() = default;
    EllipseRows(Point c, int a, int b, int cc, std::int64_t k, int y1, int y2)
        : c_(c), a_(a), b_(b), cc_(cc), k_(k) {
        using Wide = unsigned __int128;
        std::uint64_t rows = std::uint64_t(std::max(std::abs(y1 - c.y), std::abs(y2 - c.y)));
        Wide bq = Wide(std::uint64_t(std::abs(b)) * rows) * (std::uint64_t(std::abs(b)) * rows);
        Wide bt = (Wide(std::uint64_t(std::abs(cc))) * rows * rows +
                   Wide(std::uint64_t(std::abs(std::int64_t(k))))) *
                  4 * std::uint64_t(std::abs(a));
        exact_ = bq + bt <= (Wide(1) << 53);
        // Only the exact rows take the integer terms: a value past 32 bits
        // (a large circle) times 4a may not fit 64.
        if (exact_) {
            p_ = std::int64_t(b) * b - 4 * std::int64_t(a) * cc;
            q_ = 4 * std::int64_t(a) * k;
        }
        two_a_ = 2 * double(a);
    }
    int X(int y, bool left) const {
        if (!exact_)
            return EllipseX(c_, a_, b_, cc_, k_, y, left);
        std::int64_t dy = y - c_.y, disc = dy * dy * p_ + q_;
        double d = std::sqrt(double(disc < 0 ? 0 : disc));
        double root = left ? -d : d;
        // Without the dx·dy term the root is the numerator: subtracting a zero
        // changes at most the sign of a zero, which the truncation drops.
        if (b_ != 0)
            root -= b_ * double(dy);
        return c_.x + int(root / two_a_);
    }

private:
    Point c_{};
    int a_ = 1, b_ = 0, cc_ = 1;
    std::int64_t k_ = 0;
    bool exact_ = false;
    std::int64_t p_ = 0, q_ = 0;
    double two_a_ = 2;
};

// Hands each chord's end to line_to, from the first after from up to to.
// quadrant: 0 and 3 take the left root, 1 and 2 the right one.
//
// From each end the step (in rows) that the last chord took is tried again:
// while the middle of the chord stays close to the curve, the step grows by a
// third; once it is too far, the step shrinks by a quarter, down to 4 rows,
// until it is close enough. A step grows at most some 40 times before it
// passes the end (and shrinks as often): a step too short to grow is taken at
// once, as trying it again would give the same chord.
template <class LineTo>
void ConicChords(Point c, int a, int b, int cc, std::int64_t k, Point from, Point to, int quadrant,
                 LineTo&& line_to) {
    const bool left = quadrant == 0 || quadrant == 3;
    Point at = from;
    int m = to.y - from.y;
    const std::int64_t grow_below = -k / 180, shrink_below = -k / 150;
    const EllipseRows rows(c, a, b, cc, k, from.y, to.y);
    struct Chord {
        Point end;
        std::int64_t error; // of the middle: 0 on the curve, negative inside
        bool last;
    };
    auto chord = [&](int step) {
        const int y = at.y + step;
        const bool last = step == 0 || (step > 0 ? y >= to.y : y <= to.y);
        const Point end = last ? to : Point{std::int16_t(rows.X(y, left)), std::int16_t(y)};
        const std::int64_t mx = (at.x + end.x) / 2 - c.x, my = (at.y + end.y) / 2 - c.y;
        return Chord{end, a * mx * mx + b * mx * my + cc * my * my - k, last};
    };
    auto too_far = [&](int step, const Chord& t) {
        return std::abs(step) > 4 && t.error < shrink_below;
    };
    auto grows = [&](const Chord& t) { return t.error > grow_below && !t.last; };
    for (int guard = 0; !(at == to) && guard < 100000; ++guard) {
        Chord taken = chord(m);
        // The step before the last growth, whose chord a shrink often comes
        // back to.
        int before = 0;
        Chord before_chord{};
        while (grows(taken) && m / 3 != 0) {
            before = m;
            before_chord = taken;
            m += m / 3;
            taken = chord(m);
        }
        if (!grows(taken)) {
            while (too_far(m, taken)) {
                m -= m / 4;
                taken = m == before ? before_chord : chord(m);
            }
        }
        line_to(taken.end);
        at = taken.end;
    }
}

} // namespace mostrel::editor
