#include "desktop_fixture.h"
#include "win16/gdi.h"

using Windows = DesktopTest;

TEST_F(Windows, CreationAndDestructionMessagesInOrder) {
    HWND top = Top("Cadre", 10, 10, 300, 200);
    HWND child = CreateWindow("Essai", "fille", WS_CHILD | WS_VISIBLE, 5, 5, 50, 40, top,
                              reinterpret_cast<HMENU>(77), nullptr, nullptr);
    HWND grandchild = CreateWindow("Essai", "", WS_CHILD | WS_VISIBLE, 1, 1, 10, 10, child, nullptr,
                                   nullptr, nullptr);
    EXPECT_EQ(MessagesOf(child, {WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE}),
              (std::vector<UINT>{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE}));
    EXPECT_EQ(GetWindowWord(child, GWW_ID), 77);
    EXPECT_EQ(GetParent(grandchild), child);
    EXPECT_TRUE(IsChild(top, grandchild));
    char text[8];
    EXPECT_EQ(GetWindowText(child, text, sizeof text), 5);
    EXPECT_STREQ(text, "fille");
    log.clear();
    EXPECT_TRUE(DestroyWindow(top));
    std::vector<std::pair<HWND, UINT>> order;
    for (const Received& r : log)
        if (r.message == WM_DESTROY || r.message == WM_NCDESTROY)
            order.emplace_back(r.hwnd, r.message);
    // WM_DESTROY from the top down, WM_NCDESTROY from the bottom up.
    EXPECT_EQ(order, (std::vector<std::pair<HWND, UINT>>{{top, WM_DESTROY},
                                                         {child, WM_DESTROY},
                                                         {grandchild, WM_DESTROY},
                                                         {grandchild, WM_NCDESTROY},
                                                         {child, WM_NCDESTROY},
                                                         {top, WM_NCDESTROY}}));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_FALSE(DestroyWindow(top));

    // A window whose WM_CREATE fails is not made.
    on[WM_CREATE] = [](HWND, WPARAM, LPARAM, LRESULT& r) {
        r = -1;
        return true;
    };
    EXPECT_EQ(CreateWindow("Essai", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(
        CreateWindow("Absente", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
        nullptr);
}

TEST_F(Windows, FrameGeometryFollowsTheStyle) {
    struct Case {
        DWORD style;
        bool menu;
        RECT client; // window at (100, 100), 200 by 150
    } cases[] = {
        {WS_POPUP, false, {100, 100, 300, 250}},
        {WS_POPUP | WS_BORDER, false, {101, 101, 299, 249}},
        {WS_OVERLAPPEDWINDOW, false, {104, 123, 296, 246}},
        {WS_OVERLAPPEDWINDOW, true, {104, 141, 296, 246}},
        {WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL, false, {104, 123, 279, 229}},
        {WS_POPUP | WS_CAPTION | WS_SYSMENU, false, {101, 120, 299, 249}},
    };
    for (const auto& c : cases) {
        HWND h = CreateWindow("Essai", "", c.style, 100, 100, 200, 150, nullptr,
                              c.menu ? CreateMenu() : nullptr, nullptr, nullptr);
        RECT r;
        GetClientRect(h, &r);
        POINT p{0, 0};
        ClientToScreen(h, &p);
        RECT screen{p.x, p.y, p.x + r.right, p.y + r.bottom};
        EXPECT_TRUE(EqualRect(&screen, &c.client))
            << std::hex << c.style << std::dec << ": " << screen.left << "," << screen.top << ","
            << screen.right << "," << screen.bottom;
        DestroyWindow(h);
    }
}

TEST_F(Windows, ShowStatesAndTheirSizes) {
    HWND h = Top("Cadre", 50, 40, 300, 200);
    win16::RunUntilIdle();
    log.clear();
    ShowWindow(h, SW_SHOWMAXIMIZED);
    EXPECT_TRUE(IsZoomed(h));
    RECT r;
    GetClientRect(h, &r);
    EXPECT_EQ(r.right, 640 - 2 * 4 + 2 * 4); // the frame lies off the screen
    ASSERT_FALSE(Only(WM_SIZE).empty());
    EXPECT_EQ(Only(WM_SIZE).back().wParam, WPARAM(SIZE_MAXIMIZED));
    ShowWindow(h, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(h));
    EXPECT_FALSE(IsZoomed(h));
    EXPECT_EQ(Only(WM_SIZE).back().wParam, WPARAM(SIZE_MINIMIZED));
    ShowWindow(h, SW_RESTORE);
    EXPECT_FALSE(IsIconic(h));
    GetWindowRect(h, &r);
    RECT normal{50, 40, 350, 240};
    EXPECT_TRUE(EqualRect(&r, &normal));
    ShowWindow(h, SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(h));
    EXPECT_EQ(GetActiveWindow(), nullptr);
}

TEST_F(Windows, MouseMovesSizesAndMaximisesThroughTheFrame) {
    HWND h = Top("Cadre", 50, 40, 300, 200);
    win16::RunUntilIdle();
    display->drag(150, 50, 250, 120); // the caption
    win16::RunUntilIdle();
    RECT r;
    GetWindowRect(h, &r);
    RECT moved{150, 110, 450, 310};
    EXPECT_TRUE(EqualRect(&r, &moved));
    display->drag(449, 200, 499, 200); // the right edge
    win16::RunUntilIdle();
    GetWindowRect(h, &r);
    EXPECT_EQ(r.right, 500);
    display->drag(490, 120, 490, 120); // press and release on the maximise box
    win16::RunUntilIdle();
    EXPECT_TRUE(IsZoomed(h));
    display->double_click(300, 5); // the caption again: restore
    win16::RunUntilIdle();
    EXPECT_FALSE(IsZoomed(h));
}

TEST_F(Windows, SystemMenuMovesAndSizesByKeyboard) {
    HWND h = Top("Cadre", 50, 40, 300, 200);
    win16::RunUntilIdle();
    auto run = [&](std::uint16_t letter, std::vector<std::uint16_t> keys) {
        display->key_press(host::scan::LeftAlt);
        display->key(host::scan::Space);
        display->key_release(host::scan::LeftAlt);
        display->key(letter);
        for (auto k : keys)
            display->key(k);
        win16::RunUntilIdle();
    };
    run(host::scan::D, {host::scan::Right, host::scan::Right, host::scan::Down, host::scan::Enter});
    RECT r, moved{66, 48, 366, 248};
    GetWindowRect(h, &r);
    EXPECT_TRUE(EqualRect(&r, &moved));
    run(host::scan::T, {host::scan::Left, host::scan::Left, host::scan::Escape});
    GetWindowRect(h, &r);
    EXPECT_TRUE(EqualRect(&r, &moved)); // cancelled
    // The first arrow picks the border, the next ones move it.
    run(host::scan::T, {host::scan::Left, host::scan::Left, host::scan::Left, host::scan::Enter});
    GetWindowRect(h, &r);
    RECT wider{50, 48, 366, 248};
    EXPECT_TRUE(EqualRect(&r, &wider));
}

TEST_F(Windows, ActivationAndFocusFollowClicksAndCalls) {
    HWND a = Top("A", 10, 10, 200, 150);
    HWND b = Top("B", 300, 10, 200, 150);
    HWND edit = CreateWindow("Essai", "", WS_CHILD | WS_VISIBLE, 10, 10, 50, 20, a, nullptr,
                             nullptr, nullptr);
    win16::RunUntilIdle();
    EXPECT_EQ(GetActiveWindow(), b);
    EXPECT_EQ(GetFocus(), b);
    log.clear();
    POINT p{15, 15};
    ClientToScreen(edit, &p);
    display->click(p.x, p.y);
    win16::RunUntilIdle();
    EXPECT_EQ(GetActiveWindow(), a);
    EXPECT_EQ(MessagesOf(b, {WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS}),
              (std::vector<UINT>{WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS}));
    auto downs = Only(WM_LBUTTONDOWN);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].hwnd, edit);
    EXPECT_EQ(downs[0].lParam, MAKELPARAM(15, 15));
    EXPECT_EQ(downs[0].wParam, WPARAM(MK_LBUTTON));
    SetFocus(edit);
    EXPECT_EQ(GetFocus(), edit);
    SetActiveWindow(b);
    EXPECT_EQ(GetFocus(), b);
    // A disabled window takes no clicks.
    EnableWindow(a, FALSE);
    log.clear();
    display->click(p.x, p.y);
    win16::RunUntilIdle();
    EXPECT_TRUE(Only(WM_LBUTTONDOWN).empty());
    EXPECT_EQ(GetActiveWindow(), b);
}

namespace {
WNDPROC original = nullptr;
int subclassed = 0;
LRESULT Subclass(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_USER)
        ++subclassed;
    return CallWindowProc(original, h, m, w, l);
}
} // namespace

