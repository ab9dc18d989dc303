#include "mostrel/container.h"

#include <array>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "core/codepage.h"
#include "host_file.h"

namespace mostrel {

namespace {

struct ContainerState {
    std::optional<std::string> path;
    std::string default_directory;
    std::int64_t length = 0;
    std::int64_t correction = 0;
    std::int64_t last_entry = 0;
};

ContainerState gContainer;

std::uint32_t GetLong(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

void PutLong(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(v >> (8 * i)));
}

bool ReadAt(int fd, std::int64_t offset, void* buffer, std::size_t count) {
    return ::pread(fd, buffer, count, offset) == ssize_t(count);
}

bool HasFolderPart(std::string_view name) {
    return name.find_first_of("\\:/") != std::string_view::npos;
}

struct Trailer {
    std::int64_t length;
    std::int64_t correction;
    std::int64_t last_entry;
};

std::optional<Trailer> ReadTrailer(int fd) {
    off_t length = ::lseek(fd, 0, SEEK_END);
    if (length < kContainerTrailerSize)
        return std::nullopt;
    std::array<std::uint8_t, kContainerTrailerSize> trailer;
    std::int64_t at = length - kContainerTrailerSize;
    if (!ReadAt(fd, at, trailer.data(), trailer.size()) ||
        std::memcmp(trailer.data() + 8, kContainerTitle, sizeof(kContainerTitle)) != 0)
        return std::nullopt;
    return Trailer{length, std::int64_t(GetLong(trailer.data())) - at, GetLong(trailer.data() + 4)};
}

// Walks the entries from the last one backwards; calls visit(header offset,
// name) until it returns true. Each step must go backwards, so a hostile chain
// cannot loop.
template <class Visit> bool WalkEntries(int fd, const Trailer& t, Visit visit) {
    std::int64_t stored = t.last_entry;
    std::int64_t previous = t.length;
    for (;;) {
        std::int64_t actual = stored - t.correction;
        if (actual <= 0 || actual >= previous || actual + kContainerHeaderSize > t.length)
            return false;
        std::array<std::uint8_t, kContainerHeaderSize> header;
        if (!ReadAt(fd, actual, header.data(), header.size()))
            return false;
        char name[kContainerNameSize + 1] = {};
        std::memcpy(name, header.data() + 4, kContainerNameSize);
        name[kContainerNameSize - 1] = 0;
        if (visit(actual, std::uint32_t(GetLong(header.data())), name))
            return true;
        previous = actual;
        stored = GetLong(header.data());
    }
}

// Opens the container at the member's first byte, or -1.
int OpenMember(const char* name) {
    if (!gContainer.path)
        return -1;
    int fd = ::open(gContainer.path->c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    char wanted[kContainerNameSize] = {};
    for (int i = 0; i < kContainerNameSize && name[i] != 0; ++i)
        wanted[i] = core::ascii_upper(name[i]);
    Trailer t{gContainer.length, gContainer.correction, gContainer.last_entry};
    std::int64_t member = -1;
    WalkEntries(fd, t, [&](std::int64_t at, std::uint32_t, const char* stored) {
        if (std::memcmp(stored, wanted, kContainerNameSize) != 0)
            return false;
        member = at + kContainerHeaderSize;
        return true;
    });
    if (member < 0 || ::lseek(fd, member, SEEK_SET) != member) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The upper-cased, zero-padded name as the entries store it.
std::array<char, kContainerNameSize> StoredName(const char* name) {
    std::array<char, kContainerNameSize> wanted{};
    for (int i = 0; i < kContainerNameSize && name[i] != 0; ++i)
        wanted[std::size_t(i)] = core::ascii_upper(name[i]);
    return wanted;
}

bool CheckSignature(int fd, const char* signature) {
    if (signature == nullptr)
        return true;
    std::size_t n = std::strlen(signature) + 1;
    std::string stored(n, '\0');
    std::size_t got = 0;
    while (got < n) {
        ssize_t r = ::read(fd, stored.data() + got, n - got);
        if (r <= 0)
            return false;
        got += std::size_t(r);
    }
    return std::memcmp(stored.data(), signature, n) == 0;
}

int OpenHandle(const char* name, const char* directory, const char* signature, int mode,
               bool may_search, bool trim_directory) {
    if (name == nullptr || *name == 0)
        return -1;
    int fd = -1;
    if (HasFolderPart(name)) {
        fd = hostfile::Open(name, mode);
    } else {
        if (may_search && directory == nullptr)
            fd = OpenMember(name);
        if (fd < 0) {
            std::string path = directory ? directory : gContainer.default_directory;
            if (trim_directory)
                while (!path.empty() && path.back() == ' ')
                    path.pop_back();
            if (!path.empty() && !(trim_directory && (path.back() == '\\' || path.back() == '/')))
                path += '\\';
            path += name;
            fd = hostfile::Open(path, mode);
        }
    }
    if (fd >= 0 && !CheckSignature(fd, signature)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int ModeFlags(const char* mode) {
    if (mode == nullptr || mode[0] == 'r')
        return std::strchr(mode ? mode : "r", '+') ? O_RDWR : O_RDONLY;
    int flags = std::strchr(mode, '+') ? O_RDWR : O_WRONLY;
    return flags | O_CREAT | (mode[0] == 'a' ? O_APPEND : O_TRUNC);
}

} // namespace

std::string ProgramFilePath() {
    std::array<char, PATH_MAX> buffer;
    ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    return n > 0 ? std::string(buffer.data(), std::size_t(n)) : std::string();
}

bool ContainerInit(std::string_view program_path, const char* default_directory) {
    if (default_directory)
        gContainer.default_directory = default_directory;
    gContainer.path.reset();
    int fd = hostfile::Open(program_path, O_RDONLY);
    if (fd < 0)
        return false;
    std::optional<Trailer> t = ReadTrailer(fd);
    ::close(fd);
    if (!t)
        return false;
    gContainer.path = hostfile::HostPath(program_path);
    gContainer.length = t->length;
    gContainer.correction = t->correction;
    gContainer.last_entry = t->last_entry;
    return true;
}

void ContainerReset() {
    gContainer = ContainerState{};
}

const char* ContainerPath() {
    return gContainer.path ? gContainer.path->c_str() : nullptr;
}

std::int64_t ContainerMemberSize(const char* name) {
    if (!gContainer.path || name == nullptr || *name == 0 || HasFolderPart(name))
        return -1;
    const int fd = hostfile::Open(*gContainer.path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    const auto wanted = StoredName(name);
    const Trailer t{gContainer.length, gContainer.correction, gContainer.last_entry};
    // Walking backwards, a member ends where the entry after it begins, the
    // last one at the trailer.
    std::int64_t end = t.length - kContainerTrailerSize, size = -1;
    WalkEntries(fd, t, [&](std::int64_t at, std::uint32_t, const char* stored) {
        if (std::memcmp(stored, wanted.data(), kContainerNameSize) == 0) {
            size = end - (at + kContainerHeaderSize);
            return true;
        }
        end = at;
        return false;
    });
    ::close(fd);
    return size;
}

int ContainerOpen(const char* name, const char* directory, const char* signature, int mode) {
    return OpenHandle(name, directory, signature, mode, mode == 0, false);
}

std::FILE* ContainerFOpen(const char* name, const char* directory, const char* signature,
                          const char* mode) {
    // A mode text, like a directory, keeps the container out of the search.
    int fd = OpenHandle(name, directory, signature, ModeFlags(mode), mode == nullptr, true);
    if (fd < 0)
        return nullptr;
    std::FILE* file = ::fdopen(fd, mode ? mode : "rb");
    if (file == nullptr)
        ::close(fd);
    return file;
}

ContainerInStream::ContainerInStream(const char* name, std::uint16_t buffer_size,
                                     const char* signature)
    : FileInStream(buffer_size) {
    int fd = ContainerOpen(name, nullptr, signature, 0);
    if (fd < 0) {
        Fail();
        return;
    }
    off_t here = ::lseek(fd, 0, SEEK_CUR);
    off_t end = ::lseek(fd, 0, SEEK_END);
    if (here < 0 || end < here || end - here > INT32_MAX || ::lseek(fd, here, SEEK_SET) != here) {
        ::close(fd);
        Fail();
        return;
    }
    SetHandle(fd, here, std::int32_t(end - here));
}

bool ContainerAppend(const std::string& program_path, const std::vector<ContainerMember>& members,
                     std::string& error) {
    int fd = ::open(program_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open " + program_path;
        return false;
    }
    struct stat st;
    std::int64_t keep = -1;
    if (::fstat(fd, &st) == 0) {
        keep = st.st_size;
        // A container already there is replaced: the program ends at its first entry.
        if (std::optional<Trailer> t = ReadTrailer(fd))
            WalkEntries(fd, *t, [&](std::int64_t at, std::uint32_t prev, const char*) {
                keep = at;
                return prev == kContainerFirstPrev;
            });
    }
    std::vector<std::uint8_t> bytes(keep > 0 ? std::size_t(keep) : 0);
    bool ok = keep >= 0 && (bytes.empty() || ReadAt(fd, 0, bytes.data(), bytes.size()));
    ::close(fd);
    if (!ok) {
        error = "cannot read " + program_path;
        return false;
    }
    std::uint32_t previous = kContainerFirstPrev;
    for (const ContainerMember& member : members) {
        std::string name = core::ascii_upper(member.name);
        if (name.empty() || name.size() >= std::size_t(kContainerNameSize)) {
            error = "member name must have 1 to 12 characters: " + member.name;
            return false;
        }
        if (bytes.size() > 0xFFFFFFF0u) {
            error = "container too large";
            return false;
        }
        std::uint32_t header = std::uint32_t(bytes.size());
        PutLong(bytes, previous);
        name.resize(kContainerNameSize, '\0');
        bytes.insert(bytes.end(), name.begin(), name.end());
        bytes.insert(bytes.end(), member.bytes.begin(), member.bytes.end());
        previous = header;
    }
    PutLong(bytes, std::uint32_t(bytes.size()));
    PutLong(bytes, previous);
    bytes.insert(bytes.end(), kContainerTitle, kContainerTitle + sizeof(kContainerTitle));

    hostfile::ReplacingFile out(program_path);
    std::size_t done = 0;
    while (out.fd() >= 0 && done < bytes.size()) {
        ssize_t n = ::write(out.fd(), bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += std::size_t(n);
    }
    if (done != bytes.size() || ::fchmod(out.fd(), st.st_mode & 07777) != 0 || !out.Commit()) {
        error = "cannot write " + program_path;
        return false;
    }
    return true;
}

} // namespace mostrel
