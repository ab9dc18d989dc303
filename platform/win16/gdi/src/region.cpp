/*
 * Represents a pixel set as bands in rising y that never overlap, each band a sorted list of x
 * boundaries of half-open runs. Rectangles enter directly, and other shapes come through
 * from_rows, which sorts a RowBuilder's runs and merges them row by row. append_band joins a band
 * onto the one above when it continues it with the same runs. combine cuts both operands at every
 * band edge and merges each slab's runs by a sweep over x, and the queries binary-search the
 * sorted bands and boundaries.
 */
#include "region.h"

#include <algorithm>
#include <utility>

namespace win16 {

namespace {

// 1, 2 and 3 are AND, OR and XOR; any other op is difference, a without b.
bool apply(int op, bool a, bool b) {
    switch (op) {
    case 1:
        return a && b;
    case 2:
        return a || b;
    case 3:
        return a != b;
    default:
        return a && !b;
    }
}

// Walks both boundary lists in rising x, toggling inside-a and inside-b at each boundary, and
// writes x wherever the combined answer changes. For a = {0, 10} and b = {5, 15} under AND, 5 and
// 10 are written, giving {5, 10}.
Runs combine_runs(const Runs& a, const Runs& b, int op) {
    Runs out;
    std::size_t i = 0, j = 0;
    bool in_a = false, in_b = false, inside = false;
    while (i < a.size() || j < b.size()) {
        int x = std::min(i < a.size() ? a[i] : INT32_MAX, j < b.size() ? b[j] : INT32_MAX);
        while (i < a.size() && a[i] == x) {
            in_a = !in_a;
            ++i;
        }
        while (j < b.size() && b[j] == x) {
            in_b = !in_b;
            ++j;
        }
        bool now = apply(op, in_a, in_b);
        if (now != inside) {
            if (!now && !out.empty() && out.back() == x)
                out.pop_back(); // empty run
            else
                out.push_back(x);
            inside = now;
        }
    }
    return out;
}

} // namespace

Region Region::rect(int left, int top, int right, int bottom) {
    Region r;
    if (left < right && top < bottom)
        r.bands_.push_back({top, bottom, {left, right}});
    return r;
}

void Region::set_rect(int left, int top, int right, int bottom) {
    bands_.clear();
    if (left < right && top < bottom)
        bands_.push_back({top, bottom, {left, right}});
}

void Region::clear() {
    bands_.clear();
    if (bands_.capacity() > 4)
        bands_.shrink_to_fit();
}

Region Region::from_rows(RowBuilder&& rows) {
    auto& runs = rows.runs_;
    // sorted_ is cleared only when a run is added out of order, so shapes built row by row skip
    // the sort.
    if (!rows.sorted_)
        std::sort(runs.begin(), runs.end(), [](const RowBuilder::Run& a, const RowBuilder::Run& b) {
            return a.y != b.y ? a.y < b.y : a.x0 < b.x0;
        });
    Region r;
    Runs xs;
    for (std::size_t i = 0; i < runs.size();) {
        int y = runs[i].y;
        xs.clear();
        for (; i < runs.size() && runs[i].y == y; ++i) {
            // Sorted by start: overlapping or touching runs merge into the last one.
            if (!xs.empty() && runs[i].x0 <= xs.back())
                xs.back() = std::max(xs.back(), runs[i].x1);
            else {
                xs.push_back(runs[i].x0);
                xs.push_back(runs[i].x1);
            }
        }
        // Each row becomes a one-row band, which append_band folds into the previous band when the
        // runs repeat; a filled rectangle ends as one band.
        r.append_band(y, y + 1, xs);
    }
    return r;
}

void Region::append_band(int top, int bottom, const Runs& xs) {
    if (xs.empty() || top >= bottom)
        return;
    if (!bands_.empty() && bands_.back().bottom == top && bands_.back().xs == xs) {
        bands_.back().bottom = bottom;
        return;
    }
    bands_.push_back({top, bottom, xs});
}

int Region::kind() const {
    if (bands_.empty())
        return 1;
    return bands_.size() == 1 && bands_[0].xs.size() == 2 ? 2 : 3;
}

RECT Region::box() const {
    if (bands_.empty())
        return {0, 0, 0, 0};
    RECT r{INT32_MAX, bands_.front().top, INT32_MIN, bands_.back().bottom};
    for (const auto& b : bands_) {
        r.left = std::min(r.left, b.xs.front());
        r.right = std::max(r.right, b.xs.back());
    }
    return r;
}

const Band* Region::band_at(int y) const {
    // Finds the first band whose bottom is greater than y. Row y lies in it only if that band's
    // top is at most y; otherwise y falls in a gap or past the last band.
    auto it = std::upper_bound(bands_.begin(), bands_.end(), y,
                               [](int v, const Band& b) { return v < b.bottom; });
    if (it == bands_.end() || y < it->top)
        return nullptr;
    return &*it;
}

bool Region::contains(int x, int y) const {
    const Band* b = band_at(y);
    if (!b)
        return false;
    // An odd count of boundaries at or below x means inside. With xs {2, 5, 8, 10}, x = 4 counts
    // one (inside) and x = 5 counts two (outside, since ends are exclusive).
    auto it = std::upper_bound(b->xs.begin(), b->xs.end(), x);
    return (it - b->xs.begin()) % 2 == 1;
}

bool Region::intersects(const RECT& r) const {
    return !(*this & Region::from_rect(r)).empty();
}

void Region::offset(int dx, int dy) {
    for (auto& b : bands_) {
        // Sums are formed in 64 bits and then clamped, so a large dx or dy cannot overflow int.
        b.top = clamp_coord(std::int64_t(b.top) + dy);
        b.bottom = clamp_coord(std::int64_t(b.bottom) + dy);
        for (int& x : b.xs)
            x = clamp_coord(std::int64_t(x) + dx);
    }
    // Clamping at the limit may flatten runs or bands; drop what became empty.
    std::vector<Band> kept;
    for (auto& b : bands_) {
        Runs xs;
        for (std::size_t i = 0; i + 1 < b.xs.size(); i += 2)
            if (b.xs[i] < b.xs[i + 1]) {
                xs.push_back(b.xs[i]);
                xs.push_back(b.xs[i + 1]);
            }
        if (b.top < b.bottom && !xs.empty())
            kept.push_back({b.top, b.bottom, std::move(xs)});
    }
    bands_ = std::move(kept);
}

std::vector<RECT> Region::rects() const {
    std::vector<RECT> out;
    for (const auto& b : bands_)
        for (std::size_t i = 0; i < b.xs.size(); i += 2)
            out.push_back({b.xs[i], b.top, b.xs[i + 1], b.bottom});
    return out;
}

Region Region::combine(const Region& a, const Region& b, int op) {
    // AND with an empty side is empty, OR and XOR give the other side, and difference gives a
    // either way.
    if (op == 1 && (a.empty() || b.empty()))
        return {};
    if ((op == 2 || op == 3) && b.empty())
        return a;
    if ((op == 2 || op == 3) && a.empty())
        return b;
    if (op == 4 && (a.empty() || b.empty()))
        return a;
    if (op == 1 && a.bands_.size() == 1 && b.bands_.size() == 1 && a.bands_[0].xs.size() == 2 &&
        b.bands_[0].xs.size() == 2) {
        // Two rectangles (a context's clip on its window, mostly): their overlap.
        const Band &p = a.bands_[0], &q = b.bands_[0];
        return rect(std::max(p.xs[0], q.xs[0]), std::max(p.top, q.top),
                    std::min(p.xs[1], q.xs[1]), std::min(p.bottom, q.bottom));
    }
    std::vector<int> ys;
    for (const auto* r : {&a, &b})
        for (const auto& band : r->bands_) {
            ys.push_back(band.top);
            ys.push_back(band.bottom);
        }
    // The sorted, distinct band edges of both regions cut y into slabs; within each slab every
    // region has one fixed set of runs or none.
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    Region out;
    static const Runs none;
    std::size_t ia = 0, ib = 0;
    for (std::size_t k = 0; k + 1 < ys.size(); ++k) {
        int y0 = ys[k], y1 = ys[k + 1];
        while (ia < a.bands_.size() && a.bands_[ia].bottom <= y0)
            ++ia;
        while (ib < b.bands_.size() && b.bands_[ib].bottom <= y0)
            ++ib;
        // If the region's next band starts after y0, the slab lies in a gap of that region, so it
        // contributes no runs.
        const auto& xa = ia < a.bands_.size() && a.bands_[ia].top <= y0 ? a.bands_[ia].xs : none;
        const auto& xb = ib < b.bands_.size() && b.bands_[ib].top <= y0 ? b.bands_[ib].xs : none;
        out.append_band(y0, y1, combine_runs(xa, xb, op));
    }
    return out;
}

} // namespace win16
