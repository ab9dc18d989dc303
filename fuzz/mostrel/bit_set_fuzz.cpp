// Loads outside bytes into bit sets of several sizes.
#include <cstdio>
#include <vector>

#include "mostrel/bit_set.h"

using namespace mostrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (std::int32_t bits : {0, 1, 24, 1000, 65535}) {
        std::vector<std::uint8_t> copy(data, data + size);
        copy.push_back(0);
        std::FILE* f = ::fmemopen(copy.data(), size ? size : 1, "rb");
        if (f == nullptr)
            continue;
        if (size == 0)
            std::fgetc(f);
        BitSet set(bits, "");
        if (set.BitSetLoad(f) == 1) {
            set.BitSetCount();
            for (std::int32_t n = set.BitSetFirst(); n >= 0; n = set.BitSetNext(n))
                set.BitSetRank(n);
        }
        std::fclose(f);
    }
    return 0;
}
