#pragma once
// A counted string: a length byte followed by at most Cap bytes, laid out as the
// old programs kept it, so that data() can cross a C interface unchanged.
// Every operation that could pass the cap says what to do: cut or refuse.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace core {

enum class Overflow {
    Cut,    // keep what fits, drop the rest
    Refuse, // leave the string as it was
};

template <std::size_t Cap>
class CountedString {
    static_assert(Cap >= 1 && Cap <= 255, "a counted string holds at most 255 bytes");

public:
    static constexpr std::size_t capacity() { return Cap; }

    CountedString() = default;

    // Builds from text; returns false (with the string cut or left empty as the
    // policy says) when the text is longer than the cap.
    static CountedString from(std::string_view text, Overflow policy, bool* fitted = nullptr) {
        CountedString s;
        bool ok = s.assign(text, policy);
        if (fitted)
            *fitted = ok;
        return s;
    }

    // Reads a counted string as a C caller hands it over (length in byte 0).
    static CountedString from_counted(const unsigned char* counted, Overflow policy,
                                      bool* fitted = nullptr) {
        std::string_view text;
        if (counted)
            text = std::string_view(reinterpret_cast<const char*>(counted + 1), counted[0]);
        return from(text, policy, fitted);
    }

    std::size_t size() const { return bytes_[0]; }
    bool empty() const { return bytes_[0] == 0; }
    std::string_view view() const {
        return {reinterpret_cast<const char*>(bytes_.data() + 1), size()};
    }
    std::string str() const { return std::string(view()); }
    operator std::string_view() const { return view(); }

    // The length byte followed by the text: what a C interface takes.
    const unsigned char* data() const { return bytes_.data(); }
    unsigned char* data() { return bytes_.data(); }

    // Byte access, 0-based; out of range reads as 0, as a past-the-end Pascal
    // read of a cleared buffer would.
    char operator[](std::size_t i) const { return i < size() ? char(bytes_[i + 1]) : '\0'; }
    // Writes inside the current text only.
    bool set(std::size_t i, char c) {
        if (i >= size())
            return false;
        bytes_[i + 1] = static_cast<unsigned char>(c);
        return true;
    }

    void clear() { bytes_[0] = 0; }

    bool assign(std::string_view text, Overflow policy) {
        if (text.size() > Cap && policy == Overflow::Refuse)
            return false;
        std::size_t n = std::min(text.size(), Cap);
        if (n)
            std::memcpy(bytes_.data() + 1, text.data(), n);
        bytes_[0] = static_cast<unsigned char>(n);
        return n == text.size();
    }

    bool append(std::string_view text, Overflow policy) { return insert(size(), text, policy); }
    bool push_back(char c, Overflow policy) { return append(std::string_view(&c, 1), policy); }

    // Inserts at pos (clamped to the end). With Cut the tail that no longer fits
    // is dropped, as Pascal's Insert did.
    bool insert(std::size_t pos, std::string_view text, Overflow policy) {
        const std::size_t len = size();
        pos = std::min(pos, len);
        if (len + text.size() > Cap && policy == Overflow::Refuse)
            return false;
        std::array<unsigned char, Cap> merged;
        std::size_t n = 0;
        auto put = [&](const unsigned char* p, std::size_t count) {
            count = std::min(count, Cap - n);
            if (count)
                std::memcpy(merged.data() + n, p, count);
            n += count;
        };
        put(bytes_.data() + 1, pos);
        put(reinterpret_cast<const unsigned char*>(text.data()), text.size());
        put(bytes_.data() + 1 + pos, len - pos);
        if (n)
            std::memcpy(bytes_.data() + 1, merged.data(), n);
        bytes_[0] = static_cast<unsigned char>(n);
        return n == len + text.size();
    }

    // Removes count bytes at pos; out-of-range parts are ignored.
    void erase(std::size_t pos, std::size_t count) {
        const std::size_t len = size();
        if (pos >= len)
            return;
        count = std::min(count, len - pos);
        std::memmove(bytes_.data() + 1 + pos, bytes_.data() + 1 + pos + count,
                     len - pos - count);
        bytes_[0] = static_cast<unsigned char>(len - count);
    }

    // Shortens to n bytes (no effect when already shorter).
    void truncate(std::size_t n) {
        if (n < size())
            bytes_[0] = static_cast<unsigned char>(n);
    }

    friend bool operator==(const CountedString& a, const CountedString& b) {
        return a.view() == b.view();
    }
    friend bool operator==(const CountedString& a, std::string_view b) { return a.view() == b; }

private:
    std::array<unsigned char, Cap + 1> bytes_{};
};

using String255 = CountedString<255>;

} // namespace core
