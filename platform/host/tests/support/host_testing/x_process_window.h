#pragma once
// The host window of another process on the X display, found by the process id
// it carries (_NET_WM_PID) and its title, and closed as a window manager closes
// it (the WM_DELETE_WINDOW message). The X calls are found at run time so that
// a build needs no X headers.
#include <dlfcn.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <string>

#include "host_testing/x_connection.h"
#include "host_testing/x_pointer.h"

namespace host::testing {

class XWindowOf {
public:
    bool Load() {
        x11_ = dlopen("libX11.so.6", RTLD_NOW);
        if (!x11_)
            return false;
        open_ = Sym<OpenFn>("XOpenDisplay");
        close_ = Sym<CloseFn>("XCloseDisplay");
        flush_ = Sym<CloseFn>("XFlush");
        root_ = Sym<RootFn>("XDefaultRootWindow");
        tree_ = Sym<TreeFn>("XQueryTree");
        free_ = Sym<FreeFn>("XFree");
        atom_ = Sym<AtomFn>("XInternAtom");
        property_ = Sym<PropertyFn>("XGetWindowProperty");
        name_ = Sym<NameFn>("XFetchName");
        geometry_ = Sym<GeometryFn>("XGetGeometry");
        translate_ = Sym<TranslateFn>("XTranslateCoordinates");
        send_ = Sym<SendFn>("XSendEvent");
        const auto set_handler = Sym<Errors::SetHandler>("XSetErrorHandler");
        if (!(open_ && close_ && flush_ && root_ && tree_ && free_ && atom_ && property_ && name_ &&
              geometry_ && translate_ && send_ && set_handler))
            return false;
        display_ = ConnectToX(open_);
        if (display_)
            errors_.emplace(display_, set_handler);
        return display_ != nullptr;
    }
    ~XWindowOf() {
        errors_.reset();
        if (display_)
            close_(display_);
        if (x11_)
            dlclose(x11_);
    }

    // The top-level window of process pid titled title; 0 while there is none.
    unsigned long Find(pid_t pid, const std::string& title) {
        const unsigned long pid_atom = atom_(display_, "_NET_WM_PID", 1);
        if (!pid_atom)
            return 0;
        unsigned long root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!tree_(display_, root_(display_), &root, &parent, &children, &count))
            return 0;
        unsigned long found = 0;
        for (unsigned k = 0; k < count && !found; ++k) {
            unsigned long type = 0, items = 0, after = 0;
            int format = 0;
            unsigned char* data = nullptr;
            if (property_(display_, children[k], pid_atom, 0, 1, 0, kCardinal, &type, &format,
                          &items, &after, &data) == 0 &&
                data) {
                const bool same =
                    format == 32 && items == 1 && *reinterpret_cast<long*>(data) == long(pid);
                free_(data);
                char* name = nullptr;
                if (same && name_(display_, children[k], &name) && name) {
                    if (title == name)
                        found = children[k];
                    free_(name);
                }
            }
        }
        if (children)
            free_(children);
        return found;
    }

    // The centre of the window on the screen.
    bool Centre(unsigned long window, int& x, int& y) {
        unsigned long root = 0, child = 0;
        int gx = 0, gy = 0;
        unsigned w = 0, h = 0, border = 0, depth = 0;
        if (!geometry_(display_, window, &root, &gx, &gy, &w, &h, &border, &depth) || !w || !h)
            return false;
        if (!translate_(display_, window, root, int(w / 2), int(h / 2), &x, &y, &child))
            return false;
        return true;
    }

    // What a window manager sends when the user clicks the close button.
    bool Close(unsigned long window) {
        ClientMessage m{};
        m.type = kClientMessage;
        m.window = window;
        m.message_type = atom_(display_, "WM_PROTOCOLS", 0);
        m.format = 32;
        m.data[0] = long(atom_(display_, "WM_DELETE_WINDOW", 0));
        const bool sent = send_(display_, window, 0, 0, &m) != 0;
        flush_(display_);
        return sent;
    }

private:
    // Xlib's client message event, padded to the size of any event.
    struct ClientMessage {
        int type;
        unsigned long serial;
        int send_event;
        void* display;
        unsigned long window;
        unsigned long message_type;
        int format;
        long data[5];
        long pad[12];
    };
    // The head of Xlib's error event.
    struct ErrorEvent {
        int type;
        void* display;
    };
    // The windows of the display are other processes': any may go at any time.
    using Errors = XErrorsIgnored<void, ErrorEvent>;
    static constexpr int kClientMessage = 33;
    static constexpr unsigned long kCardinal = 6;

    using OpenFn = void* (*)(const char*);
    using CloseFn = int (*)(void*);
    using RootFn = unsigned long (*)(void*);
    using TreeFn = int (*)(void*, unsigned long, unsigned long*, unsigned long*, unsigned long**,
                           unsigned*);
    using FreeFn = int (*)(void*);
    using AtomFn = unsigned long (*)(void*, const char*, int);
    using PropertyFn = int (*)(void*, unsigned long, unsigned long, long, long, int, unsigned long,
                               unsigned long*, int*, unsigned long*, unsigned long*,
                               unsigned char**);
    using NameFn = int (*)(void*, unsigned long, char**);
    using GeometryFn = int (*)(void*, unsigned long, unsigned long*, int*, int*, unsigned*,
                               unsigned*, unsigned*, unsigned*);
    using TranslateFn = int (*)(void*, unsigned long, unsigned long, int, int, int*, int*,
                                unsigned long*);
    using SendFn = int (*)(void*, unsigned long, int, long, void*);

    template <typename F> F Sym(const char* name) { return reinterpret_cast<F>(dlsym(x11_, name)); }

    LeakCheckPaused paused_;
    void* x11_ = nullptr;
    void* display_ = nullptr;
    OpenFn open_ = nullptr;
    CloseFn close_ = nullptr;
    CloseFn flush_ = nullptr;
    RootFn root_ = nullptr;
    TreeFn tree_ = nullptr;
    FreeFn free_ = nullptr;
    AtomFn atom_ = nullptr;
    PropertyFn property_ = nullptr;
    NameFn name_ = nullptr;
    GeometryFn geometry_ = nullptr;
    TranslateFn translate_ = nullptr;
    SendFn send_ = nullptr;
    std::optional<Errors> errors_;
};

} // namespace host::testing
