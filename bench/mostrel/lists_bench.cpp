// Speed of the toolkit's long views: a page down in a list of 1,000,000 items
// (the key, then the idle work that scrolls the cache and the screen), and
// opening a help topic of ten screens (opening the file, loading, reflowing and painting it).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

#include "host/headless_display.h"
#include "mostrel/display.h"
#include "mostrel/events.h"
#include "mostrel/font.h"
#include "mostrel/help.h"
#include "mostrel/help_file.h"
#include "mostrel/long_menu.h"
#include "mostrel/pc_machine.h"
#include "pc/machine.h"
#include "resource_compiler.h"

namespace {

using namespace mostrel;

class Numbers : public ItemSource {
public:
    Numbers() {
        count = 1000000;
        last = count - 1;
    }
    int Text(std::uint32_t handle, CellBuffer& cells, int row, LongMenuRow&) override {
        char text[24];
        const int n = std::snprintf(text, sizeof text, "Item %u", handle);
        CellWrite(cells, 0, row, text, 0, n);
        return n;
    }
};

// The emulated PC with the display, the fonts and the event manager up.
struct Screen {
    explicit Screen(const std::string& resources) {
        machine = pc::Machine::create(display, {});
        PcBind(machine.get());
        ResourceTables tables;
        std::string error;
        ok = machine && tools::CompileResources("flag VGA 1\n*.Text Ysize i 8\n" + resources, tables, error);
        if (!ok)
            return;
        ResourcesInstall(std::move(tables));
        ok = FontLibraryLoad(FENOLUX_FONTS_TBL) == 1 && DisplayInit() == 1;
        EventsInit(1, 1);
    }
    ~Screen() {
        EventsDone(1);
        DisplayClose(1);
        PcBind(nullptr);
    }
    host::HeadlessDisplay display;
    std::unique_ptr<pc::Machine> machine;
    bool ok = false;
};

void Idle(Control* owner) {
    for (int i = 0; i < 100; ++i) {
        Event idle;
        owner->HandleEvent(idle);
        if (!idle.consumed)
            return;
    }
}

void BM_PageDownInAMillionItems(benchmark::State& state) {
    Screen screen("*.List DX i 40\n*.List DY i 60\n*.List Anorm c 0x1F\n*.List Acur c 0x70\n");
    if (!screen.ok) {
        state.SkipWithError("no screen");
        return;
    }
    Numbers source;
    auto* frame = new Control("Frame", kWinTabStop, 0, nullptr);
    frame->rect = {0, 0, 319, 199};
    auto* list = LongMenuNew("List", &source);
    WinInsert(frame, list);
    WinOpen(frame, Display());
    frame->FocusChild(list);
    Display()->FocusChild(frame);
    Idle(frame);
    for (auto _ : state) {
        Event key;
        key.type = kEvKey;
        key.key = LongMenuCursor(*list) > 999000 ? 0x177 : 0x151; // PgDn, now and then Ctrl+Home
        frame->HandleEvent(key);
        Idle(frame);
    }
}
BENCHMARK(BM_PageDownInAMillionItems)->Unit(benchmark::kMicrosecond);

void BM_OpenATopicOfTenScreens(benchmark::State& state) {
    Screen screen("*.HelpWin Region r 0 0 639 479\n*.Help DX i 80\n*.Help IsFormat c 1\n"
                  "*.Status DX i 80\n*.Status DY i 1\nHelp Stack i 4\n");
    if (!screen.ok) {
        state.SkipWithError("no screen");
        return;
    }
    // Ten screens of 60 lines of justified paragraphs with links.
    std::string text;
    for (int line = 0; line < 600 / 6; ++line)
        text += "A paragraph of words that wraps across the window, with a <link> in it, "
                "and some more words to fill the lines of the screen well.\n";
    std::vector<HelpTopicData> topics = {{"Home", text, std::vector<std::uint16_t>(100, 1)},
                                         {"Other", text, std::vector<std::uint16_t>(100, 0)}};
    const std::string path = "/tmp/fenolux_bench_help_" + std::to_string(::getpid());
    const std::vector<std::uint8_t> bytes = HelpFileBytes(topics, 0);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    if (HelpOpen(path.c_str()) != 0) {
        state.SkipWithError("help did not open");
        return;
    }
    // As F1 does it: the file opened again, the topic loaded and shown, and
    // the window left at once by Esc.
    for (auto _ : state) {
        Event esc;
        esc.type = kEvKey;
        esc.key = 27;
        EventPut(esc);
        HelpShow(0);
    }
    HelpClose();
    std::remove(path.c_str());
}
BENCHMARK(BM_OpenATopicOfTenScreens)->Unit(benchmark::kMicrosecond);

} // namespace
