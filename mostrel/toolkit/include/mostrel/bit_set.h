#pragma once
// A set of the integers 0 to N-1. Bit n lives in byte n / 8 under the mask
// 0x80 >> (n % 8). Saved as its name, a byte count and the data with runs of
// zero bytes compressed.
#include <cstdint>
#include <cstdio>
#include <memory>

namespace mostrel {

class BitSet {
public:
    // The name is not copied. Data of 65,536 bytes or more cannot be had: N becomes 0.
    BitSet(std::int32_t n, const char* name);
    ~BitSet();
    BitSet(const BitSet&) = delete;
    BitSet& operator=(const BitSet&) = delete;

    void BitSetClear();
    void BitSetFill(std::int32_t a = 0, std::int32_t b = 0);
    void BitSetInvert();
    int BitSetSet(std::int32_t n);
    int BitSetReset(std::int32_t n);
    int BitSetTest(std::int32_t n) const;
    void BitSetCursor(std::int32_t n);
    std::int32_t BitSetCursorGet() const { return cursor_; }
    std::int32_t BitSetSize() const { return n_; }

    int BitSetCopy(const BitSet& other);
    int BitSetAnd(const BitSet& other);
    int BitSetOr(const BitSet& other);
    int BitSetXor(const BitSet& other);
    int BitSetAndNot(const BitSet& other);
    int BitSetNotAnd(const BitSet& other);

    std::int32_t BitSetCount();
    std::int32_t BitSetNext(std::int32_t n) const;
    std::int32_t BitSetPrev(std::int32_t n) const;
    std::int32_t BitSetFirst() const;
    std::int32_t BitSetLast() const;
    std::int32_t BitSetRank(std::int32_t n) const;

    int BitSetSave(std::FILE* file) const;
    // 1 when the name matched and exactly the set's bytes were decoded; on any
    // failure the set keeps its bits.
    int BitSetLoad(std::FILE* file);

    const char* name() const { return name_; }
    std::uint16_t data_size() const { return data_size_; }
    const std::uint8_t* data() const { return data_.get(); }

private:
    struct Free {
        void operator()(std::uint8_t* p) const;
    };
    template <class Op> int Combine(const BitSet& other, Op op);
    void ClearTail();
    void CursorKeepIfSet();

    const char* name_;
    std::int32_t n_ = 0;
    std::uint16_t tail_ = 0;      // valid bits of the last byte
    std::uint16_t last_byte_ = 0; // index of the last byte
    std::uint16_t data_size_ = 0;
    std::int32_t count_ = 0;
    std::unique_ptr<std::uint8_t[], Free> data_;
    std::int32_t cursor_ = 0;
};

} // namespace mostrel
