// The frame, its MDI client and documents: arrangement, maximising, the window
// list and the keyboard.
#include <cstring>
#include <memory>

#include "desktop_fixture.h"

namespace {

constexpr UINT kFirstChild = 2000;

class Mdi : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        self = this;
        WNDCLASS wc{};
        wc.lpfnWndProc = FrameProc;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = "Cadre";
        ASSERT_NE(RegisterClass(&wc), 0);
        wc.lpfnWndProc = DocumentProc;
        wc.lpszClassName = "Document";
        ASSERT_NE(RegisterClass(&wc), 0);
        file = CreatePopupMenu();
        AppendMenu(file, MF_STRING, 101, "&Nouveau");
        windows = CreatePopupMenu();
        AppendMenu(windows, MF_STRING, 24337, "&Cascade");
        HMENU bar = CreateMenu();
        AppendMenu(bar, MF_POPUP, UINT(reinterpret_cast<uintptr_t>(file)), "&Fichier");
        AppendMenu(bar, MF_POPUP, UINT(reinterpret_cast<uintptr_t>(windows)), "Fe&n\xEAtre");
        frame = CreateWindow("Cadre", "Cadre", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE,
                             0, 0, 640, 480, nullptr, bar, nullptr, nullptr);
        ASSERT_NE(frame, nullptr);
        CLIENTCREATESTRUCT ccs{windows, kFirstChild};
        client = CreateWindow("MDICLIENT", "", WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 600,
                              400, frame, reinterpret_cast<HMENU>(0xCAC), nullptr, &ccs);
        ASSERT_NE(client, nullptr);
        MoveWindow(client, 0, 0, 600, 400, TRUE);
    }

    static LRESULT FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        self->log.push_back({hwnd, message, wParam, lParam});
        // The client keeps the size the test gives it.
        if (message == WM_SIZE)
            return DefWindowProc(hwnd, message, wParam, lParam);
        return DefFrameProc(hwnd, self->client, message, wParam, lParam);
    }
    static LRESULT DocumentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        self->log.push_back({hwnd, message, wParam, lParam});
        return DefMDIChildProc(hwnd, message, wParam, lParam);
    }

    HWND Document(const char* title) {
        MDICREATESTRUCT cs{
            "Document",    title, nullptr, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
            CW_USEDEFAULT, 0,     0};
        auto h = reinterpret_cast<HWND>(
            SendMessage(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&cs)));
        EXPECT_NE(h, nullptr);
        return h;
    }
    HWND Active() {
        return reinterpret_cast<HWND>(
            std::uintptr_t(LOWORD(SendMessage(client, WM_MDIGETACTIVE, 0, 0))));
    }
    // The document's place in the client's coordinates.
    RECT Place(HWND h) {
        RECT r;
        GetWindowRect(h, &r);
        POINT a{r.left, r.top}, b{r.right, r.bottom};
        ScreenToClient(client, &a);
        ScreenToClient(client, &b);
        return {a.x, a.y, b.x, b.y};
    }
    std::vector<std::string> Listed() {
        std::vector<std::string> out;
        for (int i = 0; i < GetMenuItemCount(windows); ++i) {
            char text[64] = "";
            GetMenuString(windows, UINT(i), text, sizeof text, MF_BYPOSITION);
            UINT state = GetMenuState(windows, UINT(i), MF_BYPOSITION);
            if (state & MF_SEPARATOR)
                out.push_back("-");
            else
                out.push_back(std::string(text) + ((state & MF_CHECKED) ? " *" : "") + " " +
                              std::to_string(GetMenuItemID(windows, i)));
        }
        return out;
    }
    std::string Title(HWND h) {
        char text[80];
        GetWindowText(h, text, sizeof text);
        return text;
    }

    HWND frame = nullptr, client = nullptr;
    HMENU file = nullptr, windows = nullptr;
    static inline Mdi* self = nullptr;
};

