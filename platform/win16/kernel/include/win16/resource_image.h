#pragma once
// The compiled resource image of a module: a header, a directory of entries and
// their bytes. Written by the resource compiler at build time, read by KERNEL.
//
// Layout (little-endian): "W16RES\x1A\x01"; u32 entry count; per entry u16 type id,
// u16 name id (0 when named), u32 type name offset, u32 name offset, u32 data offset,
// u32 data size; names are NUL-terminated, offsets count from the image start.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace win16 {

struct ResourceEntry {
    std::uint16_t type_id = 0; // 0: the type is type_name
    std::string type_name;
    std::uint16_t name_id = 0; // 0: the resource is name
    std::string name;
    std::vector<std::uint8_t> data;
};

std::vector<std::uint8_t> WriteResourceImage(std::span<const ResourceEntry> entries);
// nullopt with a reason for a truncated or inconsistent image.
std::optional<std::vector<ResourceEntry>> ReadResourceImage(std::span<const std::uint8_t> image,
                                                            std::string* error = nullptr);

} // namespace win16
