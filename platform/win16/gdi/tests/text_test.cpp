#include <gtest/gtest.h>

#include <cstring>

#include "../src/font_engine.h"
#include "gdi_fixture.h"

namespace {

HFONT make_font(const char* face, int height, int width = 0, BYTE underline = 0, BYTE strike = 0) {
    return CreateFont(height, width, 0, 0, FW_NORMAL, 0, underline, strike, 0, OUT_TT_PRECIS, 0,
                      PROOF_QUALITY, VARIABLE_PITCH, face);
}

TEST(Text, PositiveHeightIsTheCellHeight) {
    Surface s(10, 10);
    for (const char* face : {"Arial", "Times New Roman", "Courier New", "Symbol", "Helv"})
        for (int height = 12; height <= 40; ++height) {
            HFONT f = make_font(face, height);
            ASSERT_NE(f, nullptr) << face;
            HFONT old = SelectObject(s.dc, f);
            TEXTMETRIC tm{};
            ASSERT_TRUE(GetTextMetrics(s.dc, &tm));
            EXPECT_EQ(tm.tmHeight, height) << face;
            EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight) << face;
            EXPECT_EQ(HIWORD(GetTextExtent(s.dc, "Ab", 2)), height) << face;
            SelectObject(s.dc, old);
            DeleteObject(f);
        }
}

TEST(Text, NegativeHeightIsTheCharacterHeight) {
    Surface s(10, 10);
    HFONT f = make_font("Arial", -20);
    SelectObject(s.dc, f);
    TEXTMETRIC tm{};
    GetTextMetrics(s.dc, &tm);
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 20);
    EXPECT_GT(tm.tmInternalLeading, 0);
    SelectObject(s.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
}

