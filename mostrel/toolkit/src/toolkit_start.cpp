/*
 * Brings the toolkit up and down. ToolkitStart loads resources, opens the display and puts a
 * background window on it. It then starts events, the prompt and, when named, help; if either of
 * the first two steps fails it prints a message on stdout and returns 1. ToolkitStop undoes the
 * started part once, and is also registered to run at exit. QuickChoice runs a framed QuickMenu as
 * a modal box and returns its result.
 */
#include "mostrel/toolkit.h"

#include <cstdio>
#include <cstdlib>

#include "mostrel/backgrnd.h"
#include "mostrel/display.h"
#include "mostrel/events.h"
#include "mostrel/framed.h"
#include "mostrel/help.h"
#include "mostrel/menu.h"
#include "mostrel/messages.h"
#include "mostrel/prompt.h"
#include "mostrel/resource_file.h"

namespace mostrel {

namespace {

bool gStarted = false;

void StopAtExit() {
    ToolkitStop();
}

} // namespace

int ToolkitStart(const char* resource_file, const char* font_table, int mouse,
                 const char* help_file) {
    if (LoadResourceFile(resource_file) <= 0) {
        std::fputs("Resource loading problems. Sorry.\n", stdout);
        return 1;
    }
    if (!DisplayOpen(font_table)) {
        std::fputs("Terminated.\n", stdout);
        return 1;
    }
    static bool registered = false;
    // Registration happens once per process; a failed registration leaves the flag clear, so the
    // next start tries again.
    if (!registered)
        registered = std::atexit(StopAtExit) == 0;
    gStarted = true;
    WinOpen(new BackGrnd, Display());
    EventsInit(1, mouse);
    PromptInit();
    if (help_file)
        HelpOpen(help_file);
    return 0;
}

void ToolkitStop() {
    // gStarted makes a second stop, such as the one at exit after an explicit call, do nothing.
    if (!gStarted)
        return;
    gStarted = false;
    // The help state owns its hook: it goes first, before the event manager
    // frees the hooks left.
    HelpClose();
    EventsDone(1);
    DisplayClose(1);
}

int QuickChoice(Control* parent, const char* name, const char* context_string, const char* message) {
    Control* frame =
        WinCreateFramed(name, kWinHidden, 0, kFrameBorder | kFrameTitle | kFrameCloseButton);
    auto* menu = new QuickMenu("");
    frame->context.explicit_string = context_string;
    menu->context.explicit_string = context_string;
    WinInsert(frame, menu);
    WinOpen(frame, parent);
    if (message)
        MessageBox(frame, message);
    const int result = WinRunModal(frame, true);
    // Flags 3 include bit 0, so the frame and its children are deleted here.
    frame->Destroy(3);
    return result;
}

} // namespace mostrel
