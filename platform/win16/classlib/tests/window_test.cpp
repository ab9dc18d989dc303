/*
 * Exercises cl::Window's message tables, closing and scrolling. Base and Derived each build a
 * static Handlers table chained to their parent type's table, so a lookup tries the derived
 * entries first, then Base's, then Window's base table. Handlers append to the shared heard list,
 * and each test compares that list with the order of calls it expects. Knob is a child with id 7
 * that handles its own notification 5, so one test can show parent id handlers, the control's own
 * handler and the defaults in turn. The later tests cover CanClose, deletion together with
 * children, Scroller positions, and App::Run with idle calls.
 */
#include <string>
#include <vector>

#include "classlib/app.h"
#include "classlib/scroller.h"
#include "classlib_fixture.h"
#include "win16/gdi.h"

namespace {

// Each test clears it, since it outlives every test.
std::vector<std::string> heard;

// A control-like child: a plain child window that handles one notification itself.
class Knob : public cl::Window {
public:
    // Created together with its parent, as the first test asserts.
    Knob(cl::Window* parent, int id) : Window(parent) {
        attr.style = WS_CHILD | WS_VISIBLE;
        attr.id = id;
        attr.x = 5, attr.y = 5, attr.w = 20, attr.h = 20;
    }
    // Records the deletion so the tests can check that a child goes with its parent, and in what
    // order.
    ~Knob() override { heard.push_back("knob gone"); }
    const cl::Handlers& Table() const override {
        static const cl::Handlers t = [] {
            cl::Handlers h(&Window::BaseTable());
            // Matches notification code 5 from this control; Five passes it on only when pass_on
            // is set, and it then reaches the parent's On::Child handler for id 7.
            h.Add(cl::On::Notification, 5, &Knob::Five);
            return h;
        }();
        return t;
    }
    void Five(cl::Message& m) {
        heard.push_back("knob 5");
        if (pass_on)
            DefNotificationProc(m);
    }
    bool pass_on = false;
};

class Base : public cl::Window {
public:
    using Window::Window;
    const cl::Handlers& Table() const override { return Table_(); }
    // Static, so that Derived can chain to Base's table without an object.
    static const cl::Handlers& Table_() {
        static const cl::Handlers t = [] {
            cl::Handlers h(&Window::BaseTable());
            // Add returns the table, which lets the entries be chained.
            h.Add(cl::On::Message, WM_LBUTTONDOWN, &Base::Click)
                .Add(cl::On::Command, 100, &Base::Command100)
                .Add(cl::On::Command, 101, &Base::Command101);
            return h;
        }();
        return t;
    }
    void Click(cl::Message& m) {
        // For MAKELPARAM(3, 4) this records "base click 3,4".
        heard.push_back("base click " + std::to_string(m.LParamLo()) + "," +
                        std::to_string(m.LParamHi()));
    }
    void Command100(cl::Message&) { heard.push_back("base 100"); }
    void Command101(cl::Message&) { heard.push_back("base 101"); }
    // Reached for a command id that has no entry in any table, such as 102.
    void DefCommandProc(cl::Message& m) override {
        heard.push_back("default command " + std::to_string(m.wParam));
    }
    // Reached for a child id that has no On::Child entry, such as 9.
    void DefChildProc(cl::Message& m) override {
        heard.push_back("default child " + std::to_string(m.wParam));
    }
};

class Derived : public Base {
public:
    Derived(cl::Window* parent, const char* title) : Base(parent, title) {
        attr.style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
        attr.x = 10, attr.y = 10, attr.w = 300, attr.h = 200;
        // Deleted with this window, as the closing test shows.
        knob = new Knob(this, 7);
    }
    ~Derived() override { heard.push_back("derived gone"); }
    const cl::Handlers& Table() const override {
        static const cl::Handlers t = [] {
            // Chains to Base's table, so the entry for 101 here is found before Base's.
            cl::Handlers h(&Base::Table_());
            h.Add(cl::On::Command, 101, &Derived::Command101)
                .Add(cl::On::Child, 7, &Derived::Child7)
                .Add(cl::On::Message, WM_USER + 1, [](cl::Window&, cl::Message& m) {
                    m.result = 42;
                });
            return h;
        }();
        return t;
    }
    void Command101(cl::Message&) { heard.push_back("derived 101"); }
    void Child7(cl::Message& m) { heard.push_back("child 7 code " + std::to_string(m.LParamHi())); }
    // Both this window's own flag and Window's default answer must agree to close.
    bool CanClose() override { return may_close && Window::CanClose(); }
    void Paint(HDC dc, PAINTSTRUCT&) override {
        // The viewport origin is packed x in the low word and y in the high word; the cast to
        // short keeps a negative value, so a y position of 2 with 15 per unit prints "-30".
        DWORD org = GetViewportOrg(dc);
        heard.push_back("paint " + std::to_string(short(LOWORD(org))) + "," +
                        std::to_string(short(HIWORD(org))));
    }
    Knob* knob;
    bool may_close = true;
};

using WindowObjects = ClassLibTest;

// Builds the WM_COMMAND lParam: the control handle's low word in the low half and the notification
// code in the high half.
LPARAM FromControl(HWND control, WORD code) {
    return MAKELPARAM(WORD(reinterpret_cast<std::uintptr_t>(control)), code);
}

TEST_F(WindowObjects, TablesChooseHandlersByMessageCommandChildAndNotification) {
    heard.clear();
    auto* w = new Derived(nullptr, "Essai");
    ASSERT_TRUE(w->Create());
    ASSERT_NE(w->knob->hwnd, nullptr); // children come with their parent
    EXPECT_EQ(cl::Window::FromHandle(w->hwnd), w);
    EXPECT_EQ(w->ChildWithId(7), w->knob);
    win16::RunUntilIdle();
    // Clears whatever creation recorded, so only the messages below count.
    heard.clear();

    SendMessage(w->hwnd, WM_LBUTTONDOWN, 0, MAKELPARAM(3, 4));
    SendMessage(w->hwnd, WM_COMMAND, 100, 0);  // from the base type's table
    SendMessage(w->hwnd, WM_COMMAND, 101, 0);  // the derived type's handler wins
    SendMessage(w->hwnd, WM_COMMAND, 102, 0);  // no handler: default command processing
    SendMessage(w->hwnd, WM_COMMAND, 7, FromControl(w->knob->hwnd, 2)); // the parent's id handler
    SendMessage(w->hwnd, WM_COMMAND, 7, FromControl(w->knob->hwnd, 5)); // the control's own
    w->knob->pass_on = true;
    SendMessage(w->hwnd, WM_COMMAND, 7, FromControl(w->knob->hwnd, 5)); // ... passed on
    SendMessage(w->hwnd, WM_COMMAND, 9, FromControl(w->knob->hwnd, 1)); // unknown child
    EXPECT_EQ(SendMessage(w->hwnd, WM_USER + 1, 0, 0), 42);
    EXPECT_EQ(heard, (std::vector<std::string>{
                         "base click 3,4", "base 100", "derived 101", "default command 102",
                         "child 7 code 2", "knob 5", "knob 5", "child 7 code 5",
                         "default child 9"}));
    delete w;
}

TEST_F(WindowObjects, ClosingAsksCanCloseAndDeletesTheObjectWithItsChildren) {
    heard.clear();
    auto* w = new Derived(nullptr, "Essai");
    ASSERT_TRUE(w->Create());
    HWND h = w->hwnd, knob = w->knob->hwnd;
    w->may_close = false;
    // A refusal leaves the window alive and runs no destructor.
    SendMessage(h, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(h));
    EXPECT_TRUE(heard.empty());
    w->may_close = true;
    SendMessage(h, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_FALSE(IsWindow(knob));
    // Derived's destructor runs before its child Knob's.
    EXPECT_EQ(heard, (std::vector<std::string>{"derived gone", "knob gone"}));
    EXPECT_EQ(cl::Window::FromHandle(h), nullptr);

    // A window destroyed from outside leaves its object, without a window.
    heard.clear();
    auto* other = new Derived(nullptr, "Autre");
    ASSERT_TRUE(other->Create());
    // Destroyed from outside: both objects lose their handles, but nothing is deleted.
    DestroyWindow(other->hwnd);
    EXPECT_EQ(other->hwnd, nullptr);
    EXPECT_EQ(other->knob->hwnd, nullptr);
    EXPECT_TRUE(heard.empty());
    delete other;
}

TEST_F(WindowObjects, ScrollerMovesThroughItsRangeAndTheDrawingOrigin) {
    heard.clear();
    auto* w = new Derived(nullptr, "Essai");
    // Units of 10 by 15 and ranges of 50 and 8; a page is the client size divided by the unit, as
    // the two checks below show.
    w->scroller = std::make_unique<cl::Scroller>(w, 10, 15, 50, 8);
    ASSERT_TRUE(w->Create());
    win16::RunUntilIdle();
    cl::Scroller& s = *w->scroller;
    RECT c;
    GetClientRect(w->hwnd, &c);
    EXPECT_EQ(s.x_page, c.right / 10);
    EXPECT_EQ(s.y_page, c.bottom / 15);
    // Each step sends a scroll code with a thumb position and then expects x_pos and y_pos; for
    // example, a page left from 50 lands at 50 minus x_page.
    struct Step {
        UINT message;
        WORD code;
        int thumb;
        long x, y;
    } steps[] = {
        {WM_HSCROLL, 1, 0, 1, 0},           // line right
        {WM_VSCROLL, 3, 0, 1, 8},           // page down, held at the range
        {WM_VSCROLL, 0, 0, 1, 7},           // line up
        {WM_HSCROLL, 7, 0, 50, 7},          // to the end
        {WM_HSCROLL, 2, 0, 50 - s.x_page, 7},
        {WM_HSCROLL, 4, 3, 3, 7},           // thumb released at 3
        {WM_VSCROLL, 5, 2, 3, 2},           // thumb tracked
        {WM_HSCROLL, 6, 0, 0, 2},           // to the start
        {WM_HSCROLL, 4, -5, 0, 2},          // held at 0
    };
    for (const Step& st : steps) {
        // The thumb goes in the low word of lParam; in the last step -5 still leaves the position
        // at 0.
        SendMessage(w->hwnd, st.message, st.code, MAKELPARAM(WORD(st.thumb), 0));
        EXPECT_EQ(s.x_pos, st.x) << st.code;
        EXPECT_EQ(s.y_pos, st.y) << st.code;
    }
    heard.clear();
    win16::RunUntilIdle();
    // Painting sees the document origin moved by the position in units.
    EXPECT_EQ(heard, (std::vector<std::string>{"paint 0,-30"}));
    // With the origin at y 30, a rectangle at 30 is in view and one at 0 is not.
    EXPECT_TRUE(s.IsVisibleRect(0, 30, 5, 5));
    EXPECT_FALSE(s.IsVisibleRect(0, 0, 5, 5));
    // Shrinking the vertical range to 1 pulls y_pos down from 2 to 1.
    s.SetRange(20, 1);
    EXPECT_EQ(s.y_pos, 1);
    delete w;
}

// An application whose main window is a Derived, counting its idle calls.
class TestApp : public cl::App {
public:
    using App::App;
    void InitMainWindow() override { main_window = std::make_unique<Derived>(nullptr, "Essai"); }
    bool IdleAction() override {
        ++idle;
        // Calls 1 and 2 return true and call 3 returns false, then the cycle repeats.
        return idle % 3 != 0; // asks to be called again twice in three
    }
    int idle = 0;
};

TEST_F(WindowObjects, TheApplicationRunsItsMainWindowUntilItCloses) {
    heard.clear();
    TestApp app("ESSAI");
    EXPECT_EQ(cl::App::Current(), &app);
    // The user clicks in the window, then closes it with Alt+F4.
    display->click(100, 100);
    display->wait(50); // the queue runs dry: idle work
    display->key_press(host::scan::LeftAlt);
    display->key(host::scan::F4);
    display->key_release(host::scan::LeftAlt);
    EXPECT_EQ(app.Run(), 0);
    ASSERT_TRUE(app.main_window);
    // The window is closed, but the application still owns the object.
    EXPECT_EQ(app.main_window->hwnd, nullptr); // closed, the object is the application's
    EXPECT_GT(app.idle, 0);
    EXPECT_NE(std::find_if(heard.begin(), heard.end(),
                           [](const std::string& s) { return s.rfind("base click", 0) == 0; }),
              heard.end());

    // MakeWindow refuses an object whose construction failed, and frees it.
    heard.clear();
    auto* bad = new Derived(nullptr, "Refus");
    // A nonzero status marks a failed construction; MakeWindow then deletes the object, and the
    // destructors record it.
    bad->status = -4;
    EXPECT_EQ(app.MakeWindow(bad), nullptr);
    EXPECT_EQ(heard, (std::vector<std::string>{"derived gone", "knob gone"}));
}

} // namespace
