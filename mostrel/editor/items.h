#pragma once
// The item kinds: points, lines, polylines, ellipses and arcs, angle marks,
// Bezier curves, the entry-only square and rectangle, strings, texts, groups
// and exact fillings.
#include <string>
#include <vector>

#include "prim.h"

namespace mostrel::editor {

class PointPrim : public Prim {
public:
    PointPrim() : Prim(kPoint, 1) {}
    PointPrim(int code, RecordIn& in) : Prim(kPoint, code, in) {}
    PointPrim(const PointPrim& o) : Prim(o, 0) {}
    void Draw(GraphicObject& g, int flag) override;
    Prim* Copy() const override { return new PointPrim(*this); }
};

class LinePrim : public Prim {
public:
    LinePrim() : Prim(kLine, 2) {}
    LinePrim(int code, RecordIn& in) : Prim(kLine, code, in) {}
    LinePrim(const LinePrim& o) : Prim(o, 0) {}
    Prim* Copy() const override { return new LinePrim(*this); }
};

class PLinePrim : public Prim {
public:
    PLinePrim() : Prim(kPLine, 3) {}
    PLinePrim(int code, RecordIn& in) : Prim(kPLine, code, in), midpoints(1) {}
    PLinePrim(const PLinePrim& o) : Prim(o, 0), midpoints(1) {}
    void Draw(GraphicObject& g, int flag) override;
    int Refresh(GraphicObject* port, ControlPoint* point) override;
    Prim* Copy() const override { return new PLinePrim(*this); }
    std::int16_t midpoints = 0;
};

class CPLinePrim : public Prim {
public:
    CPLinePrim(int n, int flag, int t = kCPLine) : Prim(t, n), midpoints(std::int16_t(flag)) {}
    CPLinePrim(int code, RecordIn& in, int t = kCPLine) : Prim(t, code, in), midpoints(1) {}
    CPLinePrim(const CPLinePrim& o) : Prim(o, 0), midpoints(1) {}
    void Draw(GraphicObject& g, int flag) override;
    int Refresh(GraphicObject* port, ControlPoint* point) override;
    Prim* Copy() const override { return new CPLinePrim(*this); }
    std::int16_t midpoints = 0;
};

class FillerPrim : public CPLinePrim {
public:
    FillerPrim() : CPLinePrim(3, 0, kFiller) {}
    FillerPrim(int code, RecordIn& in) : CPLinePrim(code, in, kFiller) {}
    FillerPrim(const FillerPrim& o) : CPLinePrim(o) {}
    // A filler over the outline of a closed polyline.
    explicit FillerPrim(const CPLinePrim& o) : CPLinePrim(o) { type = kFiller; }
    void Draw(GraphicObject& g, int flag) override;
    Prim* Copy() const override { return new FillerPrim(*this); }
};

class EllipsePrim : public Prim {
public:
    explicit EllipsePrim(int t = kEllipse) : Prim(t, 0) {}
    EllipsePrim(int t, int code, RecordIn& in) : Prim(t, code, in) {}
    EllipsePrim(const EllipsePrim& o) : Prim(o, 0) {}
    void Draw(GraphicObject& g, int flag) override;
    Prim* Copy() const override { return new EllipsePrim(*this); }
};

class Ellipse3Prim : public EllipsePrim {
public:
    Ellipse3Prim() : EllipsePrim(kEllipse3) {}
    Ellipse3Prim(int code, RecordIn& in) : EllipsePrim(kEllipse3, code, in) {}
    Ellipse3Prim(const Ellipse3Prim& o) : EllipsePrim(o) {}
    void Draw(GraphicObject& g, int flag) override;
    Prim* Copy() const override { return new Ellipse3Prim(*this); }
};

class EllipseArcPrim : public EllipsePrim {
public:
    EllipseArcPrim() : EllipsePrim(kEllipseArc) {}
    EllipseArcPrim(int code, RecordIn& in) : EllipsePrim(kEllipseArc, code, in) {}
    EllipseArcPrim(const EllipseArcPrim& o) : EllipsePrim(o) {}
    void Draw(GraphicObject& g, int flag) override;
    Prim* Copy() const override { return new EllipseArcPrim(*this); }
};

// The arcs of the angle-mark kinds, from the resource section "Prims".
struct AngleKinds {
    std::vector<int> arcs, first, mul, div;
    int count() const { return int(std::min(arcs.size(), first.size())); }
};
AngleKinds& AngleMarkKinds();
void AngleMarkKindsLoad();

class EllipseAnglePrim : public Prim {
public:
    EllipseAnglePrim();
    EllipseAnglePrim(int code, RecordIn& in);
    EllipseAnglePrim(const EllipseAnglePrim& o) : Prim(o, 0), kind(o.kind) {}
    void Draw(GraphicObject& g, int flag) override;
    void Write(RecordOut& out) override;
    void Transform(const Transformation& t) override;
    Prim* Copy() const override { return new EllipseAnglePrim(*this); }
    std::int8_t kind = 0;
};

class BezierPrim : public Prim {
public:
    BezierPrim();
    BezierPrim(int code, RecordIn& in) : Prim(kBezier, code, in) {}
    BezierPrim(const BezierPrim& o) : Prim(o, 0) {}
    void Draw(GraphicObject& g, int flag) override;
    Prim* Copy() const override { return new BezierPrim(*this); }
};

// A square or rectangle under entry: it owns the closed polyline it becomes.
class OwnedPolyPrim : public Prim {
public:
    ~OwnedPolyPrim() override;
    void Draw(GraphicObject& g, int flag) override;
    Prim* Finish() override;
    Prim* Copy() const override { return nullptr; }
    virtual void Rebuild() = 0;
    CPLinePrim* poly = nullptr;

protected:
    explicit OwnedPolyPrim(int t);
};

class QuadratPrim : public OwnedPolyPrim {
public:
    QuadratPrim() : OwnedPolyPrim(kQuadrat) {}
    void Rebuild() override;
};

class RectanglePrim : public OwnedPolyPrim {
public:
    RectanglePrim() : OwnedPolyPrim(kRectangle) {}
    void Rebuild() override;
};

// ---- texts ---------------------------------------------------------------

class TextBearingPrim : public Prim {
public:
    void Write(RecordOut& out) override;
    std::string text;
    std::int16_t justification = 0;

protected:
    TextBearingPrim(int t, const char* default_text);
    TextBearingPrim(int t, int code, RecordIn& in, const char* default_text);
    TextBearingPrim(const TextBearingPrim& o) : Prim(o, 0), text(o.text), justification(o.justification) {}
    // The text and justification of a record.
    void WriteTail(RecordOut& out);
};

inline constexpr char kDefaultString[] = "No string!";
inline constexpr char kDefaultText[] = "\xCDNo text!";

class StringPrim : public TextBearingPrim {
public:
    StringPrim();
    StringPrim(int code, RecordIn& in);
    StringPrim(const StringPrim& o) : TextBearingPrim(o), font(o.font) {}
    void Draw(GraphicObject& g, int flag) override;
    void Write(RecordOut& out) override;
    void Print(std::string& out) override;
    Prim* Copy() const override { return new StringPrim(*this); }
    std::int8_t font = 0;
};

class TextPrim : public TextBearingPrim {
public:
    TextPrim() : TextBearingPrim(kJustText, kDefaultText) {}
    TextPrim(int code, RecordIn& in) : TextBearingPrim(kJustText, code, in, kDefaultText) {}
    TextPrim(const TextPrim& o) : TextBearingPrim(o) {}
    void Draw(GraphicObject& g, int flag) override;
    void Print(std::string& out) override;
    Prim* Copy() const override { return new TextPrim(*this); }
};

// ---- groups ----------------------------------------------------------------

class BlockPrim : public Prim {
public:
    BlockPrim() : Prim(kBlock, 9) {}
    explicit BlockPrim(RecordIn& in);
    BlockPrim(const BlockPrim& o);
    ~BlockPrim() override;
    void Draw(GraphicObject& g, int flag) override;
    int Refresh(GraphicObject* port, ControlPoint* point) override;
    void Write(RecordOut& out) override;
    void Print(std::string& out) override;
    void Transform(const Transformation& t) override;
    void Remember() override;
    void Commit(int flag) override;
    int RememberPoint(ControlPoint* p) override;
    int MovePoint(ControlPoint* p, Point to, Point from) override;
    void CommitPoint(ControlPoint* p, int flag) override;
    Prim* Copy() const override { return new BlockPrim(*this); }
    PrimList members;
};

// ---- exact fillings ----------------------------------------------------------

class FillBorder {
public:
    virtual ~FillBorder() = default;
    virtual void Draw(GraphicObject& g) const = 0;
    virtual FillBorder* Clone() const = 0;
    // x on the row y: (left, right).
    virtual void XAt(int y, int& left, int& right) const = 0;
    virtual void Write(RecordOut& out) const = 0;
    virtual void Print(std::string& out) const = 0;

