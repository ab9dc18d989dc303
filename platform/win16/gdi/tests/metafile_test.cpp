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
