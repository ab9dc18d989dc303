// Takes outside bytes as a picture library: a refused file is left as it was;
// an accepted one lists its members within the file, and stays sound after a
// member is added, renamed and deleted.
#include <cstdlib>
#include <unistd.h>

#include "editor/library.h"
#include "fuzz_file.h"

using namespace mostrel::editor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzzing::InputFile("library.kvl", data, size);
    {
        PictureLibrary lib(path, "", kLibraryKey);
        if (!lib.usable()) {
            if (lib.bytes().size() != 0 || lib.AddMember("X", {}) != -1)
                std::abort();
        } else {
            lib.mask.assign(1, '*');
            std::size_t total = 0;
            for (int r = lib.Move(0, true); r >= 0; r = lib.Move(1, false)) {
                total += lib.MemberData().size();
                if (total > size)
                    std::abort();
            }
            if (lib.AddMember("NEW.MZL", {1, 2, 3}) != 0 || lib.Rename("A.MZL") != 0 ||
                lib.SeekAny("A.MZL") != 1 || lib.Delete() != 0 ||
                !PictureLibrary::Check(lib.bytes()).empty())
                std::abort();
        }
    }
    ::unlink(path.c_str());
    return 0;
}
