// The compiler of readable resource sources.
#include "win16/resource_script.h"

#include <cctype>
#include <charconv>

#include "core/codepage.h"
#include "win16/dialog_template.h"

namespace win16 {
namespace {

// Values of the old interface for menu item options and resource types.
constexpr std::uint16_t kGrayed = 0x0001, kDisabled = 0x0002, kChecked = 0x0008, kPopup = 0x0010,
                        kMenuBarBreak = 0x0020, kMenuBreak = 0x0040, kEnd = 0x0080, kHelp = 0x4000;
constexpr std::uint16_t kCursor = 1, kBitmap = 2, kIcon = 3, kMenu = 4, kDialog = 5, kString = 6,
                        kAccelerator = 9;

struct Symbol {
    const char* name;
    std::uint32_t value;
};

// The named values that dialog styles, item numbers and accelerator keys may use.
constexpr Symbol kSymbols[] = {
    {"WS_OVERLAPPED", 0},
    {"WS_POPUP", 0x80000000},
    {"WS_CHILD", 0x40000000},
    {"WS_MINIMIZE", 0x20000000},
    {"WS_VISIBLE", 0x10000000},
    {"WS_DISABLED", 0x08000000},
    {"WS_CLIPSIBLINGS", 0x04000000},
    {"WS_CLIPCHILDREN", 0x02000000},
    {"WS_MAXIMIZE", 0x01000000},
    {"WS_CAPTION", 0x00C00000},
    {"WS_BORDER", 0x00800000},
    {"WS_DLGFRAME", 0x00400000},
    {"WS_VSCROLL", 0x00200000},
    {"WS_HSCROLL", 0x00100000},
    {"WS_SYSMENU", 0x00080000},
    {"WS_THICKFRAME", 0x00040000},
    {"WS_GROUP", 0x00020000},
    {"WS_TABSTOP", 0x00010000},
    {"WS_MINIMIZEBOX", 0x00020000},
    {"WS_MAXIMIZEBOX", 0x00010000},
    {"DS_ABSALIGN", 0x01},
    {"DS_SYSMODAL", 0x02},
    {"DS_LOCALEDIT", 0x20},
    {"DS_SETFONT", 0x40},
    {"DS_MODALFRAME", 0x80},
    {"DS_NOIDLEMSG", 0x100},
    {"BS_PUSHBUTTON", 0},
    {"BS_DEFPUSHBUTTON", 1},
    {"BS_CHECKBOX", 2},
    {"BS_AUTOCHECKBOX", 3},
    {"BS_RADIOBUTTON", 4},
    {"BS_3STATE", 5},
    {"BS_AUTO3STATE", 6},
    {"BS_GROUPBOX", 7},
    {"BS_USERBUTTON", 8},
    {"BS_AUTORADIOBUTTON", 9},
    {"BS_OWNERDRAW", 0x0B},
    {"BS_LEFTTEXT", 0x20},
    {"ES_LEFT", 0},
    {"ES_CENTER", 1},
    {"ES_RIGHT", 2},
    {"ES_MULTILINE", 4},
    {"ES_UPPERCASE", 8},
    {"ES_LOWERCASE", 0x10},
    {"ES_PASSWORD", 0x20},
    {"ES_AUTOVSCROLL", 0x40},
    {"ES_AUTOHSCROLL", 0x80},
    {"ES_NOHIDESEL", 0x100},
    {"ES_OEMCONVERT", 0x400},
    {"ES_READONLY", 0x800},
    {"ES_WANTRETURN", 0x1000},
    {"SS_LEFT", 0},
    {"SS_CENTER", 1},
    {"SS_RIGHT", 2},
    {"SS_ICON", 3},
    {"SS_BLACKRECT", 4},
    {"SS_GRAYRECT", 5},
    {"SS_WHITERECT", 6},
    {"SS_BLACKFRAME", 7},
    {"SS_GRAYFRAME", 8},
    {"SS_WHITEFRAME", 9},
    {"SS_SIMPLE", 0x0B},
    {"SS_LEFTNOWORDWRAP", 0x0C},
    {"SS_NOPREFIX", 0x80},
    {"LBS_NOTIFY", 1},
    {"LBS_SORT", 2},
    {"LBS_NOREDRAW", 4},
    {"LBS_MULTIPLESEL", 8},
    {"LBS_OWNERDRAWFIXED", 0x10},
    {"LBS_OWNERDRAWVARIABLE", 0x20},
    {"LBS_HASSTRINGS", 0x40},
    {"LBS_USETABSTOPS", 0x80},
    {"LBS_NOINTEGRALHEIGHT", 0x100},
    {"LBS_MULTICOLUMN", 0x200},
    {"LBS_WANTKEYBOARDINPUT", 0x400},
    {"LBS_EXTENDEDSEL", 0x800},
    {"LBS_DISABLENOSCROLL", 0x1000},
    {"LBS_STANDARD", 0x00A00003},
    {"CBS_SIMPLE", 1},
    {"CBS_DROPDOWN", 2},
    {"CBS_DROPDOWNLIST", 3},
    {"CBS_OWNERDRAWFIXED", 0x10},
    {"CBS_OWNERDRAWVARIABLE", 0x20},
    {"CBS_AUTOHSCROLL", 0x40},
    {"CBS_OEMCONVERT", 0x80},
    {"CBS_SORT", 0x100},
    {"CBS_HASSTRINGS", 0x200},
    {"CBS_NOINTEGRALHEIGHT", 0x400},
    {"CBS_DISABLENOSCROLL", 0x800},
    {"SBS_HORZ", 0},
    {"SBS_VERT", 1},
    {"SBS_TOPALIGN", 2},
    {"SBS_LEFTALIGN", 2},
    {"SBS_BOTTOMALIGN", 4},
    {"SBS_RIGHTALIGN", 4},
    {"SBS_SIZEBOX", 8},
    {"IDOK", 1},
    {"IDCANCEL", 2},
    {"IDABORT", 3},
    {"IDRETRY", 4},
    {"IDIGNORE", 5},
    {"IDYES", 6},
    {"IDNO", 7},
    {"IDC_STATIC", 0xFFFF},
    {"VK_CANCEL", 0x03},
    {"VK_BACK", 0x08},
    {"VK_TAB", 0x09},
    {"VK_CLEAR", 0x0C},
    {"VK_RETURN", 0x0D},
    {"VK_ESCAPE", 0x1B},
    {"VK_SPACE", 0x20},
    {"VK_PRIOR", 0x21},
    {"VK_NEXT", 0x22},
    {"VK_END", 0x23},
    {"VK_HOME", 0x24},
    {"VK_LEFT", 0x25},
    {"VK_UP", 0x26},
    {"VK_RIGHT", 0x27},
    {"VK_DOWN", 0x28},
    {"VK_INSERT", 0x2D},
    {"VK_DELETE", 0x2E},
    {"VK_HELP", 0x2F},
    {"VK_NUMPAD0", 0x60},
    {"VK_NUMPAD1", 0x61},
    {"VK_NUMPAD2", 0x62},
    {"VK_NUMPAD3", 0x63},
    {"VK_NUMPAD4", 0x64},
    {"VK_NUMPAD5", 0x65},
    {"VK_NUMPAD6", 0x66},
    {"VK_NUMPAD7", 0x67},
    {"VK_NUMPAD8", 0x68},
    {"VK_NUMPAD9", 0x69},
    {"VK_MULTIPLY", 0x6A},
    {"VK_ADD", 0x6B},
    {"VK_SUBTRACT", 0x6D},
    {"VK_DECIMAL", 0x6E},
    {"VK_DIVIDE", 0x6F},
    {"VK_F1", 0x70},
    {"VK_F2", 0x71},
    {"VK_F3", 0x72},
    {"VK_F4", 0x73},
    {"VK_F5", 0x74},
    {"VK_F6", 0x75},
    {"VK_F7", 0x76},
    {"VK_F8", 0x77},
    {"VK_F9", 0x78},
    {"VK_F10", 0x79},
    {"VK_F11", 0x7A},
    {"VK_F12", 0x7B},
};

// Accelerator flags.
constexpr std::uint8_t kVirtKey = 0x01, kNoInvert = 0x02, kShift = 0x04, kControl = 0x08,
                       kAlt = 0x10;
// Styles every dialog item has, and what some statements add.
constexpr std::uint32_t kChildVisible = 0x50000000, kTabStop = 0x00010000, kGroup = 0x00020000,
                        kBorder = 0x00800000, kPopupWindow = 0x80000000, kSysMenu = 0x00080000,
                        kCaption = 0x00C00000;

struct Token {
    enum Kind { Word, Number, Text, Open, Close } kind;
    std::string text;
    long value = 0;
};

struct Line {
    int number;
    std::vector<Token> tokens;
};

// Accepts decimal, or hex after a 0x or 0X prefix, with an optional minus sign after any prefix:
// "0x1F" gives 31 and "0x-1F" gives -31, while "-0x1F" is read in base 10, stops at the x and is
// rejected. A bare "0x" is too short for the hex branch and is rejected as decimal.
bool ParseNumber(std::string_view s, long& value) {
    int base = 10;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        s.remove_prefix(2);
        base = 16;
    }
    // The sign is stripped by hand, so the digit reader always sees plain digits in the chosen
    // base.
    bool negative = !s.empty() && s[0] == '-';
    if (negative)
        s.remove_prefix(1);
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, base);
    // The whole text must be consumed; "12ab" is a word, not a number. The empty check rejects a
    // lone "-".
    if (ec != std::errc() || end != s.data() + s.size() || s.empty())
        return false;
    if (negative)
        value = -value;
    return true;
}

