// Dialogs made from templates, run modal and modeless, driven by the keyboard.
// Small stand-in controls answer what the dialog manager asks of controls.
#include <cctype>
#include <cstring>
#include <map>

#include "desktop_fixture.h"
#include "host_testing/typing.h"
#include "win16/gdi.h"
#include "win16/module.h"
#include "win16/resource_image.h"
#include "win16/resource_script.h"

namespace {

// kSetCheck and kSetSel share one value; they never clash because only button windows act on the
// first and only edit windows on the second.
constexpr UINT kGetCheck = WM_USER + 0, kSetCheck = WM_USER + 1, kSetStyle = WM_USER + 4,
               kSetSel = WM_USER + 1;

// A button: push (0, 1), auto check box (3), radio (4) or auto radio (9), group box (7).
std::map<HWND, int> checks;
// Check states live in checks, keyed by window, so SetUp clears it between tests.
LRESULT StandInButton(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The low four bits of the style pick the button kind; kSetStyle rewrites only those bits,
    // which is how the default push button shows as 1 and the others as 0.
    LONG type = GetWindowLong(hwnd, GWL_STYLE) & 0x0F;
    switch (message) {
    case WM_GETDLGCODE:
        if (type == 7)
            return DLGC_STATIC;
        if (type == 0)
            return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        if (type == 1)
            return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        return DLGC_BUTTON | ((type == 4 || type == 9) ? DLGC_RADIOBUTTON : 0);
    case kGetCheck:
        return checks[hwnd];
    case kSetCheck:
        checks[hwnd] = int(wParam);
        return 0;
    case kSetStyle:
        SetWindowLong(hwnd, GWL_STYLE, (GetWindowLong(hwnd, GWL_STYLE) & ~0x0FL) | LONG(wParam));
        return 0;
    case WM_LBUTTONUP: {
        HWND dialog = GetParent(hwnd);
        if (type == 3)
            checks[hwnd] = !checks[hwnd];
        if (type == 9) {
            HWND first = hwnd;
            // Unchecks every other member of the group, walking forward until the walk comes back
            // to this button or returns null, then checks this one.
            for (HWND at = GetNextDlgGroupItem(dialog, hwnd, FALSE); at && at != hwnd;
                 at = GetNextDlgGroupItem(dialog, at, FALSE))
                checks[at] = 0;
            checks[first] = 1;
        }
        // Each click is reported to the dialog as a command carrying the control's id, whatever
        // the button kind.
        SendMessage(dialog, WM_COMMAND, GetDlgCtrlID(hwnd),
                    MAKELPARAM(reinterpret_cast<std::uintptr_t>(hwnd), 0));
        return 0;
    }
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

// A one-line edit: characters go at the end, or replace the text selected whole.
std::map<HWND, bool> all_selected;
LRESULT StandInEdit(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case kSetSel:
        // Only the range 0 to 0xFFFF counts as selecting the whole text; any other range clears
        // the flag.
        all_selected[hwnd] = LOWORD(lParam) == 0 && HIWORD(lParam) == 0xFFFF;
        return 0;
    case WM_CHAR: {
        // Text longer than 63 characters is cut to 63 before editing.
        char text[64];
        GetWindowText(hwnd, text, sizeof text);
        // With the whole text selected, the first character starts from empty and so replaces it,
        // and the selection is gone after one key.
        std::string s = all_selected[hwnd] ? "" : text;
        all_selected[hwnd] = false;
        if (wParam == '\b') {
            if (!s.empty())
                s.pop_back();
        } else {
            s.push_back(char(wParam));
        }
        SetWindowText(hwnd, s.c_str());
        return 0;
    }
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

LRESULT StandInStatic(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GETDLGCODE)
        return DLGC_STATIC;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Tab stops are 101, 102, 103, OK, Cancel and the disabled 106; WS_GROUP on 103 and on OK makes
// the radios 103 to 105 one group and OK, Cancel and 106 another. The label and the group box have
// id -1 and no tab stop.
const char* kSource = R"(DIALOG 1 10 10 180 100
  STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
  CAPTION "Essai"
  FONT 8 "Helv"
  CONTROL "&Nom :" -1 "Etiquette" 0 4 4 30 10
  CONTROL "" 101 "Saisie" WS_TABSTOP | WS_BORDER 40 4 100 12
  CONTROL "&Grille" 102 "Bouton" 3 | WS_TABSTOP 4 20 60 10
  CONTROL "Couleur" -1 "Bouton" 7 4 32 100 40
  CONTROL "&Rouge" 103 "Bouton" 9 | WS_TABSTOP | WS_GROUP 8 42 40 10
  CONTROL "&Vert" 104 "Bouton" 9 8 52 40 10
  CONTROL "&Bleu" 105 "Bouton" 9 8 62 40 10
  CONTROL "OK" IDOK "Bouton" 1 | WS_TABSTOP | WS_GROUP 120 80 40 14
  CONTROL "Annuler" IDCANCEL "Bouton" 0 | WS_TABSTOP 70 80 40 14
  CONTROL "Cache" 106 "Bouton" 0 | WS_TABSTOP | WS_DISABLED 10 80 40 14
END
)";

// Filled by Proc on OK only, so after a cancel every field keeps its default.
struct Values {
    std::string name;
    UINT grid = 0;
    int colour = 0;
};

class Dialogs : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        checks.clear();
        all_selected.clear();
        // The control classes must exist before any dialog from kSource is created; the results of
        // RegisterClass are not checked.
        for (auto [name, proc] : {std::pair{"Bouton", &StandInButton},
                                  {"Saisie", &StandInEdit},
                                  {"Etiquette", &StandInStatic}}) {
            WNDCLASS wc{};
            wc.lpfnWndProc = proc;
            wc.lpszClassName = name;
            RegisterClass(&wc);
        }
        std::string error;
        // The result tests false when the script fails to compile, and error then holds the
        // reason.
        auto entries = win16::CompileResourceScript(kSource, nullptr, error);
        ASSERT_TRUE(entries) << error;
        module = win16::RegisterModule("ESSAI", "essai", win16::WriteResourceImage(*entries));
        ASSERT_NE(module, nullptr);
        // Proc is static and reaches the fixture only through self, so self is set before any
        // dialog runs.
        self = this;
    }
    void TearDown() override {
        DesktopTest::TearDown();
        win16::UnregisterModules();
    }

    // Starts with "Dupont", no grid and green; OK keeps what the dialog shows.
    static BOOL Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
        switch (message) {
        case WM_INITDIALOG:
            SetDlgItemText(dialog, 101, "Dupont");
            // Of 103 to 105 only 104, green, is checked at the start.
            CheckRadioButton(dialog, 103, 105, 104);
            return TRUE;
        case WM_COMMAND:
            if (wParam == IDOK) {
                char text[32];
                GetDlgItemText(dialog, 101, text, sizeof text);
                self->values.name = text;
                // Stores what IsDlgButtonChecked returns, 1 for a checked box, which the first
                // test compares with 1u.
                self->values.grid = IsDlgButtonChecked(dialog, 102);
                // The last checked id wins; colour stays 0 if no radio is checked.
                for (int id = 103; id <= 105; ++id)
                    if (IsDlgButtonChecked(dialog, id))
                        self->values.colour = id;
                // Read while the modal dialog is still up, so the test can tell that the owner was
                // disabled during the run.
                self->owner_disabled = !IsWindowEnabled(self->owner);
                EndDialog(dialog, IDOK);
            } else if (wParam == IDCANCEL) {
                EndDialog(dialog, IDCANCEL);
            }
            return TRUE;
        default:
            return FALSE;
        }
    }

