/*
 * Serves DOS interrupt 21h calls on top of the host's POSIX services. interrupt dispatches on AH
 * to helpers that read their arguments from the registers and from guest memory, turn DOS paths
 * into host paths through DosPaths, and finish with r.fail(code) or a cleared carry flag. Shared
 * state includes a table mapping DOS handles to host file descriptors, the saved directory
 * searches keyed by an id stored in the DTA, the long-name search handles, the DTA address, the
 * memory blocks with the PSP and environment built at construction, and the last child's exit
 * status. Host errno values are translated to DOS codes by error_from_errno.
 */
#include "pc/dos_services.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

#include "core/codepage.h"
#include "host/clock.h"
#include "host/files.h"
#include "pc/memory.h"

extern char** environ;

namespace pc {

namespace {

using namespace dos_error;

// Any errno not listed below becomes access denied.
std::uint16_t error_from_errno(int e) {
    switch (e) {
    case ENOENT:
        return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return kPathNotFound;
    case EMFILE:
    case ENFILE:
        return kTooManyFiles;
    case EBADF:
        return kInvalidHandle;
    case ENOMEM:
        return kNoMemory;
    case E2BIG:
        return kBadEnvironment;
    case ENOEXEC:
        return kBadFormat;
    case EEXIST:
        return kFileExists;
    case EXDEV:
        return kNotSameDevice;
    case EAGAIN:
        return kLockViolation;
    // What DOS reports as critical errors (device not ready, write protection):
    // the critical-error handler makes these calls fail with code 2.
    case EIO:
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
    case EROFS:
        return kFileNotFound;
    default:
        return kAccessDenied;
    }
}

// localtime_r fills a local copy, so no shared static result is involved.
std::tm local(std::time_t t) {
    std::tm out{};
    localtime_r(&t, &out);
    return out;
}

// DOS wildcard match of a name against a pattern: '?' one character, '*' any run;
// "*.*" also matches names without a dot. ASCII letters match either case.
bool wildcard_match(std::string_view pattern, std::string_view name) {
    // Both catch-all patterns match every name, including names without a dot.
    if (pattern == "*.*" || pattern == "*")
        return true;
    // Backtracking matcher: star records the last '*' and mark the name position where its run
    // ends; on a mismatch the run takes one more character and matching resumes after the star.
    // "A*C" against "ABBC": '*' first takes nothing, 'C' fails on 'B' twice, then the run covers
    // "BB" and 'C' matches.
    std::size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() &&
            (pattern[p] == '?' || core::ascii_upper(pattern[p]) == core::ascii_upper(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    // Once the name is used up, trailing '*' and '?' match nothing, so "AB?" also matches "AB".
    while (p < pattern.size() && (pattern[p] == '*' || pattern[p] == '?'))
        ++p;
    // "NAME.*" and "NAME." match "NAME" too.
    if (pattern.substr(p) == ".*" || pattern.substr(p) == ".")
        return true;
    return p == pattern.size();
}

// DOS attribute bits as they appear in search records and in function 43h.
constexpr std::uint8_t kReadOnly = 0x01, kHidden = 0x02, kDirectory = 0x10, kArchive = 0x20;

// Directories carry the directory bit, everything else archive; read-only means the owner lacks
// write permission, and names with a leading dot are hidden except "." and "..".
std::uint8_t attributes_of(const struct stat& st, const std::string& name) {
    std::uint8_t a = S_ISDIR(st.st_mode) ? kDirectory : kArchive;
    if (!(st.st_mode & S_IWUSR))
        a |= kReadOnly;
    if (!name.empty() && name[0] == '.' && name != "." && name != "..")
        a |= kHidden;
    return a;
}

} // namespace

// Packs hour into bits 15-11, minute into 10-5 and seconds halved into 4-0: 13:45:30 gives 13<<11
// | 45<<5 | 15 = 0x6DAF.
std::uint16_t dos_time(const std::tm& t) {
    return std::uint16_t(t.tm_hour << 11 | t.tm_min << 5 | t.tm_sec / 2);
}
std::uint16_t dos_date(const std::tm& t) {
    // Years are counted from 1980 and clamped to the 7 bits available, so earlier times show as
    // year 0 and very late ones as 127.
    const int year = std::clamp(t.tm_year + 1900 - 1980, 0, 127);
    return std::uint16_t(year << 9 | (t.tm_mon + 1) << 5 | t.tm_mday);
}
// The inverse of dos_date and dos_time in local time; returns -1 for any date or time that does
// not exist.
std::time_t dos_local_time(std::uint16_t date, std::uint16_t time) {
    std::tm t{};
    t.tm_year = (date >> 9) + 80;
    t.tm_mon = ((date >> 5) & 15) - 1;
    t.tm_mday = date & 31;
    t.tm_hour = time >> 11;
    t.tm_min = (time >> 5) & 63;
    t.tm_sec = (time & 31) * 2;
    // tm_isdst -1 lets mktime decide whether daylight saving applies.
    t.tm_isdst = -1;
    // mktime would carry a day 0, a month 13 or an hour 24 into some other time.
    if (t.tm_mon < 0 || t.tm_mon > 11 || t.tm_mday < 1 || t.tm_hour > 23 || t.tm_min > 59 ||
        t.tm_sec > 59)
        return std::time_t(-1);
    // mktime normalises a day 31 in a 30-day month into the next month; comparing month and day
    // afterwards rejects such dates.
    const int month = t.tm_mon, day = t.tm_mday;
    const std::time_t when = std::mktime(&t);
    return t.tm_mon == month && t.tm_mday == day ? when : std::time_t(-1);
}

// Without a configured directory the host working directory is used, or "/" when getcwd fails.
DosServices::DosServices(Memory& memory, host::Clock& clock, const DosOptions& options)
    : memory_(memory), clock_(clock),
      paths_(options.drives, options.current_drive,
             options.current_directory.empty()
                 ? [] {
                       char buf[4096];
                       return std::string(::getcwd(buf, sizeof buf) ? buf : "/");
                   }()
                 : options.current_directory),
      blocks_(memory, kFirstMcb, kMemoryEnd) {
    long_names_ = options.long_names;
    // -1 marks a free handle slot; 0 to 2 map onto the host's standard streams.
    handles_.fill(-1);
    handles_[0] = 0;
    handles_[1] = 1;
    handles_[2] = 2;
    // The auxiliary device and the printer (3 and 4) are open as on DOS, so that a
    // program's first own file gets handle 5; here they lead nowhere.
    handles_[3] = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    handles_[4] = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    // wall_time_ms adds the clock's elapsed time to start_time_ms_, so a configured start_time (in
    // seconds) fixes the date the program sees.
    clock_start_ms_ = clock_.now_ms();
    start_time_ms_ = options.start_time ? *options.start_time * 1000
                                        : std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::system_clock::now().time_since_epoch())
                                              .count();
    // Needs blocks_ built, as the environment and PSP are allocated from it.
    build_process(options);
}

// Only descriptors that owns reports are closed; the host's standard streams stay open.
DosServices::~DosServices() {
    for (std::size_t i = 0; i < handles_.size(); ++i)
        if (owns(i))
            ::close(handles_[i]);
}

// Lays out the environment block as zero-terminated "NAME=value" strings, one more zero, a 16-bit
// count of 1 and the zero-terminated program path, then allocates it and the PSP.
void DosServices::build_process(const DosOptions& options) {
    std::vector<std::string> strings;
    if (options.environment) {
        // A configured environment replaces the host's one entirely.
        strings = *options.environment;
    } else {
        for (char** e = environ; e && *e; ++e)
            strings.emplace_back(*e);
    }
    std::vector<std::uint8_t> block;
    for (const std::string& s : strings) {
        const std::string bytes = core::from_utf8_lossy(core::CodePage::Cp866, s);
        // Entries that are empty or have no '=' after conversion are dropped.
        if (bytes.empty() || bytes.find('=') == std::string::npos)
            continue;
        // Entries that do not fit in a DOS environment are left out.
        if (block.size() + bytes.size() + 1 + 3 + options.program_path.size() + 2 > kEnvironmentMax)
            continue;
        block.insert(block.end(), bytes.begin(), bytes.end());
        block.push_back(0);
    }
    // An empty environment still needs one zero so that the double zero ends it.
    if (block.empty())
        block.push_back(0);
    block.push_back(0);
    block.push_back(1);
    block.push_back(0);
    block.insert(block.end(), options.program_path.begin(), options.program_path.end());
    block.push_back(0);
    // Paragraphs rounded up plus 16 more: a 100-byte block takes 7 + 16 = 23.
    const std::uint16_t env_paragraphs = std::uint16_t((block.size() + 15) / 16 + 16);
    const auto env = blocks_.allocate(env_paragraphs, 8);
    const auto psp = blocks_.allocate(0x1000, 8);
    env_ = env.segment;
    psp_ = psp.segment;
    // The word at offset 1 of each block's header paragraph (segment - 1) is set to psp_, so both
    // blocks belong to this process.
    memory_.write16(std::uint16_t(env_ - 1), 1, psp_);
    memory_.write16(std::uint16_t(psp_ - 1), 1, psp_);
    memory_.write_block(linear(env_, 0), block);
    // The PSP begins with these two bytes; the word at 2 holds kMemoryEnd and the word at 2Ch the
    // environment segment.
    memory_.write8(psp_, 0, 0xCD);
    memory_.write8(psp_, 1, 0x20);
    memory_.write16(psp_, 2, kMemoryEnd);
    memory_.write16(psp_, 0x2C, env_);
    // The command tail holds a length byte at 80h and at most 126 characters from 81h, ended by a
    // carriage return, all within the 128 bytes from 80h.
    const std::string tail = options.command_tail.substr(0, 126);
    memory_.write8(psp_, 0x80, std::uint8_t(tail.size()));
    for (std::size_t i = 0; i < tail.size(); ++i)
        memory_.write8(psp_, std::uint16_t(0x81 + i), std::uint8_t(tail[i]));
    memory_.write8(psp_, std::uint16_t(0x81 + tail.size()), 0x0D);
    // Until function 1Ah moves it, the DTA is the PSP's tail area at offset 80h.
    dta_seg_ = psp_;
    dta_off_ = 0x80;
    memory_.write16(0x0040, 0x13, 640);
}

// Reads zero-terminated strings until an empty one or kEnvironmentMax bytes, so the count word and
// program path after the strings are not returned.
std::vector<std::string> DosServices::environment_at(std::uint16_t segment) const {
    std::vector<std::string> out;
    std::uint32_t at = linear(segment, 0);
    const std::uint32_t end = at + kEnvironmentMax;
    while (at < end) {
        auto s = memory_.read_string(at, end - at);
        if (s.empty())
            break;
        out.emplace_back(s.begin(), s.end());
        at += std::uint32_t(s.size()) + 1;
    }
    return out;
}

// Elapsed host clock time added to the configured or real start time.
std::int64_t DosServices::wall_time_ms() const {
    return start_time_ms_ + std::int64_t(clock_.now_ms() - clock_start_ms_);
}

std::uint32_t DosServices::dta() const {
    return linear(dta_seg_, dta_off_);
}

bool DosServices::owns(std::size_t handle) const {
    // Handles 0-2 start as the host's own standard streams, which are not ours to
    // close; a copy forced onto them (46h) is.
    const int fd = handles_[handle];
    return fd >= 0 && !(handle <= 2 && fd == int(handle));
}

// A handle past the table reads as closed.
int DosServices::host_fd(std::uint16_t handle) const {
    return handle < handles_.size() ? handles_[handle] : -1;
}

// The lowest free slot is taken, so after the five preset handles a program's first file gets 5.
std::optional<std::uint16_t> DosServices::new_handle(int fd) {
    for (std::size_t i = 0; i < handles_.size(); ++i)
        if (handles_[i] < 0) {
            handles_[i] = fd;
            return std::uint16_t(i);
        }
    return std::nullopt;
}

// Up to kMaxDosPath + 1 bytes are read, so an overlong name reaches walk still too long and is
// refused instead of being cut into a shorter, valid one.
std::string DosServices::read_name(std::uint16_t seg, std::uint16_t off) const {
    auto bytes = memory_.read_string(linear(seg, off), kMaxDosPath + 1);
    return std::string(bytes.begin(), bytes.end());
}

void DosServices::set_error(Registers& r, int err) const {
    r.fail(error_from_errno(err));
}

// Shared by create (3Ch), open (3Dh) and create-new (5Bh); AX receives the new handle.
void DosServices::open_file(Registers& r, int flags, std::uint16_t attributes) {
    const auto path = paths_.resolve(read_name(r.ds, r.dx));
    if (path.error)
        return r.fail(path.error == kInvalidDrive ? kPathNotFound : path.error);
    // The read-only attribute gives new files mode 0444; the mode matters only when a file is
    // created.
    const mode_t mode = (attributes & kReadOnly) ? 0444 : 0666;
    // A folder, FIFO or device is no DOS file: refused, never waited on.
    const int fd = host::open_regular(path.host, flags, mode);
    // open_regular refuses non-regular files with EINVAL or EISDIR, reported as access denied;
    // other failures go through the errno table.
    if (fd < 0)
        return errno == EINVAL || errno == EISDIR ? r.fail(kAccessDenied) : set_error(r, errno);
    const auto handle = new_handle(fd);
    // With the table full the host descriptor is closed again so it is not left open without a
    // handle.
    if (!handle) {
        ::close(fd);
        return r.fail(kTooManyFiles);
    }
    r.ax = *handle;
    r.set_carry(false);
}

// True when the descriptor was opened for reading and writing or for the given access; if F_GETFL
// fails the call is let through and the read or write reports the error.
bool DosServices::opened_for(int fd, int access) const {
    const int mode = ::fcntl(fd, F_GETFL);
    return mode < 0 || (mode & O_ACCMODE) == O_RDWR || (mode & O_ACCMODE) == access;
}

// Reads up to CX bytes into DS:DX and returns the count in AX; 0 means end of file.
void DosServices::read_file(Registers& r) {
    const int fd = host_fd(r.bx);
    if (fd < 0)
        return r.fail(kInvalidHandle);
    if (!opened_for(fd, O_RDONLY))
        return r.fail(kAccessDenied);
    // CX is at most 65535, so the buffer never exceeds one 64 KB transfer.
    std::vector<std::uint8_t> buffer(r.cx);
    ssize_t n;
    do
        n = ::read(fd, buffer.data(), buffer.size());
    while (n < 0 && errno == EINTR);
    if (n < 0)
        return set_error(r, errno);
    // Only the bytes actually read are written to guest memory.
    memory_.write_block(linear(r.ds, r.dx), {buffer.data(), std::size_t(n)});
    r.ax = std::uint16_t(n);
    r.set_carry(false);
}

void DosServices::write_file(Registers& r) {
    const int fd = host_fd(r.bx);
    if (fd < 0)
        return r.fail(kInvalidHandle);
    // The handle is valid; it was only not opened for this.
    if (!opened_for(fd, O_WRONLY))
        return r.fail(kAccessDenied);
    if (r.cx == 0) {
        // A write of nothing sets the file's end at the current position.
        const off_t at = ::lseek(fd, 0, SEEK_CUR);
        if (at < 0 || ::ftruncate(fd, at) != 0)
            return set_error(r, errno);
        r.ax = 0;
        r.set_carry(false);
        return;
    }
    // The loop repeats partial writes and retries interruptions until all bytes are written or a
    // failure stops it.
    std::vector<std::uint8_t> buffer(r.cx);
    memory_.read_block(linear(r.ds, r.dx), buffer);
    std::size_t done = 0;
    while (done < buffer.size()) {
        const ssize_t n = ::write(fd, buffer.data() + done, buffer.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // A full disk is a short count, as DOS reports it; other failures are errors.
            if (errno == ENOSPC || errno == EFBIG)
                break;
            // A failure after some bytes were written reports the bytes written instead of an
            // error.
            if (done == 0)
                return set_error(r, errno);
            break;
        }
        done += std::size_t(n);
    }
    // AX holds the number of bytes written, which may be fewer than CX.
    r.ax = std::uint16_t(done);
    r.set_carry(false);
}

// Moves the file position by the signed 32-bit value in CX:DX from the start (AL 0), the current
// position (1) or the end (2), and returns the new position in DX:AX.
void DosServices::seek(Registers& r) {
    const int fd = host_fd(r.bx);
    if (fd < 0)
        return r.fail(kInvalidHandle);
    if (r.al() > 2)
        return r.fail(kInvalidFunction);
    // CX:DX = FFFFh:FFFFh is -1: from the current position or the end it moves back one byte.
    const std::int32_t offset = std::int32_t(std::uint32_t(r.cx) << 16 | r.dx);
    const int whence = r.al() == 0 ? SEEK_SET : r.al() == 1 ? SEEK_CUR : SEEK_END;
    // From the start the same bits are taken unsigned, so FFFFh:FFFFh means 4294967295 rather than
    // a negative position.
    const off_t at =
        ::lseek(fd, r.al() == 0 ? off_t(std::uint32_t(offset)) : off_t(offset), whence);
    if (at < 0)
        return set_error(r, errno);
    // Positions past 4 GB keep only their low 32 bits in DX:AX.
    r.ax = std::uint16_t(at);
    r.dx = std::uint16_t(std::uint64_t(at) >> 16);
    r.set_carry(false);
}

// AL 0 returns the attributes in CX (and AX); AL 1 sets them from CX, where only the read-only bit
// has an effect.
void DosServices::attributes(Registers& r) {
    const auto path = paths_.resolve(read_name(r.ds, r.dx));
    if (path.error)
        return r.fail(path.error == kInvalidDrive ? kPathNotFound : path.error);
    struct stat st;
    if (::stat(path.host.c_str(), &st) != 0)
        return set_error(r, errno);
    if (r.al() == 0) {
        const std::size_t slash = path.host.find_last_of('/');
        r.cx = attributes_of(st, path.host.substr(slash + 1));
        r.ax = r.cx;
        r.set_carry(false);
        return;
    }
    if (r.al() != 1)
        return r.fail(kInvalidFunction);
    // Permission bits are kept; read-only removes every write bit, clearing it adds only the
    // owner's write bit back.
    mode_t mode = st.st_mode & 07777;
    mode = (r.cx & kReadOnly) ? (mode & ~mode_t(0222)) : (mode | S_IWUSR);
    if (::chmod(path.host.c_str(), mode) != 0)
        return set_error(r, errno);
    r.set_carry(false);
}

// AL 0 returns the modification time as DOS time in CX and date in DX; AL 1 sets it from DX and
// CX.
void DosServices::file_time(Registers& r) {
    const int fd = host_fd(r.bx);
    if (fd < 0)
        return r.fail(kInvalidHandle);
    if (r.al() == 0) {
        struct stat st;
        if (::fstat(fd, &st) != 0)
            return set_error(r, errno);
        const std::tm t = local(st.st_mtime);
        r.cx = dos_time(t);
        r.dx = dos_date(t);
        r.set_carry(false);
        return;
    }
    if (r.al() != 1)
        return r.fail(kInvalidFunction);
    const std::time_t when = dos_local_time(r.dx, r.cx);
    // UTIME_OMIT leaves the access time as it is; only the modification time is set.
    struct timespec times[2] = {{0, UTIME_OMIT}, {when, 0}};
    if (when == std::time_t(-1) || ::futimens(fd, times) != 0)
        return r.fail(kAccessDenied);
    r.set_carry(false);
}

// Lists the entries of a search spec's directory whose DOS names match its pattern, stat data
// included, sorted by DOS name; returns 0 or a DOS error code.
std::uint16_t DosServices::list_directory(const std::string& spec, std::vector<Found>& out) const {
    // The spec is cut after its last backslash, slash or colon: "C:*.*" gives directory "C:" and
    // pattern "*.*", and "*.TXT" has no directory part.
    const std::size_t cut = spec.find_last_of("\\/:");
    const std::string dir_part = cut == std::string::npos ? "" : spec.substr(0, cut + 1);
    const std::string pattern = cut == std::string::npos ? spec : spec.substr(cut + 1);
    std::string dos_dir = dir_part;
    // A bare drive or an empty directory part means that drive's current directory.
    if (dos_dir.empty() || dos_dir.back() == ':')
        dos_dir += ".";
    const auto dir = paths_.resolve_directory(dos_dir);
    if (dir.error)
        return kPathNotFound;
    std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(dir.host.c_str()), ::closedir);
    if (!d)
        return error_from_errno(errno);
    const int drive = (dos_dir.size() >= 2 && dos_dir[1] == ':')
                          ? core::ascii_upper(dos_dir[0]) - 'A'
                          : paths_.current_drive();
    // A root given with or without a trailing slash counts as the root.
    const bool at_root =
        dir.host == paths_.drive_root(drive) || dir.host + "/" == paths_.drive_root(drive);
    while (const dirent* e = ::readdir(d.get())) {
        const std::string host_name = e->d_name;
        // "." and ".." are left out only at a drive's root.
        if ((host_name == "." || host_name == "..") && at_root)
            continue;
        Found f;
        f.name = dos_name(host_name);
        if (!wildcard_match(pattern, f.name))
            continue;
        // Entries that cannot be stat'ed, for example ones removed meanwhile, are skipped.
        if (::stat((dir.host + "/" + host_name).c_str(), &f.st) != 0)
            continue;
        f.attributes = attributes_of(f.st, host_name);
        out.push_back(std::move(f));
    }
    // Sorting is by DOS name bytes, so every listing of the same directory comes out in the same
    // order.
    std::sort(out.begin(), out.end(),
              [](const Found& a, const Found& b) { return a.name < b.name; });
    return 0;
}

// Builds every result record at once and keeps them as a search, marks the DTA with "PC" and the
// search id, then hands out the first record through find_next.
void DosServices::find_first(Registers& r) {
    std::vector<Found> found;
    if (const std::uint16_t err = list_directory(read_name(r.ds, r.dx), found))
        return r.fail(err);
    // CX selects extra entries: directories and hidden files appear only when their bits are set,
    // read-only and archive files always.
    const std::uint8_t wanted = std::uint8_t(r.cx);
    Search search;
    for (const Found& f : found) {
        // The search record carries at most 12 characters of a name.
        if (f.name.size() > 12)
            continue;
        if ((f.attributes & kDirectory) && !(wanted & kDirectory))
            continue;
        if ((f.attributes & kHidden) && !(wanted & kHidden))
            continue;
        std::array<std::uint8_t, 22> rec{};
        rec[0] = f.attributes;
        const std::tm t = local(f.st.st_mtime);
        const std::uint16_t time = dos_time(t), date = dos_date(t);
        // Directories report size 0; sizes beyond 32 bits are capped at FFFFFFFFh.
        const std::uint32_t size =
            S_ISDIR(f.st.st_mode) ? 0 : std::uint32_t(std::min<off_t>(f.st.st_size, 0xFFFFFFFF));
        rec[1] = std::uint8_t(time);
        rec[2] = std::uint8_t(time >> 8);
        rec[3] = std::uint8_t(date);
        rec[4] = std::uint8_t(date >> 8);
        for (int i = 0; i < 4; ++i)
            rec[std::size_t(5 + i)] = std::uint8_t(size >> (8 * i));
        // The name starts at offset 9; at most 12 characters leave the zero from
        // value-initialisation as its terminator within the 22 bytes.
        std::memcpy(rec.data() + 9, f.name.data(), f.name.size());
        search.entries.push_back(rec);
    }
    // Once 32 searches are kept, the one at the start of the container is dropped.
    if (searches_.size() >= 32)
        searches_.erase(searches_.begin());
    const std::uint32_t id = next_search_++;
    searches_[id] = std::move(search);
    const std::uint32_t at = dta();
    memory_.write8(at, 'P');
    memory_.write8(at + 1, 'C');
    memory_.write32(at + 2, id);
    // With no matching entry find_next fails with no more files and removes the search at once.
    find_next(r);
}

// The DTA must still carry the "PC" mark and a known id; a search is erased on the call that
// reports no more files.
void DosServices::find_next(Registers& r) {
    const std::uint32_t at = dta();
    if (memory_.read8(at) != 'P' || memory_.read8(at + 1) != 'C')
        return r.fail(kNoMoreFiles);
    auto it = searches_.find(memory_.read32(at + 2));
    if (it == searches_.end() || it->second.next >= it->second.entries.size()) {
        if (it != searches_.end())
            searches_.erase(it);
        return r.fail(kNoMoreFiles);
    }
    const auto& rec = it->second.entries[it->second.next++];
    // Written at DTA+15h, so the attribute lands at 15h, time at 16h, date at 18h, size at 1Ah and
    // the name at 1Eh.
    memory_.write_block(at + 0x15, rec);
    r.ax = 0;
    r.set_carry(false);
}

// A name DOS itself could have made: 1 to 8 characters, optionally "." and 1
// to 3 more, none of them lower case or one that DOS names cannot hold.
bool is_short_name(std::string_view name) {
    // "README.TXT" qualifies; "readme.txt" (lower case), "FOO." (a dot with no extension) and
    // "A.B.C" (a second dot) do not.
    if (name == "." || name == "..")
        return true;
    const std::size_t dot = name.find('.');
    const std::size_t base = dot == std::string_view::npos ? name.size() : dot;
    const std::size_t ext = dot == std::string_view::npos ? 0 : name.size() - dot - 1;
    if (base < 1 || base > 8 || ext > 3 || (dot != std::string_view::npos && ext == 0))
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (i == dot)
            continue;
        if (c < 0x20 || (c >= 'a' && c <= 'z') ||
            std::string_view(" .\"/\\[]:;=,+*?<>|").find(char(c)) != std::string_view::npos)
            return false;
    }
    return true;
}

