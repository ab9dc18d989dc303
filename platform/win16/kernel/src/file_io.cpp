// The old file calls over host file descriptors. Only descriptors opened here are
// accepted, so a stray number never reaches a file the host itself holds.
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "host/files.h"
#include "win16/kernel.h"
#include "win16/module.h"

namespace {

std::set<int>& open_files() {
    static std::set<int> files;
    return files;
}

bool ours(HFILE file) {
    return open_files().count(file) != 0;
}

int access_flags(int mode) {
    switch (mode & 3) {
    case OF_WRITE:
        return O_WRONLY;
    case OF_READWRITE:
        return O_RDWR;
    default:
        return O_RDONLY;
    }
}

HFILE keep(int fd) {
    if (fd < 0)
        return HFILE_ERROR;
    open_files().insert(fd);
    return fd;
}

// Only regular files: a FIFO or a device named by the user must not hold the
// program up, and has no contents to read as a file.
HFILE open_existing(const char* path, int mode) {
    auto host = path ? win16::HostPath(path) : std::nullopt;
    if (!host)
        return HFILE_ERROR;
    return keep(host::open_regular(*host, access_flags(mode)));
}

HFILE create(const char* path, int attribute) {
    auto host = path ? win16::HostPath(path, true) : std::nullopt;
    if (!host)
        return HFILE_ERROR;
    // Attribute 1 is read-only: the file is created so, but this handle may write.
    mode_t perms = (attribute & 1) ? 0444 : 0666;
    return keep(host::open_regular(*host, O_RDWR | O_CREAT | O_TRUNC, perms));
}

void set_info(OFSTRUCT* info, const std::string& path, int error) {
    if (!info)
        return;
    info->cBytes = sizeof(OFSTRUCT);
    info->fFixedDisk = 1;
    info->nErrCode = WORD(error);
    std::size_t n = std::min(path.size(), std::size_t(OFS_MAXPATHNAME - 1));
    std::memcpy(info->szPathName, path.data(), n);
    info->szPathName[n] = 0;
}

// DOS error numbers: 2 file not found, 3 path not found, 5 access denied.
int dos_error(int err) {
    switch (err) {
    case ENOENT:
        return 2;
    case ENOTDIR:
        return 3;
    default:
        return 5;
    }
}

} // namespace

HFILE _lopen(const char* path, int mode) {
    return open_existing(path, mode);
}

HFILE _lcreat(const char* path, int attribute) {
    return create(path, attribute);
}

UINT _lread(HFILE file, void* buffer, UINT bytes) {
    if (!ours(file) || (!buffer && bytes))
        return UINT(HFILE_ERROR);
    std::size_t done = 0;
    auto* out = static_cast<char*>(buffer);
    while (done < bytes) {
        ssize_t n = ::read(file, out + done, bytes - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return UINT(HFILE_ERROR);
        if (n == 0)
            break;
        done += std::size_t(n);
    }
    return UINT(done);
}

UINT _lwrite(HFILE file, const void* buffer, UINT bytes) {
    if (!ours(file) || (!buffer && bytes))
        return UINT(HFILE_ERROR);
    // A zero-length write sets the file's end at the current position.
    if (bytes == 0) {
        off_t at = ::lseek(file, 0, SEEK_CUR);
        return at >= 0 && ::ftruncate(file, at) == 0 ? 0 : UINT(HFILE_ERROR);
    }
    std::size_t done = 0;
    auto* in = static_cast<const char*>(buffer);
    while (done < bytes) {
        ssize_t n = ::write(file, in + done, bytes - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return UINT(HFILE_ERROR);
        done += std::size_t(n);
    }
    return UINT(done);
}

LONG _llseek(HFILE file, LONG offset, int origin) {
    if (!ours(file) || origin < 0 || origin > 2)
        return HFILE_ERROR;
    static constexpr int whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    off_t at = ::lseek(file, offset, whence[origin]);
    if (at < 0 || at > LONG_MAX)
        return HFILE_ERROR;
    return LONG(at);
}

HFILE _lclose(HFILE file) {
    if (!ours(file))
        return HFILE_ERROR;
    open_files().erase(file);
    return ::close(file) == 0 ? 0 : HFILE_ERROR;
}

HFILE OpenFile(const char* path, OFSTRUCT* info, UINT style) {
    if (!path) {
        set_info(info, "", 2);
        return HFILE_ERROR;
    }
    if (style & OF_PARSE) {
        auto host = win16::HostPath(path, true);
        set_info(info, host.value_or(path), 0);
        return host ? 0 : HFILE_ERROR;
    }
    bool create_it = style & OF_CREATE;
    auto host = win16::HostPath(path, create_it);
    if (!host) {
        set_info(info, path, 3);
        return HFILE_ERROR;
    }
    if (style & OF_DELETE) {
        int rc = ::unlink(host->c_str());
        set_info(info, *host, rc == 0 ? 0 : dos_error(errno));
        return rc == 0 ? 1 : HFILE_ERROR;
    }
    HFILE f = create_it ? create(path, 0) : open_existing(path, int(style));
    set_info(info, *host, f == HFILE_ERROR ? dos_error(errno) : 0);
    if (f != HFILE_ERROR && (style & OF_EXIST))
        _lclose(f);
    return f == HFILE_ERROR ? HFILE_ERROR : (style & OF_EXIST) ? 1 : f;
}