    void Key(std::uint16_t key, std::uint16_t held = 0) {
        // Every key goes through pause, which the modeless tests turn off.
        host::testing::PressKey(*display, key, held, pause);
    }
    void Type(const char* text) { host::testing::TypeKeys(*display, text, pause); }

    HINSTANCE module = nullptr;
    HWND owner = nullptr;
    Values values;
    bool owner_disabled = false;
    bool pause = true; // off where the test takes the messages itself
    static inline Dialogs* self = nullptr;
};

// The whole run: focus starts on the first tab stop with its text selected, Tab
// and arrows move, letters pick items by their marks, Enter presses the default.
TEST_F(Dialogs, ModalRunTakesKeysAndGivesBackTheOwner) {
    owner = Top("Cadre", 20, 20, 400, 300);
    // The keys below are pressed before DialogBox is called, so they wait in the input until the
    // dialog's own loop reads them.
    win16::RunUntilIdle();
    Type("Martin");        // replaces the name selected whole
    Key(host::scan::Tab);  // the grid check box
    // Tab enters the radio group on its checked member, 104, not on its first member.
    Key(host::scan::Tab);  // the colours: on the checked one, green
    Key(host::scan::Down); // blue
    // G without Alt matches the mark of "&Grille"; clicking the auto check box turns it on, so
    // grid becomes 1.
    Key(host::scan::G);    // the grid's mark checks it
    Key(host::scan::Enter);
    EXPECT_EQ(DialogBox(module, MAKEINTRESOURCE(1), owner, Proc), IDOK);
    EXPECT_EQ(values.name, "Martin");
    EXPECT_EQ(values.grid, 1u);
    EXPECT_EQ(values.colour, 105);
    EXPECT_TRUE(owner_disabled);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
    // Once the dialog ends, activation and focus both go back to the owner.
    EXPECT_EQ(GetFocus(), owner);
}

