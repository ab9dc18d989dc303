/*
 * Loads a resource file's scrambled tables into memory, and saves, restores or writes back the
 * pool of changeable values. ReadSteps reads the blocks in a fixed order through an unbuffered
 * Reader. Each block is counted by a little-endian word and descrambled with a key derived from
 * eight bytes of key material. CheckTables then cross-checks every index before ResourcesInstall
 * takes the tables. A failure sets gLoadError to the step's code and raises kErrorBadData. gOrigin
 * records where the pool sits in the file, the key and a stat stamp; user configs and write-back
 * rely on all three, and ResourceFileBytes emits the same layout in the same order.
 */
#include "mostrel/resource_file.h"

#include <bit>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>

#include "host_file.h"
#include "mostrel/container.h"
#include "mostrel/error_context.h"
#include "mostrel/stream.h"

namespace mostrel {

namespace {

// Steps of the loader, as reported in "Resource error(%d)".
enum LoadStep {
    kNamesEmpty = 1,
    kNamesNoMemory = 2,
    kNamesShort = 3,
    kNamesIndexShort = 4,
    kPatternIndexEmpty = 5,
    kPatternIndexNoMemory = 6,
    kPatternIndexShort = 7,
    kPatternItemsEmpty = 8,
    kPatternItemsNoMemory = 9,
    kPatternItemsShort = 10,
    kFlagsNoMemory = 11,
    kFlagsShort = 12,
    kEntriesEmpty = 13,
    kEntriesNoMemory = 14,
    kEntriesShort = 15,
    kPoolNoMemory = 16,
    kPoolShort = 17,
    kTablesInconsistent = 18,
};

// Code of the last failing load step, or 0; reset by each LoadResourceFile and read back through
// ResourceLoadError.
int gLoadError = 0;
// Set only after a successful load: the pool's file offset, the key and the file stamp, used later
// to find, descramble and validate the pool.
ResourcePoolOrigin gOrigin;

// Stored row sizes: a flag row is the name bytes followed by one set byte; an entry row is key,
// pattern, type, condition and value; a name row carries the hash at byte 10 and first_entry at
// bytes 11-12.
constexpr int kFlagRowSize = 11;
constexpr int kEntrySize = 8;
constexpr int kNameRowSize = 13;

// Whether a stored entry row (key, pattern, type, condition, value; words
// little-endian) is byte for byte an RsrEntry, and stored words are words.
constexpr bool kStoredLayout = std::endian::native == std::endian::little && sizeof(RsrEntry) == kEntrySize &&
                               offsetof(RsrEntry, key) == 0 && offsetof(RsrEntry, pattern) == 2 &&
                               offsetof(RsrEntry, type) == 4 && offsetof(RsrEntry, condition) == 5 &&
                               offsetof(RsrEntry, value) == 6 && std::is_trivially_copyable_v<RsrEntry>;

// Little-endian whatever the host order: bytes {0x34, 0x12} give 0x1234.
std::uint16_t Word(const std::uint8_t* p) {
    return std::uint16_t(p[0] | (p[1] << 8));
}

void PutWord(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

// Reads straight from the descriptor with no buffering of its own, so the file offset always sits
// just past the last byte read; ReadSteps relies on this when it asks lseek for the pool's
// position.
class Reader {
public:
    explicit Reader(int fd) : fd_(fd) {}
    bool Read(void* buffer, std::size_t n) {
        auto* out = static_cast<std::uint8_t*>(buffer);
        std::size_t got = 0;
        while (got < n) {
            ssize_t r = ::read(fd_, out + got, n - got);
            if (r < 0 && errno == EINTR)
                continue;
            // End of file (0) or a non-interrupt error ends the read; bytes already read stay in
            // the buffer, but the call reports failure.
            if (r <= 0)
                return false;
            got += std::size_t(r);
        }
        return true;
    }
    bool Word(std::uint16_t& v) {
        std::uint8_t b[2];
        if (!Read(b, 2))
            return false;
        v = mostrel::Word(b);
        return true;
    }
    // A counted block, descrambled, in a buffer of the reader's that the next
    // block reuses; fails with the step's code.
    const std::uint8_t* Block(std::size_t size, std::uint32_t key, int short_code) {
        // The buffer only grows, so the next Block overwrites the data that an earlier pointer
        // refers to; callers copy each block out before asking for the next.
        if (size > capacity_) {
            // Not zeroed: the read fills it.
            buffer_.reset(new std::uint8_t[size]);
            capacity_ = size;
        }
        if (!Read(buffer_.get(), size))
            Fail(short_code);
        // The 32-bit key splits into its low and high words, as at every other call of
        // ResourceDescramble.
        ResourceDescramble(std::uint16_t(key), std::uint16_t(key >> 16), buffer_.get(), size);
        return buffer_.get();
    }
    // Records the step, then raises; ReadTables lets kErrorBadData through untouched, so the code
    // in gLoadError is what callers see.
    [[noreturn]] static void Fail(int code) {
        gLoadError = code;
        ErrorRaise(kErrorBadData);
    }

private:
    int fd_;
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t capacity_ = 0;
};

// Reads a block's count word. A missing word fails with short_code, and a zero count fails with
// empty_code unless that code is 0, which marks the steps where an empty block is allowed (flags
// and pool).
std::uint16_t Count(Reader& in, int short_code, int empty_code) {
    std::uint16_t n = 0;
    if (!in.Word(n))
        Reader::Fail(short_code);
    if (n == 0 && empty_code != 0)
        Reader::Fail(empty_code);
    return n;
}

// Packs stat fields little-endian into 30 bytes: seven fields cut to 2 bytes and four to 4 bytes.
// If fstat fails, the stamp stays value-initialized.
ResourceStamp StampOf(int fd) {
    ResourceStamp stamp{};
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return stamp;
    std::size_t at = 0;
    auto put = [&](std::uint64_t v, int size) {
        for (int i = 0; i < size; ++i)
            stamp[at++] = std::uint8_t(v >> (8 * i));
    };
    put(st.st_dev, 2);
    put(st.st_ino, 2);
    put(st.st_mode, 2);
    put(st.st_nlink, 2);
    put(st.st_uid, 2);
    put(st.st_gid, 2);
    put(st.st_rdev, 2);
    put(std::uint64_t(st.st_size), 4);
    put(0, 4); // the access time changes on a mere read
    put(std::uint64_t(st.st_mtime), 4);
    put(std::uint64_t(st.st_ctime), 4);
    return stamp;
}

void CheckTables(const ResourceTables& t) {
    // pattern_index holds one more boundary than there are patterns: index {0, 2, 5} gives two
    // patterns, owning items 0-1 and 2-4. ReadSteps rejects an empty index, so the subtraction
    // does not wrap.
    std::size_t patterns = t.pattern_index.size() - 1;
    for (std::size_t k = 0; k < patterns; ++k)
        if (t.pattern_index[k] > t.pattern_index[k + 1])
            Reader::Fail(kTablesInconsistent);
    if (t.pattern_index.back() > t.pattern_items.size())
        Reader::Fail(kTablesInconsistent);
    // Every entry must name an existing key name and an existing pattern, with a condition from -1
    // to the flag count minus one; a name's first_entry must be -1 or an entry index.
    for (const RsrEntry& e : t.entries)
        if (e.key < 0 || std::size_t(e.key) >= t.names.size() || e.pattern >= patterns ||
            e.condition < -1 || e.condition >= int(t.flags.size()))
            Reader::Fail(kTablesInconsistent);
    for (const RsrKeyName& n : t.names)
        if (n.first_entry < -1 || n.first_entry >= int(t.entries.size()))
            Reader::Fail(kTablesInconsistent);
}

// no_memory follows the steps: the code of the step whose memory runs out.
ResourceTables ReadSteps(int fd, std::uint32_t& key, std::int64_t& pool_position, int& no_memory) {
    // no_memory is moved ahead of each step so that an allocation failure is reported with that
    // step's code; the key material and flags share kFlagsNoMemory.
    no_memory = kFlagsNoMemory;
    Reader in(fd);
    std::array<std::uint8_t, 8> material;
    if (!in.Read(material.data(), material.size()))
        Reader::Fail(kFlagsShort);
    // Only the first four of the eight material bytes feed the key.
    key = ResourceKey(material);
    ResourceTables t;

    std::uint16_t c = Count(in, kFlagsShort, 0);
    const std::uint8_t* flags = in.Block(std::size_t(c) * kFlagRowSize, key, kFlagsShort);
    t.flags.resize(c);
    // flag_state is shifted by one: slot 0 stays 1 and flag i sits at i+1, so flags set to 0 and 1
    // give {1, 0, 1}.
    t.flag_state.assign(std::size_t(c) + 1, 1);
    for (std::size_t i = 0; i < c; ++i) {
        std::memcpy(t.flags[i].name.data(), &flags[i * kFlagRowSize], kRsrNameSize);
        t.flags[i].set = flags[i * kFlagRowSize + kRsrNameSize];
        t.flag_state[i + 1] = t.flags[i].set;
    }

    no_memory = kPatternIndexNoMemory;
    std::uint16_t p = Count(in, kPatternIndexShort, kPatternIndexEmpty);
    const std::uint8_t* index = in.Block(std::size_t(p) * 2, key, kPatternIndexShort);
    t.pattern_index.resize(p);
    std::uint16_t q = 0;
    const std::uint8_t* items = nullptr;
    // On a little-endian machine the stored rows are the tables' own layout.
    if constexpr (kStoredLayout) {
        // Raw copy: the stored little-endian words already match the in-memory representation
        // here.
        std::memcpy(t.pattern_index.data(), index, std::size_t(p) * 2);
        no_memory = kPatternItemsNoMemory;
        q = Count(in, kPatternItemsShort, kPatternItemsEmpty);
        items = in.Block(std::size_t(q) * 2, key, kPatternItemsShort);
        t.pattern_items.resize(q);
        std::memcpy(t.pattern_items.data(), items, std::size_t(q) * 2);
    } else {
        // Portable path: each word is rebuilt byte by byte, and items are read as signed.
        for (std::size_t i = 0; i < p; ++i)
            t.pattern_index[i] = Word(&index[2 * i]);
        no_memory = kPatternItemsNoMemory;
        q = Count(in, kPatternItemsShort, kPatternItemsEmpty);
        items = in.Block(std::size_t(q) * 2, key, kPatternItemsShort);
        t.pattern_items.resize(q);
        for (std::size_t i = 0; i < q; ++i)
            t.pattern_items[i] = std::int16_t(Word(&items[2 * i]));
    }

    no_memory = kEntriesNoMemory;
    std::uint16_t e = Count(in, kEntriesShort, kEntriesEmpty);
    const std::uint8_t* entries = in.Block(std::size_t(e) * kEntrySize, key, kEntriesShort);
    t.entries.resize(e);
    if constexpr (kStoredLayout) {
        std::memcpy(static_cast<void*>(t.entries.data()), entries, std::size_t(e) * kEntrySize);
    } else {
        for (std::size_t i = 0; i < e; ++i) {
            const std::uint8_t* r = &entries[i * kEntrySize];
            // Field order is key, pattern, type, condition, value; the condition byte is read as
            // signed, so 0xFF gives -1.
            t.entries[i] = {std::int16_t(Word(r)), Word(r + 2), r[4], std::int8_t(r[5]), Word(r + 6)};
        }
    }

    no_memory = kPoolNoMemory;
    std::uint16_t v = Count(in, kPoolShort, 0);
    // Reader is unbuffered, so this is the file offset of the pool's first scrambled byte; gOrigin
    // keeps it for saving and write-back.
    pool_position = ::lseek(fd, 0, SEEK_CUR);
    // Read straight into the pool, with the terminator after it.
    t.pool.resize(std::size_t(v) + 1);
    // resize value-initializes, so pool[v] is a zero terminator outside pool_size; the pool skips
    // Block because it stays in the tables.
    if (!in.Read(t.pool.data(), v))
        Reader::Fail(kPoolShort);
    ResourceDescramble(std::uint16_t(key), std::uint16_t(key >> 16), t.pool.data(), v);
    t.pool_size = v;

    no_memory = kNamesNoMemory;
    std::uint16_t n = Count(in, kNamesShort, kNamesEmpty);
    const std::uint8_t* names = in.Block(std::size_t(n) * kNameRowSize, key, kNamesShort);
    t.names.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t* r = &names[i * kNameRowSize];
        std::memcpy(t.names[i].name.data(), r, kRsrNameSize);
        t.names[i].hash = r[10];
        t.names[i].first_entry = std::int16_t(Word(r + 11));
    }
    // After the names come a step word and 256 hash_index words, neither scrambled nor counted.
    std::array<std::uint8_t, 2 + 512> tail;
    if (!in.Read(tail.data(), tail.size()))
        Reader::Fail(kNamesIndexShort);
    t.step = Word(tail.data());
    for (std::size_t i = 0; i < 256; ++i)
        t.hash_index[i] = Word(&tail[2 + 2 * i]);
    // Indices are checked only once every block is in, since entries refer to names, which are
    // read last.
    CheckTables(t);
    return t;
}

// Turns any out-of-memory failure, whether std::bad_alloc or an ErrorRaised with kErrorMemory,
// into kErrorBadData with the step code held in no_memory; other raised errors pass through. Fail
// never returns, so no catch falls off the end.
ResourceTables ReadTables(int fd, std::uint32_t& key, std::int64_t& pool_position) {
    int no_memory = 0;
    try {
        return ReadSteps(fd, key, pool_position, no_memory);
    } catch (const std::bad_alloc&) {
        Reader::Fail(no_memory);
    } catch (const ErrorRaised& e) {
        if (e.code() != kErrorMemory)
            throw;
        Reader::Fail(no_memory);
    }
}

// Closes the descriptor on every exit from the scope, including an error raised mid-load.
struct FdCloser {
    int fd;
    ~FdCloser() { hostfile::Close(fd); }
};

} // namespace

// XORs the four key bytes, repeated, over each whole group of four bytes; a trailing partial group
// stays as it is, so length 10 changes bytes 0-7 only. Applying it twice restores the input, so it
// both scrambles and descrambles.
void ResourceDescramble(std::uint16_t key_low, std::uint16_t key_high, std::uint8_t* block,
                        std::size_t length) {
    for (std::size_t i = 0; i + 4 <= length; i += 4) {
        block[i] ^= std::uint8_t(key_low);
        block[i + 1] ^= std::uint8_t(key_low >> 8);
        block[i + 2] ^= std::uint8_t(key_high);
        block[i + 3] ^= std::uint8_t(key_high >> 8);
    }
}

// Each key word is the material word XORed with the matching word of kResourceKeyConstant;
// material bytes 4-7 are not used.
std::uint32_t ResourceKey(const std::array<std::uint8_t, 8>& m) {
    const auto& k = kResourceKeyConstant;
    std::uint16_t low = std::uint16_t(Word(&m[0]) ^ Word(&k[0]));
    std::uint16_t high = std::uint16_t(Word(&m[2]) ^ Word(&k[2]));
    return std::uint32_t(low) | std::uint32_t(high) << 16;
}

// Returns 0 when there is no name or the container cannot be opened; malformed data never returns
// here but raises through Reader::Fail.
int LoadResourceFile(const char* name) {
    if (name == nullptr)
        return 0;
    int fd = ContainerOpen(name, nullptr, kResourceSignature, 0);
    if (fd < 0)
        return 0;
    FdCloser closer{fd};
    gLoadError = 0;
    std::uint32_t key = 0;
    std::int64_t pool_position = 0;
    ResourceTables tables = ReadTables(fd, key, pool_position);
    // Recorded only after ReadTables succeeded, so a failed load leaves the previous origin in
    // place.
    gOrigin = {pool_position, key, StampOf(fd)};
    ResourcesInstall(std::move(tables));
    return 1;
}

int ResourceLoadError() {
    return gLoadError;
}

// Code 17 gives "Resource error(17). Sorry" followed by a newline.
std::string ResourceErrorText(int code) {
    return "Resource error(" + std::to_string(code) + "). Sorry\n";
}

const ResourcePoolOrigin& ResourcePoolOriginGet() {
    return gOrigin;
}

// Patches the loaded pool from a config written by SaveUserConfig: a signature, the stamp of the
// resource file it was made against, then records of offset word, length word and raw bytes.
// Returns 0 on success or when no pool is loaded, and a distinct negative code for each failure.
int LoadUserConfig(const char* path) {
    ResourceTables& t = Resources();
    if (t.pool_size == 0)
        return 0;
    int fd = path ? hostfile::Open(path, O_RDONLY) : -1;
    if (fd < 0)
        return -1;
    FdCloser closer{fd};
    Reader in(fd);
    char signature[sizeof(kUserConfigSignature)];
    if (!in.Read(signature, sizeof signature))
        return -1;
    if (std::memcmp(signature, kUserConfigSignature, sizeof signature) != 0)
        return -2;
    ResourceStamp stamp;
    if (!in.Read(stamp.data(), stamp.size()))
        return -3;
    // A config made against a resource file whose stat fields have since changed is refused.
    if (stamp != gOrigin.stamp)
        return -4;
    for (;;) {
        std::uint16_t offset = 0;
        std::uint16_t length = 0;
        // End of file exactly at a record boundary is the normal end; a cut inside a record is an
        // error. Records patched before an error stay in the pool.
        if (!in.Word(offset))
            return 0;
        if (!in.Word(length))
            return -5;
        // Offsets and lengths are checked against pool_size, so the terminator byte is never
        // overwritten.
        if (std::size_t(offset) + length > t.pool_size)
            return -6;
        if (!in.Read(t.pool.data() + offset, length))
            return -7;
    }
}

// Writes the signature and stamp, then each run of bytes where the in-memory pool differs from the
// pool stored in the resource file. Returns 0 when written, 1 after deleting the file when nothing
// differs, and negative codes for setup failures.
int SaveUserConfig(const char* resource_name, const char* path) {
    ResourceTables& t = Resources();
    if (t.pool_size == 0)
        return 0;
    if (path == nullptr)
        return -1;
    // Unbuffered, so that a failed write is seen at its own step.
    FileOutStream out(path, 0);
    if (out.error() != 0)
        return -1;
    int result = 0;
    if (!StreamWrite(out, kUserConfigSignature, sizeof kUserConfigSignature) ||
        !StreamWrite(out, gOrigin.stamp.data(), kResourceStampSize))
        result = -2;
    int fd = result == 0 ? ContainerOpen(resource_name, nullptr, nullptr, 0) : -1;
    if (result == 0 && fd < 0)
        result = -3;
    FdCloser closer{fd};
    std::vector<std::uint8_t> stored;
    // The stored pool is read again from the offset recorded at load time, so the diff is taken
    // against the file, not against any config loaded since.
    if (result == 0 && ::lseek(fd, gOrigin.position, SEEK_SET) != gOrigin.position)
        result = -4;
    if (result == 0) {
        try {
            stored.resize(t.pool_size);
        } catch (const std::bad_alloc&) {
            result = -5;
        } catch (const ErrorRaised& e) {
            if (e.code() != kErrorMemory)
                throw;
            result = -5;
        }
    }
    if (result == 0) {
        Reader in(fd);
        if (!in.Read(stored.data(), stored.size()))
            result = -6;
        else
            ResourceDescramble(std::uint16_t(gOrigin.key), std::uint16_t(gOrigin.key >> 16),
                               stored.data(), stored.size());
    }
    bool any = false;
    // If only bytes 5-7 differ, one record 05 00 03 00 is written, followed by those three bytes
    // from the in-memory pool.
    for (std::size_t i = 0; result == 0 && i < t.pool_size;) {
        if (stored[i] == t.pool[i]) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < t.pool_size && stored[end] != t.pool[end])
            ++end;
        std::uint8_t run[4] = {std::uint8_t(i), std::uint8_t(i >> 8), std::uint8_t(end - i),
                               std::uint8_t((end - i) >> 8)};
        if (!StreamWrite(out, run, 2))
            result = 246;
        else if (!StreamWrite(out, run + 2, 2))
            result = 245;
        else if (!StreamWrite(out, t.pool.data() + i, std::int32_t(end - i)))
            result = 244;
        any = true;
        i = end;
    }
    // When nothing differs, the file is discarded and removed rather than left holding only a
    // header.
    if (result == 0 && !any)
        result = 1;
    if (result != 0) {
        out.Discard();
        if (result == 1 && !hostfile::Remove(path))
            return -7;
        return result;
    }
    return out.Close() ? 0 : -7;
}

