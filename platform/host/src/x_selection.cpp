#include "x_selection.h"

#include <cstdlib>
#include <mutex>
#include <utility>

#include "host/loaded_library.h"

#if __has_include(<X11/Xlib.h>)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#define HOST_HAS_X11 1
#endif

namespace host {

#ifdef HOST_HAS_X11

namespace {

// libX11 is there whenever SDL2 runs on X; it is bound when a picture is first
// offered.
#define HOST_X11_FUNCTIONS(X)                                                                      \
    X(XOpenDisplay)                                                                                \
    X(XCloseDisplay)                                                                               \
    X(XDefaultRootWindow)                                                                          \
    X(XCreateSimpleWindow)                                                                         \
    X(XDestroyWindow)                                                                              \
    X(XInternAtom)                                                                                 \
    X(XSetSelectionOwner)                                                                          \
    X(XGetSelectionOwner)                                                                          \
    X(XPending)                                                                                    \
    X(XNextEvent)                                                                                  \
    X(XChangeProperty)                                                                             \
    X(XSendEvent)                                                                                  \
    X(XFlush)                                                                                      \
    X(XConnectionNumber)                                                                           \
    X(XMaxRequestSize)                                                                             \
    X(XExtendedMaxRequestSize)                                                                     \
    X(XSetErrorHandler)                                                                            \
    X(XSetIOErrorHandler)

struct X11Library {
#define HOST_X11_MEMBER(name) decltype(&::name) name = nullptr;
    HOST_X11_FUNCTIONS(HOST_X11_MEMBER)
#undef HOST_X11_MEMBER
};

const X11Library* x11_library() {
    static const X11Library* library = []() -> const X11Library* {
        void* handle = open_library("libX11.so.6");
        if (!handle)
            return nullptr;
        static X11Library l;
        bool complete = true;
#define HOST_X11_LOAD(name) complete = bind_function(handle, #name, l.name) && complete;
        HOST_X11_FUNCTIONS(HOST_X11_LOAD)
#undef HOST_X11_LOAD
        return complete ? &l : nullptr;
    }();
    return library;
}

class X11Selection final : public XSelection {
public:
    X11Selection(const X11Library& x, ::Display* d) : x_(x), d_(d) {
        window_ = x_.XCreateSimpleWindow(d_, x_.XDefaultRootWindow(d_), 0, 0, 1, 1, 0, 0, 0);
        clipboard_ = x_.XInternAtom(d_, "CLIPBOARD", False);
        targets_ = x_.XInternAtom(d_, "TARGETS", False);
        png_type_ = x_.XInternAtom(d_, "image/png", False);
        // A property goes in one request: larger pictures are not offered whole.
        long words = x_.XExtendedMaxRequestSize(d_);
        if (words <= 0)
            words = x_.XMaxRequestSize(d_);
        largest_ = std::size_t(words) * 4 - 1024;
        x_.XFlush(d_);
    }
    ~X11Selection() override {
        x_.XDestroyWindow(d_, window_);
        x_.XCloseDisplay(d_);
    }

    bool offer(std::vector<std::uint8_t> png) override {
        if (png.size() > largest_)
            return false;
        png_ = std::move(png);
        x_.XSetSelectionOwner(d_, clipboard_, window_, CurrentTime);
        x_.XFlush(d_);
        return owns();
    }
    void withdraw() override { png_.clear(); }
    bool owns() override {
        pump();
        return !png_.empty() && x_.XGetSelectionOwner(d_, clipboard_) == window_;
    }
    void pump() override {
        while (x_.XPending(d_) > 0) {
            XEvent e;
            x_.XNextEvent(d_, &e);
            if (e.type == SelectionClear && e.xselectionclear.selection == clipboard_)
                png_.clear();
            else if (e.type == SelectionRequest)
                answer(e.xselectionrequest);
        }
    }
    int descriptor() const override { return x_.XConnectionNumber(d_); }

private:
    void answer(const XSelectionRequestEvent& request) {
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.display = request.display;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.time = request.time;
        reply.xselection.property = None;
        // Old clients name no property: the target's name serves.
        const Atom property = request.property != None ? request.property : request.target;
        if (request.selection == clipboard_ && !png_.empty()) {
            if (request.target == targets_) {
                const long list[] = {long(targets_), long(png_type_)};
                x_.XChangeProperty(d_, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                                   reinterpret_cast<const unsigned char*>(list), 2);
                reply.xselection.property = property;
            } else if (request.target == png_type_) {
                x_.XChangeProperty(d_, request.requestor, property, png_type_, 8, PropModeReplace,
                                   png_.data(), int(png_.size()));
                reply.xselection.property = property;
            }
        }
        x_.XSendEvent(d_, request.requestor, False, 0, &reply);
        x_.XFlush(d_);
    }

    const X11Library& x_;
    ::Display* d_;
    Window window_ = 0;
    Atom clipboard_ = 0, targets_ = 0, png_type_ = 0;
    std::size_t largest_ = 0;
    std::vector<std::uint8_t> png_;
};

XErrorHandler previous_handler = nullptr;

int TolerantHandler(::Display* d, XErrorEvent* e) {
    if (e->error_code == BadWindow &&
        (e->request_code == X_SendEvent || e->request_code == X_ChangeProperty))
        return 0;
    // The keyboard asked for a window that was unmapped just before.
    if (e->error_code == BadMatch && e->request_code == X_SetInputFocus)
        return 0;
    return previous_handler ? previous_handler(d, e) : 0;
}

XIOErrorHandler previous_io_handler = nullptr;
void (*lost_words)() = nullptr;

int LostConnection(::Display* d) {
    // Once: what the words do may touch the connection again.
    if (void (*words)() = std::exchange(lost_words, nullptr))
        words();
    return previous_io_handler ? previous_io_handler(d) : 0;
}

} // namespace

void on_lost_x_connection(void (*last_words)()) {
    static std::once_flag once;
    std::call_once(once, [last_words] {
        if (const X11Library* x = x11_library()) {
            lost_words = last_words;
            previous_io_handler = x->XSetIOErrorHandler(LostConnection);
        }
    });
}

void tolerate_vanished_windows() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (const X11Library* x = x11_library())
            previous_handler = x->XSetErrorHandler(TolerantHandler);
    });
}

std::unique_ptr<XSelection> XSelection::open() {
    const X11Library* x = x11_library();
    if (!x || !std::getenv("DISPLAY"))
        return nullptr;
    tolerate_vanished_windows();
    ::Display* d = x->XOpenDisplay(nullptr);
    if (!d)
        return nullptr;
    return std::make_unique<X11Selection>(*x, d);
}

#else

void tolerate_vanished_windows() {}

void on_lost_x_connection(void (*)()) {}

std::unique_ptr<XSelection> XSelection::open() {
    return nullptr;
}

#endif

} // namespace host
