#include "picture_commands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <vector>

#include "mostrel/display.h"
#include "mostrel/events.h"
#include "mostrel/messages.h"
#include "mostrel/prompt.h"
#include "mostrel/string_routines.h"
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

// Writes the bytes to a new file of a fresh name beside the path: its name,
// or empty (nothing left behind); opened tells whether the name was made.
std::string WriteBeside(const std::string& path, const std::vector<std::uint8_t>& bytes, bool& opened) {
    std::string temp = path + ".XXXXXX";
    int fd = ::mkstemp(temp.data());
    opened = fd >= 0;
    if (fd < 0)
        return {};
    ::close(fd);
    if (WriteWholeFile(temp, bytes.data(), bytes.size()))
        return temp;
    ::unlink(temp.c_str());
    return {};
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

std::string PictureFileTitle(const PictureDoc& doc) { return Ellipsis(doc.picture.path, kTitleMax); }

void PictureMessage(const PictureDoc& doc, const char* key) {
    ErrorBox(nullptr, key, PictureFileTitle(doc).c_str());
}

std::string BackupName(const std::string& path) { return WithExtension(path, "bak", true); }

LoadResult LoadPicture(std::string path, PictureDoc& doc) {
    while (!path.empty() && path.back() == ' ')
        path.pop_back();
    doc.picture.path = path;
    FileInStream in(path, 2048);
    LoadResult result = kLoadRead;
    if (in.error() < 0) {
        // Only a missing file makes a new picture; one that is there but
        // unreadable must not be replaced by an empty one on the next save.
        if (Exists(path))
            result = kLoadNotOpen;
        else
            result = kLoadNew;
    } else {
        int code = PictureRead(doc.picture, in);
        result = code == 0 ? kLoadRead : code == -1 ? kLoadBadFile : kLoadBadData;
    }
    if (result < 0) {
        PictureMessage(doc, result == kLoadBadFile ? "BadFile" : result == kLoadNotOpen ? "NotOpen" : "NotEnMem");
        ClearObjects(doc.picture.items);
        doc.picture.path.clear();
        return result;
    }
    for (Prim* p = doc.picture.items.head; p; p = p->next)
        p->Refresh(nullptr, nullptr);
    PictureMarkSaved(doc);
    return result;
}

int WritePicture(const PictureDoc& doc) {
    const std::string& path = doc.picture.path;
    bool opened = false;
    std::string temp = WriteBeside(path, PictureBytes(doc.picture), opened);
    if (temp.empty()) {
        PictureMessage(doc, opened ? "WrError" : "NotWOpen");
        return 0;
    }
    // The old backup goes only when the old file takes its place.
    const std::string backup = BackupName(path);
    bool backed_up = false;
    if (Exists(path)) {
        if (std::rename(path.c_str(), backup.c_str()) != 0) {
            ::unlink(temp.c_str());
            PictureMessage(doc, "NotWOpen");
            return 0;
        }
        backed_up = true;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        if (backed_up)
            std::rename(backup.c_str(), path.c_str());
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
        PromptMessage(kPromptMessage, nullptr, "NoChange", Ellipsis(doc.picture.path, kPromptNameMax).c_str());
        EventWaitClick();
        PromptUpdate();
    }
    return 1;
}

int AskFileSave(const PictureDoc&) { return QuickChoice(Display(), "FileSave", nullptr); }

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

int ExportTexFile(PictureDoc& doc) {
    if (PictureChanged(doc) && !SavePicture(doc))
        return 0;
    std::string name = WithExtension(doc.picture.path, "tex", true);
    if (ExportTex(doc.picture.items, name))
        return 1;
    ErrorBox(nullptr, "WrError", Ellipsis(name, kTitleMax).c_str());
    return 0;
}

} // namespace mostrel::editor
