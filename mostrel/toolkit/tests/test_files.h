#pragma once
// Scratch files of the tests, under the build folder.
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

namespace mostrel::testing {

// The editor keeps its user configuration and emergency copies in the user's
// settings and state folders: each test process has folders of its own
// instead, made before any test runs and removed at its end.
inline const std::string kPrivateUserFolders = [] {
    const char* base = std::getenv("TEST_OUTPUT_DIR");
    std::string pattern = std::string(base ? base : "/tmp") + "/xdg.XXXXXX";
    if (!::mkdtemp(pattern.data()))
        return std::string();
    ::setenv("XDG_CONFIG_HOME", (pattern + "/config").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (pattern + "/state").c_str(), 1);
    static std::string made = pattern;
    std::atexit([] {
        std::error_code e;
        std::filesystem::remove_all(made, e);
    });
    return pattern;
}();

inline std::filesystem::path ScratchDir(const std::string& name) {
    const char* base = std::getenv("TEST_OUTPUT_DIR");
    std::filesystem::path dir = std::filesystem::path(base ? base : "/tmp") / "fenolux" / name;
    // ctest runs the cases of one suite side by side: each gets a folder of its own.
    if (const auto* test = ::testing::UnitTest::GetInstance()->current_test_info())
        dir /= std::string(test->test_suite_name()) + "." + test->name();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// Runs body with files limited to limit bytes, so that writes fail as on a full disk.
template <class Body> void WithFileSizeLimit(rlim_t limit, Body body) {
    struct rlimit saved;
    ::getrlimit(RLIMIT_FSIZE, &saved);
    auto handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = limit;
    ::setrlimit(RLIMIT_FSIZE, &small);
    body();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, handler);
}

} // namespace mostrel::testing
