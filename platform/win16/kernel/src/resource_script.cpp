// The compiler of readable resource sources.
#include "win16/resource_script.h"

#include <cctype>
#include <charconv>

#include "core/codepage.h"

namespace win16 {
namespace {

// Values of the old interface for menu item options and resource types.
constexpr std::uint16_t kGrayed = 0x0001, kDisabled = 0x0002, kChecked = 0x0008, kPopup = 0x0010,
                        kMenuBarBreak = 0x0020, kMenuBreak = 0x0040, kEnd = 0x0080, kHelp = 0x4000;
constexpr std::uint16_t kCursor = 1, kBitmap = 2, kIcon = 3, kMenu = 4, kDialog = 5, kString = 6;

struct Token {
    enum Kind { Word, Number, Text, Open, Close } kind;
    std::string text;
    long value = 0;
};

struct Line {
    int number;
    std::vector<Token> tokens;
};

bool ParseNumber(std::string_view s, long& value) {
    int base = 10;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        s.remove_prefix(2);
        base = 16;
    }
    bool negative = !s.empty() && s[0] == '-';
    if (negative)
        s.remove_prefix(1);
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, base);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty())
        return false;
    if (negative)
        value = -value;
    return true;
}

// Splits a line into tokens; false with a reason on a malformed text.
bool Tokenize(std::string_view line, std::vector<Token>& out, std::string& why) {
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        // Every blank that ends a word must be skipped here, or the word below is empty.
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '{' || c == '}') {
            out.push_back({c == '{' ? Token::Open : Token::Close, std::string(1, c)});
            ++i;
        } else if (c == '"') {
            // UTF-8 runs are converted as they end; \xHH gives a byte of the code page as is.
            std::string bytes, run;
            auto flush = [&] {
                auto converted = core::from_utf8(core::CodePage::Cp1252, run);
                run.clear();
                if (!converted)
                    return false;
                bytes += *converted;
                return true;
            };
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                if (d != '\\') {
                    run.push_back(d);
                    continue;
                }
                if (i >= line.size())
                    break;
                char e = line[i++];
                switch (e) {
                case 'n':
                    run.push_back('\n');
                    break;
                case 'r':
                    run.push_back('\r');
                    break;
                case 't':
                    run.push_back('\t');
                    break;
                case 'x': {
                    long v;
                    // Two hex digits exactly: a sign would be taken by the number reader.
                    if (i + 2 > line.size() ||
                        !std::isxdigit(static_cast<unsigned char>(line[i])) ||
                        !std::isxdigit(static_cast<unsigned char>(line[i + 1])) ||
                        !ParseNumber("0x" + std::string(line.substr(i, 2)), v)) {
                        why = "bad \\x escape";
                        return false;
                    }
                    if (!flush()) {
                        why = "text with a character that code page 1252 lacks";
                        return false;
                    }
                    bytes.push_back(char(v));
                    i += 2;
                    break;
                }
                default:
                    run.push_back(e);
                }
            }
            if (!closed) {
                why = "text without its closing quote";
                return false;
            }
            if (!flush()) {
                why = "text with a character that code page 1252 lacks";
                return false;
            }
            out.push_back({Token::Text, bytes});
        } else {
            std::size_t start = i;
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])) &&
                   line[i] != '"' && line[i] != '{' && line[i] != '}' && line[i] != '#')
                ++i;
            std::string word(line.substr(start, i - start));
            long v;
            if (ParseNumber(word, v))
                out.push_back({Token::Number, word, v});
            else
                out.push_back({Token::Word, word});
        }
    }
    return true;
}

bool Is(const Token& t, std::string_view word) {
    return t.kind == Token::Word && core::ascii_iequals(t.text, word);
}

class Compiler {
public:
    Compiler(const ResourceFileReader& read, std::string& error) : read_(read), error_(error) {}

