/*
 * Holds one installed set of resource tables: named rows grouped by hash, entries grouped by key,
 * context patterns and a byte pool for values. RsrFind takes a key, a chain of context levels and
 * an optional explicit string. It returns the first entry of the requested type whose condition
 * flag is on and whose pattern matches; typed readers then decode the entry's value or its
 * little-endian pool bytes. Name ids of the last context looked up are cached, and installation
 * and the context destructor reset that cache. An optional log keeps lookups that never succeeded,
 * and condition flags can be found, set and cleared by index.
 */
#include "mostrel/resource.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace mostrel {

namespace {

ResourceTables gTables;

// Stores name ids of up to kRsrCacheLevels context levels, innermost first. Reuse is decided by
// the pointer alone, so changing a cached context's names needs RsrCacheReset.
struct LookupCache {
    const RsrContext* context = nullptr;
    int depth = 0;
    std::array<int, kRsrCacheLevels> instance_id{};
    std::array<int, kRsrCacheLevels> class_id{};
};

LookupCache gCache;

// Misses are keyed by key, context, explicit string and type. The answered set leaves out the
// type, so a combination that once succeeded under any type hides its misses.
struct MissLog {
    bool on = false;
    std::vector<RsrMiss> misses;
    std::set<std::string> missed, answered; // key, context and explicit string
};

MissLog gMissLog;

// Joins levels outermost first, for example "A:x/B:y" for level "B:y" inside "A:x".
std::string ContextText(const RsrContext* context) {
    std::string text;
    for (const RsrContext* level = context; level; level = level->outer) {
        std::string one = std::string(level->class_name ? level->class_name : "") + ":" +
                          (level->instance_name ? level->instance_name : "");
        text = text.empty() ? one : one + "/" + text;
    }
    return text;
}

void NoteLookup(const RsrContext* context, const char* explicit_text, const char* key, int type,
                bool found) {
    RsrMiss miss{key ? key : "", type, ContextText(context), explicit_text ? explicit_text : ""};
    const std::string id = miss.key + "|" + miss.context + "|" + miss.explicit_string;
    if (found) {
        gMissLog.answered.insert(id);
    } else if (gMissLog.missed.insert(id + "|" + std::to_string(type)).second) {
        gMissLog.misses.push_back(std::move(miss));
    }
}

// Null or empty names get -1 without a table lookup.
int NameIdOrNone(const char* text) {
    return text && *text ? ResourceNameId(text) : -1;
}

void UpdateCache(const RsrContext* context) {
    if (context == gCache.context)
        return;
    gCache.context = context;
    gCache.depth = 0;
    for (const RsrContext* level = context; level && gCache.depth < kRsrCacheLevels;
         level = level->outer) {
        gCache.instance_id[gCache.depth] = NameIdOrNone(level->instance_name);
        gCache.class_id[gCache.depth] = NameIdOrNone(level->class_name);
        ++gCache.depth;
    }
}

// Walks the cached levels from the outermost (depth - 1) to the innermost (0). kPatternAnyLevels
// skips levels until the next item matches, kPatternOneLevel matches any one level, and other
// items must equal that level's instance or class id. A last item reached on a level matches only
// at level 0; otherwise the single remaining item must match the explicit id. For example,
// [AnyLevels, id of B] with levels A then B matches at level 0.
bool PatternMatches(std::size_t pattern, bool has_explicit, int explicit_id) {
    const ResourceTables& t = gTables;
    std::size_t first = t.pattern_index[pattern];
    std::size_t m = std::size_t(t.pattern_index[pattern + 1]) - first;
    const std::int16_t* items = t.pattern_items.data() + first;
    int d = gCache.depth;
    if (m == 0 || m > std::size_t(d + (has_explicit ? 1 : 0)))
        return false;
    std::size_t item = 0;
    bool skipping = false;
    for (int level = d - 1; level >= 0; --level) {
        std::int16_t current = items[item];
        bool last = item + 1 == m;
        if (current == kPatternAnyLevels) {
            if (last)
                return true;
            ++item;
            skipping = true;
        } else if (current == kPatternOneLevel || current == gCache.instance_id[level] ||
                   current == gCache.class_id[level]) {
            if (last)
                return level == 0;
            ++item;
            skipping = false;
        } else if (!skipping) {
            return false;
        }
    }
    if (!has_explicit || item + 1 != m)
        return false;
    std::int16_t current = items[item];
    return current == explicit_id || current == kPatternAnyLevels || current == kPatternOneLevel;
}

// Rotates a byte left by r mod 8 bits.
std::uint8_t Rotl8(std::uint8_t c, unsigned r) {
    r &= 7;
    return r == 0 ? c : std::uint8_t((c << r) | (c >> (8 - r)));
}

const RsrEntry* FindTyped(const RsrContext* context, const char* explicit_string, const char* key,
                          int type) {
    return RsrFind(context, explicit_string, key, type);
}

// The pool bytes of an entry's value, when size of them fit in the pool.
std::uint8_t* PoolAt(const RsrEntry* e, std::size_t size) {
    if (e == nullptr || std::size_t(e->value) + size > gTables.pool_size)
        return nullptr;
    return gTables.pool.data() + e->value;
}

RsrList ListOf(const RsrEntry* e, int item_size) {
    std::uint8_t* p = PoolAt(e, 1);
    if (p == nullptr)
        return {};
    // A list is a count byte followed by items. The count is cut to what fits before the pool end,
    // so a count of 10 with room for 3 items gives 3.
    std::size_t room = (gTables.pool_size - e->value - 1) / std::size_t(item_size);
    int count = int(std::min<std::size_t>(p[0], room));
    if (count == 0)
        return {};
    return {p + 1, count, item_size};
}

} // namespace

