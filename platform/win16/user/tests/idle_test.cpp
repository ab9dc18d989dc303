// A program with nothing to do really waits: over a virtual second its message
// loop wakes only for its timers (and a blinking caret), and nothing is shown
// again while the picture stays the same.
#include <unistd.h>

#include <algorithm>

#include "desktop_fixture.h"
#include "win16/gdi.h"
#include "win16/desktop.h"

namespace {

class Idle : public DesktopTest {
protected:
    // Runs the program's own loop until the clock reaches end.
    void RunLoopUntil(std::uint64_t end) {
        MSG m;
        while (display->virtual_clock().now_ms() < end && GetMessage(&m, nullptr, 0, 0)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
    // Presents and wake-ups in [from, from + 1000).
    static long InSecond(const std::vector<std::uint64_t>& times, std::uint64_t from) {
        return std::count_if(times.begin(), times.end(),
                             [&](std::uint64_t t) { return t >= from && t < from + 1000; });
    }
    long TicksInSecond(std::uint64_t from) const {
        return std::count_if(ticks.begin(), ticks.end(),
                             [&](std::uint64_t t) { return t >= from && t < from + 1000; });
    }

    void SetUp() override {
        DesktopTest::SetUp();
        on[WM_TIMER] = [this](HWND hwnd, WPARAM, LPARAM, LRESULT&) {
            ticks.push_back(display->virtual_clock().now_ms());
            if (redraw_on_tick)
                InvalidateRect(hwnd, nullptr, TRUE);
            return true;
        };
        display->record(true);
    }

    std::vector<std::uint64_t> ticks;
    bool redraw_on_tick = false;
};

TEST_F(Idle, ASettledWindowWakesOnlyForItsTimerAndShowsNothing) {
    HWND a = Top("A", 10, 10, 300, 200);
    SetTimer(a, 1, 250, nullptr);
    display->wait(3000); // the user does nothing for three seconds
    RunLoopUntil(1000);  // settled: painted and shown
    const std::uint64_t from = display->virtual_clock().now_ms();
    RunLoopUntil(from + 1000);
    EXPECT_EQ(InSecond(display->present_times(), from), 0) << "nothing changed on the screen";
    EXPECT_EQ(TicksInSecond(from), 4);
    EXPECT_EQ(InSecond(display->wakeup_times(), from), 4) << "one wake-up per tick";
}

TEST_F(Idle, WithoutTimersTheLoopDoesNotWakeAtAll) {
    Top("A", 10, 10, 300, 200);
    display->wait(5000);
    RunLoopUntil(1);
    MSG m;
    EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0)) << "the script ran out";
    // The only wait ended with the user's pause; the first picture was shown once.
    EXPECT_EQ(display->wakeup_times(), std::vector<std::uint64_t>{5000});
    EXPECT_EQ(display->present_times(), std::vector<std::uint64_t>{0});
}

TEST_F(Idle, AWindowThatRedrawsOnEachTickIsShownOnEachTick) {
    HWND a = Top("A", 10, 10, 300, 200);
    on[WM_PAINT] = [this](HWND hwnd, WPARAM, LPARAM, LRESULT&) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        // A different colour each time, so that each paint changes the picture.
        HBRUSH brush = CreateSolidBrush(RGB(ticks.size() * 40 % 256, 0, 0));
        RECT r{0, 0, 50, 50};
        FillRect(dc, &r, brush);
        DeleteObject(brush);
        EndPaint(hwnd, &ps);
        return true;
    };
    redraw_on_tick = true;
    SetTimer(a, 1, 250, nullptr);
    display->wait(3000);
    RunLoopUntil(1000);
    const std::uint64_t from = display->virtual_clock().now_ms();
    RunLoopUntil(from + 1000);
    EXPECT_EQ(InSecond(display->present_times(), from), 4);
    // Only the painted square reached the window.
    const host::PixelRect last = display->shown_rects().back();
    EXPECT_LE(last.right - last.left, 60);
    EXPECT_LE(last.bottom - last.top, 60);
}

TEST_F(Idle, ABlinkingCaretWakesTheLoopAtEachBlink) {
    HWND a = Top("A", 10, 10, 300, 200);
    SetFocus(a);
    CreateCaret(a, nullptr, 2, 16);
    SetCaretBlinkTime(250);
    ShowCaret(a);
    // A timer at every other blink, so that the loop hands out messages.
    SetTimer(a, 1, 500, nullptr);
    display->wait(3000);
    RunLoopUntil(1000);
    const std::uint64_t from = display->virtual_clock().now_ms();
    RunLoopUntil(from + 1000);
    // Each blink changes the caret's cell and nothing else.
    EXPECT_EQ(TicksInSecond(from), 2);
    EXPECT_EQ(InSecond(display->wakeup_times(), from), 4);
    EXPECT_EQ(InSecond(display->present_times(), from), 4);
    const host::PixelRect last = display->shown_rects().back();
    EXPECT_EQ(last.right - last.left, 2);
    EXPECT_EQ(last.bottom - last.top, 16);
    DestroyCaret();
}

// A descriptor the loop watches costs no wake-up while nothing comes, and ends
// the wait at once when something does.
int ready_calls = 0;
int ready_fd = -1;
void TakeByte(int fd) {
    ++ready_calls;
    char c;
    EXPECT_EQ(::read(fd, &c, 1), 1);
    PostMessage(GetDesktopWindow(), WM_USER + 7, 0, 0);
}

TEST_F(Idle, AWatchedDescriptorWakesTheLoopOnlyWhenReady) {
    int p[2];
    ASSERT_EQ(::pipe(p), 0);
    ready_calls = 0;
    ready_fd = p[1];
    Top("A", 10, 10, 300, 200);
    ASSERT_TRUE(win16::WatchDescriptor(p[0], &TakeByte));
    display->wait(1500);
    display->call([] { EXPECT_EQ(::write(ready_fd, "x", 1), 1); });
    display->wait(3000);
    std::vector<std::uint64_t> told;
    MSG m;
    while (GetMessage(&m, nullptr, 0, 0)) {
        if (m.message == WM_USER + 7)
            told.push_back(display->virtual_clock().now_ms());
        DispatchMessage(&m);
    }
    EXPECT_EQ(ready_calls, 1);
    EXPECT_EQ(told, std::vector<std::uint64_t>{1500}) << "the function ran as the byte came";
    // The pause's end, the byte, the last pause's end: nothing in between.
    EXPECT_EQ(display->wakeup_times(), (std::vector<std::uint64_t>{1500, 1500, 4500}));
    win16::UnwatchDescriptor(p[0]);
    EXPECT_FALSE(win16::WatchDescriptor(-1, &TakeByte));
    ::close(p[0]);
    ::close(p[1]);
}

} // namespace
