/*
 * Compiles a line-based resource source into mostrel::ResourceTables. ReadAll feeds the lines to
 * Compiler::Line, which either records a condition flag or parses an entry (a dotted pattern, a
 * key, a type and values); variable-size values go into a shared byte pool. A Failure thrown at
 * any point stops the run and reports the current line number. Finish runs once after all lines:
 * it numbers names in hash order, builds the 256-slot hash index, stores each distinct pattern
 * once and groups entries by key. HiddenEntries reads the source the same way and reports entries
 * that an earlier "*" pattern shadows.
 */
#include "resource_compiler.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

#include "core/codepage.h"

namespace tools {

using mostrel::ResourceTables;
using mostrel::RsrEntry;

namespace {

// Passed to every RsrHash call and stored in tables_.step, so the tables record the step their
// hashes were made with.
constexpr int kStep = 7;

struct Token {
    std::string text;
    bool quoted = false;
};

// Thrown anywhere during parsing and caught by ReadAll and CompileResources.
struct Failure {
    std::string reason;
};

// Splits on space, tab and CR. A '#' outside quotes ends the line and also ends an unquoted word
// ("a#b" gives "a"). A quoted text becomes one token converted to code page 866.
std::vector<Token> Tokenize(std::string_view line) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '#')
            break;
        if (c != '"') {
            std::size_t end = line.find_first_of(" \t\r#", i);
            if (end == std::string_view::npos)
                end = line.size();
            tokens.push_back({std::string(line.substr(i, end - i)), false});
            i = end;
            continue;
        }
        // UTF-8 parts are converted; a byte given by its code stays that byte.
        std::string bytes;
        std::string part;
        auto flush = [&] {
            auto converted = core::from_utf8(core::CodePage::Cp866, part);
            if (!converted)
                throw Failure{"text not representable in code page 866"};
            bytes += *converted;
            part.clear();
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
                part += d;
                continue;
            }
            // A backslash at the end of the line leaves closed false, so the text fails as
            // unclosed.
            if (i >= line.size())
                break;
            char e = line[i++];
            if (e == 'n') {
                part += '\n';
            } else if (e == 'x') {
                unsigned v = 0;
                // Exactly two hex digits are required; "\x4" at the end of the line fails.
                auto r = i + 2 <= line.size()
                             ? std::from_chars(line.data() + i, line.data() + i + 2, v, 16)
                             : std::from_chars_result{line.data() + i, std::errc::invalid_argument};
                if (r.ec != std::errc() || r.ptr != line.data() + i + 2)
                    throw Failure{"bad \\x escape"};
                // Text gathered so far is converted before the raw byte is added, so the raw byte
                // never passes through the conversion.
                flush();
                bytes += char(v);
                i += 2;
            } else {
                part += e;
            }
        }
        if (!closed)
            throw Failure{"text without its closing quote"};
        flush();
        // Texts are stored with zero terminators in the pool, so an inner zero would split them.
        if (bytes.find('\0') != std::string::npos)
            throw Failure{"a text cannot hold a zero byte"};
        tokens.push_back({bytes, true});
    }
    return tokens;
}

// Accepts decimal or 0x hex with an optional '-'; "-0x80" gives -128. "+5" fails, and a bare "0x"
// is not treated as hex, so it fails as a decimal number.
std::int64_t Number(const Token& t, std::int64_t low, std::int64_t high) {
    if (t.quoted)
        throw Failure{"number expected, found a text"};
    std::int64_t v = 0;
    std::string_view s = t.text;
    int base = 10;
    bool negative = !s.empty() && s[0] == '-';
    if (negative)
        s.remove_prefix(1);
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        s.remove_prefix(2);
        base = 16;
    }
    auto r = std::from_chars(s.data(), s.data() + s.size(), v, base);
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size())
        throw Failure{"bad number '" + t.text + "'"};
    if (negative)
        v = -v;
    // The range is checked after the sign is applied.
    if (v < low || v > high)
        throw Failure{"number out of range: " + t.text};
    return v;
}

// '.' separates pattern items and '*' and '?' are wildcards, so none of them can appear in a name;
// spaces and control bytes are refused as well.
void CheckName(const std::string& name) {
    if (name.empty() || name.size() > std::size_t(mostrel::kRsrNameSize))
        throw Failure{"a name has 1 to 10 characters: '" + name + "'"};
    for (char c : name)
        if (c == '.' || c == '*' || c == '?' || std::uint8_t(c) <= ' ')
            throw Failure{"bad character in name '" + name + "'"};
}

// flag is an index into the flags, or -1 when the entry has no condition. For c and i, value holds
// the value itself; for the other types it is an offset into the pool.
struct SourceEntry {
    std::string key;
    std::vector<std::string> pattern;
    std::uint8_t type = 0;
    int flag = -1;
    std::uint16_t value = 0;
    int line = 0;
};

