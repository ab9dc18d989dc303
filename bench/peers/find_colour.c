/* Finds the marks of two points drawn in red on the X screen, in the area
 * given: prints the centres of the two 9x9 squares holding the most strongly
 * red pixels (whatever shade of red the program gives), at least 20 pixels
 * apart, the one more to the left first, and how many red pixels there are.
 *
 *   find_colour red [X0 Y0 X1 Y1]
 *
 * Prints "x1 y1 x2 y2 count"; a mark not found is "-1 -1". */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
    if (argc != 2 && argc != 6) {
        fputs("find_colour red [X0 Y0 X1 Y1]\n", stderr);
        return 2;
    }
    Display* x = XOpenDisplay(NULL);
    if (!x)
        return 2;
    Window root = DefaultRootWindow(x);
    XWindowAttributes a;
    XGetWindowAttributes(x, root, &a);
    XImage* image = XGetImage(x, root, 0, 0, (unsigned)a.width, (unsigned)a.height, AllPlanes,
                              ZPixmap);
    if (!image)
        return 2;
    const int w = a.width, h = a.height;
    int x0 = 0, y0 = 0, x1 = w, y1 = h;
    if (argc == 6) {
        x0 = atoi(argv[2]);
        y0 = atoi(argv[3]);
        x1 = atoi(argv[4]);
        y1 = atoi(argv[5]);
    }
    int* hits = calloc((size_t)w * (size_t)h, sizeof(int));
    long count = 0;
    for (int y = 0; y < h; ++y)
        for (int px = 0; px < w; ++px) {
            const unsigned long p = XGetPixel(image, px, y);
            const int r = (int)((p >> 16) & 0xFF), g = (int)((p >> 8) & 0xFF), b = (int)(p & 0xFF);
            if (r - (g > b ? g : b) >= 150 && px >= x0 && px < x1 && y >= y0 && y < y1) {
                hits[(size_t)y * (size_t)w + (size_t)px] = 1;
                ++count;
            }
        }
    int mark[2][2] = {{-1, -1}, {-1, -1}};
    for (int k = 0; k < 2; ++k) {
        int best = 0;
        for (int y = 4; y < h - 4; ++y)
            for (int px = 4; px < w - 4; ++px) {
                if (!hits[(size_t)y * (size_t)w + (size_t)px])
                    continue;
                if (k == 1 && abs(px - mark[0][0]) + abs(y - mark[0][1]) < 20)
                    continue;
                int n = 0;
                for (int dy = -4; dy <= 4; ++dy)
                    for (int dx = -4; dx <= 4; ++dx)
                        n += hits[(size_t)(y + dy) * (size_t)w + (size_t)(px + dx)];
                if (n > best) {
                    best = n;
                    mark[k][0] = px;
                    mark[k][1] = y;
                }
            }
    }
    const int first = mark[1][0] >= 0 && mark[1][0] < mark[0][0] ? 1 : 0;
    printf("%d %d %d %d %ld\n", mark[first][0], mark[first][1], mark[1 - first][0],
           mark[1 - first][1], count);
    free(hits);
    XDestroyImage(image);
    XCloseDisplay(x);
    return 0;
}
