// Help files: the source compiler, the writer and the bounds-checked reader.
#include "win16/help_file.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "core/codepage.h"

namespace win16 {
namespace {

constexpr std::uint8_t kSignature[8] = {'W', '1', '6', 'H', 'L', 'P', 0x1A, 0x01};
constexpr std::size_t kHeaderSize = 8 + 4 * 4;
constexpr std::size_t kTopicSize = 4 * 7;
constexpr char kLinkStart = 0x01, kLinkEnd = 0x02;

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(v >> (8 * i)));
}
void set32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}
std::uint32_t get32(std::span<const std::uint8_t> in, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= std::uint32_t(in[at + std::size_t(i)]) << (8 * i);
    return v;
}

std::string trim(std::string_view s) {
    std::size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string_view::npos)
        return {};
    std::size_t e = s.find_last_not_of(" \t\r");
    return std::string(s.substr(b, e - b + 1));
}

bool parse_context(std::string_view s, std::uint32_t& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}

// Builds one topic's text from its source lines: paragraphs, links and escapes.
class TopicBuilder {
public:
    explicit TopicBuilder(HelpTopic& topic) : topic_(topic) {}

    // Adds one source line (already in code page 1252); false with a reason on a fault.
    bool line(std::string_view s, std::string& error) {
        if (trim(s).empty()) {
            end_paragraph();
            return true;
        }
        if (!paragraph_.empty())
            paragraph_ += ' ';
        for (std::size_t i = 0; i < s.size(); ++i) {
            char c = s[i];
            if (c == '\r')
                continue;
            if (c == '\\') {
                if (i + 1 >= s.size() || std::string_view("{}|\\@").find(s[i + 1]) ==
                                             std::string_view::npos) {
                    error = "unknown escape";
                    return false;
                }
                paragraph_ += s[++i];
                continue;
            }
            if (c == '{') {
                if (in_link_) {
                    error = "a link inside a link";
                    return false;
                }
                in_link_ = true;
                link_ = {};
                link_.begin = topic_.text.size() + paragraph_.size();
                continue;
            }
            if (c == '|' && in_link_) {
                std::size_t close = s.find('}', i + 1);
                if (close == std::string_view::npos ||
                    !parse_context(trim(s.substr(i + 1, close - i - 1)), link_.context)) {
                    error = "a link needs a context number before \"}\"";
                    return false;
                }
                link_.end = topic_.text.size() + paragraph_.size();
                if (link_.end == link_.begin) {
                    error = "a link without text";
                    return false;
                }
                topic_.links.push_back(link_);
                in_link_ = false;
                i = close;
                continue;
            }
            if (c == '}' || c == '|') {
                error = std::string("\"") + c + "\" outside a link (write \\" + c + ")";
                return false;
            }
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t') {
                error = "a control character in the text";
                return false;
            }
            paragraph_ += c == '\t' ? ' ' : c;
        }
        if (in_link_) {
            error = "a link must end on its line";
            return false;
        }
        return true;
    }
    void end_paragraph() {
        if (!paragraph_.empty())
            topic_.text += paragraph_ + '\n';
        paragraph_.clear();
    }

private:
    HelpTopic& topic_;
    std::string paragraph_;
    bool in_link_ = false;
    HelpLink link_;
};

