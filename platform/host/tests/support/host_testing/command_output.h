#pragma once
// What a shell command writes on its standard output, for tests that check
// files with outside tools.
#include <cstdio>
#include <string>

namespace host::testing {

inline std::string CommandOutput(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, p))
            out += buffer;
        pclose(p);
    }
    return out;
}

} // namespace host::testing
