// A resource source is the compiler's outside input: any text must compile or fail
// with a reason, and what compiles must survive the image and load as it was written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_resources.h"
#include "win16/module.h"
#include "win16/resource_image.h"
#include "win16/resource_script.h"
#include "win16/user.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto read = [](const std::string& name) -> std::optional<std::vector<std::uint8_t>> {
        if (name.empty())
            return std::nullopt;
        return std::vector<std::uint8_t>(name.begin(), name.end());
    };
    auto entries = win16::CompileResourceScript(
        std::string_view(reinterpret_cast<const char*>(data), size), read, error);
    if (!entries) {
        if (error.empty())
            std::abort();
        return 0;
    }
    auto image = win16::WriteResourceImage(*entries);
    auto again = win16::ReadResourceImage(image);
    if (!again || !SameEntries(*entries, *again))
        std::abort();
    win16::UnregisterModules();
    HINSTANCE m = win16::RegisterModule("FUZZ", "fuzz", image);
    if (!m)
        std::abort();
    // DATA may give any bytes a menu's type number; only MENU statements must load.
    std::string lower(reinterpret_cast<const char*>(data), size);
    for (char& c : lower)
        c = (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
    bool raw = lower.find("data") != std::string::npos;
    for (const auto& e : *entries) {
        if (e.type_id != 4 || raw)
            continue;
        const char* name = e.name_id ? MAKEINTRESOURCE(e.name_id) : e.name.c_str();
        HMENU menu = LoadMenu(m, name);
        if (!menu)
            std::abort();
        DestroyMenu(menu);
    }
    win16::UnregisterModules();
    return 0;
}
