// The file selector's names, scans and history.
#include "editor/file_selector.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "editor/picture_file.h"
#include "mostrel/display.h"
#include "mostrel/edit_line.h"
#include "mostrel/events.h"
#include "mostrel/framed.h"
#include "mostrel/keyboard.h"
#include "mostrel/long_menu.h"
#include "mostrel/menu.h"
#include "mostrel/messages.h"
#include "mostrel/pc_machine.h"
#include "mostrel/prompt.h"
#include "mostrel/resource.h"
#include "mostrel/scroll.h"
#include "mostrel/sound.h"
#include "mostrel/string_routines.h"
#include "pc/dos_services.h"

namespace mostrel::editor {

namespace {

// Casts through unsigned char so that bytes above 127 are valid arguments to std::toupper.
char Up(char c) {
    return char(std::toupper(static_cast<unsigned char>(c)));
}

std::string Upper(std::string s) {
    for (char& c : s)
        c = Up(c);
    return s;
}

// True only for a letter followed by a colon, as in "C:"; a lone "C" or ":X" is not a drive.
bool HasDrive(const std::string& s) {
    return s.size() >= 2 && s[1] == ':' && std::isalpha(static_cast<unsigned char>(s[0]));
}

// Splits on "\" and drops empty parts, so "\A\\B\" gives {"A", "B"} and "" gives none; the loop
// runs while at <= size so that a last part without a trailing "\" is still taken.
std::vector<std::string> Components(const std::string& s) {
    std::vector<std::string> parts;
    std::size_t at = 0;
    while (at <= s.size()) {
        std::size_t end = s.find('\\', at);
        if (end == std::string::npos)
            end = s.size();
        if (end > at)
            parts.push_back(s.substr(at, end - at));
        at = end + 1;
    }
    return parts;
}

bool SameName(const std::string& a, const std::string& b) {
    return Upper(a) == Upper(b);
}

// A name is wild when it holds "*" or "?"; such a name asks for a list rather than one file.
bool Wild(const std::string& s) {
    return s.find_first_of("*?") != std::string::npos;
}

// The file part: what follows the last "\" or the drive's colon.
std::size_t FilePartAt(const std::string& path) {
    const auto at = path.find_last_of("\\:");
    // 0 when the path has neither separator, so a bare name is all file part; "C:\A\B.MZL" gives 5
    // and "C:X" gives 2.
    return at == std::string::npos ? 0 : at + 1;
}

// A DOS search: attribute, time, date, size and name of each record.
// Whole names through the long-name search; a DOS without it gives the
// short search's names of at most 12 characters.
std::vector<FileEntry> Find(const std::string& pattern, std::uint8_t attributes,
                            std::uint16_t* error) {
    // The long-name search goes first; only when it ends with carry and ax 0x7100 does the code
    // fall through to the short search below.
    std::vector<FileEntry> found;
    DosBlock rec{std::uint16_t(pc::DosServices::kFindDataSize)},
        name{std::uint16_t(pattern.size() + 1)};
    name.Write(0, pattern.c_str(), std::uint16_t(pattern.size() + 1));
    pc::Registers r = PcInt(0x21, pc::Registers{.ax = 0x714E,
                                                .cx = attributes,
                                                .dx = 0,
                                                .si = 1,
                                                .di = 0,
                                                .ds = name.segment(),
                                                .es = rec.segment(),
                                                .flags = pc::kCarryFlag});
    // Any other carry code from the first call is kept in *error and no record is read, so the
    // result is empty.
    if (!r.carry() || r.ax != 0x7100) {
        *error = r.carry() ? r.ax : 0;
        const std::uint16_t handle = r.ax;
        // Each pass reads the record the previous call filled, then asks for the next one with the
        // search handle from the first call, until a call sets carry.
        while (!r.carry()) {
            std::uint8_t b[pc::DosServices::kFindDataSize];
            rec.Read(0, b, sizeof b);
            auto at32 = [&](int at) {
                return std::uint32_t(b[at] | b[at + 1] << 8 | b[at + 2] << 16) |
                       std::uint32_t(b[at + 3]) << 24;
            };
            FileEntry e;
            e.attribute = b[0];
            // Time and date share one 32-bit field at 0x14: the low half is the time, the high
            // half the date.
            const std::uint32_t written = at32(0x14);
            e.time = std::uint16_t(written);
            e.date = std::uint16_t(written >> 16);
            // Larger than 4 GB: shown as the largest size the list knows.
            e.size = at32(0x1C) ? 0xFFFFFFFFu : at32(0x20);
            // The long name is read from offset 0x2C, at most 259 bytes, so it ends at its first
            // NUL.
            const char* long_name = reinterpret_cast<const char*>(b + 0x2C);
            e.name.assign(long_name, strnlen(long_name, 259));
            found.push_back(std::move(e));
            r = PcInt(0x21, pc::Registers{
                                .ax = 0x714F, .bx = handle, .si = 1, .di = 0, .es = rec.segment()});
        }
        // The search handle is closed only when the first call opened one.
        if (!*error)
            PcInt(0x21, pc::Registers{.ax = 0x71A1, .bx = handle});
        return found;
    }
    // The short search writes its record into a 64-byte transfer area that is set first.
    DosBlock dta(64);
    PcInt(0x21, pc::Registers{.ax = 0x1A00, .dx = 0, .ds = dta.segment()});
    r = PcInt(0x21, pc::Registers{.ax = 0x4E00, .cx = attributes, .dx = 0, .ds = name.segment()});
    *error = r.carry() ? r.ax : 0;
    while (!r.carry()) {
        // From 0x15 the 22 bytes hold the attribute, time, date, the 4-byte size and a 13-byte
        // name.
        std::uint8_t b[22];
        dta.Read(0x15, b, sizeof b);
        FileEntry e;
        e.attribute = b[0];
        e.time = std::uint16_t(b[1] | b[2] << 8);
        e.date = std::uint16_t(b[3] | b[4] << 8);
        e.size = std::uint32_t(b[5] | b[6] << 8 | b[7] << 16) | std::uint32_t(b[8]) << 24;
        const char* short_name = reinterpret_cast<const char*>(b + 9);
        e.name.assign(short_name, strnlen(short_name, 12));
        found.push_back(std::move(e));
        r = PcInt(0x21, pc::Registers{.ax = 0x4F00});
    }
    return found;
}

} // namespace

// Both go through WithExtension and differ only in its last argument, true here and false in
// ExtDefault.
std::string ExtReplace(const std::string& name, const std::string& ext) {
    return WithExtension(name, ext.c_str(), true);
}

std::string ExtDefault(const std::string& name, const std::string& ext) {
    return WithExtension(name, ext.c_str(), false);
}

// Keeps everything up to and including the last separator: "C:\A\B.MZL" gives "C:\A\", and a bare
// name gives "".
std::string PathOf(const std::string& path) {
    return path.substr(0, FilePartAt(path));
}

std::string RelativePath(const std::string& base, const std::string& path) {
    // Across drives no relative form exists.
    if (HasDrive(base) != HasDrive(path) || (HasDrive(base) && Up(base[0]) != Up(path[0])))
        return path;
    const auto b = Components(HasDrive(base) ? base.substr(2) : base);
    const auto p = Components(HasDrive(path) ? path.substr(2) : path);
    std::size_t shared = 0;
    // shared + 1 < p.size() keeps the last part of path, its file, out of the shared prefix.
    // Example: base "C:\A\B", path "C:\A\C\X.MZL" gives b {A, B}, p {A, C, X.MZL}, shared 1, so
    // one "..\" then "C\X.MZL".
    while (shared < b.size() && shared + 1 < p.size() && SameName(b[shared], p[shared]))
        ++shared;
    std::string out;
    for (std::size_t i = shared; i < b.size(); ++i)
        out += "..\\";
    for (std::size_t i = shared; i < p.size(); ++i)
        out += p[i] + (i + 1 < p.size() ? "\\" : "");
    return out;
}

std::string RelPathFromCwd(const std::string& path) {
    const int drive = DosCurrentDrive();
    // Only absolute paths on the current drive, "X:\...", are shortened; anything else comes back
    // unchanged.
    if (!HasDrive(path) || Up(path[0]) != char('A' + drive) || path.size() < 3 || path[2] != '\\')
        return path;
    // Drive 0 asks for the current drive's directory; an empty one makes the base "X:\" with no
    // parts.
    const auto cwd = DosDriveDirectory(0);
    if (!cwd)
        return path;
    return RelativePath(std::string(1, char('A' + drive)) + ":\\" + *cwd, path);
}

std::string ShortestPath(const std::string& path) {
    std::string rel = RelPathFromCwd(path);
    // The relative form is used only when strictly shorter; a tie keeps the full path.
    return rel.size() < path.size() ? rel : path;
}

std::string StripBackslash(std::string path) {
    // A lone "\" is kept; "C:\" becomes "C:".
    if (path.size() > 1 && path.back() == '\\')
        path.pop_back();
    return path;
}

// The field's length is its width: text is cut or blank-padded to it, so "ab" into a 5-character
// field gives "ab   ".
void CopyIntoField(std::string& field, const std::string& text) {
    const std::size_t n = field.size();
    field = text.substr(0, n);
    field.resize(n, ' ');
}

// The width is the field's current strlen, so the field must be NUL-terminated; the terminator is
// left where it was.
void CopyIntoField(char* field, const std::string& text) {
    const std::size_t n = std::strlen(field);
    std::memset(field, ' ', n);
    std::memcpy(field, text.data(), std::min(n, text.size()));
}

int DosCurrentDrive() {
    return Pc().dos().paths().current_drive();
}

// Asked of the machine's DOS paths, which keep directories of any length
// (the DOS call stops at 63 characters).
bool DosDriveExists(int drive) {
    // Drive numbers here count 1 for A, with 0 for the current drive; the paths object counts from
    // 0 for A.
    return Pc().dos().paths().drive_exists(drive == 0 ? DosCurrentDrive() : drive - 1);
}

// nullopt when the machine's paths cannot name a directory for that drive.
std::optional<std::string> DosDriveDirectory(int drive) {
    std::string dir;
    if (!Pc().dos().paths().current_directory(drive, dir))
        return std::nullopt;
    return dir;
}

Normalised NormaliseName(const std::string& typed, const std::string& start_directory,
                         const std::string& default_ext, int current_drive,
                         const DriveDirectory& lookup,
                         const std::function<bool(int drive)>& drive_exists, bool keep_blanks) {
    Normalised out;
    std::string name;
    // Blanks are dropped unless keep_blanks, and "/" becomes "\".
    for (char c : typed)
        if (c != ' ' || keep_blanks)
            name += c == '/' ? '\\' : c;
    // A bare name, with no "\" and no drive, is taken as being inside start_directory.
    if (name.find('\\') == std::string::npos && !HasDrive(name) && !start_directory.empty())
        name = start_directory + (start_directory.back() == '\\' ? "" : "\\") + name;
    // drive is 0-based (A is 0); lookup and drive_exists take it 1-based, hence drive + 1.
    const int drive = HasDrive(name) ? Up(name[0]) - 'A' : current_drive;
    std::string rest = HasDrive(name) ? name.substr(2) : name;
    const bool rooted = !rest.empty() && rest[0] == '\\';
    const auto cwd = lookup(drive + 1);
    // A drive with no current directory is refused unless the name is rooted and the drive itself
    // exists; bad_drive then holds the 0-based drive.
    if (!cwd && !(rooted && drive_exists && drive_exists(drive + 1))) {
        out.bad_drive = drive;
        return out;
    }
    const std::string letter = std::string(1, char('A' + drive)) + ":";
    if (rooted)
        name = letter + rest;
    else
        name = letter + "\\" + *cwd + (cwd->empty() ? "" : "\\") + rest;
    // A name ending at a folder or drive lists all it holds.
    if (name.back() == '\\' || name.back() == ':')
        name += '*';
    // The extension is added only when the file part has no dot, so "a.b" keeps its own.
    if (name.find('.', FilePartAt(name)) == std::string::npos)
        name += "." + default_ext;
    // "\.\" and "\..\" inside the path.
    auto parts = Components(name.substr(3));
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        // "." and ".." are only resolved before the last part; a ".." at the root stays at the
        // root because kept is empty.
        if (!last && parts[i] == ".")
            continue;
        if (!last && parts[i] == "..") {
            if (!kept.empty())
                kept.pop_back();
            continue;
        }
        kept.push_back(parts[i]);
    }
    name = letter + "\\";
    for (std::size_t i = 0; i < kept.size(); ++i)
        name += kept[i] + (i + 1 < kept.size() ? "\\" : "");
    // As typed: on the host the case is the file's own; names that are there
    // are found whatever their case.
    if (name.size() > std::size_t(kPathMax)) {
        out.too_deep = true;
        return out;
    }
    out.path = name;
    // single is true when the final path has no "*" or "?", so one file is meant rather than a
    // list.
    out.single = !Wild(out.path);
    return out;
}