TEST_F(Windows, SubclassingAndWindowWords) {
    WNDCLASS wc{};
    wc.lpfnWndProc = &DesktopTest::Proc;
    wc.cbWndExtra = 6;
    wc.cbClsExtra = 2;
    wc.lpszClassName = "Mots";
    ASSERT_NE(RegisterClass(&wc), 0);
    EXPECT_EQ(RegisterClass(&wc), 0); // once only
    HWND h = CreateWindow("mots", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    original = reinterpret_cast<WNDPROC>(
        SetWindowLong(h, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&Subclass)));
    EXPECT_EQ(original, &DesktopTest::Proc);
    SendMessage(h, WM_USER, 0, 0);
    EXPECT_EQ(subclassed, 1);
    EXPECT_EQ(Only(WM_USER).size(), 1u); // and the old procedure still saw it
    SetWindowWord(h, 0, 0x1234);
    SetWindowLong(h, 2, 0x56789ABC);
    EXPECT_EQ(GetWindowWord(h, 0), 0x1234);
    EXPECT_EQ(GetWindowLong(h, 2), 0x56789ABC);
    EXPECT_EQ(GetWindowLong(h, 4), 0); // past the extra bytes
    SetClassWord(h, 0, 7);
    EXPECT_EQ(GetClassWord(h, 0), 7);
    EXPECT_EQ(GetClassLong(h, GCW_HBRBACKGROUND), 0);
}

