// Window objects: binding windows to objects, the handler tables and default
// processing.
#include "classlib/window.h"

#include <algorithm>

#include "classlib/app.h"
#include "classlib/scroller.h"

namespace cl {
namespace {

// Maps each bound handle to its object; Proc and FromHandle find objects through it. As a
// function-local static it exists from its first use.
std::unordered_map<HWND, Window*>& Bound() {
    static std::unordered_map<HWND, Window*> map;
    return map;
}

// The object whose window CreateWindow is making; its first message binds it.
Window* creating = nullptr;

} // namespace

// Searches this table, then each base in turn, and the first match wins, so a derived entry hides
// a base entry with the same kind and number.
const Handler* Handlers::Find(On kind, UINT number) const {
    for (const Handlers* t = this; t; t = t->base_) {
        auto it = t->map_.find(Key(kind, number));
        if (it != t->map_.end())
            return &it->second;
    }
    return nullptr;
}

// A child joins its parent's list at construction, so the parent's SetupWindow creates it and the
// parent's destructor deletes it.
Window::Window(Window* parent, std::string title) : parent_(parent) {
    attr.title = std::move(title);
    if (parent_)
        parent_->AddChild(this);
}

// Each child's destructor calls RemoveChild on this window, which shrinks children_ and ends the
// loop below.
Window::~Window() {
    // Children first, while this window still exists for them.
    while (!children_.empty())
        delete children_.back();
    // The handle may already be gone, for example after WM_NCDESTROY unbound it and set hwnd to
    // null.
    if (hwnd && IsWindow(hwnd)) {
        HWND h = hwnd;
        // Messages of the destruction still reach the object's handlers.
        DestroyWindow(h);
    }
    // Runs after DestroyWindow so the destruction messages still found this object through the
    // map.
    Unbind();
    if (parent_)
        parent_->RemoveChild(this);
    // Clears the application's keyboard window so it never names a deleted object.
    if (App* app = App::Current(); app && app->kb_handler_window == this)
        app->kb_handler_window = nullptr;
}

void Window::RemoveChild(Window* child) {
    std::erase(children_, child);
}

// Returns the first child with the id, whether or not it has a window yet.
Window* Window::ChildWithId(int id) const {
    for (Window* c : children_)
        if (c->attr.id == id)
            return c;
    return nullptr;
}

Window* Window::FromHandle(HWND h) {
    auto it = Bound().find(h);
    return it == Bound().end() ? nullptr : it->second;
}

// Overwrites any earlier entry for the same handle.
void Window::Bind(HWND h) {
    hwnd = h;
    Bound()[h] = this;
}

void Window::Unbind() {
    if (hwnd) {
        auto it = Bound().find(hwnd);
        // Erases only an entry that still names this object, so another object bound later to the
        // same handle keeps its entry.
        if (it != Bound().end() && it->second == this)
            Bound().erase(it);
    }
    hwnd = nullptr;
}

// Nested creations, such as a child made by SetupWindow during the parent's WM_CREATE, each see
// their own pending object. When Proc has already taken this object, creating stays null instead
// of returning to the outer one.
HWND Window::BindWhileCreating(const std::function<HWND()>& make) {
    Window* outer = creating;
    creating = this;
    HWND h = make();
    if (creating == this)
        creating = outer;
    return h;
}

void Window::Subclass(HWND h) {
    Bind(h);
    // Binds before swapping the procedure so the first message to Proc finds the object. The old
    // procedure is kept for DefWndProc, and WMPaint lets it paint.
    default_proc_ = reinterpret_cast<WNDPROC>(SetWindowLong(h, GWL_WNDPROC,
                                                            reinterpret_cast<LONG_PTR>(&Proc)));
}

const char* Window::GetClassName() const {
    return "W16Objet";
}

void Window::GetWindowClass(WNDCLASS& wc) const {
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = &Proc;
    wc.hInstance = App::Current() ? App::Current()->instance : nullptr;
    wc.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = GetClassName();
}

HWND Window::CreationParent() const {
    return parent_ ? parent_->hwnd : nullptr;
}

bool Window::Create() {
    if (hwnd)
        return true;
    if (!RegisterOwnClass())
        return false;
    HINSTANCE instance = App::Current() ? App::Current()->instance : nullptr;
    // A child passes its control id in the menu parameter, as CreateWindowEx expects; a top-level
    // window passes attr.menu.
    HMENU menu = (attr.style & WS_CHILD)
                     ? reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(attr.id))
                     : attr.menu;
    HWND h = BindWhileCreating([&] {
        return CreateWindowEx(attr.ex_style, GetClassName(), attr.title.c_str(), attr.style,
                              attr.x, attr.y, attr.w, attr.h, CreationParent(), menu, instance,
                              attr.param);
    });
    // Proc may have bound the object during a failed creation; Unbind clears hwnd and its map
    // entry.
    if (!h) {
        Unbind();
        status = kInvalidWindow;
        return false;
    }
    if (!hwnd)
        Bind(h); // a class whose procedure is not Proc
    return true;
}

