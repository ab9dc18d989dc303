#pragma once
// Files that the user names: opened so that a FIFO or a device never blocks the
// program, and replaced whole so that the old file survives any failure.
#include <cstddef>
#include <string>
#include <sys/types.h>

namespace host {

// The file that writing to path reaches, every symbolic link of the path
// followed: 0 and the path without links (path itself when it went through
// none), or an errno. A link is followed only as the kernel follows it where
// it guards links: one that lies in a sticky folder that everyone may write,
// and that belongs neither to the user nor to that folder's owner, may have been
// planted by another user to make the user's save write over a file of theirs:
// EACCES. through_link tells whether a link was followed.
int resolve_for_writing(const std::string& path, std::string& resolved,
                        bool* through_link = nullptr);

// Opens a regular file with open's access and creation flags (O_RDONLY,
// O_WRONLY, O_RDWR, O_APPEND, O_CREAT, O_EXCL, O_TRUNC, O_NOFOLLOW; mode for a
// new file); it closes on exec. A FIFO, device, socket or folder is refused at
// once, never waited on: -1 with errno EINVAL (EISDIR for a folder). An open
// that may write follows links as resolve_for_writing() does. Any other
// failure is -1 with open's errno.
int open_regular(const std::string& path, int flags, mode_t mode = 0666);

// Reads a regular file whole, at most limit bytes; the last argument tells
// whether more lay beyond. False (errno set) when it cannot be opened or read.
bool read_regular(const std::string& path, std::string& bytes, std::size_t limit,
                  bool* longer = nullptr);

// What commit() promises once it returns: kOnDisk, that the new file and its
// name have reached the disk (for files that hold the user's work); kInPlace,
// only that the name holds the whole new file (for files made again from
// others, such as exports), which spares the flushes.
enum class Durability { kOnDisk, kInPlace };

// A new file for target, written under a temporary name beside the file the
// target names (through symbolic links, as resolve_for_writing() follows them)
// and renamed over it by commit(). The temporary's name tells whose it is
// (".<name>.saving-XXXXXX"); a save that was killed leaves one behind, which the
// next save of the same target removes. The replaced file keeps its
// permissions; a target that exists and is not a regular file is refused, and
// so is a file reached through a link that the user could not open for writing
// (EACCES). error() is the errno of the first failure.
class ReplacingFile {
public:
    explicit ReplacingFile(const std::string& target, Durability durability = Durability::kOnDisk);
    ~ReplacingFile(); // abandons what commit() has not put in place
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    bool ok() const { return fd_ >= 0 && error_ == 0; }
    int fd() const { return fd_; }
    int error() const { return error_; }
    // The file the rename replaces (without links when target went through one).
    const std::string& target() const { return target_; }
    const std::string& temporary() const { return temporary_; }

    bool write(const void* data, std::size_t size);
    // Flushes to disk (kOnDisk) and renames into place; false when anything failed.
    bool commit();
    void abandon();

private:
    void fail(int error);

    std::string target_, temporary_;
    int fd_ = -1;
    int error_ = 0;
    Durability durability_;
};

// True when name (without folder) is a temporary that a ReplacingFile of the
// target named target_name (without folder) makes.
bool is_temporary_of(const std::string& name, const std::string& target_name);

// Writes bytes whole in place of path (a ReplacingFile); false with errno set.
bool replace_file(const std::string& path, const void* data, std::size_t size,
                  Durability durability = Durability::kOnDisk);

} // namespace host
