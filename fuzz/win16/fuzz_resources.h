#pragma once
// Helpers shared by the fuzz targets of the resource readers.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "win16/module.h"
#include "win16/resource_image.h"

// The same entries, field by field, in the same order.
inline bool SameEntries(const std::vector<win16::ResourceEntry>& a,
                        const std::vector<win16::ResourceEntry>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].type_id != b[i].type_id || a[i].type_name != b[i].type_name ||
            a[i].name_id != b[i].name_id || a[i].name != b[i].name || a[i].data != b[i].data)
            return false;
    return true;
}

// A fresh module whose only resource, number 1 of the type given, holds the bytes.
inline HINSTANCE ModuleWith(std::uint16_t type, const std::uint8_t* data, std::size_t size) {
    std::vector<win16::ResourceEntry> entries = {
        {type, "", 1, "", std::vector<std::uint8_t>(data, data + size)}};
    win16::UnregisterModules();
    return win16::RegisterModule("FUZZ", "fuzz", win16::WriteResourceImage(entries));
}
