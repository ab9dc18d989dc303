// Picture libraries.
#include "editor/library.h"

#include <sys/file.h>
#include <sys/stat.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>
#include <utime.h>

#include "../toolkit/src/host_file.h"
#include "editor/file_selector.h"
#include "editor/main_loop.h"
#include "editor/picture_file.h"
#include "editor/slots.h"
#include "editor/view.h"
#include "editor/prim.h"
#include "mostrel/messages.h"
#include "mostrel/resource.h"
#include "mostrel/string_routines.h"
#include "pc/dos_services.h"

namespace mostrel::editor {

namespace {

// The header follows the signature: the first and last record offsets (32 bits each), then
// additions and count (16 bits each). The static_asserts below tie these offsets to kLibFileStart
// and kLibRecordSize, so the two layouts cannot drift apart.
constexpr int kFirstAt = kLibSignatureSize, kLastAt = kFirstAt + 4, kAdditionsAt = kLastAt + 4,
              kCountAt = kAdditionsAt + 2;
// Within a record.
constexpr int kPrevAt = 0, kNextAt = 4, kNameAt = 8, kAttrAt = kNameAt + kLibNameSize,
              kSizeAt = kAttrAt + 1, kTimeAt = kSizeAt + 4, kDateAt = kTimeAt + 2;
// With a 37-byte signature, first sits at 37, last at 41, additions at 45 and count at 47. The
// header therefore ends at 49, which is the lowest offset a record may start at.
static_assert(kCountAt + 2 == kLibFileStart);
// Record layout: prev at 0, next at 4, name from 8 to 20, attribute at 21, size at 22, time at 26
// and date at 28, ending at 30.
static_assert(kDateAt + 2 == kLibRecordSize);

// Reads little-endian, lowest byte first, with no bounds check, so the caller must know that at +
// 4 fits in b. For example, bytes 31 00 00 00 (hex) read as 49.
std::uint32_t Get32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}
// Little-endian like Get32; the caller must know that at + 2 fits in b.
std::uint16_t Get16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::uint16_t(b[at] | b[at + 1] << 8);
}
// Writes the lowest byte first into bytes that must already exist; callers size or resize the
// buffer before writing.
void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}
void Put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
    b[at] = std::uint8_t(v);
    b[at + 1] = std::uint8_t(v >> 8);
}

// The fields are stored unsigned. first, last and count are reinterpreted as signed, so an
// all-ones link reads as -1, the "no record" marker.
PictureLibrary::Header ReadHeader(const std::vector<std::uint8_t>& b) {
    PictureLibrary::Header h;
    h.first = std::int32_t(Get32(b, kFirstAt));
    h.last = std::int32_t(Get32(b, kLastAt));
    h.additions = Get16(b, kAdditionsAt);
    h.count = std::int16_t(Get16(b, kCountAt));
    return h;
}

// The inverse of ReadHeader: a -1 link is written as four 0xFF bytes.
void WriteHeader(std::vector<std::uint8_t>& b, const PictureLibrary::Header& h) {
    Put32(b, kFirstAt, std::uint32_t(h.first));
    Put32(b, kLastAt, std::uint32_t(h.last));
    Put16(b, kAdditionsAt, h.additions);
    Put16(b, kCountAt, std::uint16_t(h.count));
}

// The signature plus a default header (first = last = -1, count 0), which WalkChain accepts as a
// sound library with no members.
std::vector<std::uint8_t> NewLibrary() {
    std::vector<std::uint8_t> b(kLibFileStart);
    std::memcpy(b.data(), kLibrarySignature, kLibSignatureSize);
    WriteHeader(b, PictureLibrary::Header{});
    return b;
}

