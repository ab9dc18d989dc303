// The tests' own look at the X display they share with every other test: a
// window that goes while it is being looked at is simply not found, and never
// ends the looking process.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "host_testing/x_connection.h"
#include "host_testing/x_process_window.h"
// Last: Xlib's macros clash with the other headers.
#include "host_testing/x_window.h"
#include <X11/Xatom.h>

namespace {

// A process that makes top-level windows and destroys them again, without end,
// as the other tests of a suite do beside this one.
class Churn {
public:
    Churn() {
        pid_ = fork();
        if (pid_ == 0) {
            Display* d = host::testing::ConnectToX(XOpenDisplay);
            if (!d)
                _exit(1);
            const Atom pid_atom = XInternAtom(d, "_NET_WM_PID", False);
            const long pid = getpid();
            for (;;) {
                Window w[8];
                for (Window& k : w) {
                    k = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 4, 4, 0, 0, 0);
                    XStoreName(d, k, "churn");
                    XChangeProperty(d, k, pid_atom, XA_CARDINAL, 32, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(&pid), 1);
                }
                XSync(d, False);
                for (Window k : w)
                    XDestroyWindow(d, k);
                XSync(d, False);
            }
        }
    }
    ~Churn() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

private:
    pid_t pid_ = -1;
};

TEST(XLook, WindowsGoingAwayMeanwhileAreNotFound) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display";
    Churn churn;
    // Each way of looking, in a process of its own: Xlib's own handler would
    // end it at the first window gone.
    const auto look = [](auto find) {
        const pid_t pid = fork();
        if (pid == 0) {
            for (int round = 0; round < 1000; ++round)
                if (find())
                    _exit(2);
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    };
    EXPECT_EQ(look([] {
                  static host::testing::XWindowOf x;
                  static const bool loaded = x.Load();
                  return !loaded || x.Find(getpid(), "no such window") != 0;
              }),
              0);
    EXPECT_EQ(look([] {
                  static Display* d = host::testing::ConnectToX(XOpenDisplay);
                  return !d ||
                         host::testing::FindXWindow(d, DefaultRootWindow(d), "no such window") != 0;
              }),
              0);
}

} // namespace