TEST_F(Dialogs, EscapeAndTheCloseBoxCancelWithoutChanges) {
    owner = Top("Cadre", 20, 20, 400, 300);
    win16::RunUntilIdle();
    Type("Martin");
    Key(host::scan::Escape);
    EXPECT_EQ(DialogBox(module, MAKEINTRESOURCE(1), owner, Proc), IDCANCEL);
    // Proc writes values only on OK, so the typed name never reaches values.name.
    EXPECT_EQ(values.name, "");
    // Alt+F4 asks the dialog to close: Cancel again.
    Key(host::scan::F4, host::scan::LeftAlt);
    EXPECT_EQ(DialogBox(module, MAKEINTRESOURCE(1), owner, Proc), IDCANCEL);
    EXPECT_EQ(values.name, "");
}

TEST_F(Dialogs, MissingOrFaultyTemplatesMakeNoDialog) {
    owner = Top("Cadre", 20, 20, 400, 300);
    // Template 2 does not exist in the module, and DialogBox reports that as -1.
    EXPECT_EQ(DialogBox(module, MAKEINTRESOURCE(2), owner, Proc), -1);
    // A template cut short, handed over in a global block.
    HRSRC r = FindResource(module, MAKEINTRESOURCE(1), RT_DIALOG);
    ASSERT_NE(r, nullptr);
    DWORD size = SizeofResource(module, r);
    // The copy is three bytes shorter than the compiled template, so it ends partway through its
    // data.
    HGLOBAL cut = GlobalAlloc(0, size - 3);
    std::memcpy(GlobalLock(cut), LockResource(LoadResource(module, r)), size - 3);
    GlobalUnlock(cut);
    EXPECT_EQ(DialogBoxIndirect(module, cut, owner, Proc), -1);
    // The modal call rejects the block with -1 and the modeless call with a null handle.
    EXPECT_EQ(CreateDialogIndirect(module, cut, owner, Proc), nullptr);
    GlobalFree(cut);
    // A control of a class nobody registered.
    std::string error;
    // "Inconnue" is never registered, so creating control 1 of dialog 3 fails.
    auto entries = win16::CompileResourceScript(
        "DIALOG 3 0 0 50 50\nCONTROL \"\" 1 \"Inconnue\" 0 0 0 10 10\nEND\n", nullptr, error);
    ASSERT_TRUE(entries) << error;
    HINSTANCE other = win16::RegisterModule("AUTRE", "autre", win16::WriteResourceImage(*entries));
    std::size_t before = 0;
    // Counting the top-level windows before and after shows that the failed dialog leaves no
    // window of its own behind.
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT))
        ++before;
    EXPECT_EQ(DialogBox(other, MAKEINTRESOURCE(3), owner, Proc), -1);
    std::size_t after = 0;
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT))
        ++after;
    EXPECT_EQ(after, before);
    // The owner is enabled again even though the dialog was never made.
    EXPECT_TRUE(IsWindowEnabled(owner));
}

