// A run of cells must draw and record exactly what one TextOut per character
// would: compared pixel for pixel over random texts, fonts and context states.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "gdi_fixture.h"

namespace {

struct Case {
    std::string text;
    const char* face;
    int height, width, weight;
    BYTE italic, underline, strike;
    COLORREF ink, paper;
    int bk_mode;
    UINT align;
    int clip; // 0 none, 1 box, 2 region
    RECT clip_rect;
    bool scaled;
    int ext_x, ext_y, org_x, org_y;
    int x, y, step;

    std::string describe() const {
        return std::string(face) + " h" + std::to_string(height) + " w" + std::to_string(width) +
               " u" + std::to_string(underline) + " s" + std::to_string(strike) + " bk" +
               std::to_string(bk_mode) + " align" + std::to_string(align) + " clip" +
               std::to_string(clip) + " scaled" + std::to_string(scaled) + " at " +
               std::to_string(x) + "," + std::to_string(y) + " step " + std::to_string(step) +
               " n" + std::to_string(text.size());
    }
};

Case random_case(std::mt19937& rng) {
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    static const char* const faces[] = {"Arial", "Times New Roman", "Courier New", "Symbol",
                                        "Helv"};
    static const UINT horizontal[] = {TA_LEFT, TA_CENTER, TA_RIGHT};
    static const UINT vertical[] = {TA_TOP, TA_BASELINE, TA_BOTTOM};
    Case c;
    for (int n = pick(0, 12); n > 0; --n)
        c.text += char(pick(0, 9) < 7 ? pick(32, 126) : pick(0, 255));
    c.face = faces[pick(0, 4)];
    c.height = pick(0, 5) == 0 ? -pick(6, 30) : pick(6, 40);
    c.width = pick(0, 4) == 0 ? pick(2, 20) : 0;
    c.weight = pick(0, 2) == 0 ? FW_BOLD : FW_NORMAL;
    c.italic = BYTE(pick(0, 3) == 0);
    c.underline = BYTE(pick(0, 2) == 0);
    c.strike = BYTE(pick(0, 3) == 0);
    c.ink = RGB(pick(0, 255), pick(0, 255), pick(0, 255));
    c.paper = RGB(pick(0, 255), pick(0, 255), pick(0, 255));
    c.bk_mode = pick(0, 1) ? OPAQUE : TRANSPARENT;
    c.align = horizontal[pick(0, 2)] | vertical[pick(0, 2)] | (pick(0, 4) == 0 ? TA_UPDATECP : 0);
    c.clip = pick(0, 2);
    c.clip_rect = {pick(-10, 60), pick(-10, 40), pick(60, 130), pick(40, 90)};
    c.scaled = pick(0, 2) == 0;
    c.ext_x = pick(1, 7) * (pick(0, 4) == 0 ? -1 : 1);
    c.ext_y = pick(1, 7);
    c.org_x = pick(-20, 20);
    c.org_y = pick(-20, 20);
    // Steps narrower than a glyph make cells overlap; positions off every edge.
    c.x = pick(-40, 150);
    c.y = pick(-40, 100);
    c.step = pick(0, 5) == 0 ? pick(-12, 3) : pick(4, 24);
    return c;
}

// Puts the context in the case's state; returns the font to delete afterwards.
HFONT set_up(HDC dc, const Case& c) {
    HFONT f = CreateFont(c.height, c.width, 0, 0, c.weight, c.italic, c.underline, c.strike, 0,
                         OUT_TT_PRECIS, 0, PROOF_QUALITY, VARIABLE_PITCH, c.face);
    SelectObject(dc, f);
    SetTextColor(dc, c.ink);
    SetBkColor(dc, c.paper);
    SetBkMode(dc, c.bk_mode);
    SetTextAlign(dc, c.align);
    if (c.clip)
        clip_box_or_region(dc, c.clip_rect, c.clip == 2);
    if (c.scaled) {
        SetMapMode(dc, MM_ANISOTROPIC);
        SetWindowExt(dc, 5, 4);
        SetViewportExt(dc, c.ext_x, c.ext_y);
        SetWindowOrg(dc, c.org_x, c.org_y);
    }
    MoveTo(dc, c.x + 3, c.y - 2);
    return f;
}

void one_call_a_character(HDC dc, const Case& c) {
    for (std::size_t i = 0; i < c.text.size(); ++i)
        TextOut(dc, c.x + c.step * int(i), c.y, &c.text[i], 1);
}

void as_cells(HDC dc, const Case& c) {
    win16::TextOutCells(dc, c.x, c.y, c.step, c.text.data(), int(c.text.size()));
}

TEST(TextCells, DrawEveryPixelAsOneCallACharacter) {
    std::mt19937 rng(20261214);
    for (int k = 0; k < 600; ++k) {
        const Case c = random_case(rng);
        Surface a(140, 100), b(140, 100);
        fill_pattern(a);
        fill_pattern(b);
        HFONT fa = set_up(a.dc, c), fb = set_up(b.dc, c);
        one_call_a_character(a.dc, c);
        as_cells(b.dc, c);
        ASSERT_EQ(difference(a.fb, b.fb), "") << "case " << k << ": " << c.describe();
        ASSERT_EQ(GetCurrentPosition(a.dc), GetCurrentPosition(b.dc)) << "case " << k;
        SelectObject(a.dc, GetStockObject(SYSTEM_FONT));
        SelectObject(b.dc, GetStockObject(SYSTEM_FONT));
        DeleteObject(fa);
        DeleteObject(fb);
    }
}

TEST(TextCells, ARecordingContextRecordsEachCharacter) {
    HDC a = win16::CreateRecordingDC(), b = win16::CreateRecordingDC();
    for (HDC dc : {a, b})
        TextOut(dc, 0, 0, "", 0); // both logs start alike
    one_call_a_character(a, Case{.text = "x+~1", .x = 5, .y = 7, .step = 9});
    as_cells(b, Case{.text = "x+~1", .x = 5, .y = 7, .step = 9});
    const auto calls = win16::RecordedCalls(b);
    EXPECT_EQ(win16::RecordedCalls(a), calls);
    EXPECT_EQ(calls.size(), 5u);
    DeleteDC(a);
    DeleteDC(b);
}

TEST(TextCells, BadArgumentsDrawNothing) {
    Surface s(20, 20);
    EXPECT_FALSE(win16::TextOutCells(nullptr, 0, 0, 8, "ab", 2));
    EXPECT_FALSE(win16::TextOutCells(s.dc, 0, 0, 8, nullptr, 2));
    EXPECT_FALSE(win16::TextOutCells(s.dc, 0, 0, 8, "ab", -1));
    EXPECT_TRUE(win16::TextOutCells(s.dc, 0, 0, 8, nullptr, 0));
    EXPECT_EQ(s.inked(), 0);
}

} // namespace
