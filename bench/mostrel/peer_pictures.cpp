// Writes one drawing twice, as a picture of the editor and as an xfig 3.2 file
// with the same integers, for measuring the TeX conversion against fig2dev:
//
//   bench_mostrel_peer_pictures KIND COUNT picture.mzl drawing.fig
//
// KIND: "circles" (every other item a circle, the rest lines), "lines" (the
// circles replaced by lines of the same size) or "line" (one line, COUNT ignored).
// A picture holds 32,767 items a list: beyond that, the picture's items go in
// blocks of 10,000 (the xfig file stays flat).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <string>

#include "editor/items.h"
#include "editor/picture_file.h"

namespace {

using namespace mostrel;
using namespace mostrel::editor;

Point P(int x, int y) {
    return {std::int16_t(x), std::int16_t(y)};
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fputs("bench_mostrel_peer_pictures circles|lines|line COUNT picture.mzl drawing.fig\n",
                   stderr);
        return 2;
    }
    const std::string kind = argv[1];
    const int count = kind == "line" ? 1 : std::atoi(argv[2]);
    Picture picture;
    const bool blocks = count > kMaxItems;
    BlockPrim* block = nullptr;
    std::ofstream fig(argv[4], std::ios::binary);
    fig << "#FIG 3.2\nLandscape\nCenter\nInches\nLetter\n100.00\nSingle\n-2\n1200 2\n";
    for (int i = 0; i < count; ++i) {
        // Spread over a 30,000-unit square; sizes from 20 to 400.
        const int x = 200 + (i * 7919) % 29000, y = 200 + (i * 104729) % 29000;
        const int r = 20 + (i * 31) % 380;
        Prim* p;
        if (kind == "circles" && i % 2 == 0) {
            p = PrimCreateAt(kCircle, {P(x, y), P(x + r, y)});
            fig << "1 3 0 1 0 7 50 -1 -1 0.000 1 0.0000 " << x << ' ' << y << ' ' << r << ' ' << r
                << ' ' << x << ' ' << y << ' ' << x + r << ' ' << y << '\n';
        } else {
            p = PrimCreateAt(kLine, {P(x, y), P(x + r, y + r / 2)});
            fig << "2 1 0 1 0 7 50 -1 -1 0.000 0 0 -1 0 0 2\n\t " << x << ' ' << y << ' ' << x + r
                << ' ' << y + r / 2 << '\n';
        }
        p->colour = 1;
        if (blocks && i % 10000 == 0) {
            block = new BlockPrim;
            AppendObject(picture.items, block);
        }
        AppendObject(block ? block->members : picture.items, p);
    }
    if (!fig)
        return 1;
    return PictureWrite(picture, argv[3]) == 1 ? 0 : 1;
}
