/*
 * Records each drawing call of a GraphicObject as a string in calls: the call's name first, then
 * any arguments it keeps, each preceded by one space and formatted by N or P. Fill, line, frame,
 * region-with and poly-with calls keep only their name. The size queries are not recorded; they
 * answer from text_size and pen_size. Count and Joined read the log once drawing is done.
 */
#pragma once
// A plotter that writes every drawing call as one line, arguments included,
// with the sizes it is asked for fixed by the test.
#include <string>
#include <vector>

#include "editor/measure.h"

namespace mostrel::editor::testing {

class CallLog : public GraphicObject {
public:
    // Only Add appends here; the class never clears it, so a test resets it itself between phases.
    std::vector<std::string> calls;
    // Returned unchanged by TextSize and AttrTextSize (text_size) and PenSize (pen_size), whatever
    // text or size is asked; both start at zero.
    Point text_size{}, pen_size{};

    // rfind from position 0 matches only at the start of an entry, so a prefix counts every call
    // it begins: "Poly" counts PolyBegin, PolyEnd and PolyEndWith together.
    int Count(const std::string& prefix) const {
        int n = 0;
        for (const auto& c : calls)
            n += c.rfind(prefix, 0) == 0;
        return n;
    }
    // Every entry, the last included, is followed by "; "; an empty log gives an empty string.
    std::string Joined() const {
        std::string s;
        for (const auto& c : calls)
            s += c + "; ";
        return s;
    }

    void FillRect(const Rect&, int) override { Add("FillRect"); }
    void FillClip(int) override { Add("FillClip"); }
    void HLine(int, int, int, int, int) override { Add("HLine"); }
    void VLine(int, int, int, int, int) override { Add("VLine"); }
    void FrameRect(const Rect&, int, int, bool) override { Add("FrameRect"); }
    void Text(Point p, const char* text, int colour, int font, int length, int just) override {
        Add("Text " + P(p) + " " + text + " " + N(colour) + " " + N(font) + " " + N(length) + " " +
            N(just));
    }
    void AttrText(Point p, const char* text, int just) override {
        Add("AttrText " + P(p) + " " + text + " " + N(just));
    }
    Point TextSize(const char*, int, int) override { return text_size; }
    Point AttrTextSize(const char*) override { return text_size; }
    void SetColour(int c) override { Add("SetColour " + N(c)); }
    void SetLineStyle(int s) override { Add("SetLineStyle " + N(s)); }
    void SetFill(int f) override { Add("SetFill " + N(f)); }
    void MoveTo(Point p) override { Add("MoveTo " + P(p)); }
    void LineTo(Point p) override { Add("LineTo " + P(p)); }
    void Begin() override { Add("Begin"); }
    void End() override { Add("End"); }
    void PolyBegin() override { Add("PolyBegin"); }
    void PolyEnd() override { Add("PolyEnd"); }
    void PolyEndWith(int) override { Add("PolyEndWith"); }
    // r is 64-bit, so it is formatted with std::to_string directly rather than through N, which
    // takes an int.
    void Conic(Point c, int a, int b, int cc, std::int64_t r, Point s, Point e) override {
        Add("Conic " + P(c) + " " + N(a) + " " + N(b) + " " + N(cc) + " " + std::to_string(r) +
            " " + P(s) + " " + P(e));
    }
    void RegionBegin(int side) override { Add("RegionBegin " + N(side)); }
    void RegionEnd(int a, int b) override { Add("RegionEnd " + N(a) + " " + N(b)); }
    void RegionEndWith(int, int, int) override { Add("RegionEndWith"); }
    void Pen(Point p, int size) override { Add("Pen " + P(p) + " " + N(size)); }
    Point PenSize(int) override { return pen_size; }

private:
    void Add(std::string s) { calls.push_back(std::move(s)); }
    static std::string N(int v) { return std::to_string(v); }
    // No space inside a point: {3,-4} becomes "3,-4".
    static std::string P(Point p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
};

} // namespace mostrel::editor::testing