class Compiler {
public:
    // ReadAll advances this before each Line call, and it is stamped on each entry and error.
    int line_number = 0;
    const std::vector<SourceEntry>& entries() const { return entries_; }

    void Line(std::string_view line) {
        std::vector<Token> t = Tokenize(line);
        if (t.empty())
            return;
        // "flag NAME 0|1" defines a flag whose index is its order of definition; an "if" can use a
        // flag only after its definition line.
        if (!t[0].quoted && t[0].text == "flag") {
            if (t.size() != 3 || t[1].quoted)
                throw Failure{"flag NAME 0|1 expected"};
            CheckName(t[1].text);
            if (flag_index_.count(t[1].text))
                throw Failure{"flag given twice: " + t[1].text};
            flag_index_[t[1].text] = int(tables_.flags.size());
            mostrel::CondFlag flag;
            std::memcpy(flag.name.data(), t[1].text.data(), t[1].text.size());
            flag.set = std::uint8_t(Number(t[2], 0, 1));
            tables_.flags.push_back(flag);
            return;
        }
        Entry(t);
    }

    // Moves tables_ out, so Finish can be called only once per Compiler.
    ResourceTables Finish() {
        // Names sorted by hash, in order of first use among equal hashes.
        std::vector<std::string> names = name_order_;
        // stable_sort keeps names with equal hashes in the order they were first used.
        std::stable_sort(names.begin(), names.end(), [](const auto& a, const auto& b) {
            return mostrel::RsrHash(a.c_str(), kStep) < mostrel::RsrHash(b.c_str(), kStep);
        });
        std::map<std::string, int> id;
        for (std::size_t i = 0; i < names.size(); ++i)
            id[names[i]] = int(i);
        tables_.step = kStep;
        tables_.names.resize(names.size());
        for (std::size_t i = 0; i < names.size(); ++i) {
            std::memcpy(tables_.names[i].name.data(), names[i].data(), names[i].size());
            tables_.names[i].hash = mostrel::RsrHash(names[i].c_str(), kStep);
        }
        std::size_t row = 0;
        // hash_index[h] is the first row whose hash is at least h. Example: hashes 3, 3, 7 give
        // rows 0 for h 0 to 3, row 2 for h 4 to 7, and row 3 for h 8 to 255.
        for (int h = 0; h < 256; ++h) {
            while (row < names.size() && tables_.names[row].hash < h)
                ++row;
            tables_.hash_index[std::size_t(h)] = std::uint16_t(row);
        }
        // Patterns, each stored once.
        std::map<std::vector<std::int16_t>, std::uint16_t> patterns;
        // pattern_index begins with 0 and gains each new pattern's end offset, so pattern n
        // occupies pattern_items[pattern_index[n], pattern_index[n+1]).
        tables_.pattern_index.push_back(0);
        auto pattern_of = [&](const std::vector<std::string>& items) {
            std::vector<std::int16_t> ids;
            for (const auto& item : items)
                ids.push_back(item == "*"   ? mostrel::kPatternAnyLevels
                              : item == "?" ? mostrel::kPatternOneLevel
                                            : std::int16_t(id.at(item)));
            // A repeated pattern gets its existing number back; a new one gets the next number.
            auto [it, fresh] = patterns.emplace(ids, std::uint16_t(patterns.size()));
            if (fresh) {
                tables_.pattern_items.insert(tables_.pattern_items.end(), ids.begin(), ids.end());
                tables_.pattern_index.push_back(std::uint16_t(tables_.pattern_items.size()));
            }
            return it->second;
        };
        // The entries of a key together, keys in order of first use.
        for (const std::string& key : key_order_) {
            // Entries with the same key end up next to each other in source order, and the key's
            // name row points at the first of them.
            tables_.names[std::size_t(id[key])].first_entry = std::int16_t(tables_.entries.size());
            for (const SourceEntry& e : entries_) {
                if (e.key != key)
                    continue;
                RsrEntry out;
                out.key = std::int16_t(id[key]);
                out.pattern = pattern_of(e.pattern);
                out.type = e.type;
                out.condition = std::int8_t(e.flag);
                out.value = e.value;
                tables_.entries.push_back(out);
            }
        }
        // At most 127 flags, because an entry's condition is an int8_t in which -1 means none.
        if (tables_.entries.size() > 0x7FFF || names.size() > 0x7FFF || flag_index_.size() > 127)
            throw Failure{"too many entries, names or flags"};
        tables_.pool_size = std::uint16_t(tables_.pool.size());
        return std::move(tables_);
    }

private:
    // Records each name once, in the order it is first used; that order decides ties in Finish.
    void Use(const std::string& name) {
        if (!name_seen_.count(name)) {
            name_seen_[name] = true;
            name_order_.push_back(name);
        }
    }

