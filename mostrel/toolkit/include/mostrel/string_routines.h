#pragma once
// Small routines on zero-terminated byte strings. Every routine that writes is
// given its buffer and never writes past it.
#include <cstdarg>
#include <cstddef>
#include <span>

namespace mostrel {

// Copies at most n characters and terminates.
void StrCopyN(std::span<char> buffer, const char* text, std::size_t n);
// Removes trailing blanks.
void StrTrim(char* text);
// Pads with blanks to n - 1 characters.
void StrPad(std::span<char> text, std::size_t n);
// Copies at most n characters and pads with blanks to n.
void StrCopyPad(std::span<char> buffer, const char* text, std::size_t n);
// The text without trailing blanks; when longer than n, its last n characters
// with "..." over their first three (when n > 2).
void StrEllipsis(std::span<char> buffer, const char* text, std::size_t n);
// Searches backwards from the character before position for c, stopping at a
// zero or at start; null when not found.
const char* StrFindBack(const char* start, const char* position, char c);
// The first character of the text in the set; the terminating zero counts.
const char* StrFindAny(const char* text, const char* set);
// Searches backwards from the character before position for a character of the set.
const char* StrFindAnyBack(const char* start, const char* position, const char* set);

// printf-style into the buffer, cut to fit; the format must be the program's own.
[[gnu::format(printf, 2, 3)]] int StrFormat(std::span<char> buffer, const char* format, ...);
[[gnu::format(printf, 2, 0)]] int StrFormatV(std::span<char> buffer, const char* format,
                                             va_list args);

} // namespace mostrel
