#pragma once
// A white surface with a context over all of it, and helpers to read it back.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "host/frame_buffer.h"
#include "win16/gdi.h"
#include "win16/gdi_port.h"
#include "win16/surface_dc.h"

class Surface {
public:
    Surface(int w, int h) : fb(w, h, 0xFFFFFF) {
        RECT all{0, 0, w, h};
        dc = win16::CreateSurfaceDC(fb, {0, 0}, {&all, 1});
    }
    ~Surface() { DeleteDC(dc); }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    // Rows of '#' (not white) and '.' (white) for the rectangle given.
    std::vector<std::string> picture(int x0, int y0, int x1, int y1) const {
        std::vector<std::string> rows;
        for (int y = y0; y < y1; ++y) {
            std::string row;
            for (int x = x0; x < x1; ++x)
                row += fb.pixel(x, y) == 0xFFFFFF ? '.' : '#';
            rows.push_back(row);
        }
        return rows;
    }
    int count(std::uint32_t pixel) const {
        int n = 0;
        for (int y = 0; y < fb.height(); ++y)
            for (int x = 0; x < fb.width(); ++x)
                n += fb.pixel(x, y) == pixel;
        return n;
    }
    int inked() const { return fb.width() * fb.height() - count(0xFFFFFF); }

    host::FrameBuffer fb;
    HDC dc;
};

using Picture = std::vector<std::string>;

// "" when the pictures are equal, else how many pixels differ and where the first is.
inline std::string difference(const host::FrameBuffer& a, const host::FrameBuffer& b) {
    if (a.width() != b.width() || a.height() != b.height())
        return "sizes differ";
    int n = 0, fx = 0, fy = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && n++ == 0)
                fx = x, fy = y;
    return n ? std::to_string(n) + " pixels, first at " + std::to_string(fx) + "," +
                   std::to_string(fy)
             : "";
}

// Clips dc to c: as a plain box, or as a region of the same pixels but one, so that
// the drawing takes its region path (the corner pixel is left out).
inline void clip_box_or_region(HDC dc, const RECT& c, bool as_region) {
    HRGN clip = CreateRectRgn(c.left, c.top, c.right, c.bottom);
    if (as_region) {
        HRGN corner = CreateRectRgn(c.right - 1, c.top, c.right, c.top + 1);
        CombineRgn(clip, clip, corner, RGN_DIFF);
        DeleteObject(corner);
    }
    SelectClipRgn(dc, clip);
    DeleteObject(clip);
}

// The far end of a random test line from a, of one of six shapes: b as drawn
// (0), a step or so away (1), level (2), upright (3), on either diagonal (4, 5).
inline POINT shaped_end(int shape, POINT a, POINT b, std::mt19937& random,
                        std::uniform_int_distribution<int>& near) {
    switch (shape) {
    case 1:
        return {a.x + near(random), a.y + near(random)};
    case 2:
        return {b.x, a.y};
    case 3:
        return {a.x, b.y};
    case 4:
        return {a.x + (b.y - a.y), b.y};
    case 5:
        return {a.x - (b.y - a.y), b.y};
    default:
        return b;
    }
}

// Fills the surface with a pattern no two neighbours share.
inline void fill_pattern(Surface& s) {
    for (int y = 0; y < s.fb.height(); ++y)
        for (int x = 0; x < s.fb.width(); ++x)
            s.fb.set_pixel(x, y, std::uint32_t(x * 0x010307 + y * 0x070301));
}
