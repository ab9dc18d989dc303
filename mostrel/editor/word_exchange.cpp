// The word processor's exchange document.
#include "editor/word_exchange.h"

#include <sys/stat.h>
#include <algorithm>
#include <array>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <unistd.h>

#include "../toolkit/src/host_file.h"
#include "editor/items.h"
#include "editor/outside_programs.h"
#include "mostrel/attr_text.h"
#include "mostrel/container.h"
#include "mostrel/display.h"
#include "mostrel/toolkit.h"

namespace mostrel::editor {

namespace {

constexpr char kLineEnd[] = "\r\n";
constexpr std::uint8_t kMarkTop = 0xDA, kMarkBottom = 0xC0, kMarkPlain = 0xCD;
// Special characters and the letter written after a backslash for each.
constexpr std::array<std::uint8_t, 7> kSpecial = {0xB0, 0xFB, 0xDA, 0xC0, 0xF6, 0xDD, 0xDE};
constexpr char kSpecialKey[] = " ,+-^[]";

struct Tables {
    std::vector<std::uint8_t> out, in;
    std::string preamble;
    bool loaded = false;
};
Tables gTables;

// Linear search of the special characters; -1 when c is none of them, so the writer falls through
// to its other cases.
int SpecialIndex(std::uint8_t c) {
    for (std::size_t i = 0; i < kSpecial.size(); ++i)
        if (kSpecial[i] == c)
            return int(i);
    return -1;
}

// Inverse of ChiFontKey over fonts 0 to kChiInRows - 1; -1 when the key names no font, letting the
// reader try the other escapes.
int FontOfKey(char key) {
    for (int f = 0; f < kChiInRows; ++f)
        if (ChiFontKey(f) == key)
            return f;
    return -1;
}

// The writer's state: the font written last (14 at the start of a line).
struct ChiOut {
    // 255 is never a font the tables yield, so after a mark the next printable character always
    // writes a font switch.
    int font = 14;
    std::string text;

    // The font state changes before the skip below, so a plain mark resets it even though nothing
    // is written. For a printable character the attribute's row gives both the output character
    // (at c - 33) and its font (94 further on), and a switch is written only when that font
    // differs from the last one written.
    void Put(std::uint8_t attr, std::uint8_t c) {
        if (c == kMarkTop || c == kMarkBottom || c == kMarkPlain)
            font = 255;
        else if (c == '\n')
            font = 14;
        // A carriage return is dropped because every newline writes the full line end itself.
        if (c == kMarkPlain || c == '\r')
            return;
        if (const int s = SpecialIndex(c); s >= 0) {
            text += '\\';
            text += kSpecialKey[s];
        } else if (c == '\n') {
            text += kLineEnd;
        } else if (c < '!' || c > '~') {
            text += char(c);
        } else {
            // Attributes past the table's rows use row 0.
            const std::size_t row = std::size_t(attr < kChiOutRows ? attr : 0) * kChiRow;
            const int f = gTables.out[row + c - 33 + 94];
            if (f != font) {
                text += '\\';
                text += ChiFontKey(f);
                font = f;
            }
            const char ch = char(gTables.out[row + c - 33]);
            text += ch;
            // A backslash that is text is doubled; the reader finds '\\' after a backslash and
            // takes the second one as the character.
            if (ch == '\\')
                text += ch;
        }
    }
};

// The reader's state over one document line at a time.
struct ChiIn {
    // The font the next printable character is looked up in; FontOfKey only ever sets it within 0
    // to kChiInRows - 1.
    int font = 14;