namespace {

// 100-nanosecond steps since 1601-01-01 (UTC), the long-name services' file time.
std::uint64_t file_time_of(const struct timespec& t) {
    // Seconds between the two starting points; a time of 0 seconds gives 11644473600 * 10^7 =
    // 116444736000000000, and earlier times than the starting point give 0.
    constexpr std::int64_t kFrom1601 = 11644473600;
    if (t.tv_sec < -kFrom1601)
        return 0;
    return std::uint64_t(t.tv_sec + kFrom1601) * 10000000u + std::uint64_t(t.tv_nsec / 100);
}

} // namespace

// SI picks the record's time format (0 the 64-bit file time, 1 DOS date and time), CL the
// attributes allowed and CH those required; on success AX and BX hold the new search handle and
// ES:DI the first record.
void DosServices::long_find_first(Registers& r) {
    if (r.si > 1)
        return r.fail(kInvalidFunction);
    // Programs that never close their searches would otherwise hold them all.
    if (long_searches_.size() >= kLongSearches)
        return r.fail(kTooManyFiles);
    std::vector<Found> found;
    if (const std::uint16_t err = list_directory(read_name(r.ds, r.dx), found))
        return r.fail(err);
    // Read-only and archive files are always allowed.
    const std::uint8_t allowed = r.cl() | kReadOnly | kArchive, required = r.ch();
    // Matching entries are kept whole, stat data included, since later records are built from
    // them.
    LongSearch search;
    for (Found& f : found) {
        // With CL and CH both 0, plain files pass while directories and hidden entries are left
        // out.
        if ((f.attributes & ~allowed) || (f.attributes & required) != required)
            continue;
        // The record holds 259 bytes and the terminating zero.
        if (f.name.size() > 259)
            continue;
        search.entries.push_back(std::move(f));
    }
    if (search.entries.empty())
        return r.fail(kNoMoreFiles);
    // Handles count up from next_long_handle_, skipping 0 and any still in use, and wrap at 16
    // bits.
    std::uint16_t handle = next_long_handle_;
    while (handle == 0 || long_searches_.count(handle))
        ++handle;
    next_long_handle_ = std::uint16_t(handle + 1);
    long_searches_[handle] = std::move(search);
    r.bx = handle;
    long_find_next(r);
    // long_find_next leaves AX alone, so the handle is put there after it.
    r.ax = handle;
}

