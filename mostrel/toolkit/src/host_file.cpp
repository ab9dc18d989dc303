#include "host_file.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mostrel::hostfile {

std::string HostPath(std::string_view dos_path) {
    std::string path(dos_path);
    for (char& c : path)
        if (c == '\\')
            c = '/';
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) == 0)
        return path;
    std::size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    if (folder.empty())
        folder.push_back('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return path;
    std::string found = path;
    while (dirent* entry = ::readdir(dir)) {
        if (::strcasecmp(entry->d_name, name.c_str()) == 0) {
            found = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) +
                    entry->d_name;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

int Open(std::string_view dos_path, int flags) {
    std::string path = HostPath(dos_path);
    if (path.empty())
        return -1;
    return ::open(path.c_str(), flags | O_CLOEXEC, 0666);
}

int Close(int fd) {
    return fd >= 0 ? ::close(fd) : 0;
}

ReplacingFile::ReplacingFile(std::string_view dos_path) : target_(HostPath(dos_path)) {
    if (target_.empty())
        return;
    // Exclusive creation under an unguessable name beside the target.
    std::string pattern = target_ + ".XXXXXX";
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0)
        return;
    temp_ = pattern;
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd_, 0666 & ~mask);
}

ReplacingFile::~ReplacingFile() {
    Abandon();
}

bool ReplacingFile::Commit() {
    if (fd_ < 0)
        return false;
    bool ok = ::fsync(fd_) == 0;
    ok = ::close(fd_) == 0 && ok;
    fd_ = -1;
    if (ok && ::rename(temp_.c_str(), target_.c_str()) == 0) {
        temp_.clear();
        return true;
    }
    ::unlink(temp_.c_str());
    temp_.clear();
    return false;
}

void ReplacingFile::Abandon() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!temp_.empty())
        ::unlink(temp_.c_str());
    temp_.clear();
}

bool Remove(std::string_view dos_path) {
    std::string path = HostPath(dos_path);
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

} // namespace mostrel::hostfile
