#pragma once
// Byte strings of the old programs: code page 1252 (the Windows programs) and
// code page 866 (the DOS picture editor). Text stays in bytes everywhere; these
// conversions are used only where text meets the host (glyphs, clipboard, names).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace core {

enum class CodePage { Cp1252, Cp866 };

// Every byte maps to exactly one code point and back, so a round trip through
// Unicode never loses a byte. The five holes of code page 1252 map to the C1
// controls of the same value.
char32_t to_unicode(CodePage page, std::uint8_t byte);
std::optional<std::uint8_t> from_unicode(CodePage page, char32_t code_point);

std::string to_utf8(CodePage page, std::string_view bytes);
// nullopt when the text is not valid UTF-8 or holds a character the page lacks.
std::optional<std::string> from_utf8(CodePage page, std::string_view utf8);
// Malformed sequences and missing characters become the replacement byte.
std::string from_utf8_lossy(CodePage page, std::string_view utf8, char replacement = '?');

// Appends the UTF-8 form of one code point; returns false for surrogates and
// values beyond U+10FFFF.
bool append_utf8(std::string& out, char32_t code_point);
// Decodes one UTF-8 sequence at pos and advances pos; nullopt (pos advanced by
// one) for a malformed sequence.
std::optional<char32_t> next_utf8(std::string_view utf8, std::size_t& pos);

// Upper and lower case of ASCII letters only: accented bytes keep their case,
// as the old programs did.
constexpr char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
constexpr char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
std::string ascii_upper(std::string_view text);
std::string ascii_lower(std::string_view text);
bool ascii_iequals(std::string_view a, std::string_view b);

} // namespace core
