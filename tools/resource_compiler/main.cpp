// fenolux_rsrc SOURCE OUTPUT: compiles a resource source into a resource file.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "mostrel/resource_file.h"
#include "resource_compiler.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: fenolux_rsrc SOURCE OUTPUT\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "fenolux_rsrc: cannot read %s\n", argv[1]);
        return 1;
    }
    std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    mostrel::ResourceTables tables;
    std::string error;
    if (!tools::CompileResources(source, tables, error)) {
        // Errors from source lines begin with "line N: "; errors raised while finishing the tables
        // carry only the reason.
        std::fprintf(stderr, "%s:%s\n", argv[1], error.c_str());
        return 1;
    }
    // Fixed, so that the same source always gives the same file.
    const std::array<std::uint8_t, 8> key_material = {0x3C, 0x71, 0xA5, 0x0E,
                                                      0x92, 0x4B, 0xD8, 0x16};
    // An empty result means the file could not be built; the reason is in error.
    std::vector<std::uint8_t> bytes = mostrel::ResourceFileBytes(tables, key_material, error);
    if (bytes.empty()) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    // The file is written as OUTPUT.tmp and renamed, so a failed run never leaves a partly written
    // OUTPUT; the temporary file is removed on each failure.
    std::string temp = std::string(argv[2]) + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // Flushing forces the buffered write, so a write failure shows up before the rename.
        if (!out.flush()) {
            std::fprintf(stderr, "fenolux_rsrc: cannot write %s\n", temp.c_str());
            std::remove(temp.c_str());
            return 1;
        }
    }
    if (std::rename(temp.c_str(), argv[2]) != 0) {
        std::fprintf(stderr, "fenolux_rsrc: cannot write %s\n", argv[2]);
        std::remove(temp.c_str());
        return 1;
    }
    return 0;
}