bool valid_text(std::string_view s) {
    return std::none_of(s.begin(), s.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

} // namespace

const HelpTopic* HelpFile::Find(std::uint32_t context) const {
    for (const HelpTopic& t : topics)
        if (t.context == context)
            return &t;
    return nullptr;
}

const HelpTopic* HelpFile::FindKeyword(std::string_view keyword) const {
    for (const HelpTopic& t : topics)
        for (const std::string& k : t.keywords)
            if (core::ascii_iequals(k, keyword))
                return &t;
    return nullptr;
}

std::optional<HelpFile> CompileHelpSource(std::string_view source, std::string& error) {
    HelpFile help;
    std::optional<std::uint32_t> index;
    std::optional<TopicBuilder> builder;
    std::set<std::uint32_t> contexts;
    int number = 0;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(number) + ": " + why;
        return std::nullopt;
    };
    std::size_t pos = 0;
    while (pos < source.size()) {
        std::size_t end = source.find('\n', pos);
        if (end == std::string_view::npos)
            end = source.size();
        std::string_view raw = source.substr(pos, end - pos);
        pos = end + 1;
        ++number;
        auto converted = core::from_utf8(core::CodePage::Cp1252, raw);
        if (!converted)
            return fail("not UTF-8, or a character code page 1252 lacks");
        std::string line = *converted;
        if (!line.empty() && line[0] == '#')
            continue;
        if (!line.empty() && line[0] == '@') {
            std::size_t space = line.find_first_of(" \t");
            std::string word = line.substr(0, space);
            std::string rest = space == std::string::npos ? "" : trim(line.substr(space));
            if (word == "@title") {
                help.title = rest;
            } else if (word == "@index") {
                std::uint32_t c;
                if (!parse_context(rest, c))
                    return fail("@index needs a context number");
                index = c;
            } else if (word == "@topic") {
                std::size_t sp = rest.find_first_of(" \t");
                std::uint32_t c;
                if (!parse_context(rest.substr(0, sp), c))
                    return fail("@topic needs a context number");
                if (!contexts.insert(c).second)
                    return fail("topic " + std::to_string(c) + " is there twice");
                if (builder)
                    builder->end_paragraph();
                builder.reset();
                help.topics.push_back({});
                help.topics.back().context = c;
                help.topics.back().title = sp == std::string::npos ? "" : trim(rest.substr(sp));
                builder.emplace(help.topics.back());
            } else if (word == "@keywords") {
                if (!builder)
                    return fail("@keywords outside a topic");
                std::size_t b = 0;
                while (b <= rest.size()) {
                    std::size_t e = rest.find(';', b);
                    if (e == std::string::npos)
                        e = rest.size();
                    std::string k = trim(rest.substr(b, e - b));
                    if (!k.empty())
                        help.topics.back().keywords.push_back(k);
                    b = e + 1;
                }
            } else {
                return fail("unknown directive " + word);
            }
            continue;
        }
        if (!builder) {
            if (trim(line).empty())
                continue;
            return fail("text before the first @topic");
        }
        std::string why;
        if (!builder->line(line, why))
            return fail(why);
    }
    if (builder)
        builder->end_paragraph();
    number = 0;
    if (help.topics.empty()) {
        error = "no topic";
        return std::nullopt;
    }
    help.index = index.value_or(help.topics.front().context);
    if (!help.Find(help.index)) {
        error = "the index topic is missing";
        return std::nullopt;
    }
    for (const HelpTopic& t : help.topics)
        for (const HelpLink& l : t.links)
            if (!help.Find(l.context)) {
                error = "topic " + std::to_string(t.context) + " links to the missing topic " +
                        std::to_string(l.context);
                return std::nullopt;
            }
    return help;
}

std::vector<std::uint8_t> WriteHelpFile(const HelpFile& help) {
    std::vector<std::uint8_t> out(kSignature, kSignature + 8);
    put32(out, std::uint32_t(help.topics.size()));
    put32(out, help.index);
    std::size_t title_at = out.size();
    put32(out, 0);
    put32(out, 0);
    std::size_t directory = out.size();
    out.resize(out.size() + kTopicSize * help.topics.size());
    auto append = [&](std::size_t at, const std::string& bytes) {
        set32(out, at, std::uint32_t(out.size()));
        set32(out, at + 4, std::uint32_t(bytes.size()));
        out.insert(out.end(), bytes.begin(), bytes.end());
    };
    append(title_at, help.title);
    for (std::size_t i = 0; i < help.topics.size(); ++i) {
        const HelpTopic& t = help.topics[i];
        std::size_t at = directory + i * kTopicSize;
        set32(out, at, t.context);
        // Links go in-band around their text.
        std::string text;
        std::size_t from = 0;
        for (const HelpLink& l : t.links) {
            text.append(t.text, from, l.begin - from);
            text += kLinkStart;
            for (int k = 0; k < 4; ++k)
                text += char(std::uint8_t(l.context >> (8 * k)));
            text.append(t.text, l.begin, l.end - l.begin);
            text += kLinkEnd;
            from = l.end;
        }
        text.append(t.text, from);
        std::string keywords;
        for (const std::string& k : t.keywords)
            keywords += (keywords.empty() ? "" : "\n") + k;
        append(at + 4, t.title);
        append(at + 12, text);
        append(at + 20, keywords);
    }
    return out;
}

