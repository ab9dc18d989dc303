#pragma once
// A test's own connection to the X server the tests share, and the errors it
// meets there. Usable with Xlib's own types or with the calls found at run time.
#include <chrono>

#include "host_testing/retry.h"

namespace host::testing {

// Opens a connection with open (XOpenDisplay). A server busy with a whole
// suite's windows on a loaded machine may turn connections away for a while:
// asks again until a deadline far beyond that; null only past it.
template <class Open> auto ConnectToX(Open open, const char* name = nullptr) {
    decltype(open(name)) display = nullptr;
    Retry([&] { return (display = open(name)) != nullptr; }, std::chrono::milliseconds(100));
    return display;
}

// While it lives, the errors of one connection are taken as "not there": a
// window listed a moment before (another test's, or the watched program's)
// may be gone when it is asked about, which is no fault of the test's, and
// Xlib's own handler would end the test's process. The calls that failed say
// so by their results. Errors of other connections go to the handler there
// was. One at a time for each pair of types; the last one made ends first.
// Event is XErrorEvent or a struct that begins as it does (type, display).
template <class Display, class Event> class XErrorsIgnored {
public:
    using Handler = int (*)(Display*, Event*);
    using SetHandler = Handler (*)(Handler);

    XErrorsIgnored(Display* display, SetHandler set) : set_(set) {
        ignored() = display;
        previous() = set_(&Handle);
    }
    ~XErrorsIgnored() {
        set_(previous());
        ignored() = nullptr;
    }
    XErrorsIgnored(const XErrorsIgnored&) = delete;
    XErrorsIgnored& operator=(const XErrorsIgnored&) = delete;

private:
    static int Handle(Display* display, Event* event) {
        if (event->display == ignored())
            return 0;
        return previous() ? previous()(display, event) : 0;
    }
    static Display*& ignored() {
        static Display* display = nullptr;
        return display;
    }
    static Handler& previous() {
        static Handler handler = nullptr;
        return handler;
    }

    SetHandler set_;
};

} // namespace host::testing