// Compares two names upper-cased, as unsigned bytes.
static int UpperCompare(const char* a, const char* b) {
    // Returns the difference of the first upper-cased pair that differs, or 0 when both end
    // together.
    for (;; ++a, ++b) {
        const auto ca = static_cast<unsigned char>(Up(*a)), cb = static_cast<unsigned char>(Up(*b));
        if (ca != cb || !ca)
            return int(ca) - int(cb);
    }
}

DirScanResult DirScan(const std::string& path, int max_file) {
    DirScanResult result;
    // A limit of 0 or less falls back to 10 entries.
    if (max_file <= 0)
        max_file = 10;
    const std::string dir = PathOf(path);
    std::string mask = path.substr(dir.size());
    // A name without wild cards still lists its folder: its extension becomes "*.ext", or "*.*"
    // when it has none.
    if (!Wild(mask)) {
        const auto dot = mask.find('.');
        mask = dot == std::string::npos ? "*.*" : "*" + mask.substr(dot);
    }
    auto& list = result.entries;
    std::uint16_t error = 0;
    // The first search lists files only; directories and volume labels it returns are skipped.
    for (const FileEntry& e : Find(dir + mask, 0x27, &error))
        if (!(e.attribute & (kAttrDirectory | kAttrVolume)) && int(list.size()) < max_file)
            list.push_back(e);
    // Taken before the directory search below, which writes error again.
    const bool files_missing = error == 3;
    bool up = false;
    for (const FileEntry& e : Find(dir + "*.*", kAttrDirectory, &error)) {
        // The directory search may still return files, labels and "."; only real folders other
        // than "." are kept.
        if (!(e.attribute & kAttrDirectory) || (e.attribute & kAttrVolume) || e.name == ".")
            continue;
        up |= e.name == "..";
        if (int(list.size()) < max_file)
            list.push_back(e);
    }
    // A folder that is not there is listed empty, with no way up from it.
    result.missing = list.empty() && files_missing;
    // ".." is supplied when the host gave none and the folder is below the root: "C:\A\" has two
    // "\" and gets one, "C:\" has one and does not.
    if (!up && !result.missing && int(list.size()) < max_file &&
        std::count(dir.begin(), dir.end(), '\\') >= 2) {
        FileEntry e;
        e.name = "..";
        e.attribute = kAttrDirectory;
        list.push_back(e);
    }
    // Folders come before files, ".." first of all; then case-blind order, with the byte order
    // breaking ties between names that differ only in case.
    std::sort(list.begin(), list.end(), [](const FileEntry& a, const FileEntry& b) {
        const bool da = a.attribute & kAttrDirectory, db = b.attribute & kAttrDirectory;
        if (da != db)
            return da;
        const bool ua = a.name == "..", ub = b.name == "..";
        if (ua != ub)
            return ua;
        // By the names as the list shows them, whatever case the host
        // names have; bytes as unsigned characters.
        const int by_shown = UpperCompare(a.name.c_str(), b.name.c_str());
        return by_shown != 0 ? by_shown < 0 : std::strcmp(a.name.c_str(), b.name.c_str()) < 0;
    });
    // Reaching the limit keeps one fewer and flags it: a limit of 10 with 10 entries keeps 9 and
    // sets too_many.
    if (int(list.size()) >= max_file) {
        list.resize(std::size_t(max_file - 1));
        result.too_many = true;
    }
    return result;
}

