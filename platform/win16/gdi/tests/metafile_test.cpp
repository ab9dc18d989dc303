#include <gtest/gtest.h>

#include "gdi_fixture.h"

namespace {

// A figure drawn as the painter draws one: its own pens, brushes and font, a
// print-like anisotropic scale and a clip rectangle.
void paint_figure(HDC dc) {
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowOrg(dc, -20, -10);
    SetWindowExt(dc, 300, 200);
    SetViewportExt(dc, 450, 260);
    IntersectClipRect(dc, -15, -5, 270, 180);
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(0, 0, 128));
    HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(128, 0, 0));
    HPEN old_pen = SelectObject(dc, pen);
    HBRUSH old_brush = SelectObject(dc, hatch);
    POINT tri[] = {{10, 10}, {120, 30}, {40, 150}};
    Polygon(dc, tri, 3);
    Ellipse(dc, 130, 20, 230, 90);
    Pie(dc, 150, 100, 250, 190, 250, 145, 200, 100);
    SelectObject(dc, GetStockObject(NULL_PEN));
    Rectangle(dc, 0, 160, 60, 190);
    HPEN dot = CreatePen(PS_DOT, 0, RGB(0, 128, 0));
    SelectObject(dc, dot);
    MoveTo(dc, 0, 0);
    LineTo(dc, 280, 170);
    HFONT font = CreateFont(18, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, OUT_TT_PRECIS, 0, PROOF_QUALITY,
                            VARIABLE_PITCH, "Times New Roman");
    HFONT old_font = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    TextOut(dc, 60, 100, "AB = 3 cm", 9);
    SelectObject(dc, old_font);
    SelectObject(dc, old_pen);
    SelectObject(dc, old_brush);
    DeleteObject(font);
    DeleteObject(dot);
    DeleteObject(pen);
    DeleteObject(hatch);
}

TEST(Metafile, PlayingGivesTheSamePixelsAsDrawing) {
    Surface direct(480, 300), played(480, 300);
    int before = win16::LiveGdiObjects();
    paint_figure(direct.dc);
    HDC meta = CreateMetaFile(nullptr);
    paint_figure(meta);
    HMETAFILE mf = CloseMetaFile(meta);
    ASSERT_NE(mf, nullptr);
    HMETAFILE copy = CopyMetaFile(mf, nullptr);
    EXPECT_TRUE(DeleteMetaFile(mf)); // the copy stands on its own
    EXPECT_TRUE(PlayMetaFile(played.dc, copy));
    EXPECT_GT(direct.inked(), 1000);
    EXPECT_EQ(difference(played.fb, direct.fb), "");
    EXPECT_TRUE(DeleteMetaFile(copy));
    EXPECT_EQ(win16::LiveGdiObjects(), before);
}

TEST(Metafile, KeepsCopiedPixelsEvenPastTheSourceEdge) {
    Surface direct(64, 48), played(64, 48);
    HDC mem = CreateCompatibleDC(direct.dc);
    HBITMAP bm = CreateCompatibleBitmap(direct.dc, 16, 16);
    HBITMAP old = SelectObject(mem, bm);
    PatBlt(mem, 0, 0, 16, 16, WHITENESS);
    SelectObject(mem, GetStockObject(BLACK_BRUSH));
    Ellipse(mem, 2, 2, 14, 10);
    auto copy = [&](HDC dc) {
        BitBlt(dc, 0, 0, 24, 24, mem, -4, -4, SRCCOPY);              // past the top left
        StretchBlt(dc, 30, 0, 32, 32, mem, 15, 0, -16, 16, SRCCOPY); // mirrored
        BitBlt(dc, 0, 30, 8, 8, mem, 100, 100, SRCCOPY);             // wholly outside: black
    };
    copy(direct.dc);
    HDC meta = CreateMetaFile(nullptr);
    copy(meta);
    HMETAFILE mf = CloseMetaFile(meta);
    SelectObject(mem, old);
    DeleteObject(bm); // the picture keeps its own copy
    DeleteDC(mem);
    PlayMetaFile(played.dc, mf);
    EXPECT_EQ(difference(played.fb, direct.fb), "");
    EXPECT_EQ(direct.fb.pixel(2, 2), 0u); // off the source's edge reads black
    EXPECT_EQ(direct.fb.pixel(5, 18), 0xFFFFFFu);
    EXPECT_EQ(direct.fb.pixel(8, 8), 0u); // the ellipse
    DeleteMetaFile(mf);
}

TEST(Metafile, APictureLeavingSavesOpenLeaksNothing) {
    Surface s(20, 20);
    int before = win16::LiveGdiObjects();
    HDC meta = CreateMetaFile(nullptr);
    HPEN pen = CreatePen(PS_SOLID, 3, RGB(0, 0, 255));
    SelectObject(meta, pen);
    SaveDC(meta);
    SaveDC(meta);
    MoveTo(meta, 0, 0);
    LineTo(meta, 19, 19);
    HMETAFILE mf = CloseMetaFile(meta);
    DeleteObject(pen);
    EXPECT_TRUE(PlayMetaFile(s.dc, mf));
    EXPECT_EQ(s.fb.pixel(10, 10), 0x0000FFu);
    EXPECT_FALSE(RestoreDC(s.dc, -1)); // the picture's saves went with it
    DeleteMetaFile(mf);
    EXPECT_EQ(win16::LiveGdiObjects(), before);

    // A picture that restores past its own saves and saves again leaves its pen in a
    // state of the caller's: the pen still goes, the state keeps a stock one.
    meta = CreateMetaFile(nullptr);
    RestoreDC(meta, -1);
    pen = CreatePen(PS_SOLID, 3, RGB(0, 0, 255));
    SelectObject(meta, pen);
    SaveDC(meta);
    mf = CloseMetaFile(meta);
    DeleteObject(pen);
    SaveDC(s.dc);
    PlayMetaFile(s.dc, mf);
    DeleteMetaFile(mf);
    EXPECT_EQ(win16::LiveGdiObjects(), before);
    EXPECT_TRUE(RestoreDC(s.dc, -1));
    MoveTo(s.dc, 0, 5);
    LineTo(s.dc, 10, 5);
    EXPECT_EQ(s.fb.pixel(3, 5), 0u); // the stock black pen
}

TEST(Recording, LogsCallsInLogicalCoordinates) {
    HDC dc = win16::CreateRecordingDC();
    HPEN pen = CreatePen(PS_DOT, 1, RGB(255, 0, 0));
    SelectObject(dc, pen);
    MoveTo(dc, 10, 20);
    LineTo(dc, -5, 7);
    Arc(dc, 0, 0, 10, 10, 10, 5, 0, 5);
    TextOut(dc, 3, 4, "x", 1);
    auto calls = win16::RecordedCalls(dc);
    EXPECT_EQ(calls, (std::vector<std::string>{"SelectObject pen 2 1 0x0000FF", "MoveTo 10 20",
                                               "LineTo -5 7", "Arc 0 0 10 10 10 5 0 5",
                                               "TextOut 3 4 \"x\""}));
    DeleteDC(dc);
    DeleteObject(pen);
}

} // namespace
