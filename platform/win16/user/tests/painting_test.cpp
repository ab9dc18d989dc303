#include "desktop_fixture.h"
#include "win16/gdi.h"

namespace {

std::uint32_t Sys(int index) {
    COLORREF c = GetSysColor(index);
    return host::rgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

} // namespace

class Painting : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        WNDCLASS wc{};
        wc.lpfnWndProc = &DesktopTest::Proc;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = "Grise";
        ASSERT_NE(RegisterClass(&wc), 0);
        on[WM_PAINT] = [this](HWND h, WPARAM, LPARAM, LRESULT&) {
            PAINTSTRUCT ps;
            BeginPaint(h, &ps);
            painted.emplace_back(h, ps.rcPaint);
            EndPaint(h, &ps);
            return true;
        };
    }
    std::uint32_t At(int x, int y) { return display->frame().pixel(x, y); }
    std::vector<std::pair<HWND, RECT>> painted;
};

TEST_F(Painting, DrawingOutsidePaintStaysUntilCoveredAndUncoveringRepaintsOnlyThatPart) {
    HWND a = Top("A", 50, 50, 300, 200);
    win16::RunUntilIdle();
    RECT client;
    GetClientRect(a, &client);
    POINT origin{0, 0};
    ClientToScreen(a, &origin);
    EXPECT_EQ(At(origin.x + 5, origin.y + 5), Sys(COLOR_WINDOW)); // erased with the class brush

    // Drawn at once with GetDC, outside WM_PAINT.
    HBRUSH navy = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
    HDC dc = GetDC(a);
    RECT mark{10, 10, 200, 100};
    FillRect(dc, &mark, navy);
    ReleaseDC(a, dc);
    EXPECT_EQ(At(origin.x + 60, origin.y + 30), Sys(COLOR_HIGHLIGHT));
    painted.clear();
    win16::RunUntilIdle();
    EXPECT_TRUE(painted.empty());
    EXPECT_EQ(At(origin.x + 60, origin.y + 30), Sys(COLOR_HIGHLIGHT));

    // Another window covers part of it; drawing into A does not reach over it.
    HWND b = CreateWindow("Grise", "B", WS_POPUP | WS_VISIBLE, 100, 90, 100, 50, nullptr, nullptr,
                          nullptr, nullptr);
    win16::RunUntilIdle();
    EXPECT_EQ(At(150, 110), Sys(COLOR_BTNFACE));
    dc = GetDC(a);
    RECT all{0, 0, client.right, client.bottom};
    FillRect(dc, &all, navy);
    ReleaseDC(a, dc);
    DeleteObject(navy);
    EXPECT_EQ(At(150, 110), Sys(COLOR_BTNFACE));
    EXPECT_EQ(At(origin.x + 250, origin.y + 150), Sys(COLOR_HIGHLIGHT));

    // Uncovering asks A for the uncovered part only; the rest of its drawing stays.
    painted.clear();
    MoveWindow(b, 400, 300, 100, 50, TRUE);
    win16::RunUntilIdle();
    RECT uncovered{100 - origin.x, 90 - origin.y, 200 - origin.x, 140 - origin.y};
    ASSERT_EQ(painted.size(), 2u); // A, and B at its new place
    auto for_a =
        std::find_if(painted.begin(), painted.end(), [&](auto& p) { return p.first == a; });
    ASSERT_NE(for_a, painted.end());
    EXPECT_TRUE(EqualRect(&for_a->second, &uncovered));
    EXPECT_EQ(At(150, 110), Sys(COLOR_WINDOW));
    EXPECT_EQ(At(origin.x + 250, origin.y + 150), Sys(COLOR_HIGHLIGHT));
    EXPECT_EQ(At(450, 320), Sys(COLOR_BTNFACE));
    // The desktop shows where B was outside A.
    EXPECT_EQ(At(10, 10), Sys(COLOR_BACKGROUND));
}

