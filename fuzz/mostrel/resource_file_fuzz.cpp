// Loads outside bytes as the resource file and looks values up in it.
#include <cstring>

#include "fuzz_file.h"
#include "mostrel/error_context.h"
#include "mostrel/resource.h"
#include "mostrel/resource_file.h"

using namespace mostrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string path = fuzzing::InputFile("rsr", data, size);
    int loaded = 0;
    ErrorProtect([&] { loaded = LoadResourceFile(path.c_str()); });
    std::remove(path.c_str());
    if (loaded != 1)
        return 0;
    RsrContext root{"Control", "Display", nullptr, nullptr};
    RsrContext child{"Button", "MaxButn", &root, "Memory"};
    const ResourceTables& t = Resources();
    std::size_t sink = 0;
    for (const RsrKeyName& name : t.names) {
        char key[kRsrNameSize + 1] = {};
        std::memcpy(key, name.name.data(), kRsrNameSize);
        for (const RsrContext* c : {&root, &child}) {
            if (const char* s = RsrStr(c, nullptr, key))
                sink += std::strlen(s);
            sink += std::size_t(RsrInt(c, nullptr, key) + RsrChar(c, nullptr, key) +
                                RsrLong(c, "Data", key));
            sink += RsrRect(c, nullptr, key).has_value();
            for (RsrList list :
                 {RsrChars(c, nullptr, key), RsrInts(c, nullptr, key), RsrLongs(c, nullptr, key)})
                for (int i = 0; i < list.count; ++i)
                    sink += std::size_t(list.Get(i));
            for (const char* text : RsrStrs(c, nullptr, key).All())
                sink += std::strlen(text);
        }
    }
    for (std::size_t i = 0; i < t.flags.size(); ++i) {
        char name[kRsrNameSize + 1];
        CondName(int(i), name);
        CondSet(CondFind(name));
    }
    return sink == 1 ? 1 : 0;
}
