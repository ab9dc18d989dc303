#include "host/files.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

namespace {

constexpr char kTemporaryMark[] = ".saving-";
constexpr std::size_t kRandomPart = 6;
// A temporary younger than this may belong to a save that has just made it and
// not yet locked it.
constexpr time_t kStaleAfterSeconds = 2;

int refusal(mode_t mode) {
    return S_ISDIR(mode) ? EISDIR : EINVAL;
}

// The target name as it stands in temporaries' names, cut so that they fit.
std::string temporary_prefix(const std::string& target_name) {
    constexpr std::size_t room = NAME_MAX - 1 - (sizeof kTemporaryMark - 1) - kRandomPart;
    return "." + target_name.substr(0, room) + kTemporaryMark;
}

// Whether name is the prefix followed by the random part.
bool has_temporary_form(std::string_view name, std::string_view prefix) {
    if (name.size() != prefix.size() + kRandomPart || name.substr(0, prefix.size()) != prefix)
        return false;
    for (std::size_t k = prefix.size(); k < name.size(); ++k) {
        const char c = name[k];
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return false;
    }
    return true;
}

std::pair<std::string, std::string> split(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

mode_t new_file_mode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Temporaries of the same target that no live save holds: a save keeps its
// temporary locked until it is renamed, and the lock dies with the process.
void remove_stale(const std::string& folder, const std::string& target_name) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    const time_t now = ::time(nullptr);
    // Made once: a folder may hold many files.
    const std::string prefix = temporary_prefix(target_name);
    while (const dirent* entry = ::readdir(dir)) {
        if (!has_temporary_form(entry->d_name, prefix))
            continue;
        const std::string path = folder + "/" + entry->d_name;
        struct stat named {};
        if (::lstat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode) ||
            named.st_uid != ::geteuid() || now - named.st_mtime < kStaleAfterSeconds)
            continue;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened {};
        if (::fstat(fd, &opened) == 0 && opened.st_dev == named.st_dev &&
            opened.st_ino == named.st_ino && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            struct stat again {};
            if (::lstat(path.c_str(), &again) == 0 && again.st_ino == named.st_ino &&
                again.st_dev == named.st_dev)
                ::unlink(path.c_str());
        }
        ::close(fd);
    }
    ::closedir(dir);
}

// Whether the kernel, guarding links, would follow the link (lstat'ed as link)
// that lies in folder: a link in a sticky folder that everyone may write is
// followed only when it is the user's own or the folder owner's.
bool may_follow(const std::string& folder, const struct stat& link) {
    if (link.st_uid == ::geteuid())
        return true;
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0)
        return false;
    if (!(st.st_mode & S_ISVTX) || !(st.st_mode & S_IWOTH))
        return true;
    return st.st_uid == link.st_uid;
}

void push_components(std::deque<std::string>& to, std::string_view path) {
    std::deque<std::string> parts;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        if (!part.empty() && part != ".")
            parts.emplace_back(part);
        path.remove_prefix(slash == std::string_view::npos ? path.size() : slash + 1);
    }
    to.insert(to.begin(), parts.begin(), parts.end());
}

constexpr int kMaxLinks = 40;

} // namespace

int resolve_for_writing(const std::string& path, std::string& resolved, bool* through_link) {
    if (through_link)
        *through_link = false;
    if (path.empty())
        return ENOENT;
    // done is the folder reached so far, without links ("" for the root).
    std::string done;
    if (path[0] != '/') {
        char* here = ::getcwd(nullptr, 0);
        if (!here)
            return errno;
        done = here;
        std::free(here);
        if (done == "/")
            done.clear();
    }
    std::deque<std::string> left;
    push_components(left, path);
    bool linked = false;
    int links = 0;
    while (!left.empty()) {
        const std::string part = std::move(left.front());
        left.pop_front();
        if (part == "..") {
            done.erase(std::min(done.size(), done.rfind('/')));
            continue;
        }
        const std::string next = done + "/" + part;
        struct stat st {};
        if (::lstat(next.c_str(), &st) != 0) {
            // A new file is made where the last name points.
            if (errno == ENOENT && left.empty()) {
                done = next;
                break;
            }
            return errno;
        }
        if (S_ISLNK(st.st_mode)) {
            if (++links > kMaxLinks)
                return ELOOP;
            if (!may_follow(done.empty() ? "/" : done, st))
                return EACCES;
            std::string target(std::size_t(st.st_size > 0 ? st.st_size + 1 : PATH_MAX), '\0');
            for (;;) {
                const ssize_t n = ::readlink(next.c_str(), target.data(), target.size());
                if (n < 0)
                    return errno;
                if (std::size_t(n) < target.size()) {
                    target.resize(std::size_t(n));
                    break;
                }
                target.resize(target.size() * 2);
            }
            linked = true;
            if (!target.empty() && target[0] == '/')
                done.clear();
            push_components(left, target);
            continue;
        }
        if (!left.empty() && !S_ISDIR(st.st_mode))
            return ENOTDIR;
        done = next;
    }
    resolved = !linked ? path : done.empty() ? "/" : done;
    if (through_link)
        *through_link = linked;
    return 0;
}

