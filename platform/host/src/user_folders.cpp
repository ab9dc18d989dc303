/*
 * Finds the per-user config and state folders: an absolute XDG variable if set, or else the home
 * folder plus ".config" or ".local/state", with the program name appended. An empty string means
 * no home could be found, and make_folder reports it as ENOENT. make_folder then creates any
 * missing levels of such a path.
 */
#include "host/user_folders.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace host {

namespace {

std::string home_folder() {
    // Only an absolute HOME is used; a relative one falls back to the password entry.
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return home;
    // A session without HOME (a service, a cron job) still has a home.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // If the entry does not fit the 16384-byte buffer, getpwuid_r fails and the result is empty.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && found->pw_dir[0] == '/')
        return found->pw_dir;
    return {};
}

std::string base_folder(const char* variable, std::string_view under_home) {
    // A relative value is ignored just like an unset one.
    if (const char* value = std::getenv(variable); value && value[0] == '/')
        return value;
    std::string home = home_folder();
    if (home.empty())
        return {};
    if (home.back() != '/')
        home += '/';
    return home.append(under_home);
}

std::string program_folder(const char* variable, std::string_view under_home,
                           std::string_view program) {
    std::string base = base_folder(variable, under_home);
    if (base.empty())
        return {};
    if (base.back() != '/')
        base += '/';
    return base.append(program);
}

bool is_folder(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

std::string config_folder(std::string_view program) {
    return program_folder("XDG_CONFIG_HOME", ".config", program);
}

std::string state_folder(std::string_view program) {
    return program_folder("XDG_STATE_HOME", ".local/state", program);
}

bool make_folder(const std::string& folder) {
    if (folder.empty()) {
        errno = ENOENT;
        return false;
    }
    if (is_folder(folder))
        return true;
    // Each missing level in turn, from the top.
    for (std::size_t at = folder.find('/', 1);; at = folder.find('/', at + 1)) {
        const std::string part = folder.substr(0, at);
        if (!part.empty() && part.back() != '/' && ::mkdir(part.c_str(), 0700) != 0 &&
            errno != EEXIST)
            return false;
        if (at == std::string::npos)
            break;
    }
    if (is_folder(folder))
        return true;
    errno = ENOTDIR;
    return false;
}

} // namespace host
