// Editor start-up and shut-down.
#include "editor/editor_start.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

#include "../toolkit/src/host_file.h"
#include "editor/background.h"
#include "editor/calculator.h"
#include "editor/clipboard.h"
#include "editor/commands.h"
#include "editor/create.h"
#include "editor/file_selector.h"
#include "editor/items.h"
#include "editor/journal.h"
#include "editor/library.h"
#include "editor/main_loop.h"
#include "editor/masks.h"
#include "editor/outside_programs.h"
#include "editor/panels.h"
#include "editor/picture_commands.h"
#include "editor/picture_file.h"
#include "editor/slots.h"
#include "editor/view.h"
#include "editor/word_exchange.h"
#include "host/terminal.h"
#include "host/user_folders.h"
#include "mostrel/backgrnd.h"
#include "mostrel/container.h"
#include "mostrel/display.h"
#include "mostrel/error_context.h"
#include "mostrel/events.h"
#include "mostrel/ext_memory.h"
#include "mostrel/framed.h"
#include "mostrel/graphics_driver.h"
#include "mostrel/heap.h"
#include "mostrel/prompt.h"
#include "mostrel/resource.h"
#include "mostrel/resource_file.h"
#include "mostrel/screen_port.h"
#include "mostrel/temp_file.h"

namespace mostrel::editor {

namespace {

// The resource file the user configuration is compared with at the end.
std::string& LoadedResourceName() {
    static std::string name;
    return name;
}

} // namespace

int EditorLoadResources(const char* name) {
    int loaded = 0;
    LoadedResourceName().clear();
    if (ErrorProtect([&] { loaded = LoadResourceFile(name); }) != 0) {
        std::fputs(ResourceErrorText(ResourceLoadError()).c_str(), stdout);
        return 255;
    }
    if (loaded <= 0) {
        std::fputs("Resource loading problems. Sorry.\n", stdout);
        return 1;
    }
    LoadedResourceName() = name;
    // What the last run changed in the resources (panels, history, the open
    // pictures, the copy regime) comes back; a configuration of another
    // resource file or a damaged one changes nothing.
    LoadUserConfig(UserConfigPath().c_str());
    return 0;
}

std::string UserConfigPath() {
    const std::string folder = host::config_folder("mostrel");
    return folder.empty() ? std::string(kUserConfigName) : folder + "/" + kUserConfigName;
}

std::string EmergencyFolder() {
    return host::state_folder("mostrel");
}

int OpenPicture(const std::string& path, bool from_library) {
    return OpenPictureFile(path, from_library);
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

// An exit that skipped the shut-down (a break key with no leaving command
// to turn into) still gives the screen back; after the shut-down the quit
// flag says the display is closed already.
void ScreenBackAtExit() {
    if (Loop().quit == 0 && Display())
        DisplayClose(1);
}

} // namespace

int EditorStart(int argc, char** argv, const char* font_table) {
    if (!DisplayOpen(font_table)) {
        std::fputs("Terminated.\n", stdout);
        return 1;
    }
    static const bool at_exit = std::atexit(ScreenBackAtExit) == 0;
    (void)at_exit;
    EventsInit(1, 1);
    WinOpen(new BackGrnd, Display());
    PromptInit();
    // The leak check counts what the run itself allocates.
    HeapMapClear();
    PictureSlotsInit(TempDirectory());
    JournalReclaimInstall();
    SlotAskSave = AskSaveSlot;
    LoadCommandKeys(Display());
    // The word processor is configured but its tables could not be read.
    if (!Outside().chi.empty() && !ChiTablesLoaded()) {
        PromptMessage(kPromptMessage, Display(), "BadChiTbl");
        EventWaitClick();
        PromptUpdate();
    }
    // The start picture over the bare desktop, before the menus and panels.
    ShowSplash();
    SelectionMenus(Display());
    AttrPanels(Display());
    StatusLine(Display());
    Display()->LoadResources();
    Display()->Layout(nullptr);
    Display()->Update();
    // The desktop is shown before the pictures come, so that a message about
    // one stands over the editor's screen.
    DisplayRedraw(0);
    if (OpenStartPictures(argc, argv) > 0)
        DisplayRedraw(0);
    ParamFileClose();
    Loop().quit = 0;
    RequestRefresh();
    return 0;
}

void EditorStop() {
    SaveOpenPictureList();
    if (Display()) {
        while (Display()->last)
            WindowDestroy(Display()->last);
    }
    Desktop() = nullptr;
    SelectionMenusDone();
    PanelsDone();
    JournalReclaimRemove();
    EventsDone(1);
    DisplayClose(1);
    PictureSlotsDone();
    ClipboardClear();
    LibraryClose();
    MultiLineTextEditor() = nullptr;
    ChiTablesFree();
    CalcDone();
    BackgroundRasterFree();
    ExtMemDone();
    RemoveChiExchangeFiles();
    if (!LoadedResourceName().empty()) {
        // The settings folder is made at the first end that has something to keep
        // (a failure shows as the configuration's own "lost" message).
        const std::string path = UserConfigPath();
        host::make_folder(std::filesystem::path(path).parent_path().string());
        const int saved = SaveUserConfig(LoadedResourceName().c_str(), path.c_str());
        // A write that failed part-way (244 to 246) loses the settings as
        // surely as a file that could not be made.
        if (saved < 0 || (saved >= 244 && saved <= 246)) {
            std::printf("Message: User configuration lost(%d).\n", saved);
            // Which file, for the user who wants to mend it.
            std::fflush(stdout);
            host::write_terminal_host(stderr, "mostrel: cannot write " + path + "\n");
        }
    }
    HeapTestDump();
    // A run in the same process takes it again.
    EmergencyReserveRelease();
}

namespace {

// Longer names are refused rather than cut to another file's name.
constexpr std::size_t kNameMax = 1024;

int OpenNamed(const std::string& name) {
    if (name.size() > kNameMax) {
        std::fputs("Name too long: ", stdout);
        host::write_terminal_host(stdout, host::host_text_prefix(name, 40) + "...\n");
        return 0;
    }
    return OpenPicture(WithExtension(name, "mzl", false));
}

void SetFlag(const std::string& name) {
    if (name.empty())
        return;
    const int index = CondFind(name.c_str());
    if (index >= 0)
        CondSet(index);
}

std::uint8_t gSplashCount = 1; // when the resources keep no count

} // namespace

void RemoveChiExchangeFiles() {
    hostfile::Remove(kChiDocument);
    hostfile::Remove("000.bak");
}

std::string ProgramDirectory(const char* argument0) {
    return argument0 ? std::filesystem::path(argument0).parent_path().string() : std::string();
}

std::string DataDirectory() {
    // Without CONFIG, the current folder: the program's own data travel in its
    // file, and a user's files named without a folder (a picture's mask names)
    // are where the user works, whatever path started the program.
    std::string dir;
    ParamGet(dir, "CONFIG");
    return dir;
}

int EditorParameters(int argc, char** argv) {
    RemoveChiExchangeFiles();
    ParamFileOpen(ProgramDirectory(argc > 0 ? argv[0] : nullptr));
    PictureDirectory(); // kept for the picture choices after "comp.par" is closed
    if (PrintUsage(argc, argv)) {
        ParamFileClose();
        return 1;
    }
    ChiSetup();
    SetStartFlags(argc, argv);
    LoadPrimNames();
    // The library of the last run, its name padded with blanks.
    if (const char* lib = RsrStr(nullptr, "Prims", "LibName"); lib && *lib) {
        std::string name = lib;
        name.erase(name.find_last_not_of(' ') + 1);
        LibraryOpen(name);
    }
    if (!Outside().chi.empty())
        ChiTablesLoad();
    if (ChiAvailable())
        MultiLineTextEditor() = ChiTextEditor;
    // Temporary and swap files go, when neither TMP nor TEMP names a place,
    // with the user's state rather than into the folder the program runs in.
    TempFilePlace([] {
        const std::string state = EmergencyFolder();
        return !state.empty() && host::make_folder(state) ? DosPathOf(state) : std::string();
    });
    // A build that loads its code whole has no overlay cache to place.
    ExtMemInit(ExtMemKinds(), nullptr, 0);
    return 0;
}

int ExtMemKinds() {
    std::string value;
    if (!ParamGet(value, "EXTMEM"))
        return 7;
    std::size_t at = value.find_first_not_of(' ');
    if (at == std::string::npos)
        return 0;
    const bool negative = value[at] == '-';
    if (value[at] == '-' || value[at] == '+')
        ++at;
    long n = 0;
    for (; at < value.size() && std::isdigit(static_cast<unsigned char>(value[at])) && n < 100000;
         ++at)
        n = n * 10 + (value[at] - '0');
    return int(negative ? -n : n);
}

int PrintUsage(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        // Only an argument that asks for help: a file may have a "?" in its name.
        const std::string_view a = argv[i];
        if (a == "?" || a == "-?" || a == "/?") {
            std::fputs(
                "MOSTREL v1.13.\n"
                "Usage: mostrel [[option]] ... [filename[.mzl]] ...\n       (to edit pictures)\n"
                "or:    mostrel [[option]] ... -T filename[.mzl] [filename[.tex]]\n"
                "       (to convert the picture to TeX file)\n",
                stdout);
            return 1;
        }
    }
    return 0;
}

