// Reading and writing the compiled resource image of a module.
#include <cstring>
#include <string_view>

#include "win16/resource_image.h"

namespace win16 {
namespace {

constexpr std::uint8_t kSignature[8] = {'W', '1', '6', 'R', 'E', 'S', 0x1A, 0x01};
constexpr std::size_t kEntrySize = 20;

void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
void set32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}
std::uint32_t get(std::span<const std::uint8_t> in, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= std::uint32_t(in[at + std::size_t(i)]) << (8 * i);
    return v;
}

bool fail(std::string* error, const char* why) {
    if (error)
        *error = why;
    return false;
}

// The NUL-terminated name at offset, which must end inside the image.
bool read_name(std::span<const std::uint8_t> in, std::uint32_t offset, std::string& name) {
    if (offset >= in.size())
        return false;
    const auto* begin = reinterpret_cast<const char*>(in.data()) + offset;
    const void* nul = std::memchr(begin, 0, in.size() - offset);
    if (!nul)
        return false;
    name.assign(begin, static_cast<const char*>(nul));
    return true;
}

} // namespace

std::vector<std::uint8_t> WriteResourceImage(std::span<const ResourceEntry> entries) {
    std::vector<std::uint8_t> out(kSignature, kSignature + 8);
    put32(out, std::uint32_t(entries.size()));
    std::size_t directory = out.size();
    out.resize(out.size() + kEntrySize * entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ResourceEntry& e = entries[i];
        std::size_t at = directory + i * kEntrySize;
        out[at] = std::uint8_t(e.type_id);
        out[at + 1] = std::uint8_t(e.type_id >> 8);
        out[at + 2] = std::uint8_t(e.name_id);
        out[at + 3] = std::uint8_t(e.name_id >> 8);
        auto put_name = [&](std::size_t field, const std::string& name) {
            set32(out, field, std::uint32_t(out.size()));
            out.insert(out.end(), name.begin(), name.end());
            out.push_back(0);
        };
        put_name(at + 4, e.type_name);
        put_name(at + 8, e.name);
        set32(out, at + 12, std::uint32_t(out.size()));
        set32(out, at + 16, std::uint32_t(e.data.size()));
        out.insert(out.end(), e.data.begin(), e.data.end());
    }
    return out;
}

std::optional<std::vector<ResourceEntry>> ReadResourceImage(std::span<const std::uint8_t> in,
                                                            std::string* error) {
    if (in.size() < 12 || std::memcmp(in.data(), kSignature, 8) != 0) {
        fail(error, "not a resource image");
        return std::nullopt;
    }
    std::uint32_t count = get(in, 8, 4);
    if (count > (in.size() - 12) / kEntrySize) {
        fail(error, "resource directory runs past the end of the image");
        return std::nullopt;
    }
    std::vector<ResourceEntry> entries(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t at = 12 + i * kEntrySize;
        ResourceEntry& e = entries[i];
        e.type_id = std::uint16_t(get(in, at, 2));
        e.name_id = std::uint16_t(get(in, at + 2, 2));
        std::uint32_t data = get(in, at + 12, 4), size = get(in, at + 16, 4);
        if (!read_name(in, get(in, at + 4, 4), e.type_name) ||
            !read_name(in, get(in, at + 8, 4), e.name) || data > in.size() ||
            size > in.size() - data) {
            fail(error, "resource entry points outside the image");
            return std::nullopt;
        }
        if ((e.type_id == 0 && e.type_name.empty()) || (e.name_id == 0 && e.name.empty())) {
            fail(error, "resource entry without a type or a name");
            return std::nullopt;
        }
        e.data.assign(in.begin() + data, in.begin() + data + size);
    }
    return entries;
}

} // namespace win16
