/* Starts a program on the X display and reports when its picture was complete:
 * the screen is read every few milliseconds until it has not changed for
 * SETTLE_MS (or LIMIT_MS passed); the answer is the time from the start of the
 * program to the last change, and the program is then ended.
 *
 *   paint_time SETTLE_MS LIMIT_MS PROGRAM [ARGS...]
 *
 * Prints: "<ms to the last change> <changes seen> <pid>". The screen is read
 * at a quarter of its size (every other row and column of a 2x2 block), which
 * is enough to see a figure appear. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static uint64_t screen_hash(Display* x, Window root, int w, int h) {
    XImage* image = XGetImage(x, root, 0, 0, (unsigned)w, (unsigned)h, AllPlanes, ZPixmap);
    if (!image)
        return 0;
    uint64_t hash = 1469598103934665603ull;
    for (int y = 0; y < h; y += 2) {
        const uint32_t* row = (const uint32_t*)(image->data + (size_t)y * image->bytes_per_line);
        for (int px = 0; px < w; px += 2)
            hash = (hash ^ (row[px] & 0xFFFFFF)) * 1099511628211ull;
    }
    XDestroyImage(image);
    return hash;
}

int main(int argc, char** argv) {
    if (argc < 4) {
        fputs("paint_time SETTLE_MS LIMIT_MS PROGRAM [ARGS...]\n", stderr);
        return 2;
    }
    const double settle = atof(argv[1]), limit = atof(argv[2]);
    Display* x = XOpenDisplay(NULL);
    if (!x) {
        fputs("paint_time: no X display\n", stderr);
        return 2;
    }
    Window root = DefaultRootWindow(x);
    XWindowAttributes a;
    XGetWindowAttributes(x, root, &a);
    const uint64_t blank = screen_hash(x, root, a.width, a.height);
    const double start = now_ms();
    pid_t pid = fork();
    if (pid == 0) {
        /* A group of its own, so that a program started through a wrapper
         * script ends with it; its output is not ours. */
        setpgid(0, 0);
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        execvp(argv[3], argv + 3);
        _exit(127);
    }
    uint64_t last = blank;
    double last_change = -1;
    int changes = 0;
    for (;;) {
        const double t = now_ms();
        const uint64_t h = screen_hash(x, root, a.width, a.height);
        if (h != last) {
            last = h;
            last_change = t;
            ++changes;
        }
        if ((last_change >= 0 && t - last_change >= settle) || t - start >= limit)
            break;
        if (waitpid(pid, NULL, WNOHANG) == pid) {
            pid = -1;
            break;
        }
        usleep(2000);
    }
    printf("%.1f %d %d\n", last_change < 0 ? -1.0 : last_change - start, changes, (int)pid);
    fflush(stdout);
    if (pid > 0) {
        kill(-pid, SIGTERM);
        for (int i = 0; i < 50 && waitpid(pid, NULL, WNOHANG) == 0; ++i)
            usleep(20000);
        kill(-pid, SIGKILL);
        waitpid(pid, NULL, 0);
    }
    XCloseDisplay(x);
    return 0;
}