// A modeless dialog in the program's own loop: its keys pass through IsDialogMessage.
TEST_F(Dialogs, ModelessDialogNavigatesInTheProgramsLoop) {
    owner = Top("Cadre", 20, 20, 400, 300);
    HWND dialog = CreateDialog(module, MAKEINTRESOURCE(1), owner, Proc);
    ASSERT_NE(dialog, nullptr);
    ShowWindow(dialog, SW_SHOW);
    // pump drains the queue itself, so pause is turned off before any key.
    pause = false;
    HWND edit = GetDlgItem(dialog, 101);
    // A new dialog puts the focus on its first tab stop, the edit 101.
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_TRUE(IsWindowEnabled(owner)); // modeless: the owner stays usable
    auto pump = [&] {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
            if (!IsDialogMessage(dialog, &m)) {
                TranslateMessage(&m);
                DispatchMessage(&m);
            }
    };
    struct Step {
        std::uint16_t key, held;
        int focus_id;
    };
    // Tab stops in template order, skipping the disabled button, wrapping both ways;
    // arrows stay in their group.
    const Step steps[] = {
        {host::scan::Tab, 0, 102},
        {host::scan::Tab, 0, 104},
        {host::scan::Down, 0, 105},
        {host::scan::Down, 0, 103},
        {host::scan::Up, 0, 105},
        {host::scan::Tab, 0, IDOK},
        {host::scan::Tab, 0, IDCANCEL},
        {host::scan::Tab, 0, 101},
        {host::scan::Tab, host::scan::LeftShift, IDCANCEL},
        {host::scan::Right, 0, IDOK},
    };
    for (const Step& s : steps) {
        Key(s.key, s.held);
        pump();
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), s.focus_id) << "key " << s.key;
    }
    // The focused push button looks like the default; the dialog's own comes back after.
    SendMessage(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, IDCANCEL)),
                TRUE);
    EXPECT_EQ(GetWindowLong(GetDlgItem(dialog, IDCANCEL), GWL_STYLE) & 0x0F, 1);
    EXPECT_EQ(GetWindowLong(GetDlgItem(dialog, IDOK), GWL_STYLE) & 0x0F, 0);
    SendMessage(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(edit), TRUE);
    EXPECT_EQ(GetWindowLong(GetDlgItem(dialog, IDOK), GWL_STYLE) & 0x0F, 1);
    EXPECT_EQ(GetWindowLong(GetDlgItem(dialog, IDCANCEL), GWL_STYLE) & 0x0F, 0);
    // A label's mark moves to the item after it.
    SetFocus(GetDlgItem(dialog, 102));
    Key(host::scan::N, host::scan::LeftAlt);
    pump();
    EXPECT_EQ(GetFocus(), edit);
    DestroyWindow(dialog);
}

