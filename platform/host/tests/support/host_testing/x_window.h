#pragma once
// Reading a program's real window back from the X server. Include it after every
// other header: Xlib defines macros (None, Bool) that clash with them.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstring>

#include "host_testing/x_connection.h"

namespace host::testing {

// The X window whose name is title, searched from under down; 0 when none.
// Windows met on the way may go meanwhile (other tests share the server).
inline Window FindXWindow(::Display* x, Window under, const char* title) {
    const XErrorsIgnored<::Display, XErrorEvent> gone(x, XSetErrorHandler);
    const auto find = [x, title](const auto& self, Window w) -> Window {
        char* name = nullptr;
        if (XFetchName(x, w, &name) && name) {
            const bool match = std::strcmp(name, title) == 0;
            XFree(name);
            if (match)
                return w;
        }
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(x, w, &root, &parent, &children, &count))
            return 0;
        Window found = 0;
        for (unsigned i = 0; i < count && !found; ++i)
            found = self(self, children[i]);
        if (children)
            XFree(children);
        return found;
    };
    return find(find, under);
}

// The pixel at (px, py) of an image read from a true-colour window, as 0xRRGGBB.
inline std::uint32_t XImageRgb(XImage* image, int px, int py) {
    const unsigned long p = XGetPixel(image, px, py);
    return std::uint32_t(((p & image->red_mask) >> 16) << 16 | ((p & image->green_mask) >> 8) << 8 |
                         (p & image->blue_mask));
}

} // namespace host::testing