ResourceTables& Resources() {
    return gTables;
}

// Pads the pool to pool_size + 1 bytes. Slot 0 of flag_state is always 1, so an entry with
// condition -1 is always enabled, and slot i + 1 mirrors flag i. The cache is reset because its
// ids belong to the old tables.
void ResourcesInstall(ResourceTables tables) {
    if (tables.pool.size() < std::size_t(tables.pool_size) + 1)
        tables.pool.resize(std::size_t(tables.pool_size) + 1, 0);
    tables.flag_state.assign(1, 1);
    for (const CondFlag& flag : tables.flags)
        tables.flag_state.push_back(flag.set);
    gTables = std::move(tables);
    RsrCacheReset();
}

// Adds each byte rotated left by 0, step, 2·step and so on (mod 8), keeping the low 8 bits. With
// step 1, "AB" gives 0x41 + 0x84 = 0xC5. A step outside 0 to 7, or a null text, gives 0.
std::uint8_t RsrHash(const char* text, int step) {
    if (step < 0 || step > 7 || text == nullptr)
        return 0;
    unsigned h = 0;
    unsigned r = 0;
    for (const char* p = text; *p; ++p) {
        h = (h + Rotl8(std::uint8_t(*p), r % 8)) & 0xFF;
        r += unsigned(step);
    }
    return std::uint8_t(h);
}

// The scan relies on names grouped by hash, with hash_index[h] pointing at the first row of that
// hash. It compares up to kRsrNameSize characters, and the matching row number is the id.
int ResourceNameId(const char* text, int* first_entry) {
    if (first_entry)
        *first_entry = -1;
    const ResourceTables& t = gTables;
    if (text == nullptr || t.names.empty())
        return -1;
    std::uint8_t h = RsrHash(text, t.step);
    for (std::size_t row = t.hash_index[h]; row < t.names.size() && t.names[row].hash == h; ++row) {
        const auto& name = t.names[row].name;
        if (std::strncmp(name.data(), text, kRsrNameSize) == 0) {
            if (first_entry)
                *first_entry = t.names[row].first_entry;
            return int(row);
        }
    }
    return -1;
}

// Resets the cache when it points here, so a later context at the same address cannot reuse these
// ids.
RsrContext::~RsrContext() {
    if (gCache.context == this)
        RsrCacheReset();
}