    FillBorder* next = nullptr;
    Rect box{};
    std::int16_t side = 0;
    std::int16_t index = 0;
};

class BorderLine : public FillBorder {
public:
    BorderLine(Point a, Point b);
    void Draw(GraphicObject& g) const override;
    FillBorder* Clone() const override { return new BorderLine(*this); }
    void XAt(int y, int& left, int& right) const override;
    void Write(RecordOut& out) const override;
    void Print(std::string& out) const override;
    Point p1, p2;
};

class BorderEllipse : public FillBorder {
public:
    BorderEllipse(Point centre, Shape shape, std::int32_t r, Point start, Point end, int root);
    void Draw(GraphicObject& g) const override;
    FillBorder* Clone() const override { return new BorderEllipse(*this); }
    void XAt(int y, int& left, int& right) const override;
    void Write(RecordOut& out) const override;
    void Print(std::string& out) const override;
    Point centre, start, end;
    Shape shape;
    std::int32_t r = 0;
    std::int16_t root = 0;
};

FillBorder* FillBorderRead(RecordIn& in);

struct FillingPortion {
    FillingPortion() = default;
    FillingPortion(const FillingPortion& o);
    FillingPortion& operator=(const FillingPortion&) = delete;
    ~FillingPortion();
    void Read(RecordIn& in);
    void Write(RecordOut& out) const;
    void Print(std::string& out) const;