bool Window::RegisterOwnClass() {
    HINSTANCE instance = App::Current() ? App::Current()->instance : nullptr;
    WNDCLASS wc{};
    // An already registered class is reused as it stands, and GetWindowClass is not consulted.
    if (GetClassInfo(instance, GetClassName(), &wc))
        return true;
    wc = WNDCLASS{};
    GetWindowClass(wc);
    if (RegisterClass(&wc))
        return true;
    status = kInvalidWindow;
    return false;
}

void Window::SetupWindow() {
    if (scroller)
        scroller->SetSBarRange();
    // Iterates over a copy because creating a child can add or remove children. Only auto_create
    // children without a handle are created.
    for (Window* c : std::vector<Window*>(children_))
        if (c->auto_create && !c->hwnd)
            c->Create();
}

bool Window::CanClose() {
    // Children without a handle are not asked; the first child with a handle that refuses stops
    // the close.
    for (Window* c : std::vector<Window*>(children_))
        if (c->hwnd && !c->CanClose())
            return false;
    return true;
}

void Window::CloseWindow() {
    App* app = App::Current();
    // The main window asks the application and is destroyed, not deleted, so its WM_DESTROY posts
    // the quit. Any other window deletes itself, and its destructor destroys the handle.
    if (app && app->main_window.get() == this) {
        if (app->CanClose())
            Destroy();
        return;
    }
    if (CanClose())
        delete this;
}

void Window::Destroy() {
    if (hwnd && IsWindow(hwnd))
        DestroyWindow(hwnd);
}

void Window::Show(int command) const {
    if (hwnd)
        ShowWindow(hwnd, command);
}

void Window::Focus() const {
    if (hwnd)
        SetFocus(hwnd);
}

void Window::Paint(HDC, PAINTSTRUCT&) {}

void Window::DefWndProc(Message& m) {
    // A subclassed window forwards to its saved procedure, and any other window uses the system
    // default.
    m.result = default_proc_ ? CallWindowProc(default_proc_, m.receiver, m.message, m.wParam,
                                              m.lParam)
                             : DefWindowProc(m.receiver, m.message, m.wParam, m.lParam);
}

void Window::DefCommandProc(Message& m) {
    DefWndProc(m);
}

void Window::DefChildProc(Message& m) {
    DefWndProc(m);
}

void Window::DefNotificationProc(Message& m) {
    // The control's notification goes on to its parent, by the control's id.
    if (Window* p = Parent(); p && p->hwnd) {
        Message pm = m;
        pm.receiver = p->hwnd;
        // The parent's On::Child handler is keyed by the whole wParam, which is the control id.
        // Its result is copied back so the control's caller gets the parent's reply. Without a
        // parent window the result is 0.
        if (const Handler* h = p->Table().Find(On::Child, UINT(m.wParam)))
            (*h)(*p, pm);
        else
            p->DefChildProc(pm);
        m.result = pm.result;
        return;
    }
    m.result = 0;
}