void RsrCacheReset() {
    // The reset state is that of no context, which has no levels.
    gCache.context = nullptr;
    gCache.depth = 0;
}

const RsrEntry* RsrFind(const RsrContext* context, const char* explicit_string, const char* key,
                        int type) {
    UpdateCache(context);
    // An explicit argument overrides the context's own explicit string.
    const char* explicit_text =
        explicit_string ? explicit_string : (context ? context->explicit_string : nullptr);
    bool has_explicit = explicit_text != nullptr;
    int explicit_id = -1;
    if (has_explicit) {
        explicit_id = ResourceNameId(explicit_text);
        // An explicit text that names no row gets -3, which is never a row id.
        if (explicit_id < 0)
            explicit_id = -3;
    }
    const RsrEntry* found = nullptr;
    int first = -1;
    const int key_id = ResourceNameId(key, &first);
    const ResourceTables& t = gTables;
    // Entries for a key run contiguously from first, and the first one that passes wins, so table
    // order sets priority.
    if (key_id >= 0 && first >= 0) {
        for (std::size_t i = std::size_t(first); i < t.entries.size() && t.entries[i].key == key_id;
             ++i) {
            const RsrEntry& e = t.entries[i];
            if (e.type == type && t.flag_state[std::size_t(e.condition + 1)] &&
                PatternMatches(e.pattern, has_explicit, explicit_id)) {
                found = &e;
                break;
            }
        }
    }
    if (gMissLog.on)
        NoteLookup(context, explicit_text, key, type, found != nullptr);
    return found;
}

// Switching recording on or off always discards earlier records.
void RsrMissRecording(bool on) {
    gMissLog = MissLog{};
    gMissLog.on = on;
}

// Returns misses in first-seen order, leaving out any combination that succeeded at some point.
std::vector<RsrMiss> RsrMisses() {
    std::vector<RsrMiss> misses;
    for (const RsrMiss& m : gMissLog.misses)
        if (!gMissLog.answered.count(m.key + "|" + m.context + "|" + m.explicit_string))
            misses.push_back(m);
    return misses;
}

char RsrChar(const RsrContext* c, const char* x, const char* key) {
    const RsrEntry* e = FindTyped(c, x, key, kRsrChar);
    // Char and int values sit in the entry itself; longs, strings, rects and lists sit in the pool
    // at that offset.
    return e ? char(e->value & 0xFF) : 0;
}

std::int16_t RsrInt(const RsrContext* c, const char* x, const char* key) {
    const RsrEntry* e = FindTyped(c, x, key, kRsrInt);
    return e ? std::int16_t(e->value) : 0;
}

std::int32_t RsrLong(const RsrContext* c, const char* x, const char* key) {
    const std::uint8_t* p = PoolAt(FindTyped(c, x, key, kRsrLong), 4);
    if (p == nullptr)
        return 0;
    // For example, the bytes 01 00 00 80 give 0x80000001.
    return std::int32_t(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                        std::uint32_t(p[3]) << 24);
}

char* RsrStr(const RsrContext* c, const char* x, const char* key) {
    std::uint8_t* p = PoolAt(FindTyped(c, x, key, kRsrStr), 1);
    // Skips the first pool byte, which is not read here.
    return p ? reinterpret_cast<char*>(p + 1) : nullptr;
}

std::optional<Rect> RsrRect(const RsrContext* c, const char* x, const char* key) {
    const std::uint8_t* p = PoolAt(FindTyped(c, x, key, kRsrRect), 8);
    if (p == nullptr)
        return std::nullopt;
    // Reads four little-endian 16-bit words as x1, y1, x2 and y2.
    auto word = [&](int i) { return std::int16_t(p[2 * i] | (p[2 * i + 1] << 8)); };
    return Rect{word(0), word(1), word(2), word(3)};
}