// Writes the in-memory pool back into the named resource file. Returns 1 when written, 0 when no
// pool is loaded, 255 when the file cannot be opened or read, 254 when the recorded pool does not
// fit the file, and 253 when writing fails.
int ResourceWriteBack(const char* resource_name) {
    ResourceTables& t = Resources();
    if (t.pool_size == 0)
        return 0;
    if (resource_name == nullptr)
        return 255;
    // Never a container member: the named file itself, rewritten whole, and
    // only when it may be written.
    const int writable = hostfile::Open(resource_name, O_RDWR);
    if (writable < 0)
        return 255;
    hostfile::Close(writable);
    FileInStream in(resource_name, 0);
    if (in.error() != 0)
        return 255;
    std::vector<std::uint8_t> bytes(std::size_t(in.size()));
    if (!bytes.empty() && StreamRead(in, bytes.data(), std::int32_t(bytes.size())) != in.size())
        return 255;
    // The pool's offset comes from gOrigin, so the file must still have the layout it had when
    // loaded.
    if (gOrigin.position < 0 || std::size_t(gOrigin.position) + t.pool_size > bytes.size())
        return 254;
    // Copied in plain, then scrambled in place with the load key, since descrambling is its own
    // inverse.
    std::memcpy(bytes.data() + gOrigin.position, t.pool.data(), t.pool_size);
    ResourceDescramble(std::uint16_t(gOrigin.key), std::uint16_t(gOrigin.key >> 16),
                       bytes.data() + gOrigin.position, t.pool_size);
    FileOutStream out(resource_name, 0);
    if (out.error() != 0 || !StreamWrite(out, bytes.data(), std::int32_t(bytes.size())) ||
        !out.Close())
        return 253;
    return 1;
}