TEST_F(Dialogs, DefaultIdAndEnter) {
    owner = Top("Cadre", 20, 20, 400, 300);
    HWND dialog = CreateDialog(module, MAKEINTRESOURCE(1), owner, Proc);
    ASSERT_NE(dialog, nullptr);
    // OK's template type 1 makes it the default id from the start.
    EXPECT_EQ(SendMessage(dialog, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));
    std::vector<WPARAM> commands;
    // The lambda must turn into a plain function pointer, which cannot capture, so it reaches
    // commands through a static.
    static std::vector<WPARAM>* seen;
    seen = &commands;
    // Replacing the window procedure records each WM_COMMAND and keeps it from reaching Proc and
    // ending the dialog; everything else goes to DefDlgProc.
    SetWindowLong(dialog, GWL_WNDPROC,
                  reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                      if (m == WM_COMMAND) {
                          seen->push_back(w);
                          return 0;
                      }
                      return DefDlgProc(h, m, w, l);
                  }));
    SendMessage(dialog, DM_SETDEFID, IDCANCEL, 0);
    EXPECT_EQ(SendMessage(dialog, DM_GETDEFID, 0, 0), MAKELONG(IDCANCEL, DC_HASDEFID));
    // Setting the default id also rewrites Cancel's style to the default kind, 1.
    EXPECT_EQ(GetWindowLong(GetDlgItem(dialog, IDCANCEL), GWL_STYLE) & 0x0F, 1);
    ShowWindow(dialog, SW_SHOW);
    // A made-up Enter key-down is handed straight to IsDialogMessage, without going through the
    // queue.
    MSG m{GetDlgItem(dialog, 101), WM_KEYDOWN, VK_RETURN, 0, 0, {}};
    EXPECT_TRUE(IsDialogMessage(dialog, &m)); // from the edit: the default button
    m.hwnd = GetDlgItem(dialog, 102);
    SetFocus(m.hwnd);
    EXPECT_TRUE(IsDialogMessage(dialog, &m)); // from a check box: still the default
    SetFocus(GetDlgItem(dialog, IDOK));
    m.hwnd = GetDlgItem(dialog, IDOK);
    EXPECT_TRUE(IsDialogMessage(dialog, &m)); // on a push button: that one
    EXPECT_EQ(commands, (std::vector<WPARAM>{IDCANCEL, IDCANCEL, IDOK}));
    // Messages for other windows are not the dialog's.
    MSG other{owner, WM_KEYDOWN, VK_RETURN, 0, 0, {}};
    // A message for a window outside the dialog is refused, and the list of commands stays as it
    // was.
    EXPECT_FALSE(IsDialogMessage(dialog, &other));
    DestroyWindow(dialog);
}

