#include "mostrel/string_routines.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace mostrel {

namespace {

std::size_t BoundedLength(const char* text, std::size_t n) {
    return text ? ::strnlen(text, n) : 0;
}

// Walks back from the character before position, stopping at start or a zero.
template <class Wanted>
const char* FindBackwards(const char* start, const char* position, Wanted wanted) {
    if (start == nullptr || position == nullptr)
        return nullptr;
    for (const char* p = position; p > start;) {
        --p;
        if (*p == 0)
            return nullptr;
        if (wanted(*p))
            return p;
    }
    return nullptr;
}

} // namespace

void StrCopyN(std::span<char> buffer, const char* text, std::size_t n) {
    if (buffer.empty())
        return;
    std::size_t len = BoundedLength(text, std::min(n, buffer.size() - 1));
    if (len)
        std::memcpy(buffer.data(), text, len);
    buffer[len] = 0;
}

void StrTrim(char* text) {
    if (text == nullptr)
        return;
    std::size_t len = std::strlen(text);
    while (len > 0 && text[len - 1] == ' ')
        text[--len] = 0;
}

void StrPad(std::span<char> text, std::size_t n) {
    if (text.empty() || n == 0)
        return;
    std::size_t target = std::min(n - 1, text.size() - 1);
    std::size_t len = ::strnlen(text.data(), text.size() - 1);
    for (; len < target; ++len)
        text[len] = ' ';
    text[std::max(len, target)] = 0;
}

void StrCopyPad(std::span<char> buffer, const char* text, std::size_t n) {
    StrCopyN(buffer, text, n);
    StrPad(buffer, n + 1);
}

void StrEllipsis(std::span<char> buffer, const char* text, std::size_t n) {
    if (buffer.empty())
        return;
    std::size_t len = text ? std::strlen(text) : 0;
    while (len > 0 && text[len - 1] == ' ')
        --len;
    const char* from = text;
    bool cut = len > n;
    if (cut) {
        from = text + (len - n);
        len = n;
    }
    len = std::min(len, buffer.size() - 1);
    if (len)
        std::memcpy(buffer.data(), from, len);
    buffer[len] = 0;
    if (cut && n > 2)
        for (std::size_t i = 0; i < 3 && i < len; ++i)
            buffer[i] = '.';
}

const char* StrFindBack(const char* start, const char* position, char c) {
    return FindBackwards(start, position, [c](char at) { return at == c; });
}

const char* StrFindAny(const char* text, const char* set) {
    return text + std::strcspn(text, set);
}

const char* StrFindAnyBack(const char* start, const char* position, const char* set) {
    return FindBackwards(start, position, [set](char at) { return std::strchr(set, at); });
}

int StrFormat(std::span<char> buffer, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = StrFormatV(buffer, format, args);
    va_end(args);
    return n;
}

int StrFormatV(std::span<char> buffer, const char* format, va_list args) {
    if (buffer.empty())
        return 0;
    const int n = std::vsnprintf(buffer.data(), buffer.size(), format, args);
    if (n < 0) {
        buffer[0] = 0;
        return 0;
    }
    return std::min<int>(n, int(buffer.size()) - 1);
}

} // namespace mostrel