std::string FlagArgument(const char* argument) {
    if (!argument || argument[0] != '[')
        return {};
    const char* close = std::strchr(argument + 1, ']');
    if (!close || close - argument > 15)
        return {};
    return std::string(argument + 1, close);
}

void SetStartFlags(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        SetFlag(FlagArgument(argv[i]));
    for (const char* key : {"KEY1", "KEY2", "KEY3", "KEY4", "KEY5"}) {
        std::string name;
        if (ParamGet(name, key))
            SetFlag(name);
    }
}

std::string PictureDirectory() {
    std::string dir = ".";
    ParamGet(dir, "PICT");
    PictureStartDirectory() = dir.empty() ? "." : dir;
    return dir;
}

int OpenStartPictures(int argc, char** argv) {
    int named = 0, opened = 0;
    if (ParamFileIsOpen()) {
        const std::string dir = PictureDirectory();
        for (const char* key : {"PICT1", "PICT2", "PICT3", "PICT4", "PICT5"}) {
            std::string name;
            if (!ParamGet(name, key) || name.empty())
                continue;
            ++named;
            // A host path from the root stands on its own.
            opened += OpenNamed(dir.empty() || name[0] == '/' ? name : dir + "/" + name);
        }
    }
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '[')
            continue;
        ++named;
        opened += OpenNamed(argv[i]);
    }
    if (named)
        return opened;
    const auto names = RsrStrs(nullptr, "Prims", "WinName").All();
    const RsrList flags = RsrChars(nullptr, "Prims", "WinFlag");
    if (names.empty() || int(names.size()) != flags.count)
        return opened;
    for (int i = 0; i < flags.count; ++i) {
        const auto flag = std::uint8_t(flags.Get(i));
        if (flag & 0x80)
            break;
        std::string name = names[std::size_t(i)];
        name.erase(name.find_last_not_of(' ') + 1);
        if (name.empty())
            continue;
        // Library members come back through the current library.
        opened += OpenPicture(name, (flag & 1) != 0);
    }
    return opened;
}

