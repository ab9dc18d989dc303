// Every primitive and font drawn into a memory bitmap and compared with a picture kept
// beside the tests. Set GDI_WRITE_GOLDEN=1 to write the picture anew after a deliberate
// change, and look at it before committing it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "gdi_fixture.h"
#include "host/png.h"

namespace {

// Draws each pen style from PS_SOLID to PS_DASHDOTDOT as a level line, then pen widths 1 to 5 as
// slanted strokes, then a zigzag. Each new pen is selected out again before it is deleted, so the
// context never holds a deleted pen.
void draw_lines(HDC dc) {
    for (int style = PS_SOLID; style <= PS_DASHDOTDOT; ++style) {
        HPEN pen = CreatePen(style, 0, RGB(0, 0, 128));
        HPEN old = SelectObject(dc, pen);
        // Style s sits at y = 10 + 6s, so the lines stay 6 pixels apart; for example, style 2 lies
        // at y 22.
        MoveTo(dc, 10, 10 + style * 6);
        LineTo(dc, 150, 10 + style * 6);
        SelectObject(dc, old);
        DeleteObject(pen);
    }
    for (int width = 1; width <= 5; ++width) {
        HPEN pen = CreatePen(PS_SOLID, width, RGB(128, 0, 0));
        HPEN old = SelectObject(dc, pen);
        // Width 3, for example, strokes from (202,10) to (212,40) and puts its dot at (212,48), so
        // each width has its own 14-pixel column.
        MoveTo(dc, 160 + width * 14, 10);
        LineTo(dc, 170 + width * 14, 40);
        MoveTo(dc, 170 + width * 14, 48);
        LineTo(dc, 170 + width * 14, 48); // a round dot
        SelectObject(dc, old);
        DeleteObject(pen);
    }
    POINT zigzag[] = {{250, 10}, {270, 40}, {290, 10}, {310, 40}};
    // Uses whatever pen the context held when draw_lines began, since each loop puts that pen
    // back.
    Polyline(dc, zigzag, 4);
}

// Fills closed shapes with a solid, a hatched and an 8x8 pattern brush in turn, then draws hatch
// swatches, the mixing modes and the rectangle helpers. The brush saved here as old must be back
// in the context before any brush is deleted at the end.
void draw_shapes(HDC dc) {
    HBRUSH solid = CreateSolidBrush(RGB(255, 255, 0));
    HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 128, 0));
    static const BYTE bits[] = {0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0,
                                0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0};
    HBITMAP pattern_bits = CreateBitmap(8, 8, 1, 1, bits);
    HBRUSH pattern = CreatePatternBrush(pattern_bits);
    HBRUSH old = SelectObject(dc, solid);
    Rectangle(dc, 10, 60, 50, 100);
    SelectObject(dc, hatch);
    RoundRect(dc, 60, 60, 110, 100, 16, 16);
    SelectObject(dc, pattern);
    Ellipse(dc, 120, 60, 170, 100);
    SelectObject(dc, hatch);
    Chord(dc, 180, 60, 230, 100, 230, 80, 180, 70);
    SelectObject(dc, solid);
    Pie(dc, 240, 60, 290, 100, 290, 80, 265, 60);
    Arc(dc, 290, 60, 318, 100, 300, 60, 290, 90);
    // The five points are visited in star order, so the edges cross. The ALTERNATE copy therefore
    // leaves the inner pentagon hollow, and the WINDING copy, 60 pixels to the right, fills it.
    POINT star[] = {{30, 105}, {48, 160}, {2, 125}, {58, 125}, {12, 160}};
    SetPolyFillMode(dc, ALTERNATE);
    Polygon(dc, star, 5);
    for (POINT& p : star)
        p.x += 60;
    SetPolyFillMode(dc, WINDING);
    Polygon(dc, star, 5);
    // With the null pen, the rectangle shows only its brush fill and has no outline.
    SelectObject(dc, GetStockObject(NULL_PEN));
    Rectangle(dc, 130, 110, 170, 150);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, old);
    // FillRect takes the brush directly, so each hatch needs no selecting. Swatch hs covers x
    // 180+22hs to 200+22hs; for example, hs 1 covers 202 to 222.
    for (int hs = HS_HORIZONTAL; hs <= HS_DIAGCROSS; ++hs) {
        HBRUSH b = CreateHatchBrush(hs, RGB(0, 0, 255));
        RECT r{180 + hs * 22, 110, 200 + hs * 22, 130};
        FillRect(dc, &r, b);
        DeleteObject(b);
    }
    // The sixteen mixing modes over a two-colour background.
    RECT band{180, 135, 318, 160};
    FillRect(dc, &band, HBRUSH(GetStockObject(GRAY_BRUSH)));
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    SelectObject(dc, red);
    SelectObject(dc, GetStockObject(NULL_PEN));
    // The null pen leaves only the red brush going through each mix. Mode m lands at x 172+8m, so
    // R2_BLACK takes 180 to 188 and R2_WHITE takes 300 to 308, all inside the grey band.
    for (int mode = R2_BLACK; mode <= R2_WHITE; ++mode) {
        SetROP2(dc, mode);
        Rectangle(dc, 172 + mode * 8, 138, 180 + mode * 8, 158);
    }
    // Puts plain copying back so that later drawing in this context is not mixed.
    SetROP2(dc, R2_COPYPEN);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    // The saved brush must be selected again before red is deleted below; FrameRect uses red
    // without selecting it.
    SelectObject(dc, old);
    RECT inv{10, 165, 60, 180};
    InvertRect(dc, &inv);
    RECT focus{70, 165, 120, 180};
    DrawFocusRect(dc, &focus);
    RECT frame{130, 165, 170, 180};
    FrameRect(dc, &frame, red);
    DeleteObject(red);
    DeleteObject(solid);
    DeleteObject(hatch);
    DeleteObject(pattern);
    DeleteObject(pattern_bits);
}

