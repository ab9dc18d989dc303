// Edit controls: a multi-line edit of 10,000 lines typed into, selected by mouse
// and keys, cut, copied, pasted and undone; the line messages; limits, password,
// read-only and case styles; word wrapping.
#include <string>

#include "controls_fixture.h"

namespace {

using host::scan::Delete;
using host::scan::Down;
using host::scan::End;
using host::scan::Home;
using host::scan::Insert;
using host::scan::LeftCtrl;
using host::scan::LeftShift;
using host::scan::Right;

class Edits : public ControlsTest {
protected:
    int Line(HWND e, int n) { return int(SendMessage(e, EM_LINEINDEX, WPARAM(n), 0)); }
    std::pair<int, int> Sel(HWND e) {
        DWORD a = 0, b = 0;
        SendMessage(e, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
        return {int(a), int(b)};
    }
    std::string GetLine(HWND e, int n) {
        char buffer[64] = {};
        WORD size = sizeof buffer - 1;
        std::memcpy(buffer, &size, sizeof size);
        int got = int(SendMessage(e, EM_GETLINE, WPARAM(n), reinterpret_cast<LPARAM>(buffer)));
        return std::string(buffer, std::size_t(std::max(got, 0)));
    }
    std::string Clipboard() {
        std::string out;
        if (!OpenClipboard(main))
            return "(closed)";
        if (HANDLE h = GetClipboardData(CF_TEXT)) {
            out = static_cast<const char*>(GlobalLock(h));
            GlobalUnlock(h);
        }
        CloseClipboard();
        return out;
    }
};

TEST_F(Edits, TenThousandLinesTypedSelectedCutPastedAndUndone) {
    HWND e =
        Child("EDIT", "", WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL,
              10, 10, 400, 300, 200);
    SendMessage(e, EM_LIMITTEXT, 0, 0);
    std::string text;
    std::vector<int> starts;
    for (int i = 0; i < 10000; ++i) {
        if (i)
            text += "\r\n";
        starts.push_back(int(text.size()));
        text += std::to_string(i);
    }
    SetWindowText(e, text.c_str());
    win16::RunUntilIdle();
    EXPECT_EQ(Text(e), text);
    EXPECT_FALSE(SendMessage(e, EM_GETMODIFY, 0, 0));

    // The line messages.
    EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), 10000);
    for (int n : {0, 9, 10, 5000, 9999})
        EXPECT_EQ(Line(e, n), starts[std::size_t(n)]) << n;
    EXPECT_EQ(Line(e, 10000), -1);
    EXPECT_EQ(SendMessage(e, EM_LINELENGTH, WPARAM(starts[1234]), 0), 4);
    EXPECT_EQ(SendMessage(e, EM_LINEFROMCHAR, WPARAM(starts[1234] + 2), 0), 1234);
    EXPECT_EQ(GetLine(e, 1234), "1234");
    EXPECT_EQ(GetLine(e, 10000), "");

