#pragma once
// DOS names and paths on the host file system: drive letters name host folders,
// both separators work, a name that is not there exactly is looked up without
// regard to case, and 8.3 limits are not imposed. Names are code page 866 bytes
// on the DOS side and UTF-8 on the host side.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

// DOS error codes the services return.
namespace dos_error {
inline constexpr std::uint16_t kInvalidFunction = 1, kFileNotFound = 2, kPathNotFound = 3,
                               kTooManyFiles = 4, kAccessDenied = 5, kInvalidHandle = 6,
                               kMcbDestroyed = 7, kNoMemory = 8, kBadBlock = 9,
                               kBadEnvironment = 10, kBadFormat = 11, kInvalidAccess = 12,
                               kInvalidDrive = 15, kRemoveCurrent = 16, kNotSameDevice = 17,
                               kNoMoreFiles = 18, kLockViolation = 33, kFileExists = 80;
}

// The longest name a program may hand over; one byte more is read to see it end.
inline constexpr std::size_t kMaxDosPath = 260;

class DosPaths {
public:
    static constexpr int kDrives = 26;

    // drives[n]: the host folder of drive n (A=0), empty when absent; host_cwd
    // is the starting directory of the current drive, given as a host path under
    // its folder.
    DosPaths(const std::array<std::string, kDrives>& drives, int current_drive,
             const std::string& host_cwd);

    int current_drive() const { return current_; }
    bool select_drive(int drive);
    bool drive_exists(int drive) const;
    const std::string& drive_root(int drive) const { return roots_[std::size_t(drive)]; }

    struct Resolved {
        std::string host; // the host path
        std::uint16_t error = 0;
        bool exists = false;
    };
    // The host path of a DOS path; its last part need not exist.
    Resolved resolve(std::string_view dos_path) const;
    // The host path of a directory that must exist.
    Resolved resolve_directory(std::string_view dos_path) const;

    // The current directory of a drive (0 = current, 1 = A...) in DOS form,
    // without drive and leading backslash; nullopt-like empty + false for a bad
    // drive, or a folder whose name code page 866 cannot spell (a DOS name for
    // it would lead nowhere).
    bool current_directory(int drive_number, std::string& out) const;
    std::uint16_t change_directory(std::string_view dos_path);
    // The host path of the current directory of the current drive.
    std::string host_current_directory() const;

private:
    // Splits and normalises; matches existing parts on the host.
    Resolved walk(std::string_view dos_path, bool want_directory) const;

    std::array<std::string, kDrives> roots_;
    std::array<std::vector<std::string>, kDrives> cwd_;
    int current_ = 2;
};

// The DOS name of a host name: its code-page-866 bytes, or, for a name the code
// page cannot spell, "_" for what it lacks and "~" with six hex digits before
// the extension ("café.mzl" is "caf_~XXXXXX.mzl"), which paths lead back to.
std::string dos_name(std::string_view host_utf8);
// True when the host name has an exact spelling in code page 866.
bool spelled_in_866(std::string_view host_utf8);

} // namespace pc