// path is a folder plus a file part, such as "C:\A\B\*.mzl"; the file part is carried into each
// new folder.
DirStep DirEnter(const std::string& path, const FileEntry& entry) {
    DirStep step;
    const std::size_t file_at = FilePartAt(path);
    const std::string dir = path.substr(0, file_at), file = path.substr(file_at);
    if (entry.name == "..") {
        const std::string inner = StripBackslash(dir);
        const auto cut = inner.find_last_of("\\:");
        // At the root ("C:" after stripping) or with no separator, ".." leaves the path as it was.
        if (cut == std::string::npos || inner.back() == ':') {
            step.path = path;
            return step;
        }
        // left names the folder just left: "C:\A\B\*.mzl" gives left "B" and path "C:\A\*.mzl", so
        // the parent's list can start on "B".
        step.left = inner.substr(cut + 1);
        step.path = inner.substr(0, cut + 1) + file;
    } else if (entry.attribute & kAttrDirectory) {
        // A folder keeps the mask, "C:\A\" with "SUB" giving "C:\A\SUB\*.mzl".
        step.path = dir + entry.name + "\\" + file;
    } else {
        step.path = dir + entry.name;
        step.file = true;
    }
    return step;
}

// Upper-cases first so that a lower-case short name still counts as short.
bool DosShaped(const std::string& name) {
    std::string upper = name;
    for (char& c : upper)
        c = Up(c);
    return pc::is_short_name(upper);
}

