#include "tex_plotter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "conic_chords.h"
#include "core/codepage.h"
#include "mostrel/resource.h"
#include "picture_file.h"

namespace mostrel::editor {

namespace {

constexpr const char* kTex = "TEX";
constexpr std::size_t kWidthTextMax = 20;

std::string Str(const char* key, const char* fallback = "") {
    const char* s = RsrStr(nullptr, kTex, key);
    return s ? s : fallback;
}

int Int1(const char* key) {
    int v = RsrInt(nullptr, kTex, key);
    return v == 0 ? 1 : v;
}

// The lists are sized once: a conversion of one line is mostly these reads.
std::vector<int> Ints(const char* key) {
    std::vector<int> v;
    RsrList list = RsrInts(nullptr, kTex, key);
    v.reserve(std::size_t(std::max(list.count, 0)));
    for (int i = 0; i < list.count; ++i)
        v.push_back(list.Get(i));
    return v;
}

std::vector<std::string> Strs(const char* key) {
    std::vector<std::string> v;
    const RsrTexts texts = RsrStrs(nullptr, kTex, key);
    v.reserve(std::size_t(std::max(texts.count, 0)));
    const char* text = texts.first;
    for (int i = 0; i < texts.count; ++i) {
        v.emplace_back(text);
        text += v.back().size() + 1;
    }
    return v;
}

} // namespace

namespace {

// "00" to "99", two characters each: numbers are written two digits at a time.
constexpr auto kDigitPairs = [] {
    std::array<char, 200> t{};
    for (int i = 0; i < 100; ++i) {
        t[std::size_t(2 * i)] = char('0' + i / 10);
        t[std::size_t(2 * i + 1)] = char('0' + i % 10);
    }
    return t;
}();

// Decimal digits of a, at least one.
int DigitCount(std::uint32_t a) {
    int n = 1;
    for (; a >= 10000; a /= 10000)
        n += 4;
    return n + (a >= 10) + (a >= 100) + (a >= 1000);
}

// Writes the digits of a at out, two at a time from the last; the end. The
// digits go straight to their place: a number assembled aside and then copied
// would wait for its bytes to reach memory first.
char* WriteManyDigits(char* out, std::uint32_t a) {
    char* end = out + DigitCount(a);
    char* p = end;
    while (a >= 100) {
        p -= 2;
        std::memcpy(p, &kDigitPairs[std::size_t(2 * (a % 100))], 2);
        a /= 100;
    }
    if (a >= 10)
        std::memcpy(p - 2, &kDigitPairs[std::size_t(2 * a)], 2);
    else
        p[-1] = char('0' + a);
    return end;
}

// The same, the numbers below 10,000 (most coordinates) without a loop.
[[gnu::always_inline]] inline char* WriteDigits(char* out, std::uint32_t a) {
    if (a >= 10000) [[unlikely]]
        return WriteManyDigits(out, a);
    if (a < 100) {
        if (a < 10) {
            *out = char('0' + a);
            return out + 1;
        }
        std::memcpy(out, &kDigitPairs[std::size_t(2 * a)], 2);
        return out + 2;
    }
    const std::uint32_t high = a / 100, low = a % 100;
    if (high < 10) {
        *out = char('0' + high);
        std::memcpy(out + 1, &kDigitPairs[std::size_t(2 * low)], 2);
        return out + 3;
    }
    std::memcpy(out, &kDigitPairs[std::size_t(2 * high)], 2);
    std::memcpy(out + 2, &kDigitPairs[std::size_t(2 * low)], 2);
    return out + 4;
}

// Writes "%d.%02d" of |v| / 100 and |v| mod 100, the sign in front, at out
// (at most 12 bytes); the end of what was written.
[[gnu::always_inline]] inline char* WriteNumber(char* out, std::int32_t v) {
    std::uint32_t a = v < 0 ? 0u - std::uint32_t(v) : std::uint32_t(v);
    if (v < 0)
        *out++ = '-';
    out = WriteDigits(out, a / 100);
    *out = '.';
    std::memcpy(out + 1, &kDigitPairs[std::size_t(2 * (a % 100))], 2);
    return out + 3;
}

// The same text for v = whole * 100 (which must fit 32 bits): its hundredths are 0.
char* WriteWhole(char* out, std::int32_t whole) {
    std::uint32_t a = whole < 0 ? 0u - std::uint32_t(whole) : std::uint32_t(whole);
    if (whole < 0)
        *out++ = '-';
    out = WriteDigits(out, a);
    std::memcpy(out, ".00", 3);
    return out + 3;
}

} // namespace

namespace {

// Controls, which no key types, and the last code print as blanks.
bool Blank(unsigned char c) {
    return c == ' ' || c < 0x20 || c == 0xFF;
}

// TeX reads a line whole into a buffer of its own, and a string from a file
// may be 32,766 characters long: its text goes on a new line after this many.
constexpr std::size_t kLabelLine = 100;
// TeX nests at most 255 groups: an index or power inside one this deep
// prints as written.
constexpr int kIndexDepth = 8;

// Writes into storage of the caller's, which a plotter keeps from one string
// to the next.
class LabelWriter {
public:
    LabelWriter(std::string_view text, std::string& out, std::vector<std::size_t>& close)
        : text_(text), close_(close), out_(out) {
        out_.clear();
        close_.assign(text.size(), npos);
        // Each opening brace waits in the slot of the one that opened before
        // it, chained back from open; npos ends the chain.
        std::size_t open = npos;
        for (std::size_t i = 0; i < text.size(); ++i)
            if (text[i] == '{') {
                close_[i] = open;
                open = i;
            } else if (text[i] == '}' && open != npos) {
                const std::size_t outer = close_[open];
                close_[open] = i;
                open = outer;
            }
        // Braces left open close nowhere.
        while (open != npos) {
            const std::size_t outer = close_[open];
            close_[open] = npos;
            open = outer;
        }
    }
    void Write() { Label(0, text_.size(), 0); }

private:
    static constexpr std::size_t npos = std::string_view::npos;