// Fills the find-data record: attributes at 0, creation, access and modification times at 04h, 0Ch
// and 14h (8 bytes each), size high and low at 1Ch and 20h, the long name at 2Ch and the short
// name at 130h.
void DosServices::long_find_next(Registers& r) {
    if (r.si > 1)
        return r.fail(kInvalidFunction);
    auto it = long_searches_.find(r.bx);
    if (it == long_searches_.end())
        return r.fail(kInvalidHandle);
    LongSearch& search = it->second;
    if (search.next >= search.entries.size())
        return r.fail(kNoMoreFiles);
    const Found& f = search.entries[search.next++];
    std::array<std::uint8_t, kFindDataSize> rec{};
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            rec[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
    };
    auto put_time = [&](std::size_t at, const struct timespec& t) {
        // In DOS form only the first 4 bytes of each time slot are used: date in the high word,
        // time in the low word.
        if (r.si == 1) {
            const std::tm local_time = local(t.tv_sec);
            put32(at, std::uint32_t(dos_date(local_time)) << 16 | dos_time(local_time));
        } else {
            const std::uint64_t v = file_time_of(t);
            put32(at, std::uint32_t(v));
            put32(at + 4, std::uint32_t(v >> 32));
        }
    };
    put32(0x00, f.attributes);
    // The host keeps no creation time that stat gives: the modification time stands for it.
    put_time(0x04, f.st.st_mtim);
    put_time(0x0C, f.st.st_atim);
    put_time(0x14, f.st.st_mtim);
    // Directories report size 0; files give the full 64-bit size split over two words.
    const std::uint64_t size = S_ISDIR(f.st.st_mode) ? 0 : std::uint64_t(f.st.st_size);
    put32(0x1C, std::uint32_t(size >> 32));
    put32(0x20, std::uint32_t(size));
    std::memcpy(rec.data() + 0x2C, f.name.data(), f.name.size());
    // The short name: empty when the name is one already; the name in upper
    // case when that is one (found again whatever its case); else empty too,
    // as this DOS keeps no made-up aliases that would open nothing.
    if (!is_short_name(f.name)) {
        std::string upper = f.name;
        for (char& c : upper)
            c = core::ascii_upper(c);
        if (is_short_name(upper))
            std::memcpy(rec.data() + 0x130, upper.data(), upper.size());
    }
    memory_.write_block(linear(r.es, r.di), rec);
    r.cx = 0;
    r.set_carry(false);
}