    std::optional<std::vector<ResourceEntry>> Run(std::string_view source) {
        int number = 0;
        std::size_t start = 0;
        while (start <= source.size()) {
            std::size_t end = source.find('\n', start);
            if (end == std::string_view::npos)
                end = source.size();
            ++number;
            Line line{number, {}};
            std::string why;
            if (!Tokenize(source.substr(start, end - start), line.tokens, why))
                return Fail(number, why);
            if (!line.tokens.empty())
                lines_.push_back(std::move(line));
            start = end + 1;
        }
        while (at_ < lines_.size())
            if (!Statement())
                return std::nullopt;
        return std::move(entries_);
    }

private:
    std::nullopt_t Fail(int line, const std::string& why) {
        error_ = "line " + std::to_string(line) + ": " + why;
        return std::nullopt;
    }
    bool Fail(const std::string& why) {
        Fail(lines_[std::min(at_, lines_.size() - 1)].number, why);
        return false;
    }

    // A resource name: a number from 1 to 65535, or a word.
    bool Name(const Token& t, std::uint16_t& id, std::string& name) {
        if (t.kind == Token::Number) {
            if (t.value < 1 || t.value > 0xFFFF)
                return Fail("resource number out of 1..65535");
            id = std::uint16_t(t.value);
            return true;
        }
        if (t.kind != Token::Word)
            return Fail("a resource name must be a number or a word");
        // The image ends names at a NUL.
        if (t.text.find('\0') != std::string::npos)
            return Fail("a resource name cannot hold a NUL");
        name = t.text;
        return true;
    }

    bool Statement() {
        const Line& line = lines_[at_];
        const Token& head = line.tokens[0];
        if (Is(head, "STRINGTABLE"))
            return StringTable();
        if (Is(head, "MENU"))
            return MenuResource();
        if (Is(head, "BITMAP") || Is(head, "CURSOR") || Is(head, "ICON") || Is(head, "DIALOG"))
            return FileResource();
        if (Is(head, "DATA"))
            return DataResource();
        return Fail("unknown statement \"" + head.text + "\"");
    }

    bool StringTable() {
        if (lines_[at_].tokens.size() != 1)
            return Fail("STRINGTABLE takes nothing more on its line");
        ++at_;
        for (; at_ < lines_.size(); ++at_) {
            const auto& t = lines_[at_].tokens;
            if (Is(t[0], "END")) {
                ++at_;
                return true;
            }
            if (t.size() != 2 || t[0].kind != Token::Number || t[1].kind != Token::Text)
                return Fail("a string is a number and a text");
            ResourceEntry e;
            e.type_id = kString;
            if (!Name(t[0], e.name_id, e.name))
                return false;
            for (const auto& other : entries_)
                if (other.type_id == kString && other.name_id == e.name_id)
                    return Fail("string " + t[0].text + " given twice");
            e.data.assign(t[1].text.begin(), t[1].text.end());
            entries_.push_back(std::move(e));
        }
        return Fail("STRINGTABLE without its END");
    }

    bool MenuResource() {
        const auto& t = lines_[at_].tokens;
        ResourceEntry e;
        e.type_id = kMenu;
        if (t.size() != 2 || !Name(t[1], e.name_id, e.name))
            return t.size() == 2 ? false : Fail("MENU takes a name");
        ++at_;
        e.data = {0, 0, 0, 0}; // version and header size
        if (!MenuBody(e.data, 0))
            return false;
        entries_.push_back(std::move(e));
        return true;
    }