std::string EntryListText(const FileEntry& entry) {
    std::string text = entry.name;
    const bool dir = entry.attribute & kAttrDirectory;
    // Only DOS names follow the DOS look; no DOS rule lowers a long name.
    if (DosShaped(text))
        for (char& c : text)
            c = dir ? Up(c) : char(std::tolower(static_cast<unsigned char>(c)));
    // A long folder name keeps its "\" in the row.
    if (dir)
        text = text.substr(0, 12) + '\\';
    text.resize(13, ' ');
    return text;
}

// Builds a 40-character line: name in 14, "Directory" or the size right-aligned in 9 plus two
// blanks, then date and time.
std::string EntryStatusText(const FileEntry& e) {
    std::string text = EntryListText(e);
    std::replace(text.begin(), text.end(), '\\', ' ');
    text.resize(14, ' ');
    char tail[64];
    if (e.attribute & kAttrDirectory)
        std::snprintf(tail, sizeof tail, "%-11s", "Directory");
    else
        std::snprintf(tail, sizeof tail, "%9lu  ", static_cast<unsigned long>(e.size));
    text += tail;
    // Date bits 0-4 day, 5-8 month, 9-15 years after 1980 shown as two digits; time bits 11-15
    // hours, 5-10 minutes.
    std::snprintf(tail, sizeof tail, "%2u-%02u-%02u  %2u:%02u", unsigned(e.date & 31),
                  unsigned((e.date >> 5) & 15), unsigned((1980 + (e.date >> 9)) % 100),
                  unsigned(e.time >> 11), unsigned((e.time >> 5) & 63));
    text.resize(25, ' ');
    text += tail;
    text.resize(40, ' ');
    return text;
}

// Takes at most menu_rows resource strings as slots; each is written in place, so names stored
// later persist in those strings.
int NameHistory::Init(int menu_rows) {
    slots_.clear();
    for (const char* t : RsrStrs(nullptr, "ClipBoard", "String").All())
        if (int(slots_.size()) < menu_rows)
            slots_.push_back(const_cast<char*>(t)); // written within its length
    // When "Real" has entries, its first one holds the count of used slots; otherwise the private
    // counter does.
    real_ = RsrInts(nullptr, "ClipBoard", "Real");
    private_used_ = 0;
    // The stored count is clamped to the slots found, so fewer strings than before cannot leave it
    // out of range.
    SetUsed(std::clamp(used(), 0, int(slots_.size())));
    const int key = RsrInt(nullptr, "ClipBoard", "HotKey");
    // A hot key of 0 in the resources means none and is returned as -1.
    return key == 0 ? -1 : key;
}

void NameHistory::SetUsed(int n) {
    if (real_.count)
        real_.Set(0, n);
    else
        private_used_ = n;
}