// An unknown handle reports invalid handle; a closed one can be reused by later searches.
void DosServices::long_find_close(Registers& r) {
    if (!long_searches_.erase(r.bx))
        return r.fail(kInvalidHandle);
    r.set_carry(false);
}

// Gives access to the three long-name search calls only when long names are enabled.
void DosServices::long_names(Registers& r) {
    if (!long_names_)
        return r.fail(0x7100);
    switch (r.al()) {
    case 0x4E:
        return long_find_first(r);
    case 0x4F:
        return long_find_next(r);
    case 0xA1:
        return long_find_close(r);
    default:
        // The answer a program takes as "no long names here".
        return r.fail(0x7100);
    }
}

// Reports AX sectors per cluster, CX bytes per sector, BX free clusters and DX total clusters; an
// unknown drive gets AX FFFFh.
void DosServices::free_space(Registers& r) {
    const int drive = r.dl() == 0 ? paths_.current_drive() : r.dl() - 1;
    struct statvfs vfs;
    if (!paths_.drive_exists(drive) || ::statvfs(paths_.drive_root(drive).c_str(), &vfs) != 0) {
        r.ax = 0xFFFF;
        return;
    }
    // 32 KB clusters of 512-byte sectors; counts beyond 16 bits show as the largest.
    constexpr std::uint64_t kCluster = 32768;
    const std::uint64_t free_bytes = std::uint64_t(vfs.f_bavail) * vfs.f_frsize;
    const std::uint64_t total_bytes = std::uint64_t(vfs.f_blocks) * vfs.f_frsize;
    r.ax = 64;
    r.cx = 512;
    // 64 * 512 = 32768 bytes per cluster; 10 GB free would be 327680 clusters and shows as FFFFh.
    r.bx = std::uint16_t(std::min<std::uint64_t>(free_bytes / kCluster, 0xFFFF));
    r.dx = std::uint16_t(std::min<std::uint64_t>(total_bytes / kCluster, 0xFFFF));
}

