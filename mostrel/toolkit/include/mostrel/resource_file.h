#pragma once
// The resource file (the tables of the resource lookup, stored scrambled) and
// the user configuration (the runs of the value pool that the program changed).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "mostrel/resource.h"

namespace mostrel {

inline constexpr char kResourceSignature[] = "(C)Kavrel 1992: Fenolux resource file. V3.1.";
inline constexpr char kUserConfigSignature[] = "Fenolux 1.1. User configuration";
constexpr int kResourceStampSize = 30;
// Combined with the key material of the file. The scrambling only keeps the
// tables from being read at a glance; it protects nothing.
constexpr std::array<std::uint8_t, 8> kResourceKeyConstant = {0x4D, 0x9A, 0x21, 0xE6,
                                                              0x58, 0x0F, 0xB3, 0x72};

using ResourceStamp = std::array<std::uint8_t, kResourceStampSize>;

// XORs the whole 4-byte units of a block: their first two bytes with the low
// word of the key, the next two with the high word; a tail of 1 to 3 bytes stays.
void ResourceDescramble(std::uint16_t key_low, std::uint16_t key_high, std::uint8_t* block,
                        std::size_t length);
std::uint32_t ResourceKey(const std::array<std::uint8_t, 8>& key_material);

// 1 when loaded; 0 for a null name, a file not found or a wrong signature.
// Bad data raises code 2, with the failing step in ResourceLoadError; the
// tables loaded before then stay.
int LoadResourceFile(const char* name);
int ResourceLoadError();
// "Resource error(<code>). Sorry\n"
std::string ResourceErrorText(int code);

// 0 when applied (or nothing to apply), else -1 to -7.
int LoadUserConfig(const char* path);
// 0 when written, 1 when nothing differed (the file is then removed), a
// negative code or 244 to 246 when a step failed (the old file then stays),
// -7 when the new file could not be put in place.
int SaveUserConfig(const char* resource_name, const char* path);
// Puts the in-memory pool back into the resource file: 1, 0 for an empty pool,
// 255 (cannot open), 254 (seek), 253 (write).
int ResourceWriteBack(const char* resource_name);

// What LoadResourceFile remembered for the user configuration.
struct ResourcePoolOrigin {
    std::int64_t position = 0;
    std::uint32_t key = 0;
    ResourceStamp stamp{};
};
const ResourcePoolOrigin& ResourcePoolOriginGet();

// The file form of tables, scrambled with the key from the given key material.
// Fails (empty result, reason set) when a table outgrows its 16-bit count.
std::vector<std::uint8_t> ResourceFileBytes(const ResourceTables& tables,
                                            const std::array<std::uint8_t, 8>& key_material,
                                            std::string& error);

} // namespace mostrel