// Slot 0 holds the oldest name and slot used-1 the newest.
void NameHistory::Add(const std::string& raw) {
    if (slots_.empty())
        return;
    std::string name;
    // Leading blanks are skipped because a blank is only taken once the name has begun.
    for (char c : raw)
        if (c != ' ' || !name.empty())
            name += c;
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    // DOS names are kept in lower case; a long name as it was typed, since
    // lowered it could open a file whose name differs only in case.
    bool dos_names = true;
    // Every part between "\", "/" and ":" must be empty, wild or DOS-shaped for the whole name to
    // be lowered.
    for (std::size_t at = 0; at <= name.size();) {
        std::size_t end = name.find_first_of("\\/:", at);
        if (end == std::string::npos)
            end = name.size();
        const std::string part = name.substr(at, end - at);
        dos_names &= part.empty() || Wild(part) || DosShaped(part);
        at = end + 1;
    }
    if (dos_names)
        for (char& c : name)
            c = char(std::tolower(static_cast<unsigned char>(c)));
    // Cut to a slot, the name would later open another file: it is not kept.
    for (const char* slot : slots_)
        if (name.size() > std::strlen(slot))
            return;
    auto text_of = [&](int i) {
        std::string s = slots_[std::size_t(i)];
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        return s;
    };
    int used = this->used(), freed = -1;
    // A name already there is looked for from the newest down; its place is freed so it moves to
    // the newest.
    for (int i = used - 1; i >= 0 && freed < 0; --i)
        if (text_of(i) == name)
            freed = i;
    if (freed < 0)
        freed = used < int(slots_.size()) ? used++ : 0;
    // The entries after the freed place move towards the oldest.
    for (int i = freed; i + 1 < used; ++i)
        CopyIntoField(slots_[std::size_t(i)], std::string(slots_[std::size_t(i + 1)]));
    CopyIntoField(slots_[std::size_t(used - 1)], name);
    SetUsed(used);
}

std::vector<std::string> NameHistory::Entries() const {
    std::vector<std::string> out;
    const int n = used();
    // Newest first, with the slots' padding blanks trimmed.
    for (int i = n - 1; i >= 0; --i) {
        std::string s = slots_[std::size_t(i)];
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        out.push_back(s);
    }
    return out;
}

std::optional<std::string> NameHistory::Choose(Control* parent, const char* context) const {
    const auto names = Entries();
    // With no names no window is made.
    if (names.empty())
        return std::nullopt;
    Control* frame =
        WinCreateFramed("ClipBoard", kWinHidden, 0, kFrameBorder | kFrameTitle | kFrameCloseButton);
    auto* menu = new QuickMenu("");
    frame->context.explicit_string = context;
    menu->context.explicit_string = context;
    WinInsert(frame, menu);
    WinOpen(frame, parent);
    // Items written as they are: a typed name may hold the menu's item marks.
    menu->capacity = std::int16_t(std::max<std::size_t>(std::size_t(menu->capacity), names.size()));
    if (menu->buffer)
        for (std::size_t i = 0; i < names.size() && int(i) < menu->buffer->height(); ++i)
            QuickMenuItem(*menu, Point{0, std::int16_t(i)}, names[i].c_str(),
                          menu->buffer->width());
    const int chosen = WinRunModal(frame, true);
    frame->Destroy(3);
    // A result that is negative or past the names gives nullopt.
    if (chosen < 0 || std::size_t(chosen) >= names.size())
        return std::nullopt;
    return names[std::size_t(chosen)];
}

std::string HostPathOf(const std::string& dos_path) {
    const auto resolved = Pc().dos().paths().resolve(dos_path);
    // An empty string stands for a path the machine's DOS cannot resolve.
    return resolved.error ? std::string() : resolved.host;
}

std::string DosPathOf(const std::string& host_path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target = fs::weakly_canonical(host_path, ec);
    // An empty host path is refused even when it canonicalises without error.
    if (ec || host_path.empty())
        return {};
    const pc::DosPaths& paths = Pc().dos().paths();
    for (int d = 0; d < pc::DosPaths::kDrives; ++d) {
        if (paths.drive_root(d).empty())
            continue;
        const fs::path root = fs::weakly_canonical(paths.drive_root(d), ec);
        if (ec)
            continue;
        const fs::path rel = target.lexically_relative(root);
        // Drives whose root does not contain the target are skipped; the root itself gives ".",
        // which is then dropped, so it maps to "X:\".
        if (rel.empty() || *rel.begin() == "..")
            continue;
        std::string dos = std::string(1, char('A' + d)) + ":";
        for (const fs::path& part : rel)
            if (part != ".")
                dos += "\\" + pc::dos_name(part.string());
        if (dos.size() == 2)
            dos += "\\";
        // A name the code page cannot spell would lead elsewhere.
        const std::string back = HostPathOf(dos);
        // The DOS name is only returned when it leads back to the same host file; otherwise the
        // next drive is tried, and the first that works wins.
        if (back.empty() || !fs::equivalent(back, target, ec))
            continue;
        return dos;
    }
    return {};
}

