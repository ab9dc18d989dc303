#pragma once
// The toolkit's few needs of the file system, on the host's. DOS names (with
// backslashes, any case) are mapped to host paths here.
#include <string>
#include <string_view>

namespace mostrel::hostfile {

// Backslashes become slashes; when the file does not exist under its exact name,
// a case-insensitive match of the last part in its folder is taken.
std::string HostPath(std::string_view dos_path);

// POSIX open of the mapped path (never following into a new file's creation
// unless the flags ask); -1 on failure.
int Open(std::string_view dos_path, int flags);
int Close(int fd);

// A file written whole under a temporary name beside the target and renamed
// over it on Commit; destroyed without Commit, the temporary file goes and the
// target stays as it was.
class ReplacingFile {
public:
    explicit ReplacingFile(std::string_view dos_path);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    int fd() const { return fd_; }
    // Flushes to disk and renames into place; false (and the target untouched) on failure.
    bool Commit();
    void Abandon();

private:
    std::string target_;
    std::string temp_;
    int fd_ = -1;
};

// Removes the file; false when it could not be removed (a missing file is no failure).
bool Remove(std::string_view dos_path);

} // namespace mostrel::hostfile