    // Scrolled to line 5000, a click at the left of the top line puts the caret there.
    EXPECT_TRUE(SendMessage(e, EM_LINESCROLL, 0, MAKELPARAM(5000, 0)));
    EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 5000);
    EXPECT_EQ(GetScrollPos(e, SB_VERT), 5000);
    win16::RunUntilIdle();
    Click(e, 1, 3);
    EXPECT_EQ(GetFocus(), e);
    EXPECT_EQ(Sel(e), std::make_pair(starts[5000], starts[5000]));

    // Typing goes in at the caret; the parent hears of the change.
    log.clear();
    Type("x");
    EXPECT_EQ(GetLine(e, 5000), "x5000");
    std::vector<int> notes = Notes(e);
    EXPECT_EQ(notes, (std::vector<int>{EN_UPDATE, EN_CHANGE}));
    EXPECT_TRUE(SendMessage(e, EM_GETMODIFY, 0, 0));

    // Shift+arrows select; Shift+Del cuts to the clipboard.
    Key(Right, {LeftShift});
    Key(Right, {LeftShift});
    Key(Right, {LeftShift});
    int at = starts[5000] + 1;
    EXPECT_EQ(Sel(e), std::make_pair(at, at + 3));
    Key(Delete, {LeftShift});
    EXPECT_EQ(GetLine(e, 5000), "x0");
    EXPECT_EQ(Clipboard(), "500");

    // Shift+Down takes whole lines, breaks included.
    Key(Home);
    Key(Down, {LeftShift});
    Key(Down, {LeftShift});
    EXPECT_EQ(Sel(e), std::make_pair(starts[5000], starts[5002] - 2)); // one typed, three cut
    Key(Right);

    // Ctrl+Ins copies, Shift+Ins pastes at the very end (Ctrl+End).
    SendMessage(e, EM_SETSEL, 0, MAKELPARAM(starts[42], starts[42] + 2));
    Key(Insert, {LeftCtrl});
    EXPECT_EQ(Clipboard(), "42");
    Key(End, {LeftCtrl});
    Key(Insert, {LeftShift});
    EXPECT_EQ(GetLine(e, 9999), "999942");
    EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), 10000);

    // Undo takes the paste back; undoing again puts it back.
    ASSERT_TRUE(SendMessage(e, EM_CANUNDO, 0, 0));
    EXPECT_TRUE(SendMessage(e, EM_UNDO, 0, 0));
    EXPECT_EQ(GetLine(e, 9999), "9999");
    SendMessage(e, WM_UNDO, 0, 0);
    EXPECT_EQ(GetLine(e, 9999), "999942");
    SendMessage(e, EM_EMPTYUNDOBUFFER, 0, 0);
    EXPECT_FALSE(SendMessage(e, EM_CANUNDO, 0, 0));
    EXPECT_FALSE(SendMessage(e, EM_UNDO, 0, 0));

    // A new line splits the line at the caret.
    SendMessage(e, EM_SETSEL, 0, MAKELPARAM(starts[7] + 0, starts[7] + 0));
    Type("\r");
    EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), 10001);
    EXPECT_EQ(GetLine(e, 7), "");
    EXPECT_EQ(GetLine(e, 8), "7");

    // The mouse selects: a drag from one line into the next, then Shift+click extends.
    SendMessage(e, EM_LINESCROLL, 0, MAKELPARAM(WORD(-5000), 0));
    win16::RunUntilIdle();
    int top = int(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0));
    RECT fmt;
    SendMessage(e, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&fmt));
    int h = 0;
    {
        HDC dc = GetDC(e);
        TEXTMETRIC tm;
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
        GetTextMetrics(dc, &tm);
        h = tm.tmHeight;
        ReleaseDC(e, dc);
    }
    int first = Line(e, top + 1);
    Drag(e, 1, fmt.top + h + h / 2, 200, fmt.top + 2 * h + h / 2);
    EXPECT_EQ(Sel(e).first, first);
    EXPECT_EQ(Sel(e).second, Line(e, top + 3) - 2); // the end of the next line
    POINT p = Screen(e, 1, fmt.top + 4 * h + h / 2);
    display->key_press(LeftShift);
    display->click(p.x, p.y);
    display->key_release(LeftShift);
    win16::RunUntilIdle();
    EXPECT_EQ(Sel(e), std::make_pair(first, Line(e, top + 4)));

    // Cut and paste through the messages, and WM_CLEAR.
    SendMessage(e, WM_CUT, 0, 0);
    EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), 10001 - 3);
    SendMessage(e, WM_PASTE, 0, 0);
    EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), 10001);
    SendMessage(e, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    SendMessage(e, WM_CLEAR, 0, 0);
    EXPECT_EQ(GetWindowTextLength(e), 0);
    EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), 1);
}

TEST_F(Edits, RepaintsOnlyWhatChanges) {
    HWND e = Child("EDIT", "", WS_VSCROLL | ES_MULTILINE | ES_AUTOHSCROLL, 0, 0, 300, 200, 200);
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += (i % 2 ? "MMMMMMMM\r\n" : "\r\n");
    SetWindowText(e, text.c_str());
    win16::RunUntilIdle();
    // Line 0 is empty, line 1 is full: the page down shows what the page holds.
    auto ink_on = [&](int row) {
        for (int x = 2; x < 60; ++x)
            if (Pixel(e, x, row) == 0)
                return true;
        return false;
    };
    int h = int(SendMessage(e, EM_GETLINECOUNT, 0, 0)) > 0 ? 16 : 0;
    SendMessage(e, WM_VSCROLL, SB_PAGEDOWN, 0);
    win16::RunUntilIdle();
    int first = int(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0));
    EXPECT_GT(first, 5);
    EXPECT_EQ(GetScrollPos(e, SB_VERT), first);
    EXPECT_EQ(ink_on(h / 2), first % 2 == 1);
    EXPECT_EQ(ink_on(h + h / 2), first % 2 == 0);
    // A letter typed repaints its line only; a break, from its line down.
    SetFocus(e);
    win16::RunUntilIdle();
    int at = int(SendMessage(e, EM_LINEINDEX, WPARAM(first + 3), 0));
    SendMessage(e, EM_SETSEL, 0, MAKELPARAM(at, at));
    win16::RunUntilIdle();
    SendMessage(e, WM_CHAR, 'M', 1);
    RECT update;
    ASSERT_TRUE(GetUpdateRect(e, &update, FALSE));
    EXPECT_EQ(update.top, 3 * h);
    EXPECT_EQ(update.bottom, 4 * h);
    win16::RunUntilIdle();
    SendMessage(e, WM_CHAR, '\r', 1);
    ASSERT_TRUE(GetUpdateRect(e, &update, FALSE));
    RECT client;
    GetClientRect(e, &client);
    EXPECT_EQ(update.top, 3 * h);
    EXPECT_EQ(update.bottom, client.bottom);
    win16::RunUntilIdle();
    // Scroll messages from the control's own bar tell the parent.
    log.clear();
    SendMessage(e, WM_VSCROLL, SB_LINEUP, 0);
    EXPECT_EQ(Notes(e), std::vector<int>{EN_VSCROLL});
    EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), first - 1);
}