// The record offsets of a sound chain in name order; empty with a reason otherwise.
std::vector<std::int32_t> WalkChain(const std::vector<std::uint8_t>& b, std::string& why) {
    std::vector<std::int32_t> chain;
    if (b.size() < std::size_t(kLibFileStart) ||
        std::memcmp(b.data(), kLibrarySignature, kLibSignatureSize) != 0) {
        why = "not a library";
        return chain;
    }
    const auto h = ReadHeader(b);
    // Emptiness must agree across all three fields: no members exactly when first and last are
    // both -1 and count is 0. For example, first = -1 with count = 2 is refused.
    if (h.count < 0 || (h.first == -1) != (h.last == -1) || (h.first == -1) != (h.count == 0)) {
        why = "bad header";
        return chain;
    }
    std::int32_t prev = -1;
    std::string prev_name;
    // Follows next links from first. Refusing a link once count records are already chained bounds
    // the walk, so a cycle of links cannot loop forever.
    for (std::int32_t at = h.first; at != -1;) {
        // The record must begin after the header and its 30 bytes must fit wholly in the buffer
        // before any field of it is read.
        if (at < kLibFileStart || std::size_t(at) + kLibRecordSize > b.size() ||
            chain.size() >= std::size_t(h.count)) {
            why = "bad member link";
            return {};
        }
        const auto rec = std::size_t(at);
        const char* name = reinterpret_cast<const char*>(&b[rec + kNameAt]);
        // The name field is read up to its 13 bytes. An empty name, or one that fills all 13
        // without a zero, is refused below.
        const std::size_t len = strnlen(name, kLibNameSize);
        // Summed in 64 bits, so a size field near 4 GiB cannot wrap before it is compared with the
        // buffer size.
        const std::uint64_t end = rec + kLibRecordSize + std::uint64_t(Get32(b, rec + kSizeAt));
        // Each record's prev must name the record visited just before it (-1 for the first), so
        // back links and forward links agree.
        if (std::int32_t(Get32(b, rec + kPrevAt)) != prev || len == kLibNameSize || len == 0 ||
            end > b.size()) {
            why = "bad member record";
            return {};
        }
        std::string n(name, len);
        if (!chain.empty() && !(prev_name < n)) { // std::string compares bytes unsigned
            why = "members out of order";
            return {};
        }
        chain.push_back(at);
        prev = at;
        prev_name = std::move(n);
        at = std::int32_t(Get32(b, rec + kNextAt));
    }
    // The walk must stop after exactly count records, on the record the header calls last.
    if (chain.size() != std::size_t(h.count) || prev != h.last) {
        why = "member count does not match";
        return {};
    }
    // Each member's record and data stand apart from every other's.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> spans;
    // Each span runs from the record's start to the end of its data, half-open.
    for (const std::int32_t at : chain) {
        const auto rec = std::size_t(at);
        spans.emplace_back(rec, rec + kLibRecordSize + std::uint64_t(Get32(b, rec + kSizeAt)));
    }
    // Once sorted by start, any span that begins before its predecessor ends overlaps it. For
    // example, a record at 49 holding 20 bytes spans [49,99), so a record at 80 is refused.
    std::sort(spans.begin(), spans.end());
    for (std::size_t i = 1; i < spans.size(); ++i)
        if (spans[i].first < spans[i - 1].second) {
            why = "members overlap";
            return {};
        }
    // An empty chain with why left empty means a sound library with no members.
    return chain;
}

// Each record's links and the header's ends from the chain order.
void WriteLinks(std::vector<std::uint8_t>& b, const std::vector<std::int32_t>& chain) {
    // additions is kept from the existing header; only first, last and count are rewritten.
    auto h = ReadHeader(b);
    h.first = chain.empty() ? -1 : chain.front();
    h.last = chain.empty() ? -1 : chain.back();
    h.count = std::int16_t(chain.size());
    WriteHeader(b, h);
    // Every record in the chain is relinked in vector order. Records left out are no longer
    // reachable, but their bytes stay. For example, chain {49, 120} gives 49 prev -1 next 120, and
    // 120 prev 49 next -1.
    for (std::size_t i = 0; i < chain.size(); ++i) {
        const auto rec = std::size_t(chain[i]);
        Put32(b, rec + kPrevAt, std::uint32_t(i ? chain[i - 1] : -1));
        Put32(b, rec + kNextAt, std::uint32_t(i + 1 < chain.size() ? chain[i + 1] : -1));
    }
}