// Splits a line into tokens; false with a reason on a malformed text.
bool Tokenize(std::string_view line, std::vector<Token>& out, std::string& why) {
    // Tokens never span lines, so each call sees one source line, and a '#' outside a text ends
    // the line as a comment.
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        // Every blank that ends a word must be skipped here, or the word below is empty.
        if (std::isspace(static_cast<unsigned char>(c)) || c == ',') {
            // A carriage return from CRLF input counts as a blank here, so it never reaches a
            // word.
            ++i; // commas separate like blanks, as in the classic dialog and key statements
        } else if (c == '|') {
            // The join mark becomes a Word token, so Is(t, "|") can match it like a keyword.
            out.push_back({Token::Word, "|"});
            ++i;
        } else if (c == '#') {
            // Everything after '#' is dropped; a '#' inside quotes never gets here because the
            // text branch consumes it.
            break;
        } else if (c == '{' || c == '}') {
            out.push_back({c == '{' ? Token::Open : Token::Close, std::string(1, c)});
            ++i;
        } else if (c == '"') {
            // UTF-8 runs are converted as they end; \xHH gives a byte of the code page as is.
            std::string bytes, run;
            // Converts the pending UTF-8 run to code page 1252 and appends it to bytes. It must
            // run before any raw \x byte is appended, or that byte would land ahead of the text
            // before it.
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
                // A backslash as the last character leaves the loop with closed still false, which
                // is reported as a missing closing quote.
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
                    // The run before the escape is flushed first, so "a\x80b" gives the bytes 61
                    // 80 62 in that order.
                    if (!flush()) {
                        why = "text with a character that code page 1252 lacks";
                        return false;
                    }
                    // v is at most 0xFF here, so it fits one byte and bypasses the UTF-8
                    // conversion.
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
            // A Text token holds code page 1252 bytes, not UTF-8, and may contain NULs made with
            // \x00. Later statements check for NULs where the output format cannot hold them.
            out.push_back({Token::Text, bytes});
        } else {
            // A word ends at any character that the branches above treat specially, so
            // "WS_CHILD|WS_VISIBLE" splits into three tokens without blanks.
            std::size_t start = i;
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])) &&
                   line[i] != '"' && line[i] != '{' && line[i] != '}' && line[i] != '#' &&
                   line[i] != ',' && line[i] != '|')
                ++i;
            std::string word(line.substr(start, i - start));
            long v;
            // Every word is tried as a number first, so "0x10" becomes a Number with value 16,
            // while its spelling is kept for messages.
            if (ParseNumber(word, v))
                out.push_back({Token::Number, word, v});
            else
                out.push_back({Token::Word, word});
        }
    }
    return true;
}

