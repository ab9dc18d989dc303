#pragma once
// The file selector every command that asks for a file name goes through: an
// input line for a name or a mask, a status line on the current entry and a
// list of the directory (or of the current library's members) with type-ahead
// and a history of names; and the small path-name functions. Paths here are
// DOS paths of the PC machine (drive, backslashes, upper case).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/library.h"
#include "mostrel/resource.h"
#include "mostrel/window.h"
#include "pc/dos_paths.h"

namespace mostrel::editor {

// The longest path the machine's DOS takes: host folders run deeper than the
// old 127 characters, and a longer path is refused, never cut to another.
constexpr int kPathMax = int(pc::kMaxDosPath);
constexpr std::uint8_t kAttrDirectory = 0x10, kAttrVolume = 0x08;

// Path names.
std::string ExtReplace(const std::string& name, const std::string& ext);
std::string ExtDefault(const std::string& name, const std::string& ext);
// The directory part with its last "\" (or the drive and colon), or "".
std::string PathOf(const std::string& path);
// From a base directory to the path: "..\" for each further component of
// the base, then the rest; the path itself when they lie on different drives.
std::string RelativePath(const std::string& base, const std::string& path);
std::string RelPathFromCwd(const std::string& path);
std::string ShortestPath(const std::string& path);
std::string StripBackslash(std::string path);
// Text cut or padded with blanks to the field's length.
void CopyIntoField(std::string& field, const std::string& text);
void CopyIntoField(char* field, const std::string& text);

// Normalising a typed name: the path, and whether it names one file (no "*"
// or "?"). Blanks are removed, unless kept for a path that already names
// real (long) names. Names without a drive are on the current drive (0 = A); the
// current directory of a drive (1 = A) comes from the lookup;
// nullopt from it means that the drive does not exist, or that its current
// directory has a name the machine cannot spell. A name from the drive's
// root needs no current directory: then only the drive must exist.
struct Normalised {
    std::string path;
    bool single = false;
    int bad_drive = -1;    // the drive (0 = A) that failed, the path then unchanged
    bool too_deep = false; // longer than kPathMax: the path then unchanged
    bool too_long = false; // a member name that a library cannot hold
};
using DriveDirectory = std::function<std::optional<std::string>(int drive)>;
Normalised NormaliseName(const std::string& typed, const std::string& start_directory,
                         const std::string& default_ext, int current_drive,
                         const DriveDirectory& lookup,
                         const std::function<bool(int drive)>& drive_exists = {},
                         bool keep_blanks = false);
// The lookups through DOS (drives counted from 1 = A).
std::optional<std::string> DosDriveDirectory(int drive);
bool DosDriveExists(int drive);
int DosCurrentDrive();

// An entry of the list: a directory entry with its whole name (a long name
// of up to 255 bytes), or a library member's entry.
struct FileEntry {
    std::string name;
    std::uint8_t attribute = 0;
    std::uint32_t size = 0;
    std::uint16_t time = 0, date = 0;

    FileEntry() = default;
    FileEntry(const DirEntry& e)
        : name(e.name), attribute(e.attribute), size(e.size), time(e.time), date(e.date) {}
};

// A directory's entries as the list shows them.
struct DirScanResult {
    std::vector<FileEntry> entries; // in display order
    bool too_many = false;         // the list was cut: "TooMany"
    bool missing = false;          // nothing found and the path does not exist: "ErrFiles"
};
DirScanResult DirScan(const std::string& path, int max_file);
// Going into an entry: the new path, and whether a file was chosen. Going up
// remembers the directory left, which the next scan makes current.
struct DirStep {
    std::string path;
    bool file = false;
    std::string left;
};
DirStep DirEnter(const std::string& path, const FileEntry& entry);
// Whether a name has the form of a DOS name (8.3), whatever its case.
bool DosShaped(const std::string& name);
// 13 columns: a DOS name as DOS names show, directories upper case with "\",
// files lower case; a long name as it is spelled. Longer names are cut.
std::string EntryListText(const FileEntry& entry);
// 40 columns: name (cut at 13), "Directory" or the size, date and time.
std::string EntryStatusText(const FileEntry& entry);

// The history of names: slots in the resource strings of "ClipBoard".
class NameHistory {
public:
    // The history hot key, -1 without one.
    int Init(int menu_rows);
    void Add(const std::string& name);
    // Newest first.
    std::vector<std::string> Entries() const;
    // The names in a quick menu in the window "ClipBoard" under parent; the
    // chosen one, nothing when cancelled or empty.
    std::optional<std::string> Choose(Control* parent, const char* context) const;
    int used() const { return real_.count ? int(real_.Get(0)) : private_used_; }

private:
    void SetUsed(int n);

    std::vector<char*> slots_;
    RsrList real_; // its first value counts the slots in use
    int private_used_ = 0;
};

// The modal selector: 1 and the chosen name in result, 0 when cancelled. A
// non-empty result is the starting text, otherwise "*".
int ChooseFile(const std::string& start_directory, const std::string& default_ext,
               std::string& result, const char* title);
// The same on the members of the current library.
int ChooseMember(std::string& result, const char* title);
// A member chosen for saving under its name: -1 cancelled, 0 when the
// library has no member of that name, 1 when the member was extracted to the
// target file (-1 after the message "LibBad" when that failed).
int FetchMember(std::string& name, const char* title, const std::string& target);
// For other commands: a file chosen in the selector, as a host path.
std::optional<std::string> PickFile(const std::string& start_directory,
                                    const std::string& default_ext, const char* title);
// The host path of a DOS path of the machine.
std::string HostPathOf(const std::string& dos_path);
// The DOS path of a host path on one of the machine's drives; "" when no
// drive holds it or its names have no DOS spelling.
std::string DosPathOf(const std::string& host_path);

} // namespace mostrel::editor