// at must be a valid record offset; the name stops at the first zero or after 13 bytes.
std::string RecordName(const std::vector<std::uint8_t>& b, std::int32_t at) {
    const char* name = reinterpret_cast<const char*>(&b[std::size_t(at) + kNameAt]);
    return std::string(name, strnlen(name, kLibNameSize));
}

// The field is zeroed and at most 12 bytes are copied, so a zero always ends the name and
// WalkChain's length check accepts it.
void SetRecordName(std::vector<std::uint8_t>& b, std::int32_t at, const std::string& name) {
    std::memset(&b[std::size_t(at) + kNameAt], 0, kLibNameSize);
    std::memcpy(&b[std::size_t(at) + kNameAt], name.data(), std::min<std::size_t>(name.size(), 12));
}

// Where a name goes in a chain: the first member whose name is not smaller.
std::size_t InsertPlace(const std::vector<std::uint8_t>& b, const std::vector<std::int32_t>& chain,
                        const std::string& name) {
    // The chain is sorted, so this counts the smaller names; an equal name is placed before the
    // existing one.
    std::size_t i = 0;
    while (i < chain.size() && RecordName(b, chain[i]) < name)
        ++i;
    return i;
}

// The current local time, converted to the DOS time and date words stored in a record.
void DosNow(std::uint16_t& time, std::uint16_t& date) {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    time = pc::dos_time(t);
    date = pc::dos_date(t);
}

// Owns the editor's current library; CurrentLibrary hands out only a raw pointer to it.
std::unique_ptr<PictureLibrary> gCurrent;

} // namespace

bool LibMaskMatch(const char* name, const char* mask) {
    // Letters are compared without regard to case, through unsigned char so bytes above 127 are
    // valid for toupper.
    auto up = [](char c) { return char(std::toupper(static_cast<unsigned char>(c))); };
    const char* n = name;
    const char* m = mask;
    auto skip_blanks = [&] {
        while (*n == ' ')
            ++n;
    };
    // Blanks in the name are skipped at the start and after every consumed character, so a name
    // "AB C" matches the mask "ABC".
    skip_blanks();
    while (*m) {
        // A star advances through the name up to a character equal to the mask's next one, without
        // consuming it. If the star is last, stop is the terminator and the scan runs to the end.
        // With "PIC.KVL" and "*.*", the first star stops at ".", the dot matches, and the last
        // star takes "KVL".
        if (*m == '*') {
            const char stop = m[1];
            while (*n && up(*n) != up(stop)) {
                ++n;
                skip_blanks();
            }
            ++m;
            continue;
        }
        // The name is used up while mask characters remain; the final test then accepts only a
        // lone trailing star.
        if (!*n)
            break;
        if (*m != '?' && up(*m) != up(*n))
            return false;
        ++m;
        ++n;
        skip_blanks();
    }
    // The whole name must be consumed. For example, "AB" against "A?C" stops at "C" with the name
    // ended, so the result is false.
    return !*n && (!*m || (m[0] == '*' && !m[1]));
}

// The cut to 12 comes before the trailing dot is dropped. For example, "ABCDEFGHIJK.X" keeps
// "ABCDEFGHIJK." and then becomes "ABCDEFGHIJK"; "pic .kvl" becomes "PIC.KVL".
std::string LibMemberName(const std::string& name) {
    std::string out;
    for (char c : name)
        if (c != ' ' && out.size() < 12)
            out += char(std::toupper(static_cast<unsigned char>(c)));
    if (!out.empty() && out.back() == '.')
        out.pop_back();
    return out;
}

