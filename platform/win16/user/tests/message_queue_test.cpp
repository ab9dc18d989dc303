#include <cstdlib>
#include <unistd.h>

#include "desktop_fixture.h"

class Queue : public DesktopTest {
protected:
    // A window with the focus that keeps the characters typed to it.
    void Typist() {
        Top("A", 10, 10, 200, 150);
        win16::RunUntilIdle();
        SetFocus(GetActiveWindow());
        on[WM_CHAR] = [this](HWND, WPARAM c, LPARAM, LRESULT&) {
            typed.push_back(char(c));
            return true;
        };
    }
    std::string typed;
};

TEST_F(Queue, SentMessageReentersAProcedureThatIsHandlingOne) {
    HWND a = Top("A", 10, 10, 200, 150);
    std::vector<std::string> trace;
    on[WM_USER] = [&](HWND h, WPARAM, LPARAM, LRESULT& r) {
        trace.push_back("enter 1");
        r = SendMessage(h, WM_USER + 1, 0, 0) + 1;
        trace.push_back("leave 1");
        return true;
    };
    on[WM_USER + 1] = [&](HWND h, WPARAM, LPARAM, LRESULT& r) {
        trace.push_back("enter 2");
        PostMessage(h, WM_USER + 2, 0, 0); // posted: handled later, from the queue
        r = 41;
        return true;
    };
    on[WM_USER + 2] = [&](HWND, WPARAM, LPARAM, LRESULT&) {
        trace.push_back("posted");
        return true;
    };
    EXPECT_EQ(SendMessage(a, WM_USER, 0, 0), 42);
    EXPECT_EQ(trace, (std::vector<std::string>{"enter 1", "enter 2", "leave 1"}));
    win16::RunUntilIdle();
    EXPECT_EQ(trace.back(), "posted");
}

TEST_F(Queue, PostedInOrderThenPaintThenTimer) {
    HWND a = Top("A", 10, 10, 200, 150);
    win16::RunUntilIdle();
    log.clear();
    SetTimer(a, 7, 10, nullptr);
    display->virtual_clock().advance(50);
    InvalidateRect(a, nullptr, TRUE);
    PostMessage(a, WM_USER + 1, 0, 0);
    PostMessage(a, WM_USER + 2, 0, 0);
    PostMessage(a, WM_USER + 3, 0, 0);
    std::vector<UINT> order;
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE) && order.size() < 6) {
        order.push_back(m.message);
        DispatchMessage(&m);
    }
    EXPECT_EQ(order,
              (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_USER + 3, WM_PAINT, WM_TIMER}));
}

TEST_F(Queue, OneTickPerTimerHoweverLongTheLoopWasBusy) {
    HWND a = Top("A", 10, 10, 200, 150);
    HWND b = Top("B", 300, 10, 200, 150);
    win16::RunUntilIdle();
    SetTimer(a, 1, 10, nullptr);
    SetTimer(b, 2, 25, nullptr);
    display->virtual_clock().advance(1000); // the program was busy for a second
    std::vector<std::pair<HWND, WPARAM>> ticks;
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
        if (m.message == WM_TIMER)
            ticks.emplace_back(m.hwnd, m.wParam);
    EXPECT_EQ(ticks.size(), 2u);
    // The next tick of each comes one period after it was taken.
    display->virtual_clock().advance(9);
    EXPECT_FALSE(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE));
    display->virtual_clock().advance(1);
    ASSERT_TRUE(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_EQ(m.hwnd, a);
    EXPECT_TRUE(KillTimer(a, 1));
    EXPECT_FALSE(KillTimer(a, 1));
    display->virtual_clock().advance(100);
    ASSERT_TRUE(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_EQ(m.hwnd, b);
    EXPECT_FALSE(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
}

TEST_F(Queue, PeekRemovesEveryTimerTickOfOneWindowAndNothingElse) {
    HWND a = Top("A", 10, 10, 200, 150);
    HWND b = Top("B", 300, 10, 200, 150);
    win16::RunUntilIdle();
    SetTimer(a, 271, 5, nullptr);
    SetTimer(a, 9, 5, nullptr);
    SetTimer(b, 271, 5, nullptr);
    PostMessage(a, WM_TIMER, 12, 0); // a tick posted by the program itself
    PostMessage(a, WM_USER, 0, 0);
    display->virtual_clock().advance(20);
    MSG m;
    int dropped = 0;
    while (PeekMessage(&m, a, WM_TIMER, WM_TIMER, PM_REMOVE))
        ++dropped;
    EXPECT_EQ(dropped, 3);
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, UINT(WM_USER));
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, UINT(WM_TIMER));
    EXPECT_EQ(m.hwnd, b);
}

TEST_F(Queue, KeyRangeFilterAndProbeWithoutRemoving) {
    HWND a = Top("A", 10, 10, 200, 150);
    win16::RunUntilIdle();
    SetFocus(a);
    PostMessage(a, WM_USER, 0, 0);
    display->key(host::scan::A);
    display->move(50, 60);
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, a, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE));
    EXPECT_EQ(m.message, UINT(WM_KEYDOWN));
    EXPECT_EQ(m.wParam, WPARAM('A'));
    ASSERT_TRUE(PeekMessage(&m, a, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE));
    EXPECT_EQ(m.message, UINT(WM_KEYDOWN));
    TranslateMessage(&m);
    std::vector<UINT> rest;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
        rest.push_back(m.message);
    // Posted first, then input in order, the typed character before later input.
    EXPECT_EQ(rest, (std::vector<UINT>{WM_USER, WM_CHAR, WM_KEYUP, WM_MOUSEMOVE}));
}

