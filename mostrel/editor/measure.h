#pragma once
// Plotters that measure instead of paint: an item drawn into them gives its
// bounding box or its distance to a point. Text and pen sizes come from a port.
#include "prim.h"

namespace mostrel::editor {

// Every operation does nothing; measuring and collecting plotters start here.
class NullPlotter : public PortBase {
public:
    void Text(Point, const char*, int, int, int, int) override {}
    void AttrText(Point, const char*, int) override {}
    void SetColour(int) override {}
    void SetLineStyle(int) override {}
    void SetFill(int) override {}
    void PolyEnd() override {}
    void RegionEnd(int, int) override {}
};

struct Quadrants {
    Point point[4]; // leftmost, topmost, rightmost, lowest
    bool on_arc[4];
};
// False for a shape that is no proper ellipse (nothing is then drawn or measured).
bool ArcQuadrants(Point centre, Shape s, std::int64_t r, Point start, Point end, Quadrants& q);

std::int64_t DistSquared(Point p, Point q);
int Manhattan(Point p, Point q);
int SegmentDistance(Point a, Point b, Point c);
// The centre of the circle inscribed in the triangle and its signed radius;
// kNoPoint (radius untouched) when two corners coincide.
Point Incircle(Point p1, Point p2, Point p3, std::int32_t& radius);

class BoxPlotter : public NullPlotter {
public:
    explicit BoxPlotter(GraphicObject* port) : port_(port) {}
    void Reset() { x1_ = y1_ = 32767, x2_ = y2_ = -32767; }
    // A pen or text box may reach past the 16-bit plane: it ends at its edge.
    Rect box() const { return {Edge(x1_), Edge(y1_), Edge(x2_), Edge(y2_)}; }
    void Include(int x, int y);
    void MoveTo(Point p) override { Include(p.x, p.y); }
    void LineTo(Point p) override { Include(p.x, p.y); }
    void Conic(Point c, int a, int b, int cc, std::int64_t r, Point s, Point e) override;
    void Text(Point p, const char* text, int colour, int font, int length, int just) override;
    void AttrText(Point p, const char* text, int just) override;
    void Pen(Point p, int size) override;

private:
    static std::int16_t Edge(int v) {
        return std::int16_t(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
    }
    void IncludeBox(Point p, Point size, int just);
    GraphicObject* port_;
    int x1_ = 32767, y1_ = 32767, x2_ = -32767, y2_ = -32767;
};

// A plotter that treats texts and pens as the box each one covers.
class BoxedOpsPlotter : public NullPlotter {
public:
    explicit BoxedOpsPlotter(GraphicObject* port) : port_(port) {}
    void Text(Point p, const char* text, int colour, int font, int length, int just) override;
    void AttrText(Point p, const char* text, int just) override;
    void Pen(Point p, int size) override;

protected:
    virtual void OfBox(const Rect& box) = 0;
    GraphicObject* port_;
};

class HitPlotter : public BoxedOpsPlotter {
public:
    HitPlotter(GraphicObject* port, Point target) : BoxedOpsPlotter(port), target_(target) {}
    int least() const { return least_; }
    void MoveTo(Point p) override { current_ = p; }
    void LineTo(Point p) override;
    void Conic(Point c, int a, int b, int cc, std::int64_t r, Point s, Point e) override;

private:
    void OfBox(const Rect& box) override;
    Point target_, current_{};
    int least_ = 32767;
};

// Does anything drawn meet the rectangle (bounds inclusive)?
class RectTestPlotter : public BoxedOpsPlotter {
public:
    RectTestPlotter(GraphicObject* port, Rect r) : BoxedOpsPlotter(port), r_(r) {}
    int hit() const { return hit_; }
    void MoveTo(Point p) override { current_ = p; }
    void LineTo(Point p) override;
    void Conic(Point c, int a, int b, int cc, std::int64_t r, Point s, Point e) override;
    // Once hit, texts and pens are not even measured.
    void Text(Point p, const char* text, int colour, int font, int length, int just) override {
        if (!hit_)
            BoxedOpsPlotter::Text(p, text, colour, font, length, just);
    }
    void AttrText(Point p, const char* text, int just) override {
        if (!hit_)
            BoxedOpsPlotter::AttrText(p, text, just);
    }
    void Pen(Point p, int size) override {
        if (!hit_)
            BoxedOpsPlotter::Pen(p, size);
    }

private:
    bool SegmentMeets(Point p, Point q) const;
    void OfBox(const Rect& box) override;
    Rect r_;
    Point current_{};
    int hit_ = 0;
};

Rect PrimBoundingRect(Prim& item, GraphicObject* port);
int RectTest(Prim& item, Rect rect, GraphicObject* port);
int HitDistance(Prim& item, Point target, GraphicObject* port);

} // namespace mostrel::editor