// Only Word tokens match, case-insensitively, so a quoted "END" never closes a block.
bool Is(const Token& t, std::string_view word) {
    return t.kind == Token::Word && core::ascii_iequals(t.text, word);
}

// Tokenizes the whole source first, then walks the non-empty lines with at_. Each statement
// handler consumes its lines, including any END, and appends to entries_ in source order. The
// first error stops everything, with the message stored in error_.
class Compiler {
public:
    Compiler(const ResourceFileReader& read, std::string& error) : read_(read), error_(error) {}

    // Returns the entries, or nullopt after writing "line N: reason" to error_.
    std::optional<std::vector<ResourceEntry>> Run(std::string_view source) {
        int number = 0;
        std::size_t start = 0;
        // The <= bound also handles text after the last newline. When end reaches source.size(),
        // start becomes size + 1 and the loop stops.
        while (start <= source.size()) {
            std::size_t end = source.find('\n', start);
            if (end == std::string_view::npos)
                end = source.size();
            ++number;
            Line line{number, {}};
            std::string why;
            if (!Tokenize(source.substr(start, end - start), line.tokens, why))
                return Fail(number, why);
            // Blank and comment-only lines are dropped, so every stored line has at least one
            // token and tokens[0] is always valid in the handlers. Each line keeps its source
            // number for messages.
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
    // Reports against the line at at_, clamped to the last line for errors found after the final
    // line was passed, such as a missing END.
    bool Fail(const std::string& why) {
        Fail(lines_[std::min(at_, lines_.size() - 1)].number, why);
        return false;
    }

    // A resource name: a number from 1 to 65535, or a word.
    bool Name(const Token& t, std::uint16_t& id, std::string& name) {
        // A numeric name sets only id, and a word sets only name. The caller's other field keeps
        // its prior value.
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
        // Word names are stored as written; case is not changed.
        name = t.text;
        return true;
    }

    // Dispatches on the first word of the current line. The handler called must leave at_ past
    // every line it used.
    bool Statement() {
        const Line& line = lines_[at_];
        const Token& head = line.tokens[0];
        if (Is(head, "STRINGTABLE"))
            return StringTable();
        if (Is(head, "MENU"))
            return MenuResource();
        // DIALOG with exactly a name and a quoted text is the file form handled by FileResource.
        // Every other DIALOG line is an inline template.
        if (Is(head, "DIALOG") && !(line.tokens.size() == 3 && line.tokens[2].kind == Token::Text))
            return DialogResource();
        if (Is(head, "ACCELERATORS"))
            return AcceleratorResource();
        if (Is(head, "BITMAP") || Is(head, "CURSOR") || Is(head, "ICON") || Is(head, "DIALOG"))
            return FileResource();
        if (Is(head, "DATA"))
            return DataResource();
        return Fail("unknown statement \"" + head.text + "\"");
    }

    // Each string becomes its own type 6 entry, keyed by its number, with the text bytes as data
    // and no terminating NUL.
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
            // A string id must be a literal number; named symbols are not looked up here.
            if (t.size() != 2 || t[0].kind != Token::Number || t[1].kind != Token::Text)
                return Fail("a string is a number and a text");
            ResourceEntry e;
            e.type_id = kString;
            if (!Name(t[0], e.name_id, e.name))
                return false;
            // The duplicate check covers strings from every earlier STRINGTABLE too, not only this
            // block.
            for (const auto& other : entries_)
                if (other.type_id == kString && other.name_id == e.name_id)
                    return Fail("string " + t[0].text + " given twice");
            e.data.assign(t[1].text.begin(), t[1].text.end());
            entries_.push_back(std::move(e));
        }
        return Fail("STRINGTABLE without its END");
    }

