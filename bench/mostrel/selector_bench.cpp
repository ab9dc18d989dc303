// Speed of the file selector on a big folder: opened on it, the list gone
// through to its last entry and searched by a typed prefix, then left.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

#include "editor/file_selector.h"
#include "host/headless_display.h"
#include "mostrel/display.h"
#include "mostrel/events.h"
#include "mostrel/font.h"
#include "mostrel/keyboard.h"
#include "mostrel/pc_machine.h"
#include "mostrel/resource.h"
#include "pc/machine.h"
#include "resource_compiler.h"

namespace {

namespace fs = std::filesystem;
using namespace mostrel;

// A folder of n pictures, the machine started in it with the shipped resources.
struct Folder {
    explicit Folder(int n) {
        dir = fs::temp_directory_path() / ("mostrel_bench_selector_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (int i = 0; i < n; ++i)
            std::ofstream(dir / ("p" + std::to_string(100000 + i) + ".mzl")) << "x";
        pc::MachineOptions options;
        options.dos.current_directory = dir.string();
        machine = pc::Machine::create(display, options);
        PcBind(machine.get());
        std::ifstream in(MOSTREL_RSRC_SOURCE);
        std::stringstream text;
        text << in.rdbuf();
        ResourceTables tables;
        std::string error;
        ok = machine && tools::CompileResources(text.str(), tables, error);
        if (!ok)
            return;
        ResourcesInstall(std::move(tables));
        RsrCacheReset();
        ok = FontLibraryLoad(FENOLUX_FONTS_TBL) == 1 && DisplayInit() == 1;
        EventsInit(1, 1);
    }
    ~Folder() {
        EventsDone(1);
        DisplayClose(1);
        PcBind(nullptr);
        fs::remove_all(dir);
    }
    host::HeadlessDisplay display;
    std::unique_ptr<pc::Machine> machine;
    fs::path dir;
    bool ok = false;
};

void Keys(std::initializer_list<std::uint16_t> keys) {
    for (auto k = std::rbegin(keys); k != std::rend(keys); ++k)
        KeyPushBack(*k);
}

void BM_SelectorOnABigFolder(benchmark::State& state) {
    const int n = int(state.range(0));
    Folder folder(n);
    if (!folder.ok) {
        state.SkipWithError("no machine");
        return;
    }
    for (auto _ : state) {
        // "*" taken as it is: the list; Ctrl+End to the last entry; an Alt
        // letter, then a prefix that only the last pictures have; Esc twice.
        Keys({13, 0x175, 258, 'P', '1', '2', '9', 27, 27});
        std::string result;
        editor::ChooseFile("", "mzl", result, "OpenPic");
    }
}
BENCHMARK(BM_SelectorOnABigFolder)->Arg(5000)->Arg(30000)->Unit(benchmark::kMillisecond);

void BM_DirScan(benchmark::State& state) {
    Folder folder(int(state.range(0)));
    if (!folder.ok) {
        state.SkipWithError("no machine");
        return;
    }
    const std::string path = editor::DosPathOf(folder.dir.string()) + "\\*.MZL";
    for (auto _ : state)
        benchmark::DoNotOptimize(editor::DirScan(path, 32767));
}
BENCHMARK(BM_DirScan)->Arg(5000)->Arg(30000)->Unit(benchmark::kMillisecond);

} // namespace
