// Takes outside bytes as a program file with a container and reads its members.
#include <cstring>
#include <unistd.h>

#include "fuzz_file.h"
#include "mostrel/container.h"

using namespace mostrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string path = fuzzing::InputFile("prog", data, size);
    if (ContainerInit(path, "/nonexistent")) {
        for (const char* name : {"FONTS.TBL", "mostrel.rsr", "A", "CHI.TBL"}) {
            int fd = ContainerOpen(name, nullptr, "SIG", 0);
            if (fd >= 0)
                ::close(fd);
            ContainerInStream in(name, 64);
            std::uint8_t buffer[100];
            while (!StreamAtEnd(in) && in.error() == 0)
                StreamRead(in, buffer, sizeof buffer);
        }
    }
    ContainerReset();
    std::remove(path.c_str());
    return 0;
}