int open_regular(const std::string& path, int flags, mode_t mode) {
    flags &= O_ACCMODE | O_APPEND | O_CREAT | O_EXCL | O_TRUNC | O_NOFOLLOW;
    std::string reached = path;
    if ((flags & O_ACCMODE) != O_RDONLY || (flags & (O_CREAT | O_TRUNC))) {
        struct stat named {};
        if ((flags & O_NOFOLLOW) && ::lstat(path.c_str(), &named) == 0 && S_ISLNK(named.st_mode)) {
            errno = ELOOP;
            return -1;
        }
        if (const int e = resolve_for_writing(path, reached)) {
            errno = e;
            return -1;
        }
        // The links were followed above, as far as they may be.
        flags |= O_NOFOLLOW;
    }
    // Looked at before opening: opening a device may already act on it.
    struct stat st {};
    if (::stat(reached.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            errno = refusal(st.st_mode);
            return -1;
        }
    } else if (!(flags & O_CREAT)) {
        return -1;
    }
    const int fd = ::open(reached.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    if (fd < 0)
        return -1;
    // The name may have changed hands in between.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int e = refusal(st.st_mode);
        ::close(fd);
        errno = e;
        return -1;
    }
    const int status = ::fcntl(fd, F_GETFL);
    if (status >= 0)
        ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    return fd;
}

bool read_regular(const std::string& path, std::string& bytes, std::size_t limit, bool* longer) {
    if (longer)
        *longer = false;
    const int fd = open_regular(path, O_RDONLY);
    if (fd < 0)
        return false;
    struct stat st {};
    const std::size_t hint = ::fstat(fd, &st) == 0 && st.st_size > 0 ? std::size_t(st.st_size) : 0;
    std::string out;
    out.resize(std::min(limit, hint) + 1);
    std::size_t have = 0;
    for (;;) {
        if (have == out.size()) {
            if (out.size() > limit)
                break;
            out.resize(std::min(limit + 1, out.size() * 2));
        }
        const ssize_t n = ::read(fd, out.data() + have, out.size() - have);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int e = errno;
            ::close(fd);
            errno = e;
            return false;
        }
        if (n == 0)
            break;
        have += std::size_t(n);
    }
    ::close(fd);
    if (have > limit) {
        have = limit;
        if (longer)
            *longer = true;
    }
    out.resize(have);
    bytes = std::move(out);
    return true;
}

bool is_temporary_of(const std::string& name, const std::string& target_name) {
    return has_temporary_form(name, temporary_prefix(target_name));
}

ReplacingFile::ReplacingFile(const std::string& target, Durability durability)
    : target_(target), durability_(durability) {
    if (target_.empty()) {
        fail(ENOENT);
        return;
    }
    // Through a link, the file it names is replaced and the link stays.
    bool linked = false;
    if (const int e = resolve_for_writing(target, target_, &linked)) {
        fail(e);
        return;
    }
    struct stat st {};
    const bool exists = ::stat(target_.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        fail(refusal(st.st_mode));
        return;
    }
    // The rename needs only the folder: a file that the user could not have
    // opened for writing through the link is not theirs to replace.
    if (exists && linked && ::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
        fail(errno);
        return;
    }
    const auto [folder, name] = split(target_);
    remove_stale(folder, name);
    std::string pattern = folder + "/" + temporary_prefix(name) + std::string(kRandomPart, 'X');
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) {
        fail(errno);
        return;
    }
    temporary_ = pattern;
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        fail(errno);
        return;
    }
    // The new file takes the old one's place with its permissions and, where
    // allowed, its owner.
    if (exists && (st.st_uid != ::geteuid() || st.st_gid != ::getegid()) &&
        ::fchown(fd_, st.st_uid, st.st_gid) != 0) {
        // Not allowed: the new file is the user's own, as any new file is.
    }
    if (::fchmod(fd_, exists ? (st.st_mode & 07777) : new_file_mode()) != 0)
        fail(errno);
}

ReplacingFile::~ReplacingFile() {
    abandon();
}

void ReplacingFile::fail(int error) {
    if (error_ == 0)
        error_ = error != 0 ? error : EIO;
}

bool ReplacingFile::write(const void* data, std::size_t size) {
    if (!ok())
        return false;
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd_, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            fail(n < 0 ? errno : ENOSPC);
            return false;
        }
        p += n;
        size -= std::size_t(n);
    }
    return true;
}

bool ReplacingFile::commit() {
    if (!ok()) {
        abandon();
        return false;
    }
    const bool on_disk = durability_ == Durability::kOnDisk;
    if ((on_disk && ::fsync(fd_) != 0) || ::rename(temporary_.c_str(), target_.c_str()) != 0) {
        fail(errno);
        abandon();
        return false;
    }
    temporary_.clear();
    // The rename itself reaches the disk with the folder.
    if (on_disk) {
        const int folder = ::open(split(target_).first.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            ::fsync(folder);
            ::close(folder);
        }
    }
    // In place now: closing only gives the lock up.
    ::close(fd_);
    fd_ = -1;
    return true;
}

void ReplacingFile::abandon() {
    if (!temporary_.empty())
        ::unlink(temporary_.c_str());
    temporary_.clear();
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

bool replace_file(const std::string& path, const void* data, std::size_t size,
                  Durability durability) {
    ReplacingFile file(path, durability);
    if (file.write(data, size) && file.commit())
        return true;
    errno = file.error();
    return false;
}

} // namespace host