PictureLibrary::PictureLibrary(const std::string& path, const std::string& dir, std::uint8_t key)
    : directory(dir), path_(path), key_(key) {
    handle_ = hostfile::Open(path, O_RDWR | O_CLOEXEC);
    // A new file is made only when the plain open failed because the file does not exist; O_EXCL
    // makes that creation fail if the file appeared in between.
    const bool created = handle_ < 0 && errno == ENOENT;
    if (created)
        handle_ = hostfile::Open(path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC);
    if (handle_ < 0)
        {
        Refuse("cannot open");
        return;
    }
    // Locked while open; a file system without locks is used unlocked.
    if (::flock(handle_, LOCK_EX | LOCK_NB) != 0 && errno != EINVAL && errno != ENOLCK && errno != ENOTSUP)
        {
        Refuse("locked by another program");
        return;
    }
    if (created) {
        // Commit writes the empty library and also fills bytes_ and chain_. If it fails, the file
        // just created is removed.
        if (!Commit(NewLibrary())) {
            hostfile::Remove(path);
            {
        Refuse("cannot write");
        return;
    }
        }
        return;
    }
    struct stat st {};
    // The size is checked before anything is read, so an oversized file never gets a buffer.
    if (::fstat(handle_, &st) != 0 || st.st_size > kLibraryMaxBytes)
        {
        Refuse("too large");
        return;
    }
    std::vector<std::uint8_t> b(std::size_t(st.st_size));
    std::size_t got = 0;
    // pread from offset 0 copes with short reads. End of file or an error stops the loop, and the
    // buffer is cut to what arrived, leaving Check to judge it.
    while (got < b.size()) {
        const ssize_t n = ::pread(handle_, b.data() + got, b.size() - got, off_t(got));
        if (n <= 0)
            break;
        got += std::size_t(n);
    }
    b.resize(got);
    if (const std::string why = Check(b); !why.empty())
        {
        Refuse(why);
        return;
    }
    bytes_ = std::move(b);
    // Rechain builds chain_ and header_. Move(0, true) then sets the cursor to the first member
    // matching the mask, or leaves it at -1 when none matches.
    Rechain();
    Move(0, true);
}

PictureLibrary::~PictureLibrary() {
    if (handle_ >= 0)
        hostfile::Close(handle_);
}

void PictureLibrary::Refuse(const std::string& why) {
    if (handle_ >= 0)
        hostfile::Close(handle_);
    handle_ = -1;
    refusal_ = why;
    // count -1 and additions 0xFFFF mark a refused library in header(), and handle_ = -1 makes
    // usable() false.
    header_ = Header{-1, -1, 0xFFFF, -1};
    bytes_.clear();
    chain_.clear();
    cursor_ = match_index_ = -1;
}

std::string PictureLibrary::Check(const std::vector<std::uint8_t>& bytes) {
    std::string why;
    // Only the reason is kept; the chain itself is discarded.
    WalkChain(bytes, why);
    return why;
}

bool PictureLibrary::Commit(const std::vector<std::uint8_t>& b) {
    if (!WriteWholeFile(path_, b.data(), b.size()))
        return false;
    // The new file took the old one's place: hold the lock on it instead.
    const int fd = hostfile::Open(path_, O_RDWR | O_CLOEXEC);
    if (fd >= 0) {
        ::flock(fd, LOCK_EX | LOCK_NB);
        hostfile::Close(handle_);
        handle_ = fd;
    }
    // bytes_ changes only after a successful write, so a failed Commit leaves the in-memory
    // library, chain and cursor as they were.
    bytes_ = b;
    Rechain();
    return true;
}

// A buffer that fails WalkChain yields an empty chain. The cursor is clamped but entry_ and
// match_index_ are not reloaded, so callers follow with SetCursor. For example, with 3 members
// left and cursor 3, the cursor becomes 2; with none, it becomes -1.
void PictureLibrary::Rechain() {
    std::string why;
    chain_ = WalkChain(bytes_, why);
    header_ = ReadHeader(bytes_);
    if (cursor_ >= int(chain_.size()))
        cursor_ = int(chain_.size()) - 1;
}