TEST_F(Queue, TypedTextBecomesCodePageCharacters) {
    Typist();
    display->key_press(host::scan::E);
    display->text("\xC3\xA9"); // é from the host with its key
    display->key_release(host::scan::E);
    display->text("\xE2\x82\xAC"); // € without a key
    display->key(host::scan::Enter);
    win16::RunUntilIdle();
    EXPECT_EQ(typed, "\xE9\x80\r");
}

// The character comes from the key and the shifts held with it, whether the host
// typed the same text with the key, a plain letter in its place, or nothing.
TEST_F(Queue, KeysTypeTheirCharacterOnce) {
    Typist();
    struct Case {
        std::uint16_t shift, key;
        const char* host_text; // null: the host typed nothing
        const char* expected;
    };
    const Case cases[] = {
        {host::scan::LeftShift, host::scan::A, nullptr, "A"},
        {host::scan::LeftShift, host::scan::A, "A", "A"},
        {0, host::scan::A, "a", "a"},
        {host::scan::LeftCtrl, host::scan::B, nullptr, "\x02"},
        {host::scan::LeftCtrl, host::scan::B, "b", "\x02"},
        {host::scan::LeftCtrl, host::scan::M, nullptr, "\r"},
        {host::scan::LeftCtrl, host::scan::A, nullptr, "\x01"},
        {host::scan::LeftCtrl, host::scan::Z, nullptr, "\x1A"},
        {host::scan::LeftCtrl, host::scan::Enter, nullptr, "\n"},
        {host::scan::LeftCtrl, host::scan::Digit1, nullptr, ""},
        {0, host::scan::Tab, nullptr, "\t"},
        {0, host::scan::Tab, "\t", "\t"},
        {0, host::scan::Backspace, nullptr, "\b"},
        {0, host::scan::Enter, nullptr, "\r"},
        {host::scan::LeftShift, host::scan::Digit1, "!", "!"},
    };
    for (const Case& c : cases) {
        typed.clear();
        if (c.shift)
            display->key_press(c.shift);
        display->key_press(c.key);
        if (c.host_text)
            display->text(c.host_text);
        display->key_release(c.key);
        if (c.shift)
            display->key_release(c.shift);
        win16::RunUntilIdle();
        EXPECT_EQ(typed, c.expected) << "key " << c.key << " with " << c.shift;
    }
    // Text the host reports only after the key-down was taken and translated is the
    // same character again, not a second one.
    typed.clear();
    display->key_press(host::scan::Q);
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
    TranslateMessage(&m);
    display->text("q");
    display->key_release(host::scan::Q);
    win16::RunUntilIdle();
    EXPECT_EQ(typed, "q");
    // Text that comes with no key at all is still typed.
    typed.clear();
    display->text("\xC3\xA9");
    win16::RunUntilIdle();
    EXPECT_EQ(typed, "\xE9");
}

TEST_F(Queue, QuitEndsGetMessage) {
    Top("A", 10, 10, 200, 150);
    PostMessage(GetActiveWindow(), WM_USER, 0, 0);
    PostQuitMessage(3);
    MSG m;
    EXPECT_TRUE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, UINT(WM_USER));
    while (GetMessage(&m, nullptr, 0, 0))
        DispatchMessage(&m);
    EXPECT_EQ(m.message, UINT(WM_QUIT));
    EXPECT_EQ(m.wParam, 3u);
}

TEST_F(Queue, FilteredGetMessageEndsWhenNothingCanArrive) {
    HWND a = Top("A", 10, 10, 200, 150);
    HWND b = Top("B", 300, 10, 200, 150);
    win16::RunUntilIdle();
    struct Filter {
        HWND hwnd;
        UINT first, last;
    };
    for (Filter f : {Filter{a, 0, 0}, Filter{nullptr, WM_USER + 5, WM_USER + 9}}) {
        // Run where a hang is cut short by the alarm and fails the exit check.
        EXPECT_EXIT(
            {
                ::alarm(3);
                PostMessage(b, WM_USER, 0, 0); // pending, but outside the filter
                MSG m;
                bool ended = !GetMessage(&m, f.hwnd, f.first, f.last) && m.message == WM_QUIT;
                // The program's own loop still gets what is left, then ends too.
                ended = ended && GetMessage(&m, nullptr, 0, 0) && m.message == WM_USER &&
                        !GetMessage(&m, nullptr, 0, 0);
                std::_Exit(ended ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

TEST_F(Queue, GetMessageEndsWhenTheHeadlessScriptRunsOut) {
    Top("A", 10, 10, 200, 150);
    win16::RunUntilIdle();
    // Run where a hang is cut short by the alarm and fails the exit check.
    EXPECT_EXIT(
        {
            ::alarm(3);
            MSG m;
            bool ended = !GetMessage(&m, nullptr, 0, 0) && m.message == WM_QUIT;
            std::_Exit(ended ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(Queue, LockKeysToggleOncePerPress) {
    HWND a = Top("A", 10, 10, 200, 150);
    win16::RunUntilIdle();
    SetFocus(a);
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 0);
    display->key(host::scan::CapsLock);
    win16::RunUntilIdle();
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1);
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 0x8000, 0);
    display->key(host::scan::CapsLock);
    win16::RunUntilIdle();
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 0);
}
