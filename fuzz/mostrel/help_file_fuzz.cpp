// Reads outside bytes as a help file: every topic, whole and title alone.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_file.h"
#include "mostrel/container.h"
#include "mostrel/help_file.h"

using namespace mostrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string path = fuzzing::InputFile("hlp", data, size);
    {
        ContainerInStream in(path.c_str(), 256, kHelpSignature);
        HelpHeader header;
        if (in.error() == 0 && HelpReadHeader(in, header)) {
            std::vector<char> title(header.title_area), text(HelpTextRoom(header));
            for (int t = 0; t < header.topics && t < 64; ++t) {
                HelpRecord record;
                const bool whole = HelpLoadTopic(in, header, t, true, title.data(), text.data(), record);
                // Whatever the file says, both texts end inside their areas.
                if (std::memchr(title.data(), 0, title.size()) == nullptr)
                    std::abort();
                if (whole && std::memchr(text.data(), 0, record.text_length) == nullptr)
                    std::abort();
                for (int k = 0; whole && k < record.links; ++k)
                    (void)HelpLink(text.data(), record, k);
                HelpLoadTopic(in, header, t, false, title.data(), nullptr, record);
            }
        }
    }
    std::remove(path.c_str());
    return 0;
}
