/*
 * Turns text meant for the terminal into the character set the user's locale names. Bytes in a
 * program code page go through core's page tables, and host strings go as UTF-8. ASCII passes
 * through untouched, a UTF-8 terminal gets a direct conversion, and any other set is reached
 * through code points and iconv, one character at a time. TerminalText gathers parts tagged as
 * page bytes or host names: held() joins them raw, and shown() converts each by its own kind.
 * Every conversion of non-ASCII text reads the locale afresh.
 */
#include "host/terminal.h"

#include <cstdlib>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

namespace host {

namespace {

// ASCII reads the same in every code page and terminal character set, so it
// needs no look-up of the locale (which costs a short conversion most of its time).
bool is_ascii(std::string_view bytes) {
    for (unsigned char b : bytes)
        if (b >= 0x80)
            return false;
    return true;
}

bool names_utf8(std::string_view charset) {
    std::string lower = core::ascii_lower(charset);
    // "UTF-8", "utf8" and "Utf-8" all match; "UTF-16" becomes "utf16" and does not.
    std::erase(lower, '-');
    return lower == "utf8";
}

// A locale the system does not have installed still says in its name what
// the terminal expects ("fr_FR.UTF-8").
std::string charset_from_name() {
    // The first set, non-empty variable wins, in this order. One without a dot, such as "C", means
    // ASCII and does not fall through to the next variable.
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value)
            continue;
        const char* dot = std::strchr(value, '.');
        if (!dot)
            return "ANSI_X3.4-1968";
        std::string charset(dot + 1);
        // Drops a modifier: "de_DE.ISO-8859-15@euro" gives "ISO-8859-15", and "fr_FR.utf8" gives
        // "UTF-8".
        charset = charset.substr(0, charset.find('@'));
        return names_utf8(charset) ? "UTF-8" : charset;
    }
    return "ANSI_X3.4-1968";
}

// Code points into a character set that is not UTF-8, one at a time, so that
// a character the set lacks becomes "?" and the rest still comes through.
std::string from_code_points(const std::u32string& text, const std::string& charset) {
    std::string out;
    iconv_t cd = ::iconv_open(charset.c_str(), "UTF-8");
    for (char32_t c : text) {
        if (c < 0x80) {
            out += char(c);
            continue;
        }
        bool done = false;
        std::string utf8;
        // If iconv_open failed, or append_utf8 refuses the code point, done stays false and the
        // character becomes "?".
        if (cd != iconv_t(-1) && core::append_utf8(utf8, c)) {
            char converted[16];
            char* in = utf8.data();
            std::size_t in_left = utf8.size();
            char* to = converted;
            std::size_t to_left = sizeof converted;
            // in_left == 0 demands the whole character converted into the 16-byte buffer. The
            // reset that follows returns the descriptor to its initial state, so a failure does
            // not spill into the next character.
            if (::iconv(cd, &in, &in_left, &to, &to_left) != std::size_t(-1) && in_left == 0) {
                out.append(converted, std::size_t(to - converted));
                done = true;
            }
            ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
        if (!done)
            out += '?';
    }
    if (cd != iconv_t(-1))
        ::iconv_close(cd);
    return out;
}

} // namespace

std::string terminal_charset() {
    // Builds a locale from the environment without touching the process's global locale. This
    // fails when the named locale is not installed, which sends us to the name parsing.
    locale_t locale = ::newlocale(LC_CTYPE_MASK, "", locale_t(0));
    if (locale == locale_t(0))
        return charset_from_name();
    std::string charset = ::nl_langinfo_l(CODESET, locale);
    ::freelocale(locale);
    return charset;
}

std::string terminal_text(core::CodePage page, std::string_view bytes) {
    if (is_ascii(bytes))
        return std::string(bytes);
    const std::string charset = terminal_charset();
    if (names_utf8(charset))
        return core::to_utf8(page, bytes);
    std::u32string text;
    // Each byte is one character of the page, so it maps to exactly one code point.
    for (unsigned char b : bytes)
        text += core::to_unicode(page, b);
    return from_code_points(text, charset);
}

std::string terminal_host_text(std::string_view utf8) {
    if (is_ascii(utf8))
        return std::string(utf8);
    const std::string charset = terminal_charset();
    if (names_utf8(charset))
        return std::string(utf8);
    std::u32string text;
    for (std::size_t at = 0; at < utf8.size();)
        text += core::next_utf8(utf8, at).value_or(U'\uFFFD');
    return from_code_points(text, charset);
}

TerminalText& TerminalText::text(std::string_view bytes) {
    parts_.push_back({false, std::string(bytes)});
    return *this;
}

TerminalText& TerminalText::name(std::string_view utf8) {
    parts_.push_back({true, std::string(utf8)});
    return *this;
}

std::string TerminalText::held() const {
    std::string out;
    for (const Part& p : parts_)
        out += p.bytes;
    return out;
}

// Parts are converted separately, so host names keep their UTF-8 path while the rest go through
// page_.
std::string TerminalText::shown() const {
    std::string out;
    for (const Part& p : parts_)
        out += p.host ? terminal_host_text(p.bytes) : terminal_text(page_, p.bytes);
    return out;
}

void TerminalText::write(std::FILE* stream) const {
    const std::string text = shown();
    std::fwrite(text.data(), 1, text.size(), stream);
}

std::string host_text_prefix(std::string_view utf8, std::size_t bytes) {
    if (utf8.size() <= bytes)
        return std::string(utf8);
    // Backs up over continuation bytes so the cut falls on a character start. For "aé" (61 C3 A9)
    // with bytes 2, utf8[2] is A9, so the result is "a".
    while (bytes > 0 && (static_cast<unsigned char>(utf8[bytes]) & 0xC0) == 0x80)
        --bytes;
    return std::string(utf8.substr(0, bytes));
}

void write_terminal(std::FILE* stream, core::CodePage page, std::string_view bytes) {
    const std::string text = terminal_text(page, bytes);
    std::fwrite(text.data(), 1, text.size(), stream);
}

void write_terminal_host(std::FILE* stream, std::string_view utf8) {
    const std::string text = terminal_host_text(utf8);
    std::fwrite(text.data(), 1, text.size(), stream);
}

} // namespace host