// DL names the drive (0 the current one); the path, without drive or leading backslash, goes to
// DS:SI zero-terminated.
void DosServices::current_directory(Registers& r) {
    std::string dir;
    if (!paths_.current_directory(r.dl(), dir))
        return r.fail(kInvalidDrive);
    // The caller's buffer holds 64 bytes; a longer path cannot be given.
    if (dir.size() > 63)
        return r.fail(kPathNotFound);
    // 63 characters plus the zero fill the 64 bytes.
    std::vector<std::uint8_t> bytes(dir.begin(), dir.end());
    bytes.push_back(0);
    memory_.write_block(linear(r.ds, r.si), bytes);
    r.ax = 0x0100;
    r.set_carry(false);
}

// DS:DX names the directory and must have room for the name appended; the new file's handle goes
// to AX.
void DosServices::temporary_file(Registers& r) {
    std::string dir = read_name(r.ds, r.dx);
    // An empty directory name means the current directory.
    const auto path = paths_.resolve_directory(dir.empty() ? "." : dir);
    if (path.error)
        return r.fail(kPathNotFound);
    int err = 0;
    auto file = create_temporary_file(path.host, "TF", "", &err);
    if (!file)
        return set_error(r, err);
    const auto handle = new_handle(file->fd);
    // With no free handle, the file just created is closed and removed so nothing is left behind.
    if (!handle) {
        ::close(file->fd);
        ::unlink(file->path.c_str());
        return r.fail(kTooManyFiles);
    }
    // A separator is added only when the name does not already end in one or in a drive colon.
    if (!dir.empty() && dir.back() != '\\' && dir.back() != '/' && dir.back() != ':')
        dir += '\\';
    dir += file->path.substr(file->path.find_last_of('/') + 1);
    std::vector<std::uint8_t> bytes(dir.begin(), dir.end());
    bytes.push_back(0);
    memory_.write_block(linear(r.ds, r.dx), bytes);
    r.ax = *handle;
    r.set_carry(false);
}

