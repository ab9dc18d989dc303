// Compiles a readable help source into the binary help file that WinHelp shows:
//   win16_hc SOURCE OUTPUT
// The file is written under a temporary name and renamed, so a failed run leaves
// the old file (or none), never half of one.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "win16/help_file.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: win16_hc SOURCE OUTPUT\n");
        return 2;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(argv[1], ec)) {
        std::fprintf(stderr, "%s: cannot read\n", argv[1]);
        return 1;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::string source(std::istreambuf_iterator<char>(in), {});
    if (!in && !in.eof()) {
        std::fprintf(stderr, "%s: cannot read\n", argv[1]);
        return 1;
    }
    std::string error;
    auto help = win16::CompileHelpSource(source, error);
    if (!help) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    std::vector<std::uint8_t> bytes = win16::WriteHelpFile(*help);
    std::string target = argv[2], temp = target + ".tmp";
    {
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!file.flush()) {
            std::fprintf(stderr, "%s: cannot write\n", temp.c_str());
            std::remove(temp.c_str());
            return 1;
        }
    }
    if (std::rename(temp.c_str(), target.c_str()) != 0) {
        std::fprintf(stderr, "%s: cannot write\n", target.c_str());
        std::remove(temp.c_str());
        return 1;
    }
    return 0;
}
