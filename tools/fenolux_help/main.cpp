// fenolux_hc SOURCE OUTPUT: compiles a help source into the editor's help file.
// A failed run leaves the old file (or none), never half of one.
#include <cstdio>
#include <fstream>
#include <iterator>

#include "help_source.h"
#include "mostrel/stream.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: fenolux_hc SOURCE OUTPUT\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "fenolux_hc: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    tools::HelpSource help;
    std::string error;
    if (!tools::CompileHelpSource(source, help, error)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    const std::vector<std::uint8_t> bytes = mostrel::HelpFileBytes(help.topics, help.stamp);
    mostrel::FileOutStream out(argv[2], 4096);
    mostrel::StreamWrite(out, bytes.data(), std::int32_t(bytes.size()));
    if (out.error() != 0 || out.Close() != 1) {
        std::fprintf(stderr, "fenolux_hc: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
