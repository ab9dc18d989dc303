// fenolux_fonts SOURCE FONT_DIRECTORY OUTPUT: builds the font table from its
// description, taking the glyphs from the console fonts in the directory.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "font_table.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: fenolux_fonts SOURCE FONT_DIRECTORY OUTPUT\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "fenolux_fonts: cannot read %s\n", argv[1]);
        return 1;
    }
    // Reads the whole description into memory through the stream buffer.
    std::ostringstream source;
    source << in.rdbuf();
    std::vector<tools::FontTableEntry> fonts;
    std::string error;
    if (!tools::CompileFonts(source.str(), argv[2], fonts, error)) {
        // error already begins with "line N:", so no space follows the colon.
        std::fprintf(stderr, "%s:%s\n", argv[1], error.c_str());
        return 1;
    }
    const std::vector<std::uint8_t> bytes = tools::FontTableBytes(fonts);
    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    // The stream is closed before the check, so a failure while flushing the last bytes is also
    // caught.
    if (!out) {
        std::fprintf(stderr, "fenolux_fonts: cannot write %s\n", argv[3]);
        // Removes the partly written table, so no truncated file is left behind.
        std::remove(argv[3]);
        return 1;
    }
    return 0;
}