// Dialog units follow the dialog font: the controls sit where MapDialogRect says.
TEST_F(Dialogs, ItemsArePlacedInDialogUnitsOfTheFont) {
    owner = Top("Cadre", 20, 20, 400, 300);
    HWND dialog = CreateDialog(module, MAKEINTRESOURCE(1), owner, Proc);
    ASSERT_NE(dialog, nullptr);
    HFONT font = reinterpret_cast<HFONT>(SendMessage(dialog, WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    HDC dc = GetDC(dialog);
    HFONT old = SelectObject(dc, font);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(dialog, dc);
    // The edit's template box 40, 4, 100 by 12, given as left, top, right and bottom.
    RECT r{40, 4, 140, 16};
    MapDialogRect(dialog, &r);
    // For example, with an average character width of 7, left becomes (40 * 7 + 2) / 4 = 70; with
    // a height of 13, bottom becomes (16 * 13 + 4) / 8 = 26.
    EXPECT_EQ(r.left, (40 * tm.tmAveCharWidth + 2) / 4);
    EXPECT_EQ(r.bottom, (16 * tm.tmHeight + 4) / 8);
    RECT edit;
    GetWindowRect(GetDlgItem(dialog, 101), &edit);
    POINT origin{0, 0};
    ClientToScreen(dialog, &origin);
    EXPECT_EQ(edit.left - origin.x, r.left);
    EXPECT_EQ(edit.top - origin.y, r.top);
    EXPECT_EQ(edit.right - origin.x, r.right);
    RECT client;
    GetClientRect(dialog, &client);
    // The template's 180 by 100 size, once mapped, must match the client area exactly.
    RECT size{0, 0, 180, 100};
    MapDialogRect(dialog, &size);
    EXPECT_EQ(client.right, size.right);
    EXPECT_EQ(client.bottom, size.bottom);
    // Placed from the owner's client area.
    POINT owner_origin{0, 0};
    ClientToScreen(owner, &owner_origin);
    // The template's 10, 10 position counts from the owner's client origin, not from the screen.
    RECT place{10, 10, 0, 0};
    MapDialogRect(dialog, &place);
    RECT whole;
    GetWindowRect(dialog, &whole);
    EXPECT_EQ(whole.left, owner_origin.x + place.left);
    DestroyWindow(dialog);
}

TEST_F(Dialogs, ItemNumbersReadAsTheOldInterfaceDid) {
    owner = Top("Cadre", 20, 20, 400, 300);
    HWND dialog = CreateDialog(module, MAKEINTRESOURCE(1), owner, Proc);
    ASSERT_NE(dialog, nullptr);
    struct Case {
        const char* text;
        BOOL is_signed;
        BOOL ok;
        int value;
    };
    const Case cases[] = {
        {"42", FALSE, TRUE, 42},        {"  17 ", FALSE, TRUE, 17},    {"-5", TRUE, TRUE, -5},
        {"-5", FALSE, FALSE, 0},        {"65535", FALSE, TRUE, 65535}, {"65536", FALSE, FALSE, 0},
        {"-32768", TRUE, TRUE, -32768}, {"32768", TRUE, FALSE, 0},     {"12a", FALSE, FALSE, 0},
        {"", FALSE, FALSE, 0},          {"+3", FALSE, FALSE, 0},
    };
    for (const Case& c : cases) {
        SetDlgItemText(dialog, 101, c.text);
        // Starting from -1 shows that GetDlgItemInt always writes ok, on failure too.
        BOOL ok = -1;
        EXPECT_EQ(int(GetDlgItemInt(dialog, 101, &ok, c.is_signed)), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
    // UINT(-12) read as signed writes "-12".
    SetDlgItemInt(dialog, 101, UINT(-12), TRUE);
    char text[16];
    GetDlgItemText(dialog, 101, text, sizeof text);
    EXPECT_STREQ(text, "-12");
    EXPECT_EQ(GetDlgItem(dialog, 999), nullptr);
    // For a missing item, IsDlgButtonChecked gives UINT(-1), and GetDlgItemText returns 0 and
    // still leaves an empty string.
    EXPECT_EQ(IsDlgButtonChecked(dialog, 999), UINT(-1));
    EXPECT_EQ(GetDlgItemText(dialog, 999, text, sizeof text), 0);
    EXPECT_STREQ(text, "");
    DestroyWindow(dialog);
}

} // namespace

namespace {

// A dialog ended while it starts is never shown; one opened from another disables
// the first until it ends.
TEST_F(Dialogs, EndedAtOnceAndNested) {
    owner = Top("Cadre", 20, 20, 400, 300);
    win16::RunUntilIdle();
    // The dialog procedures below are captureless lambdas turned into function pointers, so
    // everything they share with the test lives in statics.
    static HINSTANCE instance;
    static HWND outer;
    static bool outer_disabled_inside = false;
    static int inner_result = 0;
    static DLGPROC inner_proc;
    instance = module;
    auto at_once = [](HWND dialog, UINT message, WPARAM, LPARAM) -> BOOL {
        if (message == WM_INITDIALOG)
            EndDialog(dialog, 7);
        return message == WM_INITDIALOG;
    };
    EXPECT_EQ(DialogBox(module, MAKEINTRESOURCE(1), owner, at_once), 7);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);

    auto inner = [](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> BOOL {
        if (message == WM_INITDIALOG)
            return TRUE;
        if (message == WM_COMMAND && wParam == IDCANCEL) {
            outer_disabled_inside = !IsWindowEnabled(outer);
            EndDialog(dialog, IDCANCEL);
        }
        return message == WM_COMMAND;
    };
    inner_proc = inner;
    auto outer_proc = [](HWND dialog, UINT message, WPARAM, LPARAM) -> BOOL {
        if (message == WM_INITDIALOG) {
            outer = dialog;
            // Posting a message lets the nested DialogBox start from inside the outer dialog's
            // running loop instead of during its creation.
            PostMessage(dialog, WM_USER + 9, 0, 0);
            return TRUE;
        }
        if (message == WM_USER + 9) {
            inner_result = DialogBox(instance, MAKEINTRESOURCE(1), dialog, inner_proc);
            // Ends with IDOK only if the outer dialog is enabled again once the inner one has
            // returned; otherwise it ends with -2.
            EndDialog(dialog, IsWindowEnabled(dialog) ? IDOK : -2);
            return TRUE;
        }
        return FALSE;
    };
    // The outer result IDOK together with inner_result IDCANCEL shows that this Escape went to the
    // inner dialog and not to the outer one.
    Key(host::scan::Escape); // for the inner one
    EXPECT_EQ(DialogBox(module, MAKEINTRESOURCE(1), owner, outer_proc), IDOK);
    EXPECT_EQ(inner_result, IDCANCEL);
    EXPECT_TRUE(outer_disabled_inside);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

} // namespace