    // Items up to END; the last item of each level carries the end mark.
    bool MenuBody(std::vector<std::uint8_t>& out, int depth) {
        if (depth > 8)
            return Fail("menus nest too deep");
        std::size_t last_flags = std::size_t(-1);
        for (; at_ < lines_.size();) {
            const auto& t = lines_[at_].tokens;
            if (Is(t[0], "END")) {
                if (last_flags == std::size_t(-1))
                    return Fail("an empty menu");
                ++at_;
                out[last_flags] |= kEnd;
                return true;
            }
            last_flags = out.size();
            if (Is(t[0], "SEPARATOR")) {
                out.insert(out.end(), {0, 0, 0, 0, 0});
                ++at_;
                continue;
            }
            bool popup = Is(t[0], "POPUP");
            if (!popup && !Is(t[0], "ITEM"))
                return Fail("a menu holds ITEM, POPUP and SEPARATOR lines");
            std::size_t options = popup ? 2 : 3;
            if (t.size() < options || t[1].kind != Token::Text ||
                (!popup && (t[2].kind != Token::Number || t[2].value < 0 || t[2].value > 0xFFFF)))
                return Fail(popup ? "POPUP takes a text"
                                  : "ITEM takes a text and a command number");
            // The template ends a caption at a NUL; the rest would read as the next item.
            if (t[1].text.find('\0') != std::string::npos)
                return Fail("a menu text cannot hold a NUL");
            std::uint16_t flags = popup ? kPopup : 0;
            for (std::size_t k = options; k < t.size(); ++k) {
                if (Is(t[k], "GRAYED"))
                    flags |= kGrayed;
                else if (Is(t[k], "DISABLED"))
                    flags |= kDisabled;
                else if (Is(t[k], "CHECKED"))
                    flags |= kChecked;
                else if (Is(t[k], "MENUBREAK"))
                    flags |= kMenuBreak;
                else if (Is(t[k], "MENUBARBREAK"))
                    flags |= kMenuBarBreak;
                else if (Is(t[k], "HELP"))
                    flags |= kHelp;
                else
                    return Fail("unknown menu option \"" + t[k].text + "\"");
            }
            out.push_back(std::uint8_t(flags));
            out.push_back(std::uint8_t(flags >> 8));
            if (!popup) {
                out.push_back(std::uint8_t(t[2].value));
                out.push_back(std::uint8_t(t[2].value >> 8));
            }
            out.insert(out.end(), t[1].text.begin(), t[1].text.end());
            out.push_back(0);
            ++at_;
            if (popup && !MenuBody(out, depth + 1))
                return false;
        }
        return Fail("MENU without its END");
    }

    bool FileResource() {
        const auto& t = lines_[at_].tokens;
        ResourceEntry e;
        e.type_id = Is(t[0], "BITMAP")   ? kBitmap
                    : Is(t[0], "CURSOR") ? kCursor
                    : Is(t[0], "ICON")   ? kIcon
                                         : kDialog;
        if (t.size() != 3 || t[2].kind != Token::Text)
            return Fail(t[0].text + " takes a name and a file");
        if (!Name(t[1], e.name_id, e.name) || !ReadFile(t[2].text, e.data))
            return false;
        // A bitmap file's own header is not part of the resource.
        if (e.type_id == kBitmap && e.data.size() >= 14 && e.data[0] == 'B' && e.data[1] == 'M')
            e.data.erase(e.data.begin(), e.data.begin() + 14);
        entries_.push_back(std::move(e));
        ++at_;
        return true;
    }

    bool DataResource() {
        const auto& t = lines_[at_].tokens;
        ResourceEntry e;
        if (t.size() < 4)
            return Fail("DATA takes a type, a name and a file or { bytes }");
        std::uint16_t type_id = 0;
        if (!Name(t[1], type_id, e.type_name) || !Name(t[2], e.name_id, e.name))
            return false;
        e.type_id = type_id;
        if (t.size() == 4 && t[3].kind == Token::Text) {
            if (!ReadFile(t[3].text, e.data))
                return false;
        } else {
            if (t[3].kind != Token::Open || t.back().kind != Token::Close)
                return Fail("DATA bytes go between { and } on one line");
            for (std::size_t k = 4; k + 1 < t.size(); ++k) {
                if (t[k].kind == Token::Text)
                    e.data.insert(e.data.end(), t[k].text.begin(), t[k].text.end());
                else if (t[k].kind == Token::Number && t[k].value >= 0 && t[k].value <= 255)
                    e.data.push_back(std::uint8_t(t[k].value));
                else
                    return Fail("DATA bytes are numbers 0..255 and texts");
            }
        }
        entries_.push_back(std::move(e));
        ++at_;
        return true;
    }

    bool ReadFile(const std::string& name, std::vector<std::uint8_t>& data) {
        auto bytes = read_ ? read_(name) : std::nullopt;
        if (!bytes)
            return Fail("cannot read \"" + name + "\"");
        data = std::move(*bytes);
        return true;
    }

    const ResourceFileReader& read_;
    std::string& error_;
    std::vector<Line> lines_;
    std::size_t at_ = 0;
    std::vector<ResourceEntry> entries_;
};

} // namespace

std::optional<std::vector<ResourceEntry>>
CompileResourceScript(std::string_view source, const ResourceFileReader& read, std::string& error) {
    Compiler c(read, error);
    return c.Run(source);
}

} // namespace win16