void SaveOpenPictureList() {
    const auto names = RsrStrs(nullptr, "Prims", "WinName").All();
    const RsrList flags = RsrChars(nullptr, "Prims", "WinFlag");
    if (names.empty() || int(names.size()) != flags.count || !Desktop())
        return;
    int at = 0;
    for (Window* w = Desktop()->first; w && at < flags.count; w = w->next) {
        if (std::strcmp(w->context.class_name, "MostrCon") != 0 || !w->AsControl())
            continue;
        const auto* slot = static_cast<PictureSlot*>(w->AsControl()->user[0]);
        if (!slot || !slot->view)
            continue;
        std::error_code ec;
        const std::string name =
            slot->from_library
                ? slot->path
                : std::filesystem::absolute(slot->path, ec).lexically_normal().string();
        // A name the stored string cannot hold whole is not remembered: cut, or
        // with its trailing blanks taken off, it would open another picture.
        if (name.size() > std::strlen(names[std::size_t(at)]) || name.ends_with(' '))
            continue;
        CopyIntoField(const_cast<char*>(names[std::size_t(at)]), name);
        flags.Set(at++, slot->from_library ? 1 : 0);
    }
    if (at < flags.count)
        flags.Set(at, 128);
}

int SplashDue() {
    const RsrList need = RsrChars(nullptr, "Zastawka", "Need");
    return (need.count > 0 ? int(need.Get(0)) & 0xFF : gSplashCount) != 0;
}

void SplashShown() {
    const RsrList need = RsrChars(nullptr, "Zastawka", "Need");
    if (need.count > 0) // kept through the user configuration
        need.Set(0, (int(need.Get(0)) & 0xFF) - 1);
    else
        gSplashCount = std::uint8_t(gSplashCount - 1);
}

