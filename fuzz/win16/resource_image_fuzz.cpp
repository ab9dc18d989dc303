// A module's resource image is read at start-up: any bytes must be refused cleanly,
// and an image that is accepted must come back the same when written again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "win16/resource_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto entries = win16::ReadResourceImage(std::span<const std::uint8_t>(data, size), &error);
    if (!entries)
        return 0;
    auto again = win16::ReadResourceImage(win16::WriteResourceImage(*entries));
    if (!again || again->size() != entries->size())
        std::abort();
    for (std::size_t i = 0; i < entries->size(); ++i) {
        const auto &a = (*entries)[i], &b = (*again)[i];
        if (a.type_id != b.type_id || a.type_name != b.type_name || a.name_id != b.name_id ||
            a.name != b.name || a.data != b.data)
            std::abort();
    }
    return 0;
}
