#pragma once
// Picture libraries: one ".kvl" file holding many picture files as members, in
// a chain sorted by name. Records are only ever appended; deleting or replacing
// a member unlinks its record and leaves its bytes. The file is read whole and
// checked when opened; every change writes it whole again through a temporary
// file renamed over it, so a failed write leaves the old library as it was.
// The key byte only obscures member data; it protects nothing.
#include <cstdint>
#include <string>
#include <vector>

#include "editor/prim.h"
#include "mostrel/stream.h"

namespace mostrel::editor {

inline constexpr char kLibrarySignature[] = "Archive file. Version 1.1. (C)Kavrel";
// Byte layout of the file; all numbers little-endian.
constexpr int kLibSignatureSize = 37;
constexpr int kLibHeaderSize = 12;  // first, last (32-bit), additions, count (16-bit)
constexpr int kLibFileStart = kLibSignatureSize + kLibHeaderSize;
constexpr int kLibNameSize = 13;
constexpr int kLibEntrySize = 22;   // name, attribute, size, time, date
constexpr int kLibRecordSize = 8 + kLibEntrySize;
static_assert(sizeof(kLibrarySignature) == kLibSignatureSize);
static_assert(kLibFileStart == 49);
static_assert(kLibNameSize + 1 + 4 + 2 + 2 == kLibEntrySize);
static_assert(kLibRecordSize == 30);
// The key of every library the editor opens.
constexpr std::uint8_t kLibraryKey = 0x5A;
// Larger files are refused when opened.
constexpr std::int64_t kLibraryMaxBytes = 64L << 20;

// A directory entry, also a member's entry.
struct DirEntry {
    char name[kLibNameSize] = {};
    std::uint8_t attribute = 0; // 0x10 directory, 0x08 volume label
    std::uint32_t size = 0;
    std::uint16_t time = 0; // DOS: hours 11-15, minutes 5-10, two seconds 0-4
    std::uint16_t date = 0; // DOS: years since 1980 9-15, month 5-8, day 0-4
};

// Scanning both from the left (blanks in the name ignored): "?" takes one
// character, "*" takes name characters up to the mask's next character.
bool LibMaskMatch(const char* name, const char* mask);
// Blanks removed, upper case, at most 12 characters, a trailing "." removed.
std::string LibMemberName(const std::string& name);

class PictureLibrary {
public:
    struct Header {
        std::int32_t first = -1, last = -1;
        std::uint16_t additions = 0;
        std::int16_t count = 0;
    };

    // Opens the file, creating it when missing; unusable() tells whether it worked.
    PictureLibrary(const std::string& path, const std::string& directory, std::uint8_t key);
    ~PictureLibrary();
    PictureLibrary(const PictureLibrary&) = delete;
    PictureLibrary& operator=(const PictureLibrary&) = delete;

    bool usable() const { return handle_ >= 0; }
    const Header& header() const { return header_; }
    const std::string& path() const { return path_; }
    // Why the file was refused (empty when usable).
    const std::string& refusal() const { return refusal_; }

    std::string mask = "*.*";
    std::string directory; // where Extract puts members without a target

    // The cursor member's entry, its offset (-1: none), its index among the
    // members that match the mask.
    const DirEntry& entry() const { return entry_; }
    std::int32_t cursor() const { return cursor_ >= 0 ? chain_[std::size_t(cursor_)] : -1; }
    int index() const { return match_index_; }

    // Moves by n matching members; from_end starts before the first (n > 0)
    // or after the last (n < 0); n = 0 from the end goes to the first.
    // The new index, -1 when the steps are not possible (the cursor stays).
    int Move(int n, bool from_end);
    int SeekAny(const std::string& name);
    // 1 on the member of that name; 0 next to where it would be.
    int Seek(const std::string& name);
    int GoTo(int index);
    // 0 done, -1 no member, -3 target not created, -4 data not copied.
    int Extract(const std::string& target);
    int Delete();
    int Rename(const std::string& name);
    int Backup();
    int SeekBackup(const std::string& name);
    int RestoreBackup(const std::string& name);
    // Adds (or replaces) a member with these bytes, dated now: 0, -1 for an
    // empty name, -100 when the library could not be written.
    int AddMember(const std::string& name, const std::vector<std::uint8_t>& data);
    // The same with a file's bytes: -1 when it cannot be read.
    int AddFile(const std::string& name, const std::string& source, bool delete_source);
    // The cursor member's data, decoded.
    std::vector<std::uint8_t> MemberData() const;

    // The file as it stands (for tests and the fuzz target).
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    // Checks a library's bytes: empty when sound, else the reason.
    static std::string Check(const std::vector<std::uint8_t>& bytes);

private:
    void Refuse(const std::string& why);
    bool Commit(const std::vector<std::uint8_t>& bytes);
    void Rechain();
    void LoadEntry();
    void SetCursor(int chain_index);
    int MatchIndexOf(int chain_index) const;
    bool Matches(int chain_index) const;
    std::string NameAt(std::int32_t offset) const;
    int Relink(std::vector<std::uint8_t>& bytes, std::int32_t offset, const std::string& name);

    std::string path_;
    std::string refusal_;
    int handle_ = -1;
    std::uint8_t key_ = 0;
    Header header_;
    std::vector<std::uint8_t> bytes_;
    std::vector<std::int32_t> chain_; // record offsets in name order
    int cursor_ = -1;                 // index into chain_
    int match_index_ = -1;
    DirEntry entry_;
    std::int32_t backup_ = -1;
};

struct LibMemberBytes {
    std::vector<std::uint8_t> data;
};
// An input stream over the cursor member's data.
class LibMemberInStream : private LibMemberBytes, public MemoryInStream {
public:
    explicit LibMemberInStream(const PictureLibrary& library);
};

// The current library of the editor: null when none is open.
PictureLibrary* CurrentLibrary();
// Opens the library (created when missing) and makes it current: 1; 0 when the
// name begins with a blank or a changed picture of the old library was not
// let go; -1 when the file is no usable library. The old one stays on both.
int LibraryOpen(const std::string& name);
void LibraryClose();

// "_OpenLib": a library chosen in the file selector becomes current.
void CmdOpenLib();

} // namespace mostrel::editor