TEST_F(Mdi, DocumentsCascadeAndTileToTheirPlaces) {
    HWND a = Document("A"), b = Document("B"), c = Document("C");
    EXPECT_EQ(Active(), c);
    SendMessage(client, WM_MDICASCADE, 0, 0);
    int d = GetSystemMetrics(SM_CYCAPTION);
    // Bottom of the z-order first; the active one last, on top and lowest.
    EXPECT_EQ(Place(a).left, 0);
    EXPECT_EQ(Place(b).top, d);
    EXPECT_EQ(Place(c).left, 2 * d);
    EXPECT_EQ(Place(c).top, 2 * d);
    EXPECT_EQ(Place(c).right, 600);
    EXPECT_EQ(Place(c).bottom, 400);
    EXPECT_EQ(Place(a).right - Place(a).left, 600 - 2 * d);
    EXPECT_EQ(GetWindow(client, GW_CHILD), c);
    EXPECT_EQ(Active(), c);

    struct Case {
        WPARAM how;
        RECT c, b, a; // the active window first
    };
    const Case three[] = {
        {MDITILE_VERTICAL, {0, 0, 200, 400}, {200, 0, 400, 400}, {400, 0, 600, 400}},
        {MDITILE_HORIZONTAL, {0, 0, 600, 133}, {0, 133, 600, 266}, {0, 266, 600, 400}},
    };
    for (const Case& t : three) {
        SendMessage(client, WM_MDITILE, t.how, 0);
        for (auto [h, r] : {std::pair{c, t.c}, {b, t.b}, {a, t.a}}) {
            RECT p = Place(h);
            EXPECT_TRUE(EqualRect(&p, &r)) << "tile " << t.how << " " << Title(h) << ": " << p.left
                                           << "," << p.top << "," << p.right << "," << p.bottom;
        }
    }
    // Five side by side: two rows, the last one holding the extra window.
    HWND e = Document("D"), f = Document("E");
    (void)e;
    SendMessage(client, WM_MDITILE, MDITILE_VERTICAL, 0);
    RECT first = Place(f), last = Place(a);
    EXPECT_TRUE(EqualRect(&first, std::make_unique<RECT>(RECT{0, 0, 300, 200}).get()));
    EXPECT_TRUE(EqualRect(&last, std::make_unique<RECT>(RECT{400, 200, 600, 400}).get()));
}

