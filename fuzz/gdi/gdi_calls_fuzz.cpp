// Drives the drawing interface with calls and arguments taken from the input bytes:
// whatever a client passes (huge or reversed coordinates, zero extents, odd modes,
// stale handles), nothing may crash, hang or leak.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "host/frame_buffer.h"
#include "win16/gdi.h"
#include "win16/gdi_port.h"
#include "win16/surface_dc.h"

namespace {

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool more() const { return pos_ < size_; }
    std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    // Mostly small values, sometimes extreme ones.
    int coord() {
        std::uint8_t kind = byte();
        int v = std::int8_t(byte());
        switch (kind % 8) {
        case 0:
            return v * 1000;
        case 1:
            return v * 16000000;
        case 2:
            return v == 0 ? 2147483647 : -2147483647 - 1;
        default:
            return v + 40;
        }
    }
    // Several values read in order: the arguments of one call are evaluated in
    // no set order, so an input would mean one thing to one compiler and
    // another to the next.
    template <std::size_t N> std::array<int, N> coords() {
        std::array<int, N> v;
        for (int& x : v)
            x = coord();
        return v;
    }
    template <std::size_t N> std::array<std::uint8_t, N> bytes() {
        std::array<std::uint8_t, N> v;
        for (std::uint8_t& x : v)
            x = byte();
        return v;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    int live = win16::LiveGdiObjects();
    Input in(data, size);
    host::FrameBuffer fb(96, 64, 0xFFFFFF);
    RECT all{0, 0, 96, 64};
    HDC screen = win16::CreateSurfaceDC(fb, {0, 0}, {&all, 1});
    HDC meta = CreateMetaFile(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 32, 32);
    HBITMAP old_bitmap = SelectObject(mem, bitmap);
    std::array<HDC, 3> dcs{screen, meta, mem};
    std::vector<HGDIOBJ> objects;
    int steps = 0;
    while (in.more() && steps++ < 200) {
        HDC dc = dcs[in.byte() % dcs.size()];
        auto [a, b, c, d] = in.coords<4>();
        switch (in.byte() % 30) {
        case 0:
            MoveTo(dc, a, b), LineTo(dc, c, d);
            break;
        case 1:
            Rectangle(dc, a, b, c, d);
            break;
        case 2:
            Ellipse(dc, a, b, c, d);
            break;
        case 3: {
            const auto [e, f, g, h] = in.coords<4>();
            Arc(dc, a, b, c, d, e, f, g, h);
            break;
        }
        case 4: {
            const auto [e, f, g, h] = in.coords<4>();
            Pie(dc, a, b, c, d, e, f, g, h);
            break;
        }
        case 5: {
            const auto [e, f, g, h] = in.coords<4>();
            Chord(dc, a, b, c, d, e, f, g, h);
            break;
        }
        case 6: {
            const auto [e, f] = in.coords<2>();
            RoundRect(dc, a, b, c, d, e, f);
            break;
        }
        case 7: {
            POINT pts[5] = {{a, b}, {c, d}, {in.coord(), in.coord()}, {a, d}, {c, b}};
            if (in.byte() & 1)
                Polygon(dc, pts, 1 + in.byte() % 5);
            else
                Polyline(dc, pts, 1 + in.byte() % 5);
            break;
        }
        case 8: {
            const auto [style, wide] = in.bytes<2>();
            objects.push_back(reinterpret_cast<HGDIOBJ>(
                CreatePen(style % 8, (wide & 1) ? a : a % 40, RGB(a, b, c))));
            break;
        }
        case 9:
            objects.push_back(
                reinterpret_cast<HGDIOBJ>(CreateHatchBrush(in.byte() % 7, RGB(b, c, d))));
            break;
        case 10: {
            const auto [tall, wide, weight, italic, underline, strike, symbol] = in.bytes<7>();
            HFONT f =
                CreateFont((tall & 1) ? a : a % 300, (wide & 1) ? b : b % 100, 0, 0, weight * 4,
                           italic & 1, underline & 1, strike & 1, 0, OUT_TT_PRECIS, 0,
                           PROOF_QUALITY, VARIABLE_PITCH, (symbol & 1) ? "Symbol" : "Arial");
            objects.push_back(reinterpret_cast<HGDIOBJ>(f));
            break;
        }
        case 11:
            objects.push_back(reinterpret_cast<HGDIOBJ>(CreateRectRgn(a, b, c, d)));
            break;
        case 12:
            if (!objects.empty())
                SelectObject(dc, objects[in.byte() % objects.size()]);
            break;
        case 13:
            SelectObject(dc, GetStockObject(in.byte() % 17));
            break;
        case 14:
            SetROP2(dc, in.byte() % 18);
            break;
        case 15:
            SetMapMode(dc, in.byte() % 10);
            SetWindowExt(dc, a, b);
            SetViewportExt(dc, c, d);
            {
                const auto [x, y] = in.coords<2>();
                SetWindowOrg(dc, x, y);
                break;
            }
        case 16: {
            char text[8];
            for (char& ch : text)
                ch = char(in.byte());
            SetTextAlign(dc, in.byte());
            TextOut(dc, a, b, text, in.byte() % 9);
            break;
        }
        case 17:
            IntersectClipRect(dc, a, b, c, d);
            break;
        case 18:
            OffsetClipRgn(dc, a, b);
            break;
        case 19:
            SaveDC(dc);
            break;
        case 20:
            RestoreDC(dc, int(std::int8_t(in.byte())));
            break;
        case 21: {
            const HDC from = dcs[in.byte() % dcs.size()];
            const auto [x, y] = in.coords<2>();
            BitBlt(dc, a, b, c, d, from, x, y, SRCCOPY);
            break;
        }
        case 22: {
            RECT r{a, b, c, d};
            DrawText(dc, "un deux\ntrois", -1, &r, in.byte());
            break;
        }
        case 24: {
            static const DWORD rops[] = {SRCCOPY, SRCINVERT, SRCAND, SRCPAINT, PATCOPY, DSTINVERT};
            const HDC from = dcs[in.byte() % dcs.size()];
            const auto [x, y, w, h] = in.coords<4>();
            StretchBlt(dc, a, b, c, d, from, x, y, w, h, rops[in.byte() % 6]);
            break;
        }
        case 25: {
            static const DWORD rops[] = {PATCOPY, PATINVERT, DSTINVERT, BLACKNESS, WHITENESS};
            PatBlt(dc, a, b, c, d, rops[in.byte() % 5]);
            break;
        }
        case 26: {
            // Shapes a few screens wide: regions of the widest extents cost a pass
            // over every row, which would slow the search to a crawl.
            a %= 4000, b %= 4000, c %= 4000, d %= 4000;
            POINT pts[3] = {{a, b}, {c, d}, {in.coord() % 4000, in.coord() % 4000}};
            HRGN r = nullptr;
            switch (in.byte() % 3) {
            case 0:
                r = CreateEllipticRgn(a, b, c, d);
                break;
            case 1: {
                const auto [w, h] = in.coords<2>();
                r = CreateRoundRectRgn(a, b, c, d, w % 4000, h % 4000);
                break;
            }
            default: {
                const auto [n, mode] = in.bytes<2>();
                r = CreatePolygonRgn(pts, n % 4, mode & 1 ? WINDING : ALTERNATE);
            } break;
            }
            objects.push_back(reinterpret_cast<HGDIOBJ>(r));
            break;
        }
        case 27:
            if (!objects.empty()) {
                auto pick = [&] { return HRGN(objects[in.byte() % objects.size()]); };
                const HRGN r = pick(), r1 = pick(), r2 = pick();
                CombineRgn(r, r1, r2, in.byte() % 6);
                OffsetRgn(r, a, b);
                HBRUSH brush = HBRUSH(objects[in.byte() % objects.size()]);
                FillRgn(dc, r, brush);
                FrameRgn(dc, r, brush, c, d);
                InvertRgn(dc, r);
                PaintRgn(dc, r);
            }
            break;
        case 28: {
            POINT pts[6] = {{a, b}, {c, d}, {a, d}, {c, b}, {in.coord(), in.coord()}, {b, a}};
            int counts[3] = {in.byte() % 4, in.byte() % 3, 0};
            counts[2] = 6 - counts[0] - counts[1];
            SetPolyFillMode(dc, in.byte() & 1 ? WINDING : ALTERNATE);
            PolyPolygon(dc, pts, counts, 1 + in.byte() % 3);
            break;
        }
        case 29: {
            char text[4] = {char(in.byte()), char(in.byte()), char(in.byte()), char(in.byte())};
            int dx[4] = {a, b, c, d};
            RECT r{in.coord(), in.coord(), in.coord(), in.coord()};
            ScaleViewportExt(dc, a, b, c, d);
            const auto [e, f, g, h] = in.coords<4>();
            ScaleWindowExt(dc, e, f, g, h);
            SetBrushOrg(dc, a, c);
            const auto [options, clip, n, spaced] = in.bytes<4>();
            ExtTextOut(dc, b, d, options % 8, clip & 1 ? &r : nullptr, text, n % 5,
                       spaced & 1 ? dx : nullptr);
            break;
        }
        default:
            if (!objects.empty()) {
                std::size_t i = in.byte() % objects.size();
                DeleteObject(objects[i]);
            }
            break;
        }
    }
    HMETAFILE mf = CloseMetaFile(meta);
    PlayMetaFile(screen, mf);
    DeleteMetaFile(mf);
    SelectObject(screen, GetStockObject(BLACK_PEN));
    SelectObject(screen, GetStockObject(WHITE_BRUSH));
    SelectObject(screen, GetStockObject(SYSTEM_FONT));
    SelectObject(mem, GetStockObject(BLACK_PEN));
    SelectObject(mem, GetStockObject(WHITE_BRUSH));
    SelectObject(mem, GetStockObject(SYSTEM_FONT));
    SelectObject(mem, old_bitmap);
    DeleteDC(mem);
    DeleteDC(screen);
    DeleteObject(bitmap);
    for (HGDIOBJ o : objects)
        DeleteObject(o);
    if (win16::LiveGdiObjects() != live) {
        std::fprintf(stderr, "leak: %d objects alive, %d before\n", win16::LiveGdiObjects(), live);
        std::abort();
    }
    return 0;
}
