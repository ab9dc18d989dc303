// Takes outside bytes as a mask-name file: either a well-formed tree of 16
// levels within 31 entries, or the default tree and -1.
#include <cstdlib>
#include <string_view>

#include "editor/masks.h"

using namespace mostrel::editor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MaskNames tree;
    const std::int32_t initial =
        MaskNamesParse(tree, std::string_view(reinterpret_cast<const char*>(data), size));
    const std::size_t n = tree.entries.size();
    if (n > std::size_t(kMaskEntriesMax) || n < 17)
        std::abort();
    std::uint16_t levels = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const MaskEntry& e = tree.entries[i];
        if (e.name.empty() || (e.parent != 255 && e.parent >= i) || (e.next != 255 && e.next <= i) ||
            (e.next != 255 && e.next >= n) || (levels & e.bits))
            std::abort();
        levels |= e.bits;
    }
    if (levels != 0xFFFF || (initial != -1 && (initial & ~0xFFFF)))
        std::abort();
    // Every mask folds into marks that give it back.
    for (std::uint32_t mask : {0x0000u, 0x0001u, 0x00F0u, 0xFFFFu})
        if (MaskOfSelection(tree, MaskSelection(tree, std::uint16_t(mask))) != mask)
            std::abort();
    return 0;
}