std::string PictureLibrary::NameAt(std::int32_t offset) const {
    return RecordName(bytes_, offset);
}

// i is an index into chain_, not a match index.
bool PictureLibrary::Matches(int i) const {
    return LibMaskMatch(NameAt(chain_[std::size_t(i)]).c_str(), mask.c_str());
}

// Counts the matching members before i, testing the mask each time. For example, if chain indices
// 0, 2 and 3 match, index 3 gives 2. The result is -1 for no cursor or a member the mask hides.
int PictureLibrary::MatchIndexOf(int i) const {
    if (i < 0 || !Matches(i))
        return -1;
    int k = 0;
    for (int j = 0; j < i; ++j)
        k += Matches(j);
    return k;
}

// Order matters: LoadEntry reads the cursor_ set here.
void PictureLibrary::SetCursor(int i) {
    cursor_ = i;
    match_index_ = MatchIndexOf(i);
    LoadEntry();
}

void PictureLibrary::LoadEntry() {
    entry_ = DirEntry{};
    if (cursor_ < 0)
        return;
    const auto rec = std::size_t(chain_[std::size_t(cursor_)]);
    // All 13 name bytes are copied, then the last is forced to zero so entry_.name is always a
    // terminated string.
    std::memcpy(entry_.name, &bytes_[rec + kNameAt], kLibNameSize);
    entry_.name[kLibNameSize - 1] = 0;
    entry_.attribute = bytes_[rec + kAttrAt];
    entry_.size = Get32(bytes_, rec + kSizeAt);
    entry_.time = Get16(bytes_, rec + kTimeAt);
    entry_.date = Get16(bytes_, rec + kDateAt);
}

// Only matching members count as steps. For example, with 5 members of which 1 and 3 match,
// Move(2, true) passes 0, 1, 2, 3 and lands on 3, returning match index 1.
int PictureLibrary::Move(int n, bool from_end) {
    if (!usable())
        return -1;
    const int size = int(chain_.size());
    // From the end, a forward move starts before the first member (-1) and a backward move starts
    // after the last (size).
    int at = from_end ? (n > 0 ? -1 : size) : cursor_;
    if (from_end && n == 0) {
        at = -1;
        n = 1;
    }
    const int step = n > 0 ? 1 : -1;
    for (int left = n > 0 ? n : -n; left > 0;) {
        at += step;
        // Running off either end returns before SetCursor, so the cursor stays where it was.
        if (at < 0 || at >= size)
            return -1;
        if (Matches(at))
            --left;
    }
    // Reached only with no steps taken: n = 0 not from the end, where at is the cursor, -1 when
    // there is none.
    if (at < 0 || at >= size)
        return -1;
    SetCursor(at);
    return match_index_;
}

int PictureLibrary::SeekAny(const std::string& name) {
    // "*.*" would pass over names without a dot.
    const std::string saved = mask;
    // A lone star runs to the end of any name, so every member matches while seeking.
    mask.assign(1, '*');
    const int r = Seek(name);
    mask = saved;
    // Recomputed against the restored mask, so the index is -1 when the member found is one the
    // real mask hides.
    match_index_ = MatchIndexOf(cursor_);
    return r;
}

int PictureLibrary::Seek(const std::string& name) {
    // Normalised like stored names, so "pic .kvl" finds "PIC.KVL".
    const std::string want = LibMemberName(name);
    int near = -1;
    for (int i = 0; i < int(chain_.size()); ++i) {
        if (!Matches(i))
            continue;
        // near ends on the first matching name that is not smaller, or on the last matching
        // member. For example, with A, C and E all matching and want = "D", the cursor lands on E
        // and 0 is returned.
        near = i;
        if (!(NameAt(chain_[std::size_t(i)]) < want))
            break;
    }
    if (near < 0) {
        SetCursor(-1);
        return 0;
    }
    SetCursor(near);
    return NameAt(chain_[std::size_t(near)]) == want;
}

