#include "picture_commands.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "../toolkit/src/host_file.h"
#include "editor/background.h"
#include "editor/file_selector.h"
#include "editor/library.h"
#include "editor/main_loop.h"
#include "editor/outside_programs.h"
#include "editor/slots.h"
#include "editor/view.h"
#include "host/files.h"
#include "mostrel/display.h"
#include "mostrel/edit_line.h"
#include "mostrel/events.h"
#include "mostrel/messages.h"
#include "mostrel/prompt.h"
#include "mostrel/resource.h"
#include "mostrel/sound.h"
#include "mostrel/string_routines.h"
#include "mostrel/title.h"
#include "mostrel/toolkit.h"
#include "tex_plotter.h"

namespace mostrel::editor {

namespace {

constexpr std::size_t kTitleMax = 50;
constexpr std::size_t kPromptNameMax = 29;

std::string Ellipsis(const std::string& text, std::size_t n) {
    std::vector<char> buffer(n + 1);
    StrEllipsis(buffer, text.c_str(), n);
    return buffer.data();
}

bool Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// The old picture also takes the backup name, as a second link to it where the
// file system has links, else as a copy; a backup left from before goes.
// made tells whether the backup name was newly given.
bool KeepAsBackup(const std::string& path, const std::string& backup, bool& made) {
    // A picture named .bak is its own backup name; another link to the old
    // picture already holds it.
    struct stat picture {
    }, kept{};
    if (::stat(path.c_str(), &picture) == 0 && ::stat(backup.c_str(), &kept) == 0 &&
        picture.st_dev == kept.st_dev && picture.st_ino == kept.st_ino)
        return true;
    if (::unlink(backup.c_str()) != 0 && errno != ENOENT)
        return false;
    if (::linkat(AT_FDCWD, path.c_str(), AT_FDCWD, backup.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return made = true;
    std::string old;
    made = host::read_regular(path, old, std::size_t(1) << 30) &&
           host::replace_file(backup, old.data(), old.size());
    return made;
}

} // namespace

int PictureChanged(const PictureDoc& doc) {
    const Picture& p = doc.picture;
    return doc.mod_count != 0 || p.fixed != doc.fixed_saved || p.grid != doc.grid_saved ||
           p.back_kind != doc.back_kind_saved || p.back_name != doc.back_name_saved;
}

void PictureMarkSaved(PictureDoc& doc) {
    doc.mod_count = 0;
    doc.fixed_saved = doc.picture.fixed;
    doc.grid_saved = doc.picture.grid;
    doc.back_name_saved = doc.picture.back_name;
    doc.back_kind_saved = doc.picture.back_kind;
}

std::string PictureFileTitle(const PictureDoc& doc) {
    if (doc.from_library)
        return doc.picture.path;
    return Ellipsis(ShownPath(doc.picture.path), kTitleMax);
}

void PictureMessage(const PictureDoc& doc, const char* key) {
    ErrorBox(nullptr, key, PictureFileTitle(doc).c_str());
}

std::string BackupName(const std::string& path) {
    return WithExtension(path, "bak", true);
}

namespace {

LoadResult ReadInto(PictureDoc& doc, StreamBase& in) {
    bool too_many = false;
    const int code = PictureRead(doc.picture, in, &too_many);
    return code == 0    ? kLoadRead
           : code == -1 ? kLoadBadFile
           : too_many   ? kLoadTooBig
                        : kLoadBadData;
}

} // namespace

LoadResult LoadPicture(std::string path, PictureDoc& doc, bool from_library) {
    while (!path.empty() && path.back() == ' ')
        path.pop_back();
    doc.picture.path = path;
    doc.from_library = from_library;
    LoadResult result = kLoadRead;
    if (from_library) {
        // A member not in the library is a new picture, as a missing file is.
        PictureLibrary* lib = CurrentLibrary();
        if (lib && lib->SeekAny(path) == 1) {
            LibMemberInStream in(*lib);
            result = ReadInto(doc, in);
        } else {
            result = kLoadNew;
        }
    } else if (FileInStream in(path, 2048); in.error() < 0) {
        // Only a missing file makes a new picture; one that is there but
        // unreadable must not be replaced by an empty one on the next save.
        if (Exists(path))
            result = kLoadNotOpen;
        else
            result = kLoadNew;
    } else {
        result = ReadInto(doc, in);
    }
    if (result < 0) {
        PictureMessage(doc, result == kLoadBadFile   ? "BadFile"
                            : result == kLoadNotOpen ? "NotOpen"
                            : result == kLoadTooBig  ? "TooBig"
                                                     : "NotEnMem");
        ClearObjects(doc.picture.items);
        doc.picture.path.clear();
        return result;
    }
    PictureMarkSaved(doc);
    return result;
}

int WritePicture(const PictureDoc& doc) {
    const std::string& path = doc.picture.path;
    // A count the file cannot hold would read back cut or not at all: nothing
    // is written, and the picture stays changed.
    if (!ItemsFitFile(doc.picture.items)) {
        PictureMessage(doc, "TooBig");
        return 0;
    }
    if (doc.from_library) {
        // The library rewrites itself whole or not at all. The old member
        // takes the backup name first, as a file's old picture does; a
        // member named as its own backup keeps none.
        PictureLibrary* lib = CurrentLibrary();
        const bool backed_up = lib && LibMemberName(BackupName(path)) != LibMemberName(path) &&
                               lib->SeekBackup(path) == 1;
        if (!lib || lib->AddMember(path, PictureBytes(doc.picture)) != 0) {
            if (backed_up)
                lib->RestoreBackup(path);
            // A member the library cannot take is an output that cannot be opened.
            PictureMessage(doc, "NotWOpen");
            return 0;
        }
        return 1;
    }
    // The new picture is written whole under a temporary name; the old one
    // then takes the backup name too, and the new one is renamed over the
    // name: at every moment the name holds a whole picture.
    const std::string host_path = hostfile::HostPath(path);
    host::ReplacingFile out(host_path);
    if (!out.ok()) {
        PictureMessage(doc, "NotWOpen");
        return 0;
    }
    const std::vector<std::uint8_t> bytes = PictureBytes(doc.picture);
    if (!out.write(bytes.data(), bytes.size())) {
        PictureMessage(doc, "WrError");
        return 0;
    }
    const std::string backup = hostfile::HostPath(BackupName(path));
    // When the backup name cannot be had (a folder of that name, say), the
    // picture is saved without a backup.
    bool backed_up = false;
    if (Exists(host_path))
        KeepAsBackup(host_path, backup, backed_up);
    if (!out.commit()) {
        // As if the backup had been put back: the old picture under its name.
        if (backed_up)
            ::unlink(backup.c_str());
        PictureMessage(doc, "WrError");
        return 0;
    }
    return 1;
}

int SavePicture(PictureDoc& doc) {
    if (PictureChanged(doc)) {
        if (!WritePicture(doc))
            return 0;
        PictureMarkSaved(doc);
        return 1;
    }
    if (Display() != nullptr) {
        PromptMessage(kPromptMessage, Display(), "NoChange",
                      Ellipsis(ShownPath(doc.picture.path), kPromptNameMax).c_str());
        EventWaitClick();
        PromptUpdate();
    }
    return 1;
}

int AskFileSave(const PictureDoc& doc) {
    return ChoiceBox(Display(), "FileSave", nullptr, PictureFileTitle(doc).c_str());
}

int AskSavePicture(PictureDoc& doc, const std::function<int(const PictureDoc&)>& ask) {
    if (!PictureChanged(doc))
        return 1;
    switch (ask(doc)) {
    case 0:
        return SavePicture(doc) && !PictureChanged(doc);
    case 1:
        return 1;
    default:
        return 0;
    }
}

int ExportText(const PictureDoc& doc) {
    std::string name = WithExtension(doc.picture.path, "lzm", true);
    if (PictureTextWrite(doc.picture, name))
        return 1;
    ErrorBox(nullptr, "WrError", Ellipsis(name, kTitleMax).c_str());
    return 0;
}

namespace {

int WriteTexBeside(const PictureDoc& doc, std::uint16_t mask) {
    std::string name = WithExtension(doc.picture.path, "tex", true);
    if (ExportTex(doc.picture.items, name, {}, mask))
        return 1;
    ErrorBox(nullptr, "WrError", Ellipsis(name, kTitleMax).c_str());
    return 0;
}

} // namespace

int ExportTexFile(PictureDoc& doc, std::uint16_t mask) {
    // Changed items are saved first; the view's switches alone (grid, fixed,
    // background) do not make TeX rewrite the picture. A save that fails has
    // said why, and the TeX is written all the same.
    if (doc.mod_count != 0)
        SavePicture(doc);
    return WriteTexBeside(doc, mask);
}

// ---- the commands on the current picture -----------------------------------

bool RoomForItems(int adding) {
    PictureView* view = Pics().view;
    PictureSlot* slot = Pics().current;
    if (!view || !slot || view->items.count + adding <= kMaxItems)
        return true;
    const std::string title =
        slot->from_library ? slot->path : Ellipsis(ShownPath(slot->path), kTitleMax);
    ErrorBox(nullptr, "TooBig", title.c_str());
    return false;
}

namespace {

// Lends a slot's picture to the whole-picture functions; what they decide
// about its saved state goes back to the view.
class SlotDoc {
public:
    explicit SlotDoc(PictureSlot& slot) : view_(*slot.view) {
        Picture& p = doc.picture;
        p.items = view_.items;
        p.fixed = std::int16_t(view_.fixed);
        p.grid = view_.grid;
        p.file_block = view_.file_block;
        p.fixed_region = view_.fixed_region;
        p.path = slot.path;
        p.effective = view_.levels.effective;
        doc.from_library = slot.from_library != 0;
        if (const ViewBackground* back = BackgroundOf(view_)) {
            p.back_name = back->name;
            p.back_kind = int(back->kind);
        }
        doc.back_name_saved = view_.back_name_saved;
        doc.back_kind_saved = view_.back_kind_saved;
        doc.mod_count = view_.mod_count;
        doc.fixed_saved = std::int16_t(view_.fixed_saved);
        doc.grid_saved = view_.grid_saved;
    }
    ~SlotDoc() {
        view_.mod_count = std::uint16_t(doc.mod_count);
        view_.fixed_saved = std::uint16_t(doc.fixed_saved);
        view_.grid_saved = std::uint8_t(doc.grid_saved);
        view_.back_name_saved = doc.back_name_saved;
        view_.back_kind_saved = doc.back_kind_saved;
        doc.picture.items = PrimList{};
    }
    SlotDoc(const SlotDoc&) = delete;
    SlotDoc& operator=(const SlotDoc&) = delete;
    PictureDoc doc;

private:
    PictureView& view_;
};

} // namespace

int SlotChanged(PictureSlot& slot) {
    if (!slot.view)
        return 0;
    SlotDoc d(slot);
    return PictureChanged(d.doc);
}

namespace {

Control* FrameOf(const PictureSlot& slot) {
    return slot.view ? slot.view->parent : nullptr;
}

// A fixed picture's frame and its title take their look from "FIX".
void FixedLook(Control& frame, bool fixed) {
    const char* context = fixed ? "FIX" : nullptr;
    frame.context.explicit_string = context;
    auto* title = dynamic_cast<Title*>(WinFindByName(&frame, "Title"));
    if (!title)
        return;
    title->context.explicit_string = context;
    // Its colours come again from the context it now has.
    title->LoadResources();
    title->highlighted = 0;
    if (frame.Is(kWinActive))
        title->OwnerActivated();
    WinInvalidate(title, nullptr);
}

void ShowTitle(PictureSlot& slot) {
    if (Control* frame = FrameOf(slot)) {
        SlotDoc d(slot);
        MessageBox(frame, PictureFileTitle(d.doc).c_str());
    }
}

} // namespace

bool (*PictureFileChooser)(const char* extension, const char* title, std::string& name,
                           const std::string& start_directory) = ChooseFileInSelector;

int (*PictureMemberChooser)(std::string& name, const char* title) = ChooseMember;

bool ChooseFileInSelector(const char* extension, const char* title, std::string& name,
                          const std::string& start_directory) {
    std::string chosen = name;
    if (!ChooseFile(start_directory, extension, chosen, title))
        return false;
    chosen = HostPathOf(chosen);
    if (chosen.empty())
        return false;
    name = chosen;
    return true;
}

bool ChooseFileTyped(const char* extension, const char*, std::string& name, const std::string&) {
    if (!EditBox(name))
        return false;
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    if (name.empty())
        return false;
    name = WithExtension(name, extension, false);
    return true;
}

PictureView* NewPictureView(Picture& picture) {
    auto* view = new PictureView();
    view->items = picture.items;
    picture.items = PrimList{};
    view->fixed = view->fixed_saved = std::uint16_t(picture.fixed);
    view->grid = view->grid_saved = std::uint8_t(picture.grid);
    view->file_block = picture.file_block;
    // Every picture of one extension shares the mask names of "<ext>.lmp".
    const std::int32_t initial = MaskNamesLoad(view->mask_names, ExtensionOf(picture.path).c_str());
    view->levels.mask = std::uint16_t(initial < 0 ? 0xFFFF : initial);
    MaskRecount(view->levels, view->items, view->mask_names.group_bounds);
    BackgroundAttach(*view, picture.path, picture.back_name, BackgroundKind(picture.back_kind));
    view->back_name_saved = picture.back_name;
    view->back_kind_saved = picture.back_kind;
    return view;
}

int OpenPictureFile(const std::string& path, bool from_library) {
    if (!SlotFree()) {
        ErrorBox(nullptr, "TooMany");
        return 0;
    }
    PictureDoc doc;
    if (LoadPicture(path, doc, from_library) < 0)
        return 0;
    PictureView* view = NewPictureView(doc.picture);
    if (!PictureFrameOpen(Display(), view, doc.picture.path)) {
        delete view;
        return 0;
    }
    Pics().current->from_library = from_library ? 1 : 0;
    if (Control* frame = FrameOf(*Pics().current))
        FixedLook(*frame, view->fixed != 0);
    ShowTitle(*Pics().current);
    // Groups place their handles and compute their fillings with the view's
    // fonts at hand, so that texts count in their extent.
    view->MapUpdate();
    for (Prim* p = view->items.head; p; p = p->next)
        p->Refresh(&view->plotter, nullptr);
    // The whole frame: opened over the screen of a closed dialog, its border
    // and scroll bars are drawn by no one else.
    WinInvalidate(view->parent ? static_cast<Window*>(view->parent) : view, nullptr);
    return 1;
}

namespace {

// A changed picture is measured and shown anew before it is written, so that
// the file's extent is that of its items now.
void UpdateBeforeSave(PictureSlot& slot) {
    if (!SlotChanged(slot))
        return;
    slot.view->Update();
    if (Control* frame = FrameOf(slot))
        WinInvalidate(frame, nullptr);
}

} // namespace

int AskSaveSlot(PictureSlot& slot) {
    if (!slot.view)
        return 1;
    UpdateBeforeSave(slot);
    SlotDoc d(slot);
    return AskSavePicture(d.doc);
}

int SaveSlot(PictureSlot& slot) {
    if (!slot.view)
        return 0;
    UpdateBeforeSave(slot);
    SlotDoc d(slot);
    return SavePicture(d.doc);
}

std::string& PictureStartDirectory() {
    static std::string dir = ".";
    return dir;
}

namespace {

// The picture directory as the machine names it; "" (its current directory)
// when it has no such name.
std::string PictureChoiceStart() {
    std::error_code ec;
    return DosPathOf(
        std::filesystem::absolute(PictureStartDirectory(), ec).lexically_normal().string());
}

} // namespace

void LoadCommand() {
    std::string name;
    if (PictureFileChooser("mzl", "LoadWin", name, PictureChoiceStart()))
        OpenPictureFile(name);
}

void Load2Command() {
    if (!CurrentLibrary()) {
        ErrorBeep();
        return;
    }
    std::string name;
    if (PictureMemberChooser(name, "LoadLib"))
        OpenPictureFile(name, true);
}

void SaveCommand() {
    if (Pics().current)
        SaveSlot(*Pics().current);
    RequestRefresh();
}

namespace {

// The name and extension of a path, DOS or host.
std::string NameOfPath(const std::string& path) {
    const std::size_t cut = path.find_last_of("\\/:");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The new name of a picture saved as a file or as a member (kind 1); false
// when the choice was cancelled or an existing one is not to be replaced.
bool ChooseSaveName(int kind, std::string& name) {
    if (kind == 0) {
        if (!PictureFileChooser("mzl", "SaveAs", name, PictureChoiceStart()))
            return false;
        struct stat st;
        return ::stat(name.c_str(), &st) != 0 || QuickChoice(Display(), "FileExist", nullptr) == 0;
    }
    if (!PictureMemberChooser(name, "SaveLib"))
        return false;
    name = LibMemberName(name);
    if (name.empty())
        return false;
    PictureLibrary* lib = CurrentLibrary();
    return !lib || lib->SeekAny(name) != 1 || QuickChoice(Display(), "FileExist", nullptr) == 0;
}

} // namespace

void SaveAsCommand() {
    PictureSlot* slot = Pics().current;
    if (!slot || !slot->view)
        return;
    int kind = 0;
    if (CurrentLibrary()) {
        kind = QuickChoice(Display(), "LibOrFile", "SaveAs");
        if (kind < 0)
            return;
        kind = kind != 0 ? 1 : 0;
    }
    // Changing between file and member proposes the present name.
    std::string name;
    if (kind != slot->from_library)
        name = NameOfPath(slot->path);
    if (!ChooseSaveName(kind, name))
        return;
    slot->path = name;
    slot->from_library = std::uint16_t(kind);
    ShowTitle(*slot);
    if (Control* frame = FrameOf(*slot))
        frame->Update();
    // Counted as changed so that the save is not skipped.
    slot->view->mod_count = 1;
    SaveSlot(*slot);
    PictureView& v = *slot->view;
    MaskNamesLoad(v.mask_names, ExtensionOf(name).c_str());
    MaskRecount(v.levels, v.items, v.mask_names.group_bounds);
    if (Control* frame = FrameOf(*slot))
        WinInvalidate(frame, nullptr);
    RequestRefresh();
}

void CloseCommand() {
    PictureSlot* slot = Pics().current;
    if (!slot || !slot->view) {
        ErrorBeep();
        return;
    }
    RequestRefresh();
    if (!AskSaveSlot(*slot))
        return;
    if (Control* frame = FrameOf(*slot))
        WindowDestroy(frame);
    SelectFirstPicture(Display());
}

void ExitCommand() {
    if (Control* desktop = Display()) {
        for (Window* w = desktop->last; w; w = w->previous) {
            Control* frame = w->AsControl();
            if (!frame || std::strcmp(w->context.class_name, "MostrCon") != 0)
                continue;
            if (auto* slot = static_cast<PictureSlot*>(frame->user[0]); slot && !AskSaveSlot(*slot))
                return;
        }
    }
    Loop().quit = 1;
}

void FixWinCommand() {
    PictureSlot* slot = Pics().current;
    if (!slot || !slot->view)
        return;
    PictureView& v = *slot->view;
    v.fixed = v.fixed ? 0 : 1;
    // Saved as every save is, measured anew: the file keeps the extent of
    // the items as they are when fixed.
    if (v.fixed && SlotChanged(*slot))
        SaveSlot(*slot);
    if (Control* frame = FrameOf(*slot)) {
        FixedLook(*frame, v.fixed != 0);
        ShowTitle(*slot);
        PromptUpdate();
        WinInvalidate(frame, nullptr);
    }
    RequestRefresh();
}

void ZoomCommand() {
    PictureView* v = Pics().view;
    if (!v)
        return;
    const bool zoomed =
        v->context.explicit_string && std::strcmp(v->context.explicit_string, "Zoom") == 0;
    v->context.explicit_string = zoomed ? nullptr : "Zoom";
    v->LoadResources();
    if (Control* frame = v->parent) {
        frame->Layout(nullptr);
        v->Update();
        WinInvalidate(frame, nullptr);
    } else {
        v->Update();
    }
    // The menu's check mark follows, as it does for the other view toggles.
    RequestRefresh();
}

void WinNextCommand() {
    Control* desktop = Display();
    if (!desktop)
        return;
    for (Window* w = desktop->first; w; w = w->next) {
        if (w->Is(kWinHidden) || w->Is(kWinDisabled) || w->Is(kWinPassive) || !w->Is(kWinTabStop))
            continue;
        if (!desktop->FocusChild(w))
            ErrorBeep();
        return;
    }
}

void WinPrevCommand() {
    Control* desktop = Display();
    if (!desktop)
        return;
    if (Window* w = WinNextFocus(desktop); w && !desktop->FocusChild(w))
        ErrorBeep();
}

namespace {

std::string Backslashed(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// Shows the view's new background (or none) with the picture's extent.
void BackgroundShown(PictureSlot& slot) {
    PictureView& v = *slot.view;
    v.Update();
    WinInvalidate(v.parent ? static_cast<Window*>(v.parent) : &v, nullptr);
    RequestRefresh();
}

void SetBackground(BackgroundKind kind, const char* extension) {
    PictureSlot* slot = Pics().current;
    if (!slot || !slot->view)
        return;
    // Kept relative to the picture, so that the two can move together; the
    // choice starts in the picture's folder.
    std::error_code ec;
    const std::string picture =
        std::filesystem::absolute(slot->path, ec).lexically_normal().string();
    std::string chosen;
    if (!PictureFileChooser(extension, "SetBack", chosen,
                            DosPathOf(std::filesystem::path(picture).parent_path().string())))
        return;
    const std::string file = std::filesystem::absolute(chosen, ec).lexically_normal().string();
    const std::string name = RelativePath(PathOf(Backslashed(picture)), Backslashed(file));
    PictureView& v = *slot->view;
    const ViewBackground* old = BackgroundOf(v);
    const std::string old_name = old ? old->name : std::string();
    const BackgroundKind old_kind = old ? old->kind : BackgroundKind::kPcx;
    if (!BackgroundAttach(v, slot->path, name, kind)) {
        // A file that is no background leaves the picture as it was. Named
        // as it would be kept: the whole path rarely fits the box.
        const bool lacked = BackgroundLackedMemory();
        BackgroundAttach(v, slot->path, old_name, old_kind);
        if (lacked)
            ErrorBox(nullptr, "Memory");
        else
            ErrorBox(nullptr, "BadFile", name.c_str());
        return;
    }
    BackgroundShown(*slot);
}

} // namespace

void SetPcxBackgroundCommand() {
    SetBackground(BackgroundKind::kPcx, "pcx");
}
void SetGifBackgroundCommand() {
    SetBackground(BackgroundKind::kGif, "gif");
}

void RemoveBackgroundCommand() {
    PictureSlot* slot = Pics().current;
    if (!slot || !slot->view)
        return;
    BackgroundAttach(*slot->view, slot->path, "", BackgroundKind::kPcx);
    BackgroundShown(*slot);
}

void TextExportCommand() {
    if (PictureSlot* slot = Pics().current; slot && slot->view) {
        slot->view->ExtentUpdate();
        SlotDoc d(*slot);
        ExportText(d.doc);
    }
}

namespace {

// 1 when the TeX file was written.
int ExportCurrentTex() {
    PictureSlot* slot = Pics().current;
    RequestRefresh();
    if (!slot || !slot->view)
        return 0;
    // A save that fails has said why; the TeX is written all the same.
    if (slot->view->mod_count != 0) {
        SaveSlot(*slot);
    } else {
        slot->view->Update();
        if (Control* frame = FrameOf(*slot))
            WinInvalidate(frame, nullptr);
    }
    SlotDoc d(*slot);
    return WriteTexBeside(d.doc, slot->view->levels.mask);
}

// Creates a file that is not there yet (never through a link), with the text.
void CreateAuxiliary(const std::string& name, const char* text) {
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    const std::size_t n = std::strlen(text);
    const bool written = ::write(fd, text, n) == ssize_t(n);
    ::close(fd);
    if (!written)
        ::unlink(name.c_str());
}

// The names one "TeX and view" makes in the current folder, removed when it
// ends, however it ends. A name an earlier run of this user left there is
// taken over; anyone else's file under it, or a file of another kind, is
// never followed, written or removed: the command is refused instead.
class ViewFiles {
public:
    ViewFiles() = default;
    ViewFiles(const ViewFiles&) = delete;
    ViewFiles& operator=(const ViewFiles&) = delete;
    ~ViewFiles() {
        for (const char* name : made_)
            if (Ours(name))
                ::unlink(name);
    }

    // The wrapper document with its text: nullptr, or the message that says
    // why not.
    const char* Wrapper(const std::string& text) {
        int fd = ::open(kTexWrapper, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno == EEXIST) {
            // A FIFO or a link under the name is refused before it is opened.
            fd = host::open_regular(kTexWrapper, O_WRONLY | O_NOFOLLOW);
            struct stat st {};
            if (fd >= 0 &&
                (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid() || ::ftruncate(fd, 0) != 0)) {
                ::close(fd);
                fd = -1;
            }
        }
        if (fd < 0)
            return "NotWOpen";
        made_.push_back(kTexWrapper);
        const bool written = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
        return ::close(fd) == 0 && written ? nullptr : "WrError";
    }

    // The wrapper's name for the TeX file: a link to it, or the file itself
    // when it has that name here.
    bool Input(const std::string& tex) {
        struct stat in {};
        struct stat file {};
        if (::lstat(kTexInput, &in) == 0) {
            if (S_ISREG(in.st_mode) && ::stat(tex.c_str(), &file) == 0 &&
                file.st_dev == in.st_dev && file.st_ino == in.st_ino)
                return true;
            if (!S_ISLNK(in.st_mode) || in.st_uid != ::geteuid() || ::unlink(kTexInput) != 0)
                return false;
        } else if (errno != ENOENT) {
            return false;
        }
        std::error_code ec;
        const std::string target = std::filesystem::absolute(tex, ec).string();
        if (ec || ::symlink(target.c_str(), kTexInput) != 0)
            return false;
        made_.push_back(kTexInput);
        return true;
    }

private:
    static bool Ours(const char* name) {
        struct stat st {};
        return ::lstat(name, &st) == 0 && st.st_uid == ::geteuid();
    }
    std::vector<const char*> made_;
};

} // namespace

std::string TexWrapperText(const std::string& tex_path) {
    std::string path = tex_path;
    std::replace(path.begin(), path.end(), '\\', '/');
    const char* begin = RsrStr(nullptr, "TEX", "ViewB");
    const char* end = RsrStr(nullptr, "TEX", "ViewE");
    return std::string(begin ? begin : "") + path + (end ? end : "");
}

void TexExportCommand() {
    ExportCurrentTex();
}

void TexViewCommand() {
    if (!ExportCurrentTex())
        return;
    const PictureSlot* slot = Pics().current;
    // The viewer is an outside program named in "comp.par"; it is run from
    // an argument list, never through a command interpreter.
    if (Outside().tex_viewer.empty()) {
        ErrorBox(nullptr, "NoViewer");
        return;
    }
    // The wrapper reads the TeX file under a name of its own beside it: no
    // character of the picture's path is ever read as TeX.
    ViewFiles files;
    if (!files.Input(WithExtension(slot->path, "tex", true))) {
        ErrorBox(nullptr, "NotWOpen", kTexInput);
        return;
    }
    if (const char* message = files.Wrapper(TexWrapperText(kTexInput))) {
        ErrorBox(nullptr, message, kTexWrapper);
        return;
    }
    const std::vector<const char*> n = RsrStrs(nullptr, "TEX", "FilesN").All();
    const std::vector<const char*> c = RsrStrs(nullptr, "TEX", "FilesC").All();
    for (std::size_t i = 0; i < std::min(n.size(), c.size()); ++i)
        CreateAuxiliary(n[i], c[i]);
    RunProgram(Outside().tex_viewer, ".", std::string(" ") + kTexWrapper, "");
}

} // namespace mostrel::editor
