// Writes the word processor's tables "CHI.TBL": the character tables of the
// attributes and fonts and the document preamble.
#include <cstdio>

#include "editor/word_exchange.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: mostrel_chi_tbl output\n", stderr);
        return 2;
    }
    const auto bytes = mostrel::editor::ChiTableFile();
    std::FILE* f = std::fopen(argv[1], "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
