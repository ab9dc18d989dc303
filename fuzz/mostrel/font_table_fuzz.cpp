// Takes outside bytes as the font table and reads every glyph row of every code.
#include <cstdio>
#include <string>

#include "fuzz_file.h"
#include "mostrel/font.h"

using namespace mostrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string path = fuzzing::InputFile("fonts.tbl", data, size);
    if (FontLibraryLoad(path.c_str()) == 1) {
        unsigned sum = 0;
        for (int n = 0; n < FontCount(); ++n)
            if (const FontDesc* f = FontGet(n))
                for (int code = 0; code < 256; ++code)
                    for (int r = 0; r < f->height; ++r)
                        sum += f->Glyph(std::uint8_t(code))[r];
        int height = 12;
        sum += FontChoose(nullptr, height);
        volatile unsigned sink = sum;
        (void)sink;
    }
    FontLibraryFree();
    std::remove(path.c_str());
    return 0;
}