const Handlers& Window::BaseTable() {
    // Built once on the first call. Derived tables chain to it by passing &BaseTable() as their
    // base, as Commands in the dialog tests does.
    static const Handlers table = [] {
        Handlers t;
        t.Add(On::Message, WM_CREATE, &Window::WMCreate)
            .Add(On::Message, WM_PAINT, &Window::WMPaint)
            .Add(On::Message, WM_SIZE, &Window::WMSize)
            .Add(On::Message, WM_HSCROLL, &Window::WMScroll)
            .Add(On::Message, WM_VSCROLL, &Window::WMScroll)
            .Add(On::Message, WM_ACTIVATE, &Window::WMActivate)
            .Add(On::Message, WM_CLOSE, &Window::WMClose)
            .Add(On::Message, WM_DESTROY, &Window::WMDestroy)
            .Add(On::Message, WM_NCDESTROY, &Window::WMNCDestroy)
            .Add(On::Message, WM_COMMAND, &Window::WMCommand);
        return t;
    }();
    return table;
}

const Handlers& Window::Table() const {
    return BaseTable();
}

void Window::WMCreate(Message& m) {
    DefWndProc(m);
    // A WM_CREATE result of -1 aborts creation, so children and scroll bars are set up only when
    // default processing accepted it.
    if (m.result != -1)
        SetupWindow();
}

void Window::WMPaint(Message& m) {
    // A window of another class (a control, the MDI client) paints itself.
    if (default_proc_) {
        DefWndProc(m);
        return;
    }
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m.receiver, &ps);
    // BeginView shifts the viewport so Paint draws in document coordinates, and EndView restores
    // it before EndPaint.
    if (scroller)
        scroller->BeginView(dc, ps);
    Paint(dc, ps);
    if (scroller)
        scroller->EndView();
    EndPaint(m.receiver, &ps);
    m.result = 0;
}

void Window::WMSize(Message& m) {
    // A minimized window has an empty client area, which would shrink both pages to 1.
    if (scroller && m.wParam != SIZE_MINIMIZED)
        scroller->SetPageSize();
    DefWndProc(m);
}

void Window::WMScroll(Message& m) {
    // The window's own scroll bars drive the scroller; a scroll bar control's
    // message goes on as usual.
    if (scroller && m.LParamHi() == 0) {
        if (m.message == WM_HSCROLL)
            scroller->HScroll(LOWORD(m.wParam), short(m.LParamLo()));
        else
            scroller->VScroll(LOWORD(m.wParam), short(m.LParamLo()));
        m.result = 0;
        return;
    }
    DefWndProc(m);
}

void Window::WMActivate(Message& m) {
    // Only windows with kb_handler_ set take part: activation makes this window the application's
    // keyboard window and deactivation clears it.
    if (App* app = App::Current(); app && kb_handler_)
        app->kb_handler_window = LOWORD(m.wParam) != WA_INACTIVE ? this : nullptr;
    DefWndProc(m);
}

void Window::WMClose(Message&) {
    CloseWindow();
}

void Window::WMDestroy(Message& m) {
    // Destroying the main window ends the message loop with exit code 0.
    if (App* app = App::Current(); app && app->main_window.get() == this)
        PostQuitMessage(0);
    DefWndProc(m);
}

void Window::WMNCDestroy(Message& m) {
    DefWndProc(m);
    // WM_NCDESTROY is the last message, so the object is unbound after it and hwnd becomes null,
    // and the destructor then skips DestroyWindow.
    Unbind();
}