    // Keeps the pool within 65,535 bytes so every offset fits in uint16_t.
    std::uint16_t PoolPut(const std::vector<std::uint8_t>& bytes) {
        if (tables_.pool.size() + bytes.size() > 0xFFFF)
            throw Failure{"the values outgrow 65,535 bytes"};
        std::uint16_t at = std::uint16_t(tables_.pool.size());
        tables_.pool.insert(tables_.pool.end(), bytes.begin(), bytes.end());
        return at;
    }

    void Entry(std::vector<Token>& t) {
        int flag = -1;
        // A trailing "if FLAG" is removed first, so the checks that follow see only the entry
        // itself.
        if (t.size() >= 2 && !t[t.size() - 2].quoted && t[t.size() - 2].text == "if") {
            auto it = flag_index_.find(t.back().text);
            if (it == flag_index_.end())
                throw Failure{"unknown flag " + t.back().text};
            flag = it->second;
            t.resize(t.size() - 2);
        }
        if (t.size() < 3)
            throw Failure{"PATTERN KEY TYPE VALUE expected"};
        SourceEntry e;
        e.flag = flag;
        e.line = line_number;
        // Splits the pattern at dots: "main.*.btn" gives main, *, btn. An empty item, as in
        // "a..b", fails CheckName.
        std::string_view pattern = t[0].text;
        while (true) {
            std::size_t dot = pattern.find('.');
            std::string item(pattern.substr(0, dot));
            if (item != "*" && item != "?")
                CheckName(item);
            e.pattern.push_back(item);
            if (dot == std::string_view::npos)
                break;
            pattern.remove_prefix(dot + 1);
        }
        CheckName(t[1].text);
        e.key = t[1].text;
        // Wildcards are not names; every other pattern item, and the key, gets a name number in
        // Finish.
        for (const auto& item : e.pattern)
            if (item != "*" && item != "?")
                Use(item);
        Use(e.key);
        if (!key_seen_.count(e.key)) {
            key_seen_[e.key] = true;
            key_order_.push_back(e.key);
        }
        const std::string& type = t[2].text;
        std::vector<Token> values(t.begin() + 3, t.end());
        auto one = [&] {
            if (values.size() != 1)
                throw Failure{"one value expected"};
            return values[0];
        };
        std::vector<std::uint8_t> bytes;
        auto put = [&](std::int64_t v, int size) {
            for (int i = 0; i < size; ++i)
                bytes.push_back(std::uint8_t(std::uint64_t(v) >> (8 * i)));
        };
        auto list_count = [&](std::size_t n) {
            if (n > 255)
                throw Failure{"a list holds at most 255 items"};
            bytes.push_back(std::uint8_t(n));
        };
        // c and i are stored directly in value; every other type puts bytes in the pool.
        if (type == "c") {
            Token v = one();
            e.type = mostrel::kRsrChar;
            if (v.quoted) {
                if (v.text.size() != 1)
                    throw Failure{"one character expected"};
                e.value = std::uint8_t(v.text[0]);
            } else
                e.value = std::uint16_t(Number(v, -128, 255) & 0xFF);
        } else if (type == "i") {
            e.type = mostrel::kRsrInt;
            // The conversion to uint16_t stores -1 as 65535.
            e.value = std::uint16_t(Number(one(), -32768, 65535));
        } else if (type == "l") {
            e.type = mostrel::kRsrLong;
            put(Number(one(), INT32_MIN, UINT32_MAX), 4);
        } else if (type == "s") {
            e.type = mostrel::kRsrStr;
            if (values.empty() || values.size() > 2 || !values[0].quoted)
                throw Failure{"a text and an optional room expected"};
            // Layout: a room byte, the text, zero padding up to room, then one terminator. "ab"
            // with room 4 gives 04 61 62 00 00 00.
            std::size_t room = values[0].text.size();
            if (values.size() == 2)
                room = std::size_t(Number(values[1], std::int64_t(room), 255));
            if (room > 255)
                throw Failure{"a text holds at most 255 bytes"};
            bytes.push_back(std::uint8_t(room));
            bytes.insert(bytes.end(), values[0].text.begin(), values[0].text.end());
            bytes.resize(bytes.size() + (room - values[0].text.size()) + 1, 0);
        } else if (type == "r") {
            e.type = mostrel::kRsrRect;
            if (values.size() != 4)
                throw Failure{"four coordinates expected"};
            for (const Token& v : values)
                put(Number(v, -32768, 32767), 2);
        } else if (type == "mc" || type == "mi" || type == "ml") {
            // Stores a count byte, then each item in 1, 2 or 4 bytes, low byte first; mc also
            // accepts one-character texts.
            int size = type == "mc" ? 1 : type == "mi" ? 2 : 4;
            e.type = size == 1 ? mostrel::kRsrChars
                               : (size == 2 ? mostrel::kRsrInts : mostrel::kRsrLongs);
            list_count(values.size());
            for (const Token& v : values) {
                if (size == 1 && v.quoted && v.text.size() == 1)
                    bytes.push_back(std::uint8_t(v.text[0]));
                else
                    put(Number(v, size == 4 ? INT32_MIN : (size == 2 ? -32768 : -128),
                               size == 4 ? UINT32_MAX : (size == 2 ? 65535 : 255)),
                        size);
            }
        } else if (type == "ms") {
            e.type = mostrel::kRsrStrs;
            // Stores the count, one zero byte, then each text with its terminator: "a" "bc" gives
            // 02 00 61 00 62 63 00.
            list_count(values.size());
            bytes.push_back(0);
            for (const Token& v : values) {
                if (!v.quoted)
                    throw Failure{"texts expected"};
                bytes.insert(bytes.end(), v.text.begin(), v.text.end());
                bytes.push_back(0);
            }
        } else {
            throw Failure{"unknown type " + type};
        }
        // Every pool type writes at least one byte (even an empty list has its count), so value
        // becomes the pool offset.
        if (!bytes.empty())
            e.value = PoolPut(bytes);
        entries_.push_back(e);
    }

