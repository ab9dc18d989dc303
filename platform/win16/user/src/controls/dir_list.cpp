// LB_DIR: the files of a folder that match a DOS pattern, its folders as "[name]"
// and the drives as "[-x-]", added to a list box. Names come from the host, whatever
// their length (the list scrolls); one that code page 1252 cannot spell shows "?"
// for what it lacks, and its item keeps the host's name, so that it still opens.
#include <algorithm>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "control_common.h"
#include "core/codepage.h"
#include "win16/module.h"

namespace win16 {
namespace {

// A DOS pattern on a name: "*" takes the rest of its part (name or extension),
// "?" one character or none, and "*.*" everything; without case.
bool MatchPart(std::string_view pattern, std::string_view part) {
    std::size_t i = 0;
    for (char p : pattern) {
        if (p == '*')
            return true;
        if (p == '?') {
            if (i < part.size())
                ++i;
            continue;
        }
        if (i >= part.size() || LowerChar(static_cast<unsigned char>(p)) !=
                                    LowerChar(static_cast<unsigned char>(part[i])))
            return false;
        ++i;
    }
    return i == part.size();
}

bool Matches(std::string_view pattern, std::string_view name) {
    auto split = [](std::string_view s) {
        std::size_t dot = s.rfind('.');
        return dot == std::string_view::npos ? std::pair{s, std::string_view{}}
                                             : std::pair{s.substr(0, dot), s.substr(dot + 1)};
    };
    auto [pn, pe] = split(pattern);
    auto [nn, ne] = split(name);
    if (pattern.find('.') == std::string_view::npos)
        pe = "";
    return MatchPart(pn, nn) && MatchPart(pe, ne);
}

} // namespace

LRESULT ListDirectory(HWND list, UINT attributes, const char* spec) {
    std::string path = spec && *spec ? spec : "*.*";
    std::size_t cut = path.find_last_of("\\/:");
    std::string folder = cut == std::string::npos ? "." : path.substr(0, cut + 1);
    std::string pattern = cut == std::string::npos ? path : path.substr(cut + 1);
    if (pattern.empty())
        pattern = "*.*";
    bool exclusive = attributes & DDL_EXCLUSIVE;
    // A drive's root has no parent to go up to, whatever the host folder has.
    std::string_view f = folder;
    if (f.size() >= 2 && f[1] == ':')
        f.remove_prefix(2);
    bool at_root = cut != std::string::npos && f.find_first_not_of("\\/") == std::string_view::npos;
    LRESULT last = LB_ERR;
    auto add = [&](const std::string& item, const std::string& host = {}) {
        LRESULT r = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
        if (r == LB_ERRSPACE)
            return false;
        if (r >= 0) {
            last = r;
            if (!host.empty())
                SetListBoxHostName(list, int(r), host);
        }
        return true;
    };
    std::optional<std::string> host = HostPath(folder);
    if (host)
        if (DIR* d = ::opendir(host->c_str())) {
            while (dirent* e = ::readdir(d)) {
                std::string raw = e->d_name;
                if (raw == "." || (raw == ".." && at_root))
                    continue;
                auto name = core::from_utf8(core::CodePage::Cp1252, raw);
                const bool shown_as_is = name.has_value();
                if (!shown_as_is)
                    name = core::from_utf8_lossy(core::CodePage::Cp1252, raw, '?');
                if (name->empty())
                    continue;
                const std::string own = shown_as_is ? std::string() : raw;
                struct stat st;
                std::string full = *host + "/" + raw;
                if (::stat(full.c_str(), &st) != 0)
                    continue;
                bool hidden = raw[0] == '.' && raw != "..";
                if (hidden && !(attributes & DDL_HIDDEN))
                    continue;
                bool is_dir = S_ISDIR(st.st_mode);
                bool read_only = ::access(full.c_str(), W_OK) != 0;
                if (is_dir) {
                    if ((attributes & DDL_DIRECTORY) && !add("[" + *name + "]", own))
                        break;
                    continue;
                }
                if (!S_ISREG(st.st_mode) || !Matches(pattern, *name))
                    continue;
                // Plain files come unless only the named kinds are asked for.
                bool wanted = exclusive ? (read_only && (attributes & DDL_READONLY)) ||
                                              (hidden && (attributes & DDL_HIDDEN))
                                        : !read_only || (attributes & DDL_READONLY);
                if (wanted && !add(*name, own))
                    break;
            }
            ::closedir(d);
        }
    if (attributes & DDL_DRIVES)
        for (int drive = 0; drive < 26; ++drive)
            if (GetDriveType(drive))
                if (!add(std::string("[-") + char('a' + drive) + "-]"))
                    break;
    return last;
}

} // namespace win16
