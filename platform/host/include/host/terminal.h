#pragma once
// Text that leaves the program on standard output or standard error. Inside,
// the programs keep their texts in their code pages and file names as the
// system spells them (UTF-8); a terminal shows neither as such, so both are
// turned into the character set of the user's locale here, on the way out.
// Characters the locale's set lacks become "?". Files never pass here.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/codepage.h"

namespace host {

// The locale's character set as nl_langinfo(CODESET) names it for the
// environment's LC_ALL / LC_CTYPE / LANG ("UTF-8", "ANSI_X3.4-1968", ...).
// The program's own locale is left as it is.
std::string terminal_charset();

// Code-page text in the locale's character set.
std::string terminal_text(core::CodePage page, std::string_view bytes);
// Host text (UTF-8, such as a file name) in the locale's character set; bytes
// that are no UTF-8 pass unchanged to a UTF-8 terminal.
std::string terminal_host_text(std::string_view utf8);

// A message for the terminal made of the program's code-page text and host
// text (file names as the system spells them), each kept as it is until the
// message is written, so that a name is never converted as if it were
// code-page text.
class TerminalText {
public:
    explicit TerminalText(core::CodePage page) : page_(page) {}
    TerminalText& text(std::string_view bytes);
    TerminalText& name(std::string_view utf8);
    void clear() { parts_.clear(); }
    bool empty() const { return parts_.empty(); }
    // The message as the program holds it: code-page bytes and host names.
    std::string held() const;
    // The message in the locale's character set.
    std::string shown() const;
    void write(std::FILE* stream) const;

private:
    struct Part {
        bool host;
        std::string bytes;
    };
    core::CodePage page_;
    std::vector<Part> parts_;
};

// At most the first bytes of host text, cut before a character that would
// not fit whole.
std::string host_text_prefix(std::string_view utf8, std::size_t bytes);

// Writes code-page text, or host text, to a stream in the locale's set.
void write_terminal(std::FILE* stream, core::CodePage page, std::string_view bytes);
void write_terminal_host(std::FILE* stream, std::string_view utf8);

} // namespace host
