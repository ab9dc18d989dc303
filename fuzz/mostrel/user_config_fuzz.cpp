// Applies outside bytes as the user configuration of a small resource file.
#include <cstring>
#include <vector>

#include "fuzz_file.h"
#include "mostrel/resource_file.h"
#include "resource_compiler.h"

using namespace mostrel;

namespace {

void LoadResources() {
    static bool done = false;
    if (done)
        return;
    done = true;
    ResourceTables tables;
    std::string error;
    tools::CompileResources("* Title s \"abcdefgh\" 20\n* Keys mi 1 2 3\n* Names ms \"a\" \"b\"\n",
                            tables, error);
    std::vector<std::uint8_t> bytes = ResourceFileBytes(tables, {1, 2, 3, 4, 5, 6, 7, 8}, error);
    std::string path = fuzzing::InputFile("urs_rsr", bytes.data(), bytes.size());
    LoadResourceFile(path.c_str());
    std::remove(path.c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    LoadResources();
    // Odd first byte: the whole file is outside bytes; else only the runs are.
    std::vector<std::uint8_t> file;
    if (size == 0 || (data[0] & 1) == 0) {
        file.assign(kUserConfigSignature, kUserConfigSignature + sizeof kUserConfigSignature);
        const ResourceStamp& stamp = ResourcePoolOriginGet().stamp;
        file.insert(file.end(), stamp.begin(), stamp.end());
        if (size > 1)
            file.insert(file.end(), data + 1, data + size);
    } else {
        file.assign(data + 1, data + size);
    }
    std::string path = fuzzing::InputFile("urs", file.data(), file.size());
    LoadUserConfig(path.c_str());
    std::remove(path.c_str());
    RsrContext w;
    const char* title = RsrStr(&w, nullptr, "Title");
    std::size_t sink = title ? std::strlen(title) : 0;
    for (const char* text : RsrStrs(&w, nullptr, "Names").All())
        sink += std::strlen(text);
    RsrList keys = RsrInts(&w, nullptr, "Keys");
    for (int i = 0; i < keys.count; ++i)
        sink += std::size_t(keys.Get(i));
    return sink == 1 ? 1 : 0;
}
