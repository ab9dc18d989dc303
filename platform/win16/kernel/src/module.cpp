// Modules and their resources, the tick count and the clock behind it.
#include <climits>
#include <cstring>
#include <memory>
#include <unistd.h>
#include <utility>

#include "core/codepage.h"
#include "win16/kernel.h"
#include "win16/module.h"
#include "win16/resource_image.h"

namespace win16 {
namespace {

struct Module {
    std::string name;
    std::string file_name;
    std::vector<ResourceEntry> resources;
};

std::vector<std::unique_ptr<Module>>& modules() {
    static std::vector<std::unique_ptr<Module>> list;
    return list;
}

// Module handles are 1-based indexes; null stands for the program (the first module).
Module* module_of(HINSTANCE h) {
    auto& list = modules();
    auto i = reinterpret_cast<std::uintptr_t>(h);
    if (i == 0)
        return list.empty() ? nullptr : list.front().get();
    return i <= list.size() ? list[i - 1].get() : nullptr;
}

bool matches(std::uint16_t id, const std::string& name, const char* wanted) {
    if (IS_INTRESOURCE(wanted))
        return id != 0 && id == reinterpret_cast<std::uintptr_t>(wanted);
    // "#123" names resource 123.
    if (wanted[0] == '#') {
        char* end = nullptr;
        unsigned long v = std::strtoul(wanted + 1, &end, 10);
        return end && *end == 0 && id != 0 && v == id;
    }
    return id == 0 && core::ascii_iequals(name, wanted);
}

host::Clock* the_clock = nullptr;

struct MissRecord {
    bool on = false;
    std::vector<ResourceMiss> misses;
};
MissRecord& miss_record() {
    static MissRecord record;
    return record;
}

std::string ResourceKey(const char* key) {
    if (!key)
        return "(null)";
    if (IS_INTRESOURCE(key))
        return std::string(1, '#').append(std::to_string(reinterpret_cast<std::uintptr_t>(key)));
    return key;
}

} // namespace

HINSTANCE RegisterModule(std::string_view name, std::string file_name,
                         std::vector<std::uint8_t> resources, std::string* error) {
    auto m = std::make_unique<Module>();
    m->name = std::string(name);
    m->file_name = std::move(file_name);
    if (!resources.empty()) {
        auto entries = ReadResourceImage(resources, error);
        if (!entries)
            return nullptr;
        m->resources = std::move(*entries);
    }
    modules().push_back(std::move(m));
    return reinterpret_cast<HINSTANCE>(modules().size());
}

void UnregisterModules() {
    modules().clear();
}

void RecordResourceMisses(bool on) {
    miss_record() = {on, {}};
}

std::vector<ResourceMiss> TakeResourceMisses() {
    return std::exchange(miss_record().misses, {});
}

void NoteResourceMiss(std::string_view module, const char* name, const char* type) {
    auto& r = miss_record();
    if (r.on)
        r.misses.push_back({std::string(module), ResourceKey(type), ResourceKey(name)});
}

std::string DescribeResourceMiss(const ResourceMiss& miss) {
    static constexpr std::pair<const char*, const char*> kTypes[] = {
        {"#1", "cursor"}, {"#2", "bitmap"}, {"#3", "icon"},         {"#4", "menu"},
        {"#5", "dialog"}, {"#6", "string"}, {"#9", "accelerators"}, {"#10", "data"}};
    std::string type = miss.type;
    for (const auto& [number, word] : kTypes)
        if (type == number)
            type = word;
    std::string name = miss.name;
    if (name.empty() || name[0] != '#')
        name = "\"" + name + "\"";
    else
        name.erase(0, 1);
    return miss.module + ": " + type + " " + name;
}

void SetClock(host::Clock* clock) {
    the_clock = clock;
}

host::Clock& TheClock() {
    static host::RealClock real;
    return the_clock ? *the_clock : real;
}

const ResourceEntry* FindModuleResource(HINSTANCE module, const char* name, const char* type) {
    Module* m = module_of(module);
    if (m && name && type)
        for (const auto& e : m->resources)
            if (matches(e.type_id, e.type_name, type) && matches(e.name_id, e.name, name))
                return &e;
    NoteResourceMiss(m ? std::string_view(m->name) : "?", name, type);
    return nullptr;
}

} // namespace win16

int GetModuleFileName(HINSTANCE module, char* buffer, int size) {
    if (!buffer || size <= 0)
        return 0;
    std::string path;
    if (win16::Module* m = win16::module_of(module)) {
        path = m->file_name;
    } else {
        char self[PATH_MAX];
        ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
        if (n > 0)
            path.assign(self, std::size_t(n));
    }
    std::size_t n = std::min(path.size(), std::size_t(size - 1));
    std::memcpy(buffer, path.data(), n);
    buffer[n] = 0;
    return int(n);
}

HINSTANCE GetModuleHandle(const char* name) {
    if (!name)
        return nullptr;
    auto& list = win16::modules();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (core::ascii_iequals(list[i]->name, name))
            return reinterpret_cast<HINSTANCE>(i + 1);
    return nullptr;
}

// A found resource is its directory entry; loading it hands out that entry's bytes,
// which live as long as the module.
HRSRC FindResource(HINSTANCE module, const char* name, const char* type) {
    return reinterpret_cast<HRSRC>(
        const_cast<win16::ResourceEntry*>(win16::FindModuleResource(module, name, type)));
}

HGLOBAL LoadResource(HINSTANCE, HRSRC resource) {
    return reinterpret_cast<HGLOBAL>(resource);
}

void* LockResource(HGLOBAL resource) {
    if (!resource)
        return nullptr;
    auto* e = reinterpret_cast<win16::ResourceEntry*>(resource);
    return e->data.data();
}

BOOL UnlockResource(HGLOBAL resource) {
    return resource ? FALSE : FALSE;
}
BOOL FreeResource(HGLOBAL) {
    return FALSE;
}

DWORD SizeofResource(HINSTANCE, HRSRC resource) {
    return resource ? DWORD(reinterpret_cast<win16::ResourceEntry*>(resource)->data.size()) : 0;
}

int LoadString(HINSTANCE module, UINT id, char* buffer, int size) {
    if (!buffer || size <= 0)
        return 0;
    const auto* e = win16::FindModuleResource(module, MAKEINTRESOURCE(id), RT_STRING);
    std::size_t n = e ? std::min(e->data.size(), std::size_t(size - 1)) : 0;
    if (n)
        std::memcpy(buffer, e->data.data(), n);
    buffer[n] = 0;
    return int(n);
}

DWORD GetTickCount() {
    return DWORD(win16::TheClock().now_ms());
}