// AL 0 locks and AL 1 unlocks the region at offset CX:DX with length SI:DI.
void DosServices::lock_region(Registers& r) {
    const int fd = host_fd(r.bx);
    if (fd < 0)
        return r.fail(kInvalidHandle);
    if (r.al() > 1)
        return r.fail(kInvalidFunction);
    struct flock lock {};
    const int access = ::fcntl(fd, F_GETFL) & O_ACCMODE;
    // The lock type follows the open mode, since POSIX grants read locks only on readable and
    // write locks only on writable descriptors.
    lock.l_type = r.al() == 1 ? F_UNLCK : (access == O_RDONLY ? F_RDLCK : F_WRLCK);
    lock.l_whence = SEEK_SET;
    lock.l_start = off_t(std::uint32_t(r.cx) << 16 | r.dx);
    lock.l_len = off_t(std::uint32_t(r.si) << 16 | r.di);
    // F_SETLK never waits: a region already locked elsewhere fails at once with lock violation.
    if (::fcntl(fd, F_SETLK, &lock) != 0)
        return r.fail(kLockViolation);
    r.set_carry(false);
}

// Supports AL 0 (device information), 1 (accepted and ignored) and 6 and 7 (status).
void DosServices::device_control(Registers& r) {
    const int fd = host_fd(r.bx);
    if (r.al() > 1 && r.al() != 6 && r.al() != 7)
        return r.fail(kInvalidFunction);
    if (fd < 0)
        return r.fail(kInvalidHandle);
    switch (r.al()) {
    case 0:
        // A terminal gets a fixed device word; anything else reports the current drive's number.
        r.dx = ::isatty(fd) ? 0x80D3 : std::uint16_t(paths_.current_drive());
        break;
    case 6:
    case 7:
        // Every handle reports ready.
        r.set_al(0xFF);
        break;
    default:
        break;
    }
    r.set_carry(false);
}

