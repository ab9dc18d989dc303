// The toolkit's demonstration program, in the host window (or headless with
// --headless, where it stops once there is no input).
#include <cstring>

#include "demo.h"

int main(int argc, char** argv) {
    const bool headless = argc > 1 && std::strcmp(argv[1], "--headless") == 0;
    auto display = host::open_display({"Fenolux demonstration", 640, 480, headless});
    return mostrel::ToolkitDemoRun(*display, FENOLUX_DEMO_RSR, FENOLUX_FONTS_TBL);
}
