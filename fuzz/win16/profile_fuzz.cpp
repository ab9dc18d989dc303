// Profile files are outside input: any bytes must read without fault, and a write
// must read back as written while the other keys keep their values.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "win16/kernel.h"

namespace {

// The folder is made once per process under TMPDIR, or /tmp when that is unset or empty, and a
// failed mkdtemp aborts; the file and folder are removed at exit.
const std::string& ProfilePath() {
    static const std::string path = [] {
        const char* base = std::getenv("TMPDIR");
        std::string folder = std::string(base && *base ? base : "/tmp") + "/fuzz_profile.XXXXXX";
        std::vector<char> name(folder.begin(), folder.end());
        name.push_back(0);
        if (!::mkdtemp(name.data()))
            std::abort();
        // The path is kept in a static because the atexit handler cannot capture locals.
        static std::string made = name.data();
        std::atexit([] {
            std::remove((made + "/fuzz.ini").c_str());
            ::rmdir(made.c_str());
        });
        return made + "/fuzz.ini";
    }();
    return path;
}

// The NUL-separated names of a list.
std::vector<std::string> Names(const char* list, int length) {
    std::vector<std::string> names;
    // Each step moves past a name and its NUL: a length of 5 over "a\0bc\0" gives "a" and then
    // "bc".
    for (int i = 0; i < length;) {
        std::string n(list + i);
        i += int(n.size()) + 1;
        names.push_back(n);
    }
    return names;
}

// Compares while ignoring ASCII case only: "Fuzz Section" equals "fuzz section".
bool Same(std::string a, std::string b) {
    for (auto* s : {&a, &b})
        for (char& c : *s)
            c = (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
    return a == b;
}

std::string Value(const char* section, const char* key, const char* file) {
    char buffer[512];
    GetPrivateProfileString(section, key, "\x02", buffer, sizeof buffer, file);
    return buffer;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* file = ProfilePath().c_str();
    // Each input replaces the whole profile, and any failure to write it aborts.
    FILE* f = std::fopen(file, "wb");
    if (!f || (size && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0)
        std::abort();
    static char list[4096];
    std::vector<std::pair<std::string, std::string>> seen; // section and key
    std::vector<std::string> values;
    for (const auto& section :
         Names(list, GetPrivateProfileString(nullptr, nullptr, "", list, sizeof list, file))) {
        static char keys[4096];
        int n = GetPrivateProfileString(section.c_str(), nullptr, "", keys, sizeof keys, file);
        for (const auto& key : Names(keys, n)) {
            // Reads the key as a number, with 7 as the default; the result is not used.
            GetPrivateProfileInt(section.c_str(), key.c_str(), 7, file);
            seen.emplace_back(section, key);
            values.push_back(Value(section.c_str(), key.c_str(), file));
        }
    }
    if (!WritePrivateProfileString("fuzz section", "fuzz key", "written", file) ||
        Value("fuzz section", "fuzz key", file) != "written")
        std::abort();
    // Every key seen before the write must keep its value, except the written key itself, which
    // may already be in the input under another case.
    for (std::size_t i = 0; i < seen.size(); ++i)
        if (!(Same(seen[i].first, "fuzz section") && Same(seen[i].second, "fuzz key")) &&
            Value(seen[i].first.c_str(), seen[i].second.c_str(), file) != values[i])
            std::abort();
    // Records whether the input already held the section in any case.
    bool had = false;
    for (const auto& [section, key] : seen)
        had = had || Same(section, "fuzz section");
    // Deleting the key must succeed, and only when the input lacked the section must the lookup
    // then give the default.
    if (!WritePrivateProfileString("fuzz section", "fuzz key", nullptr, file) ||
        (!had && Value("fuzz section", "fuzz key", file) != "\x02"))
        std::abort();
    return 0;
}
