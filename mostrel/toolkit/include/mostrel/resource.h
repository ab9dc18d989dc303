#pragma once
// Resource values: typed values stored under key names, guarded by context
// patterns and condition flags. A window asks by its chain of contexts, an
// optional explicit context string and the key; the first entry whose type,
// flag and pattern fit answers, else the caller keeps its own default.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "mostrel/rect.h"

namespace mostrel {

// Every window begins with one; the outer context follows the window tree.
struct RsrContext {
    const char* class_name = "";
    const char* instance_name = "";
    RsrContext* outer = nullptr;
    const char* explicit_string = nullptr;
    // A context made later at the same address must not find this one's cached levels.
    ~RsrContext();
};

enum RsrType : std::uint8_t {
    kRsrChar = 0,
    kRsrInt = 1,
    kRsrLong = 2,
    kRsrStr = 4,
    kRsrRect = 5,
    kRsrChars = 6,
    kRsrInts = 7,
    kRsrLongs = 8,
    kRsrStrs = 9,
};

constexpr std::int16_t kPatternAnyLevels = -1;
constexpr std::int16_t kPatternOneLevel = -2;
constexpr int kRsrNameSize = 10;
constexpr int kRsrCacheLevels = 10;

struct RsrEntry {
    std::int16_t key = 0;      // name id
    std::uint16_t pattern = 0; // pattern index
    std::uint8_t type = 0;
    std::int8_t condition = -1; // condition-flag index, -1 always
    std::uint16_t value = 0;    // the value (char, int) or its offset in the pool
};

struct RsrKeyName {
    std::array<char, kRsrNameSize> name{};
    std::uint8_t hash = 0;
    std::int16_t first_entry = -1;
};

struct CondFlag {
    std::array<char, kRsrNameSize> name{};
    std::uint8_t set = 0;
};

// The loaded tables. The pool keeps one zero byte beyond its stored size, so
// that a text changed in place always ends.
struct ResourceTables {
    std::vector<CondFlag> flags;
    std::vector<std::uint8_t> flag_state; // index 0 stands for flag -1, always 1
    std::vector<std::uint16_t> pattern_index;
    std::vector<std::int16_t> pattern_items;
    std::vector<RsrEntry> entries;
    std::vector<std::uint8_t> pool;
    std::uint16_t pool_size = 0;
    std::vector<RsrKeyName> names;
    std::uint16_t step = 7;
    std::array<std::uint16_t, 256> hash_index{};
};

// The program's tables; replaced by a successful load.
ResourceTables& Resources();
void ResourcesInstall(ResourceTables tables);

std::uint8_t RsrHash(const char* text, int step);
// Name id, -1 when the text is no key name (first entry then -1).
int ResourceNameId(const char* text, int* first_entry = nullptr);

// Null explicit means the context's own explicit string.
const RsrEntry* RsrFind(const RsrContext* context, const char* explicit_string, const char* key,
                        int type);
void RsrCacheReset();

// Lookups that found nothing, kept while recording is on, so that a run can
// show every value the program asked for and the resource file lacks. A key
// that answered the same context under another type (a list asked for first,
// then a single value) does not count as missed.
struct RsrMiss {
    std::string key;
    int type = 0;
    std::string context; // "Class:instance" levels, outermost first, joined by "/"
    std::string explicit_string;
};
// Switching it on forgets what was recorded before.
void RsrMissRecording(bool on);
// Distinct misses, in the order they first happened.
std::vector<RsrMiss> RsrMisses();

char RsrChar(const RsrContext* context, const char* explicit_string, const char* key);
std::int16_t RsrInt(const RsrContext* context, const char* explicit_string, const char* key);
std::int32_t RsrLong(const RsrContext* context, const char* explicit_string, const char* key);
// The text in the pool (writable within its stored length), null when missing.
char* RsrStr(const RsrContext* context, const char* explicit_string, const char* key);
std::optional<Rect> RsrRect(const RsrContext* context, const char* explicit_string,
                            const char* key);

// A list value in the pool, items little-endian; null and 0 when missing or empty.
struct RsrList {
    std::uint8_t* data = nullptr;
    int count = 0;
    int item_size = 1;
    std::int32_t Get(int i) const;
    void Set(int i, std::int32_t value) const;
};
RsrList RsrChars(const RsrContext* context, const char* explicit_string, const char* key);
RsrList RsrInts(const RsrContext* context, const char* explicit_string, const char* key);
RsrList RsrLongs(const RsrContext* context, const char* explicit_string, const char* key);

// A string list: count texts, each after the terminating zero of the one before.
struct RsrTexts {
    const char* first = nullptr;
    int count = 0;
    std::vector<const char*> All() const;
};
RsrTexts RsrStrs(const RsrContext* context, const char* explicit_string, const char* key);

int CondFind(const char* name);
int CondSet(int index);
int CondClear(int index);
int CondTest(int index);
// The buffer takes at least 11 bytes.
int CondName(int index, char* buffer);

} // namespace mostrel
