#pragma once
// Window objects of the class library: a C++ object for each window, with tables
// that choose a handler by window message, command number, child id or
// notification code, and default processing for what no handler takes.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "win16/user.h"

namespace cl {

class App;
class Scroller;
class Window;

// One message as a handler sees it; the handler leaves its answer in result.
struct Message {
    HWND receiver = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    LRESULT result = 0;
    WORD LParamLo() const { return LOWORD(lParam); }
    WORD LParamHi() const { return HIWORD(lParam); }
};

// What selects a handler: a window message, a command number (menus and
// accelerators), the id of a child control whose notification reaches its parent,
// or a notification code that a control object handles itself.
enum class On : std::uint8_t { Message, Command, Child, Notification };

using Handler = std::function<void(Window&, Message&)>;

// A window type's table; a type's table names its base type's table, which answers
// what it does not.
class Handlers {
public:
    explicit Handlers(const Handlers* base = nullptr) : base_(base) {}

    template <typename T>
    Handlers& Add(On kind, UINT number, void (T::*method)(Message&)) {
        map_[Key(kind, number)] = [method](Window& w, Message& m) {
            (static_cast<T&>(w).*method)(m);
        };
        return *this;
    }
    Handlers& Add(On kind, UINT number, Handler handler) {
        map_[Key(kind, number)] = std::move(handler);
        return *this;
    }
    const Handler* Find(On kind, UINT number) const;

private:
    static std::uint64_t Key(On kind, UINT number) {
        return (std::uint64_t(kind) << 32) | number;
    }
    const Handlers* base_;
    std::unordered_map<std::uint64_t, Handler> map_;
};

// How a window is created.
struct WindowAttr {
    std::string title;
    DWORD style = 0;
    DWORD ex_style = 0;
    int x = CW_USEDEFAULT, y = 0, w = CW_USEDEFAULT, h = 0;
    HMENU menu = nullptr; // top-level windows
    int id = 0;           // child windows
    void* param = nullptr;
};

// Status of a window object that cannot be made; MakeWindow refuses such objects.
constexpr int kInvalidWindow = -1;

// A window object. Its parent object owns it: deleting an object deletes its
// children and destroys its window. Closing a window (CloseWindow) asks CanClose
// and then deletes the object, except the main window, which the application owns.
class Window {
public:
    explicit Window(Window* parent, std::string title = {});
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    virtual ~Window();

    HWND hwnd = nullptr;
    WindowAttr attr;
    int status = 0;
    // Children are created with their parent's window (SetupWindow) when this is set.
    bool auto_create = true;
    std::unique_ptr<Scroller> scroller;

    Window* Parent() const { return parent_; }
    const std::vector<Window*>& Children() const { return children_; }
    Window* ChildWithId(int id) const;
    static Window* FromHandle(HWND hwnd);

    // Creates the window (registering its class first); false, with status set,
    // when it cannot be made.
    virtual bool Create();
    virtual const char* GetClassName() const;
    virtual void GetWindowClass(WNDCLASS& wc) const;
    // Runs when the window exists (WM_CREATE): creates the children.
    virtual void SetupWindow();
    // May the window close? The base asks every child.
    virtual bool CanClose();
    // Closes the window when CanClose allows (see the class comment).
    virtual void CloseWindow();
    // Destroys the window and keeps the object.
    void Destroy();
    void Show(int command) const;
    void Focus() const;
    virtual void Paint(HDC dc, PAINTSTRUCT& ps);
    // Keyboard handling of the application (dialog keys in a plain window) while
    // this window is active.
    void EnableKBHandler() { kb_handler_ = true; }

    // Default processing: of a message, of a command without a handler, of a
    // child's notification without a handler, and (control objects) of their own
    // notification, which goes on to the parent.
    virtual void DefWndProc(Message& m);
    virtual void DefCommandProc(Message& m);
    virtual void DefChildProc(Message& m);
    virtual void DefNotificationProc(Message& m);

    virtual const Handlers& Table() const;
    static const Handlers& BaseTable();
    // Runs a message through the tables as the window procedure does.
    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);

    // The window procedure of every class of the library.
    static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    // Responses of the base table.
    void WMCreate(Message& m);
    void WMPaint(Message& m);
    void WMSize(Message& m);
    void WMScroll(Message& m);
    void WMActivate(Message& m);
    void WMClose(Message& m);
    void WMDestroy(Message& m);
    void WMNCDestroy(Message& m);
    void WMCommand(Message& m);

    // Registers the class GetWindowClass describes unless it exists; false (status
    // set) when it cannot be.
    bool RegisterOwnClass();
    // The window that creation names as parent (the parent object's window).
    virtual HWND CreationParent() const;
    // Binds the object to a window made outside Proc (controls) and sends its
    // messages through Proc, keeping the window's own procedure as the default.
    void Subclass(HWND h);
    void Bind(HWND h);
    void Unbind();
    // Runs make, which creates the window through Proc, so that the window's first
    // message binds it to this object; the window made, or null.
    HWND BindWhileCreating(const std::function<HWND()>& make);
    void AddChild(Window* child) { children_.push_back(child); }
    void RemoveChild(Window* child);

    WNDPROC default_proc_ = nullptr; // null: DefWindowProc
    bool kb_handler_ = false;

private:
    Window* parent_;
    std::vector<Window*> children_;
    friend class App;
};

} // namespace cl