std::optional<HelpFile> ReadHelpFile(std::span<const std::uint8_t> in, std::string& error) {
    auto fail = [&](const char* why) {
        error = why;
        return std::nullopt;
    };
    if (in.size() < kHeaderSize || !std::equal(kSignature, kSignature + 8, in.begin()))
        return fail("not a help file");
    std::uint32_t count = get32(in, 8);
    if (count == 0 || count > (in.size() - kHeaderSize) / kTopicSize)
        return fail("the topic directory is cut short");
    // A piece of the file named by offset and size, inside the file.
    auto piece = [&](std::size_t at, std::string& out) {
        std::uint32_t offset = get32(in, at), size = get32(in, at + 4);
        if (offset > in.size() || size > in.size() - offset)
            return false;
        out.assign(reinterpret_cast<const char*>(in.data()) + offset, size);
        return true;
    };
    HelpFile help;
    help.index = get32(in, 12);
    if (!piece(16, help.title) || !valid_text(help.title))
        return fail("the title is damaged");
    std::set<std::uint32_t> contexts;
    help.topics.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        HelpTopic& t = help.topics[i];
        std::size_t at = kHeaderSize + std::size_t(i) * kTopicSize;
        t.context = get32(in, at);
        if (!contexts.insert(t.context).second)
            return fail("two topics have the same context");
        std::string text, keywords;
        if (!piece(at + 4, t.title) || !piece(at + 12, text) || !piece(at + 20, keywords))
            return fail("a topic lies outside the file");
        if (!valid_text(t.title))
            return fail("a topic title is damaged");
        for (std::size_t p = 0; p < text.size(); ++p) {
            char c = text[p];
            if (c == kLinkStart) {
                if (p + 5 > text.size())
                    return fail("a link is cut short");
                HelpLink l;
                for (int k = 0; k < 4; ++k)
                    l.context |= std::uint32_t(std::uint8_t(text[p + 1 + std::size_t(k)]))
                                 << (8 * k);
                p += 4;
                l.begin = t.text.size();
                std::size_t close = p + 1;
                while (close < text.size() && text[close] != kLinkEnd) {
                    char d = text[close];
                    if (static_cast<unsigned char>(d) < 0x20)
                        return fail("a link's text is damaged");
                    t.text += d;
                    ++close;
                }
                if (close >= text.size() || t.text.size() == l.begin)
                    return fail("a link is not closed");
                l.end = t.text.size();
                t.links.push_back(l);
                p = close;
            } else if (c == '\n' || static_cast<unsigned char>(c) >= 0x20) {
                t.text += c;
            } else {
                return fail("a topic's text is damaged");
            }
        }
        std::size_t b = 0;
        while (!keywords.empty() && b <= keywords.size()) {
            std::size_t e = keywords.find('\n', b);
            if (e == std::string::npos)
                e = keywords.size();
            t.keywords.push_back(keywords.substr(b, e - b));
            if (!valid_text(t.keywords.back()))
                return fail("a keyword is damaged");
            b = e + 1;
        }
    }
    if (!help.Find(help.index))
        return fail("the index topic is missing");
    for (const HelpTopic& t : help.topics)
        for (const HelpLink& l : t.links)
            if (!help.Find(l.context))
                return fail("a link leads to a missing topic");
    return help;
}

} // namespace win16