namespace {

// The list of the dialog: a directory's entries or a library's members.
class EntryList : public ItemSource {
public:
    // start is the first entry whose name begins, case-blind, with current, else 0; last is 0 for
    // an empty list.
    void Fill(std::vector<FileEntry> list, const std::string& current) {
        entries = std::move(list);
        count = std::uint32_t(entries.size());
        first = 0;
        last = count ? count - 1 : 0;
        start = 0;
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (!current.empty() && Upper(entries[i].name).rfind(Upper(current), 0) == 0) {
                start = std::int32_t(i);
                break;
            }
    }
    int Text(std::uint32_t handle, CellBuffer& cells, int row, LongMenuRow&) override {
        if (handle >= entries.size()) {
            CellWrite(cells, 1, row, "???", 0, 0);
            return 4;
        }
        std::string text = EntryListText(entries[handle]);
        if (searching && std::int32_t(handle) == cursor)
            text = (prefix + std::string(12, '-')).substr(0, 12) + " ";
        CellWrite(cells, 1, row, text.c_str(), 0, 0);
        return 14;
    }
    int Current(std::uint32_t handle, int) override {
        // The cursor is recorded for Search and the 40-character status line is rewritten for the
        // entry.
        cursor = std::int32_t(handle);
        if (status && status->buffer && handle < entries.size()) {
            CellWrite(*status->buffer, 0, 0, EntryStatusText(entries[handle]).c_str(),
                      status->attribute, 40);
            WinInvalidate(status, nullptr);
        }
        return 1;
    }
    void FilterEvent(Event& event, std::int32_t& at, LongMenu& list) override {
        // The base handler runs first; only key events it left unconsumed are seen here.
        ItemSource::FilterEvent(event, at, list);
        if (event.type != kEvKey || event.consumed)
            return;
        const std::uint16_t key = event.key;
        // The input line ended on an Alt letter: the letter that follows
        // starts a search.
        if (key == kKeyAltDone) {
            Search(true, "", at, list);
            event.consumed = 1;
            return;
        }
        // Backspace drops the last search letter; an empty prefix keeps the search on without
        // moving the cursor.
        if (searching && key == 8) {
            std::string shorter = prefix;
            if (!shorter.empty())
                shorter.pop_back();
            Search(true, shorter, at, list);
            event.consumed = 1;
            return;
        }
        if (key >= 33 && key <= 127) {
            event.consumed = 1;
            if (!searching) {
                // Typing starts a new name on the input line.
                KeyPushBack(key);
                action = 2;
                chosen_at = at;
                return;
            }
            if (prefix.size() >= kSearchMax)
                return;
            // Letters are upper-cased to match Upper(name); when no entry matches, Search leaves
            // the prefix unchanged and a beep follows.
            if (!Search(true, prefix + Up(char(key)), at, list))
                ErrorBeep();
            return;
        }
        // Any other key ends the search before the list handles it.
        if (searching)
            Search(false, "", at, list);
        if (key == 13 || key == 9 || key == 27) {
            // Only Enter on a real entry chooses it; Tab, Esc and Enter on an empty list go back
            // to the input line.
            action = key == 13 && at >= 0 && std::size_t(at) < entries.size() ? 1 : 2;
            chosen_at = at;
            event.consumed = 1;
        }
    }

    // Takes the search text when some entry begins with it (the cursor then
    // on the first such), and shows it; false when none does.
    bool Search(bool on, const std::string& text, std::int32_t& at, LongMenu& list) {
        if (on && !text.empty()) {
            std::size_t i = 0;
            // text is already upper case, so only the entry names are upper-cased for the
            // comparison.
            while (i < entries.size() && Upper(entries[i].name).rfind(text, 0) != 0)
                ++i;
            if (i == entries.size())
                return false;
            at = std::int32_t(i);
        }
        // On failure the function returned above, so the earlier prefix and cursor stay.
        searching = on;
        prefix = on ? text : std::string();
        cursor = at;
        // Redraws the marks so the prefix row shows at once.
        LongMenuRefreshMarks(list);
        return true;
    }

    // The longest search prefix; further letters are ignored.
    static constexpr std::size_t kSearchMax = 25;
    std::vector<FileEntry> entries;
    bool searching = false; // a search is pending: typed keys go to it
    std::string prefix;
    mostrel::Text* status = nullptr;
    std::int32_t start = 0, cursor = -1, chosen_at = -1;
    int action = 0; // 1 an entry chosen, 2 back to the input line
};

struct Flavour {
    bool library = false;
    std::string start_directory, ext;
    std::string remembered; // the directory left by ".."
    NameHistory history;

    Normalised Normalise(const std::string& edited, const std::string& previous,
                         bool keep_blanks = false) {
        // Members are matched in upper case with blanks removed, the extension upper-cased too.
        if (library) {
            Normalised n;
            for (char c : edited)
                if (c != ' ')
                    n.path += Up(c);
            if (n.path.find('.') == std::string::npos)
                n.path += "." + Upper(ext);
            // Only "*" makes a member name a list; the name then scans the library.
            n.single = n.path.find('*') == std::string::npos;
            // Cut to the library's twelve characters the name would lose its
            // extension and another member's name could come of it.
            if (n.path.size() >= kLibNameSize) {
                char shown[31];
                StrEllipsis(shown, n.path.c_str(), sizeof shown - 1);
                ErrorBox(nullptr, "NameLong", shown, int(kLibNameSize - 1));
                n.too_long = true;
                n.single = false;
            }
            return n;
        }
        Normalised n = NormaliseName(edited, start_directory, ext, DosCurrentDrive(),
                                     DosDriveDirectory, DosDriveExists, keep_blanks);
        // A bad drive or too deep a path puts back the previous path and clears single, so the
        // previous list is shown again.
        if (n.bad_drive >= 0) {
            ErrorBox(nullptr, "ErrDisk", n.bad_drive);
            n.path = previous;
            n.single = false;
        } else if (n.too_deep) {
            char shown[31];
            StrEllipsis(shown, edited.c_str(), sizeof shown - 1);
            ErrorBox(nullptr, "NameLong", shown, kPathMax);
            n.path = previous;
            n.single = false;
        }
        return n;
    }
    Window* frame = nullptr;

