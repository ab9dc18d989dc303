#pragma once
// A busy screen for the frame benchmarks: the picture editor's own, run
// headless on its example picture with the grid on, a menu pulled down over it
// and its panels of every colour, as a user sees it. Its planes are taken
// when the script reaches them; the editor then quits.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "editor/editor_start.h"
#include "editor/program.h"
#include "host/headless_display.h"
#include "mostrel/pc_machine.h"
#include "mostrel/resource.h"
#include "pc/machine.h"
#include "pc/vga.h"

namespace bench_pc {

struct BusyScreen {
    std::vector<std::uint32_t> planes; // one word of the four planes an address
    std::string error;                 // why there is none
};

inline BusyScreen EditorScreen() {
    namespace fs = std::filesystem;
    BusyScreen screen;
    // The editor keeps its configuration in the current folder: one of its own.
    char model[] = "/tmp/bench_pc_XXXXXX";
    if (!mkdtemp(model)) {
        screen.error = "no scratch folder";
        return screen;
    }
    const fs::path dir = model;
    const fs::path before = fs::current_path();
    fs::current_path(dir);
    const std::string picture = (dir / "example.mzl").string();
    std::error_code copied;
    fs::copy_file(MOSTREL_EXAMPLE, picture, copied);
    if (copied || mostrel::editor::EditorLoadResources(MOSTREL_RSR) != 0) {
        screen.error = "the editor's resources or example are missing";
    } else {
        mostrel::RsrCacheReset();
        host::HeadlessDisplay display;
        mostrel::editor::ScriptExample(display);
        // The Draw menu pulled down over the picture.
        display.key_press(host::scan::LeftAlt);
        display.key(host::scan::D);
        display.key_release(host::scan::LeftAlt);
        display.wait(200);
        display.call([&] {
            const pc::Vga& vga = mostrel::Pc().vga();
            screen.planes.assign(vga.planes(), vga.planes() + 0x10000);
        });
        display.key(host::scan::Escape);
        display.key(host::scan::Escape);
        if (mostrel::editor::EditorRun(display, {"mostrel", picture}, FENOLUX_FONTS_TBL,
                                       MOSTREL_HLP, "") != 0 ||
            screen.planes.empty())
            screen.error = "the editor did not show its screen";
    }
    fs::current_path(before);
    fs::remove_all(dir);
    return screen;
}

} // namespace bench_pc
