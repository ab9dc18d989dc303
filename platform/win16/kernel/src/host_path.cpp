// Old-style paths on the host file system: drive letters lead to host folders,
// both separators are accepted, and a part that is absent as spelt is found
// without case, since the old file system had none.
#include <array>
#include <cctype>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "core/codepage.h"
#include "win16/kernel.h"
#include "win16/module.h"

namespace win16 {
namespace {

std::array<std::string, 26>& drive_roots() {
    static std::array<std::string, 26> roots = [] {
        std::array<std::string, 26> r;
        r['C' - 'A'].push_back('/');
        return r;
    }();
    return roots;
}

bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// The entry of folder dir whose name equals part without case, if exactly one does;
// several candidates that differ only in case make the name ambiguous.
std::optional<std::string> find_without_case(const std::string& dir, const std::string& part) {
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d)
        return std::nullopt;
    std::optional<std::string> found;
    bool ambiguous = false;
    while (dirent* e = ::readdir(d)) {
        if (core::ascii_iequals(e->d_name, part)) {
            if (found)
                ambiguous = true;
            found = e->d_name;
        }
    }
    ::closedir(d);
    if (ambiguous)
        return std::nullopt;
    return found;
}

} // namespace

void SetDriveRoot(char drive, std::string root) {
    int d = core::ascii_upper(drive) - 'A';
    if (d >= 0 && d < 26)
        drive_roots()[std::size_t(d)] = std::move(root);
}

std::optional<std::string> HostPath(std::string_view path, bool create) {
    if (path.empty() || path.find('\0') != std::string_view::npos)
        return std::nullopt;
    std::string base;
    if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
        const std::string& root = drive_roots()[std::size_t(core::ascii_upper(path[0]) - 'A')];
        if (root.empty())
            return std::nullopt;
        base = root;
        path.remove_prefix(2);
        if (!base.empty() && base.back() != '/')
            base += '/';
    }
    if (!path.empty() && (path[0] == '/' || path[0] == '\\')) {
        if (base.empty())
            base.push_back('/');
        path.remove_prefix(1);
    }
    std::string result = base;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos)
            end = path.size();
        std::string part(path.substr(start, end - start));
        bool last = end == path.size();
        start = end + 1;
        if (part.empty()) {
            if (last)
                break;
            continue;
        }
        std::string dir = result;
        std::string candidate = result + part;
        if (part != "." && part != ".." && !exists(candidate)) {
            if (auto other = find_without_case(dir, part))
                candidate = result + *other;
            else if (!(last && create))
                return std::nullopt;
        }
        result = candidate;
        if (!last)
            result += '/';
    }
    if (result.empty())
        return std::nullopt;
    return result;
}

} // namespace win16

UINT GetDriveType(int drive) {
    if (drive < 0 || drive >= 26)
        return 0;
    const std::string& root = win16::drive_roots()[std::size_t(drive)];
    struct stat st;
    if (root.empty() || ::stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return 0;
    return DRIVE_FIXED;
}

int64_t DiskFree(int drive) {
    std::string root;
    if (drive == 0) {
        root = ".";
    } else if (drive >= 1 && drive <= 26) {
        root = win16::drive_roots()[std::size_t(drive - 1)];
    }
    struct statvfs fs;
    if (root.empty() || ::statvfs(root.c_str(), &fs) != 0)
        return -1;
    return int64_t(fs.f_bavail) * int64_t(fs.f_frsize);
}

namespace {
UINT error_mode = 0;
}

// Critical-error boxes never appear here; the mode is kept for callers that restore it.
UINT SetErrorMode(UINT mode) {
    UINT old = error_mode;
    error_mode = mode;
    return old;
}
