#pragma once
// Items built by hand, byte records and a plotter that records its calls.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "editor/items.h"
#include "editor/measure.h"
#include "mostrel/error_context.h"

namespace mostrel::editor::testing {

// An item of the type with its points placed.
template <class T = Prim> T* Make(int type, std::initializer_list<Point> points) {
    Prim* p = PrimCreateAt(type, points);
    EXPECT_NE(p, nullptr);
    return static_cast<T*>(p);
}

inline std::vector<std::uint8_t> Record(Prim& p) {
    MemoryOutStream s;
    RecordOut out(s);
    p.Write(out);
    StreamFlush(s);
    return s.bytes;
}

// Reads one item; the raised code (0 when it was read).
inline int ReadOne(const std::vector<std::uint8_t>& bytes, Prim*& item) {
    item = nullptr;
    MemoryInStream s(bytes.data(), bytes.size());
    RecordIn in(s);
    return ErrorProtect([&] { item = PrimRead(in); });
}

// Records every call as a line.
class RecordingPlotter : public NullPlotter {
public:
    std::vector<std::string> calls;
    void MoveTo(Point p) override { Add("MoveTo", p); }
    void LineTo(Point p) override { Add("LineTo", p); }
    void Conic(Point c, int a, int b, int cc, std::int64_t r, Point s, Point e) override {
        calls.push_back("Conic " + std::to_string(c.x) + "," + std::to_string(c.y) + " " + std::to_string(a) +
                        " " + std::to_string(b) + " " + std::to_string(cc) + " " + std::to_string(r) + " " +
                        std::to_string(s.x) + "," + std::to_string(s.y) + " " + std::to_string(e.x) + "," +
                        std::to_string(e.y));
    }
    void PolyBegin() override { calls.push_back("PolyBegin"); }
    void PolyEnd() override { calls.push_back("PolyEnd"); }
    int Count(const std::string& prefix) const {
        int n = 0;
        for (const auto& c : calls)
            n += c.rfind(prefix, 0) == 0;
        return n;
    }

private:
    void Add(const char* op, Point p) {
        calls.push_back(std::string(op) + " " + std::to_string(p.x) + "," + std::to_string(p.y));
    }
};

// A picture with an item of every stored kind, a group with an exact filling
// among them; offset moves it.
inline void AddEveryKind(PrimList& list, int dx = 0, int dy = 0) {
    auto P = [&](int x, int y) { return Point{std::int16_t(x + dx), std::int16_t(y + dy)}; };
    AppendObject(list, Make(kPoint, {P(10, 10)}));
    AppendObject(list, Make(kLine, {P(0, 0), P(100, 20)}));
    AppendObject(list, Make(kPLine, {P(0, 50), P(10, 55), P(20, 60), P(30, 55), P(40, 50)}));
    AppendObject(list, Make(kCPLine, {P(50, 50), P(60, 50), P(70, 50), P(70, 60), P(70, 70), P(60, 60)}));
    Prim* filler = Make(kFiller, {P(80, 80), P(90, 80), P(100, 80), P(100, 90), P(100, 100), P(90, 90)});
    filler->filling = 3;
    AppendObject(list, filler);
    AppendObject(list, Make(kCircle, {P(150, 50), P(170, 50)}));
    Prim* ellipse = Make(kCircle, {P(150, 120), P(180, 120)});
    ellipse->shape = {40, 10, 60};
    AppendObject(list, ellipse);
    AppendObject(list, Make(kCircle3, {P(200, 0), P(220, 20), P(200, 40)}));
    AppendObject(list, Make(kArc, {P(250, 0), P(270, 20), P(250, 40)}));
    AppendObject(list, Make(kAngle, {P(300, 100), P(360, 100), P(300, 40)}));
    AppendObject(list, Make(kBezier, {P(0, 200), P(40, 150), P(80, 250), P(120, 200)}));
    auto* s = Make<StringPrim>(kString, {P(10, 300)});
    s->text = "x^2";
    AppendObject(list, s);
    auto* js = Make<StringPrim>(kString, {P(100, 300)});
    js->text = "A";
    js->justification = 5;
    js->font = 1;
    AppendObject(list, js);
    auto* t = Make<TextPrim>(kText, {P(10, 350)});
    t->text = "two\nlines";
    AppendObject(list, t);
    auto* jt = Make<TextPrim>(kText, {P(60, 350)});
    jt->justification = 6;
    AppendObject(list, jt);
    auto* block = static_cast<BlockPrim*>(PrimCreate(kBlock));
    AppendObject(block->members, Make(kLine, {P(400, 0), P(500, 0)}));
    AppendObject(block->members, Make(kLine, {P(500, 0), P(500, 100)}));
    AppendObject(block->members, Make(kLine, {P(500, 100), P(400, 100)}));
    AppendObject(block->members, Make(kLine, {P(400, 100), P(400, 0)}));
    AppendObject(block->members, Make(kCircle, {P(450, 50), P(470, 50)}));
    Prim* xf = Make(kXFiller, {P(420, 20)});
    xf->filling = 2;
    AppendObject(block->members, xf);
    auto* inner = static_cast<BlockPrim*>(PrimCreate(kBlock));
    AppendObject(inner->members, Make(kPoint, {P(450, 150)}));
    AppendObject(block->members, inner);
    block->Refresh(nullptr, nullptr);
    inner->Refresh(nullptr, nullptr);
    AppendObject(list, block);
}

} // namespace mostrel::editor::testing