TEST_F(Painting, InvalidateValidateAndUpdateWindow) {
    HWND a = Top("A", 50, 50, 300, 200);
    win16::RunUntilIdle();
    RECT r{5, 5, 20, 20}, s{30, 30, 40, 40}, u;
    InvalidateRect(a, &r, FALSE);
    InvalidateRect(a, &s, FALSE);
    EXPECT_TRUE(GetUpdateRect(a, &u, FALSE));
    RECT both{5, 5, 40, 40};
    EXPECT_TRUE(EqualRect(&u, &both));
    ValidateRect(a, &r);
    GetUpdateRect(a, &u, FALSE);
    EXPECT_TRUE(EqualRect(&u, &s));
    painted.clear();
    UpdateWindow(a); // paints at once, without the queue
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_TRUE(EqualRect(&painted[0].second, &s));
    EXPECT_FALSE(GetUpdateRect(a, &u, FALSE));
    MSG m;
    EXPECT_FALSE(PeekMessage(&m, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

TEST_F(Painting, CaretBlinksOnTheClock) {
    HWND a = Top("A", 50, 50, 300, 200);
    win16::RunUntilIdle();
    SetFocus(a);
    ASSERT_TRUE(CreateCaret(a, nullptr, 2, 16));
    SetCaretPos(10, 10);
    POINT p{11, 12};
    ClientToScreen(a, &p);
    std::uint32_t paper = At(p.x, p.y);
    ShowCaret(a);
    EXPECT_NE(At(p.x, p.y), paper);
    win16::RunUntil([] { return false; }, GetCaretBlinkTime() + 5);
    EXPECT_EQ(At(p.x, p.y), paper);
    HideCaret(a);
    DestroyCaret();
    EXPECT_EQ(At(p.x, p.y), paper);
}

// A bitmap caret takes the bitmap's size and inverts only where the bitmap is
// white; the bits are its own once made.
TEST_F(Painting, BitmapCaretInvertsItsWhitePixels) {
    HWND a = Top("A", 50, 50, 300, 200);
    win16::RunUntilIdle();
    SetFocus(a);
    // 4 x 3: white in the left column and the bottom row only.
    static const BYTE bits[] = {0x80, 0, 0x80, 0, 0xF0, 0};
    HBITMAP shape = CreateBitmap(4, 3, 1, 1, bits);
    ASSERT_TRUE(CreateCaret(a, shape, 50, 50));
    DeleteObject(shape);
    SetCaretPos(20, 20);
    POINT o{20, 20};
    ClientToScreen(a, &o);
    std::uint32_t paper = At(o.x + 2, o.y);
    ShowCaret(a);
    struct Case {
        int dx, dy;
        bool inverted;
    };
    const Case cases[] = {{0, 0, true},  {0, 1, true},  {3, 2, true}, {1, 0, false},
                          {3, 1, false}, {4, 2, false}, {0, 3, false}};
    for (const Case& c : cases)
        EXPECT_EQ(At(o.x + c.dx, o.y + c.dy) != paper, c.inverted) << c.dx << "," << c.dy;
    HideCaret(a);
    EXPECT_EQ(At(o.x, o.y), paper);
    DestroyCaret();
    // The grey caret inverts every other pixel of its size.
    ASSERT_TRUE(CreateCaret(a, reinterpret_cast<HBITMAP>(1), 4, 4));
    SetCaretPos(20, 20);
    ShowCaret(a);
    EXPECT_NE(At(o.x, o.y), paper);
    EXPECT_EQ(At(o.x + 1, o.y), paper);
    EXPECT_NE(At(o.x + 1, o.y + 1), paper);
    DestroyCaret();
    EXPECT_EQ(At(o.x, o.y), paper);
}

// Siblings that overlap without clipping each other: the one on top paints last, so
// what shows where they overlap is what a click there reaches, whether the message
// loop or UpdateWindow does the painting.
TEST_F(Painting, OverlappingSiblingsShowTheOneOnTop) {
    HWND parent = Top("Cadre", 0, 0, 300, 200);
    win16::RunUntilIdle();
    auto child = [&](DWORD kind, int x) {
        return CreateWindow("STATIC", "", WS_CHILD | WS_VISIBLE | kind, x, 10, 100, 60, parent,
                            nullptr, nullptr, nullptr);
    };
    HWND under = child(SS_BLACKRECT, 10);
    HWND over = child(SS_WHITERECT, 60); // made later: on top
    ASSERT_EQ(GetWindow(parent, GW_CHILD), over);
    POINT p{80, 40};
    ClientToScreen(parent, &p);
    for (bool loop : {true, false}) {
        InvalidateRect(parent, nullptr, TRUE);
        InvalidateRect(under, nullptr, TRUE);
        InvalidateRect(over, nullptr, TRUE);
        if (loop)
            win16::RunUntilIdle();
        else
            UpdateWindow(parent);
        EXPECT_EQ(At(p.x, p.y), Sys(COLOR_WINDOW)) << (loop ? "loop" : "UpdateWindow");
        EXPECT_EQ(ChildWindowFromPoint(parent, POINT{80, 40}), over);
    }
}

// A parent that does not clip its children erases over them; invalidating it
// invalidates them as well, so they show again, and a parent that clips them
// leaves them alone.
TEST_F(Painting, InvalidatingAParentThatDoesNotClipItsChildrenRepaintsThem) {
    for (DWORD clip : {DWORD(0), DWORD(WS_CLIPCHILDREN)}) {
        HWND parent = CreateWindow("Grise", "Cadre", WS_OVERLAPPEDWINDOW | WS_VISIBLE | clip, 0, 0,
                                   300, 200, nullptr, nullptr, nullptr, nullptr);
        HWND box = CreateWindow("STATIC", "", WS_CHILD | WS_VISIBLE | SS_BLACKRECT, 20, 20, 100, 60,
                                parent, nullptr, nullptr, nullptr);
        HWND inner = CreateWindow("STATIC", "", WS_CHILD | WS_VISIBLE | SS_WHITERECT, 10, 10, 20,
                                  20, box, nullptr, nullptr, nullptr);
        win16::RunUntilIdle();
        POINT p{60, 60}, q{35, 35};
        ClientToScreen(parent, &p);
        ClientToScreen(parent, &q);
        ASSERT_EQ(At(p.x, p.y), host::rgb(0, 0, 0));
        ASSERT_EQ(At(q.x, q.y), host::rgb(255, 255, 255));
        painted.clear();
        RECT part{0, 0, 80, 80};
        InvalidateRect(parent, &part, TRUE);
        win16::RunUntilIdle();
        EXPECT_EQ(At(p.x, p.y), host::rgb(0, 0, 0)) << clip;
        EXPECT_EQ(At(q.x, q.y), host::rgb(255, 255, 255)) << clip;
        EXPECT_EQ(GetUpdateRect(box, nullptr, FALSE), FALSE);
        DestroyWindow(parent);
        (void)inner;
    }
}

// A title longer than its caption bar stops where the boxes begin: the boxes look
// the same as under a short title.
TEST_F(Painting, ALongTitleIsCutBeforeTheCaptionBoxes) {
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    auto boxes = [&](const char* title) {
        HWND h = CreateWindow("Grise", title, style | WS_VISIBLE, 20, 20, 200, 100, nullptr,
                              nullptr, nullptr, nullptr);
        win16::RunUntilIdle();
        RECT r;
        GetWindowRect(h, &r);
        const int box = GetSystemMetrics(SM_CXSIZE);
        std::vector<std::uint32_t> pixels;
        for (int y = r.top + 2; y < r.top + GetSystemMetrics(SM_CYCAPTION); ++y)
            for (int x = r.right - 2 * box; x < r.right - 1; ++x)
                pixels.push_back(At(x, y));
        DestroyWindow(h);
        win16::RunUntilIdle();
        return pixels;
    };
    EXPECT_EQ(boxes("Un titre bien trop long pour la barre de sa fen\xEAtre, qui continue"),
              boxes("Court"));
}