    // A file named in a folder that is not there (or that the machine cannot
    // name) could be neither opened nor written: the name is refused with
    // the error for it and may be typed again.
    bool Reachable(const std::string& path) const {
        // Member names are not checked here.
        if (library)
            return true;
        const auto resolved = Pc().dos().paths().resolve(path);
        if (!resolved.error)
            return true;
        // The drive reported is the named one, 0-based, or the current drive when the path names
        // none.
        if (resolved.error == pc::dos_error::kInvalidDrive)
            ErrorBox(nullptr, "ErrDisk", HasDrive(path) ? Up(path[0]) - 'A' : DosCurrentDrive());
        else
            ErrorBox(nullptr, "ErrFiles");
        return false;
    }

    std::vector<FileEntry> Scan(const std::string& path) {
        if (library) {
            std::vector<FileEntry> members;
            PictureLibrary* lib = CurrentLibrary();
            if (!lib)
                return members;
            // The library's mask is set for the scan and restored afterwards, so other users of
            // the library keep theirs.
            const std::string saved = lib->mask;
            lib->mask = path.empty() ? "*" : path;
            // Move(0, true) gives the first member and Move(1, false) each next; a negative result
            // ends the list.
            for (int r = lib->Move(0, true); r >= 0; r = lib->Move(1, false))
                members.push_back(lib->entry());
            lib->mask = saved;
            return members;
        }
        // frame must be set before the first scan, since the "MaxFile" limit is read from its
        // context.
        const int max_file = RsrInt(&frame->context, nullptr, "MaxFile");
        DirScanResult r = DirScan(path, max_file > 0 ? max_file : 10);
        // In the selector's own words: elsewhere "TooMany" counts pictures.
        if (r.too_many)
            ErrorBox(frame, "TooMany");
        else if (r.missing)
            ErrorBox(nullptr, "ErrFiles");
        return r.entries;
    }
};

void RunUntil(Control* frame, Window* input, const std::function<bool()>& done) {
    // A loop of its own: when the user is gone it is left as with Esc.
    CursorPush();
    while (!done()) {
        Event event;
        EventGet(event);
        // A press on the input line takes the user back to it, as Tab does.
        if (event.type == kEvMouseDown && RectContains(input->rect, Point{event.x, event.y}))
            event = Event{.type = kEvKey, .key = 9};
        frame->HandleEvent(event);
    }
    CursorPop();
}

int FileDialog(Flavour& f, std::string& result, const char* title) {
    // Without a display nothing is shown and 0 is returned.
    if (!Display())
        return 0;
    Control* frame = WinCreateFramed(f.library ? "LibName" : "FileName", kWinHidden, kCtlNoResize,
                                     kFrameBorder | kFrameTitle | kFrameCloseButton);
    auto* input = new mostrel::Text("Input", 0, kDockTop);
    auto* status = new mostrel::Text("Status", kWinPassive | kWinDisabled, kDockTop);
    EntryList source;
    source.status = status;
    LongMenu* list = LongMenuNew("List", &source);
    ScrollAttachV(frame);
    WinInsert(frame, input);
    WinInsert(frame, status);
    WinInsert(frame, list);
    WinGiveContext(frame, title);
    // The library flavour never loads the history, so its slots stay empty and Add returns at
    // once.
    const int hot_key = f.library ? -32767 : f.history.Init(16);
    f.frame = frame;

    // The fallback path for a first name that fails to normalise; the library has none.
    std::string previous = f.library ? std::string() : std::string("C:\\*.") + f.ext;
    Normalised current = f.Normalise(result.empty() ? "*" : result, previous);
    std::string path = current.path;
    bool listed = false; // the path was made by going through the list
    auto rescan = [&] {
        // A member named on the line is the one the list starts on.
        const bool member = f.library && current.single;
        // A single member named on the line scans all members and starts the list on it; otherwise
        // the list starts on the folder left by "..", used once.
        source.Fill(f.Scan(f.library ? (member ? std::string("*") : current.path) : path),
                    member ? current.path : f.remembered);
        f.remembered.clear();
        source.searching = false;
        source.prefix.clear();
        // No entry described until the list has one current.
        if (status->buffer) {
            CellFill(*status->buffer, status->attribute, ' ', nullptr);
            WinInvalidate(status, nullptr);
        }
        // The reported handle is reset so that the next current entry is described.
        list->reported = kNoHandle;
        list->Update();
        LongMenuSetCursor(*list, source.start, true);
        WinInvalidate(list, nullptr);
    };
    WinOpen(frame, Display());
    WinShow(frame, 0);
    Display()->FocusChild(frame);
    rescan();

    // The input line ends at a press anywhere else; where it was is kept.
    struct Press {
        Point at{};
        bool seen = false;
    } press;
    // Records where the last left-button press fell, so that an input line ended by a press can
    // tell whether it was on the list.
    EventHook watch(
        "SelPress",
        [](Event& event, EventHook& hook) {
            if (event.type == kEvMouseDown && event.button == 1) {
                auto* p = static_cast<Press*>(hook.data);
                p->at = Point{event.x, event.y};
                p->seen = true;
            }
        },
        &press);

    int ok = 0;
    bool into_list = false, running = true;
    auto chosen = [&](const std::string& name) {
        result = name;
        ok = 1;
        running = false;
    };
    while (running) {
        if (!into_list) {
            frame->FocusChild(input);
            std::string shown = f.library ? current.path : path;
            shown.resize(kPathMax, ' ');
            // EditLine writes into a buffer one longer than the shown width; it is cut back and
            // trailing blanks removed.
            std::string edited(kPathMax + 1, ' ');
            press.seen = false;
            const int key = EditLine(*input, shown.c_str(), edited.data(), nullptr);
            edited.resize(kPathMax);
            edited.erase(edited.find_last_not_of(' ') + 1);
            if (key == 0 && press.seen && RectContains(list->rect, press.at)) {
                // A press on the list leaves the line for the list, at the row pressed.
                into_list = true;
                const Point cell = TextPointToCell(*list, press.at);
                // The row pressed is turned into an item: top_item plus the rows below top_row;
                // the cursor only moves when that row is fully shown and the item exists.
                const std::int64_t item = std::int64_t(list->top_item) + cell.y - list->top_row;
                if (cell.y >= list->top_row && cell.y < list->top_row + list->Fully() &&
                    item < std::int64_t(source.count)) {
                    LongMenuSetCursor(*list, std::int32_t(item), false);
                    // The row the passive cursor was painted on is drawn again too.
                    WinInvalidate(list, nullptr);
                }
            } else if (key == 27 || key == 0) {
                running = false;
            } else if (key == hot_key) {
                if (const auto name = f.history.Choose(frame, title)) {
                    // The chosen name is shown on the line at the next pass; it is not opened
                    // until Enter.
                    path = *name;
                    listed = false;
                }
            } else if (key == 13) {
                // Only a name that differs, case-blind, from the current path is added to the
                // history.
                if (Upper(edited) != Upper(path))
                    f.history.Add(edited);
                // A path the list made, taken as it stands, keeps the blanks
                // of its long names; typed names lose theirs.
                current = f.Normalise(edited, path, listed && edited == path);
                listed = false;
                if (current.too_long) {
                    // Back to the line, the name there to be shortened.
                    path = current.path = edited;
                    continue;
                }
                path = current.path;
                if (current.single && !f.Reachable(path)) {
                    // The list stays as it was; the line holds the name.
                    continue;
                }
                if (current.single) {
                    chosen(path);
                } else {
                    rescan();
                    into_list = true;
                }
            } else {
                into_list = true;
                if (key == 258)
                    EventPut(Event{.type = kEvKey, .key = 258});
            }
            continue;
        }
        // The list: entering directories until a file is chosen or the
        // input line is wanted back.
        frame->FocusChild(list);
        source.action = 0;
        RunUntil(frame, input, [&] { return source.action != 0; });
        into_list = false;
        // Action 2 returns to the input line; only action 1 chose an entry.
        if (source.action != 1)
            continue;
        const FileEntry entry = source.entries[std::size_t(source.chosen_at)];
        if (f.library) {
            chosen(entry.name);
            continue;
        }
        const DirStep step = DirEnter(path, entry);
        if (step.path.size() > std::size_t(kPathMax)) {
            // A long name deep down would make a path this DOS cannot take:
            // refused, never cut to another file's name.
            char shown[31];
            StrEllipsis(shown, entry.name.c_str(), sizeof shown - 1);
            ErrorBox(nullptr, "NameLong", shown, kPathMax);
            into_list = true;
            continue;
        }
        path = step.path;
        listed = true;
        // The folder just left becomes remembered, so the parent's list starts on it.
        f.remembered = step.left;
        if (step.file) {
            chosen(path);
        } else {
            rescan();
            into_list = true;
        }
    }
    // ok is 1 only when chosen ran; every other way out leaves 0.
    WindowDestroy(frame);
    return ok;
}

} // namespace