int PictureLibrary::GoTo(int index) {
    if (index < 0)
        return 0;
    // index counts matching members only. When it is out of range, 0 is returned and the cursor
    // stays.
    for (int i = 0, k = 0; i < int(chain_.size()); ++i) {
        if (Matches(i) && k++ == index) {
            SetCursor(i);
            return 1;
        }
    }
    return 0;
}

std::vector<std::uint8_t> PictureLibrary::MemberData() const {
    if (cursor_ < 0)
        return {};
    // Relies on entry_ belonging to the current cursor; WalkChain checked at load time that this
    // span fits in bytes_.
    const auto start = std::size_t(chain_[std::size_t(cursor_)]) + kLibRecordSize;
    std::vector<std::uint8_t> data(bytes_.begin() + std::ptrdiff_t(start),
                                   bytes_.begin() + std::ptrdiff_t(start + entry_.size));
    // XOR with the key reverses the XOR applied in AddMember.
    for (auto& c : data)
        c ^= key_;
    return data;
}

int PictureLibrary::Extract(const std::string& target) {
    if (cursor_ < 0)
        return -1;
    // The directory is prepended as it stands, so it must end with its own separator.
    const std::string to = target.empty() ? directory + entry_.name : target;
    const auto data = MemberData();
    if (!WriteWholeFile(to, data.data(), data.size()))
        return -3;
    // The member's own date, unless it names none.
    if (const std::time_t when = pc::dos_local_time(entry_.date, entry_.time); when != std::time_t(-1)) {
        utimbuf times{};
        // Access and modification times both become the member's date. A failed utime still
        // returns 0.
        times.actime = times.modtime = when;
        ::utime(hostfile::HostPath(to).c_str(), &times);
    }
    return 0;
}

int PictureLibrary::Delete() {
    if (cursor_ < 0)
        return -1;
    // The work is done on copies, so a failed Commit leaves the library and cursor untouched.
    auto b = bytes_;
    auto chain = chain_;
    chain.erase(chain.begin() + cursor_);
    WriteLinks(b, chain);
    // The same index now holds the next member. Deleting the last moves to the one before; for
    // example, cursor 2 of 3 gives 1, and deleting the only member gives -1.
    const int next = cursor_ < int(chain.size()) ? cursor_ : cursor_ - 1;
    if (!Commit(b))
        return -100;
    SetCursor(next);
    return 0;
}

// Unlinks the record and links it in again at the place of its (new) name.
int PictureLibrary::Relink(std::vector<std::uint8_t>& b, std::int32_t offset, const std::string& name) {
    std::string why;
    std::vector<std::int32_t> chain;
    // The chain is taken from b, not chain_, so links the caller has just written in b are seen.
    for (auto at : WalkChain(b, why))
        if (at != offset)
            chain.push_back(at);
    SetRecordName(b, offset, name);
    const auto place = InsertPlace(b, chain, name);
    chain.insert(chain.begin() + std::ptrdiff_t(place), offset);
    WriteLinks(b, chain);
    // The moved record's index in the new chain.
    return int(place);
}

int PictureLibrary::Rename(const std::string& name) {
    if (cursor_ < 0)
        return -1;
    const std::string n = LibMemberName(name);
    if (n.empty())
        return -1;
    const std::int32_t self = chain_[std::size_t(cursor_)];
    auto b = bytes_;
    // A member that already has the new name goes.
    std::vector<std::int32_t> chain;
    for (auto at : chain_)
        if (at == self || RecordName(b, at) != n)
            chain.push_back(at);
    // The duplicate is unlinked in b first because Relink walks b. For example, with A, B and C,
    // renaming A to "C" drops the old C and leaves A at index 1, after B.
    WriteLinks(b, chain);
    const int place = Relink(b, self, n);
    if (!Commit(b))
        return -100;
    SetCursor(place);
    return 0;
}

int PictureLibrary::Backup() {
    if (cursor_ < 0)
        return -1;
    // The record's offset survives the rename, since Rename only relinks records.
    backup_ = chain_[std::size_t(cursor_)];
    return Rename(WithExtension(NameAt(backup_), "bak", true));
}