    // A line ends between two characters: at a blank, whose line end TeX
    // reads as the blank itself, elsewhere after a comment sign.
    void Put(std::string_view piece, bool blank = false) {
        if (out_.size() - line_ + piece.size() > kLabelLine) {
            out_ += blank ? "\n" : "%\n";
            line_ = out_.size();
            if (blank)
                piece.remove_prefix(1);
        }
        out_ += piece;
    }

    // One character as it shows: outside a group a blank is a blank of its
    // own (runs of them are kept), inside one it is a space of the formula.
    void Char(unsigned char c, bool grouped) {
        if (Blank(c))
            return grouped ? Put("\\ ") : Put(" {}", true);
        if (c >= 0x80) {
            std::string glyph = "\\mbox{";
            core::append_utf8(glyph, core::to_unicode(core::CodePage::Cp866, c));
            return Put(glyph + '}');
        }
        switch (c) {
        case '$':
            return Put("\\$");
        case '{':
            return Put("\\{");
        case '}':
            return Put("\\}");
        case '_':
            return Put("\\_");
        case '\\':
            return Put("{\\backslash}");
        case '~':
            return Put("{\\sim}");
        // A prime of its own: never a second power of what stands before it.
        case '\'':
            return Put("{'}");
        // The screen's house sign, as its fonts draw it where they lack one.
        case 0x7F:
            return Put("{\\Delta}");
        // The character of the string's own face, standing as a letter: a
        // formula would take these from another face or space them apart. In
        // braces: a blank after the number would part the words.
        case '#':
        case '%':
        case '&':
        case '^':
        case '"':
        case ':':
        case ';':
        case ',':
        case '=':
        case '+':
        case '-':
        case '*': {
            static constexpr char kHex[] = "0123456789ABCDEF";
            return Put(std::string("{\\mathchar\"70") + kHex[c >> 4] + kHex[c & 15] + '}');
        }
        // Some of the faces hold other signs where these stand.
        case '<':
            return Put("{<}");
        case '>':
            return Put("{>}");
        default:
            return Put(std::string_view(reinterpret_cast<const char*>(&c), 1));
        }
    }