TEST(Text, ForcedWidthStretchesTheText) {
    Surface s(10, 10);
    const char* text = "Mesure de l'angle";
    int n = int(std::strlen(text));
    HFONT natural = make_font("Times New Roman", 24);
    SelectObject(s.dc, natural);
    TEXTMETRIC tm{};
    GetTextMetrics(s.dc, &tm);
    int w0 = LOWORD(GetTextExtent(s.dc, text, n));
    HFONT wide = make_font("Times New Roman", 24, tm.tmAveCharWidth * 2);
    SelectObject(s.dc, wide);
    TEXTMETRIC tm2{};
    GetTextMetrics(s.dc, &tm2);
    EXPECT_EQ(tm2.tmAveCharWidth, tm.tmAveCharWidth * 2);
    EXPECT_EQ(tm2.tmHeight, 24);
    int w1 = LOWORD(GetTextExtent(s.dc, text, n));
    EXPECT_NEAR(double(w1) / w0, 2.0, 0.15);
    SelectObject(s.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(natural);
    DeleteObject(wide);
}

// Draws one byte and returns the inked pixels.
host::FrameBuffer draw_byte(HFONT font, char byte) {
    Surface s(60, 60);
    SelectObject(s.dc, font);
    TextOut(s.dc, 10, 10, &byte, 1);
    SelectObject(s.dc, GetStockObject(SYSTEM_FONT));
    return s.fb;
}

TEST(Text, SymbolFaceMapsBytesToItsOwnGlyphs) {
    HFONT symbol = make_font("Symbol", 32);
    host::FrameBuffer pi = draw_byte(symbol, 'p');
    host::FrameBuffer letter_p = draw_byte(symbol, 'r');
    EXPECT_NE(pi, letter_p);
    // The byte 'p' of the Symbol face is the glyph the face has for U+03C0.
    HFONT arial = make_font("Arial", 32);
    host::FrameBuffer latin_p = draw_byte(arial, 'p');
    EXPECT_NE(pi, latin_p);
    int inked = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            inked += pi.pixel(x, y) != 0xFFFFFF;
    EXPECT_GT(inked, 20);
    LOGFONT lf{};
    GetObject(symbol, sizeof lf, &lf);
    const auto f = win16::realize_font(lf, 1, 1);
    ASSERT_NE(f, nullptr);
    const win16::Glyph& by_byte = f->glyph('p');
    win16::Glyph by_code = f->unicode_glyph(U'\u03C0');
    EXPECT_EQ(by_byte.bits, by_code.bits);
    EXPECT_EQ(by_byte.width, by_code.width);
    EXPECT_FALSE(by_byte.bits.empty());
    DeleteObject(symbol);
    DeleteObject(arial);
}

TEST(Text, FacesWithoutBoldOrItalicGetThemMadeUp) {
    // The Symbol face has neither: bold thickens the strokes, italic slants them.
    auto ink = [](BYTE italic, int weight) {
        Surface s(60, 60);
        HFONT f = CreateFont(32, 0, 0, 0, weight, italic, 0, 0, 0, OUT_TT_PRECIS, 0, PROOF_QUALITY,
                             VARIABLE_PITCH, "Symbol");
        SelectObject(s.dc, f);
        TextOut(s.dc, 10, 10, "l", 1);
        SelectObject(s.dc, GetStockObject(SYSTEM_FONT));
        DeleteObject(f);
        return s.fb;
    };
    host::FrameBuffer plain = ink(0, FW_NORMAL), bold = ink(0, FW_BOLD), italic = ink(1, FW_NORMAL);
    auto count = [](const host::FrameBuffer& fb) {
        int n = 0;
        for (int y = 0; y < fb.height(); ++y)
            for (int x = 0; x < fb.width(); ++x)
                n += fb.pixel(x, y) != 0xFFFFFF;
        return n;
    };
    EXPECT_GT(count(bold), count(plain) * 5 / 4);
    EXPECT_NE(difference(italic, plain), "");
}

TEST(Text, GlyphsHaveNoGreys) {
    Surface s(200, 40);
    HFONT f = make_font("Arial", 30);
    SelectObject(s.dc, f);
    SetTextColor(s.dc, RGB(0, 0, 128));
    SetBkMode(s.dc, TRANSPARENT);
    TextOut(s.dc, 2, 2, "Angle \xE9gal", 10);
    EXPECT_GT(s.count(0x000080), 50);
    EXPECT_EQ(s.count(0x000080) + s.count(0xFFFFFF), 200 * 40);
    SelectObject(s.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
}

TEST(Text, UnderlineAndStrikeOutPositions) {
    Surface s(120, 50);
    HFONT f = make_font("Arial", 30, 0, 1, 1);
    SelectObject(s.dc, f);
    TEXTMETRIC tm{};
    GetTextMetrics(s.dc, &tm);
    EXPECT_TRUE(tm.tmUnderlined);
    EXPECT_TRUE(tm.tmStruckOut);
    SetBkMode(s.dc, TRANSPARENT);
    TextOut(s.dc, 0, 0, "__  __", 6);
    // Full rows of ink: the underline just under the baseline, the strike-out
    // between the baseline and the top of the capitals.
    int width = LOWORD(GetTextExtent(s.dc, "__  __", 6));
    std::vector<int> full;
    for (int y = 0; y < 50; ++y) {
        bool all = true;
        for (int x = 0; x < width; ++x)
            all = all && s.fb.pixel(x, y) != 0xFFFFFF;
        if (all)
            full.push_back(y);
    }
    ASSERT_FALSE(full.empty());
    EXPECT_GT(full.back(), tm.tmAscent);
    EXPECT_LT(full.back(), tm.tmHeight);
    EXPECT_GT(full.front(), tm.tmInternalLeading);
    EXPECT_LT(full.front(), tm.tmAscent - 2);
    SelectObject(s.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
}

TEST(Text, AlignmentMovesTheReferencePoint) {
    Surface s(10, 10);
    HFONT f = make_font("Arial", 20);
    SelectObject(s.dc, f);
    struct Case {
        UINT align;
        int dx, dy; // where the ink's box starts relative to left-top drawing
    };
    Surface ref(200, 80);
    SelectObject(ref.dc, f);
    TextOut(ref.dc, 100, 40, "Hx", 2);
    int w = LOWORD(GetTextExtent(ref.dc, "Hx", 2));
    TEXTMETRIC tm{};
    GetTextMetrics(ref.dc, &tm);
    const Case cases[] = {{TA_RIGHT, -w, 0},
                          {TA_CENTER, -w / 2, 0},
                          {TA_BASELINE, 0, -tm.tmAscent},
                          {TA_BOTTOM, 0, -tm.tmHeight}};
    for (const Case& c : cases) {
        Surface t(200, 80);
        SelectObject(t.dc, f);
        SetTextAlign(t.dc, c.align);
        TextOut(t.dc, 100 - c.dx, 40 - c.dy, "Hx", 2);
        EXPECT_EQ(difference(t.fb, ref.fb), "") << c.align;
        SelectObject(t.dc, GetStockObject(SYSTEM_FONT));
    }
    // With TA_UPDATECP the text starts at the current position and moves it on.
    Surface u(200, 80);
    SelectObject(u.dc, f);
    SetTextAlign(u.dc, TA_UPDATECP);
    MoveTo(u.dc, 100, 40);
    TextOut(u.dc, 0, 0, "Hx", 2);
    EXPECT_EQ(difference(u.fb, ref.fb), "");
    EXPECT_EQ(GetCurrentPosition(u.dc), DWORD(MAKELONG(100 + w, 40)));
    SelectObject(u.dc, GetStockObject(SYSTEM_FONT));
    SelectObject(ref.dc, GetStockObject(SYSTEM_FONT));
    SelectObject(s.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
}

// Glyphs in a rectangular clip are written straight into their rows; in any
// other clip each pixel is looked up in it. Texts across the clip's edges, cut
// again by an ExtTextOut rectangle or not, over an opaque background or not,
// are drawn in a box clip, then in the same box with one of the pixels they
// inked taken out: only that pixel differs, left as it was.
TEST(Text, GlyphsInABoxClipAreTheRegionsPixels) {
    HFONT f = make_font("Arial", 24);
    const RECT clips[] = {{0, 0, 200, 80}, {13, 9, 150, 58}};
    const RECT cut{30, 20, 120, 45};
    for (const RECT& c : clips)
        for (int mode : {TRANSPARENT, OPAQUE})
            for (bool clipped : {false, true}) {
                Surface box_clip(200, 80), region_clip(200, 80);
                POINT hole{-1, -1};
                for (Surface* t : {&box_clip, &region_clip}) {
                    HRGN clip = CreateRectRgn(c.left, c.top, c.right, c.bottom);
                    if (t == &region_clip) {
                        HRGN pixel = CreateRectRgn(hole.x, hole.y, hole.x + 1, hole.y + 1);
                        CombineRgn(clip, clip, pixel, RGN_DIFF);
                        DeleteObject(pixel);
                    }
                    SelectClipRgn(t->dc, clip);
                    DeleteObject(clip);
                    SelectObject(t->dc, f);
                    SetBkMode(t->dc, mode);
                    SetBkColor(t->dc, RGB(0, 160, 0));
                    for (POINT at : {POINT{-8, 30}, POINT{120, 50}, POINT{40, 2}, POINT{60, 70}})
                        ExtTextOut(t->dc, at.x, at.y, clipped ? ETO_CLIPPED : 0,
                                   clipped ? &cut : nullptr, "Wgy{Q", 5, nullptr);
                    SelectObject(t->dc, GetStockObject(SYSTEM_FONT));
                    // The last inked pixel, inside the clip's box.
                    for (int y = c.top + 1; y < c.bottom - 1 && t == &box_clip; ++y)
                        for (int x = c.left + 1; x < c.right - 1; ++x)
                            if (t->fb.pixel(x, y) == 0)
                                hole = {x, y};
                    ASSERT_GE(hole.x, 0);
                }
                EXPECT_EQ(region_clip.fb.pixel(hole.x, hole.y), 0xFFFFFFu);
                region_clip.fb.set_pixel(hole.x, hole.y, 0);
                EXPECT_EQ(difference(box_clip.fb, region_clip.fb), "")
                    << "clip " << c.left << "," << c.top << " mode " << mode << " cut " << clipped;
            }
    DeleteObject(f);
}

} // namespace
