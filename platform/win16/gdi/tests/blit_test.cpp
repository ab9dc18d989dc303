#include <gtest/gtest.h>

#include <vector>

#include "gdi_fixture.h"

namespace {

TEST(Blit, MonochromeAndColourConvertThroughTheContextColours) {
    Surface s(8, 4);
    // A 4 x 1 monochrome bitmap: white, black, white, black.
    static const BYTE bits[] = {0xA0, 0};
    HBITMAP mono = CreateBitmap(4, 1, 1, 1, bits);
    HDC mem = CreateCompatibleDC(s.dc);
    HBITMAP old = SelectObject(mem, mono);
    EXPECT_EQ(GetDeviceCaps(mem, BITSPIXEL), 1);
    SetTextColor(s.dc, RGB(255, 0, 0));
    SetBkColor(s.dc, RGB(0, 0, 255));
    ASSERT_TRUE(BitBlt(s.dc, 0, 0, 4, 1, mem, 0, 0, SRCCOPY));
    // Set bits take the background colour, clear bits the text colour.
    EXPECT_EQ(s.fb.pixel(0, 0), 0x0000FFu);
    EXPECT_EQ(s.fb.pixel(1, 0), 0xFF0000u);
    // Colour to monochrome: the source's background colour becomes white, the rest black.
    SetBkColor(s.dc, RGB(255, 0, 0));
    ASSERT_TRUE(BitBlt(mem, 0, 0, 4, 1, s.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(mem, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(mem, 1, 0), RGB(255, 255, 255));
    SelectObject(mem, old);
    DeleteObject(mono);
    DeleteDC(mem);
}

// A compatible bitmap has the format its surface reports, so code that sizes
// bits from GetDeviceCaps reads the bitmap it made.
TEST(Blit, CompatibleBitmapsHaveTheFormatTheSurfaceReports) {
    Surface s(8, 4);
    HDC colour = CreateCompatibleDC(s.dc);
    HDC mono = CreateCompatibleDC(s.dc);
    HBITMAP one_bit = CreateBitmap(4, 4, 1, 1, nullptr);
    HBITMAP old_mono = SelectObject(mono, one_bit);
    for (HDC dc : {s.dc, colour, mono}) {
        HBITMAP made = CreateCompatibleBitmap(dc, 4, 4);
        ASSERT_NE(made, nullptr);
        BITMAP bm{};
        ASSERT_NE(GetObject(made, sizeof bm, &bm), 0);
        EXPECT_EQ(bm.bmBitsPixel * bm.bmPlanes,
                  GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES));
        DeleteObject(made);
    }
    SelectObject(mono, old_mono);
    DeleteObject(one_bit);
    DeleteDC(mono);
    DeleteDC(colour);
}

TEST(Blit, BitmapBitsAreReadOnlyInDepthsTheyAreKeptIn) {
    // Eight-bit rows are a quarter of the 32-bit ones: reading them as such
    // would run past the caller's bits.
    std::vector<BYTE> bytes(4 * 2, 0x55);
    EXPECT_EQ(CreateBitmap(4, 2, 1, 8, bytes.data()), nullptr);
    EXPECT_EQ(CreateBitmap(4, 2, 1, 24, bytes.data()), nullptr);
    HBITMAP blank = CreateBitmap(4, 2, 1, 8, nullptr);
    EXPECT_NE(blank, nullptr);
    DeleteObject(blank);
}

TEST(Blit, RasterOperationsAndStretching) {
    Surface s(16, 8);
    HDC mem = CreateCompatibleDC(s.dc);
    HBITMAP bm = CreateCompatibleBitmap(s.dc, 4, 4);
    HBITMAP old = SelectObject(mem, bm);
    PatBlt(mem, 0, 0, 4, 4, BLACKNESS);
    SetPixel(mem, 3, 3, RGB(255, 255, 255));
    host::FrameBuffer before = s.fb;
    // An exclusive-or copy made twice leaves the destination as it was.
    BitBlt(s.dc, 2, 2, 4, 4, mem, 0, 0, SRCINVERT);
    EXPECT_EQ(s.fb.pixel(2, 2), 0xFFFFFFu);
    EXPECT_EQ(s.fb.pixel(5, 5), 0u);
    BitBlt(s.dc, 2, 2, 4, 4, mem, 0, 0, SRCINVERT);
    EXPECT_EQ(difference(s.fb, before), "");
    // Stretching doubles every pixel.
    StretchBlt(s.dc, 8, 0, 8, 8, mem, 0, 0, 4, 4, SRCCOPY);
    EXPECT_EQ(s.fb.pixel(8, 0), 0u);
    EXPECT_EQ(s.fb.pixel(14, 6), 0xFFFFFFu);
    EXPECT_EQ(s.fb.pixel(15, 7), 0xFFFFFFu);
    EXPECT_EQ(s.fb.pixel(13, 7), 0u);
    // A pattern inverted twice restores; DSTINVERT inverts in place.
    SelectObject(s.dc, GetStockObject(GRAY_BRUSH));
    before = s.fb;
    PatBlt(s.dc, 0, 0, 16, 8, PATINVERT);
    EXPECT_EQ(s.fb.pixel(0, 0), 0x7F7F7Fu);
    PatBlt(s.dc, 0, 0, 16, 8, PATINVERT);
    EXPECT_EQ(difference(s.fb, before), "");
    PatBlt(s.dc, 0, 0, 1, 1, DSTINVERT);
    EXPECT_EQ(s.fb.pixel(0, 0), 0u);
    // Any of the 256 operations: MERGEPAINT is (not source) or destination.
    s.fb.set_pixel(2, 2, 0x123456);
    BitBlt(s.dc, 2, 2, 1, 1, mem, 0, 0, MERGEPAINT); // a black source pixel
    EXPECT_EQ(s.fb.pixel(2, 2), 0xFFFFFFu);
    s.fb.set_pixel(5, 5, 0x123456);
    BitBlt(s.dc, 5, 5, 1, 1, mem, 3, 3, MERGEPAINT); // a white one
    EXPECT_EQ(s.fb.pixel(5, 5), 0x123456u);
    // A source operation without a source is refused.
    EXPECT_FALSE(BitBlt(s.dc, 0, 0, 4, 4, nullptr, 0, 0, SRCCOPY));
    SelectObject(mem, old);
    DeleteObject(bm);
    DeleteDC(mem);
}

TEST(State, SaveAndRestoreBringBackEverything) {
    Surface s(20, 20);
    SetMapMode(s.dc, MM_ANISOTROPIC);
    SetWindowExt(s.dc, 10, 10);
    SetViewportExt(s.dc, 20, 20);
    SetTextColor(s.dc, RGB(1, 2, 3));
    int first = SaveDC(s.dc);
    SetMapMode(s.dc, MM_TEXT);
    SetTextColor(s.dc, RGB(9, 9, 9));
    SetROP2(s.dc, R2_XORPEN);
    IntersectClipRect(s.dc, 0, 0, 5, 5);
    SaveDC(s.dc);
    SetBkMode(s.dc, TRANSPARENT);
    EXPECT_TRUE(RestoreDC(s.dc, first)); // drops the later state too
    EXPECT_EQ(GetMapMode(s.dc), MM_ANISOTROPIC);
    EXPECT_EQ(GetViewportExt(s.dc), DWORD(MAKELONG(20, 20)));
    EXPECT_EQ(GetTextColor(s.dc), RGB(1, 2, 3));
    EXPECT_EQ(GetROP2(s.dc), R2_COPYPEN);
    EXPECT_EQ(GetBkMode(s.dc), OPAQUE);
    RECT box;
    GetClipBox(s.dc, &box);
    EXPECT_EQ(box.right, 10);          // 20 device pixels at two pixels a unit
    EXPECT_FALSE(RestoreDC(s.dc, -1)); // nothing saved any more
    EXPECT_EQ(GetDeviceCaps(s.dc, HORZRES), 20);
    EXPECT_EQ(GetDeviceCaps(s.dc, LOGPIXELSX), 96);
}

TEST(Text, DrawTextLaysOutLines) {
    Surface s(200, 100);
    HFONT f = CreateFont(16, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, OUT_TT_PRECIS, 0, PROOF_QUALITY,
                         VARIABLE_PITCH, "Arial");
    SelectObject(s.dc, f);
    RECT r{0, 0, 60, 100};
    const char* text = "un deux trois quatre";
    EXPECT_EQ(DrawText(s.dc, text, -1, &r, DT_WORDBREAK | DT_CALCRECT), 16 * 3);
    EXPECT_LE(r.right, 60);
    RECT one{0, 0, 200, 40};
    EXPECT_EQ(DrawText(s.dc, "&Fichier", -1, &one, DT_SINGLELINE | DT_CALCRECT), 16);
    EXPECT_EQ(one.right, LOWORD(GetTextExtent(s.dc, "Fichier", 7)));
    // Tabs expand to the next stop of eight average characters.
    TEXTMETRIC tm{};
    GetTextMetrics(s.dc, &tm);
    RECT tabbed{0, 0, 400, 40};
    DrawText(s.dc, "a\tb", 3, &tabbed, DT_SINGLELINE | DT_EXPANDTABS | DT_CALCRECT);
    EXPECT_EQ(tabbed.right, 8 * tm.tmAveCharWidth + LOWORD(GetTextExtent(s.dc, "b", 1)));
    // Centred on both axes: the ink sits in the middle of the box.
    RECT box{0, 0, 200, 100};
    SetBkMode(s.dc, TRANSPARENT);
    DrawText(s.dc, "X", 1, &box, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    int minx = 200, maxx = 0, miny = 100, maxy = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            if (s.fb.pixel(x, y) != 0xFFFFFF) {
                minx = std::min(minx, x), maxx = std::max(maxx, x);
                miny = std::min(miny, y), maxy = std::max(maxy, y);
            }
    EXPECT_NEAR((minx + maxx) / 2.0, 100, 2);
    EXPECT_NEAR((miny + maxy) / 2.0, 50, 4);
    SelectObject(s.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
}

} // namespace
