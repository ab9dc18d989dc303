// The toolkit's demonstration program, in the host window (or headless with
// --headless, where it stops once there is no input).
#include <cstring>

#include "demo.h"

int main(int argc, char** argv) {
    host::DisplayOptions options;
    options.title = "Fenolux demonstration";
    options.width = 640;
    options.height = 480;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--headless") == 0)
            options.force_headless = true;
    auto display = host::open_display(options);
    return mostrel::ToolkitDemoRun(*display, FENOLUX_DEMO_RSR, FENOLUX_FONTS_TBL);
}
