// Private profile files: "[section]" lines, "key=value" lines, CR LF line ends,
// code page 1252 bytes. Section and key names compare without case; every
// change rewrites the whole file under a temporary name and renames it in place.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/codepage.h"
#include "host/files.h"
#include "host/user_folders.h"
#include "win16/kernel.h"
#include "win16/module.h"

namespace {

constexpr std::string_view kBlanks = " \t";

std::string_view trim(std::string_view s) {
    std::size_t b = s.find_first_not_of(kBlanks);
    if (b == std::string_view::npos)
        return {};
    std::size_t e = s.find_last_not_of(kBlanks);
    return s.substr(b, e - b + 1);
}

struct Line {
    std::string text; // without its line end
    bool is_section = false;
    std::string name; // the section's or the key's name
    std::string_view value() const {
        std::size_t eq = text.find('=');
        return eq == std::string::npos ? std::string_view{}
                                       : trim(std::string_view(text).substr(eq + 1));
    }
};

struct Profile {
    std::vector<Line> lines;
    bool final_newline = true;
};

Line parse_line(std::string text) {
    Line line;
    std::string_view t = trim(text);
    if (!t.empty() && t.front() == '[') {
        std::size_t close = t.find(']');
        line.is_section = true;
        line.name = std::string(
            trim(t.substr(1, close == std::string_view::npos ? t.size() - 1 : close - 1)));
    } else if (!t.empty() && t.front() != ';') {
        std::size_t eq = t.find('=');
        if (eq != std::string_view::npos)
            line.name = std::string(trim(t.substr(0, eq)));
    }
    line.text = std::move(text);
    return line;
}

// Larger files are no profile; they are neither read nor written over.
constexpr std::size_t kLargestProfile = 16u << 20;

bool read_file(const std::string& path, std::string& bytes) {
    bool longer = false;
    return host::read_regular(path, bytes, kLargestProfile, &longer) && !longer;
}

Profile parse(std::string_view bytes) {
    Profile p;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
        if (end == std::string_view::npos)
            end = bytes.size();
        std::size_t stop = end;
        if (stop > start && bytes[stop - 1] == '\r')
            --stop;
        p.lines.push_back(parse_line(std::string(bytes.substr(start, stop - start))));
        start = next;
    }
    p.final_newline = bytes.empty() || bytes.back() == '\n';
    return p;
}

Profile load(const std::string& host) {
    std::string bytes;
    if (!read_file(host, bytes))
        return {};
    return parse(bytes);
}

std::string serialise(const Profile& p) {
    std::string out;
    for (std::size_t i = 0; i < p.lines.size(); ++i) {
        out += p.lines[i].text;
        if (i + 1 < p.lines.size() || p.final_newline)
            out += "\r\n";
    }
    return out;
}

// The range [first, end) of section name's lines after its header; first is the
// header's index, npos when the section is absent.
struct Span {
    std::size_t header = std::string::npos, end = 0;
};

Span find_section(const Profile& p, std::string_view name) {
    Span s;
    for (std::size_t i = 0; i < p.lines.size(); ++i) {
        if (!p.lines[i].is_section)
            continue;
        if (s.header != std::string::npos) {
            s.end = i;
            return s;
        }
        if (core::ascii_iequals(p.lines[i].name, name))
            s.header = i;
    }
    s.end = p.lines.size();
    return s;
}

std::size_t find_key(const Profile& p, const Span& s, std::string_view key) {
    for (std::size_t i = s.header + 1; i < s.end; ++i)
        if (!p.lines[i].name.empty() && core::ascii_iequals(p.lines[i].name, key))
            return i;
    return std::string::npos;
}

int copy_out(std::string_view text, char* buffer, int size) {
    if (!buffer || size <= 0)
        return 0;
    std::size_t n = std::min(text.size(), std::size_t(size - 1));
    if (n)
        std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    return int(n);
}

// A list of NUL-terminated names ending with an extra NUL; when it does not fit,
// it is cut and still ends with two NULs, and the result is size - 2.
int copy_list(const std::vector<std::string>& names, char* buffer, int size) {
    if (!buffer || size <= 0)
        return 0;
    std::string all;
    for (const auto& n : names) {
        all += n;
        all += '\0';
    }
    if (all.size() + 1 <= std::size_t(size)) {
        std::memcpy(buffer, all.data(), all.size());
        buffer[all.size()] = 0;
        return int(all.size());
    }
    if (size < 2) {
        buffer[0] = 0;
        return 0;
    }
    std::memcpy(buffer, all.data(), std::size_t(size - 2));
    buffer[size - 2] = 0;
    buffer[size - 1] = 0;
    return size - 2;
}

std::string& windows_directory() {
    static std::string folder = ".";
    return folder;
}

// A profile named without a folder lives in the Windows directory, which is
// made when a profile is first written there.
std::optional<std::string> profile_path(const char* file, bool create) {
    if (!file)
        return std::nullopt;
    std::string_view name(file);
    if (name.find_first_of("/\\:") == std::string_view::npos) {
        if (create)
            host::make_folder(windows_directory());
        return win16::HostPath(windows_directory() + "/" + std::string(name), create);
    }
    return win16::HostPath(name, create);
}

