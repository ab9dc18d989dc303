#pragma once
// Opening, saving and exporting whole pictures, with the questions and
// messages these ask through the toolkit's boxes.
#include <functional>
#include <string>

#include "picture_file.h"

namespace mostrel::editor {

// A picture with what decides whether it needs saving: the change count and
// the state it had when last loaded or saved.
struct PictureDoc {
    Picture picture;
    int mod_count = 0;
    std::int16_t fixed_saved = 0;
    int grid_saved = 0;
    int back_kind_saved = 0;
    std::string back_name_saved;
    // The path is then a member name of the current library.
    bool from_library = false;
};

int PictureChanged(const PictureDoc& doc);
void PictureMarkSaved(PictureDoc& doc);
// The path, at most its last 50 characters, "..." in front when cut.
std::string PictureFileTitle(const PictureDoc& doc);
// ErrorBox with the key and the picture's title.
void PictureMessage(const PictureDoc& doc, const char* key);

// The path with its extension replaced by "bak", or "bak" added.
std::string BackupName(const std::string& path);

enum LoadResult {
    kLoadRead = 0, // read from the file
    kLoadNew = 1,  // no file of that name: an empty picture
    kLoadBadFile = -1,
    kLoadNotOpen = -2, // the file exists but cannot be read
    kLoadBadData = -3,
    kLoadTooBig = -4 // the file counts more items than a picture holds
};
// Opens the path (or the current library's member) into doc, which must be
// empty; on failure the reason has been reported and doc is left empty.
LoadResult LoadPicture(std::string path, PictureDoc& doc, bool from_library = false);

// Writes the picture, moving the old file to its backup only once the new
// bytes are safely on disk: 1, or 0 after the message, with the file and its
// old backup as they were.
int WritePicture(const PictureDoc& doc);
// True when the current picture has room for adding more items (kMaxItems in
// all); otherwise the "TooBig" message has been shown.
bool RoomForItems(int adding);
// 1 when the picture is saved afterwards (also when it was unchanged).
int SavePicture(PictureDoc& doc);
// The "FileSave" question; 0 save, 1 discard, anything else cancel.
int AskFileSave(const PictureDoc& doc);
// 1 when the picture may be closed; a failed save answers no.
int AskSavePicture(PictureDoc& doc, const std::function<int(const PictureDoc&)>& ask = AskFileSave);

// The text form next to the picture ("lzm"): 1, or 0 after the message.
int ExportText(const PictureDoc& doc);
// Saves a picture whose items changed first, then writes the TeX file ("tex"): 1, or 0
// after the message.
int ExportTexFile(PictureDoc& doc, std::uint16_t mask = 0);

// ---- the commands on the current picture -----------------------------------

struct PictureSlot;

// Asks for a file name: the extension, the title's resource name, the name
// proposed and the DOS directory to start in ("" for the current one); false
// when cancelled. The file selector unless replaced.
extern bool (*PictureFileChooser)(const char* extension, const char* title, std::string& name,
                                  const std::string& start_directory);
// Asks for a member of the current library; 0 when cancelled. The file
// selector's member list unless replaced.
extern int (*PictureMemberChooser)(std::string& name, const char* title);
// The file selector, giving a host path.
bool ChooseFileInSelector(const char* extension, const char* title, std::string& name,
                          const std::string& start_directory);
// The one-line edit box.
bool ChooseFileTyped(const char* extension, const char* title, std::string& name,
                     const std::string& start_directory);

// The slot's picture counts as changed (PictureChanged): its items, lock,
// grid or background differ from what was last saved.
int SlotChanged(PictureSlot& slot);

class PictureView;
// A view taking over the picture's items, with its mask names and levels.
PictureView* NewPictureView(Picture& picture);
// Reads the picture into a new frame; 0 when it could not (reported).
int OpenPictureFile(const std::string& path, bool from_library = false);
// The close question for a slot (the frames' close hook).
int AskSaveSlot(PictureSlot& slot);
// Writes the slot's picture when changed: 1 when it is saved afterwards.
int SaveSlot(PictureSlot& slot);

// The picture directory (a host path): where the choice of a picture file
// to open or to save as starts. "comp.par" PICT sets it at start.
std::string& PictureStartDirectory();
void LoadCommand();
// "_Load2": a member of the current library; refused without one.
void Load2Command();
void SaveCommand();
void SaveAsCommand();
void CloseCommand();
void ExitCommand();
void TextExportCommand();
// "_FixWin": a changed picture is saved before it becomes fixed.
void FixWinCommand();
void ZoomCommand();
// A background picture chosen beside the picture, or none; either is a change
// of the picture.
void SetPcxBackgroundCommand();
void SetGifBackgroundCommand();
void RemoveBackgroundCommand();
void WinNextCommand();
void WinPrevCommand();
// "_2tex": a changed picture is saved first, an unchanged one redrawn; then
// the TeX file beside it.
void TexExportCommand();
// "_2texV": "_2tex", then the wrapper document "(mzl).tex" in the current
// folder around the TeX file (read through a link of its own name), with the
// auxiliary files it needs, the viewer of "comp.par" run on the wrapper's
// name, and the wrapper and the link removed.
void TexViewCommand();
// The TeX wrapper document's text: "ViewB", the TeX file's path with "/"
// for "\", "ViewE".
std::string TexWrapperText(const std::string& tex_path);
inline constexpr char kTexWrapper[] = "(mzl).tex";
// The name under which the wrapper reads the picture's TeX file: a link to
// it beside the wrapper for the viewer's run.
inline constexpr char kTexInput[] = "(mzl)pic.tex";

} // namespace mostrel::editor
