#pragma once
// A set of pixels as bands of equal rows, each band a sorted list of half-open
// x intervals: the form of clip, update and drawing regions alike.
#include <cstdint>
#include <vector>

#include "win16/windef.h"

namespace win16 {

struct Band {
    int top = 0;
    int bottom = 0;      // exclusive
    std::vector<int> xs; // pairs [x0, x1), sorted, apart from each other
    friend bool operator==(const Band&, const Band&) = default;
};

// Collects pixel runs row by row (in any order, overlaps allowed) and turns them into
// a region. Rows outside [top, bottom) are dropped, so a shape can never ask for more
// rows than its limit.
class RowBuilder {
public:
    RowBuilder(int top, int bottom);
    int top() const { return top_; }
    int bottom() const { return top_ + int(rows_.size()); }
    // Adds [x0, x1) on row y; empty runs are ignored.
    void add(int y, int x0, int x1);
    void add_pixel(int y, int x) { add(y, x, x + 1); }

private:
    friend class Region;
    int top_;
    std::vector<std::vector<int>> rows_;
};

class Region {
public:
    Region() = default;
    static Region rect(int left, int top, int right, int bottom);
    static Region from_rect(const RECT& r) { return rect(r.left, r.top, r.right, r.bottom); }
    static Region from_rows(RowBuilder&& rows);

    bool empty() const { return bands_.empty(); }
    // NULLREGION, SIMPLEREGION or COMPLEXREGION.
    int kind() const;
    RECT box() const;
    bool contains(int x, int y) const;
    bool intersects(const RECT& r) const;
    void offset(int dx, int dy);
    std::vector<RECT> rects() const;
    const std::vector<Band>& bands() const { return bands_; }
    // The band holding row y, or nullptr.
    const Band* band_at(int y) const;

    // op: RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF.
    static Region combine(const Region& a, const Region& b, int op);
    Region operator&(const Region& other) const { return combine(*this, other, 1); }
    Region operator|(const Region& other) const { return combine(*this, other, 2); }
    Region operator-(const Region& other) const { return combine(*this, other, 4); }

    friend bool operator==(const Region&, const Region&) = default;

private:
    void append_band(int top, int bottom, std::vector<int>&& xs);
    std::vector<Band> bands_;
};

// Keeps device coordinates far from int overflow whatever a client passes.
constexpr int kCoordLimit = 1 << 26;
inline int clamp_coord(std::int64_t v) {
    return int(v < -kCoordLimit ? -kCoordLimit : v > kCoordLimit ? kCoordLimit : v);
}

} // namespace win16