// Serializes tables into a resource file image: signature, key material, then flags, pattern
// index, pattern items, entries, pool and names as counted scrambled blocks, and finally the step
// word and hash index in plain. Returns an empty vector, with error set, when any count exceeds
// 0xFFFF.
std::vector<std::uint8_t> ResourceFileBytes(const ResourceTables& t,
                                            const std::array<std::uint8_t, 8>& key_material,
                                            std::string& error) {
    auto fits = [&](std::size_t n, const char* what) {
        if (n <= 0xFFFF)
            return true;
        error = std::string("too many ") + what;
        return false;
    };
    if (!fits(t.flags.size(), "condition flags") || !fits(t.pattern_index.size(), "patterns") ||
        !fits(t.pattern_items.size(), "pattern items") || !fits(t.entries.size(), "entries") ||
        !fits(t.pool_size, "value bytes") || !fits(t.names.size(), "names"))
        return {};
    std::uint32_t key = ResourceKey(key_material);
    std::vector<std::uint8_t> out(kResourceSignature,
                                  kResourceSignature + sizeof kResourceSignature);
    out.insert(out.end(), key_material.begin(), key_material.end());
    // Takes the bytes by value, so scrambling never touches the caller's buffers; the count word
    // is the row count, not the byte count.
    auto block = [&](std::size_t count, std::vector<std::uint8_t> bytes) {
        PutWord(out, std::uint16_t(count));
        ResourceDescramble(std::uint16_t(key), std::uint16_t(key >> 16), bytes.data(),
                           bytes.size());
        out.insert(out.end(), bytes.begin(), bytes.end());
    };
    std::vector<std::uint8_t> b;
    for (const CondFlag& f : t.flags) {
        b.insert(b.end(), f.name.begin(), f.name.end());
        b.push_back(f.set);
    }
    block(t.flags.size(), std::move(b));
    b.clear();
    for (std::uint16_t v : t.pattern_index)
        PutWord(b, v);
    block(t.pattern_index.size(), std::move(b));
    b.clear();
    for (std::int16_t v : t.pattern_items)
        PutWord(b, std::uint16_t(v));
    block(t.pattern_items.size(), std::move(b));
    b.clear();
    for (const RsrEntry& e : t.entries) {
        PutWord(b, std::uint16_t(e.key));
        PutWord(b, e.pattern);
        b.push_back(e.type);
        b.push_back(std::uint8_t(e.condition));
        PutWord(b, e.value);
    }
    block(t.entries.size(), std::move(b));
    // Only pool_size bytes are written; the terminator stays in memory.
    block(t.pool_size, std::vector<std::uint8_t>(t.pool.begin(), t.pool.begin() + t.pool_size));
    b.clear();
    for (const RsrKeyName& n : t.names) {
        b.insert(b.end(), n.name.begin(), n.name.end());
        b.push_back(n.hash);
        PutWord(b, std::uint16_t(n.first_entry));
    }
    block(t.names.size(), std::move(b));
    PutWord(out, t.step);
    for (std::uint16_t v : t.hash_index)
        PutWord(out, v);
    return out;
}

} // namespace mostrel