// Runs program as a host process with the tail split into arguments and the environment converted
// from 866, in the current DOS directory; on success status receives the child's exit status.
DosServices::ExecOutcome DosServices::exec(std::string_view program, std::string_view tail,
                                           const std::vector<std::string>& environment) {
    ExecOutcome out;
    // Reset first, so a failed start leaves 0 for function 4Dh.
    last_status_ = 0;
    const auto path = paths_.resolve(program);
    // The program must exist; bad drives and paths report path not found, anything else file not
    // found.
    if (path.error || !path.exists) {
        out.error = path.error == kInvalidDrive || path.error == kPathNotFound ? kPathNotFound
                                                                               : kFileNotFound;
        return out;
    }
    ExecRequest request;
    request.program = path.host;
    for (const std::string& a : split_command_tail(tail))
        request.arguments.push_back(core::to_utf8(core::CodePage::Cp866, a));
    for (const std::string& e : environment)
        request.environment.push_back(core::to_utf8(core::CodePage::Cp866, e));
    request.directory = paths_.host_current_directory();
    // before_child and after_child surround the child's run when they are set.
    if (before_child)
        before_child();
    const ExecResult result = run_program(request);
    if (after_child)
        after_child();
    if (!result.started) {
        out.error = error_from_errno(result.error);
        return out;
    }
    out.status = last_status_ = result.status;
    return out;
}

// Only AL 0 (load and run) is served; ES:BX points to a block with the environment segment at 0
// and the tail's offset and segment at 2 and 4.
void DosServices::exec_call(Registers& r) {
    if (r.al() != 0)
        return r.fail(kInvalidFunction);
    const std::string program = read_name(r.ds, r.dx);
    const std::uint32_t block = linear(r.es, r.bx);
    const std::uint16_t env_seg = memory_.read16(block);
    const std::uint16_t tail_off = memory_.read16(block + 2), tail_seg = memory_.read16(block + 4);
    const std::uint32_t tail_at = linear(tail_seg, tail_off);
    // The tail's length byte is capped at 126, as in the PSP.
    const std::uint8_t count = std::min<std::uint8_t>(memory_.read8(tail_at), 126);
    std::string tail;
    for (std::uint8_t i = 0; i < count; ++i)
        tail += char(memory_.read8(tail_at + 1 + i));
    // Environment segment 0 means this process's own environment.
    const ExecOutcome out = exec(program, tail, environment_at(env_seg ? env_seg : env_));
    if (out.error)
        return r.fail(out.error);
    r.set_carry(false);
}