    // Units of one line (its line end removed), newline last.
    std::vector<AttrChar> Line(const std::string& line) {
        // As the writer does, a line starts in font 14.
        font = 14;
        std::vector<AttrChar> units;
        std::size_t i = 0;
        // A line starting with "\+" or "\-" yields the top or bottom mark and those two bytes are
        // consumed; any other line gets the plain mark, so every line's first unit is a mark.
        if (line.compare(0, 2, "\\+") == 0 || line.compare(0, 2, "\\-") == 0) {
            units.push_back({0, line[1] == '+' ? kMarkTop : kMarkBottom});
            i = 2;
        } else {
            units.push_back({0, kMarkPlain});
        }
        while (i < line.size()) {
            std::uint8_t c = std::uint8_t(line[i++]);
            // A backslash at the very end of a line is dropped.
            if (c == '\\' && i == line.size())
                break;
            if (c == '\\') {
                const char next = line[i++];
                if (const int f = FontOfKey(next); f >= 0) {
                    font = f;
                    continue;
                }
                // strchr also matches the terminating NUL, so the test on next keeps a NUL byte
                // from reading as a special.
                if (const char* s = std::strchr(kSpecialKey, next); s && next) {
                    units.push_back({0, kSpecial[std::size_t(s - kSpecialKey)]});
                    continue;
                }
                // Any other escape: "\F" and "\/" lose both characters, while for the rest only
                // the backslash goes and the following character is read again as text.
                if (next != '\\') {
                    if (next != 'F' && next != '/')
                        --i; // only the backslash goes
                    continue;
                }
            }
            // The current font's row gives the character and, 94 further on, its attribute; a zero
            // character means the font has none there and no unit is added.
            if (c >= '!' && c <= '~') {
                const std::size_t at = std::size_t(font) * kChiRow + c - 33;
                if (gTables.in[at])
                    units.push_back({std::uint8_t(gTables.in[at + 94] % kChiOutRows), gTables.in[at]});
            } else {
                // Blanks, controls and bytes outside '!'..'~' all become a space carrying the font
                // number as attribute, or 0 when the font is past the attribute rows.
                units.push_back({std::uint8_t(font < kChiOutRows ? font : 0), ' '});
            }
        }
        units.push_back({0, '\n'});
        return units;
    }
};

// A line longer than the old reader's buffer goes on where the buffer ended,
// without a new line start: it is read whole.
std::vector<std::string> Lines(const std::string& doc) {
    // Splits on LF and drops one CR before it; empty lines are kept, and a last piece without LF
    // is kept only when it is not empty.
    std::vector<std::string> lines;
    std::string line;
    for (char c : doc) {
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
            line.clear();
            continue;
        }
        line += c;
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

// A unit that shows: neither a mark, a blank, a line end nor a control.
bool Printable(const AttrChar& u) {
    return u.ch > ' ' && u.ch != 127 && u.ch != kMarkTop && u.ch != kMarkBottom &&
           u.ch != kMarkPlain;
}

// A file's existence, modification time and contents, compared before and after the outside
// program runs.
struct Stamp {
    bool exists = false;
    timespec time{};
    std::string bytes;
};

// Far beyond any text item; what lies past it makes no difference here.
constexpr std::size_t kLargestDocument = 16u << 20;

Stamp StampOf(const std::string& path) {
    // A missing file gives exists false with empty bytes.
    Stamp s;
    struct stat st {};
    if (::stat(hostfile::HostPath(path).c_str(), &st) != 0)
        return s;
    s.exists = true;
    s.time = st.st_mtim;
    // Whatever the outside program left under the name, it never holds us up.
    host::read_regular(hostfile::HostPath(path), s.bytes, kLargestDocument);
    return s;
}

// Created new (never through a link or file planted under the name).
bool WriteNew(const std::string& path, const std::string& bytes) {
    // The old file is removed first, since O_EXCL makes the open fail on any name that still
    // exists.
    hostfile::Remove(path);
    const int fd = hostfile::Open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
    hostfile::Close(fd);
    // A short write leaves no partial document behind.
    if (!ok)
        hostfile::Remove(path);
    return ok;
}

} // namespace

// Font 0 is key '1', font 9 is '0', font 14 is '%'; out-of-range fonts give '1', the same key as
// font 0.
char ChiFontKey(int font) {
    static constexpr char keys[kChiInRows + 1] = "1234567890!\"#$%&'()*";
    return font >= 0 && font < kChiInRows ? keys[font] : '1';
}

// Returns 0 when already loaded (nothing is reread), -1 when the container cannot be opened, -2 on
// a short header and -4 on short or bad tables.
int ChiTablesLoad(const char* name) {
    if (gTables.loaded)
        return 0;
    ContainerInStream in(name, 2048, kChiSignature);
    if (in.error())
        return -1;
    std::uint8_t header[kChiTableHeader];
    if (StreamRead(in, header, kChiTableHeader) != kChiTableHeader)
        return -2;
    // Three 16-bit lengths, low byte first, for the out table, the in table and the preamble, the
    // order ChiTableFile writes them.
    const int l1 = header[0] | header[1] << 8, l2 = header[2] | header[3] << 8,
              l3 = header[4] | header[5] << 8;
    // A table shorter than its rows would be read past its end; bytes after
    // the rows are skipped, each table starting where the lengths put it.
    if (l1 < kChiOutRows * kChiRow || l2 < kChiInRows * kChiRow)
        return -4;
    // Everything is read into a local copy, so a failed load leaves gTables as it was, still
    // unloaded.
    Tables t;
    t.out.resize(std::size_t(l1));
    t.in.resize(std::size_t(l2));
    if (StreamRead(in, t.out.data(), l1) != l1)
        return -4;
    if (StreamRead(in, t.in.data(), l2) != l2)
        return -4;
    t.preamble.resize(std::size_t(l3));
    if (l3 && StreamRead(in, t.preamble.data(), l3) != l3)
        return -4;
    // Fonts beyond the table would index past it.
    for (int i = 0; i < kChiOutRows * kChiRow; i += 1)
        if (i % kChiRow >= 94 && t.out[std::size_t(i)] >= kChiInRows)
            return -4;
    t.loaded = true;
    gTables = std::move(t);
    return 0;
}

void ChiTablesFree() {
    gTables = Tables{};
}

bool ChiTablesLoaded() {
    return gTables.loaded;
}

bool ChiAvailable() {
    return gTables.loaded && !Outside().chi.empty();
}

std::string ChiDocumentText(const char* text) {
    ChiOut out;
    // The editor relies only on the preamble's last line.
    out.text = gTables.preamble.empty() ? std::string("\\=") + kLineEnd : gTables.preamble;
    const std::uint8_t first = std::uint8_t(*text);
    // Text that does not begin with the top mark gets a "\+" line first, and text beginning with
    // the bottom mark gets an empty line after that as well.
    if (first != kMarkTop)
        out.text += std::string("\\+") + kLineEnd;
    if (first == kMarkBottom)
        out.text += kLineEnd;
    AttrReadReset();
    AttrChar unit;
    for (const char* at = text; AttrReadChar(unit, at);)
        out.Put(unit.attr, unit.ch);
    if (first == kMarkTop)
        out.text += kLineEnd;
    // The closing lines "\+", "\," and "\-" before "\=" are the tail ChiReadDocument strips.
    out.text += "\r\n\\+\r\n\\,\r\n\\-\r\n\\=";
    return out.text;
}

std::string ChiReadDocument(const std::string& document) {
    const auto lines = Lines(document);
    std::size_t from = 0;
    while (from < lines.size() && lines[from] != "\\=")
        ++from;
    from = from < lines.size() ? from + 1 : 0;
    std::size_t to = from;
    while (to < lines.size() && lines[to].compare(0, 2, "\\=") != 0)
        ++to;
    // The tail the editor wrote after the text is no part of it.
    if (to >= from + 3 && lines[to - 3] == "\\+" && lines[to - 2] == "\\," && lines[to - 1] == "\\-")
        to -= 3;
    ChiIn in;
    std::vector<AttrChar> units;
    std::size_t kept = 0; // units up to the last printable one
    // Lines before the first printable unit are skipped, and units after the last printable one
    // are cut by kept, so leading and trailing blank lines and marks disappear.
    auto printable = Printable;
    // The bytes the units make as attributed text: reading stops once
    // they pass the limit.
    std::size_t produced = 0;
    AttrWriteReset();
    // produced counts the bytes AttrWriteChar makes in a scratch buffer; reading stops once it
    // exceeds kChiTextLimit, so the last unit taken may pass the limit.
    for (std::size_t i = from; i < to && produced <= kChiTextLimit; ++i) {
        const auto line = in.Line(lines[i]);
        // Lines before the first printable one go.
        if (units.empty() && std::none_of(line.begin(), line.end(), printable))
            continue;
        for (const AttrChar& u : line) {
            if (produced > kChiTextLimit)
                break;
            units.push_back(u);
            if (printable(u))
                kept = units.size();
            char bytes[4];
            char* end = bytes;
            AttrWriteChar(u, end, bytes + sizeof bytes);
            produced += std::size_t(end - bytes);
        }
    }
    units.resize(kept);
    // With nothing printable the result is a fixed message behind the plain mark.
    if (units.empty())
        return "\xCDNo text!";
    std::string text(units.size() * 2 + 2, '\0');
    char* at = text.data();
    // The units are written a second time, now into the result, starting from a reset writer as
    // the counting pass did; the resize trims to the bytes written.
    AttrWriteReset();
    for (const AttrChar& u : units)
        AttrWriteChar(u, at, text.data() + text.size());
    text.resize(std::size_t(at - text.data()));
    return text;
}

int RunChiWriter(const std::string& document) {
    if (Outside().chi.empty())
        return 0;
    // The path is split at its last slash or backslash; with neither, the program runs in "." on
    // the whole name.
    std::string dir = ".", name = document;
    if (const auto at = document.find_last_of("\\/"); at != std::string::npos) {
        dir = document.substr(0, at);
        name = document.substr(at + 1);
    }
    return RunProgram(Outside().chi, dir, name, "");
}

// Returns 0 when the tables or the program are missing or the choice is anything but 0, otherwise
// ChiExchange's result.
int ChiEditText(std::string& text) {
    if (!ChiAvailable() || QuickChoice(Display(), "GoToChi", nullptr) != 0)
        return 0;
    return ChiExchange(text);
}

// Returns 0 for an item without text or an exchange that gave nothing, 1 when the edited text is
// unchanged and 2 after replacing the item's text.
int ChiTextEditor(Prim& item) {
    auto* t = dynamic_cast<TextBearingPrim*>(&item);
    if (!t)
        return 0;
    std::string text = t->text;
    if (!ChiEditText(text))
        return 0;
    if (text == t->text)
        return 1;
    t->text = text;
    return 2;
}

// The order matters: the document is written and stamped before the program runs and stamped again
// after, and only a file that still exists and differs in contents or time is read back. On any 0
// return text is untouched.
int ChiExchange(std::string& text) {
    if (!WriteNew(kChiDocument, ChiDocumentText(text.c_str())))
        return 0;
    const Stamp written = StampOf(kChiDocument);
    RunChiWriter(kChiDocument);
    const Stamp after = StampOf(kChiDocument);
    // A finer test than the time stamp alone: the contents count too.
    if (!after.exists || (after.bytes == written.bytes && after.time.tv_sec == written.time.tv_sec &&
                          after.time.tv_nsec == written.time.tv_nsec))
        return 0;
    text = ChiReadDocument(after.bytes);
    // Both the document and "000.bak" are removed only after a successful read.
    hostfile::Remove(kChiDocument);
    hostfile::Remove("000.bak");
    return 1;
}

// Builds a file in the layout ChiTablesLoad reads: the signature, the three lengths low byte
// first, the out table, the in table, then the preamble.
std::vector<std::uint8_t> ChiTableFile() {
    // Rows of the attributes: the font of every character, and the Russian
    // keyboard's letters for attributes 4-7.
    static constexpr int kFont[kChiOutRows] = {0, 7, 12, 10, 1, 1, 13, 11, 14, 17, 8, 9, 6, 15};
    static constexpr int kPlain[kChiOutRows] = {0, 1, 2, 3, 0, 0, 2, 3, 8, 9, 10, 11, 12, 13};
    static constexpr std::uint8_t kRussian[][2] = {
        {34, 125}, {37, 36},   {40, 126},  {41, 96},   {44, 94},   {46, 38},   {47, 35},
        {58, 37},  {59, 42},   {64, 62},   {65, 70},   {66, 60},   {67, 87},   {68, 76},
        {69, 84},  {70, 65},   {71, 85},   {72, 123},  {73, 66},   {74, 81},   {75, 82},
        {76, 75},  {77, 86},   {78, 89},   {79, 74},   {80, 71},   {81, 90},   {82, 72},
        {83, 67},  {84, 78},   {85, 69},   {86, 58},   {87, 68},   {88, 77},   {89, 83},
        {90, 80},  {91, 73},   {92, 34},   {93, 79},   {94, 88},   {95, 93},   {96, 46},
        {97, 102}, {98, 44},   {99, 119},  {100, 108}, {101, 116}, {102, 97},  {103, 117},
        {104, 91}, {105, 98},  {106, 113}, {107, 114}, {108, 107}, {109, 118}, {110, 121},
        {111, 106}, {112, 103}, {113, 122}, {114, 104}, {115, 99}, {116, 110}, {117, 101},
        {118, 59}, {119, 100}, {120, 109}, {121, 115}, {122, 112}, {123, 105}, {124, 39},
        {125, 111}, {126, 120}};
    static constexpr std::uint8_t kKeepPlain[] = {35, 36, 38, 39, 42, 60, 62};
    std::array<std::uint8_t, 127> to_russian{}, from_russian{};
    for (const auto& p : kRussian) {
        to_russian[p[0]] = p[1];
        from_russian[p[1]] = p[0];
    }
    auto keep_plain = [](int c) { return std::memchr(kKeepPlain, c, sizeof kKeepPlain) != nullptr; };

    // Both tables are exactly their rows long, so they pass the load check; bytes in a row after
    // its first 188 stay zero.
    std::vector<std::uint8_t> out(std::size_t(kChiOutRows * kChiRow)), in(std::size_t(kChiInRows * kChiRow));
    for (int a = 0; a < kChiOutRows; ++a) {
        const bool russian = a >= 4 && a <= 7;
        for (int c = 33; c <= 126; ++c) {
            std::uint8_t* row = &out[std::size_t(a * kChiRow)];
            row[c - 33] = std::uint8_t(russian && to_russian[std::size_t(c)] ? to_russian[std::size_t(c)] : c);
            // Characters in kKeepPlain keep their code in Russian attributes and take the font of
            // the matching plain attribute instead.
            row[c - 33 + 94] = std::uint8_t(russian && keep_plain(c) ? kFont[kPlain[a]] : kFont[a]);
        }
    }
    // Fonts back to attributes: each font to the attribute that uses it.
    for (int f = 0; f < kChiInRows; ++f) {
        // The loop runs downward so the lowest attribute using a font wins; fonts no attribute
        // uses read as attribute 0.
        int attr = 0;
        for (int a = kChiOutRows - 1; a >= 0; --a)
            if (kFont[a] == f)
                attr = a;
        if (f == 3)
            attr = 4; // the underlined Russian font reads as Russian
        const bool russian = attr >= 4 && attr <= 7;
        std::uint8_t* row = &in[std::size_t(f * kChiRow)];
        for (int c = 33; c <= 126; ++c) {
            // Rows of fonts 18 and above stay zero, so the reader adds nothing for their printable
            // characters.
            if (f >= 18)
                continue; // dropped
            const bool mapped = russian && from_russian[std::size_t(c)];
            row[c - 33] = std::uint8_t(mapped ? from_russian[std::size_t(c)] : c);
            // Characters without a Russian counterpart in a Russian font read back as the plain
            // attribute kPlain names.
            row[c - 33 + 94] = std::uint8_t(russian && !mapped ? kPlain[attr] : attr);
        }
    }
    static constexpr const char* kNames[] = {"STANDARD", "RUSS",   "UNDERLIN", "RUSSUNDR", nullptr,
                                             nullptr,    "LINEDRAW", "SMALL",  "MATHI",    "MATHII",
                                             "BOLD",     "RUSSBOLD", "ITALIC", "RUSSITAL", "GREEK",
                                             "SMALLGR",  "SCRIPT",   "GOTHIC", "SYMBOL"};
    std::string pre = std::string("\\1cw Version 3.10") + kLineEnd;
    // One "\U" line per named font, keyed as ChiFontKey gives it; the null entries write none.
    for (int f = 0; f < 19; ++f)
        if (kNames[f])
            pre += std::string("\\U") + ChiFontKey(f) + kNames[f] + kLineEnd;
    for (const char* p : {"PL 120", "PF 1", "TF 1", "RM 66", "LM 8", "TM 0", "BM 0", "PI 0", "QU 0", "JU 1",
                          "HS 1", "DS 1", "EN 0", "SP 0", "TA 5 10", "PS 1", "TS 1"})
        pre += std::string("\\p") + p + kLineEnd;
    pre += std::string("\\FD") + kLineEnd;
    for (int i = 0; i < 4; ++i)
        pre += std::string("\\+") + kLineEnd;
    // The ruler: a tab stop every five columns, the right end at column 137.
    std::string ruler(137, ' ');
    // Column 5 is index 4, so 'T' sits at indices 4, 9, ... 134, and the 'R' at index 136 ends the
    // ruler.
    for (std::size_t col = 5; col < ruler.size(); col += 5)
        ruler[col - 1] = 'T';
    ruler.back() = 'R';
    pre += "\\L" + ruler + kLineEnd;
    // The preamble ends with the "\=" line that both ChiDocumentText and ChiReadDocument depend
    // on.
    pre += std::string("\\=") + kLineEnd;

    std::vector<std::uint8_t> file(kChiSignature, kChiSignature + sizeof kChiSignature);
    // Each length is stored in two bytes, so every part must stay below 65536 bytes.
    for (std::size_t n : {out.size(), in.size(), pre.size()}) {
        file.push_back(std::uint8_t(n));
        file.push_back(std::uint8_t(n >> 8));
    }
    file.insert(file.end(), out.begin(), out.end());
    file.insert(file.end(), in.begin(), in.end());
    file.insert(file.end(), pre.begin(), pre.end());
    return file;
}

} // namespace mostrel::editor
