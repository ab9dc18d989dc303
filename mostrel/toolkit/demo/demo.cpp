#include "demo.h"

#include <cstdio>
#include <memory>
#include <string>

#include "mostrel/display.h"
#include "mostrel/events.h"
#include "mostrel/framed.h"
#include "mostrel/menu.h"
#include "mostrel/messages.h"
#include "mostrel/pc_machine.h"
#include "mostrel/prompt.h"
#include "mostrel/sound.h"
#include "mostrel/text_window.h"
#include "mostrel/toolkit.h"
#include "pc/machine.h"

namespace mostrel {

namespace {

bool gQuit = false;
Control* gDemo = nullptr;
Text* gInfo = nullptr;
int gLine = 0;
constexpr const char* kColours[] = {"Red", "Green", "Blue"};

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    if (gInfo == nullptr || !gInfo->buffer)
        return;
    const int rows = gInfo->buffer->height();
    if (gLine >= rows) { // keep the last lines
        gLine = rows - 1;
        Rect all{0, 0, std::int16_t(gInfo->buffer->width() - 1), std::int16_t(rows - 1)};
        std::uint8_t* cells = gInfo->buffer->cells();
        const int row_bytes = 2 * gInfo->buffer->width();
        std::copy(cells + row_bytes, cells + row_bytes * rows, cells);
        Rect last{0, std::int16_t(rows - 1), all.x2, std::int16_t(rows - 1)};
        CellFill(*gInfo->buffer, gInfo->attribute, ' ', &last);
        TextInvalidateCells(*gInfo, all);
    }
    CellWrite(*gInfo->buffer, 1, gLine, line.c_str(), gInfo->attribute, 0);
    TextInvalidateCells(*gInfo,
                        Rect{0, std::int16_t(gLine), std::int16_t(gInfo->buffer->width() - 1),
                             std::int16_t(gLine)});
    ++gLine;
}

void About() {
    Say("Fenolux: windows, menus and quick choices on the emulated screen.");
}

void Choose() {
    const int chosen = QuickChoice(Display(), "Chooser", "Colours");
    if (chosen >= 0 && chosen < 3) {
        MessageBox(gDemo, kColours[chosen]);
        Say(std::string("Colour: ") + kColours[chosen]);
    } else {
        ErrorBox(gDemo, "NoColour");
        Say("No colour chosen");
    }
}

void Sound() {
    // The menu toggled the check mark before the key came.
    // The menu's place in the window tree, for its resources. Static: the
    // lookup cache knows contexts by their address.
    static RsrContext window{"", "Demo", nullptr, nullptr};
    static RsrContext menu{"PullDown", "OptsMenu", &window, nullptr};
    const RsrList mark = RsrChars(&menu, "Sound", "MarkOn");
    if (mark.count > 0 && mark.Get(0) == 0) {
        SoundOff();
        Say("Sound off");
    } else {
        SoundAll();
        Say("Sound on");
    }
}

void Beep() {
    WaitShow("Jingle");
    SuccessJingle();
    WaitHide();
    Say("Jingle");
}

void Hello() {
    Say("Hello from the nested menu");
}

void Quit() {
    gQuit = true;
}

CommandRow gCommands[] = {{"CmdAbout", About, 0}, {"CmdChoose", Choose, 0}, {"CmdSound", Sound, 0},
                          {"CmdBeep", Beep, 0},   {"CmdHello", Hello, 0},   {"CmdQuit", Quit, 0},
                          {nullptr, nullptr, 0}};

// When no more input can come, every modal loop is asked to end and the
// program stops.
int InputGone(int, IdleTask&) {
    if (!PcBound() || !Pc().input_closed())
        return 0;
    gQuit = true;
    Event escape;
    escape.type = kEvKey;
    escape.key = 27;
    EventPut(escape);
    return 1;
}

} // namespace

int ToolkitDemoRun(host::Display& display, const char* resource_file, const char* font_table) {
    std::string error;
    std::unique_ptr<pc::Machine> machine = pc::Machine::create(display, {}, &error);
    if (!machine) {
        std::fprintf(stderr, "fenolux_demo: %s\n", error.c_str());
        return 1;
    }
    PcBind(machine.get());
    gQuit = false;
    gLine = 0;
    if (ToolkitStart(resource_file, font_table, 1, nullptr) != 0) {
        PcBind(nullptr);
        return 1;
    }
    new IdleTask("InputGone", InputGone, 1);
    WaitInit();
    Control* demo = WinCreateFramed("Demo", kWinTabStop, 0,
                                    kFrameBorder | kFrameBackground | kFrameTitle | kFrameMenuBar |
                                        kFrameIconiseButton | kFrameCloseButton |
                                        kFrameMaximiseButton | kFrameScrollV | kFrameIcon);
    demo->commands = gCommands;
    gDemo = demo;
    gInfo = new Text("Info", kWinTabStop, kDockAll | kCellsLeft | kCellsTop);
    WinInsert(demo, gInfo);
    WinOpen(demo, Display());
    for (const CommandRow* row = gCommands; row->name; ++row)
        if (row->handler == Quit)
            PromptBreakKey(row->key); // Ctrl-Break leaves as Alt-X does
    Display()->FocusChild(demo);
    DisplayRedraw(0);
    Say("F10 or Alt-F opens the menus; Alt-X quits.");
    while (!gQuit) {
        Event e;
        EventGet(e);
        Display()->HandleEvent(e);
        // A closed window leaves the display without the demonstration.
        if (WinFindByName(Display(), "Demo") == nullptr || demo->Is(kWinHidden))
            gQuit = true;
    }
    gInfo = nullptr;
    gDemo = nullptr;
    WaitDone();
    ToolkitStop();
    PcBind(nullptr);
    return 0;
}

} // namespace mostrel
