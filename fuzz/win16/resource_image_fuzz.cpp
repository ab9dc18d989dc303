// A module's resource image is read at start-up: any bytes must be refused cleanly,
// and an image that is accepted must come back the same when written again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "fuzz_resources.h"
#include "win16/resource_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto entries = win16::ReadResourceImage(std::span<const std::uint8_t>(data, size), &error);
    if (!entries)
        return 0;
    auto again = win16::ReadResourceImage(win16::WriteResourceImage(*entries));
    if (!again || !SameEntries(*entries, *again))
        std::abort();
    return 0;
}
