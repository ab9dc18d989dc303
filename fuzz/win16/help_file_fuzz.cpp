// A help file is read by the help viewer from wherever it is named: any bytes must
// give a help file whose links and topics hold together, or a reason, never a read
// past the bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "win16/help_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto help = win16::ReadHelpFile({data, size}, error);
    if (!help) {
        if (error.empty())
            std::abort();
        return 0;
    }
    if (!help->Find(help->index))
        std::abort();
    for (const win16::HelpTopic& t : help->topics)
        for (const win16::HelpLink& l : t.links)
            if (l.begin >= l.end || l.end > t.text.size() || !help->Find(l.context))
                std::abort();
    // What was read is written back to the same file.
    auto again = win16::ReadHelpFile(win16::WriteHelpFile(*help), error);
    if (!again || again->topics.size() != help->topics.size())
        std::abort();
    return 0;
}
