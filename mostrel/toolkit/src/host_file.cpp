/*
 * Maps DOS-style paths to host paths and opens, closes and removes files through them.
 */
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
    // An empty path, or one that exists as written, is used unchanged; e.g. "DOCS\\Read.ME"
    // becomes "DOCS/Read.ME".
    if (path.empty() || ::stat(path.c_str(), &st) == 0)
        return path;
    std::size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    // A file at the root, such as "/X", has an empty folder part, which is searched as "/".
    if (folder.empty())
        folder.push_back('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return path;
    std::string found = path;
    // The first directory entry that matches without regard to case wins; with no match, the
    // slashed path is returned.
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
    return host::open_regular(path, flags);
}

int Close(int fd) {
    // A negative descriptor is not closed and gives 0.
    return fd >= 0 ? ::close(fd) : 0;
}

bool Remove(std::string_view dos_path) {
    std::string path = HostPath(dos_path);
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

} // namespace mostrel::hostfile