// Items are little-endian and sign-extended by size, so a 2-byte item FE FF gives -2. Out-of-range
// indexes give 0.
std::int32_t RsrList::Get(int i) const {
    if (i < 0 || i >= count)
        return 0;
    const std::uint8_t* p = data + std::size_t(i) * std::size_t(item_size);
    std::uint32_t v = 0;
    for (int b = item_size - 1; b >= 0; --b)
        v = (v << 8) | p[b];
    if (item_size == 2)
        return std::int16_t(v);
    if (item_size == 1)
        return std::int8_t(v);
    return std::int32_t(v);
}

// Writes straight into the pool, so later reads of the same entry see the new value.
void RsrList::Set(int i, std::int32_t value) const {
    if (i < 0 || i >= count)
        return;
    std::uint8_t* p = data + std::size_t(i) * std::size_t(item_size);
    for (int b = 0; b < item_size; ++b)
        p[b] = std::uint8_t(std::uint32_t(value) >> (8 * b));
}

RsrList RsrChars(const RsrContext* c, const char* x, const char* key) {
    return ListOf(FindTyped(c, x, key, kRsrChars), 1);
}

RsrList RsrInts(const RsrContext* c, const char* x, const char* key) {
    return ListOf(FindTyped(c, x, key, kRsrInts), 2);
}

RsrList RsrLongs(const RsrContext* c, const char* x, const char* key) {
    return ListOf(FindTyped(c, x, key, kRsrLongs), 4);
}

RsrTexts RsrStrs(const RsrContext* c, const char* x, const char* key) {
    const RsrEntry* e = FindTyped(c, x, key, kRsrStrs);
    const std::uint8_t* p = PoolAt(e, 2);
    // A count byte and one more header byte precede the texts.
    if (p == nullptr || p[0] == 0)
        return {};
    // Only the texts that end inside the pool count.
    const char* first = reinterpret_cast<const char*>(p + 2);
    const char* end = reinterpret_cast<const char*>(gTables.pool.data() + gTables.pool_size);
    const char* text = first;
    int count = 0;
    while (count < p[0] && text < end) {
        const void* zero = std::memchr(text, 0, std::size_t(end - text));
        if (zero == nullptr)
            break;
        text = static_cast<const char*>(zero) + 1;
        ++count;
    }
    return count ? RsrTexts{first, count} : RsrTexts{};
}

// Steps from one NUL-terminated text to the next, trusting the count from RsrStrs.
std::vector<const char*> RsrTexts::All() const {
    std::vector<const char*> texts;
    const char* text = first;
    for (int i = 0; i < count; ++i) {
        texts.push_back(text);
        text += std::strlen(text) + 1;
    }
    return texts;
}

int CondFind(const char* name) {
    // Names longer than kRsrNameSize never match.
    if (name == nullptr || std::strlen(name) > std::size_t(kRsrNameSize))
        return -1;
    for (std::size_t i = 0; i < gTables.flags.size(); ++i)
        if (std::strncmp(gTables.flags[i].name.data(), name, kRsrNameSize) == 0)
            return int(i);
    return -1;
}

// Keeps a flag and its flag_state mirror, shifted by one slot, in step. It returns 0 for an
// unknown index.
static int CondPut(int index, std::uint8_t value) {
    if (index < 0 || std::size_t(index) >= gTables.flags.size())
        return 0;
    gTables.flags[std::size_t(index)].set = value;
    gTables.flag_state[std::size_t(index) + 1] = value;
    return 1;
}

int CondSet(int index) {
    return CondPut(index, 1);
}

int CondClear(int index) {
    return CondPut(index, 0);
}

int CondTest(int index) {
    if (index < 0 || std::size_t(index) >= gTables.flags.size())
        return -1;
    return gTables.flags[std::size_t(index)].set;
}

// buffer needs room for kRsrNameSize + 1 bytes.
int CondName(int index, char* buffer) {
    if (index < 0 || std::size_t(index) >= gTables.flags.size())
        return -1;
    std::memcpy(buffer, gTables.flags[std::size_t(index)].name.data(), kRsrNameSize);
    buffer[kRsrNameSize] = 0;
    return 1;
}

} // namespace mostrel