    // The characters from..to, an index or power kept where one is written
    // (x_1, a^2, x_{12}): once for each of them on what stands before.
    void Label(std::size_t from, std::size_t to, int depth) {
        bool sub = false, sup = false;
        for (std::size_t i = from; i < to; ++i) {
            const char c = text_[i];
            if ((c == '_' || c == '^') && depth < kIndexDepth) {
                bool& used = c == '_' ? sub : sup;
                auto mark = [&](std::size_t at) {
                    return at >= from && at < to && (text_[at] == '_' || text_[at] == '^');
                };
                if (!used && !mark(i - 1) && !mark(i + 1) && i + 1 < to) {
                    const unsigned char next = static_cast<unsigned char>(text_[i + 1]);
                    if (next == '{' && close_[i + 1] < to) {
                        Put(c == '_' ? "_{" : "^{");
                        Label(i + 2, close_[i + 1], depth + 1);
                        Put("}");
                        used = true;
                        i = close_[i + 1];
                        continue;
                    }
                    if (next != '{' && next != '}' && !Blank(next)) {
                        Put(c == '_' ? "_{" : "^{");
                        Char(next, true);
                        Put("}");
                        used = true;
                        ++i;
                        continue;
                    }
                }
            }
            Char(static_cast<unsigned char>(c), depth > 0);
            sub = sup = false;
        }
    }