TEST_F(Edits, SingleLineStyles) {
    struct Case {
        DWORD style;
        const char* typed;
        const char* text; // what the edit then holds
    } cases[] = {
        {ES_UPPERCASE, "abc", "INITABC"},
        {ES_LOWERCASE, "AbC", "initabc"},
        {ES_READONLY, "abc", "init"},
        {0, "abc", "initabc"},
    };
    for (const Case& c : cases) {
        HWND e = Child("EDIT", "init", WS_BORDER | ES_AUTOHSCROLL | c.style, 10, 10, 200, 24, 1);
        SetFocus(e);
        Key(End);
        Type(c.typed);
        EXPECT_EQ(Text(e), c.text) << c.style;
        DestroyWindow(e);
    }
}

TEST_F(Edits, TextLimitPasswordAndLineBreaks) {
    // The limit stops typing and cuts a replacement, with EN_MAXTEXT.
    HWND e = Child("EDIT", "", WS_BORDER | ES_AUTOHSCROLL, 10, 10, 200, 24, 7);
    SendMessage(e, EM_LIMITTEXT, 5, 0);
    SetFocus(e);
    log.clear();
    Type("abcdefg");
    EXPECT_EQ(Text(e), "abcde");
    std::vector<int> notes = Notes(e);
    EXPECT_EQ(std::count(notes.begin(), notes.end(), EN_MAXTEXT), 2);
    SendMessage(e, EM_SETSEL, 0, MAKELPARAM(1, 2));
    SendMessage(e, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("XYZ"));
    EXPECT_EQ(Text(e), "aXcde");
    // Text set by the program is not limited.
    SetWindowText(e, "0123456789");
    EXPECT_EQ(Text(e), "0123456789");

    // One line only: text stops at its first break.
    SetWindowText(e, "un\r\ndeux");
    EXPECT_EQ(Text(e), "un");
    EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), 1);

    // A password shows stars and never goes to the clipboard.
    HWND pw = Child("EDIT", "secret", WS_BORDER | ES_PASSWORD, 10, 50, 200, 24, 8);
    EXPECT_EQ(SendMessage(pw, EM_GETPASSWORDCHAR, 0, 0), '*');
    OpenClipboard(main);
    EmptyClipboard();
    CloseClipboard();
    SendMessage(pw, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    SendMessage(pw, WM_COPY, 0, 0);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    SendMessage(pw, EM_SETPASSWORDCHAR, '#', 0);
    EXPECT_EQ(SendMessage(pw, EM_GETPASSWORDCHAR, 0, 0), '#');

    // A read-only edit still copies; EM_SETREADONLY lifts it.
    HWND ro = Child("EDIT", "lu", WS_BORDER | ES_READONLY, 10, 90, 200, 24, 9);
    SendMessage(ro, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    SendMessage(ro, WM_CUT, 0, 0);
    EXPECT_EQ(Text(ro), "lu");
    SendMessage(ro, WM_COPY, 0, 0);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    SendMessage(ro, EM_SETREADONLY, FALSE, 0);
    SendMessage(ro, WM_CLEAR, 0, 0);
    EXPECT_EQ(Text(ro), "");

    // Lone line feeds and carriage returns become breaks in a multi-line edit.
    HWND m = Child("EDIT", "", ES_MULTILINE | ES_AUTOHSCROLL, 10, 130, 200, 100, 10);
    SetWindowText(m, "a\nb\rc");
    EXPECT_EQ(Text(m), "a\r\nb\r\nc");
    EXPECT_EQ(SendMessage(m, EM_GETLINECOUNT, 0, 0), 3);
}

TEST_F(Edits, TypingJoinsOneUndoStepAndBackspaceIsItsOwn) {
    HWND e = Child("EDIT", "", WS_BORDER | ES_AUTOHSCROLL, 10, 10, 200, 24, 7);
    SetFocus(e);
    Type("abc");
    Key(host::scan::Backspace);
    EXPECT_EQ(Text(e), "ab");
    SendMessage(e, EM_UNDO, 0, 0);
    EXPECT_EQ(Text(e), "abc");
    SetWindowText(e, "");
    Type("abc");
    SendMessage(e, EM_UNDO, 0, 0);
    EXPECT_EQ(Text(e), "");
    // Alt+Backspace undoes from the keyboard: the typing comes back.
    Key(host::scan::Backspace, {host::scan::LeftAlt});
    EXPECT_EQ(Text(e), "abc");
    // Setting the text forgets the undo step and the modified flag.
    SetWindowText(e, "neuf");
    EXPECT_FALSE(SendMessage(e, EM_CANUNDO, 0, 0));
    EXPECT_FALSE(SendMessage(e, EM_GETMODIFY, 0, 0));
    SendMessage(e, EM_SETMODIFY, TRUE, 0);
    EXPECT_TRUE(SendMessage(e, EM_GETMODIFY, 0, 0));
}

TEST_F(Edits, WordsWrapWithoutHorizontalScrolling) {
    HWND e = Child("EDIT", "", ES_MULTILINE, 0, 0, 120, 200, 1);
    SetWindowText(e, "un deux trois quatre cinq six sept huit neuf dix");
    int lines = int(SendMessage(e, EM_GETLINECOUNT, 0, 0));
    EXPECT_GT(lines, 1);
    // Each soft line starts at a word.
    std::string text = Text(e);
    for (int n = 1; n < lines; ++n) {
        int s = int(SendMessage(e, EM_LINEINDEX, WPARAM(n), 0));
        EXPECT_EQ(text[std::size_t(s - 1)], ' ') << n;
        EXPECT_NE(text[std::size_t(s)], ' ') << n;
    }
    // Typing at the start moves words down; the index follows.
    SendMessage(e, EM_SETSEL, 0, 0);
    SendMessage(e, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("zero "));
    std::string after = Text(e);
    int n2 = int(SendMessage(e, EM_GETLINECOUNT, 0, 0));
    EXPECT_GE(n2, lines);
    for (int n = 1; n < n2; ++n) {
        int s = int(SendMessage(e, EM_LINEINDEX, WPARAM(n), 0));
        EXPECT_EQ(after[std::size_t(s - 1)], ' ') << n;
    }
    // The same lines as laying the whole text out afresh.
    HWND fresh = Child("EDIT", after.c_str(), ES_MULTILINE, 200, 0, 120, 200, 2);
    ASSERT_EQ(SendMessage(fresh, EM_GETLINECOUNT, 0, 0), n2);
    for (int n = 0; n < n2; ++n)
        EXPECT_EQ(SendMessage(fresh, EM_LINEINDEX, WPARAM(n), 0),
                  SendMessage(e, EM_LINEINDEX, WPARAM(n), 0));
}

// A word pushed to the next line by the tab after it (which then wraps alone)
// comes back up when the tabs are cut: the index stays the one a fresh layout
// of the same text gives, whatever the word's length.
TEST_F(Edits, CuttingWhatWrappedAWordLetsItComeBackUp) {
    for (int k = 1; k <= 30; ++k) {
        const std::string text = "un " + std::string(std::size_t(k), 'x') + "\t\t\t\tz";
        HWND e = Child("EDIT", text.c_str(), ES_MULTILINE, 0, 0, 120, 200, 1);
        const int tab = 3 + k;
        SendMessage(e, EM_SETSEL, 0, MAKELPARAM(tab, 0xFFFF));
        SendMessage(e, WM_CUT, 0, 0);
        const std::string after = Text(e);
        ASSERT_EQ(after, text.substr(0, std::size_t(tab)));
        HWND fresh = Child("EDIT", after.c_str(), ES_MULTILINE, 200, 0, 120, 200, 2);
        const int lines = int(SendMessage(fresh, EM_GETLINECOUNT, 0, 0));
        EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), lines) << k;
        for (int n = 0; n < lines; ++n)
            EXPECT_EQ(Line(e, n), Line(fresh, n)) << k << " line " << n;
        DestroyWindow(fresh);
        DestroyWindow(e);
    }
}