// Through a symbolic link the file it names is replaced; the link stays.
bool write_whole(const std::string& path, const std::string& bytes) {
    return host::replace_file(path, bytes.data(), bytes.size());
}

} // namespace

int GetPrivateProfileString(const char* section, const char* key, const char* fallback,
                            char* buffer, int size, const char* file) {
    std::string_view def = fallback ? fallback : "";
    auto host = profile_path(file, false);
    Profile p = host ? load(*host) : Profile{};
    if (!section) {
        std::vector<std::string> names;
        for (const auto& l : p.lines)
            if (l.is_section)
                names.push_back(l.name);
        return copy_list(names, buffer, size);
    }
    Span s = find_section(p, section);
    if (!key) {
        std::vector<std::string> names;
        if (s.header != std::string::npos)
            for (std::size_t i = s.header + 1; i < s.end; ++i)
                if (!p.lines[i].name.empty())
                    names.push_back(p.lines[i].name);
        return copy_list(names, buffer, size);
    }
    if (s.header == std::string::npos)
        return copy_out(def, buffer, size);
    std::size_t k = find_key(p, s, key);
    return copy_out(k == std::string::npos ? def : p.lines[k].value(), buffer, size);
}

UINT GetPrivateProfileInt(const char* section, const char* key, int fallback, const char* file) {
    if (!section || !key)
        return UINT(fallback);
    char buffer[256];
    // A sentinel that no file value can hold tells "absent" from "empty".
    const char absent[] = "\x01";
    GetPrivateProfileString(section, key, absent, buffer, sizeof buffer, file);
    if (std::strcmp(buffer, absent) == 0)
        return UINT(fallback);
    const char* c = buffer;
    bool negative = *c == '-';
    if (negative)
        ++c;
    long value = 0;
    while (*c >= '0' && *c <= '9' && value < 0x7FFFFFFF)
        value = value * 10 + (*c++ - '0');
    return UINT(negative ? -value : value);
}

BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* file) {
    if (!section || !file)
        return FALSE;
    auto host = profile_path(file, true);
    if (!host)
        return FALSE;
    std::string bytes;
    struct stat st;
    bool present = ::stat(host->c_str(), &st) == 0;
    if (present && !read_file(*host, bytes))
        return FALSE;
    Profile p = parse(bytes);
    Span s = find_section(p, section);
    if (!key) {
        if (s.header == std::string::npos)
            return TRUE;
        p.lines.erase(p.lines.begin() + std::ptrdiff_t(s.header),
                      p.lines.begin() + std::ptrdiff_t(s.end));
        if (p.lines.empty())
            p.final_newline = true;
        return write_whole(*host, serialise(p));
    }
    if (s.header == std::string::npos) {
        if (!value)
            return TRUE;
        if (!p.lines.empty()) {
            p.final_newline = true;
            p.lines.push_back(parse_line(""));
        }
        p.lines.push_back(parse_line(std::string("[") + section + "]"));
        p.lines.push_back(parse_line(std::string(key) + "=" + value));
        p.final_newline = true;
        return write_whole(*host, serialise(p));
    }
    std::size_t k = find_key(p, s, key);
    if (!value) {
        if (k == std::string::npos)
            return TRUE;
        p.lines.erase(p.lines.begin() + std::ptrdiff_t(k));
    } else if (k != std::string::npos) {
        p.lines[k] = parse_line(p.lines[k].name + "=" + value);
    } else {
        // After the section's last non-blank line, so the blank line before the
        // next section stays where it is.
        std::size_t at = s.end;
        while (at > s.header + 1 && trim(p.lines[at - 1].text).empty())
            --at;
        if (at == p.lines.size())
            p.final_newline = true;
        p.lines.insert(p.lines.begin() + std::ptrdiff_t(at),
                       parse_line(std::string(key) + "=" + value));
    }
    return write_whole(*host, serialise(p));
}

namespace win16 {
void SetWindowsDirectory(std::string folder) {
    windows_directory() = std::move(folder);
}
} // namespace win16

UINT GetWindowsDirectory(char* buffer, UINT size) {
    const std::string& folder = windows_directory();
    if (!buffer || size == 0)
        return UINT(folder.size() + 1);
    return UINT(copy_out(folder, buffer, int(std::min<UINT>(size, 0x7FFFFFFF))));
}

int GetProfileString(const char* section, const char* key, const char* fallback, char* buffer,
                     int size) {
    return GetPrivateProfileString(section, key, fallback, buffer, size, "WIN.INI");
}

UINT GetProfileInt(const char* section, const char* key, int fallback) {
    return GetPrivateProfileInt(section, key, fallback, "WIN.INI");
}

BOOL WriteProfileString(const char* section, const char* key, const char* value) {
    return WritePrivateProfileString(section, key, value, "WIN.INI");
}