void Window::WMCommand(Message& m) {
    // In the Win16 layout the low word of lParam is the control handle and the high word is the
    // notification code. A zero handle means a menu or accelerator.
    HWND control =
        reinterpret_cast<HWND>(static_cast<std::uintptr_t>(m.LParamLo()));
    if (control) {
        // A control's notification: the control object first, then the parent's
        // handler for the control's id.
        Window* c = FromHandle(control);
        // When the control's own object has a handler for the code, it alone answers; otherwise
        // this window's On::Child handler for the id runs, or else DefChildProc.
        if (c && c != this) {
            if (const Handler* h = c->Table().Find(On::Notification, m.LParamHi())) {
                Message cm = m;
                (*h)(*c, cm);
                m.result = cm.result;
                return;
            }
        }
        if (const Handler* h = Table().Find(On::Child, UINT(m.wParam)))
            (*h)(*this, m);
        else
            DefChildProc(m);
        return;
    }
    // A menu or accelerator command: the object of the window with the focus first,
    // when it is a child of this one (an edit control cuts and pastes), then this one.
    HWND focus = GetFocus();
    // A focused window outside this one, or this window itself, is skipped, so the command falls
    // to this window's own table.
    if (focus && focus != hwnd && IsChild(hwnd, focus)) {
        if (Window* f = FromHandle(focus)) {
            if (const Handler* h = f->Table().Find(On::Command, UINT(m.wParam))) {
                Message fm = m;
                fm.receiver = focus;
                (*h)(*f, fm);
                m.result = fm.result;
                return;
            }
        }
    }
    if (const Handler* h = Table().Find(On::Command, UINT(m.wParam)))
        (*h)(*this, m);
    else
        DefCommandProc(m);
}

namespace {

// The attributes follow the place and size a window has in its normal state,
// whatever its own table does with the message, so that a window placed again
// from them stays where the user put it.
void FollowPlace(Window& w, UINT message, WPARAM wParam) {
    // Only a restored size is recorded, so maximizing or minimizing never overwrites attr.w and
    // attr.h.
    if (message == WM_SIZE && wParam == SIZE_RESTORED) {
        RECT r{};
        GetWindowRect(w.hwnd, &r);
        w.attr.w = r.right - r.left;
        w.attr.h = r.bottom - r.top;
    } else if (message == WM_MOVE && !IsIconic(w.hwnd) && !IsZoomed(w.hwnd)) {
        RECT r{};
        GetWindowRect(w.hwnd, &r);
        POINT p{r.left, r.top};
        // A child's place is in its parent's client coordinates.
        if (const HWND parent = GetParent(w.hwnd);
            parent && (GetWindowLong(w.hwnd, GWL_STYLE) & WS_CHILD))
            ScreenToClient(parent, &p);
        w.attr.x = p.x;
        w.attr.y = p.y;
    }
}

} // namespace

LRESULT Window::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
    // Handles a message for this object directly, without the handle lookup; like Proc it records
    // the placement before the handler runs.
    FollowPlace(*this, message, wParam);
    Message m{hwnd, message, wParam, lParam, 0};
    if (const Handler* h = Table().Find(On::Message, message))
        (*h)(*this, m);
    else
        DefWndProc(m);
    return m.result;
}

LRESULT Window::Proc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = FromHandle(h);
    // The first message of a creation started through BindWhileCreating binds the pending object.
    // Clearing creating stops a later window's messages from binding it again.
    if (!w && creating && !creating->hwnd) {
        w = creating;
        creating = nullptr;
        w->Bind(h);
    }
    // Handles that no object claims get the system default.
    if (!w)
        return DefWindowProc(h, message, wParam, lParam);
    FollowPlace(*w, message, wParam);
    Message m{h, message, wParam, lParam, 0};
    if (const Handler* handler = w->Table().Find(On::Message, message))
        (*handler)(*w, m);
    else
        w->DefWndProc(m);
    // The handler may have deleted the object: only the local record is read now.
    return m.result;
}

} // namespace cl
