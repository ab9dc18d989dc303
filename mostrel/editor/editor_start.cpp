// Editor start-up and shut-down.
#include "editor/editor_start.h"

#include <cstdio>
#include <cstdlib>

#include "editor/clipboard.h"
#include "editor/commands.h"
#include "editor/journal.h"
#include "editor/main_loop.h"
#include "editor/picture_commands.h"
#include "editor/picture_file.h"
#include "editor/slots.h"
#include "editor/view.h"
#include "mostrel/backgrnd.h"
#include "mostrel/display.h"
#include "mostrel/error_context.h"
#include "mostrel/events.h"
#include "mostrel/resource_file.h"

namespace mostrel::editor {

int EditorLoadResources(const char* name) {
    int loaded = 0;
    if (ErrorProtect([&] { loaded = LoadResourceFile(name); }) != 0) {
        std::fputs(ResourceErrorText(ResourceLoadError()).c_str(), stdout);
        return 255;
    }
    if (loaded <= 0) {
        std::fputs("Resource loading problems. Sorry.\n", stdout);
        return 1;
    }
    return 0;
}

int OpenPicture(const std::string& path) {
    FileInStream in(path, 4096);
    if (in.error() < 0)
        return 0;
    Picture picture;
    if (PictureRead(picture, in) != 0)
        return 0;
    PictureView* view = NewPictureView(picture);
    if (!PictureFrameOpen(Display(), view, path)) {
        delete view;
        return 0;
    }
    return 1;
}

namespace {

std::string TempDirectory() {
    const char* t = std::getenv("TMP");
    if (!t || !*t)
        t = std::getenv("TEMP");
    std::string dir = t ? t : "";
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    return dir;
}

} // namespace

int EditorStart(int argc, char** argv, const char* font_table) {
    if (!DisplayOpen(font_table)) {
        std::fputs("Terminated.\n", stdout);
        return 1;
    }
    EventsInit(1, 1);
    WinOpen(new BackGrnd, Display());
    PictureSlotsInit(TempDirectory());
    JournalReclaimInstall();
    SlotAskSave = AskSaveSlot;
    LoadCommandKeys(Display());
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '[')
            continue;
        std::string path = argv[i];
        if (path.find('.', path.rfind('/') == std::string::npos ? 0 : path.rfind('/')) == std::string::npos)
            path += ".mzl";
        OpenPicture(path);
    }
    DisplayRedraw(0);
    Loop().quit = 0;
    RequestRefresh();
    return 0;
}

void EditorStop() {
    if (Display()) {
        while (Display()->last)
            WindowDestroy(Display()->last);
    }
    Desktop() = nullptr;
    JournalReclaimRemove();
    EventsDone(1);
    DisplayClose(1);
    PictureSlotsDone();
    ClipboardClear();
}

} // namespace mostrel::editor
