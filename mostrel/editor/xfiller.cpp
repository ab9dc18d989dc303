#include <algorithm>
#include <cmath>

#include "items.h"
#include "measure.h"
#include "mostrel/error_context.h"

namespace mostrel::editor {

BorderLine::BorderLine(Point a, Point b) : p1(a), p2(b) {
    box = {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

void BorderLine::Draw(GraphicObject& g) const {
    g.MoveTo(p1);
    g.LineTo(p2);
}

void BorderLine::XAt(int y, int& left, int& right) const {
    if (p1.y == p2.y) {
        left = box.x1;
        right = box.x2;
        return;
    }
    left = right = Interpolate(p1.y, std::int16_t(y), p2.y, p1.x, p2.x);
}

void BorderLine::Write(RecordOut& out) const {
    out.Byte(0);
    out.Word(p1.x);
    out.Word(p1.y);
    out.Word(p2.x);
    out.Word(p2.y);
}

void BorderLine::Print(std::string& out) const {
    Appendf(out, "BorderLine\n%d %d\n%d %d\n", p1.x, p1.y, p2.x, p2.y);
}

BorderEllipse::BorderEllipse(Point c, Shape s, std::int32_t rr, Point st, Point en, int rt)
    : centre(c), start(st), end(en), shape(s), r(rr), root(std::int16_t(rt)) {
    BoxPlotter b(nullptr);
    b.Conic(c, s.a, s.b, s.c, rr, st, en);
    box = b.box();
    // The extremes come from integer roots and may stop short of the curve,
    // by more than a unit for a tilted shape. The piece's box takes in the
    // rows and columns the curve reaches: otherwise the row beyond the box
    // would still cross the curve, and the scan would seed the outside
    // through the gap between its two sides there.
    Quadrants q;
    if (!ArcQuadrants(c, s, rr, st, en, q))
        return;
    const double A = s.a, B = s.b, C = s.c, R = rr;
    const double m = std::sqrt(R / (A - B * B / (4 * C))), w = std::sqrt(R / (C - B * B / (4 * A)));
    auto clamp = [](double v) { return std::int16_t(std::clamp(v, -32767.0, 32767.0)); };
    if (q.on_arc[0])
        box.x1 = std::min(box.x1, clamp(std::floor(c.x - m)));
    if (q.on_arc[1])
        box.y1 = std::min(box.y1, clamp(std::floor(c.y - w)));
    if (q.on_arc[2])
        box.x2 = std::max(box.x2, clamp(std::ceil(c.x + m)));
    if (q.on_arc[3])
        box.y2 = std::max(box.y2, clamp(std::ceil(c.y + w)));
}

void BorderEllipse::Draw(GraphicObject& g) const {
    g.Conic(centre, shape.a, shape.b, shape.c, r, start, end);
}

void BorderEllipse::XAt(int y, int& left, int& right) const {
    double dy = y - centre.y, A = shape.a, c = shape.b * dy;
    double disc = c * c - (shape.c * dy * dy - r) * 4 * A;
    // Rounding at the very ends of an arc can make it slightly negative.
    double d = std::sqrt(std::max(0.0, disc));
    double x = A != 0 ? ((root == 1 ? -d : d) - c) / (2 * A) : 0;
    left = right = centre.x + int(std::trunc(x));
}

void BorderEllipse::Write(RecordOut& out) const {
    out.Byte(1);
    for (int v : {int(centre.x), int(centre.y), int(shape.a), int(shape.b), int(shape.c), int(start.x),
                  int(start.y), int(end.x), int(end.y)})
        out.Word(v);
    out.Long(r);
}

void BorderEllipse::Print(std::string& out) const {
    Appendf(out, "BorderEllipse\n%d %d\n%d %d %d\n%d %d\n%d %d\n%ld\n", centre.x, centre.y, shape.a,
            shape.b, shape.c, start.x, start.y, end.x, end.y, long(r));
}

FillBorder* FillBorderRead(RecordIn& in) {
    int kind = in.Byte();
    if (kind == 0) {
        Point a{in.Int(), in.Int()};
        Point b{in.Int(), in.Int()};
        return new BorderLine(a, b);
    }
    if (kind == 1) {
        Point c{in.Int(), in.Int()};
        Shape s{in.Int(), in.Int(), in.Int()};
        Point st{in.Int(), in.Int()};
        Point en{in.Int(), in.Int()};
        std::int32_t r = in.Long();
        return new BorderEllipse(c, s, r, st, en, 0);
    }
    // No other kind is ever written.
    ErrorRaise(kErrorBadData);
}

namespace {

void FreeChain(FillBorder*& head) {
    while (head) {
        FillBorder* n = head->next;
        delete head;
        head = n;
    }
}

FillBorder* CloneChain(const FillBorder* from) {
    FillBorder* head = nullptr;
    FillBorder** link = &head;
    for (; from; from = from->next) {
        *link = from->Clone();
        (*link)->next = nullptr;
        link = &(*link)->next;
    }
    return head;
}

} // namespace

FillingPortion::FillingPortion(const FillingPortion& o)
    : left(CloneChain(o.left)), right(CloneChain(o.right)), left_count(o.left_count),
      right_count(o.right_count), y_from(o.y_from), y_to(o.y_to) {}

FillingPortion::~FillingPortion() {
    FreeChain(left);
    FreeChain(right);
}

void FillingPortion::Read(RecordIn& in) {
    for (int side = 0; side < 2; ++side) {
        FillBorder*& head = side == 0 ? left : right;
        std::int16_t& n = side == 0 ? left_count : right_count;
        int stored = in.Int();
        // Each piece takes at least 9 bytes: a count beyond the data is bad.
        if (stored < 0 || stored * 9 > in.Left())
            ErrorRaise(kErrorBadData);
        FillBorder** link = &head;
        for (int i = 0; i < stored; ++i) {
            *link = FillBorderRead(in);
            link = &(*link)->next;
            ++n;
        }
    }
    y_from = in.Int();
    y_to = in.Int();
}

void FillingPortion::Write(RecordOut& out) const {
    out.Word(left_count);
    for (FillBorder* b = left; b; b = b->next)
        b->Write(out);
    out.Word(right_count);
    for (FillBorder* b = right; b; b = b->next)
        b->Write(out);
    out.Word(y_from);
    out.Word(y_to);
}

void FillingPortion::Print(std::string& out) const {
    Appendf(out, "FillingPortion %d %d\n", y_from, y_to);
    Appendf(out, "Border %d\n", left_count);
    for (FillBorder* b = left; b; b = b->next)
        b->Print(out);
    Appendf(out, "Border %d\n", right_count);
    for (FillBorder* b = right; b; b = b->next)
        b->Print(out);
    out += "EndFillingPortion\n\n";
}

FillingPortionList::FillingPortionList(const FillingPortionList& o) {
    for (FillingPortion* p = o.head; p; p = p->next)
        Append(new FillingPortion(*p));
}

void FillingPortionList::Append(FillingPortion* p) {
    FillingPortion** link = &head;
    while (*link)
        link = &(*link)->next;
    *link = p;
    ++count;
}

void FillingPortionList::Clear() {
    while (head) {
        FillingPortion* n = head->next;
        delete head;
        head = n;
    }
    count = 0;
}

void FillingPortionList::Read(RecordIn& in) {
    Clear();
    int n = in.Int();
    if (n < 0 || n * 8 > in.Left())
        ErrorRaise(kErrorBadData);
    FillingPortion** link = &head;
    for (int i = 0; i < n; ++i) {
        *link = new FillingPortion;
        ++count;
        (*link)->Read(in);
        link = &(*link)->next;
    }
}

void FillingPortionList::Write(RecordOut& out) const {
    out.Word(count);
    for (FillingPortion* p = head; p; p = p->next)
        p->Write(out);
}

void FillingPortionList::Print(std::string& out) const {
    Appendf(out, "FillingPortionList %d\n", count);
    for (FillingPortion* p = head; p; p = p->next)
        p->Print(out);
    out += "EndFillingPortionList\n";
}

XFillerPrim::XFillerPrim(int code, RecordIn& in) : Prim(kXFiller, code, in) {
    ErrorBuild([&] { portions.Read(in); }, [&] { portions.Clear(); });
}

void XFillerPrim::Draw(GraphicObject& g, int flag) {
    if (flag != 0)
        return;
    g.SetFill(filling + 0x8000);
    g.SetColour(colour);
    g.Begin();
    if (!portions.head) {
        g.SetLineStyle(0);
        g.Conic(head->pos(), 50, 0, 50, 320000, {}, {});
    }
    for (FillingPortion* p = portions.head; p; p = p->next) {
        g.RegionBegin(0);
        for (FillBorder* b = p->left; b; b = b->next)
            b->Draw(g);
        g.RegionBegin(1);
        for (FillBorder* b = p->right; b; b = b->next)
            b->Draw(g);
        g.RegionEnd(p->y_from, p->y_to);
    }
    g.End();
}

void XFillerPrim::Write(RecordOut& out) {
    Prim::Write(out);
    portions.Write(out);
}

void XFillerPrim::Print(std::string& out) {
    Prim::Print(out);
    portions.Print(out);
}

void FillingsClear(PrimList& list) {
    for (Prim* p = list.head; p; p = p->next)
        if (p->type == kXFiller)
            static_cast<XFillerPrim*>(p)->portions.Clear();
}

} // namespace mostrel::editor
