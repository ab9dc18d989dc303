// MDI frame, client and child objects over the layer's MDI windows.
#include "classlib/mdi.h"

#include "classlib/app.h"

namespace cl {
namespace {

constexpr UINT kFirstChildId = 0xFF00; // ids of the children in the window list

} // namespace

MdiClient::MdiClient(Window* frame) : Window(frame) {
    attr.style = WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE;
    attr.x = attr.y = 0;
    attr.w = attr.h = 0;
    auto_create = false; // made by the frame's set-up, before any child
}

bool MdiClient::Create() {
    if (hwnd)
        return true;
    auto* frame = static_cast<MdiFrame*>(Parent());
    HMENU menu = GetMenu(frame->hwnd);
    CLIENTCREATESTRUCT ccs{};
    ccs.hWindowMenu = menu && frame->child_menu_pos >= 0 ? GetSubMenu(menu, frame->child_menu_pos)
                                                         : nullptr;
    ccs.idFirstChild = kFirstChildId;
    RECT c;
    GetClientRect(frame->hwnd, &c);
    HWND h = CreateWindow("MDICLIENT", "", attr.style, 0, 0, c.right, c.bottom, frame->hwnd,
                          nullptr, nullptr, &ccs);
    if (!h) {
        status = kInvalidWindow;
        return false;
    }
    Subclass(h);
    return true;
}

MdiChild* MdiClient::ActiveChild() const {
    if (!hwnd)
        return nullptr;
    HWND active = reinterpret_cast<HWND>(
        static_cast<std::uintptr_t>(LOWORD(SendMessage(hwnd, WM_MDIGETACTIVE, 0, 0))));
    return dynamic_cast<MdiChild*>(FromHandle(active));
}

MdiFrame::MdiFrame(std::string title, HMENU menu, int pos)
    : Window(nullptr, std::move(title)), child_menu_pos(pos) {
    attr.style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    attr.menu = menu;
    client = new MdiClient(this);
}

void MdiFrame::SetupWindow() {
    client->Create();
    Window::SetupWindow();
}

MdiChild* MdiFrame::InitChild() {
    return new MdiChild(this, "");
}

MdiChild* MdiFrame::CreateChild() {
    return static_cast<MdiChild*>(App::MakeWindow(InitChild()));
}

void MdiFrame::CascadeChildren() {
    SendMessage(client->hwnd, WM_MDICASCADE, 0, 0);
}

void MdiFrame::TileChildren() {
    SendMessage(client->hwnd, WM_MDITILE, 0, 0);
}

void MdiFrame::ArrangeIcons() {
    SendMessage(client->hwnd, WM_MDIICONARRANGE, 0, 0);
}

bool MdiFrame::CloseChildren() {
    for (Window* w : std::vector<Window*>(Children())) {
        auto* child = dynamic_cast<MdiChild*>(w);
        if (!child)
            continue;
        if (!child->CanClose())
            return false;
        delete child;
    }
    return true;
}

bool MdiFrame::CanClose() {
    for (Window* w : std::vector<Window*>(Children()))
        if (dynamic_cast<MdiChild*>(w) && w->hwnd && !w->CanClose())
            return false;
    return true;
}

void MdiFrame::DefWndProc(Message& m) {
    m.result = DefFrameProc(m.receiver, client ? client->hwnd : nullptr, m.message, m.wParam,
                            m.lParam);
}

void MdiFrame::DefCommandProc(Message& m) {
    // A command the frame has no handler for goes to the active child.
    if (MdiChild* child = client->ActiveChild()) {
        if (const Handler* h = child->Table().Find(On::Command, UINT(m.wParam))) {
            Message cm = m;
            cm.receiver = child->hwnd;
            (*h)(*child, cm);
            m.result = cm.result;
            return;
        }
    }
    DefWndProc(m);
}

const Handlers& MdiFrame::FrameTable() {
    static const Handlers table = [] {
        Handlers t(&Window::BaseTable());
        t.Add(On::Command, kCmCascadeChildren, [](Window& w, Message&) {
             static_cast<MdiFrame&>(w).CascadeChildren();
         })
            .Add(On::Command, kCmTileChildren,
                 [](Window& w, Message&) { static_cast<MdiFrame&>(w).TileChildren(); })
            .Add(On::Command, kCmArrangeIcons,
                 [](Window& w, Message&) { static_cast<MdiFrame&>(w).ArrangeIcons(); })
            .Add(On::Command, kCmCloseChildren,
                 [](Window& w, Message&) { static_cast<MdiFrame&>(w).CloseChildren(); })
            .Add(On::Command, kCmCreateChild,
                 [](Window& w, Message&) { static_cast<MdiFrame&>(w).CreateChild(); })
            .Add(On::Command, kCmExit, [](Window& w, Message&) { w.CloseWindow(); });
        return t;
    }();
    return table;
}

const Handlers& MdiFrame::Table() const {
    return FrameTable();
}

MdiChild::MdiChild(MdiFrame* frame, std::string title) : Window(frame, std::move(title)) {
    attr.style = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW;
    auto_create = false;
}

HWND MdiChild::CreationParent() const {
    return Frame() && Frame()->client ? Frame()->client->hwnd : nullptr;
}

bool MdiChild::Create() {
    if (hwnd)
        return true;
    MdiFrame* frame = Frame();
    if (!frame || !frame->client || !frame->client->hwnd) {
        status = kInvalidWindow;
        return false;
    }
    if (!RegisterOwnClass())
        return false;
    HINSTANCE instance = App::Current() ? App::Current()->instance : nullptr;
    // The child is made by the client; its first message binds it to this object.
    MDICREATESTRUCT mcs{};
    mcs.szClass = GetClassName();
    mcs.szTitle = attr.title.c_str();
    mcs.hOwner = instance;
    mcs.x = attr.x;
    mcs.y = attr.y;
    mcs.cx = attr.w;
    mcs.cy = attr.h;
    mcs.style = attr.style & ~DWORD(WS_CHILD | WS_VISIBLE);
    mcs.lParam = reinterpret_cast<LPARAM>(attr.param);
    HWND h = BindWhileCreating([&] {
        return reinterpret_cast<HWND>(
            SendMessage(frame->client->hwnd, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
    });
    if (!h) {
        status = kInvalidWindow;
        return false;
    }
    return true;
}

void MdiChild::DefWndProc(Message& m) {
    m.result = DefMDIChildProc(m.receiver, m.message, m.wParam, m.lParam);
}

} // namespace cl