int ChooseFile(const std::string& start_directory, const std::string& default_ext,
               std::string& result, const char* title) {
    Flavour f;
    f.start_directory = start_directory;
    // An empty extension lets every extension match.
    f.ext = default_ext.empty() ? "*" : default_ext;
    return FileDialog(f, result, title);
}

int ChooseMember(std::string& result, const char* title) {
    // Without a current library no dialog is shown.
    if (!CurrentLibrary())
        return 0;
    Flavour f;
    f.library = true;
    f.ext = "mzl";
    return FileDialog(f, result, title);
}

// Returns -1 when the dialog was left or extraction failed, 0 when the name was not found in the
// library, 1 when the member was written to target.
int FetchMember(std::string& name, const char* title, const std::string& target) {
    if (!ChooseMember(name, title))
        return -1;
    PictureLibrary* lib = CurrentLibrary();
    if (!lib || lib->SeekAny(name) != 1)
        return 0;
    if (lib->Extract(target) != 0) {
        ErrorBox(nullptr, "LibBad");
        return -1;
    }
    return 1;
}

std::optional<std::string> PickFile(const std::string& start_directory,
                                    const std::string& default_ext, const char* title) {
    std::string name;
    if (!ChooseFile(start_directory, default_ext, name, title))
        return std::nullopt;
    // The DOS name is turned into the host's; a name the machine cannot resolve counts as no
    // choice.
    std::string host = HostPathOf(name);
    if (host.empty())
        return std::nullopt;
    return host;
}

} // namespace mostrel::editor