void ShowSplash() {
    Control* desktop = Desktop() ? Desktop() : Display();
    if (!desktop || !SplashDue()) {
        if (desktop)
            desktop->control_flags &= std::uint16_t(~kCtlLoaded);
        return;
    }
    RepaintHold() = 1;
    // A maximised frame with a border only: the picture over the whole desktop.
    Control* frame = WinCreateFramed("Zastawka", kWinHidden | kWinTabStop,
                                     kCtlMaximised | kCtlMaxFixes, kFrameBorder);
    frame->context.class_name = "MostrCon";
    auto* view = new PictureView();
    WinInsert(frame, view);
    ContainerInStream in(kSplashMember, 4096);
    Picture picture;
    if (in.error() || PictureRead(picture, in) != 0) {
        WindowDestroy(frame);
        RepaintHold() = 0;
        desktop->control_flags &= std::uint16_t(~kCtlLoaded);
        return;
    }
    view->items = picture.items;
    picture.items = PrimList{};
    view->fixed = view->fixed_saved = std::uint16_t(picture.fixed);
    MaskRecount(view->levels, view->items, view->mask_names.group_bounds);
    WinOpen(frame, desktop);
    WinShow(frame, 0);
    desktop->FocusChild(frame);
    // Placed once the frame has its size: groups and fillings with the view's
    // fonts, the picture in the middle of the view.
    view->MapUpdate();
    for (Prim* p = view->items.head; p; p = p->next)
        p->Refresh(&view->plotter, nullptr);
    view->Update();
    RepaintHold() = 0;
    DisplayRedraw(0);
    EventWaitClick();
    WindowDestroy(frame);
    SplashShown();
    desktop->control_flags &= std::uint16_t(~kCtlLoaded);
}

namespace {

// A view's picture as the file holds it; the items stay the view's.
int WriteViewTo(const PictureView& v, const std::string& path) {
    Picture picture;
    // Handed back even when the write fails for want of memory: the picture
    // must not free the view's items.
    struct Lent {
        Picture& picture;
        ~Lent() { picture.items = PrimList{}; }
    } lent{picture};
    picture.items = v.items;
    picture.fixed = std::int16_t(v.fixed);
    picture.grid = v.grid;
    picture.file_block = v.file_block;
    picture.fixed_region = v.fixed_region;
    picture.effective = v.levels.effective;
    if (const ViewBackground* back = BackgroundOf(v)) {
        picture.back_name = back->name;
        picture.back_kind = int(back->kind);
    }
    return PictureWrite(picture, path);
}

} // namespace

bool AnyPictureChanged() {
    if (Pics().slots)
        for (PictureSlot& slot : *Pics().slots)
            if (SlotChanged(slot))
                return true;
    return false;
}

namespace {
void* gEmergencyReserve = nullptr;
} // namespace

void EmergencyReserveTake() {
    if (!gEmergencyReserve)
        gEmergencyReserve = HeapNew(kEmergencyReserve);
}

void EmergencyReserveRelease() {
    if (gEmergencyReserve)
        HeapDelete(gEmergencyReserve);
    gEmergencyReserve = nullptr;
}

bool EmergencyReserveHeld() {
    return gEmergencyReserve != nullptr;
}

int EmergencySave() {
    EmergencyReserveRelease();
    std::fputs("Emergency Save... ", stdout);
    std::fflush(stdout);
    int written = 0, lost = 0;
    if (!Pics().slots) {
        std::fputs("Ok\n", stdout);
        return 0;
    }
    for (PictureSlot& slot : *Pics().slots) {
        const PictureView* v = slot.view;
        if (!v || !SlotChanged(slot))
            continue;
        // A file of its own: never into the library the failure may involve.
        std::string name(1, '(');
        name.append(std::to_string(slot.index)).append(")emerg.mzl");
        slot.from_library = 0;
        // Where the user's state is kept, whatever folder the program started
        // in; failing that the temporary folder, and the current one last.
        std::vector<std::string> places;
        if (const std::string state = EmergencyFolder(); !state.empty() && host::make_folder(state))
            places.push_back(state + "/");
        if (const char* tmp = std::getenv("TMP"); tmp && *tmp)
            places.push_back(std::string(tmp) + "/");
        places.emplace_back();
        bool saved = false;
        for (const std::string& place : places)
            if (WriteViewTo(*v, place + name)) {
                slot.path = place + name;
                ++written;
                saved = true;
                break;
            }
        lost += saved ? 0 : 1;
    }
    // A picture that could be written nowhere is no "Ok".
    std::fputs(lost ? "System Super Error 01A12. Very Sorry!!!\n" : "Ok\n", stdout);
    return written;
}

int RunOutermost(int (*body)(int, char**), int argc, char** argv, bool pictures) {
    int result = 0;
    const int code = ErrorProtect([&] { result = body(argc, argv); });
    if (code == 0)
        return result;
    // The text screen first; the windows, and the pictures in them, stay
    // until the pictures are saved.
    if (Screen().driver)
        Screen().driver->DrvTextMode();
    Loop().quit = 1;
    std::fputs("System Error 00A12. Sorry!\n", stdout);
    // Without pictures (a conversion) no save is made, and none is claimed.
    if (pictures && ErrorProtect([] { EmergencySave(); }) != 0)
        std::fputs("System Super Error 01A12. Very Sorry!!!\n", stdout);
    std::fflush(stdout);
    return 100;
}

} // namespace mostrel::editor