    FillingPortion* next = nullptr;
    FillBorder* left = nullptr;
    FillBorder* right = nullptr;
    std::int16_t left_count = 0, right_count = 0;
    std::int16_t y_from = 0, y_to = 0;
};

struct FillingPortionList {
    FillingPortionList() = default;
    FillingPortionList(const FillingPortionList& o);
    FillingPortionList& operator=(const FillingPortionList&) = delete;
    ~FillingPortionList() { Clear(); }
    void Read(RecordIn& in);
    void Write(RecordOut& out) const;
    void Print(std::string& out) const;
    void Clear();
    void Append(FillingPortion* p);

    FillingPortion* head = nullptr;
    std::int16_t count = 0;
};

class XFillerPrim : public Prim {
public:
    XFillerPrim() : Prim(kXFiller, 1) {}
    XFillerPrim(int code, RecordIn& in);
    XFillerPrim(const XFillerPrim& o) : Prim(o, 0), portions(o.portions) {}
    void Draw(GraphicObject& g, int flag) override;
    void Write(RecordOut& out) override;
    void Print(std::string& out) override;
    Prim* Copy() const override { return new XFillerPrim(*this); }
    FillingPortionList portions;
};

// Recomputes every exact filling of a group's member list.
void FillingsRecompute(PrimList& list);
// The region around the seed for TeX hatching, with every boundary point
// mapped by the percent matrix about the seed.
void FillingTransformed(const PrimList& list, FillingPortionList& target, Point seed,
                        const int matrix[4]);
void FillingsClear(PrimList& list);

} // namespace mostrel::editor
