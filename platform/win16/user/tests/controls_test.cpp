// Buttons, statics, combo boxes, scroll bars and WM_CTLCOLOR, driven by clicks and
// keys through the headless host.
#include <string>

#include "controls_fixture.h"
#include "win16/gdi_port.h"
#include "win16/module.h"
#include "win16/resource_image.h"

namespace {

class Controls : public ControlsTest {};

TEST_F(Controls, PushButtonsClickOnlyWhenReleasedOverThem) {
    HWND ok = Child("BUTTON", "&Ok", BS_DEFPUSHBUTTON, 10, 10, 80, 26, IDOK);
    win16::RunUntilIdle();
    log.clear();
    Click(ok, 40, 13);
    EXPECT_EQ(Notes(ok), std::vector<int>{BN_CLICKED});
    EXPECT_EQ(Only(WM_COMMAND)[0].wParam, WPARAM(IDOK));
    EXPECT_EQ(GetFocus(), ok);
    // Pressed, then let go outside: nothing.
    log.clear();
    Drag(ok, 40, 13, 200, 200);
    EXPECT_TRUE(Notes(ok).empty());
    EXPECT_EQ(SendMessage(ok, BM_GETSTATE, 0, 0) & 0x04, 0);
    // The space bar presses and releases it.
    Key(host::scan::Space);
    EXPECT_EQ(Notes(ok), std::vector<int>{BN_CLICKED});
    // A disabled button takes no click.
    log.clear();
    EnableWindow(ok, FALSE);
    Click(ok, 40, 13);
    EXPECT_TRUE(Notes(ok).empty());
}

TEST_F(Controls, CheckBoxesAndRadioButtons) {
    HWND autocheck = Child("BUTTON", "Auto", BS_AUTOCHECKBOX, 10, 10, 100, 20, 1);
    HWND plain = Child("BUTTON", "Simple", BS_CHECKBOX, 10, 40, 100, 20, 2);
    HWND three = Child("BUTTON", "Trois", BS_AUTO3STATE, 10, 70, 100, 20, 3);
    Click(autocheck, 5, 10);
    EXPECT_EQ(SendMessage(autocheck, BM_GETCHECK, 0, 0), BST_CHECKED);
    Key(host::scan::Space);
    EXPECT_EQ(SendMessage(autocheck, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    // A plain check box only tells; the program checks it.
    log.clear();
    Click(plain, 5, 10);
    EXPECT_EQ(Notes(plain), std::vector<int>{BN_CLICKED});
    EXPECT_EQ(SendMessage(plain, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    SendMessage(plain, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(SendMessage(plain, BM_GETCHECK, 0, 0), BST_CHECKED);
    SendMessage(plain, BM_SETCHECK, BST_INDETERMINATE, 0); // two states only
    EXPECT_EQ(SendMessage(plain, BM_GETCHECK, 0, 0), BST_CHECKED);
    std::vector<LRESULT> cycle;
    for (int i = 0; i < 3; ++i) {
        Click(three, 5, 10);
        cycle.push_back(SendMessage(three, BM_GETCHECK, 0, 0));
    }
    EXPECT_EQ(cycle, (std::vector<LRESULT>{BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}));

    // Automatic radio buttons of one group: checking one clears the others, not
    // those of another window.
    HWND group = CreateWindow("Essai", "", WS_CHILD | WS_VISIBLE, 200, 0, 200, 200, main, nullptr,
                              nullptr, nullptr);
    HWND radios[3];
    for (int i = 0; i < 3; ++i)
        radios[i] = CreateWindow("BUTTON", "r", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 10,
                                 10 + 30 * i, 100, 20, group,
                                 reinterpret_cast<HMENU>(std::uintptr_t(10 + i)), nullptr, nullptr);
    HWND other = Child("BUTTON", "autre", BS_AUTORADIOBUTTON, 10, 120, 100, 20, 20);
    SendMessage(other, BM_SETCHECK, BST_CHECKED, 0);
    win16::RunUntilIdle();
    Click(radios[0], 5, 10);
    Click(radios[2], 5, 10);
    EXPECT_EQ(SendMessage(radios[0], BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessage(radios[1], BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessage(radios[2], BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessage(other, BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST_F(Controls, DialogCodesOfEachKind) {
    struct Case {
        const char* cls;
        DWORD style;
        LRESULT code;
    } cases[] = {
        {"BUTTON", BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
        {"BUTTON", BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
        {"BUTTON", BS_CHECKBOX, DLGC_BUTTON},
        {"BUTTON", BS_AUTORADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
        {"BUTTON", BS_GROUPBOX, DLGC_STATIC},
        {"STATIC", SS_LEFT, DLGC_STATIC},
        {"LISTBOX", 0, DLGC_WANTARROWS | DLGC_WANTCHARS},
        {"COMBOBOX", CBS_DROPDOWNLIST, DLGC_WANTARROWS | DLGC_WANTCHARS},
        {"SCROLLBAR", SBS_VERT, DLGC_WANTARROWS},
    };
    for (const Case& c : cases) {
        HWND h = Child(c.cls, "x", c.style, 0, 0, 100, 60, 1);
        EXPECT_EQ(SendMessage(h, WM_GETDLGCODE, 0, 0), c.code) << c.cls << " " << c.style;
        DestroyWindow(h);
    }
    // BM_SETSTYLE makes a push button the default one and back.
    HWND b = Child("BUTTON", "R", BS_PUSHBUTTON, 0, 0, 60, 24, 1);
    SendMessage(b, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    EXPECT_EQ(SendMessage(b, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
    SendMessage(b, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    EXPECT_EQ(SendMessage(b, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
}

TEST_F(Controls, OwnerDrawnButtonsAreDrawnByTheParentWithTheirState) {
    std::vector<DRAWITEMSTRUCT> drawn;
    on[WM_DRAWITEM] = [&](HWND, WPARAM, LPARAM lParam, LRESULT& r) {
        drawn.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
        r = TRUE;
        return true;
    };
    HWND b = Child("BUTTON", "", BS_OWNERDRAW, 10, 10, 40, 40, 77);
    win16::RunUntilIdle();
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.back().CtlType, UINT(ODT_BUTTON));
    EXPECT_EQ(drawn.back().CtlID, 77u);
    EXPECT_EQ(drawn.back().itemAction, UINT(ODA_DRAWENTIRE));
    EXPECT_EQ(drawn.back().hwndItem, b);
    drawn.clear();
    POINT p = Screen(b, 20, 20);
    auto mouse = [&](host::EventType type, std::uint8_t buttons) {
        host::Event ev;
        ev.type = type;
        ev.x = p.x;
        ev.y = p.y;
        ev.button = host::kButtonLeft;
        ev.buttons = buttons;
        display->push(ev);
    };
    mouse(host::EventType::MouseDown, host::kButtonLeft);
    win16::RunUntilIdle();
    bool pressed = false;
    for (auto& d : drawn)
        pressed |= (d.itemState & ODS_SELECTED) && (d.itemState & ODS_FOCUS);
    EXPECT_TRUE(pressed);
    mouse(host::EventType::MouseUp, 0);
    log.clear();
    win16::RunUntilIdle();
    EXPECT_EQ(Notes(b), std::vector<int>{BN_CLICKED});
    EXPECT_FALSE(drawn.back().itemState & ODS_SELECTED);
}

// A window shown over a black one, with a group box holding a radio button and an
// owner-drawn button whose owner draws only a frame: inside the group box shows the
// window's own background, and the owner-drawn face the colour buttons are given.
TEST_F(Controls, GroupBoxesShowTheirWindowsBackgroundAndOwnerDrawnFacesAreCleared) {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = "Noir";
    ASSERT_NE(RegisterClass(&wc), 0);
    wc.lpfnWndProc = &DesktopTest::Proc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    wc.lpszClassName = "Gris";
    ASSERT_NE(RegisterClass(&wc), 0);
    CreateWindow("Noir", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr, nullptr,
                 nullptr);
    win16::RunUntilIdle();
    on[WM_DRAWITEM] = [&](HWND, WPARAM, LPARAM lParam, LRESULT& r) {
        const auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        HBRUSH navy = CreateSolidBrush(RGB(0, 0, 128));
        FrameRect(d->hDC, &d->rcItem, navy);
        DeleteObject(navy);
        r = TRUE;
        return true;
    };
    HWND box = CreateWindow("Gris", "Imprimer", WS_POPUP | WS_CAPTION, 100, 100, 300, 200, nullptr,
                            nullptr, nullptr, nullptr);
    auto child = [&](const char* text, DWORD style, int x, int y, int w, int h) {
        return CreateWindow("BUTTON", text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, box, nullptr,
                            nullptr, nullptr);
    };
    HWND group = child("Pages", BS_GROUPBOX, 10, 10, 200, 100);
    child("Tout", BS_AUTORADIOBUTTON, 20, 30, 80, 16);
    HWND symbol = child("", BS_OWNERDRAW, 220, 20, 28, 22);
    ShowWindow(box, SW_SHOW);
    win16::RunUntilIdle();
    const std::uint32_t grey = Rgb(RGB(192, 192, 192));
    int wrong = 0;
    for (int y = 50; y < 95; ++y)
        for (int x = 5; x < 195; ++x)
            wrong += Pixel(group, x, y) != grey;
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(Pixel(group, 150, 30), grey); // beside the radio button, under the caption
    EXPECT_EQ(Pixel(symbol, 0, 0), Rgb(RGB(0, 0, 128)));
    EXPECT_EQ(Pixel(symbol, 14, 11), Rgb(GetSysColor(COLOR_WINDOW)));
}

TEST_F(Controls, StaticsAlignTextDrawFramesAndLetClicksThrough) {
    HWND left = Child("STATIC", "Texte", SS_LEFT, 10, 10, 200, 20, 1);
    HWND centre = Child("STATIC", "Texte", SS_CENTER, 10, 40, 200, 20, 2);
    HWND right = Child("STATIC", "Texte", SS_RIGHT, 10, 70, 200, 20, 3);
    HWND frame = Child("STATIC", "", SS_BLACKFRAME, 10, 100, 50, 30, 4);
    HWND grey = Child("STATIC", "", SS_GRAYRECT, 70, 100, 50, 30, 5);
    win16::RunUntilIdle();
    int l = FirstInk(left), c = FirstInk(centre), r = FirstInk(right);
    EXPECT_GE(l, 0);
    EXPECT_LT(l, 3);
    EXPECT_GT(c, 50);
    EXPECT_GT(r, c + 40);
    EXPECT_EQ(Pixel(frame, 0, 10), 0u);
    EXPECT_EQ(Pixel(frame, 20, 10), 0xFFFFFFu);
    EXPECT_EQ(Pixel(grey, 20, 10), Rgb(GetSysColor(COLOR_BACKGROUND)));
    // A "&" underlines; SS_NOPREFIX shows it.
    SetWindowText(left, "&Nom");
    HWND raw = Child("STATIC", "&Nom", SS_LEFT | SS_NOPREFIX, 10, 140, 200, 20, 6);
    win16::RunUntilIdle();
    EXPECT_LT(FirstInk(left), FirstInk(raw) + 1);
    // A click on a label goes to the window under it.
    log.clear();
    Click(frame, 20, 10);
    EXPECT_EQ(MessagesOf(main, {WM_LBUTTONDOWN}).size(), 1u);
}

TEST_F(Controls, DropDownListComboChoosesByMouseAndKeys) {
    HWND cb = Child("COMBOBOX", "", CBS_DROPDOWNLIST, 10, 10, 150, 120, 5);
    for (const char* s : {"rouge", "vert", "bleu"})
        SendMessage(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    RECT w;
    GetWindowRect(cb, &w);
    EXPECT_LT(w.bottom - w.top, 40); // the list is not part of the box until dropped
    EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), CB_ERR);
    win16::RunUntilIdle();
    log.clear();
    Click(cb, 20, 5);
    EXPECT_TRUE(SendMessage(cb, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(GetActiveWindow(), main); // the dropped list takes no activation
    // The second item of the dropped list, just under the box.
    POINT p{w.left + 20, w.bottom + 3 + int(SendMessage(cb, CB_GETITEMHEIGHT, 0, 0))};
    display->click(p.x, p.y);
    win16::RunUntilIdle();
    EXPECT_FALSE(SendMessage(cb, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(Text(cb), "vert");
    std::vector<int> notes = Notes(cb);
    EXPECT_EQ(notes, (std::vector<int>{CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK,
                                       CBN_CLOSEUP}));
    // Keys move the choice without dropping the list.
    log.clear();
    Key(host::scan::Down);
    EXPECT_EQ(Text(cb), "bleu");
    Key(host::scan::Down);
    EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(Notes(cb), std::vector<int>{CBN_SELCHANGE});
    SendMessage(cb, WM_CHAR, 'r', 0);
    EXPECT_EQ(Text(cb), "rouge");
    // F4 drops, Escape closes and keeps the choice it had.
    Key(host::scan::F4);
    EXPECT_TRUE(SendMessage(cb, CB_GETDROPPEDSTATE, 0, 0));
    Key(host::scan::Down);
    Key(host::scan::Escape);
    EXPECT_FALSE(SendMessage(cb, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(Text(cb), "rouge");
    // The messages, and their errors.
    char buffer[16];
    EXPECT_EQ(SendMessage(cb, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(buffer)), 4);
    EXPECT_STREQ(buffer, "bleu");
    EXPECT_EQ(SendMessage(cb, CB_GETLBTEXT, 3, reinterpret_cast<LPARAM>(buffer)), CB_ERR);
    EXPECT_EQ(SendMessage(cb, CB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>("VE")), 1);
    EXPECT_EQ(SendMessage(cb, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>("bleu")), 2);
    EXPECT_EQ(SendMessage(cb, CB_LIMITTEXT, 5, 0), CB_ERR);
    SendMessage(cb, CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessage(cb, CB_GETCOUNT, 0, 0), 0);
    DestroyWindow(cb);
}

// A scroll bar asked for a drop-down box is its list's: the closed box keeps its
// whole width for the choice and its button.
TEST_F(Controls, AComboBoxsScrollBarGoesToItsList) {
    HWND plain = Child("COMBOBOX", "", CBS_DROPDOWNLIST, 10, 10, 70, 120, 5);
    HWND scrolled = Child("COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL, 100, 10, 70, 120, 6);
    RECT a, b;
    GetClientRect(plain, &a);
    GetClientRect(scrolled, &b);
    EXPECT_EQ(b.right, a.right);
    EXPECT_FALSE(GetWindowLong(scrolled, GWL_STYLE) & WS_VSCROLL);
    for (int i = 0; i < 20; ++i) // more than the dropped list shows
        SendMessage(scrolled, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("radian"));
    SendMessage(scrolled, CB_SHOWDROPDOWN, TRUE, 0);
    win16::RunUntilIdle();
    HWND list = nullptr;
    for (HWND h = GetWindow(GetDesktopWindow(), GW_CHILD); h && !list;
         h = GetWindow(h, GW_HWNDNEXT))
        if (IsWindowVisible(h) && (GetWindowLong(h, GWL_STYLE) & WS_POPUP) && h != main)
            list = h;
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(GetWindowLong(list, GWL_STYLE) & WS_VSCROLL);
}

TEST_F(Controls, ComboWithAnEditTellsOfTypingAndFillsFromTheList) {
    HWND simple = Child("COMBOBOX", "", CBS_SIMPLE | CBS_SORT, 10, 10, 150, 120, 6);
    for (const char* s : {"zeta", "alpha", "mu"})
        SendMessage(simple, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    EXPECT_EQ(SendMessage(simple, CB_FINDSTRING, WPARAM(-1), reinterpret_cast<LPARAM>("m")), 1);
    SetFocus(simple);
    log.clear();
    Type("ab");
    EXPECT_EQ(Text(simple), "ab");
    std::vector<int> notes = Notes(simple);
    EXPECT_EQ(std::count(notes.begin(), notes.end(), CBN_EDITCHANGE), 2);
    EXPECT_EQ(std::count(notes.begin(), notes.end(), CBN_EDITUPDATE), 2);
    // Down takes the next item of the list into the field.
    Key(host::scan::Down);
    EXPECT_EQ(Text(simple), "alpha");
    SendMessage(simple, CB_SETCURSEL, 2, 0);
    EXPECT_EQ(Text(simple), "zeta");
    EXPECT_EQ(SendMessage(simple, CB_GETEDITSEL, 0, 0), MAKELONG(0, 4));
    SendMessage(simple, CB_LIMITTEXT, 3, 0);
    SendMessage(simple, CB_SETEDITSEL, 0, MAKELPARAM(0xFFFF, 0xFFFF));
    SetWindowText(simple, "");
    Type("abcdef");
    EXPECT_EQ(Text(simple), "abc");
    // A double click in the list of a simple combo box is told.
    log.clear();
    HWND list = GetWindow(simple, GW_CHILD);
    while (list) {
        char cls[16];
        GetClassName(list, cls, sizeof cls);
        if (std::string(cls) == "LISTBOX")
            break;
        list = GetWindow(list, GW_HWNDNEXT);
    }
    ASSERT_NE(list, nullptr);
    POINT p = Screen(list, 10, 3);
    display->double_click(p.x, p.y);
    win16::RunUntilIdle();
    notes = Notes(simple);
    EXPECT_EQ(std::count(notes.begin(), notes.end(), CBN_DBLCLK), 1);
    EXPECT_EQ(Text(simple), "alpha");
}

TEST_F(Controls, WindowScrollBarsAndScrollBarControls) {
    HWND w =
        CreateWindow("Essai", "Defile", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_BORDER, 10, 10, 200,
                     200, main, reinterpret_cast<HMENU>(std::uintptr_t(3)), nullptr, nullptr);
    SetScrollRange(w, SB_VERT, 0, 50, TRUE);
    SetScrollPos(w, SB_VERT, 10, TRUE);
    EXPECT_EQ(GetScrollPos(w, SB_VERT), 10);
    EXPECT_EQ(SetScrollPos(w, SB_VERT, 99, FALSE), 10);
    EXPECT_EQ(GetScrollPos(w, SB_VERT), 50); // kept within the range
    SetScrollPos(w, SB_VERT, 10, TRUE);
    win16::RunUntilIdle();
    RECT wr, cr;
    GetWindowRect(w, &wr);
    GetClientRect(w, &cr);
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    int bar_x = origin.x + cr.right + 8;
    int arrow = GetSystemMetrics(SM_CYVSCROLL);
    auto codes = [&] {
        std::vector<int> out;
        for (const Received& r : log)
            if (r.hwnd == w && r.message == WM_VSCROLL) {
                out.push_back(int(r.wParam));
                EXPECT_EQ(HIWORD(r.lParam), 0); // a window's own bar
            }
        return out;
    };
    // The arrows, the shaft below the thumb, and the thumb dragged.
    log.clear();
    display->click(bar_x, origin.y + cr.bottom - arrow / 2);
    win16::RunUntilIdle();
    EXPECT_EQ(codes(), (std::vector<int>{SB_LINEDOWN, SB_ENDSCROLL}));
    log.clear();
    display->click(bar_x, origin.y + arrow / 2);
    win16::RunUntilIdle();
    EXPECT_EQ(codes(), (std::vector<int>{SB_LINEUP, SB_ENDSCROLL}));
    log.clear();
    display->click(bar_x, origin.y + cr.bottom - arrow - 5);
    win16::RunUntilIdle();
    EXPECT_EQ(codes(), (std::vector<int>{SB_PAGEDOWN, SB_ENDSCROLL}));
    // The thumb of 10 in 0..50 sits a fifth down the shaft.
    int shaft = cr.bottom - 2 * arrow - arrow;
    int thumb_y = origin.y + arrow + shaft * 10 / 50 + arrow / 2;
    log.clear();
    display->drag(bar_x, thumb_y, bar_x, origin.y + cr.bottom - arrow - 1, host::kButtonLeft, 3);
    win16::RunUntilIdle();
    std::vector<int> got = codes();
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(got[0], SB_THUMBTRACK);
    EXPECT_EQ(got[got.size() - 2], SB_THUMBPOSITION);
    EXPECT_EQ(got.back(), SB_ENDSCROLL);
    for (const Received& r : log)
        if (r.message == WM_VSCROLL && r.wParam == SB_THUMBPOSITION) {
            EXPECT_EQ(LOWORD(r.lParam), 50);
        }

    // An empty range takes the bar away and gives its room to the client area.
    SetScrollRange(w, SB_VERT, 0, 0, TRUE);
    EXPECT_FALSE(GetWindowLong(w, GWL_STYLE) & WS_VSCROLL);
    RECT wider;
    GetClientRect(w, &wider);
    EXPECT_EQ(wider.right, cr.right + GetSystemMetrics(SM_CXVSCROLL));
    ShowScrollBar(w, SB_BOTH, TRUE);
    EXPECT_TRUE(GetWindowLong(w, GWL_STYLE) & WS_HSCROLL);
    int lo = -1, hi = -1;
    GetScrollRange(w, SB_HORZ, &lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 100);

    // A scroll bar control tells its parent, naming itself.
    HWND sb = Child("SCROLLBAR", "", SBS_HORZ, 250, 10, 200, 17, 9);
    SetScrollRange(sb, SB_CTL, 0, 20, FALSE);
    SetScrollPos(sb, SB_CTL, 5, TRUE);
    EXPECT_EQ(GetScrollPos(sb, SB_CTL), 5);
    win16::RunUntilIdle();
    log.clear();
    Click(sb, 200 - 5, 8);
    std::vector<Received> h = Only(WM_HSCROLL);
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(h[0].hwnd, main);
    EXPECT_EQ(h[0].wParam, WPARAM(SB_LINEDOWN));
    EXPECT_EQ(HIWORD(h[0].lParam), WORD(reinterpret_cast<std::uintptr_t>(sb)));
    // Keys, once it has the focus.
    SetFocus(sb);
    log.clear();
    Key(host::scan::Home);
    h = Only(WM_HSCROLL);
    ASSERT_FALSE(h.empty());
    EXPECT_EQ(h[0].wParam, WPARAM(SB_TOP));
}

TEST_F(Controls, ParentColoursEachKindThroughCtlColor) {
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    std::vector<std::pair<HWND, int>> asked;
    on[WM_CTLCOLOR] = [&](HWND, WPARAM wParam, LPARAM lParam, LRESULT& r) {
        HWND control = reinterpret_cast<HWND>(std::uintptr_t(LOWORD(lParam)));
        asked.emplace_back(control, int(HIWORD(lParam)));
        if (HIWORD(lParam) == CTLCOLOR_EDIT) {
            SetTextColor(reinterpret_cast<HDC>(wParam), RGB(0, 0, 255));
            r = reinterpret_cast<LRESULT>(red);
            return true;
        }
        return false;
    };
    HWND edit = Child("EDIT", "", WS_BORDER, 10, 10, 100, 24, 1);
    HWND stat = Child("STATIC", "s", SS_LEFT, 10, 40, 100, 20, 2);
    HWND list = Child("LISTBOX", "", WS_BORDER, 10, 70, 100, 50, 3);
    HWND button = Child("BUTTON", "b", BS_CHECKBOX, 10, 130, 100, 20, 4);
    HWND bar = Child("SCROLLBAR", "", SBS_HORZ, 10, 160, 100, 17, 5);
    win16::RunUntilIdle();
    auto kind_of = [&](HWND h) {
        for (auto& [c, k] : asked)
            if (c == h)
                return k;
        return -1;
    };
    EXPECT_EQ(kind_of(edit), CTLCOLOR_EDIT);
    EXPECT_EQ(kind_of(stat), CTLCOLOR_STATIC);
    EXPECT_EQ(kind_of(list), CTLCOLOR_LISTBOX);
    EXPECT_EQ(kind_of(button), CTLCOLOR_BTN);
    EXPECT_EQ(kind_of(bar), CTLCOLOR_SCROLLBAR);
    EXPECT_EQ(Pixel(edit, 50, 10), 0xFF0000u);
    // Without an answer, the default: the window colour.
    EXPECT_EQ(Pixel(list, 50, 40), 0xFFFFFFu);
    DeleteObject(red);
}

TEST_F(Controls, LeaveNoDrawingObjectsBehind) {
    auto round = [&] {
        std::vector<HWND> made;
        made.push_back(Child("BUTTON", "b", BS_DEFPUSHBUTTON, 0, 0, 60, 24, 1));
        made.push_back(Child("BUTTON", "c", BS_AUTOCHECKBOX, 0, 30, 60, 20, 2));
        made.push_back(Child("BUTTON", "g", BS_GROUPBOX, 0, 60, 60, 40, 3));
        made.push_back(Child("STATIC", "s", SS_CENTER, 0, 110, 60, 20, 4));
        made.push_back(Child("STATIC", "", SS_BLACKFRAME, 0, 140, 60, 20, 5));
        made.push_back(
            Child("EDIT", "un\r\ndeux", WS_BORDER | WS_VSCROLL | ES_MULTILINE, 100, 0, 100, 60, 6));
        made.push_back(Child("LISTBOX", "", WS_BORDER | WS_VSCROLL, 100, 70, 100, 60, 7));
        made.push_back(Child("COMBOBOX", "", CBS_DROPDOWN, 220, 0, 100, 100, 8));
        made.push_back(Child("SCROLLBAR", "", SBS_VERT, 340, 0, 17, 100, 9));
        for (int i = 0; i < 20; ++i)
            SendMessage(made[6], LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("x"));
        SendMessage(made[7], CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("y"));
        SetScrollRange(made[8], SB_CTL, 0, 10, TRUE);
        win16::RunUntilIdle();
        Click(made[0], 10, 10);
        Click(made[1], 5, 5);
        Click(made[6], 5, 5);
        Click(made[8], 8, 95);
        SetFocus(made[5]);
        Type("abc");
        SendMessage(made[7], CB_SHOWDROPDOWN, TRUE, 0);
        win16::RunUntilIdle();
        for (HWND h : made)
            DestroyWindow(h);
        win16::RunUntilIdle();
    };
    round(); // the colours' brushes are made once
    int before = win16::LiveGdiObjects();
    round();
    EXPECT_EQ(win16::LiveGdiObjects(), before);
}

// An icon file of one 4 by 4 image, 24 bits: red where the mask is clear (the
// left half), the screen elsewhere.
std::vector<std::uint8_t> IconFile() {
    std::vector<std::uint8_t> f = {0, 0, 1, 0, 1, 0, 4, 4, 0, 0, 1, 0, 24, 0};
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            f.push_back(std::uint8_t(v >> (8 * i)));
    };
    std::uint32_t image = 40 + 4 * 12 + 4 * 4;
    put32(image);
    put32(22);
    put32(40);
    put32(4);
    put32(8);
    f.insert(f.end(), {1, 0, 24, 0});
    for (int i = 0; i < 6; ++i)
        put32(0);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            f.insert(f.end(), {0, 0, 255});
    for (int row = 0; row < 4; ++row)
        f.insert(f.end(), {0x30, 0, 0, 0});
    return f;
}

TEST_F(Controls, IconStaticsDrawTheirIcon) {
    std::vector<win16::ResourceEntry> entries = {{3, "", 0, "LOGO", IconFile()}};
    std::vector<std::uint8_t> broken = IconFile();
    broken.resize(broken.size() - 10);
    entries.push_back({3, "", 0, "CASSE", broken});
    HINSTANCE module = win16::RegisterModule("ESSAI", "essai", win16::WriteResourceImage(entries));
    ASSERT_NE(module, nullptr);
    HWND icon = CreateWindow("STATIC", "LOGO", WS_CHILD | WS_VISIBLE | SS_ICON, 10, 10, 5, 5, main,
                             nullptr, module, nullptr);
    RECT r;
    GetClientRect(icon, &r);
    EXPECT_EQ(r.right, GetSystemMetrics(SM_CXICON)); // an icon static takes the icon's size
    win16::RunUntilIdle();
    EXPECT_EQ(Pixel(icon, 0, 0), 0xFF0000u);
    EXPECT_EQ(Pixel(icon, 1, 3), 0xFF0000u);
    EXPECT_EQ(Pixel(icon, 2, 0), 0xFFFFFFu);
    EXPECT_EQ(Pixel(icon, 3, 3), 0xFFFFFFu);
    // A system icon set later; a truncated one draws nothing.
    HICON hand = LoadIcon(nullptr, IDI_HAND);
    EXPECT_NE(SendMessage(icon, STM_SETICON, reinterpret_cast<WPARAM>(hand), 0), 0);
    EXPECT_EQ(SendMessage(icon, STM_GETICON, 0, 0), reinterpret_cast<LRESULT>(hand));
    win16::RunUntilIdle();
    EXPECT_EQ(Pixel(icon, 16, 3), 0xFF0000u); // the red disc, above its word
    HDC dc = GetDC(icon);
    EXPECT_FALSE(DrawIcon(dc, 0, 0, LoadIcon(module, "CASSE")));
    ReleaseDC(icon, dc);
    DestroyWindow(icon);
    win16::UnregisterModules();
}

} // namespace
