// The scan-line seed fill over boundary geometry that computes exact fillings.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "items.h"
#include "measure.h"

namespace mostrel::editor {

namespace {

// Shared state of one fill computation: pieces owns every boundary piece drawn, rims and seeds are
// rebuilt by ComputeFilling for each seed, and target is the list the scans append portions to;
// target is not owned here.
struct BoundarySet {
    std::vector<std::unique_ptr<FillBorder>> pieces;
    // The x range left open on a portion's top row (top_l..top_r) and on its bottom row
    // (bottom_l..bottom_r); rims[k] belongs to the k-th portion of target, since each successful
    // scan adds both in the same order.
    struct Rim {
        int top_l, top_r, bottom_l, bottom_r;
    };
    std::vector<Rim> rims;
    std::vector<Point> seeds;
    FillingPortionList* target = nullptr;

    // The index is the piece's position in pieces, and Dominates compares indexes to recognise the
    // same piece; pieces takes ownership.
    void Add(FillBorder* b) {
        b->index = std::int16_t(pieces.size());
        pieces.emplace_back(b);
    }
};

// Turns drawing into boundary pieces; optionally maps points by a matrix.
class Collector : public NullPlotter {
public:
    // A null matrix leaves points as drawn, otherwise every point is mapped about centre. Between
    // RegionBegin and RegionEnd no pieces are added, though MoveTo and LineTo still track the
    // current point.
    Collector(BoundarySet& set, const int* matrix, Point centre) : set_(set), m_(matrix), c_(centre) {}
    void MoveTo(Point p) override { current_ = Map(p); }
    void LineTo(Point p) override {
        Point q = Map(p);
        if (!pen_off_)
            set_.Add(new BorderLine(current_, q));
        current_ = q;
    }
    void Conic(Point c, int a, int b, int cc, std::int64_t r, Point s, Point e) override {
        if (pen_off_)
            return;
        Shape shape{std::int16_t(a), std::int16_t(b), std::int16_t(cc)};
        if (m_ && !MapConic(c, shape, r, s, e))
            return;
        if (!FitBorder(shape, r))
            return;
        Quadrants q;
        if (!ArcQuadrants(c, shape, r, s, e, q))
            return;
        // An arc runs from its end to its start in the order of the extremes
        // (leftmost, topmost, rightmost, lowest): a quarter it enters begins
        // at the end, one it leaves finishes at the start.
        const bool any = q.on_arc[0] || q.on_arc[1] || q.on_arc[2] || q.on_arc[3];
        // side is twice the x-derivative of the quadratic form at the chord's midpoint: a negative
        // value puts the arc on the left half, which takes root 1 like the quarters beside the
        // leftmost point.
        if (!any) {
            // All of it inside one quarter: one piece, on the root of its half.
            const std::int64_t side = 2 * std::int64_t(shape.a) * (s.x + e.x - 2 * c.x) +
                                      std::int64_t(shape.b) * (s.y + e.y - 2 * c.y);
            Piece(c, shape, r, e, s, side < 0 ? 1 : 0);
            return;
        }
        // Quarter i lies between extremes i and i+1, so quarters 0 and 3 meet at the leftmost
        // point and take root 1, while quarters 1 and 2 take root 0.
        for (int i = 0; i < 4; ++i) {
            int j = (i + 1) % 4;
            if (!q.on_arc[i] && !q.on_arc[j])
                continue;
            // begin is extreme i when the arc reaches it, else the arc's end; finish is extreme j,
            // else the arc's start.
            Point begin = q.on_arc[i] ? q.point[i] : e;
            Point finish = q.on_arc[j] ? q.point[j] : s;
            // An end at an extreme leaves a quarter it only touches: no piece
            // (a piece from a point to itself would be the whole curve).
            if (!(begin == finish) || s == e)
                Piece(c, shape, r, begin, finish, i == 0 || i == 3 ? 1 : 0);
        }
    }
    void RegionBegin(int) override { pen_off_ = true; }
    void RegionEnd(int, int) override { pen_off_ = false; }
    void RegionEndWith(int, int, int) override { pen_off_ = false; }

private:
    // A border keeps its value in 32 bits (as stored in a picture file): the
    // curve of a larger one, a circle of radius above 6553, is written with
    // its shape divided down and its value scaled as the shape's largest
    // coefficient was, so that a circle keeps its radius.
    static bool FitBorder(Shape& shape, std::int64_t& r) {
        if (r <= INT32_MAX)
            return true;
        const std::int64_t largest =
            std::max({std::abs(shape.a), std::abs(shape.b), std::abs(shape.c)});
        // k starts at the smallest divisor that could bring r under 32 bits. Example: shape {100,
        // 0, 100} with r = 3000000000 starts at k = 2, giving {50, 0, 50} and value 30000000 * 50
        // = 1500000000, which fits.
        for (std::int64_t k = (r + INT32_MAX - 1) / INT32_MAX; k <= largest; ++k) {
            auto div = [k](std::int64_t v) {
                // Rounds to nearest with halves away from zero: 5 with k = 2 gives 3, and -5 gives
                // -3.
                return std::int16_t((2 * v + (v < 0 ? -k : k)) / (2 * k));
            };
            const Shape small{div(shape.a), div(shape.b), div(shape.c)};
            const std::int64_t small_largest =
                std::max({std::abs(small.a), std::abs(small.b), std::abs(small.c)});
            // Quotient and remainder keep the product within r; the ratio small_largest / largest
            // is what keeps a circle's radius.
            const std::int64_t value =
                r / largest * small_largest + r % largest * small_largest / largest;
            // An ellipse needs positive a and c, and once division has brought one to zero, a
            // larger k cannot bring it back.
            if (small.a <= 0 || small.c <= 0)
                return false;
            if (value <= INT32_MAX) {
                shape = small;
                r = value;
                return true;
            }
        }
        return false;
    }
    void Piece(Point c, Shape shape, std::int64_t r, Point begin, Point finish, int root) {
        set_.Add(new BorderEllipse(c, shape, std::int32_t(r), finish, begin, root));
    }
    // A linear map takes an ellipse to an ellipse: the centre and the ends go
    // through the map like any point, the shape through its inverse; a map
    // that turns the plane over turns the arc's sense, so its ends change
    // places. The new shape is scaled to whole numbers as large as its value
    // allows, for precision. False when the map or the curve is degenerate.
    bool MapConic(Point& c, Shape& shape, std::int64_t& r, Point& s, Point& e) const {
        const double m0 = m_[0], m1 = m_[1], m2 = m_[2], m3 = m_[3];
        const double det = m0 * m3 - m1 * m2;
        if (det == 0 || r <= 0)
            return false;
        // Matrix entries are in hundredths (Map divides by 100), so the inverse carries 100 / det,
        // and the shape, a quadratic form, takes that factor squared.
        const double a = shape.a, b = shape.b, cc = shape.c, k2 = (100 / det) * (100 / det);
        const double na = k2 * (a * m3 * m3 - b * m3 * m2 + cc * m2 * m2);
        const double nb = k2 * (-2 * a * m3 * m1 + b * (m3 * m0 + m1 * m2) - 2 * cc * m2 * m0);
        const double nc = k2 * (a * m1 * m1 - b * m1 * m0 + cc * m0 * m0);
        const double largest = std::max({std::abs(na), std::abs(nb), std::abs(nc)});
        if (!(largest > 0))
            return false;
        // The largest coefficient is scaled to 16000 unless the value would pass 2e9. With the
        // identity {100, 0, 0, 100}, shape {1, 0, 1} with r = 100 becomes {16000, 0, 16000} with r
        // = 1600000.
        const double scale = std::min(16000 / largest, 2.0e9 / double(r));
        const Shape mapped{std::int16_t(std::lround(na * scale)),
                           std::int16_t(std::lround(nb * scale)),
                           std::int16_t(std::lround(nc * scale))};
        if (mapped.a <= 0 || mapped.c <= 0)
            return false;
        const bool turned = det < 0 && s != e;
        const Point ms = Map(s), me = Map(e);
        c = Map(c);
        s = turned ? me : ms;
        e = turned ? ms : me;
        shape = mapped;
        r = std::llround(double(r) * scale);
        return true;
    }
    // The centre always maps to itself. With m = {100, 0, 0, -100}, a point at offset (5, 3) from
    // the centre goes to offset (5, -3); the division truncates toward zero.
    Point Map(Point p) const {
        if (!m_)
            return p;
        std::int32_t dx = p.x - c_.x, dy = p.y - c_.y;
        return {std::int16_t(c_.x + (dx * m_[0] + dy * m_[1]) / 100),
                std::int16_t(c_.y + (dx * m_[2] + dy * m_[3]) / 100)};
    }
    BoundarySet& set_;
    const int* m_;
    Point c_;
    Point current_{};
    bool pen_off_ = false;
};

void XAt(const FillBorder& b, int y, int& l, int& r) { b.XAt(y, l, r); }

// True when q adds nothing beside s over rows from..to: either q is the same piece or q lies
// outside the band. Otherwise q must lie within s's rows and, for left walls (side 0), wholly left
// of s, or for right walls wholly right of s. This is judged only at q's two end rows in the band.
bool Dominates(int side, const FillBorder& q, const FillBorder& s, int from, int to) {
    if (q.index == s.index)
        return true;
    int qa = std::max(from, int(q.box.y1)), qb = std::min(to, int(q.box.y2));
    int sa = std::max(from, int(s.box.y1)), sb = std::min(to, int(s.box.y2));
    if (qa > qb)
        return true;
    if (qa < sa || qb > sb)
        return false;
    const FillBorder& P = side == 0 ? q : s;
    const FillBorder& Q = side == 0 ? s : q;
    int l1, r1, l2, r2, l3, r3, l4, r4;
    XAt(P, qa, l1, r1);
    XAt(P, qb, l2, r2);
    XAt(Q, qa, l3, r3);
    XAt(Q, qb, l4, r4);
    return std::max(r1, r2) <= std::min(l3, l4);
}

// Each wall dominated by another wall in the same list is deleted and its count lowered; head is
// kept current so later tests start at the first remaining wall.
void PruneWalls(FillingPortion& p) {
    for (int side = 0; side < 2; ++side) {
        FillBorder** link = side == 0 ? &p.left : &p.right;
        std::int16_t& n = side == 0 ? p.left_count : p.right_count;
        FillBorder* head = *link;
        while (*link) {
            FillBorder* q = *link;
            bool gone = false;
            for (FillBorder* s = head; s; s = s->next)
                if (s != q && Dominates(side, *q, *s, p.y_from, p.y_to)) {
                    gone = true;
                    break;
                }
            if (gone) {
                *link = q->next;
                if (q == head)
                    head = q->next;
                delete q;
                --n;
            } else {
                link = &q->next;
            }
        }
    }
}

struct Interval {
    int l, r;
};

// Sorts by left end and joins an interval into the one before it when they overlap and it reaches
// further: {0,10} and {5,20} become {0,20}, while the touching {0,10} and {10,15} stay apart.
void MergeIntervals(std::vector<Interval>& v) {
    std::sort(v.begin(), v.end(), [](const Interval& a, const Interval& b) { return a.l < b.l; });
    for (std::size_t i = 0; i + 1 < v.size();) {
        if (v[i].r > v[i + 1].l && v[i + 1].r > v[i].r) {
            v[i].r = v[i + 1].r;
            v.erase(v.begin() + std::ptrdiff_t(i) + 1);
        } else {
            ++i;
        }
    }
}

// Seeds row y in the gaps between the sorted blocked intervals v, within L..R. Example: L = 0, R =
// 100 and v = {30, 40} give p = 16 and a seed at 17, then p = 56 and a seed at 57.
void SeedRow(BoundarySet& set, const std::vector<Interval>& v, int L, int R, int y) {
    int p = L + 16;
    for (std::size_t i = 0; i <= v.size() && p < R - 1; ++i) {
        if (i == v.size() || v[i].l > p)
            set.seeds.push_back({std::int16_t(p + 1), std::int16_t(y)});
        if (i < v.size() && v[i].r > p)
            p = v[i].r + 16;
    }
}

// Returns 1 when the point lies on a known portion's rim or a new portion is built. Returns 0 when
// one side has no wall; the empty portion then stays appended, and ComputeFilling stops and clears
// the list.
int FillRegionScan(BoundarySet& set, int x, int y) {
    for (std::size_t k = 0; k < set.rims.size(); ++k) {
        FillingPortion* p = set.target->head;
        for (std::size_t j = 0; j < k && p; ++j)
            p = p->next;
        if (!p)
            break;
        const auto& rim = set.rims[k];
        if ((y == p->y_from && x >= rim.top_l && x <= rim.top_r) ||
            (y == p->y_to && x >= rim.bottom_l && x <= rim.bottom_r))
            return 1;
    }
    auto* portion = new FillingPortion;
    portion->y_from = -32767;
    portion->y_to = 32767;
    set.target->Append(portion);
    std::vector<FillBorder*> walls;
    FillBorder** left = &portion->left;
    FillBorder** right = &portion->right;
    for (auto& piece : set.pieces) {
        FillBorder& b = *piece;
        if (y < b.box.y1 || y > b.box.y2)
            continue;
        int l, r;
        // A piece is a left wall when it lies wholly left of x on row y, a right wall when wholly
        // right; a piece crossing x is left out. side marks the original piece (1 left, 2 right)
        // until the scan ends, and the portion holds clones.
        bool is_left = b.box.x2 < x || (XAt(b, y, l, r), r < x);
        bool is_right = !is_left && (b.box.x1 > x || (XAt(b, y, l, r), l > x));
        if (!is_left && !is_right)
            continue;
        b.side = is_left ? 1 : 2;
        portion->y_from = std::max(portion->y_from, b.box.y1);
        portion->y_to = std::min(portion->y_to, b.box.y2);
        FillBorder* c = b.Clone();
        c->next = nullptr;
        FillBorder**& link = is_left ? left : right;
        *link = c;
        link = &c->next;
        ++(is_left ? portion->left_count : portion->right_count);
        walls.push_back(&b);
    }
    // An open region clears its marks so the shared set stays usable for later scans and fillers.
    if (!portion->left || !portion->right) {
        for (FillBorder* w : walls)
            w->side = 0;
        return 0;
    }
    PruneWalls(*portion);
    std::vector<Interval> above, below;
    int from = portion->y_from, to = portion->y_to;
    // Non-wall pieces that end above y or start below it within the range cut the portion to the
    // rows between them; when an edge moves, the intervals gathered for it are dropped. Pieces
    // ending just above from, or starting just below to, block those x ranges on that row.
    for (auto& piece : set.pieces) {
        FillBorder& b = *piece;
        if (b.side != 0)
            continue;
        if (b.box.y2 < y && b.box.y2 >= from) {
            from = b.box.y2 + 1;
            above.clear();
        }
        if (b.box.y1 > y && b.box.y1 <= to) {
            to = b.box.y1 - 1;
            below.clear();
        }
        int l, r;
        if (b.box.y2 == from - 1) {
            XAt(b, from - 1, l, r);
            above.push_back({l, r});
        }
        if (b.box.y1 == to + 1) {
            XAt(b, to + 1, l, r);
            below.push_back({l, r});
        }
    }
    portion->y_from = std::int16_t(from);
    portion->y_to = std::int16_t(to);
    MergeIntervals(above);
    MergeIntervals(below);
    // The open x ranges are l1..r1 on the row above, l2..r2 on the row below, lf..rf on the top
    // row and lt..rt on the bottom row.
    int l1 = -32767, r1 = 32767, l2 = -32767, r2 = 32767, lf = -32767, rf = 32767, lt = -32767, rt = 32767;
    for (FillBorder* w : walls) {
        // A wall that does not reach past the portion's edge bounds the outside row by its value
        // on the edge row instead.
        int rows[4] = {w->box.y1 < from ? from - 1 : from, w->box.y2 > to ? to + 1 : to, from, to};
        int* lo[4] = {&l1, &l2, &lf, &lt};
        int* hi[4] = {&r1, &r2, &rf, &rt};
        for (int k = 0; k < 4; ++k) {
            int l, r;
            XAt(*w, rows[k], l, r);
            if (w->side == 1)
                *lo[k] = std::max(*lo[k], r);
            else
                *hi[k] = std::min(*hi[k], l);
        }
        w->side = 0;
    }
    set.rims.push_back({lf, rf, lt, rt});
    SeedRow(set, above, l1, r1, from - 1);
    SeedRow(set, below, l2, r2, to + 1);
    return 1;
}

// Two portions agree when every wall of each is dominated by some same-side wall of the other over
// the other's rows; walls outside those rows pass.
bool Compatible(const FillingPortion& p, const FillingPortion& r) {
    auto covered = [](const FillingPortion& a, const FillingPortion& b) {
        for (int side = 0; side < 2; ++side)
            for (FillBorder* q = side == 0 ? a.left : a.right; q; q = q->next) {
                bool found = false;
                for (FillBorder* s = side == 0 ? b.left : b.right; s && !found; s = s->next)
                    found = Dominates(side, *q, *s, b.y_from, b.y_to);
                if (!found)
                    return false;
            }
        return true;
    };
    return covered(p, r) && covered(r, p);
}

void Append(FillBorder*& head, FillBorder* tail) {
    FillBorder** link = &head;
    while (*link)
        link = &(*link)->next;
    *link = tail;
}

// Joins a portion with the one right below it while their walls agree.
bool MergeOnce(FillingPortionList& list) {
    // After a merge the list has changed, so the search restarts from the head. The wall lists are
    // joined and pruned of walls that are now redundant, and r is unlinked and deleted.
    for (FillingPortion* p = list.head; p; p = p->next)
        for (FillingPortion** rl = &list.head; *rl; rl = &(*rl)->next) {
            FillingPortion* r = *rl;
            if (r == p || r->y_from != p->y_to + 1 || !Compatible(*p, *r))
                continue;
            p->y_to = r->y_to;
            p->left_count = std::int16_t(p->left_count + r->left_count);
            p->right_count = std::int16_t(p->right_count + r->right_count);
            Append(p->left, r->left);
            Append(p->right, r->right);
            r->left = r->right = nullptr;
            PruneWalls(*p);
            *rl = r->next;
            delete r;
            --list.count;
            return true;
        }
    return false;
}

void MergePortions(FillingPortionList& list) {
    while (MergeOnce(list)) {
    }
}

// Enough for any region a 16-bit plane can hold; a guard against odd geometry.
constexpr int kScanLimit = 100000;

// Scans depth-first through the seeds each scan adds. A filling is kept only when every scan
// succeeded and no seed is left. An unenclosed region, or one still unfinished after kScanLimit
// scans, leaves the list empty.
void ComputeFilling(BoundarySet& set, FillingPortionList& target, Point seed) {
    target.Clear();
    set.rims.clear();
    set.seeds.clear();
    set.target = &target;
    int r = FillRegionScan(set, seed.x, seed.y);
    for (int guard = 0; r == 1 && !set.seeds.empty() && guard < kScanLimit; ++guard) {
        Point s = set.seeds.back();
        set.seeds.pop_back();
        r = FillRegionScan(set, s.x, s.y);
    }
    if (r == 1 && set.seeds.empty())
        MergePortions(target);
    else
        target.Clear();
    set.rims.clear();
}

} // namespace

// Boundaries are collected once, unmapped, from every primitive except the fillers, and are shared
// by all fillers. Each filler is seeded at its head's position.
void FillingsRecompute(PrimList& list) {
    bool any = false;
    for (Prim* p = list.head; p; p = p->next)
        any = any || p->type == kXFiller;
    if (!any)
        return;
    BoundarySet set;
    Collector collector(set, nullptr, {});
    for (Prim* p = list.head; p; p = p->next)
        if (p->type != kXFiller)
            p->Draw(collector, 0);
    for (Prim* p = list.head; p; p = p->next)
        if (p->type == kXFiller)
            ComputeFilling(set, static_cast<XFillerPrim*>(p)->portions, p->head->pos());
}

// The boundaries are mapped about the seed, so the seed maps to itself and starts the scan
// unchanged.
void FillingTransformed(const PrimList& list, FillingPortionList& target, Point seed, const int matrix[4]) {
    BoundarySet set;
    Collector collector(set, matrix, seed);
    for (Prim* p = list.head; p; p = p->next)
        if (p->type != kXFiller)
            p->Draw(collector, 0);
    ComputeFilling(set, target, seed);
}

} // namespace mostrel::editor
