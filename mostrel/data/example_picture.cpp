// Writes the example picture the editor opens when asked for its example: a
// few items of several kinds in three layers. An item shows in the masks of all
// its levels, so a layer that comes later lies on fewer levels and stepping the
// masks builds the picture up.
#include <cstdio>
#include <initializer_list>

#include "editor/items.h"
#include "editor/picture_file.h"

namespace {

using namespace mostrel;
using namespace mostrel::editor;

constexpr std::uint16_t kFirst = 0xFFFF, kSecond = 0xFFFE, kThird = 0xFFFC;

template <class T = Prim>
T* Item(PrimList& list, int type, std::uint16_t levels, int colour,
        std::initializer_list<Point> points) {
    Prim* p = PrimCreateAt(type, points);
    p->levels = levels;
    p->colour = std::int8_t(colour);
    AppendObject(list, p);
    return static_cast<T*>(p);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("mostrel_example output.mzl\n", stderr);
        return 2;
    }
    Picture picture;
    PrimList& l = picture.items;
    // First: the frame and the axes.
    auto* frame = static_cast<BlockPrim*>(PrimCreate(kBlock));
    Item(frame->members, kLine, kFirst, 1, {{100, 100}, {3100, 100}});
    Item(frame->members, kLine, kFirst, 1, {{3100, 100}, {3100, 2200}});
    Item(frame->members, kLine, kFirst, 1, {{3100, 2200}, {100, 2200}});
    Item(frame->members, kLine, kFirst, 1, {{100, 2200}, {100, 100}});
    frame->Refresh(nullptr, nullptr);
    AppendObject(l, frame);
    Item(l, kLine, kFirst, 8, {{300, 2000}, {2900, 2000}});
    Item(l, kLine, kFirst, 8, {{400, 2100}, {400, 300}});
    // Then the figure.
    // A filled outline: each side a corner and the middle of the side.
    Prim* fill = Item(l, kFiller, kSecond, 2,
                      {{600, 1800}, {1050, 1800}, {1500, 1800}, {1275, 1400}, {1050, 1000}, {825, 1400}});
    fill->filling = 3;
    Item(l, kCircle, kSecond, 4, {{2100, 1300}, {2500, 1300}});
    Prim* ellipse = Item(l, kCircle, kSecond, 5, {{2100, 600}, {2500, 600}});
    ellipse->shape = {40, 10, 60};
    Item(l, kArc, kSecond, 6, {{1500, 600}, {1700, 400}, {1900, 600}});
    Item(l, kBezier, kSecond, 3, {{500, 800}, {800, 300}, {1200, 1200}, {1500, 700}});
    Item(l, kAngle, kSecond, 1, {{600, 1800}, {900, 1800}, {750, 1550}});
    // Last the labels.
    auto* label = Item<StringPrim>(l, kString, kThird, 1, {{1000, 1900}});
    label->text = "a^2+b^2=c^2";
    // Two lines of text, right of the circle and above the axis.
    auto* note = Item<TextPrim>(l, kText, kThird, 1, {{2520, 1650}});
    note->text = "Mostrel\nexample";
    Item(l, kPoint, kThird, 4, {{2300, 1300}});
    return PictureWrite(picture, argv[1]) == 1 ? 0 : 1;
}
