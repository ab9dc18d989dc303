#include "help_source.h"

#include <cstdlib>
#include <map>
#include <sstream>

#include "core/codepage.h"

namespace tools {

namespace {

struct Failure {
    std::string reason;
};

struct Link {
    std::size_t topic, line;
    std::string target;
};

bool NameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

std::string Cp866(const std::string& utf8) {
    auto converted = core::from_utf8(core::CodePage::Cp866, utf8);
    if (!converted)
        throw Failure{"text not representable in code page 866"};
    return *converted;
}

// Punctuation that follows a link goes into its item, next to its text.
bool Trailing(char c) {
    return c == '.' || c == ',' || c == ';' || c == ':' || c == '!' || c == '?' || c == ')';
}

// One text line with its links rewritten as items; the targets are collected.
// The viewer shows an item's two markers as blank cells around its text, so
// a marker stands in for the blank written before or after the link, and
// punctuation after the link comes inside, before the closing marker.
std::string TextLine(const std::string& line, std::vector<std::string>& targets) {
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const std::size_t close = line[i] == '<' ? line.find('>', i) : std::string::npos;
        if (close == std::string::npos) {
            out += line[i];
            continue;
        }
        const std::string inside = line.substr(i + 1, close - i - 1);
        const std::size_t bar = inside.rfind('|');
        if (bar == std::string::npos)
            throw Failure{"a link without its target: <" + inside + ">"};
        const std::string target = inside.substr(bar + 1);
        if (target.empty() || inside.find('<') != std::string::npos)
            throw Failure{"a link without its target: <" + inside + ">"};
        for (char c : target)
            if (!NameChar(c))
                throw Failure{"a bad topic name in a link: " + target};
        if (!out.empty() && out.back() == ' ')
            out.pop_back();
        out += '<' + inside.substr(0, bar);
        i = close;
        while (i + 1 < line.size() && Trailing(line[i + 1]))
            out += line[++i];
        out += '>';
        if (i + 1 < line.size() && line[i + 1] == ' ')
            ++i;
        targets.push_back(target);
    }
    return out;
}

} // namespace

bool CompileHelpSource(const std::string& source, HelpSource& help, std::string& error) {
    help = HelpSource{};
    std::map<std::string, std::size_t> names;
    std::vector<Link> links;
    std::istringstream in(source);
    std::string line;
    std::size_t number = 0;
    try {
        while (std::getline(in, line)) {
            ++number;
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.rfind("@stamp", 0) == 0) {
                char* end = nullptr;
                const unsigned long v = std::strtoul(line.c_str() + 6, &end, 0);
                if (end == line.c_str() + 6 || *end != 0 || v > 0xFFFFFFFFul)
                    throw Failure{"a bad time stamp"};
                help.stamp = std::uint32_t(v);
            } else if (line.rfind("@topic ", 0) == 0) {
                std::size_t i = 7, start = 7;
                while (i < line.size() && NameChar(line[i]))
                    ++i;
                const std::string name = line.substr(start, i - start);
                if (name.empty())
                    throw Failure{"a topic without a name"};
                if (!names.emplace(name, help.topics.size()).second)
                    throw Failure{"the topic " + name + " is named twice"};
                while (i < line.size() && line[i] == ' ')
                    ++i;
                help.topics.push_back({Cp866(line.substr(i)), "", {}});
            } else if (help.topics.empty()) {
                if (!line.empty() && line[0] != '#')
                    throw Failure{"text before the first topic"};
            } else {
                std::vector<std::string> targets;
                help.topics.back().text += Cp866(TextLine(line, targets)) + '\n';
                for (std::string& t : targets)
                    links.push_back({help.topics.size() - 1, number, std::move(t)});
            }
        }
        if (help.topics.empty())
            throw Failure{"no topic"};
        if (help.topics.size() > 0xFFFF)
            throw Failure{"more than 65535 topics"};
    } catch (const Failure& f) {
        error = "line " + std::to_string(number) + ": " + f.reason;
        return false;
    }
    for (const Link& link : links) {
        auto it = names.find(link.target);
        if (it == names.end()) {
            error = "line " + std::to_string(link.line) + ": a link to the missing topic " + link.target;
            return false;
        }
        help.topics[link.topic].links.push_back(std::uint16_t(it->second));
    }
    std::uint64_t data = 0;
    for (mostrel::HelpTopicData& t : help.topics) {
        while (t.text.size() >= 2 && t.text[t.text.size() - 1] == '\n' && t.text[t.text.size() - 2] == '\n')
            t.text.pop_back();
        if (t.title.size() + 1 > 0xFFFF || t.text.size() + 1 + 2 * t.links.size() > 0xFFFF ||
            t.links.size() > 0xFFFF) {
            error = "the topic \"" + t.title + "\" is longer than 65535 bytes";
            return false;
        }
        data += t.title.size() + t.text.size() + 2 + 2 * t.links.size();
    }
    if (data + mostrel::kHelpRecordSize * help.topics.size() > 0x7FFFFFFF) {
        error = "the help file would pass 2 GB";
        return false;
    }
    return true;
}

} // namespace tools
