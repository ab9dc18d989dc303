/*
 * Maps DOS paths (optional drive letter, either slash, code page 866 bytes) onto host paths under
 * a host root chosen per drive. DosPaths keeps each drive's root and that drive's current
 * directory as a list of host name components relative to the root. walk is the one resolver
 * behind resolve, resolve_directory and change_directory; it tries each component by exact name,
 * then by ASCII case, then by the DOS name that dos_name gives host entries. current_directory
 * goes the other way, turning stored host components back into DOS names through dos_name.
 */
#include "pc/dos_paths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <memory>

#include "core/codepage.h"

namespace pc {

namespace {

// DOS accepts both the backslash and the slash between components.
bool is_separator(char c) {
    return c == '\\' || c == '/';
}

// Adds a single '/' before each part unless the text so far already ends in one, so root "/" with
// {"a","b"} gives "/a/b".
std::string join(const std::string& root, const std::vector<std::string>& parts) {
    std::string out = root;
    for (const std::string& p : parts) {
        if (out.empty() || out.back() != '/')
            out += '/';
        out += p;
    }
    // An empty root with no parts still gives a usable path, the host root.
    return out.empty() ? "/" : out;
}

// stat follows symbolic links, so a link to a directory counts as a directory; is_dir is written
// only when stat succeeds.
bool exists(const std::string& path, bool* is_dir = nullptr) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return false;
    if (is_dir)
        *is_dir = S_ISDIR(st.st_mode);
    return true;
}

// The entry of dir whose name equals name without regard to ASCII case.
std::string find_ignoring_case(const std::string& dir, const std::string& name, bool want_dir) {
    // The unique_ptr closes the directory on every return, including the early ones in the loop.
    std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(dir.c_str()), ::closedir);
    if (!d)
        return {};
    while (const dirent* e = ::readdir(d.get())) {
        const std::string entry = e->d_name;
        if (!core::ascii_iequals(entry, name))
            continue;
        // An entry that vanished between readdir and stat is skipped rather than returned.
        bool is_dir = false;
        if (!exists(dir + "/" + entry, &is_dir))
            continue;
        // When a directory is wanted, a file of the same name is passed over so that a matching
        // directory later in the listing can still be found.
        if (!want_dir || is_dir)
            return entry;
    }
    return {};
}

// The entry of dir whose DOS name stands for a host name the code page cannot spell.
std::string find_alias(const std::string& dir, std::string_view dos, bool want_dir) {
    std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(dir.c_str()), ::closedir);
    if (!d)
        return {};
    while (const dirent* e = ::readdir(d.get())) {
        const std::string entry = e->d_name;
        // Only names the code page cannot spell get a made-up DOS name; spelled names were already
        // tried by the exact and case-blind lookups.
        if (spelled_in_866(entry) || !core::ascii_iequals(dos_name(entry), dos))
            continue;
        bool is_dir = false;
        if (exists(dir + "/" + entry, &is_dir) && (!want_dir || is_dir))
            return entry;
    }
    return {};
}

// Empty components are dropped, so "/a//b/" and "a/b" both give {"a","b"}; roots and paths are
// compared component by component in this form.
std::vector<std::string> split_host(const std::string& path) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : path) {
        if (c == '/') {
            if (!part.empty())
                parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty())
        parts.push_back(part);
    return parts;
}

} // namespace

// A name the code page can spell is returned as its 866 bytes; any other gets the lossy spelling
// with '_' in place of each character it cannot hold, plus a tag.
std::string dos_name(std::string_view host_utf8) {
    if (auto spelled = core::from_utf8(core::CodePage::Cp866, host_utf8))
        return *spelled;
    // A name of its own, as near the host's as the code page allows; the hash
    // of the host's name keeps it the same from run to run and apart from the
    // names that look the same.
    std::string name = core::from_utf8_lossy(core::CodePage::Cp866, host_utf8, '_');
    // Each UTF-8 byte is XORed in and the value multiplied, wrapping modulo 2^32; only the low 24
    // bits reach the tag.
    std::uint32_t hash = 2166136261u;
    for (const char c : host_utf8)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    char tag[8];
    // Eight bytes hold '~', six hex digits and the terminator.
    std::snprintf(tag, sizeof tag, "~%06X", unsigned(hash & 0xFFFFFF));
    const std::size_t dot = name.rfind('.');
    // The tag goes before the last dot, so a lossy "N.txt" becomes "N~1A2B3C.txt"; with no dot, or
    // only a leading one, it goes at the end.
    name.insert(dot == std::string::npos || dot == 0 ? name.size() : dot, tag);
    return name;
}

