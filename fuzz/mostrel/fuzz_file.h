#pragma once
// The readers take files: each input is written to a file of this process.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace fuzzing {

inline std::string InputFile(const char* name, const std::uint8_t* data, std::size_t size) {
    std::string path = "/tmp/fenolux_fuzz_" + std::to_string(::getpid()) + "_" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f) {
        if (size)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return path;
}

} // namespace fuzzing
