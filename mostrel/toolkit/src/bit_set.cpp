/*
 * A fixed-size set of N bits stored most-significant-bit first in a heap buffer of N/8+1 bytes, so
 * there is always a last byte whose bits past N are meant to stay clear. Set operations act on
 * whole bytes and only between sets of equal size, and some of them move the cursor back to 0 when
 * its bit is no longer set. Sets can be saved to and loaded from a stream under the set's name,
 * with runs of zero bytes packed.
 */
#include "mostrel/bit_set.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "mostrel/heap.h"

namespace mostrel {

namespace {

// Bit 0 of a byte is its high bit; for example, n = 10 gives 0x80 >> 2 = 0x20 in byte 1.
constexpr std::uint8_t Mask(std::int32_t n) {
    return std::uint8_t(0x80u >> (n & 7));
}

} // namespace

void BitSet::Free::operator()(std::uint8_t* p) const {
    HeapDelete(p);
}

// A negative count, or one that would need more than 0xFFFF bytes, falls back to an empty set that
// still has one byte. For example, N = 20 gives tail 4, last byte 2 and 3 bytes.
BitSet::BitSet(std::int32_t n, const char* name) : name_(name ? name : "") {
    if (n < 0 || n / 8 + 1 > 0xFFFF)
        n = 0;
    n_ = n;
    tail_ = std::uint16_t(n % 8);
    last_byte_ = std::uint16_t(n / 8);
    data_size_ = std::uint16_t(n / 8 + 1);
    data_.reset(static_cast<std::uint8_t*>(HeapNew(data_size_)));
    std::memset(data_.get(), 0, data_size_);
}

BitSet::~BitSet() = default;

void BitSet::BitSetClear() {
    std::memset(data_.get(), 0, data_size_);
}

// Bits of the last byte at or beyond N stay clear.
void BitSet::ClearTail() {
    // With tail_ 4 the mask is 0x0FF0, which narrows to 0xF0 and keeps bits 16 to 19 when N = 20.
    // With tail_ 0 the mask is 0 and the whole spare byte is cleared.
    data_[last_byte_] &= std::uint8_t(0xFF00u >> tail_);
}

void BitSet::BitSetFill(std::int32_t a, std::int32_t b) {
    // The range (0, 0) means every bit. Otherwise b = 0 or b past N means up to N, and a range
    // with a >= b sets nothing.
    if (a == 0 && b == 0) {
        std::memset(data_.get(), 0xFF, data_size_);
        ClearTail();
        return;
    }
    if (b == 0 || b > n_)
        b = n_;
    if (a < 0)
        a = 0;
    for (std::int32_t i = a; i < b; ++i)
        data_[i >> 3] |= Mask(i);
}

void BitSet::BitSetInvert() {
    for (std::uint16_t i = 0; i < data_size_; ++i)
        data_[i] = std::uint8_t(~data_[i]);
}

int BitSet::BitSetSet(std::int32_t n) {
    if (n < 0 || n >= n_)
        return 0;
    data_[n >> 3] |= Mask(n);
    return 1;
}

int BitSet::BitSetReset(std::int32_t n) {
    if (n < 0 || n >= n_)
        return 0;
    data_[n >> 3] &= std::uint8_t(~Mask(n));
    return 1;
}

// Returns -1 for a position outside the set, so the caller can tell it apart from a clear bit.
int BitSet::BitSetTest(std::int32_t n) const {
    if (n < 0 || n >= n_)
        return -1;
    return (data_[n >> 3] & Mask(n)) ? 1 : 0;
}

void BitSet::BitSetCursor(std::int32_t n) {
    if (n >= 0 && n < n_)
        cursor_ = n;
}

// The cursor falls back to 0 even when bit 0 is clear too.
void BitSet::CursorKeepIfSet() {
    if (BitSetTest(cursor_) != 1)
        cursor_ = 0;
}

template <class Op> int BitSet::Combine(const BitSet& other, Op op) {
    // Sets of different sizes are refused, and this set stays unchanged.
    if (other.n_ != n_)
        return 0;
    for (std::uint16_t i = 0; i < data_size_; ++i)
        data_[i] = op(data_[i], other.data_[i]);
    return 1;
}

int BitSet::BitSetCopy(const BitSet& other) {
    return Combine(other, [](std::uint8_t, std::uint8_t b) { return b; });
}

int BitSet::BitSetAnd(const BitSet& other) {
    if (!Combine(other, [](std::uint8_t a, std::uint8_t b) { return std::uint8_t(a & b); }))
        return 0;
    CursorKeepIfSet();
    return 1;
}

int BitSet::BitSetOr(const BitSet& other) {
    return Combine(other, [](std::uint8_t a, std::uint8_t b) { return std::uint8_t(a | b); });
}

int BitSet::BitSetXor(const BitSet& other) {
    if (!Combine(other, [](std::uint8_t a, std::uint8_t b) { return std::uint8_t(a ^ b); }))
        return 0;
    ClearTail();
    CursorKeepIfSet();
    return 1;
}

int BitSet::BitSetAndNot(const BitSet& other) {
    if (!Combine(other, [](std::uint8_t a, std::uint8_t b) { return std::uint8_t(a & ~b); }))
        return 0;
    CursorKeepIfSet();
    return 1;
}

int BitSet::BitSetNotAnd(const BitSet& other) {
    if (!Combine(other, [](std::uint8_t a, std::uint8_t b) { return std::uint8_t(b & ~a); }))
        return 0;
    CursorKeepIfSet();
    return 1;
}

// Whole bytes are counted up to the last one, which is masked as in ClearTail. The result is also
// kept in count_.
std::int32_t BitSet::BitSetCount() {
    std::int32_t count = 0;
    for (std::uint16_t i = 0; i < last_byte_; ++i)
        count += std::popcount(data_[i]);
    count += std::popcount(std::uint8_t(data_[last_byte_] & (0xFF00u >> tail_)));
    count_ = count;
    return count;
}

// A negative n searches from bit 0 on. On a byte boundary, zero bytes are skipped whole, and the
// leading-zero count of the first nonzero byte gives the bit: byte 3 holding 0x20 gives 24 + 2 =
// 26.
std::int32_t BitSet::BitSetNext(std::int32_t n) const {
    if (n >= n_ || n_ == 0)
        return -1;
    std::int32_t i = n < 0 ? 0 : n + 1;
    while (i < n_) {
        if ((i & 7) == 0) {
            std::int32_t byte = i >> 3;
            while (byte <= last_byte_ && data_[byte] == 0)
                ++byte;
            if (byte > last_byte_)
                return -1;
            i = byte << 3;
            i += std::countl_zero(data_[byte]);
            return i < n_ ? i : -1;
        }
        if (data_[i >> 3] & Mask(i))
            return i;
        ++i;
    }
    return -1;
}

// At the last bit of a byte, zero bytes are skipped downward, and the trailing-zero count gives
// the highest set position in the first nonzero byte: byte 1 holding 0x06 gives 8 + 7 - 1 = 14.
std::int32_t BitSet::BitSetPrev(std::int32_t n) const {
    if (n >= n_ || n <= 0)
        return -1;
    std::int32_t i = n - 1;
    while (i >= 0) {
        if ((i & 7) == 7) {
            std::int32_t byte = i >> 3;
            while (byte >= 0 && data_[byte] == 0)
                --byte;
            if (byte < 0)
                return -1;
            return (byte << 3) + 7 - std::countr_zero(data_[byte]);
        }
        if (data_[i >> 3] & Mask(i))
            return i;
        --i;
    }
    return -1;
}

std::int32_t BitSet::BitSetFirst() const {
    // BitSetNext(0) starts looking at bit 1, so bit 0 is tested first. BitSetLast does the same at
    // the top end.
    return BitSetTest(0) == 1 ? 0 : BitSetNext(0);
}

std::int32_t BitSet::BitSetLast() const {
    return BitSetTest(n_ - 1) == 1 ? n_ - 1 : BitSetPrev(n_ - 1);
}

// Counts the set bits below n, without n itself. For n = 10 that is the count of byte 0, plus byte
// 1 masked with 0xC0 for bits 8 and 9.
std::int32_t BitSet::BitSetRank(std::int32_t n) const {
    if (n < 0 || n >= n_)
        return -1;
    std::int32_t rank = 0;
    for (std::int32_t i = 0; i < (n >> 3); ++i)
        rank += std::popcount(data_[i]);
    if (n & 7)
        rank += std::popcount(std::uint8_t(data_[n >> 3] & (0xFF00u >> (n & 7))));
    return rank;
}

// The stream holds the name with its terminator, then the byte count as two little-endian bytes,
// then the data. A nonzero byte is written as itself, and zero bytes become a 0 followed by a run
// length from 1 to 255: 00 00 00 07 is written as 00 03 07.
int BitSet::BitSetSave(std::FILE* file) const {
    if (file == nullptr)
        return 0;
    std::size_t name_len = std::strlen(name_) + 1;
    if (std::fwrite(name_, 1, name_len, file) != name_len)
        return 0;
    std::uint8_t count[2] = {std::uint8_t(data_size_ & 0xFF), std::uint8_t(data_size_ >> 8)};
    if (std::fwrite(count, 1, 2, file) != 2)
        return 0;
    std::vector<std::uint8_t> out;
    out.reserve(data_size_);
    for (std::uint16_t i = 0; i < data_size_;) {
        if (data_[i] != 0) {
            out.push_back(data_[i++]);
            continue;
        }
        std::uint16_t run = 0;
        while (i < data_size_ && data_[i] == 0 && run < 255) {
            ++run;
            ++i;
        }
        out.push_back(0);
        out.push_back(std::uint8_t(run));
    }
    return std::fwrite(out.data(), 1, out.size(), file) == out.size() ? 1 : 0;
}

// The stored name and byte count must match this set, or it returns 0 without changing the bits.
int BitSet::BitSetLoad(std::FILE* file) {
    if (file == nullptr)
        return 0;
    std::size_t name_len = std::strlen(name_) + 1;
    std::vector<char> stored(name_len);
    if (std::fread(stored.data(), 1, name_len, file) != name_len ||
        std::memcmp(stored.data(), name_, name_len) != 0)
        return 0;
    std::uint8_t count[2];
    if (std::fread(count, 1, 2, file) != 2)
        return 0;
    std::uint16_t stored_size = std::uint16_t(count[0] | (count[1] << 8));
    if (stored_size != data_size_)
        return 0;
    // Decoded aside, so that a short or corrupt stream leaves the set as it was.
    std::vector<std::uint8_t> decoded;
    decoded.reserve(data_size_);
    while (decoded.size() < data_size_) {
        int c = std::fgetc(file);
        if (c == EOF)
            return 0;
        if (c != 0) {
            decoded.push_back(std::uint8_t(c));
            continue;
        }
        int run = std::fgetc(file);
        if (run == EOF)
            return 0;
        // A last run may stand for more zeros than the set has left.
        decoded.insert(decoded.end(),
                       std::min<std::size_t>(std::size_t(run), data_size_ - decoded.size()), 0);
    }
    std::memcpy(data_.get(), decoded.data(), data_size_);
    ClearTail();
    CursorKeepIfSet();
    return 1;
}

} // namespace mostrel