bool spelled_in_866(std::string_view host_utf8) {
    return core::from_utf8(core::CodePage::Cp866, host_utf8).has_value();
}

// Trailing slashes are trimmed from every root except a lone "/", so root components line up with
// split_host and join.
DosPaths::DosPaths(const std::array<std::string, kDrives>& drives, int current_drive,
                   const std::string& host_cwd)
    : roots_(drives) {
    for (auto& r : roots_)
        while (r.size() > 1 && r.back() == '/')
            r.pop_back();
    // A missing requested drive falls back to drive 2, then to the first drive that has a root.
    current_ = drive_exists(current_drive) ? current_drive : 2;
    if (!drive_exists(current_))
        for (int d = 0; d < kDrives; ++d)
            if (drive_exists(d)) {
                current_ = d;
                break;
            }
    // With no drive at all nothing more is set; otherwise the host directory becomes the drive's
    // current directory only when it lies inside the drive's root, e.g. root "/srv/c" and host
    // "/srv/c/games/x" give {"games","x"}, and anything else leaves the root current.
    if (drive_exists(current_)) {
        const auto root = split_host(roots_[std::size_t(current_)]);
        const auto cwd = split_host(host_cwd);
        if (cwd.size() >= root.size() && std::equal(root.begin(), root.end(), cwd.begin()))
            cwd_[std::size_t(current_)].assign(cwd.begin() + std::ptrdiff_t(root.size()),
                                               cwd.end());
    }
}

bool DosPaths::drive_exists(int drive) const {
    // A drive exists only when it has a non-empty root.
    return drive >= 0 && drive < kDrives && !roots_[std::size_t(drive)].empty();
}

bool DosPaths::select_drive(int drive) {
    if (!drive_exists(drive))
        return false;
    current_ = drive;
    return true;
}