TEST_F(Edits, DialogCodesLeaveEnterEscapeAndTabToTheDialog) {
    HWND single = Child("EDIT", "", WS_BORDER, 0, 0, 100, 24, 1);
    HWND multi = Child("EDIT", "", ES_MULTILINE, 0, 30, 100, 100, 2);
    HWND wants = Child("EDIT", "", ES_MULTILINE | ES_WANTRETURN, 0, 140, 100, 100, 3);
    const LRESULT base = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    EXPECT_EQ(SendMessage(single, WM_GETDLGCODE, 0, 0), base);
    EXPECT_EQ(SendMessage(multi, WM_GETDLGCODE, 0, 0), base | DLGC_WANTALLKEYS);
    MSG enter{multi, WM_KEYDOWN, VK_RETURN, 0, 0, {}};
    EXPECT_EQ(SendMessage(multi, WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(&enter)), base);
    enter.hwnd = wants;
    EXPECT_EQ(SendMessage(wants, WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(&enter)),
              base | DLGC_WANTALLKEYS);
    MSG tab{multi, WM_KEYDOWN, VK_TAB, 0, 0, {}};
    EXPECT_EQ(SendMessage(wants, WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(&tab)), base);
}

TEST_F(Edits, CaretKeys) {
    HWND e = Child("EDIT", "un deux\r\nmmmmm\r\nmmmmmm cinq", ES_MULTILINE | ES_AUTOHSCROLL, 0, 0,
                   300, 200, 1);
    SetFocus(e);
    using host::scan::Left;
    using host::scan::Up;
    struct Step {
        std::uint16_t key;
        std::initializer_list<std::uint16_t> held;
        int caret;
    } steps[] = {
        {End, {}, 7},            // end of "un deux"
        {Right, {}, 9},          // over the break, to the next line
        {Down, {}, 16},          // "mmmmmm cinq"
        {Up, {}, 9},             // back
        {Right, {}, 10},         //
        {Right, {}, 11},         // column 2 of "mmmmm"
        {Down, {}, 18},          // column 2 of "mmmmmm"
        {Up, {}, 11},            // back to column 2
        {End, {LeftCtrl}, 27},   // end of the text
        {Left, {LeftCtrl}, 23},  // "cinq"
        {Left, {LeftCtrl}, 16},  // "mmmmmm"
        {Right, {LeftCtrl}, 23}, // "cinq" again
        {Home, {}, 16},          // start of the line
        {Left, {}, 14},          // over the break, back
        {Home, {LeftCtrl}, 0},   // start of the text
        {Right, {LeftCtrl}, 3},  // "deux"
    };
    for (const Step& s : steps) {
        Key(s.key, s.held);
        EXPECT_EQ(Sel(e), std::make_pair(s.caret, s.caret)) << s.caret;
    }
    // Delete takes a break whole; Backspace too.
    SendMessage(e, EM_SETSEL, 0, MAKELPARAM(7, 7));
    Key(Delete);
    EXPECT_EQ(Text(e), "un deuxmmmmm\r\nmmmmmm cinq");
    Key(host::scan::Backspace);
    EXPECT_EQ(Text(e), "un deummmmm\r\nmmmmmm cinq");
    // Ctrl+Del takes the rest of the line.
    Key(Delete, {LeftCtrl});
    EXPECT_EQ(Text(e), "un deu\r\nmmmmmm cinq");
    // A double click takes the word.
    SendMessage(e, EM_SETSEL, 0, MAKELPARAM(0, 0));
    POINT p = Screen(e, 30, 4);
    display->double_click(p.x, p.y);
    win16::RunUntilIdle();
    EXPECT_EQ(Sel(e), std::make_pair(3, 6));
}

TEST_F(Edits, AlignedTextDrawsAndTakesClicksWhereItShows) {
    HWND left = Child("EDIT", "Texte", ES_LEFT, 10, 10, 200, 20, 1);
    HWND centre = Child("EDIT", "Texte", ES_CENTER, 10, 40, 200, 20, 2);
    HWND right = Child("EDIT", "Texte", ES_RIGHT, 10, 70, 200, 20, 3);
    win16::RunUntilIdle();
    int l = FirstInk(left, 20), c = FirstInk(centre, 20), r = FirstInk(right, 20);
    EXPECT_LT(l, 4);
    EXPECT_GT(c, 60);
    EXPECT_GT(r, c + 40);
    // A click just left of the right-aligned text puts the caret before it.
    Click(right, r - 2, 10);
    EXPECT_EQ(Sel(right), std::make_pair(0, 0));
    Click(right, 198, 10);
    EXPECT_EQ(Sel(right), std::make_pair(5, 5));
}

} // namespace