    std::string_view text_;
    std::vector<std::size_t>& close_; // the closing brace of each opening one
    std::string& out_;
    std::size_t line_ = 0;
};

} // namespace

std::string TexLabel(std::string_view text) {
    std::string out;
    std::vector<std::size_t> close;
    LabelWriter(text, out, close).Write();
    return out;
}

std::string TexNumber(std::int32_t v) {
    char text[16];
    return std::string(text, WriteNumber(text, v));
}

namespace {
// The text is handed to the file in pieces of about this size.
constexpr std::size_t kSpillBytes = 1 << 16;
// Room after it for what one point writes: "\\put(", two numbers, ",", ")"
// and the LineTo text as a 32-byte block.
constexpr std::size_t kPointRoom = 128;
} // namespace

TexPlotter::TexPlotter(const std::string& file_name, const std::string& date)
    : file_name_(file_name), out_(new char[kSpillBytes + kPointRoom]) {
    Add("%TeX representation of Mostrel picture (version 1.96)\n%FILE: ");
    Add(file_name);
    Add("\n%DATE: ");
    if (date.empty()) {
        std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        char buffer[64];
        Add(asctime_r(&local, buffer));
    } else {
        Add(date);
    }
    Add("%------------\n");
    unit_dim_ = Str("UnitDim", "pt");
    auto colours = Strs("ColWidth");
    auto prefs = Strs("PrefStr"), posts = Strs("PostStr");
    for (std::size_t i = 0; i < 16; ++i) {
        col_width_[i] = i < colours.size() ? colours[i] : "0.025in";
        pref_[i] = i < prefs.size() ? prefs[i] : "";
        post_[i] = i < posts.size() ? posts[i] : "";
    }
    fill_dist = Ints("FillDist");
    ofs_fill = Ints("OfsFill");
    num_fill = Ints("NumFill");
    fil_width_ = Strs("FilWidth");
    fill_matr = Ints("FillMatr");
    ofs_segm_ = Ints("OfsSegmL");
    num_segm_ = Ints("NumSegmL");
    wid_segm_ = Ints("WidSegmL");
    scale_up_ = Int1("ScaleUp");
    scale_dn_ = Int1("ScaleDn");
    // (d × ScaleUp × 100) / ScaleDn is d × f exactly when ScaleDn divides
    // ScaleUp × 100 into f.
    if (std::int64_t(scale_up_) * 100 % scale_dn_ == 0) {
        hundredths_factor_ = std::int64_t(scale_up_) * 100 / scale_dn_;
        if (hundredths_factor_ % 100 == 0)
            whole_factor_ = hundredths_factor_ / 100;
    }
    unit_up_ = Int1("UnitVUp");
    unit_dn_ = Int1("UnitVDn");
    move_to_ = Str("MoveTo");
    line_to_ = Str("LineTo");
    line_to_in_block_ = line_to_.size() <= sizeof line_to_block_;
    if (line_to_in_block_)
        std::memcpy(line_to_block_, line_to_.data(), line_to_.size());
    point_ = Str("Point");
    string_b_ = Str("StringB");
    string_e_ = Str("StringE");
    string_f_ = Str("StringF");
    const char* jh[3] = {"JustH0", "JustH1", "JustH2"};
    const char* jv[3] = {"JustV0", "JustV1", "JustV2"};
    for (int i = 0; i < 3; ++i) {
        just_h_[i] = Str(jh[i]);
        just_v_[i] = Str(jv[i]);
    }
}

void TexPlotter::BeginPicture(int pass) {
    pass_ = pass;
    if (pass != 2)
        return;
    std::int64_t u = std::int64_t(unit_up_) * 1000 / unit_dn_;
    // Thousandths: "%d.%03d" with the sign in front.
    std::string text = "\\setlength{\\unitlength}{";
    Appendf(text, "%s%lld.%03lld", u < 0 ? "-" : "", (long long)(std::llabs(u) / 1000),
            (long long)(std::llabs(u) % 1000));
    text += unit_dim_ + "}";
    // 32-bit differences: an extent may span more than 32,767 units.
    std::int64_t w = std::int64_t(extent_.x2 - extent_.x1) * scale_up_ * 100 / scale_dn_;
    std::int64_t h = std::int64_t(extent_.y2 - extent_.y1) * scale_up_ * 100 / scale_dn_;
    text += "\n\\begin{picture}(" + TexNumber(std::int32_t(w)) + "," + TexNumber(std::int32_t(h)) +
            ")\n";
    Add(text);
}

TexPlotter::~TexPlotter() {
    if (file_)
        file_->Discard();
}

int TexPlotter::Close() {
    if (closed_)
        return 0;
    Add("\\end{picture}\n");
    Spill();
    closed_ = true;
    std::unique_ptr<FileOutStream> file = std::move(file_);
    if (file->error()) {
        file->Discard();
        return 0;
    }
    return file->Close();
}

void TexPlotter::Emit(const char* text, std::size_t size) {
    // The file is made by the first text that reaches it. The text comes
    // already gathered: without a buffer of the stream's own, each spill is
    // one write to the file.
    if (!file_)
        file_ = std::make_unique<FileOutStream>(file_name_, 0, host::Durability::kInPlace);
    if (size > 0 && !file_->error())
        StreamWrite(*file_, text, std::int32_t(size));
    spilled_ += size;
}

void TexPlotter::Spill() {
    Emit(out_.get(), used_);
    used_ = 0;
}

void TexPlotter::SpillBlock() {
    // Whole blocks at whole-block places: the system takes such writes in
    // large pages, where a write that straddles them costs about twice.
    Emit(out_.get(), kSpillBytes);
    used_ -= kSpillBytes;
    std::memmove(out_.get(), out_.get() + kSpillBytes, used_);
}

void TexPlotter::Add(std::string_view text) {
    while (used_ + text.size() > kSpillBytes + kPointRoom) [[unlikely]] {
        const std::size_t fill = used_ < kSpillBytes ? kSpillBytes - used_ : 0;
        std::memcpy(out_.get() + used_, text.data(), fill);
        used_ += fill;
        text.remove_prefix(fill);
        SpillBlock();
    }
    std::memcpy(out_.get() + used_, text.data(), text.size());
    used_ += text.size();
}

void TexPlotter::Put(Point p) {
    if (used_ >= kSpillBytes) [[unlikely]]
        SpillBlock();
    char* o = out_.get() + used_;
    std::memcpy(o, "\\put(", 5);
    o += 5;
    const std::int64_t dx = p.x - extent_.x1, dy = extent_.y2 - p.y;
    std::int64_t x, y;
    // Whole units, as long as their hundredths fit the 32 bits they are
    // written from: the hundredths are 0.
    constexpr std::int64_t kWholeMax = INT32_MAX / 100;
    if (whole_factor_ != 0 && (x = dx * whole_factor_, y = dy * whole_factor_,
                               std::max(std::abs(x), std::abs(y)) <= kWholeMax)) {
        o = WriteWhole(o, std::int32_t(x));
        *o++ = ',';
        o = WriteWhole(o, std::int32_t(y));
        *o++ = ')';
        used_ = std::size_t(o - out_.get());
        return;
    }
    if (hundredths_factor_ != 0) {
        x = dx * hundredths_factor_;
        y = dy * hundredths_factor_;
    } else {
        x = dx * scale_up_ * 100 / scale_dn_;
        y = dy * scale_up_ * 100 / scale_dn_;
    }
    o = WriteNumber(o, std::int32_t(x));
    *o++ = ',';
    o = WriteNumber(o, std::int32_t(y));
    *o++ = ')';
    used_ = std::size_t(o - out_.get());
}

inline void TexPlotter::AddLineTo() {
    // After a Put there is always room for the block.
    if (!line_to_in_block_) [[unlikely]] {
        Add(line_to_);
        return;
    }
    std::memcpy(out_.get() + used_, line_to_block_, sizeof line_to_block_);
    used_ += line_to_.size();
}

void TexPlotter::Begin() {
    const std::string& w = fill_mode_ && std::size_t(fill_family_) < fil_width_.size()
                               ? fil_width_[std::size_t(fill_family_)]
                               : col_width_[std::size_t(colour_ & 15)];
    if (w == "0") {
        no_line_ = true;
    } else {
        no_line_ = false;
        std::string bounded = w.substr(0, kWidthTextMax);
        if (bounded != width_text_) {
            width_text_ = bounded;
            width_changed_ = true;
        }
    }
    dashing_ = false;
    if (style_ != 0) {
        std::size_t s = std::size_t(style_ - 1);
        // A style beyond the lists, or a pattern that never advances, draws solid.
        if (style_ > 0 && s < ofs_segm_.size() && s < num_segm_.size() && num_segm_[s] > 0) {
            dash_first_ = ofs_segm_[s];
            dash_end_ = dash_first_ + num_segm_[s];
            bool usable = dash_first_ >= 0 && std::size_t(dash_end_) <= wid_segm_.size();
            bool advances = false;
            for (int i = dash_first_; usable && i < dash_end_; ++i)
                advances = advances || wid_segm_[std::size_t(i)] > 0;
            dashing_ = usable && advances;
            dash_index_ = dash_end_;
            dash_left_ = 0;
        }
    }
    stroke_started_ = true;
}

void TexPlotter::MoveTo(Point p) {
    if (pass_ == 0) {
        LineTo(p);
        return;
    }
    current_ = p;
    stroke_started_ = false;
}

void TexPlotter::Segment(Point p) {
    if (p == current_)
        return;
    if (!no_line_) {
        if (!stroke_started_) {
            if (width_changed_) {
                Add("\\special{em:linewidth ");
                Add(width_text_);
                Add("}\n");
                width_changed_ = false;
            }
            Put(current_);
            Add(move_to_);
        }
        Put(p);
        AddLineTo();
    }
    stroke_started_ = true;
    current_ = p;
}

void TexPlotter::LineTo(Point p) {
    if (pass_ == 0) {
        if (!extent_started_) {
            extent_ = {p.x, p.y, p.x, p.y};
            extent_started_ = true;
        }
        extent_ = {std::min(extent_.x1, p.x), std::min(extent_.y1, p.y), std::max(extent_.x2, p.x),
                   std::max(extent_.y2, p.y)};
        return;
    }
    if (pass_ != 2)
        return;
    if (!dashing_) {
        Segment(p);
        return;
    }
    Point from = current_;
    for (bool more = true; more;) {
        if (dash_left_ <= 0) {
            if (++dash_index_ >= dash_end_)
                dash_index_ = dash_first_;
            dash_left_ = wid_segm_[std::size_t(dash_index_)];
        }
        int len = int(ISqrt(std::uint64_t(DistSquared(from, p))));
        Point to = p;
        if (dash_left_ >= len) {
            dash_left_ -= len;
            more = false;
        } else {
            to = {std::int16_t(from.x + std::int32_t(p.x - from.x) * dash_left_ / len),
                  std::int16_t(from.y + std::int32_t(p.y - from.y) * dash_left_ / len)};
            dash_left_ = 0;
        }
        if (dash_index_ % 2 == 1) {
            current_ = to;
            stroke_started_ = false;
        } else {
            Segment(to);
        }
        from = to;
    }
}

void TexPlotter::Pen(Point p, int) {
    Put(p);
    Add(point_);
}

void TexPlotter::Text(Point p, const char* text, int, int font, int, int just) {
    if (pass_ != 2)
        return;
    Put(p);
    std::size_t f = std::size_t(font) & 15;
    Add(string_b_);
    Add(pref_[f]);
    LabelWriter(text, label_, label_close_).Write();
    Add(label_);
    Add(post_[f]);
    Add(string_e_);
    // Code 3 of either part places as 0 does on the screen.
    int h = just & 3, v = (just >> 2) & 3;
    Add(just_h_[h == 3 ? 0 : h]);
    Add(just_v_[v == 3 ? 0 : v]);
    Add(string_f_);
}

void TexPlotter::Piece(Point c, int a, int b, int cc, std::int64_t k, Point from, Point to,
                       int quadrant) {
    ConicChords(c, a, b, cc, k, from, to, quadrant, [this](Point p) {
        // Inside a drawn stroke, solid: what Segment does there, without the
        // steps that do not apply.
        if (pass_ == 2 && !dashing_ && !no_line_ && stroke_started_ && !(p == current_)) {
            Put(p);
            AddLineTo();
            current_ = p;
            return;
        }
        LineTo(p);
    });
}

void TexPlotter::Conic(Point c, int a, int b, int cc, std::int64_t k, Point s, Point e) {
    if (pass_ == 0) {
        BoxPlotter box(nullptr);
        box.Conic(c, a, b, cc, k, s, e);
        Rect r = box.box();
        if (!r.empty()) {
            LineTo({r.x1, r.y1});
            LineTo({r.x2, r.y2});
        }
        return;
    }
    Quadrants q;
    if (!ArcQuadrants(c, {std::int16_t(a), std::int16_t(b), std::int16_t(cc)}, k, s, e, q))
        return;
    int start_q = -1;
    bool whole = s == e;
    bool from_step2 = false;
    if (whole) {
        s = e = q.point[0];
        start_q = 0;
    } else if (s.x != e.x && s.y != e.y && q.on_arc[0] == q.on_arc[1] &&
               q.on_arc[1] == q.on_arc[2] && q.on_arc[2] == q.on_arc[3]) {
        start_q = 0;
        for (int i = 0; i < 4; ++i) {
            Point p0 = q.point[i], p1 = q.point[(i + 1) % 4];
            if (std::int64_t(p1.y - p0.y) * (s.x - p0.x) -
                    std::int64_t(p1.x - p0.x) * (s.y - p0.y) >=
                0) {
                start_q = i;
                break;
            }
        }
        from_step2 = true;
    }
    MoveTo(e);
    if (start_q >= 0 && !q.on_arc[0]) {
        Piece(c, a, b, cc, k, e, s, start_q);
        return;
    }
    int w = start_q;
    if (w < 0) {
        w = 0;
        for (int v = 0; v < 4; ++v)
            if (!q.on_arc[v] && q.on_arc[(v + 1) % 4]) {
                w = v;
                break;
            }
    }
    int first = w;
    for (int n = 0; n < 6; ++n) {
        int j = (w + 1) % 4;
        Point from = q.on_arc[w] ? q.point[w] : e;
        Point to = q.on_arc[j] ? q.point[j] : s;
        if (from_step2 && n == 0)
            from = e;
        if (from_step2 && n > 0 && w == first) {
            Piece(c, a, b, cc, k, q.point[w], s, w);
            return;
        }
        Piece(c, a, b, cc, k, from, to, w);
        if (to == s && !q.on_arc[j] && !whole)
            return;
        w = j;
        if (whole && w == 0)
            return;
    }
}

} // namespace mostrel::editor