// Writes one line per face, 22 pixels apart from y 185, then one opaque line in the context's own
// font.
void draw_fonts(HDC dc) {
    struct Face {
        const char* name;
        int height, width, weight;
        BYTE italic, underline, strike;
    };
    const Face faces[] = {
        {"Arial", 16, 0, FW_NORMAL, 0, 0, 0},       {"Times New Roman", 18, 0, FW_BOLD, 1, 0, 0},
        {"Courier New", 16, 0, FW_NORMAL, 0, 1, 0}, {"Courier New", 20, 14, FW_BOLD, 0, 0, 1},
        {"Helv", 14, 0, FW_NORMAL, 0, 0, 0},        {"Symbol", 20, 12, FW_NORMAL, 0, 0, 0},
    };
    // With a transparent background, only the glyphs mark the bitmap. The last line switches to
    // opaque with a cyan background, so its cell fill shows too.
    SetBkMode(dc, TRANSPARENT);
    int y = 185;
    for (const Face& f : faces) {
        HFONT font = CreateFont(f.height, f.width, 0, 0, f.weight, f.italic, f.underline, f.strike,
                                0, OUT_TT_PRECIS, 0, PROOF_QUALITY, VARIABLE_PITCH, f.name);
        HFONT old = SelectObject(dc, font);
        // The face whose name begins with 'S' gets its own byte string. The literal is split so
        // that "2" is not taken into the hex escape before it.
        const char* text = f.name[0] == 'S' ? "abgpq \xA3\xB3\xB9\xAE\xA5"
                                            : "Angle \xE9gal \xAB"
                                              "2\xBB";
        TextOut(dc, 10, y, text, int(std::strlen(text)));
        SelectObject(dc, old);
        DeleteObject(font);
        y += 22;
    }
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(0, 255, 255));
    TextOut(dc, 220, 190, "System", 6);
}

// Draws everything into a memory bitmap, copies it onto a 320x320 surface, then compares that
// surface's pixels with the kept picture.
TEST(Gallery, MatchesTheKeptPicture) {
    Surface screen(320, 320);
    HDC mem = CreateCompatibleDC(screen.dc);
    HBITMAP bitmap = CreateCompatibleBitmap(screen.dc, 320, 320);
    HBITMAP old = SelectObject(mem, bitmap);
    // Whitens the whole bitmap, so the drawing starts from the same white background as the kept
    // picture.
    PatBlt(mem, 0, 0, 320, 320, WHITENESS);
    draw_lines(mem);
    draw_shapes(mem);
    draw_fonts(mem);
    ASSERT_TRUE(BitBlt(screen.dc, 0, 0, 320, 320, mem, 0, 0, SRCCOPY));
    // The bitmap is selected out before it is deleted, and the context is deleted last.
    SelectObject(mem, old);
    DeleteObject(bitmap);
    DeleteDC(mem);

    const std::string golden = "tests/golden/gallery.png";
    const char* write = std::getenv("GDI_WRITE_GOLDEN");
    // Only the exact value "1" writes the picture; any other value falls through to the
    // comparison. The skip ends the test, so the new picture is never compared against itself.
    if (write && std::string(write) == "1") {
        ASSERT_TRUE(host::write_png(golden, screen.fb));
        GTEST_SKIP() << "wrote " << golden;
    }
    std::string error;
    auto kept = host::read_png(golden, &error);
    // A missing or unreadable picture fails here, and the reader's error text is shown.
    ASSERT_TRUE(kept) << error;
    std::string diff = difference(*kept, screen.fb);
    // On a mismatch, the actual picture is saved beside the other test output when that directory
    // is set, so the two can be compared by eye.
    if (!diff.empty() && std::getenv("TEST_OUTPUT_DIR"))
        host::write_png(std::string(std::getenv("TEST_OUTPUT_DIR")) + "/gallery_actual.png",
                        screen.fb);
    EXPECT_EQ(diff, "");
}

} // namespace