// Dispatches on AH; any function not handled here fails with invalid function.
void DosServices::interrupt(Registers& r) {
    switch (r.ah()) {
    case 0x02: {
        const char c = char(r.dl());
        // Writes DL straight to the host's standard output, not through the handle table.
        [[maybe_unused]] auto n = ::write(1, &c, 1);
        break;
    }
    case 0x09: {
        std::string text;
        // Text ends at the first '$', but no more than 65536 bytes are read.
        for (std::uint32_t at = linear(r.ds, r.dx), n = 0; n < 65536; ++at, ++n) {
            const std::uint8_t c = memory_.read8(at);
            if (c == '$')
                break;
            text += char(c);
        }
        [[maybe_unused]] auto n = ::write(1, text.data(), text.size());
        break;
    }
    case 0x0E:
        paths_.select_drive(r.dl());
        // AL reports the number of drive letters; an unknown drive leaves the current one
        // unchanged.
        r.set_al(DosPaths::kDrives);
        break;
    case 0x19:
        r.set_al(std::uint8_t(paths_.current_drive()));
        break;
    case 0x1A:
        dta_seg_ = r.ds;
        dta_off_ = r.dx;
        break;
    case 0x25:
        // Each vector takes 4 bytes at linear address 4 * AL: offset first, then segment.
        memory_.write16(std::uint32_t(r.al()) * 4, r.dx);
        memory_.write16(std::uint32_t(r.al()) * 4 + 2, r.ds);
        break;
    case 0x2A: {
        const std::int64_t ms = wall_time_ms();
        const std::tm t = local(std::time_t(ms / 1000));
        r.cx = std::uint16_t(t.tm_year + 1900);
        r.set_dh(std::uint8_t(t.tm_mon + 1));
        r.set_dl(std::uint8_t(t.tm_mday));
        // tm_wday counts from Sunday as 0.
        r.set_al(std::uint8_t(t.tm_wday));
        break;
    }
    case 0x2C: {
        const std::int64_t ms = wall_time_ms();
        const std::tm t = local(std::time_t(ms / 1000));
        r.set_ch(std::uint8_t(t.tm_hour));
        r.set_cl(std::uint8_t(t.tm_min));
        r.set_dh(std::uint8_t(t.tm_sec));
        // Hundredths come from the milliseconds of the same reading.
        r.set_dl(std::uint8_t((ms % 1000) / 10));
        break;
    }
    case 0x2F:
        r.es = dta_seg_;
        r.bx = dta_off_;
        break;
    case 0x30:
        r.ax = 0x0005;
        r.bx = 0;
        r.cx = 0;
        break;
    case 0x35:
        r.bx = memory_.read16(std::uint32_t(r.al()) * 4);
        r.es = memory_.read16(std::uint32_t(r.al()) * 4 + 2);
        break;
    case 0x36:
        free_space(r);
        break;
    case 0x39:
    case 0x3A:
    case 0x41: {
        // Shared by make directory (39h), remove directory (3Ah) and delete (41h).
        const auto path = paths_.resolve(read_name(r.ds, r.dx));
        if (path.error)
            return r.fail(path.error == kInvalidDrive ? kPathNotFound : path.error);
        int rc;
        // rmdir of the current directory is refused as busy, which the errno table reports as
        // access denied.
        if (r.ah() == 0x39)
            rc = ::mkdir(path.host.c_str(), 0777);
        else if (r.ah() == 0x3A)
            rc = path.host == paths_.host_current_directory() ? (errno = EBUSY, -1)
                                                              : ::rmdir(path.host.c_str());
        else {
            struct stat st;
            // lstat lets a link to a directory be deleted as a link, while a real directory is
            // refused.
            rc = (::lstat(path.host.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
                     ? (errno = EACCES, -1)
                     : ::unlink(path.host.c_str());
        }
        if (rc != 0) {
            const int e = errno;
            // A missing name is path not found for the directory calls and file not found for
            // delete.
            if (r.ah() != 0x41 && e == ENOENT)
                return r.fail(kPathNotFound);
            return set_error(r, e);
        }
        r.set_carry(false);
        break;
    }
    case 0x3B: {
        const std::uint16_t err = paths_.change_directory(read_name(r.ds, r.dx));
        if (err)
            return r.fail(err);
        r.set_carry(false);
        break;
    }
    case 0x3C:
        open_file(r, O_RDWR | O_CREAT | O_TRUNC, r.cx);
        break;
    case 0x3D: {
        const int access = r.al() & 3;
        if (access == 3)
            return r.fail(kInvalidAccess);
        open_file(r, access == 0 ? O_RDONLY : access == 1 ? O_WRONLY : O_RDWR, 0);
        break;
    }
    case 0x3E: {
        const int fd = host_fd(r.bx);
        if (fd < 0)
            return r.fail(kInvalidHandle);
        // A slot still on the host's own stream is just unmapped, leaving the stream open.
        if (owns(r.bx))
            ::close(fd);
        // The slot is freed either way so that new_handle can reuse it.
        handles_[r.bx] = -1;
        r.set_carry(false);
        break;
    }
    case 0x3F:
        read_file(r);
        break;
    case 0x40:
        write_file(r);
        break;
    case 0x42:
        seek(r);
        break;
    case 0x43:
        attributes(r);
        break;
    case 0x44:
        device_control(r);
        break;
    case 0x45:
    case 0x46: {
        const int fd = host_fd(r.bx);
        if (fd < 0)
            return r.fail(kInvalidHandle);
        if (r.ah() == 0x46) {
            if (r.cx >= handles_.size())
                return r.fail(kInvalidHandle);
            // Copies start at descriptor 3, so they never land on the host's 0 to 2 and owns
            // treats them as ours even when placed in slots 0 to 2.
            const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
            if (copy < 0)
                return set_error(r, errno);
            // The target slot's previous descriptor is closed first if it is ours.
            if (owns(r.cx))
                ::close(handles_[r.cx]);
            handles_[r.cx] = copy;
            r.set_carry(false);
            break;
        }
        const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
        if (copy < 0)
            return set_error(r, errno);
        const auto handle = new_handle(copy);
        if (!handle) {
            ::close(copy);
            return r.fail(kTooManyFiles);
        }
        r.ax = *handle;
        r.set_carry(false);
        break;
    }
    case 0x47:
        current_directory(r);
        break;
    case 0x48: {
        // The new block is owned by this process's PSP; on failure BX reports the largest block
        // available.
        const auto res = blocks_.allocate(r.bx, psp_);
        if (res.error) {
            r.bx = res.largest;
            return r.fail(res.error);
        }
        r.ax = res.segment;
        r.set_carry(false);
        break;
    }
    case 0x49: {
        const std::uint16_t err = blocks_.free(r.es);
        if (err)
            return r.fail(err);
        r.set_carry(false);
        break;
    }
    case 0x4A: {
        const auto res = blocks_.resize(r.es, r.bx);
        if (res.error) {
            r.bx = res.largest;
            return r.fail(res.error);
        }
        r.set_carry(false);
        break;
    }
    case 0x4B:
        exec_call(r);
        break;
    case 0x4D:
        // The status can be read once; a second call gives 0.
        r.ax = last_status_;
        last_status_ = 0;
        break;
    case 0x4E:
        find_first(r);
        break;
    case 0x4F:
        find_next(r);
        break;
    case 0x51:
    case 0x62:
        // Both functions return the single PSP built at construction.
        r.bx = psp_;
        break;
    case 0x56: {
        // Either name failing to resolve reports path not found.
        const auto from = paths_.resolve(read_name(r.ds, r.dx));
        const auto to = paths_.resolve(read_name(r.es, r.di));
        if (from.error || to.error)
            return r.fail(kPathNotFound);
        if (!from.exists)
            return r.fail(kFileNotFound);
        if (to.exists)
            return r.fail(kAccessDenied);
        // DOS never replaces the target; checking first is not enough when the name
        // appears meanwhile or is a link that leads nowhere.
        int rc =
            ::renameat2(AT_FDCWD, from.host.c_str(), AT_FDCWD, to.host.c_str(), RENAME_NOREPLACE);
        if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) // a kernel or file system without it
            rc = ::rename(from.host.c_str(), to.host.c_str());
        if (rc != 0)
            return errno == EEXIST ? r.fail(kAccessDenied) : set_error(r, errno);
        r.set_carry(false);
        break;
    }
    case 0x57:
        file_time(r);
        break;
    case 0x5A:
        temporary_file(r);
        break;
    case 0x5B:
        // O_EXCL makes an existing name fail with file exists; O_NOFOLLOW also refuses a name that
        // is a symbolic link.
        open_file(r, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, r.cx);
        break;
    case 0x5C:
        lock_region(r);
        break;
    case 0x71:
        long_names(r);
        break;
    default:
        r.fail(kInvalidFunction);
        break;
    }
}

} // namespace pc