    // Builds a menu template: a 4-byte zero header followed by the items that MenuBody writes.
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
        // Depth 0 is the top level, so popups can nest nine levels in all.
        if (depth > 8)
            return Fail("menus nest too deep");
        // last_flags is the offset of the low flags byte of the latest item at this level. The
        // all-ones value marks that no item has been seen yet.
        std::size_t last_flags = std::size_t(-1);
        for (; at_ < lines_.size();) {
            const auto& t = lines_[at_].tokens;
            if (Is(t[0], "END")) {
                if (last_flags == std::size_t(-1))
                    return Fail("an empty menu");
                ++at_;
                // kEnd (0x80) goes in the low byte only, which works because all the menu flags
                // used here except kHelp fit in that byte.
                out[last_flags] |= kEnd;
                return true;
            }
            // The offset is taken before the item is written, so for a POPUP it still points at
            // the popup's own flags after its nested items are appended.
            last_flags = out.size();
            if (Is(t[0], "SEPARATOR")) {
                // A separator is flags 0, command 0 and an empty NUL-terminated text: five zero
                // bytes.
                out.insert(out.end(), {0, 0, 0, 0, 0});
                ++at_;
                continue;
            }
            bool popup = Is(t[0], "POPUP");
            if (!popup && !Is(t[0], "ITEM"))
                return Fail("a menu holds ITEM, POPUP and SEPARATOR lines");
            // Options start after the text for POPUP, and after the text and command number for
            // ITEM.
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
            // Flags and command are written little-endian. For example, ITEM "&Open" 100 GRAYED
            // gives 01 00 64 00, then the text bytes, then 00.
            out.push_back(std::uint8_t(flags));
            out.push_back(std::uint8_t(flags >> 8));
            if (!popup) {
                out.push_back(std::uint8_t(t[2].value));
                out.push_back(std::uint8_t(t[2].value >> 8));
            }
            out.insert(out.end(), t[1].text.begin(), t[1].text.end());
            out.push_back(0);
            ++at_;
            // The popup's items follow its text directly. The nested call consumes through the
            // popup's END and marks that level's last item.
            if (popup && !MenuBody(out, depth + 1))
                return false;
        }
        return Fail("MENU without its END");
    }

    // A number, or a name of the table; false with a reason otherwise.
    bool Value(const Token& t, std::uint32_t& v) {
        // Negative numbers wrap through the cast, so -1 becomes 0xFFFFFFFF, which ItemId accepts
        // as its -1.
        if (t.kind == Token::Number) {
            v = std::uint32_t(t.value);
            return true;
        }
        // Symbol names match case-insensitively by a linear scan of kSymbols.
        if (t.kind == Token::Word)
            for (const Symbol& s : kSymbols)
                if (core::ascii_iequals(t.text, s.name)) {
                    v = s.value;
                    return true;
                }
        return Fail("unknown value \"" + t.text + "\"");
    }

    // Style terms from token k to the end of the line: values joined by |, each
    // one possibly preceded by NOT, which takes the bits away.
    bool Style(const std::vector<Token>& t, std::size_t k, std::size_t end, std::uint32_t& style) {
        // expect_term is true where a value or NOT may come next. negate applies only to the next
        // value and is then cleared.
        bool expect_term = true, negate = false;
        // Applied left to right onto the caller's style. Starting from 0, "WS_POPUP | WS_CAPTION |
        // NOT WS_BORDER" gives 0x80000000, then 0x80C00000, then 0x80400000 once the border bit is
        // cleared.
        for (; k < end; ++k) {
            if (Is(t[k], "|")) {
                if (expect_term)
                    return Fail("a style has | without a value before it");
                expect_term = true;
                continue;
            }
            if (Is(t[k], "NOT")) {
                negate = true;
                expect_term = true;
                continue;
            }
            if (!expect_term)
                return Fail("style values are joined by |");
            std::uint32_t v;
            if (!Value(t[k], v))
                return false;
            style = negate ? style & ~v : style | v;
            negate = expect_term = false;
        }
        // A trailing | leaves expect_term set at the end and is rejected here. An empty range
        // leaves style unchanged and succeeds.
        if (expect_term && (negate || k > 0) && end > 0 && Is(t[end - 1], "|"))
            return Fail("a style ends with |");
        if (expect_term && negate)
            return Fail("NOT without a value");
        return true;
    }

    // Dialog units are signed 16-bit; callers reject negative sizes separately.
    bool Coordinate(const Token& t, std::int16_t& v) {
        if (t.kind != Token::Number || t.value < -32768 || t.value > 32767)
            return Fail("a position or size is a number of dialog units");
        v = std::int16_t(t.value);
        return true;
    }

    // Accepts 0..65535 and -1, whether written as a number or a symbol. -1 arrives as 0xFFFFFFFF
    // and is stored as 0xFFFF, the same value as IDC_STATIC.
    bool ItemId(const Token& t, std::uint16_t& id) {
        std::uint32_t v;
        if (!Value(t, v))
            return false;
        // Reading v as signed makes 0x80000000 and above look negative, so only 0xFFFFFFFF passes
        // the first test, and the second test rejects 0x10000 through 0x7FFFFFFF.
        if (std::int64_t(std::int32_t(v)) < -1 || (v > 0xFFFF && v != 0xFFFFFFFFu))
            return Fail("an item number is -1 or 0..65535");
        id = std::uint16_t(v);
        return true;
    }

    bool DialogResource() {
        const auto& t = lines_[at_].tokens;
        ResourceEntry e;
        e.type_id = kDialog;
        DialogTemplate d;
        // The default style is 0x80880000 (popup, border, system menu), used until a STYLE line
        // replaces it.
        d.style = kPopupWindow | kBorder | kSysMenu;
        if (t.size() != 6)
            return Fail("DIALOG takes a name, x, y, width and height");
        if (!Name(t[1], e.name_id, e.name) || !Coordinate(t[2], d.x) || !Coordinate(t[3], d.y) ||
            !Coordinate(t[4], d.cx) || !Coordinate(t[5], d.cy))
            return false;
        if (d.cx < 0 || d.cy < 0)
            return Fail("a dialog's size cannot be negative");
        // styled records any STYLE line, so an explicit style is never given a caption bar that
        // the script did not ask for.
        bool styled = false;
        for (++at_; at_ < lines_.size(); ++at_) {
            const auto& l = lines_[at_].tokens;
            if (Is(l[0], "END")) {
                ++at_;
                // A CAPTION without any STYLE adds WS_CAPTION (0x00C00000) to the default style at
                // the end, whatever the order of the lines.
                if (!d.caption.empty() && !styled)
                    d.style |= kCaption;
                e.data = WriteDialogTemplate(d);
                entries_.push_back(std::move(e));
                return true;
            }
            if (Is(l[0], "STYLE")) {
                // STYLE replaces rather than adds. Each STYLE line starts again from 0, so only
                // the last one counts.
                d.style = 0;
                styled = true;
                if (l.size() < 2 || !Style(l, 1, l.size(), d.style))
                    return l.size() < 2 ? Fail("STYLE takes values") : false;
            } else if (Is(l[0], "CAPTION")) {
                if (l.size() != 2 || l[1].kind != Token::Text)
                    return Fail("CAPTION takes a text");
                d.caption = l[1].text;
            } else if (Is(l[0], "FONT")) {
                if (l.size() != 3 || l[1].kind != Token::Number || l[1].value < 1 ||
                    l[1].value > 0x7FFF || l[2].kind != Token::Text || l[2].text.empty())
                    return Fail("FONT takes a point size and a face name");
                d.point_size = std::uint16_t(l[1].value);
                d.face = l[2].text;
            } else if (Is(l[0], "MENU")) {
                if (l.size() != 2)
                    return Fail("MENU takes a menu name");
                // A quoted menu name is kept as text even when it looks like a number; a bare
                // number becomes an id via Name.
                if (l[1].kind == Token::Text)
                    d.menu.text = l[1].text;
                else if (!Name(l[1], d.menu.id, d.menu.text))
                    return false;
            } else if (Is(l[0], "CLASS")) {
                if (l.size() != 2 || (l[1].kind != Token::Text && l[1].kind != Token::Word))
                    return Fail("CLASS takes a class name");
                d.class_name = l[1].text;
            } else {
                // Any line that is not a dialog setting is taken as an item statement, and unknown
                // words are reported by DialogItem.
                if (d.items.size() == kDialogMaxItems)
                    return Fail("a dialog holds at most 255 items");
                DialogItemTemplate item;
                if (!DialogItem(l, item))
                    return false;
                d.items.push_back(std::move(item));
            }
        }
        return Fail("DIALOG without its END");
    }

    // One item statement: the classic keywords with their default styles, or CONTROL.
    bool DialogItem(const std::vector<Token>& l, DialogItemTemplate& item) {
        struct Kind {
            const char* word;
            DialogClass cls;
            std::uint32_t style;
            bool has_text;
        };
        // Default style bits by statement, with has_text marking those whose first operand is the
        // item text. The items without text take the item number first.
        static constexpr Kind kinds[] = {
            {"PUSHBUTTON", DialogClass::Button, 0 | kTabStop, true},
            {"DEFPUSHBUTTON", DialogClass::Button, 1 | kTabStop, true},
            {"CHECKBOX", DialogClass::Button, 2 | kTabStop, true},
            {"AUTOCHECKBOX", DialogClass::Button, 3 | kTabStop, true},
            {"RADIOBUTTON", DialogClass::Button, 4 | kTabStop, true},
            {"AUTORADIOBUTTON", DialogClass::Button, 9 | kTabStop, true},
            {"GROUPBOX", DialogClass::Button, 7, true},
            {"LTEXT", DialogClass::Static, 0 | kGroup, true},
            {"CTEXT", DialogClass::Static, 1 | kGroup, true},
            {"RTEXT", DialogClass::Static, 2 | kGroup, true},
            {"ICON", DialogClass::Static, 3, true},
            {"EDITTEXT", DialogClass::Edit, kBorder | kTabStop, false},
            {"LISTBOX", DialogClass::ListBox, 1 | kBorder, false},
            {"COMBOBOX", DialogClass::ComboBox, 1 | kTabStop, false},
            {"SCROLLBAR", DialogClass::ScrollBar, 0, false},
        };
        std::size_t k = 1;
        item.style = kChildVisible;
        if (Is(l[0], "CONTROL")) {
            // CONTROL text id class style x y cx cy
            if (l.size() < 9 || l[1].kind != Token::Text ||
                (l[3].kind != Token::Text && l[3].kind != Token::Word))
                return Fail("CONTROL takes a text, a number, a class, a style and x y cx cy");
            item.text.text = l[1].text;
            if (!ItemId(l[2], item.id))
                return false;
            item.cls = DialogClass::None;
            // Known class names match case-insensitively and set cls, leaving class_name empty.
            // Any other name is stored verbatim in class_name with cls None.
            for (auto c : {DialogClass::Button, DialogClass::Edit, DialogClass::Static,
                           DialogClass::ListBox, DialogClass::ScrollBar, DialogClass::ComboBox})
                if (core::ascii_iequals(l[3].text, DialogClassName(c)))
                    item.cls = c;
            if (item.cls == DialogClass::None)
                item.class_name = l[3].text;
            if (item.class_name.find('\0') != std::string::npos || l[3].text.empty())
                return Fail("a class name cannot be empty or hold a NUL");
            std::uint32_t style = 0;
            // The style terms are the tokens between the class and the last four, so a style can
            // never take a coordinate.
            if (!Style(l, 4, l.size() - 4, style))
                return false;
            item.style |= style;
            // k now points at x, and the shared code after the else reads the four coordinates
            // from there.
            k = l.size() - 4;
        } else {
            const Kind* kind = nullptr;
            for (const Kind& c : kinds)
                if (Is(l[0], c.word))
                    kind = &c;
            if (!kind)
                return Fail("unknown dialog statement \"" + l[0].text + "\"");
            item.cls = kind->cls;
            item.style |= kind->style;
            bool is_icon = Is(l[0], "ICON");
            if (kind->has_text) {
                if (l.size() < 2)
                    return Fail(l[0].text + " takes a text first");
                // ICON names its image by a number (1..65535, stored as an id) or by a word or
                // text, stored as the name.
                if (is_icon && l[1].kind == Token::Number) {
                    if (l[1].value < 1 || l[1].value > 0xFFFF)
                        return Fail("resource number out of 1..65535");
                    item.text.id = std::uint16_t(l[1].value);
                } else if (l[1].kind == Token::Text || (is_icon && l[1].kind == Token::Word)) {
                    item.text.text = l[1].text;
                } else {
                    return Fail(l[0].text + " takes a text first");
                }
                ++k;
            }
            // ICON may leave out its size; the icon gives it.
            std::size_t needed = k + (is_icon ? 3 : 5);
            if (l.size() < needed)
                return Fail(l[0].text + " takes a number and x y" + (is_icon ? "" : " cx cy"));
            if (!ItemId(l[k], item.id))
                return false;
            ++k;
            if (!Coordinate(l[k], item.x) || !Coordinate(l[k + 1], item.y))
                return false;
            k += 2;
            // An ICON reads a size only when two more tokens remain and the next is a number, so a
            // trailing style word is not taken as cx. Otherwise the item keeps its template's
            // default size.
            if (!is_icon || (l.size() > k + 1 && l[k].kind == Token::Number)) {
                if (l.size() < k + 2 || !Coordinate(l[k], item.cx) ||
                    !Coordinate(l[k + 1], item.cy))
                    return l.size() < k + 2 ? Fail("an item takes cx cy") : false;
                k += 2;
            }
            if (item.cx < 0 || item.cy < 0)
                return Fail("an item's size cannot be negative");
            // The style that follows adds to the statement's own (NOT takes bits away).
            std::uint32_t style = item.style;
            if (!Style(l, k, l.size(), style))
                return false;
            item.style = style;
            if (item.text.text.find('\0') != std::string::npos)
                return Fail("an item text cannot hold a NUL");
            return true;
        }
        // Reached only from CONTROL, where the last four tokens are the position and size.
        if (!Coordinate(l[k], item.x) || !Coordinate(l[k + 1], item.y) ||
            !Coordinate(l[k + 2], item.cx) || !Coordinate(l[k + 3], item.cy))
            return false;
        if (item.cx < 0 || item.cy < 0)
            return Fail("an item's size cannot be negative");
        if (item.text.text.find('\0') != std::string::npos)
            return Fail("an item text cannot hold a NUL");
        return true;
    }

    // Key lines: "^C" or "a" (a character; ^ makes it a Ctrl character) or a virtual
    // key with VIRTKEY, the command number, then SHIFT CONTROL ALT NOINVERT ASCII.
    bool AcceleratorResource() {
        // Builds an accelerator table from key lines up to END. Each line has the key first, the
        // command second and options after them.
        const auto& t = lines_[at_].tokens;
        ResourceEntry e;
        e.type_id = kAccelerator;
        if (t.size() != 2 || !Name(t[1], e.name_id, e.name))
            return t.size() == 2 ? false : Fail("ACCELERATORS takes a name");
        std::vector<AcceleratorEntry> keys;
        for (++at_; at_ < lines_.size(); ++at_) {
            const auto& l = lines_[at_].tokens;
            if (Is(l[0], "END")) {
                if (keys.empty())
                    return Fail("an empty accelerator table");
                ++at_;
                e.data = WriteAcceleratorTable(keys);
                entries_.push_back(std::move(e));
                return true;
            }
            if (l.size() < 2)
                return Fail("a key takes a key and a command number");
            // Options are read first because VIRTKEY and ASCII decide how the key token is read
            // below.
            AcceleratorEntry a;
            bool virt = false, ascii = false;
            for (std::size_t k = 2; k < l.size(); ++k) {
                if (Is(l[k], "VIRTKEY"))
                    virt = true;
                else if (Is(l[k], "ASCII"))
                    ascii = true;
                else if (Is(l[k], "SHIFT"))
                    a.flags |= kShift;
                else if (Is(l[k], "CONTROL"))
                    a.flags |= kControl;
                else if (Is(l[k], "ALT"))
                    a.flags |= kAlt;
                else if (Is(l[k], "NOINVERT"))
                    a.flags |= kNoInvert;
                else
                    return Fail("unknown key option \"" + l[k].text + "\"");
            }
            if (virt && ascii)
                return Fail("a key is VIRTKEY or ASCII, not both");
            std::uint32_t cmd = 0;
            // When Value fails, cmd stays 0 and its message has already been set. Only a too-large
            // value reports here; -1 becomes 0xFFFFFFFF and is rejected.
            if (!Value(l[1], cmd) || cmd > 0xFFFF)
                return cmd > 0xFFFF ? Fail("a command number is 0..65535") : false;
            a.cmd = std::uint16_t(cmd);
            if (l[0].kind == Token::Text) {
                const std::string& s = l[0].text;
                if (s.size() == 2 && s[0] == '^' &&
                    std::isalpha(static_cast<unsigned char>(s[1])) && !virt) {
                    // A control character is the letter's code minus 0x40, so "^C" and "^c" both
                    // give 3. With VIRTKEY the caret form is rejected.
                    a.key = std::uint16_t(std::toupper(static_cast<unsigned char>(s[1])) - '@');
                } else if (s.size() == 1) {
                    // With VIRTKEY, "a" becomes 0x41, the same as the key of "A".
                    a.key = static_cast<unsigned char>(s[0]);
                    // A virtual key named by its letter is the upper-case one.
                    if (virt)
                        a.key = std::uint16_t(std::toupper(a.key));
                } else {
                    return Fail("a key text is one character or ^ and a letter");
                }
            } else {
                std::uint32_t key = 0;
                // Same pattern as the command: only a range error reports here, since Value sets
                // its own messages.
                if (!Value(l[0], key) || key > 0xFFFF)
                    return key > 0xFFFF ? Fail("a key number is 0..65535") : false;
                a.key = std::uint16_t(key);
                // A key given by its name is a virtual key.
                if (l[0].kind == Token::Word && !ascii)
                    virt = true;
            }
            // SHIFT and CONTROL are allowed only when the key is virtual, whether set explicitly
            // or implied by a key name. ALT and NOINVERT are allowed either way.
            if (!virt && (a.flags & (kShift | kControl)))
                return Fail("SHIFT and CONTROL go with VIRTKEY keys");
            if (virt)
                a.flags |= kVirtKey;
            keys.push_back(a);
        }
        return Fail("ACCELERATORS without its END");
    }

    // Stores the named file's bytes as the resource, using the type from the first word. DIALOG
    // reaches here only in its name-and-file form.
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

    // A resource of any type: both the type and the name follow Name's rules, so a numeric type
    // must be 1..65535.
    bool DataResource() {
        const auto& t = lines_[at_].tokens;
        ResourceEntry e;
        if (t.size() < 4)
            return Fail("DATA takes a type, a name and a file or { bytes }");
        std::uint16_t type_id = 0;
        if (!Name(t[1], type_id, e.type_name) || !Name(t[2], e.name_id, e.name))
            return false;
        e.type_id = type_id;
        // Exactly four tokens ending in a text means a file. Any other shape must be a braced list
        // on this one line.
        if (t.size() == 4 && t[3].kind == Token::Text) {
            if (!ReadFile(t[3].text, e.data))
                return false;
        } else {
            if (t[3].kind != Token::Open || t.back().kind != Token::Close)
                return Fail("DATA bytes go between { and } on one line");
            // The bytes are the tokens between the braces. For example, DATA 300 blob { 1 2 "ab" }
            // gives 01 02 61 62. Texts add their bytes without a NUL, and an empty { } gives empty
            // data.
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

    // With no reader set, or when the reader returns nothing, the file is reported as unreadable.
    // On success the reader's bytes replace data.
    bool ReadFile(const std::string& name, std::vector<std::uint8_t>& data) {
        auto bytes = read_ ? read_(name) : std::nullopt;
        if (!bytes)
            return Fail("cannot read \"" + name + "\"");
        data = std::move(*bytes);
        return true;
    }

    // A reference to the caller's reader, which must outlive the Compiler.
    const ResourceFileReader& read_;
    // The caller's string, written only when compilation stops on an error.
    std::string& error_;
    // Only lines with tokens, in source order, each with its source line number.
    std::vector<Line> lines_;
    // Index into lines_ of the line being handled. Each handler leaves it past the lines it used.
    std::size_t at_ = 0;
    // Output in source order, moved out by Run on success.
    std::vector<ResourceEntry> entries_;
};

} // namespace

std::optional<std::vector<ResourceEntry>>
CompileResourceScript(std::string_view source, const ResourceFileReader& read, std::string& error) {
    // A fresh Compiler per call, so no lines or entries carry over between scripts.
    Compiler c(read, error);
    return c.Run(source);
}

} // namespace win16