int PictureLibrary::SeekBackup(const std::string& name) {
    backup_ = -1;
    // backup_ is cleared first, so a failed seek leaves nothing for RestoreBackup. SeekAny finds
    // the member even when the mask hides it.
    if (SeekAny(name) != 1)
        return 0;
    Backup();
    return 1;
}

int PictureLibrary::RestoreBackup(const std::string& name) {
    if (backup_ < 0)
        return 0;
    const auto it = std::find(chain_.begin(), chain_.end(), backup_);
    // One restore per backup. A record no longer in the chain (deleted or replaced since) gives 0.
    backup_ = -1;
    if (it == chain_.end())
        return 0;
    SetCursor(int(it - chain_.begin()));
    return Rename(name) == 0;
}

int PictureLibrary::AddMember(const std::string& name, const std::vector<std::uint8_t>& data) {
    const std::string n = LibMemberName(name);
    if (n.empty() || !usable())
        return -1;
    // Refused with -2 before any copy is made when the grown file would exceed the size limit.
    if (bytes_.size() + kLibRecordSize + data.size() > std::size_t(kLibraryMaxBytes))
        return -2;
    auto b = bytes_;
    std::uint16_t time = 0, date = 0;
    DosNow(time, date);
    std::vector<std::int32_t> chain = chain_;
    std::int32_t rec = -1;
    for (auto at : chain)
        if (RecordName(b, at) == n)
            rec = at;
    // The in-place path rewrites the size field to the new, possibly smaller size. Any bytes
    // beyond it stay in the file, unreachable.
    if (rec >= 0 && data.size() <= Get32(b, std::size_t(rec) + kSizeAt)) {
        // Not larger: written over the old member in place.
    } else {
        auto h = ReadHeader(b);
        if (rec >= 0)
            chain.erase(std::find(chain.begin(), chain.end(), rec));
        // A new record always goes at the end of the file. For example, an empty 49-byte library
        // adding 100 bytes gets its record at 49 and grows to 179 bytes.
        rec = std::int32_t(b.size());
        b.resize(b.size() + kLibRecordSize + data.size());
        SetRecordName(b, rec, n);
        chain.insert(chain.begin() + std::ptrdiff_t(InsertPlace(b, chain, n)), rec);
        h.additions = std::uint16_t(h.additions + 1);
        // The header goes into b before WriteLinks, which rereads it, so the incremented additions
        // survives.
        WriteHeader(b, h);
        WriteLinks(b, chain);
    }
    const auto r = std::size_t(rec);
    // Both paths write the attribute, size, date and XORed data here.
    b[r + kAttrAt] = 0;
    Put32(b, r + kSizeAt, std::uint32_t(data.size()));
    Put16(b, r + kTimeAt, time);
    Put16(b, r + kDateAt, date);
    for (std::size_t i = 0; i < data.size(); ++i)
        b[r + kLibRecordSize + i] = data[i] ^ key_;
    if (!Commit(b))
        return -100;
    // The cursor is found again by offset, since Commit rebuilt chain_ in name order.
    SetCursor(int(std::find(chain_.begin(), chain_.end(), rec) - chain_.begin()));
    return 0;
}

int PictureLibrary::AddFile(const std::string& name, const std::string& source, bool delete_source) {
    // Only a regular file; one larger than a whole library cannot go in one.
    // A source that cannot be opened, for whatever reason, is told apart from
    // one that fails while it is read.
    const std::string host_source = hostfile::HostPath(source);
    // The descriptor serves only to tell an unopenable source (-1) from a read failure (-4), and
    // is closed at once.
    if (const int fd = host::open_regular(host_source, O_RDONLY | O_CLOEXEC); fd < 0)
        return -1;
    else
        ::close(fd);
    std::string bytes;
    bool longer = false;
    if (!host::read_regular(host_source, bytes, std::size_t(kLibraryMaxBytes), &longer))
        return -4;
    // longer reports a file beyond the library size limit, refused with -2.
    if (longer)
        return -2;
    const std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
    const int r = AddMember(name, data);
    // The source is removed only after the member was committed.
    if (r == 0 && delete_source)
        hostfile::Remove(source);
    return r;
}

