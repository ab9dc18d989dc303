/*
 * Converts single bytes and byte strings between code page 1252 or 866 and Unicode, and between
 * Unicode and UTF-8. Going to Unicode reads the upper half from a fixed table. Going back searches
 * a sorted reverse table, built once per page on first use. The UTF-8 helpers encode or decode one
 * code point at a time, and the string conversions combine them with the byte mappings. The ASCII
 * case helpers change only 'a' to 'z' and 'A' to 'Z', byte by byte.
 */
#include "core/codepage.h"

#include <algorithm>
#include <array>
#include <utility>

namespace core {
namespace {

// Upper half of code page 1252; 0x81, 0x8D, 0x8F, 0x90 and 0x9D are undefined there
// and keep their own value.
constexpr std::array<char16_t, 32> kCp1252_80 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Upper half of code page 866 (0x80 to 0xFF).
constexpr std::array<char16_t, 128> kCp866_80 = {
    // 0x80: А to Я
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A,
    0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425,
    0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    // 0xA0: а to п
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A,
    0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    // 0xB0: shades and box drawing
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551,
    0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C,
    0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568,
    0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588,
    0x2584, 0x258C, 0x2590, 0x2580,
    // 0xE0: р to я
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A,
    0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
    // 0xF0
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E, 0x00B0, 0x2219, 0x00B7,
    0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0};

using ReverseTable = std::array<std::pair<char32_t, std::uint8_t>, 128>;

// Pairs each upper-half code point with its byte, then sorts. Pairs order by code point first,
// which lets from_unicode binary-search on code point alone.
ReverseTable make_reverse(CodePage page) {
    ReverseTable table{};
    for (int i = 0; i < 128; ++i) {
        auto byte = static_cast<std::uint8_t>(0x80 + i);
        table[static_cast<std::size_t>(i)] = {to_unicode(page, byte), byte};
    }
    std::sort(table.begin(), table.end());
    return table;
}

// Function-local statics are built on the first call, and the language makes that first
// initialisation thread-safe. Any page other than Cp1252 gets the 866 table.
const ReverseTable& reverse_table(CodePage page) {
    static const ReverseTable cp1252 = make_reverse(CodePage::Cp1252);
    static const ReverseTable cp866 = make_reverse(CodePage::Cp866);
    return page == CodePage::Cp1252 ? cp1252 : cp866;
}

} // namespace

// Both pages share ASCII below 0x80. In 1252 only 0x80 to 0x9F need the table; 0xA0 and up equal
// their code point, so 0xE9 gives U+00E9.
char32_t to_unicode(CodePage page, std::uint8_t byte) {
    if (byte < 0x80)
        return byte;
    if (page == CodePage::Cp866)
        return kCp866_80[byte - 0x80u];
    if (byte < 0xA0)
        return kCp1252_80[byte - 0x80u];
    return byte;
}

// Code points below 0x80 map straight back. Anything else must be found in the page's table:
// U+0416 gives byte 0x86 in Cp866 and nullopt in Cp1252.
std::optional<std::uint8_t> from_unicode(CodePage page, char32_t code_point) {
    if (code_point < 0x80)
        return static_cast<std::uint8_t>(code_point);
    const auto& table = reverse_table(page);
    // The comparator sets a pair against a bare code point, so the search needs no dummy pair.
    auto it = std::lower_bound(table.begin(), table.end(), code_point,
                               [](const auto& entry, char32_t cp) { return entry.first < cp; });
    if (it != table.end() && it->first == code_point)
        return it->second;
    return std::nullopt;
}

// Worked example: U+00E9 is below 0x800, so it takes two bytes: 0xC0|(0xE9>>6) = 0xC3, then
// 0x80|(0xE9&0x3F) = 0xA9.
bool append_utf8(std::string& out, char32_t cp) {
    // On failure nothing is appended to out.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return false;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    return true;
}

// Precondition: pos < s.size(), since the lead byte is read without a check. Every failure
// advances pos by exactly one, so a caller's loop always progresses and restarts at the next byte.
std::optional<char32_t> next_utf8(std::string_view s, std::size_t& pos) {
    auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
    const std::uint8_t lead = byte(pos);
    std::size_t length;
    char32_t cp;
    char32_t min;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        // min is the smallest code point that needs this length. Anything below it is an overlong
        // form, such as C0 80 for U+0000, and is rejected further down.
        length = 2, cp = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, min = 0x10000;
    } else {
        // Lone continuation bytes (10xxxxxx) and leads of 0xF8 and above end up here.
        ++pos;
        return std::nullopt;
    }
    // A sequence cut short by the end of the text, such as a final 0xC3.
    if (pos + length > s.size()) {
        ++pos;
        return std::nullopt;
    }
    for (std::size_t i = 1; i < length; ++i) {
        // Each following byte must be 10xxxxxx and adds six bits to cp.
        if ((byte(pos + i) & 0xC0) != 0x80) {
            ++pos;
            return std::nullopt;
        }
        cp = (cp << 6) | (byte(pos + i) & 0x3F);
    }
    // ED A0 80 decodes to the surrogate U+D800, and F4 90 80 80 decodes to U+110000; both are
    // refused.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return std::nullopt;
    }
    pos += length;
    return cp;
}

// The result of append_utf8 is ignored, since to_unicode yields only byte or char16_t values. The
// reserve is only a guess: three-byte characters grow the string past it.
std::string to_utf8(CodePage page, std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes)
        append_utf8(out, to_unicode(page, static_cast<std::uint8_t>(c)));
    return out;
}

// All or nothing: the first malformed or unmappable character discards the output. Empty input
// gives an empty string, not nullopt.
std::optional<std::string> from_utf8(CodePage page, std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        auto cp = next_utf8(utf8, pos);
        if (!cp)
            return std::nullopt;
        auto byte = from_unicode(page, *cp);
        if (!byte)
            return std::nullopt;
        out.push_back(static_cast<char>(*byte));
    }
    return out;
}

std::string from_utf8_lossy(CodePage page, std::string_view utf8, char replacement) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        auto cp = next_utf8(utf8, pos);
        auto byte = cp ? from_unicode(page, *cp) : std::nullopt;
        out.push_back(byte ? static_cast<char>(*byte) : replacement);
    }
    return out;
}

std::string ascii_upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = ascii_upper(c);
    return out;
}

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = ascii_lower(c);
    return out;
}

// Lengths must match first, since std::equal reads b only as far as a's length.
bool ascii_iequals(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char x, char y) { return ascii_upper(x) == ascii_upper(y); });
}

} // namespace core