// Icons line up along the bottom; the others then tile above them.
TEST_F(Mdi, IconsArrangeAlongTheBottom) {
    HWND a = Document("A"), b = Document("B"), c = Document("C");
    ShowWindow(a, SW_MINIMIZE);
    ShowWindow(b, SW_MINIMIZE);
    SetWindowPos(a, nullptr, 300, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessage(client, WM_MDIICONARRANGE, 0, 0);
    int sx = 2 * GetSystemMetrics(SM_CXICON), sy = 2 * GetSystemMetrics(SM_CYICON);
    for (auto [h, i] : {std::pair{a, 0}, {b, 1}}) {
        RECT r = Place(h);
        EXPECT_EQ(r.left, i * sx + (sx - (r.right - r.left)) / 2) << Title(h);
        EXPECT_EQ(r.top, 400 - sy + (sy - (r.bottom - r.top)) / 2) << Title(h);
    }
    SendMessage(client, WM_MDITILE, MDITILE_HORIZONTAL, 0);
    RECT r = Place(c);
    RECT whole{0, 0, 600, 400 - sy};
    EXPECT_TRUE(EqualRect(&r, &whole));
}

TEST_F(Mdi, MaximisedDocumentPutsItsBoxesInTheBarAndItsTitleInTheFrames) {
    Document("A");
    HWND b = Document("B"), c = Document("C");
    HMENU bar = GetMenu(frame);
    ASSERT_EQ(GetMenuItemCount(bar), 2);
    SendMessage(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(b), 0);
    EXPECT_TRUE(IsZoomed(b));
    EXPECT_EQ(Active(), b);
    EXPECT_EQ(HIWORD(SendMessage(client, WM_MDIGETACTIVE, 0, 0)), 1);
    ASSERT_EQ(GetMenuItemCount(bar), 4);
    EXPECT_EQ(GetSubMenu(bar, 0), GetSystemMenu(b, FALSE));
    EXPECT_TRUE(GetMenuState(bar, 0, MF_BYPOSITION) & MF_BITMAP);
    EXPECT_EQ(GetMenuItemID(bar, 3), UINT(SC_RESTORE));
    EXPECT_TRUE(GetMenuState(bar, 3, MF_BYPOSITION) & MF_BITMAP);
    // The restore box ends the bar on the right; both boxes keep the button
    // face's grey.
    {
        RECT box, help, client_area;
        ASSERT_TRUE(win16::GetMenuPathRectOnScreen(frame, {3}, &box));
        ASSERT_TRUE(win16::GetMenuPathRectOnScreen(frame, {2}, &help));
        GetClientRect(frame, &client_area);
        POINT right{client_area.right, 0};
        ClientToScreen(frame, &right);
        EXPECT_EQ(box.right, right.x);
        EXPECT_GT(box.left, help.right);
        win16::RunUntilIdle();
        const COLORREF face = GetSysColor(COLOR_BTNFACE);
        for (int item : {0, 3}) {
            ASSERT_TRUE(win16::GetMenuPathRectOnScreen(frame, {item}, &box));
            EXPECT_EQ(display->frame().pixel(box.left + 2, box.top + 2),
                      host::rgb(GetRValue(face), GetGValue(face), GetBValue(face)))
                << item;
        }
    }
    EXPECT_EQ(Title(frame), "Cadre - [B]");
    // Its client area is the MDI client's.
    RECT inner, area;
    GetClientRect(b, &inner);
    GetClientRect(client, &area);
    EXPECT_EQ(inner.right, area.right);
    EXPECT_EQ(inner.bottom, area.bottom);
    // Another document coming forward takes the maximised state.
    SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(c), 0);
    EXPECT_TRUE(IsZoomed(c));
    EXPECT_FALSE(IsZoomed(b));
    EXPECT_EQ(GetSubMenu(bar, 0), GetSystemMenu(c, FALSE));
    EXPECT_EQ(GetMenuItemCount(bar), 4);
    EXPECT_EQ(Title(frame), "Cadre - [C]");
    // The restore box, chosen in the bar, reaches the document.
    SendMessage(frame, WM_COMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(IsZoomed(c));
    EXPECT_EQ(GetMenuItemCount(bar), 2);
    EXPECT_EQ(Title(frame), "Cadre");
    EXPECT_TRUE(IsMenu(GetSystemMenu(c, FALSE)));
    // The bar's first item opens the document's own system menu: Close closes it.
    SendMessage(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(c), 0);
    SendMessage(frame, WM_COMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(IsWindow(c));
    EXPECT_EQ(Active(), b);
    EXPECT_TRUE(IsZoomed(b)); // the next one stays maximised
    EXPECT_EQ(Title(frame), "Cadre - [B]");
}

TEST_F(Mdi, WindowListFollowsCreationActivationAndClosing) {
    HWND a = Document("A");
    EXPECT_EQ(Listed(), (std::vector<std::string>{"&Cascade 24337", "-", "&1 A * 2000"}));
    HWND b = Document("B");
    HWND c = Document("C");
    EXPECT_EQ(Listed(), (std::vector<std::string>{"&Cascade 24337", "-", "&1 A 2000", "&2 B 2001",
                                                  "&3 C * 2002"}));
    SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(a), 0);
    EXPECT_EQ(Listed()[2], "&1 A * 2000");
    EXPECT_EQ(GetFocus(), a);
    // Choosing a window in the list activates it.
    SendMessage(frame, WM_COMMAND, kFirstChild + 1, 0);
    EXPECT_EQ(Active(), b);
    SetWindowText(b, "Bis");
    EXPECT_EQ(Listed()[3], "&2 Bis * 2001");
    // Closing the active one activates the next; the list and the ids close up.
    SendMessage(b, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(b));
    EXPECT_EQ(Active(), a);
    EXPECT_EQ(Listed(),
              (std::vector<std::string>{"&Cascade 24337", "-", "&1 A * 2000", "&2 C 2001"}));
    EXPECT_EQ(GetDlgCtrlID(c), int(kFirstChild + 1));
    // A document destroyed directly leaves the list too.
    DestroyWindow(a);
    EXPECT_EQ(Active(), c);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"&Cascade 24337", "-", "&1 C * 2000"}));
    SendMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(c), 0);
    EXPECT_EQ(Active(), nullptr);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"&Cascade 24337"}));
}