LibMemberInStream::LibMemberInStream(const PictureLibrary& library)
    : LibMemberBytes{library.MemberData()}, MemoryInStream(data.data(), data.size()) {}

PictureLibrary* CurrentLibrary() {
    return gCurrent.get();
}

namespace {

// The open library's name, kept among the resources so that the user
// configuration opens it again at the next start; blanks for none.
void RememberLibrary(const std::string& name) {
    // A missing resource leaves nothing remembered.
    char* field = RsrStr(nullptr, "Prims", "LibName");
    if (!field)
        return;
    // A name cut to the field would name another file, which the next start
    // would create.
    // Relative to the current directory when that is shorter, as a name on
    // the current drive is kept.
    std::string kept;
    if (!name.empty()) {
        std::error_code ec;
        // The error codes are not examined; the shorter of the absolute and relative forms is
        // kept.
        const auto full = std::filesystem::absolute(name, ec).lexically_normal();
        const auto relative = full.lexically_relative(std::filesystem::current_path(ec));
        kept = full.string();
        if (!relative.empty() && relative.string().size() < kept.size())
            kept = relative.string();
    }
    // The field's current length is taken as its capacity. For example, a 20-character field with
    // a 25-character path gets the empty string.
    CopyIntoField(field, kept.size() <= std::strlen(field) ? kept : std::string());
}

} // namespace

int LibraryOpen(const std::string& name) {
    if (name.empty() || name[0] == ' ')
        return 0;
    // The library that is open already stays as it is: a second opening
    // would find it locked by this very program.
    std::error_code ec;
    // With an error code, a path that cannot be resolved compares as not equivalent, so it is
    // opened normally.
    if (gCurrent && std::filesystem::equivalent(hostfile::HostPath(name),
                                                hostfile::HostPath(gCurrent->path()), ec))
        return 1;
    auto lib = std::make_unique<PictureLibrary>(name, "", kLibraryKey);
    // When nothing is open, the remembered name is blanked so the next start does not try it
    // again. Returns -1 and keeps the current library.
    if (!lib->usable()) {
        if (!gCurrent)
            RememberLibrary("");
        return -1;
    }
    // The old library's pictures are saved (or given up) and closed first.
    if (gCurrent && Pics().slots) {
        for (PictureSlot& slot : *Pics().slots)
            if (slot.view && slot.from_library && SlotAskSave && SlotAskSave(slot) == 0)
                return 0;
        for (PictureSlot& slot : *Pics().slots)
            if (slot.view && slot.from_library && slot.view->parent)
                WindowDestroy(slot.view->parent);
    }
    // Replacing the pointer destroys the old library, which closes its file.
    gCurrent = std::move(lib);
    RememberLibrary(name);
    return 1;
}

void LibraryClose() {
    gCurrent.reset();
}


void CmdOpenLib() {
    std::string name;
    // False when the selector was left without a choice; nothing changes.
    if (!ChooseFile(".\\", "kvl", name, "OpenLib"))
        return;
    // Not silently: the old library staying would look like the new one.
    const std::string host = HostPathOf(name);
    if (host.empty() || LibraryOpen(host) < 0) {
        // Its own name: the box has no room for the folders.
        const std::size_t slash = name.find_last_of("\\:/");
        char shown[31];
        // Truncated to fit 30 characters in the buffer.
        StrEllipsis(shown, name.c_str() + (slash == std::string::npos ? 0 : slash + 1), sizeof shown - 1);
        ErrorBox(nullptr, "NotOpen", shown);
    }
    // The status line is rewritten on the next idle turn, whether or not the opening worked.
    Loop().status = 1;
}

} // namespace mostrel::editor
