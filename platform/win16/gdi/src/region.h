#pragma once
// A set of pixels as bands of equal rows, each band a sorted list of half-open
// x intervals: the form of clip, update and drawing regions alike.
#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "win16/windef.h"

namespace win16 {

// The run boundaries of one band: most bands have one or two runs, kept inline.
class Runs {
public:
    Runs() = default;
    Runs(std::initializer_list<int> values) {
        for (int v : values)
            push_back(v);
    }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const int* begin() const { return data(); }
    const int* end() const { return data() + size_; }
    int* begin() { return data(); }
    int* end() { return data() + size_; }
    int operator[](std::size_t i) const { return data()[i]; }
    int front() const { return data()[0]; }
    int back() const { return data()[size_ - 1]; }
    int& back() { return data()[size_ - 1]; }
    void clear() {
        size_ = 0;
        heap_.clear();
    }
    void pop_back() {
        if (size_ > kInline)
            heap_.pop_back();
        if (--size_ == kInline) {
            std::copy(heap_.begin(), heap_.end(), inline_.begin());
            heap_.clear();
        }
    }
    void push_back(int v) {
        if (size_ < kInline) {
            inline_[size_] = v;
        } else {
            if (size_ == kInline)
                heap_.assign(inline_.begin(), inline_.end());
            heap_.push_back(v);
        }
        ++size_;
    }
    friend bool operator==(const Runs& a, const Runs& b) {
        if (a.size_ != b.size_)
            return false;
        // Short runs: a plain loop beats a library compare call.
        for (std::size_t i = 0; i < a.size_; ++i)
            if (a[i] != b[i])
                return false;
        return true;
    }

private:
    static constexpr std::size_t kInline = 6;
    const int* data() const { return size_ <= kInline ? inline_.data() : heap_.data(); }
    int* data() { return size_ <= kInline ? inline_.data() : heap_.data(); }
    std::array<int, kInline> inline_{};
    std::vector<int> heap_;
    std::size_t size_ = 0;
};

struct Band {
    int top = 0;
    int bottom = 0; // exclusive
    Runs xs;        // pairs [x0, x1), sorted, apart from each other
    friend bool operator==(const Band&, const Band&) = default;
};

// Collects pixel runs row by row (in any order, overlaps allowed) and turns them into
// a region. Rows outside [top, bottom) are dropped, so a shape can never ask for more
// rows than its limit.
class RowBuilder {
public:
    RowBuilder(int top, int bottom) : top_(top), bottom_(std::max(top, bottom)) {}
    int top() const { return top_; }
    int bottom() const { return bottom_; }
    // Adds [x0, x1) on row y; empty runs are ignored.
    void add(int y, int x0, int x1) {
        if (x0 >= x1 || y < top_ || y >= bottom_)
            return;
        if (!runs_.empty()) {
            Run& last = runs_.back();
            // Extending the last run in place keeps row-by-row shapes cheap.
            if (last.y == y && x0 >= last.x0 && x0 <= last.x1) {
                last.x1 = std::max(last.x1, x1);
                return;
            }
            if (y < last.y || (y == last.y && x0 < last.x0))
                sorted_ = false;
        }
        runs_.push_back({y, x0, x1});
    }
    void add_pixel(int y, int x) { add(y, x, x + 1); }

private:
    friend class Region;
    struct Run {
        int y, x0, x1;
    };
    int top_, bottom_;
    bool sorted_ = true;
    std::vector<Run> runs_;
};

class Region {
public:
    Region() = default;
    static Region rect(int left, int top, int right, int bottom);
    static Region from_rect(const RECT& r) { return rect(r.left, r.top, r.right, r.bottom); }
    static Region from_rows(RowBuilder&& rows);
    // Makes this region the rectangle, on the memory it already has.
    void set_rect(int left, int top, int right, int bottom);
    // Empties the region; a small block stays for the next shape, a big one goes.
    void clear();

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
    void append_band(int top, int bottom, const Runs& xs);
    std::vector<Band> bands_;
};

// Keeps device coordinates far from int overflow whatever a client passes.
constexpr int kCoordLimit = 1 << 26;
inline int clamp_coord(std::int64_t v) {
    return int(v < -kCoordLimit ? -kCoordLimit : v > kCoordLimit ? kCoordLimit : v);
}

} // namespace win16
