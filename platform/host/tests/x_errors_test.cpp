// A request that reaches the server after its window has gone (another
// program's requestor that quit, a wake-up crossing our own window's end) must
// not end the program; any other error is still the previous handler's.
#include <gtest/gtest.h>
// After the test framework, whose names Xlib's macros would replace.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <utility>

#include "../src/x_selection.h"
#include "host_testing/x_connection.h"

namespace {

enum class Request { SendEvent, ChangeProperty, MapWindow };

// The child's exit when the X server never took its connection: a code that
// neither Xlib's handler (1) nor a whole run (0) gives.
constexpr int kNoConnection = 77;

// Runs the request on a window already destroyed, in a child process (Xlib's
// default handler ends the process); the child's exit code.
int CodeAfterRequestOnAGoneWindow(Request request) {
    const pid_t pid = fork();
    if (pid == 0) {
        host::tolerate_vanished_windows();
        Display* d = host::testing::ConnectToX(XOpenDisplay);
        if (!d)
            _exit(kNoConnection);
        const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
        XDestroyWindow(d, w);
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.format = 32;
        const unsigned char byte = 0;
        switch (request) {
        case Request::SendEvent:
            XSendEvent(d, w, False, NoEventMask, &e);
            break;
        case Request::ChangeProperty:
            XChangeProperty(d, w, XA_STRING, XA_STRING, 8, PropModeReplace, &byte, 1);
            break;
        case Request::MapWindow:
            XMapWindow(d, w);
            break;
        }
        XSync(d, False);
        XCloseDisplay(d);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(XErrors, ARequestOnAWindowThatWentAwayDoesNotEndTheProgram) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        GTEST_SKIP() << "no X display";
    const std::pair<Request, int> cases[] = {
        {Request::SendEvent, 0},
        {Request::ChangeProperty, 0},
        // Not a request a vanished peer explains: Xlib's own handler ends the run.
        {Request::MapWindow, 1},
    };
    for (const auto& [request, expected] : cases) {
        SCOPED_TRACE(int(request));
        const int code = CodeAfterRequestOnAGoneWindow(request);
        if (code == kNoConnection)
            GTEST_SKIP() << "the X server took no connection from the test in two minutes";
        EXPECT_EQ(code, expected);
    }
}

} // namespace