// Returns either an error or the host path; a missing last component is allowed, so a file can be
// created, and out.exists tells whether the result is there.
DosPaths::Resolved DosPaths::walk(std::string_view dos, bool want_directory) const {
    Resolved out;
    // A longer name was cut when read: it must not stand for the file its first bytes name.
    if (dos.size() > kMaxDosPath) {
        out.error = dos_error::kPathNotFound;
        return out;
    }
    int drive = current_;
    // The letter is folded to upper case, so "d:" selects drive 3; a name without a colon in the
    // second byte uses the current drive.
    if (dos.size() >= 2 && dos[1] == ':') {
        const char letter = core::ascii_upper(dos[0]);
        if (letter < 'A' || letter > 'Z') {
            out.error = dos_error::kInvalidDrive;
            return out;
        }
        drive = letter - 'A';
        dos.remove_prefix(2);
    }
    if (!drive_exists(drive)) {
        out.error = dos_error::kInvalidDrive;
        return out;
    }
    std::vector<std::string> parts;
    // Without a leading separator, "C:FOO" included, the path continues from that drive's current
    // directory; with one it starts at the root.
    if (dos.empty() || !is_separator(dos.front()))
        parts = cwd_[std::size_t(drive)];
    std::vector<std::string> given;
    std::string part;
    // Running to i == size flushes the last component; empty components from doubled separators
    // are dropped.
    for (std::size_t i = 0; i <= dos.size(); ++i) {
        if (i == dos.size() || is_separator(dos[i])) {
            if (!part.empty())
                given.push_back(part);
            part.clear();
        } else {
            part += dos[i];
        }
    }
    const std::string& root = roots_[std::size_t(drive)];
    for (std::size_t i = 0; i < given.size(); ++i) {
        const std::string& g = given[i];
        if (g == ".")
            continue;
        if (g == "..") {
            // The root's parent is the root, as in DOS: nothing climbs out of a drive.
            if (!parts.empty())
                parts.pop_back();
            continue;
        }
        // The DOS bytes are converted to UTF-8 so that the exact-name lookup sees host spelling.
        const std::string name = core::to_utf8(core::CodePage::Cp866, g);
        const bool last = i + 1 == given.size();
        const std::string dir = join(root, parts);
        // Every component but the last must be a directory; the last must be one only when the
        // caller asked for a directory.
        const bool need_dir = !last || want_directory;
        bool is_dir = false;
        // The exact name is tried first, so directories are scanned only when it fails.
        if (exists(dir + "/" + name, &is_dir) && (!need_dir || is_dir)) {
            parts.push_back(name);
            continue;
        }
        // Case-blind lookup uses the converted name, the alias lookup the original DOS bytes g,
        // since aliases are made in 866.
        std::string match = find_ignoring_case(dir, name, need_dir);
        if (match.empty())
            match = find_alias(dir, g, need_dir);
        if (!match.empty()) {
            parts.push_back(match);
            continue;
        }
        // A missing middle component ends the walk; a missing last one is kept under its converted
        // name.
        if (!last) {
            out.error = dos_error::kPathNotFound;
            return out;
        }
        parts.push_back(name);
    }
    // "..", the drive root and an empty path all end at join(root, {}), which is the root itself.
    out.host = join(root, parts);
    out.exists = exists(out.host);
    return out;
}

DosPaths::Resolved DosPaths::resolve(std::string_view dos_path) const {
    // An empty path is refused here, as walk would turn it into the current directory.
    if (dos_path.empty()) {
        Resolved r;
        r.error = dos_error::kFileNotFound;
        return r;
    }
    return walk(dos_path, false);
}

DosPaths::Resolved DosPaths::resolve_directory(std::string_view dos_path) const {
    Resolved r = walk(dos_path, true);
    bool is_dir = false;
    // walk keeps a missing last component, so this check turns a directory that is not there, or a
    // file, into path not found.
    if (!r.error && !(exists(r.host, &is_dir) && is_dir))
        r.error = dos_error::kPathNotFound;
    return r;
}

bool DosPaths::current_directory(int drive_number, std::string& out) const {
    // Drive numbers here are 1-based with 0 meaning the current drive.
    const int drive = drive_number == 0 ? current_ : drive_number - 1;
    if (!drive_exists(drive))
        return false;
    out.clear();
    for (const std::string& p : cwd_[std::size_t(drive)]) {
        if (!out.empty())
            out += '\\';
        // Components are joined with backslashes in their DOS names, with no drive or leading
        // backslash; the root gives an empty string.
        out += dos_name(p);
    }
    return true;
}

std::uint16_t DosPaths::change_directory(std::string_view dos_path) {
    const Resolved r = resolve_directory(dos_path);
    if (r.error)
        return r.error == dos_error::kInvalidDrive ? dos_error::kPathNotFound : r.error;
    int drive = current_;
    // The drive prefix is parsed again to choose whose current directory changes; walk has already
    // accepted that drive.
    if (dos_path.size() >= 2 && dos_path[1] == ':')
        drive = core::ascii_upper(dos_path[0]) - 'A';
    const auto root = split_host(roots_[std::size_t(drive)]);
    const auto full = split_host(r.host);
    // Only the components beyond the root are kept; min keeps the iterator inside full even if it
    // were shorter than the root.
    cwd_[std::size_t(drive)].assign(
        full.begin() + std::ptrdiff_t(std::min(root.size(), full.size())), full.end());
    return 0;
}

std::string DosPaths::host_current_directory() const {
    // Host path of the current drive's current directory.
    return join(roots_[std::size_t(current_)], cwd_[std::size_t(current_)]);
}

} // namespace pc
