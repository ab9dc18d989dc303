#include <cstdio>
#include <functional>
#include <sys/stat.h>

#include "../toolkit/src/host_file.h"
#include "items.h"
#include "mostrel/error_context.h"
#include "mostrel/resource.h"
#include "picture_file.h"
#include "tex_plotter.h"

namespace mostrel::editor {

namespace {

template <class V> int At(const V& v, int i) { return i >= 0 && std::size_t(i) < v.size() ? v[std::size_t(i)] : 0; }

Point Back(Point c, const int* m, int x, int y) {
    std::int32_t dx = x - c.x, dy = y - c.y;
    return {std::int16_t(c.x + (dx * m[0] + dy * m[1]) / 100), std::int16_t(c.y + (dx * m[2] + dy * m[3]) / 100)};
}

void Hatch(TexPlotter& tex, const BlockPrim& block, const XFillerPrim& filler) {
    int k = filler.filling;
    if (k < 0 || std::size_t(k) >= tex.ofs_fill.size() || std::size_t(k) >= tex.num_fill.size())
        return;
    Point c = filler.head->pos();
    for (int i = tex.ofs_fill[std::size_t(k)]; i < tex.ofs_fill[std::size_t(k)] + tex.num_fill[std::size_t(k)]; ++i) {
        int d = At(tex.fill_dist, i);
        // A family without its distance or its two matrices draws nothing.
        if (d <= 0 || i < 0 || std::size_t(8 * i + 8) > tex.fill_matr.size())
            continue;
        int forward[4], back[4];
        for (int j = 0; j < 4; ++j) {
            forward[j] = tex.fill_matr[std::size_t(8 * i + j)];
            back[j] = tex.fill_matr[std::size_t(8 * i + 4 + j)];
        }
        FillingPortionList region;
        FillingTransformed(block.members, region, c, forward);
        tex.SetFill(i);
        tex.SetLineStyle(0);
        tex.SetColour(filler.colour);
        tex.Begin();
        for (FillingPortion* p = region.head; p; p = p->next) {
            int rem = p->y_from % d;
            for (int y = p->y_from - rem + (rem > 0 ? d : 0); y <= p->y_to; y += d) {
                int L = -32767, R = 32767, l, r;
                for (FillBorder* b = p->left; b; b = b->next)
                    if (y >= b->box.y1 && y <= b->box.y2) {
                        b->XAt(y, l, r);
                        L = std::max(L, r);
                    }
                for (FillBorder* b = p->right; b; b = b->next)
                    if (y >= b->box.y1 && y <= b->box.y2) {
                        b->XAt(y, l, r);
                        R = std::min(R, l);
                    }
                if (L < R) {
                    tex.MoveTo(Back(c, back, L, y));
                    tex.LineTo(Back(c, back, R, y));
                }
            }
        }
        tex.End();
    }
}

void TexHatchFilling(TexPlotter& tex, BlockPrim& block) {
    for (Prim* m = block.members.head; m; m = m->next) {
        if (m->type == kXFiller)
            Hatch(tex, block, *static_cast<XFillerPrim*>(m));
        // A group grouped again keeps its hatching: its fillings are
        // bounded by its own members.
        else if (m->type == kBlock)
            TexHatchFilling(tex, *static_cast<BlockPrim*>(m));
        else
            m->Draw(tex, 0);
    }
}

bool Shown(const Prim& p, std::uint16_t mask) {
    return (p.levels & mask) == mask;
}

// The box of the items shown; each(visit) hands every item to visit, in order.
// Texts and pens measure nothing here, as in the TeX plotter.
template <class Each> Rect ShownBox(Each&& each, std::uint16_t mask) {
    BoxPlotter box(nullptr);
    each([&](Prim& p) {
        if (Shown(p, mask))
            p.Draw(box, 0);
    });
    return box.box();
}

// Writes the items each hands over, inside the box r.
template <class Each>
int WriteTex(Each&& each, Rect r, const std::string& file_name, const std::string& date,
             std::uint16_t mask) {
    TexPlotter tex(file_name, date);
    // Nothing to show: a picture of the margins alone.
    if (r.empty())
        r = {0, 0, 0, 0};
    int xs = RsrInt(nullptr, "TEX", "XSpace"), ys = RsrInt(nullptr, "TEX", "YSpace");
    auto clamp = [](int v) { return std::int16_t(std::max(-32767, std::min(32767, v))); };
    tex.SetExtent({clamp(r.x1 - xs), clamp(r.y1 - ys), clamp(r.x2 + xs), clamp(r.y2 + ys)});
    tex.BeginPicture(2);
    if (RsrInt(nullptr, "TEX", "Border") != 0) {
        Rect e{clamp(r.x1 - xs), clamp(r.y1 - ys), clamp(r.x2 + xs), clamp(r.y2 + ys)};
        tex.Begin();
        tex.MoveTo({e.x1, e.y1});
        tex.LineTo({e.x2, e.y1});
        tex.LineTo({e.x2, e.y2});
        tex.LineTo({e.x1, e.y2});
        tex.LineTo({e.x1, e.y1});
        tex.End();
    }
    each([&](Prim& p) {
        if (!Shown(p, mask))
            return;
        if (p.type == kBlock)
            TexHatchFilling(tex, static_cast<BlockPrim&>(p));
        else
            p.Draw(tex, 0);
    });
    return tex.Close();
}

} // namespace

int ExportTex(const PrimList& items, const std::string& file_name, const std::string& date,
              std::uint16_t mask) {
    auto each = [&](auto&& visit) {
        for (Prim* p = items.head; p; p = p->next)
            visit(*p);
    };
    return WriteTex(each, ShownBox(each, mask), file_name, date, mask);
}

namespace {

// The conversion's messages, in code page 866.
constexpr char kNoName[] = "\x84\xae\xab\xad\xae \xa1\xeb\xe2\xec \xa7\xa0\xa4\xa0\xad\xae \xa8\xac\xef "
                           "\xaa\xa0\xe0\xe2\xa8\xad\xaa\xa8\n";
constexpr char kNoOpenB[] = "\x94\xa0\xa9\xab ";
constexpr char kNoOpenE[] = " \xad\xa5 \xae\xe2\xaa\xe0\xeb\xa2\xa0\xa5\xe2\xe1\xef\n";
constexpr char kBadFormat[] = "\x8d\xa5\xaf\xe0\xa0\xa2\xa8\xab\xec\xad\xeb\xa9 \xe4\xae\xe0\xac\xa0\xe2 "
                              "\xe4\xa0\xa9\xab\xa0\n";
// A picture whose items cannot be read: " is damaged: the picture's data
// break off" (the file ended) or ": wrong picture data".
constexpr char kDamaged[] = " \xaf\xae\xa2\xe0\xa5\xa6\xa4\xf1\xad: ";
constexpr char kCutShort[] = "\xa4\xa0\xad\xad\xeb\xa5 \xaa\xa0\xe0\xe2\xa8\xad\xaa\xa8 "
                             "\xae\xa1\xe0\xeb\xa2\xa0\xee\xe2\xe1\xef\n";
constexpr char kWrongData[] = "\xad\xa5\xa2\xa5\xe0\xad\xeb\xa5 \xa4\xa0\xad\xad\xeb\xa5 "
                              "\xaa\xa0\xe0\xe2\xa8\xad\xaa\xa8\n";
// Longer names are refused rather than cut to a different file.
constexpr std::size_t kNameMax = 4095;

// Whether the name leads to the open file itself (through a link or another
// name): the TeX text must never take the picture's place.
bool IsOpenFile(int fd, const std::string& name) {
    struct stat open {}, named {};
    return fd >= 0 && ::fstat(fd, &open) == 0 &&
           ::stat(hostfile::HostPath(name).c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

} // namespace

int ConvertToTex(int argc, const char* const* argv, host::TerminalText& messages) {
    int at = -1;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "-T") {
            at = i;
            break;
        }
    if (at < 0)
        return -1;
    if (at + 1 >= argc) {
        messages.text(kNoName);
        return 1;
    }
    std::string arg = argv[at + 1];
    std::string name = WithExtension(arg, "mzl", false);
    if (name.size() > kNameMax) {
        messages.text(kNoOpenB).name(host::host_text_prefix(name, 80) + "...").text(kNoOpenE);
        return 1;
    }
    // Read in large pieces: a picture of many items is some hundred kilobytes.
    FileInStream in(name, 0x4000);
    if (in.error() < 0) {
        messages.text(kNoOpenB).name(name).text(kNoOpenE);
        return 1;
    }
    Picture picture;
    picture.path = name;
    if (!CheckPictureHeader(in)) {
        messages.text(kBadFormat);
        return 1;
    }
    // A body that cannot be read is no format question: the error goes on to
    // the program's outermost handler, the file named and what is wrong said.
    struct LevelWordsBack {
        ~LevelWordsBack() { NoLevelWords() = 0; }
    } level_words_back;
    // The items are read twice, once to measure and once to write, each
    // dropped once drawn: a large picture never has to be held whole.
    const std::int32_t body_at = in.position() - in.buffered();
    bool read_once = false;
    auto each = [&](const std::function<void(Prim&)>& visit) {
        if (const int code = ErrorProtect([&] {
                if (read_once) {
                    // A file without a body has no items to read again.
                    if (body_at >= in.size())
                        return;
                    if (StreamSetPos(in, body_at) != 0)
                        ErrorRaise(kErrorBadData);
                }
                ReadPictureBody(picture, in, visit);
            });
            code != 0) {
            if (code == kErrorBadData)
                messages.text(kNoOpenB).name(name).text(kDamaged).text(
                    StreamAtEnd(in) ? kCutShort : kWrongData);
            ErrorRaise(code);
        }
        read_once = true;
    };
    const Rect box = ShownBox(each, 0);
    std::string tex_name;
    if (at + 2 < argc)
        tex_name = WithExtension(argv[at + 2], "tex", false);
    else
        tex_name = WithExtension(name, "tex", true);
    if (tex_name.size() > kNameMax || IsOpenFile(in.handle(), tex_name) ||
        !WriteTex(each, box, tex_name, {}, 0)) {
        messages.text(kNoOpenB).name(host::host_text_prefix(tex_name, kNameMax)).text(kNoOpenE);
        return 1;
    }
    messages.text("OK\n");
    return 0;
}

} // namespace mostrel::editor
