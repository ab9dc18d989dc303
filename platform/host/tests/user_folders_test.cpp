/*
 * Checks the host's user-folder helpers: config_folder and state_folder are resolved under
 * XDG_CONFIG_HOME, XDG_STATE_HOME and HOME being set, cleared, empty or relative, and make_folder
 * builds nested folders, accepts an existing one and refuses a file, a path below a file and an
 * empty path. Variable guards put each variable back after every case.
 */
#include "host/user_folders.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace host {
namespace {

namespace fs = std::filesystem;

// Sets or clears one environment variable for the life of the object.
class Variable {
public:
    Variable(const char* name, const char* value) : name_(name) {
        // Tracks whether the variable existed, not just its value, so one set to an empty string
        // comes back empty instead of being removed.
        if (const char* old = std::getenv(name))
            old_ = old, had_ = true;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~Variable() {
        if (had_)
            ::setenv(name_, old_.c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

TEST(UserFolders, SettingsAndStateFollowTheXdgVariablesElseTheHome) {
    struct Case {
        const char* config_home;
        const char* state_home;
        const char* home;
        std::string config, state;
    };
    // The expected home when HOME is unset comes from the password entry of the current user,
    // empty if there is none.
    const std::string own_home = [] {
        const passwd* p = ::getpwuid(::getuid());
        return std::string(p && p->pw_dir ? p->pw_dir : "");
    }();
    const Case cases[] = {
        {"/x/conf", "/x/state", "/h", "/x/conf/prog", "/x/state/prog"},
        {"/x/conf/", nullptr, "/h", "/x/conf/prog", "/h/.local/state/prog"},
        {nullptr, nullptr, "/h/", "/h/.config/prog", "/h/.local/state/prog"},
        // Relative values are no place: the folder would follow the current one.
        {"conf", "", "/h", "/h/.config/prog", "/h/.local/state/prog"},
        // Without HOME, the user's home from the system.
        {nullptr, nullptr, nullptr, own_home + "/.config/prog", own_home + "/.local/state/prog"},
    };
    for (const Case& c : cases) {
        // The three guards end with each iteration, so every case starts from the environment the
        // test began with.
        Variable a("XDG_CONFIG_HOME", c.config_home), b("XDG_STATE_HOME", c.state_home),
            h("HOME", c.home);
        EXPECT_EQ(config_folder("prog"), c.config) << (c.config_home ? c.config_home : "-");
        EXPECT_EQ(state_folder("prog"), c.state) << (c.state_home ? c.state_home : "-");
    }
}

TEST(UserFolders, MakeFolderCreatesTheMissingLevelsPrivately) {
    const char* base = std::getenv("TMPDIR");
    // mkdtemp replaces the six X's in place, which is why pattern is a mutable string.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/host_folders.XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;

    const std::string deep = (dir / "a" / "b" / "quelvix").string();
    ASSERT_TRUE(make_folder(deep));
    EXPECT_TRUE(fs::is_directory(deep));
    struct stat st;
    ASSERT_EQ(::stat((dir / "a").c_str(), &st), 0);
    // The intermediate level "a", not only the last, must be private.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(make_folder(deep)) << "an existing folder is no failure";

    std::ofstream(dir / "file") << "user data";
    // Cleared so the check below shows a failing call set it.
    errno = 0;
    EXPECT_FALSE(make_folder((dir / "file").string()));
    EXPECT_FALSE(make_folder((dir / "file" / "below").string()));
    EXPECT_NE(errno, 0);
    EXPECT_FALSE(make_folder(""));
    fs::remove_all(dir);
}

} // namespace
} // namespace host