TEST_F(Windows, ClosingTheHostWindowClosesTheMainWindow) {
    HWND h = Top("Cadre", 10, 10, 200, 150);
    on[WM_DESTROY] = [](HWND, WPARAM, LPARAM, LRESULT&) {
        PostQuitMessage(0);
        return true;
    };
    display->quit();
    MSG m;
    while (GetMessage(&m, nullptr, 0, 0)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    EXPECT_FALSE(IsWindow(h));
}

TEST_F(Windows, CaptureTakenOnButtonDownGetsTheRestOfTheDrag) {
    HWND a = Top("A", 10, 10, 200, 150);
    HWND b = Top("B", 300, 10, 200, 150);
    SetActiveWindow(a);
    win16::RunUntilIdle();
    on[WM_LBUTTONDOWN] = [](HWND h, WPARAM, LPARAM, LRESULT&) {
        SetCapture(h);
        return true;
    };
    on[WM_LBUTTONUP] = [](HWND, WPARAM, LPARAM, LRESULT&) {
        ReleaseCapture();
        return true;
    };
    POINT start{50, 50};
    ClientToScreen(a, &start);
    log.clear();
    display->drag(start.x, start.y, 400, 100, host::kButtonLeft, 3); // ends over B
    win16::RunUntilIdle();
    EXPECT_TRUE(MessagesOf(b, {WM_MOUSEMOVE, WM_LBUTTONUP, WM_NCMOUSEMOVE}).empty());
    auto moves = Only(WM_MOUSEMOVE);
    ASSERT_FALSE(moves.empty());
    POINT end{400, 100};
    ScreenToClient(a, &end);
    EXPECT_EQ(moves.back().hwnd, a);
    EXPECT_EQ(moves.back().lParam, MAKELPARAM(end.x, end.y));
    EXPECT_EQ(moves.back().wParam, WPARAM(MK_LBUTTON));
    ASSERT_EQ(Only(WM_LBUTTONUP).size(), 1u);
    EXPECT_EQ(Only(WM_LBUTTONUP)[0].hwnd, a);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Windows, AWindowMayGoWhileItIsBeingMovedOrShown) {
    struct Case {
        UINT message;
        std::function<void(HWND)> act;
    } cases[] = {
        {WM_SIZE, [](HWND h) { ShowWindow(h, SW_SHOWMAXIMIZED); }},
        {WM_SIZE, [](HWND h) { ShowWindow(h, SW_MINIMIZE); }},
        {WM_MOVE, [](HWND h) { MoveWindow(h, 5, 5, 300, 200, TRUE); }},
        {WM_NCCALCSIZE, [](HWND h) { MoveWindow(h, 5, 5, 100, 100, TRUE); }},
        {WM_ACTIVATE, [](HWND h) { SetActiveWindow(h); }},
        {WM_KILLFOCUS, [](HWND) { SetFocus(nullptr); }},
    };
    for (const auto& c : cases) {
        HWND other = Top("Autre", 300, 300, 100, 100);
        HWND h = Top("Cadre", 10, 10, 200, 150);
        if (c.message == WM_ACTIVATE)
            SetActiveWindow(other);
        bool armed = true;
        on[c.message] = [&](HWND w, WPARAM, LPARAM, LRESULT&) {
            if (armed && w == h) {
                armed = false;
                DestroyWindow(h);
                return true;
            }
            return false;
        };
        c.act(h);
        win16::RunUntilIdle();
        EXPECT_FALSE(IsWindow(h)) << c.message;
        on.erase(c.message);
        DestroyWindow(other);
    }
}

TEST_F(Windows, AChildsDestructionMessagesMayDestroyItsParent) {
    for (UINT message : {UINT(WM_KILLFOCUS), UINT(WM_DESTROY), UINT(WM_NCDESTROY)}) {
        HWND parent = Top("Parent", 10, 10, 200, 150);
        HWND child = CreateWindow("Essai", "", WS_CHILD | WS_VISIBLE, 5, 5, 50, 40, parent, nullptr,
                                  nullptr, nullptr);
        HWND grandchild = CreateWindow("Essai", "", WS_CHILD | WS_VISIBLE, 1, 1, 10, 10, child,
                                       nullptr, nullptr, nullptr);
        SetFocus(child);
        on[message] = [&](HWND w, WPARAM, LPARAM, LRESULT&) {
            if (w == child)
                DestroyWindow(parent);
            return false;
        };
        DestroyWindow(child);
        on.erase(message);
        win16::RunUntilIdle();
        EXPECT_FALSE(IsWindow(child)) << message;
        EXPECT_FALSE(IsWindow(grandchild)) << message;
        EXPECT_FALSE(IsWindow(parent)) << message;
    }
}

TEST_F(Windows, ZOrderKeepsTopmostWindowsAbove) {
    HWND a = Top("A", 10, 10, 100, 100);
    HWND pinned = CreateWindowEx(WS_EX_TOPMOST, "Essai", "", WS_POPUP | WS_VISIBLE, 50, 50, 100,
                                 100, nullptr, nullptr, nullptr, nullptr);
    HWND b = Top("B", 20, 20, 100, 100);
    HWND c = Top("C", 30, 30, 100, 100);
    auto order = [] {
        std::vector<HWND> z;
        for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT))
            z.push_back(h);
        return z;
    };
    EXPECT_EQ(order(), (std::vector<HWND>{pinned, c, b, a}));
    BringWindowToTop(a);
    EXPECT_EQ(order(), (std::vector<HWND>{pinned, a, c, b}));
    SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(order(), (std::vector<HWND>{pinned, c, b, a}));
    SetWindowPos(b, c, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(order(), (std::vector<HWND>{pinned, c, b, a}));
    SetWindowPos(c, b, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(order(), (std::vector<HWND>{pinned, b, c, a}));
    POINT p{60, 60};
    EXPECT_EQ(WindowFromPoint(p), pinned);
    ShowWindow(pinned, SW_HIDE);
    EXPECT_EQ(WindowFromPoint(p), b);
}

// The host shows the cursor the window layer chose: the frame's sizing shapes, a
// class cursor in the client area, the program's own choice, hidden when asked.
TEST_F(Windows, CursorShapesReachTheHost) {
    WNDCLASS wc{};
    wc.lpfnWndProc = DesktopTest::Proc;
    wc.hCursor = LoadCursor(nullptr, IDC_IBEAM);
    wc.lpszClassName = "Texte";
    ASSERT_NE(RegisterClass(&wc), 0);
    HWND text = CreateWindow("Texte", "Texte", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 10, 200, 150,
                             nullptr, nullptr, nullptr, nullptr);
    HWND plain = Top("Plain", 10, 10, 200, 150);
    win16::RunUntilIdle();
    EXPECT_EQ(display->cursor(), host::CursorShape::Arrow);
    RECT r;
    GetWindowRect(plain, &r);
    struct Case {
        int x, y;
        host::CursorShape shape;
    };
    const Case cases[] = {
        {r.left + 1, (r.top + r.bottom) / 2, host::CursorShape::SizeWE},
        {(r.left + r.right) / 2, r.bottom - 1, host::CursorShape::SizeNS},
        {r.right - 1, r.bottom - 1, host::CursorShape::SizeNWSE},
        {r.right - 1, r.top + 1, host::CursorShape::SizeNESW},
        {400, 100, host::CursorShape::IBeam}, // the class cursor of "Texte"
        {(r.left + r.right) / 2, r.top + 8, host::CursorShape::Arrow}, // the caption
    };
    for (const Case& c : cases) {
        display->move(c.x, c.y);
        win16::RunUntilIdle();
        EXPECT_EQ(display->cursor(), c.shape) << c.x << "," << c.y;
    }
    // A window that answers WM_SETCURSOR itself.
    on[WM_SETCURSOR] = [&](HWND h, WPARAM, LPARAM l, LRESULT& result) {
        if (h != text || LOWORD(l) != HTCLIENT)
            return false;
        SetCursor(LoadCursor(nullptr, IDC_CROSS));
        result = TRUE;
        return true;
    };
    display->move(410, 110);
    win16::RunUntilIdle();
    EXPECT_EQ(display->cursor(), host::CursorShape::Cross);
    HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    EXPECT_EQ(old, LoadCursor(nullptr, IDC_CROSS));
    EXPECT_EQ(display->cursor(), host::CursorShape::Wait);
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(display->cursor(), host::CursorShape::Hidden);
    EXPECT_EQ(ShowCursor(TRUE), 0);
    EXPECT_EQ(display->cursor(), host::CursorShape::Wait);
    SetCursor(nullptr);
    EXPECT_EQ(display->cursor(), host::CursorShape::Hidden);
}

// What windows, menus and drawing objects take shows in the free shares.
TEST_F(Windows, FreeResourcesFallAsObjectsAreMadeAndComeBack) {
    const UINT user = GetFreeSystemResources(GFSR_USERRESOURCES);
    const UINT gdi = GetFreeSystemResources(GFSR_GDIRESOURCES);
    ASSERT_GT(user, 0u);
    ASSERT_LE(user, 100u);
    ASSERT_LE(gdi, 100u);
    EXPECT_EQ(GetFreeSystemResources(GFSR_SYSTEMRESOURCES), std::min(user, gdi));
    std::vector<HWND> fenetres;
    for (int k = 0; k < 50; ++k)
        fenetres.push_back(Top("Cadre", 0, 0, 10, 10));
    std::vector<HPEN> plumes;
    for (int k = 0; k < 50; ++k)
        plumes.push_back(CreatePen(PS_SOLID, 1, RGB(k, 0, 0)));
    EXPECT_LT(GetFreeSystemResources(GFSR_USERRESOURCES), user);
    EXPECT_LT(GetFreeSystemResources(GFSR_GDIRESOURCES), gdi);
    for (HWND h : fenetres)
        DestroyWindow(h);
    for (HPEN p : plumes)
        DeleteObject(p);
    EXPECT_EQ(GetFreeSystemResources(GFSR_USERRESOURCES), user);
    EXPECT_EQ(GetFreeSystemResources(GFSR_GDIRESOURCES), gdi);
}