    ResourceTables tables_;
    std::map<std::string, int> flag_index_;
    std::map<std::string, bool> name_seen_, key_seen_;
    std::vector<std::string> name_order_, key_order_;
    std::vector<SourceEntry> entries_;
};

} // namespace

namespace {

// A last line without '\n' is still read; a CR before '\n' is dropped by Tokenize as whitespace.
bool ReadAll(Compiler& compiler, std::string_view source, std::string& error) {
    try {
        while (!source.empty()) {
            ++compiler.line_number;
            std::size_t end = source.find('\n');
            compiler.Line(source.substr(0, end));
            source.remove_prefix(end == std::string_view::npos ? source.size() : end + 1);
        }
    } catch (const Failure& failure) {
        error = "line " + std::to_string(compiler.line_number) + ": " + failure.reason;
        return false;
    }
    return true;
}

// A pattern "*" followed by names only matches every window whose own chain
// ends in those names; a later pattern that ends in them too is then never
// reached.
bool Covers(const std::vector<std::string>& general, const std::vector<std::string>& later) {
    // The general pattern must start with "*", have no more items than the later one, and hold no
    // other wildcards. Its remaining items must match the end of the later pattern: ["*","btn"]
    // covers ["main","dlg","btn"] but not ["main","btn2"].
    if (general.empty() || general[0] != "*" || general.size() > later.size())
        return false;
    for (std::size_t i = 1; i < general.size(); ++i)
        if (general[i] == "*" || general[i] == "?")
            return false;
    return std::equal(general.begin() + 1, general.end(), later.end() - std::ptrdiff_t(general.size() - 1));
}

} // namespace

// tables is assigned only on success. Errors from Finish carry no line number.
bool CompileResources(std::string_view source, ResourceTables& tables, std::string& error) {
    Compiler compiler;
    if (!ReadAll(compiler, source, error))
        return false;
    try {
        tables = compiler.Finish();
    } catch (const Failure& failure) {
        error = failure.reason;
        return false;
    }
    return true;
}

// For each entry, this reports the first earlier entry with the same key and type, with no
// condition or the same flag, whose pattern Covers it. A source that fails to read returns a
// one-item list holding the error. Finish is never called here, so its limits are not checked.
std::vector<std::string> HiddenEntries(std::string_view source) {
    Compiler compiler;
    std::string error;
    if (!ReadAll(compiler, source, error))
        return {error};
    std::vector<std::string> hidden;
    const std::vector<SourceEntry>& entries = compiler.entries();
    for (std::size_t j = 0; j < entries.size(); ++j) {
        const SourceEntry& later = entries[j];
        for (std::size_t i = 0; i < j; ++i) {
            const SourceEntry& earlier = entries[i];
            if (earlier.key == later.key && earlier.type == later.type &&
                (earlier.flag < 0 || earlier.flag == later.flag) && Covers(earlier.pattern, later.pattern)) {
                hidden.push_back("line " + std::to_string(later.line) + " (" + later.key +
                                 ") is hidden by line " + std::to_string(earlier.line));
                break;
            }
        }
    }
    return hidden;
}

} // namespace tools
