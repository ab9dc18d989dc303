// Shows a test picture in the host window: colour bars and a cross that follows the
// mouse. Without a display it saves the picture as hostdemo.png and stops.
#include <cstdio>
#include <cstring>

#include "host/display.h"
#include "host/png.h"

namespace {
void draw(host::FrameBuffer& f, int mx, int my) {
    // Eight colours as 0x00RRGGBB, one per vertical bar.
    static const std::uint32_t bars[] = {0xFFFFFF, 0xFFFF00, 0x00FFFF, 0x00FF00,
                                         0xFF00FF, 0xFF0000, 0x0000FF, 0x000000};
    // x*8/width picks the bar for a column. At width 640 each bar is 80 columns wide, and column
    // 639 maps to bar 7.
    for (int y = 0; y < f.height(); ++y)
        for (int x = 0; x < f.width(); ++x)
            f.row(y)[x] = bars[x * 8 / f.width()];
    // The cross is drawn over the bars. set_pixel drops writes outside the frame, so a mouse
    // position off the picture does no harm.
    for (int i = 0; i < f.width(); ++i)
        f.set_pixel(i, my, 0x808080);
    for (int i = 0; i < f.height(); ++i)
        f.set_pixel(mx, i, 0x808080);
}
} // namespace

int main(int argc, char** argv) {
    host::DisplayOptions options;
    options.title = "hostdemo";
    options.width = 640;
    options.height = 480;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--headless") == 0)
            options.force_headless = true;
    auto display = host::open_display(options);
    // Starts the cross at the centre of the 640x480 frame.
    draw(display->frame(), 320, 240);
    display->present();
    // The headless twin has no window to watch, so the program saves the picture and ends instead
    // of entering the event loop.
    if (display->headless()) {
        std::string error;
        if (!host::write_png("hostdemo.png", display->frame(), &error)) {
            std::fprintf(stderr, "hostdemo: %s\n", error.c_str());
            return 1;
        }
        std::printf("hostdemo: no display; picture saved to hostdemo.png\n");
        return 0;
    }
    host::Event e;
    for (;;) {
        // A false return means the 100 ms passed without an event, so the loop keeps waiting.
        if (!display->wait_event(e, 100))
            continue;
        if (e.type == host::EventType::Quit ||
            (e.type == host::EventType::KeyDown && e.scancode == host::scan::Escape))
            break;
        if (e.type == host::EventType::MouseMove) {
            // The redraw repaints every row, which erases the old cross before the new one is
            // shown.
            draw(display->frame(), e.x, e.y);
            display->present();
        }
        // Each click plays an 880 Hz beep for 80 ms, and the call does not block.
        if (e.type == host::EventType::MouseDown)
            display->tone(880, 80);
    }
    return 0;
}
