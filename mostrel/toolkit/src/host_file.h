#pragma once
// The toolkit's few needs of the file system, on the host's. DOS names (with
// backslashes, any case) are mapped to host paths here.
#include <string>
#include <string_view>

#include "host/files.h"

namespace mostrel::hostfile {

// Backslashes become slashes; when the file does not exist under its exact name,
// a case-insensitive match of the last part in its folder is taken.
std::string HostPath(std::string_view dos_path);

// Opens the mapped path with open's flags; only a regular file opens, and a
// FIFO or device never holds the program up. -1 on failure.
int Open(std::string_view dos_path, int flags);
int Close(int fd);

// A file written whole under a temporary name beside the target and renamed
// over it on Commit; destroyed without Commit, the temporary file goes and the
// target stays as it was. A temporary that a killed save left goes at the
// next save of the same target.
class ReplacingFile {
public:
    explicit ReplacingFile(std::string_view dos_path,
                           host::Durability durability = host::Durability::kOnDisk)
        : file_(HostPath(dos_path), durability) {}

    int fd() const { return file_.ok() ? file_.fd() : -1; }
    // Flushes to disk (unless kInPlace) and renames into place; false (and the target untouched) on
    // failure.
    bool Commit() { return file_.commit(); }
    void Abandon() { file_.abandon(); }

private:
    host::ReplacingFile file_;
};

// Removes the file; false when it could not be removed (a missing file is no failure).
bool Remove(std::string_view dos_path);

} // namespace mostrel::hostfile