// A click in a document's client area or on its caption brings it forward.
TEST_F(Mdi, ClickingADocumentActivatesIt) {
    HWND a = Document("A"), b = Document("B");
    SendMessage(client, WM_MDITILE, MDITILE_VERTICAL, 0);
    win16::RunUntilIdle();
    ASSERT_EQ(Active(), b);
    RECT r;
    GetWindowRect(a, &r);
    display->click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    win16::RunUntilIdle();
    EXPECT_EQ(Active(), a);
    EXPECT_EQ(GetFocus(), a);
    GetWindowRect(b, &r);
    display->click((r.left + r.right) / 2, r.top + GetSystemMetrics(SM_CYFRAME) + 4);
    win16::RunUntilIdle();
    EXPECT_EQ(Active(), b);
}

// A document's caption shows whether it is the active one, and goes inactive with its
// frame; the line under every caption lies outside the client area, so that a menu
// closed over it leaves it whole after the document repaints what it uncovered.
TEST_F(Mdi, TheActiveDocumentsCaptionIsDrawnActiveAndKeepsItsLine) {
    HWND a = Document("A"), b = Document("B");
    SendMessage(client, WM_MDITILE, MDITILE_VERTICAL, 0);
    win16::RunUntilIdle();
    auto caption = [&](HWND h) {
        RECT r;
        GetWindowRect(h, &r);
        return display->frame().pixel(r.left + 40, r.top + GetSystemMetrics(SM_CYFRAME) + 3);
    };
    constexpr std::uint32_t kActive = 0x000080, kInactive = 0xFFFFFF;
    ASSERT_EQ(Active(), b);
    EXPECT_EQ(caption(b), kActive);
    EXPECT_EQ(caption(a), kInactive);
    RECT r;
    GetWindowRect(a, &r);
    display->click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    win16::RunUntilIdle();
    ASSERT_EQ(Active(), a);
    EXPECT_EQ(caption(a), kActive);
    EXPECT_EQ(caption(b), kInactive);
    HWND other = CreateWindow("Essai", "Autre", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 500, 300, 120,
                              100, nullptr, nullptr, nullptr, nullptr);
    win16::RunUntilIdle();
    EXPECT_EQ(caption(a), kInactive);
    DestroyWindow(other);
    win16::RunUntilIdle();
    EXPECT_EQ(caption(a), kActive);

    // The line under each caption, across the part a popup menu covered.
    auto gaps = [&](HWND h) {
        POINT top{0, 0};
        ClientToScreen(h, &top);
        GetWindowRect(h, &r);
        int missing = 0;
        for (int x = r.left + 30; x < r.right - 40; ++x)
            missing += display->frame().pixel(x, top.y - 1) != 0;
        return missing;
    };
    EXPECT_EQ(gaps(a) + gaps(b), 0);
    RECT item;
    ASSERT_TRUE(win16::GetMenuItemRectOnScreen(frame, GetMenu(frame), 0, &item));
    display->click((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    win16::RunUntilIdle();
    display->key(host::scan::Escape);
    display->key(host::scan::Escape);
    win16::RunUntilIdle();
    EXPECT_EQ(gaps(a), 0);
    EXPECT_EQ(gaps(b), 0);
}

// A pop-up owned through a document (a text editor of a figure) stays above the frame
// that owns it: a click in the maximised document, which brings the frame forward,
// and a menu opened and closed leave it on top, where a click still reaches it.
TEST_F(Mdi, AnOwnedPopUpStaysAboveTheMaximisedDocumentsFrame) {
    HWND a = Document("A");
    SendMessage(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(a), 0);
    win16::RunUntilIdle();
    HWND editor = CreateWindow("Essai", "Editeur", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
                               200, 150, 240, 160, a, nullptr, nullptr, nullptr);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(GetWindow(editor, GW_OWNER), frame);
    win16::RunUntilIdle();
    RECT e;
    GetWindowRect(editor, &e);
    const POINT inside{(e.left + e.right) / 2, (e.top + e.bottom) / 2};
    auto above_frame = [&] {
        for (HWND h = GetWindow(GetDesktopWindow(), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
            if (h == editor)
                return true;
            if (h == frame)
                return false;
        }
        return false;
    };
    // What the screen shows at the editor's caption: its own caption colour.
    auto caption_shown = [&] {
        std::uint32_t c =
            display->frame().pixel(e.left + 30, e.top + GetSystemMetrics(SM_CYFRAME) + 2);
        auto colour = [](int index) {
            COLORREF k = GetSysColor(index);
            return host::rgb(GetRValue(k), GetGValue(k), GetBValue(k));
        };
        return c == colour(COLOR_ACTIVECAPTION) || c == colour(COLOR_INACTIVECAPTION);
    };
    ASSERT_TRUE(above_frame());
    // A click in the document, away from the editor.
    display->click(40, 200);
    win16::RunUntilIdle();
    EXPECT_EQ(GetActiveWindow(), frame);
    EXPECT_TRUE(above_frame());
    EXPECT_EQ(WindowFromPoint(inside), editor);
    EXPECT_TRUE(caption_shown());
    // A menu of the frame opened by keyboard and closed again.
    display->key_press(host::scan::LeftAlt);
    display->key(host::scan::F);
    display->key_release(host::scan::LeftAlt);
    display->key(host::scan::Escape);
    display->key(host::scan::Escape);
    win16::RunUntilIdle();
    EXPECT_TRUE(above_frame());
    EXPECT_EQ(WindowFromPoint(inside), editor);
    EXPECT_TRUE(caption_shown());
    // ... and by the mouse, on the bar.
    RECT f;
    GetWindowRect(frame, &f);
    display->click(f.left + 60,
                   f.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) + 4);
    display->key(host::scan::Escape);
    display->key(host::scan::Escape);
    win16::RunUntilIdle();
    EXPECT_TRUE(above_frame());
    // The editor still takes a click, and the frame behind it then stays behind.
    display->click(inside.x, inside.y);
    win16::RunUntilIdle();
    EXPECT_EQ(GetActiveWindow(), editor);
    display->click(40, 200);
    win16::RunUntilIdle();
    EXPECT_TRUE(above_frame());
    EXPECT_EQ(WindowFromPoint(inside), editor);
    // Brought to the bottom, the frame keeps its owned window above it all the same,
    // and the editor put at the bottom comes back just above its owner.
    SetWindowPos(editor, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_TRUE(above_frame());
    DestroyWindow(editor);
}

// Alt+- opens the active document's system menu, on its caption or, maximised, in
// the frame's bar; its Close closes the document either way.
TEST_F(Mdi, AltMinusOpensTheDocumentsSystemMenu) {
    HWND a = Document("A"), b = Document("B");
    win16::RunUntilIdle();
    SetFocus(b);
    auto alt_minus_then_close = [&] {
        display->key_press(host::scan::LeftAlt);
        display->key(0x0C); // the minus key
        display->key_release(host::scan::LeftAlt);
        display->key(host::scan::F); // "&Fermeture"
        win16::RunUntilIdle();
    };
    alt_minus_then_close();
    EXPECT_FALSE(IsWindow(b));
    EXPECT_EQ(Active(), a);
    HWND c = Document("C");
    SendMessage(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(c), 0);
    win16::RunUntilIdle();
    alt_minus_then_close();
    EXPECT_FALSE(IsWindow(c));
    EXPECT_EQ(Active(), a);
    EXPECT_TRUE(IsZoomed(a));
}

// Ctrl+F6 goes round every document, Ctrl+F4 closes the active one, in the
// program's loop with TranslateMDISysAccel.
TEST_F(Mdi, ControlF6CyclesAndControlF4Closes) {
    HWND a = Document("A"), b = Document("B"), c = Document("C");
    win16::RunUntilIdle();
    auto pump = [&] {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
            if (!TranslateMDISysAccel(client, &m)) {
                TranslateMessage(&m);
                DispatchMessage(&m);
            }
    };
    auto ctrl = [&](std::uint16_t key) {
        display->key_press(host::scan::LeftCtrl);
        display->key(key);
        display->key_release(host::scan::LeftCtrl);
        pump();
    };
    std::vector<HWND> seen;
    for (int i = 0; i < 4; ++i) {
        ctrl(host::scan::F6);
        seen.push_back(Active());
    }
    EXPECT_EQ(seen, (std::vector<HWND>{b, a, c, b}));
    ctrl(host::scan::F4);
    EXPECT_FALSE(IsWindow(b));
    EXPECT_EQ(Active(), a);
    EXPECT_EQ(GetFocus(), a);
    // With Shift, backwards.
    display->key_press(host::scan::LeftShift);
    ctrl(host::scan::F6);
    display->key_release(host::scan::LeftShift);
    pump();
    EXPECT_EQ(Active(), c);
}

} // namespace
