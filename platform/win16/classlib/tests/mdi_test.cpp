/*
 * Drives an MDI frame through the class library: MdiApp builds a menu bar with a file popup and a
 * window popup, Frame makes a numbered Doc each time InitChild is called, and one test walks the
 * whole life of the children. Each Doc records every command 500 it handles in the shared heard
 * list, so the order of the entries shows which child was active when the frame got the command.
 * The test creates two children, routes commands to the active one, tiles and cascades them,
 * switches with Ctrl+F6, and checks that closing stops while any child's CanClose refuses.
 */
#include <string>
#include <vector>

#include "classlib/app.h"
#include "classlib/mdi.h"
#include "classlib_fixture.h"

namespace {

// Outlives each test, so the test clears it first.
std::vector<std::string> heard;

class Doc : public cl::MdiChild {
public:
    Doc(cl::MdiFrame* frame, std::string title) : MdiChild(frame, std::move(title)) {}
    const cl::Handlers& Table() const override {
        // Built once on first call, chained to Window's base table, and shared by every Doc; the
        // handler gets a Window&, so it casts back to Doc to read the title.
        static const cl::Handlers t = [] {
            cl::Handlers h(&Window::BaseTable());
            h.Add(cl::On::Command, 500, [](cl::Window& w, cl::Message&) {
                heard.push_back(static_cast<Doc&>(w).attr.title + " 500");
            });
            return h;
        }();
        return t;
    }
    // The test sets may_close to false so that one child refuses, which makes both CloseChildren
    // and the app's CanClose fail.
    bool CanClose() override { return may_close; }
    bool may_close = true;
};

class Frame : public cl::MdiFrame {
public:
    Frame(HMENU menu) : MdiFrame("Cadre", menu, 1) {
        attr.x = 0, attr.y = 0, attr.w = 600, attr.h = 400;
    }
    // The counter is bumped before use, so the first child is "Doc 1" and the second "Doc 2"; the
    // test reads count to learn how many create commands reached here.
    cl::MdiChild* InitChild() override { return new Doc(this, "Doc " + std::to_string(++count)); }
    int count = 0;
};

class MdiApp : public cl::App {
public:
    using App::App;
    void InitMainWindow() override {
        HMENU bar = CreateMenu();
        HMENU file = CreatePopupMenu(), window = CreatePopupMenu();
        AppendMenu(file, MF_STRING, cl::kCmCreateChild, "&Nouveau");
        AppendMenu(window, MF_STRING, cl::kCmCascadeChildren, "&Cascade");
        // With MF_POPUP the popup's handle goes in the id argument, narrowed to UINT; the file
        // popup sits at position 0 and the window popup at 1, which GetSubMenu(..., 1) relies on.
        AppendMenu(bar, MF_POPUP, UINT(reinterpret_cast<std::uintptr_t>(file)), "&Fichier");
        AppendMenu(bar, MF_POPUP, UINT(reinterpret_cast<std::uintptr_t>(window)), "Fe&n\xEAtre");
        main_window = std::make_unique<Frame>(bar);
    }
    Frame& frame() { return static_cast<Frame&>(*main_window); }
};

using MdiObjects = ClassLibTest;

Doc* Active(Frame& f) {
    // The cast holds only because every child here comes from Frame::InitChild.
    return static_cast<Doc*>(f.client->ActiveChild());
}

TEST_F(MdiObjects, ChildrenAreMadeArrangedAndGetTheCommandsTheFrameLeaves) {
    heard.clear();
    MdiApp app("ESSAI");
    app.InitInstance();
    ASSERT_EQ(app.status, 0);
    Frame& f = app.frame();
    HWND h = f.hwnd;
    // Lets the messages from creation settle before commands are sent.
    win16::RunUntilIdle();
    SendMessage(h, WM_COMMAND, cl::kCmCreateChild, 0);
    SendMessage(h, WM_COMMAND, cl::kCmCreateChild, 0);
    ASSERT_EQ(f.count, 2);
    Doc* second = Active(f);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->attr.title, "Doc 2");
    EXPECT_EQ(GetParent(second->hwnd), f.client->hwnd);
    // The window list joins the "Fenêtre" popup.
    HMENU window = GetSubMenu(GetMenu(h), 1);
    char item[32];
    // The last item of the window popup is the newest child's entry: its number as mnemonic, then
    // its title.
    GetMenuString(window, UINT(GetMenuItemCount(window) - 1), item, sizeof item, MF_BYPOSITION);
    EXPECT_STREQ(item, "&2 Doc 2");

    SendMessage(h, WM_COMMAND, 500, 0);
    // Index 1 holds the child made first, as the later "Doc 1 500" entry shows once it is
    // activated.
    Doc* first = static_cast<Doc*>(f.Children()[1]);
    SendMessage(f.client->hwnd, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(first->hwnd), 0);
    SendMessage(h, WM_COMMAND, 500, 0);
    EXPECT_EQ(heard, (std::vector<std::string>{"Doc 2 500", "Doc 1 500"}));

    // Tiled side by side, then cascaded by the frame's commands.
    SendMessage(h, WM_COMMAND, cl::kCmTileChildren, 0);
    RECT a, b;
    GetWindowRect(first->hwnd, &a);
    GetWindowRect(second->hwnd, &b);
    EXPECT_EQ(a.right - a.left, b.right - b.left);
    EXPECT_NE(a.left, b.left);
    SendMessage(h, WM_COMMAND, cl::kCmCascadeChildren, 0);
    GetWindowRect(first->hwnd, &a);
    GetWindowRect(second->hwnd, &b);
    // Cascading steps each child by the same amount in x and in y.
    EXPECT_EQ(b.left - a.left, b.top - a.top);
    EXPECT_NE(a.left, b.left);

    // Ctrl+F6 in the application's loop goes to the next document.
    Doc* before = Active(f);
    Key(host::scan::F6, host::scan::LeftCtrl);
    EXPECT_EQ(app.MessageLoop(), 0); // ends when the script has run out
    EXPECT_NE(Active(f), before);

    // A child that refuses keeps the program open; the others close.
    first->may_close = false;
    EXPECT_FALSE(f.CloseChildren());
    EXPECT_FALSE(app.CanClose());
    SendMessage(h, WM_COMMAND, cl::kCmExit, 0);
    EXPECT_TRUE(IsWindow(h));
    first->may_close = true;
    EXPECT_TRUE(f.CloseChildren());
    EXPECT_EQ(f.client->ActiveChild(), nullptr);
    SendMessage(h, WM_COMMAND, cl::kCmExit, 0);
    EXPECT_FALSE(IsWindow(h));
}

} // namespace
