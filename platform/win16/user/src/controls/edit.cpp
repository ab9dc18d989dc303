// The EDIT class, single and multi-line. The text is code page 1252 bytes with
// CR LF line breaks; a multi-line edit keeps the start of every line (hard breaks,
// and soft ones where it wraps words), changes that index only around an edit and
// repaints only the lines that changed, so a text of many thousand lines stays
// quick to type into and to scroll.
#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "../user_state.h"
#include "control_common.h"

namespace win16 {
namespace {

// This is the starting cap on the text's length in bytes. EM_LIMITTEXT replaces it, and a zero
// there means 0xFFFF.
constexpr int kDefaultLimit = 30000;
// This many pixels are taken off both the left and the right of the client area by FormatRect.
constexpr int kLeftMargin = 1;

// Only one step is kept. Undoing it swaps removed and inserted, so the next undo redoes the
// change.
struct Undo {
    int pos = 0;
    std::string removed;  // what the change took away
    std::string inserted; // what it put at pos
    bool typing = false;  // typed characters join the same step
};

// Holds the state of one window. starts and lengths always have the same size, and starts begins
// at 0 and rises. A single-line edit has exactly one entry, covering the whole text.
struct Edit {
    std::string text;
    std::vector<int> starts{0};  // start of every line
    std::vector<int> lengths{0}; // its characters, without the break
    int longest = 0;             // widest line seen, pixels (the horizontal range)
    int anchor = 0, caret = 0;   // the selection runs from anchor to caret
    int first_line = 0;          // multi-line: the top line shown
    int x_offset = 0;            // pixels scrolled to the left
    int limit = kDefaultLimit;
    bool modified = false;
    bool focus = false;
    bool tracking = false;
    char password = 0;
    HFONT font = nullptr;
    // Holds the pixel width of every byte in the current font. All layout reads these widths, so
    // they must be measured again after a font change.
    int widths[256] = {};
    int line_height = 16;
    int average = 8;
    std::vector<int> tabs; // pixels; empty: every 32 dialog units
    Undo undo;
    bool can_undo = false;
    // A value of -1 means the column is taken afresh from the caret on the next vertical move.
    int goal_x = -1; // where up and down keep the caret
};
ControlStates<Edit> edits;

DWORD Style(HWND hwnd) {
    return DWORD(GetWindowLong(hwnd, GWL_STYLE));
}
bool Multi(HWND hwnd) {
    return Style(hwnd) & ES_MULTILINE;
}
bool ReadOnly(HWND hwnd) {
    return Style(hwnd) & ES_READONLY;
}
int SelMin(const Edit& e) {
    return std::min(e.anchor, e.caret);
}
int SelMax(const Edit& e) {
    return std::max(e.anchor, e.caret);
}
int Count(const Edit& e) {
    return int(e.text.size());
}

// Gives the client area less the margins; a single line is centred vertically. For example, with a
// client height of 24 and a line_height of 16, the top moves down by 4 and the bottom is set 16
// below it.
RECT FormatRect(HWND hwnd, const Edit& e) {
    RECT r;
    GetClientRect(hwnd, &r);
    r.left += kLeftMargin;
    r.right = std::max(r.left, r.right - kLeftMargin);
    if (!Multi(hwnd)) {
        // A single line sits in the middle of its box.
        int h = r.bottom - r.top;
        if (h > e.line_height) {
            r.top += (h - e.line_height) / 2;
            r.bottom = r.top + e.line_height;
        }
    }
    return r;
}

int VisibleLines(HWND hwnd, const Edit& e) {
    RECT r = FormatRect(hwnd, e);
    // Counts only whole lines, with a minimum of one; a partly shown bottom line does not count.
    return std::max(1, (r.bottom - r.top) / std::max(1, e.line_height));
}

void Measure(Edit& e) {
    HDC dc = CreateCompatibleDC(nullptr);
    SelectControlFont(dc, e.font);
    GetCharWidth(dc, 0, 255, e.widths);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    // line_height and average are kept at 1 or more, so the later divisions by them never divide
    // by zero.
    e.line_height = std::max(1, int(tm.tmHeight));
    e.average = std::max(1, int(tm.tmAveCharWidth));
    DeleteDC(dc);
}

char Shown(const Edit& e, char c) {
    // With a password character set, every byte is measured and shown as that character.
    return e.password ? e.password : c;
}

int CharWidth(const Edit& e, char c) {
    return e.widths[static_cast<unsigned char>(Shown(e, c))];
}

int NextTab(const Edit& e, int x) {
    // With no stops set, the step is eight average characters, which is 32 dialog units. With an
    // average of 8 and x at 70, the next stop is 128.
    int step = 8 * e.average;
    for (int stop : e.tabs)
        if (stop > x)
            return stop;
    // Past the last set stop, the gap between the last two stops repeats. A single stop at 40
    // repeats every 40, so x at 90 gives 120.
    if (!e.tabs.empty()) {
        int last = e.tabs.back();
        step = e.tabs.size() > 1 ? last - e.tabs[e.tabs.size() - 2] : last;
        step = std::max(step, 1);
        return last + ((x - last) / step + 1) * step;
    }
    return (x / step + 1) * step;
}

// The width of text[from, to) on one line, starting at pixel x of the line.
int Advance(const Edit& e, int from, int to, int x, bool multi) {
    for (int i = from; i < to; ++i) {
        char c = e.text[std::size_t(i)];
        // A tab expands to the next stop only in a multi-line edit without a password character;
        // otherwise it is as wide as its own glyph.
        x = (c == '\t' && multi && !e.password) ? NextTab(e, x) : x + CharWidth(e, c);
    }
    return x;
}

// Lines: where the next line starts after the one starting at start, and how
// many characters show on it. Wrapping breaks after the last blank that fits.
int ScanLine(const Edit& e, int start, int wrap, int& shown) {
    const std::string& t = e.text;
    int n = Count(e);
    // Without wrapping, only a CR LF pair ends a line and a lone CR is an ordinary character.
    // memchr jumps from one CR to the next instead of measuring every byte.
    if (wrap <= 0) {
        const char* p = t.data() + start;
        while (true) {
            const void* cr = std::memchr(p, '\r', std::size_t(n - (p - t.data())));
            if (!cr) {
                shown = n - start;
                // A return of -1 means this is the last line, running to the end of the text.
                return -1;
            }
            int at = int(static_cast<const char*>(cr) - t.data());
            if (at + 1 < n && t[std::size_t(at + 1)] == '\n') {
                shown = at - start;
                return at + 2;
            }
            p = static_cast<const char*>(cr) + 1;
        }
    }
    int x = 0, last_blank = -1;
    for (int i = start; i < n; ++i) {
        char c = t[std::size_t(i)];
        if (c == '\r' && i + 1 < n && t[std::size_t(i + 1)] == '\n') {
            shown = i - start;
            return i + 2;
        }
        int nx = (c == '\t' && !e.password) ? NextTab(e, x) : x + CharWidth(e, c);
        // The i > start test keeps at least one character on every line, even one wider than the
        // wrap width, so scanning always moves forward.
        if (nx > wrap && i > start) {
            // Blanks that overflow are not counted in shown, but the next line starts after them.
            // LineEnd can therefore fall short of the next line's start, and those blanks belong
            // to no line's visible part.
            if (c == ' ') { // blanks at the break stay on the line
                int j = i;
                while (j < n && t[std::size_t(j)] == ' ')
                    ++j;
                shown = i - start;
                return j;
            }
            // The break comes after the last blank that fitted, and that blank stays on the line.
            if (last_blank >= 0) {
                shown = last_blank + 1 - start;
                return last_blank + 1;
            }
            shown = i - start;
            return i;
        }
        if (c == ' ' || c == '\t')
            last_blank = i;
        x = nx;
    }
    shown = n - start;
    return -1;
}

int WrapWidth(HWND hwnd, const Edit& e) {
    DWORD style = Style(hwnd);
    // A return of 0 means no wrapping, which is the case for a single line and for a multi-line
    // edit with ES_AUTOHSCROLL.
    if (!(style & ES_MULTILINE) || (style & ES_AUTOHSCROLL))
        return 0;
    RECT r = FormatRect(hwnd, e);
    return std::max(1, int(r.right - r.left));
}

int LineOf(const Edit& e, int pos) {
    // A position equal to a line start belongs to that line. A position among the blanks skipped
    // at a wrap belongs to the line before.
    auto it = std::upper_bound(e.starts.begin(), e.starts.end(), pos);
    return std::max(0, int(it - e.starts.begin()) - 1);
}

int LineWidth(const Edit& e, int line, bool multi) {
    int s = e.starts[std::size_t(line)];
    return Advance(e, s, s + e.lengths[std::size_t(line)], 0, multi);
}

void FullLayout(HWND hwnd, Edit& e) {
    bool multi = Multi(hwnd);
    e.starts.assign(1, 0);
    e.lengths.clear();
    e.longest = 0;
    if (!multi) {
        e.lengths.push_back(Count(e));
        e.longest = LineWidth(e, 0, false);
        return;
    }
    int wrap = WrapWidth(hwnd, e);
    int start = 0;
    while (true) {
        int shown = 0;
        int next = ScanLine(e, start, wrap, shown);
        e.lengths.push_back(shown);
        if (next < 0)
            break;
        e.starts.push_back(next);
        start = next;
    }
    // The longest width is only counted without wrapping, since it sets the horizontal scroll
    // range; a wrapping edit keeps it at 0.
    if (!wrap)
        for (int i = 0; i < int(e.starts.size()); ++i)
            e.longest = std::max(e.longest, LineWidth(e, i, true));
}

// The index after text[pos, pos + removed) became inserted characters: lines are
// scanned again from the one holding pos until a line start meets an old one
// (moved by the change); the lines after it only move. Returns the last line whose
// content changed, or INT_MAX when the lines after it moved too.
int Relayout(HWND hwnd, Edit& e, int pos, int removed, int inserted) {
    bool multi = Multi(hwnd);
    if (!multi) {
        e.lengths[0] = Count(e);
        e.longest = LineWidth(e, 0, false);
        return 0;
    }
    int wrap = WrapWidth(hwnd, e);
    int delta = inserted - removed;
    int first = LineOf(e, pos);
    // A wrapped line ends where a character first does not fit, and that
    // character may start the line after next (a word pushed down by a tab that
    // then wraps alone): a change there may let a word fit two lines up, a
    // change further in one line up.
    if (wrap)
        first = std::max(0, first - (pos == e.starts[std::size_t(first)] ? 2 : 1));
    // The lines before first are kept, together with the start of line first; that line's length
    // is scanned again.
    std::vector<int> old_starts = std::move(e.starts), old_lengths = std::move(e.lengths);
    e.starts.assign(old_starts.begin(), old_starts.begin() + first + 1);
    e.lengths.assign(old_lengths.begin(), old_lengths.begin() + first);
    // Old lines that start after the change, moved by delta, are where scanning may stop.
    auto k = std::upper_bound(old_starts.begin(), old_starts.end(), pos + removed);
    int start = e.starts.back();
    while (true) {
        int shown = 0;
        int next = ScanLine(e, start, wrap, shown);
        e.lengths.push_back(shown);
        // Here longest can only grow. A line that becomes narrower leaves the old width in place
        // until the next FullLayout.
        if (!wrap)
            e.longest = std::max(e.longest, LineWidth(e, int(e.lengths.size()) - 1, true));
        // Scanning reached the end of the text, so every later line was rebuilt and everything
        // below has to be repainted.
        if (next < 0)
            return INT_MAX;
        // Matching only starts once the scan is past the inserted text. An earlier start that
        // happened to equal a shifted old start would stop the scan too soon.
        if (next > pos + inserted) {
            while (k != old_starts.end() && *k + delta < next)
                ++k;
            // From a matching start on, the old lines are unchanged and are copied, moved by
            // delta.
            if (k != old_starts.end() && *k + delta == next) {
                int last_changed = int(e.lengths.size()) - 1;
                for (auto i = k; i != old_starts.end(); ++i) {
                    e.starts.push_back(*i + delta);
                    e.lengths.push_back(old_lengths[std::size_t(i - old_starts.begin())]);
                }
                return last_changed;
            }
        }
        e.starts.push_back(next);
        start = next;
    }
}

int LineStart(const Edit& e, int line) {
    return e.starts[std::size_t(line)];
}
int LineEnd(const Edit& e, int line) {
    // The end of a line leaves out its CR LF and any blanks skipped at a wrap.
    return e.starts[std::size_t(line)] + e.lengths[std::size_t(line)];
}

// Centred and right-aligned lines start further in, when they fit.
int Indent(HWND hwnd, const Edit& e, int line) {
    // Returns the spare width for ES_RIGHT and half of it for ES_CENTER. In a 200-pixel area, a
    // 120-pixel line is indented 80 or 40; a line that does not fit gets 0.
    DWORD align = Style(hwnd) & (ES_CENTER | ES_RIGHT);
    if (!align)
        return 0;
    RECT f = FormatRect(hwnd, e);
    int room = int(f.right - f.left) - LineWidth(e, line, Multi(hwnd));
    if (room <= 0)
        return 0;
    return align & ES_RIGHT ? room : room / 2;
}

POINT PosToPoint(HWND hwnd, const Edit& e, int pos) {
    RECT f = FormatRect(hwnd, e);
    int line = LineOf(e, pos);
    // The position is capped at the line's end, so a position inside a break or among skipped
    // blanks shows at the end of the line.
    int x = Advance(e, LineStart(e, line), std::min(pos, LineEnd(e, line)), 0, Multi(hwnd));
    // y is measured from the top line shown, so it is negative for lines above the view and past
    // the bottom for lines below it.
    int y = Multi(hwnd) ? (line - e.first_line) * e.line_height : 0;
    return {f.left + Indent(hwnd, e, line) + x - e.x_offset, f.top + y};
}

// The character boundary nearest to a point of the client area.
int PointToPos(HWND hwnd, const Edit& e, POINT p) {
    RECT f = FormatRect(hwnd, e);
    int line = 0;
    if (Multi(hwnd)) {
        int dy = p.y - f.top;
        // Rounds down for points above the area: with a dy of -1 and a line_height of 16, the line
        // is first_line - 1. The result is then clamped to the existing lines.
        line = e.first_line + (dy < 0 ? -1 - (-dy - 1) / e.line_height : dy / e.line_height);
        line = std::clamp(line, 0, int(e.starts.size()) - 1);
    }
    int target = p.x - f.left - Indent(hwnd, e, line) + e.x_offset;
    int pos = LineStart(e, line), end = LineEnd(e, line), x = 0;
    bool multi = Multi(hwnd);
    while (pos < end) {
        int nx = Advance(e, pos, pos + 1, x, multi);
        // A character is passed only when the target reaches its midpoint, so a click lands on the
        // nearer boundary. For a character spanning 10 to 18, a target of 13 gives the left edge
        // and 14 the right.
        if (target < (x + nx + 1) / 2)
            break;
        x = nx;
        ++pos;
    }
    return pos;
}

// from and to are inclusive line numbers, and a to of INT_MAX reaches the bottom of the client
// area. A single-line edit always repaints all of itself.
void InvalidateLines(HWND hwnd, const Edit& e, int from, int to) {
    if (!Multi(hwnd)) {
        InvalidateRect(hwnd, nullptr, FALSE);
        return;
    }
    RECT c;
    GetClientRect(hwnd, &c);
    RECT f = FormatRect(hwnd, e);
    int top = f.top + (from - e.first_line) * e.line_height;
    long long bottom_ll =
        to == INT_MAX ? c.bottom : f.top + (long long)(to - e.first_line + 1) * e.line_height;
    int bottom = int(std::min<long long>(bottom_ll, c.bottom));
    if (bottom <= c.top || top >= c.bottom)
        return;
    RECT r{c.left, std::max(c.top, top), c.right, bottom};
    // The last line's area reaches the bottom, so nothing old stays below it.
    if (to >= int(e.starts.size()) - 1)
        r.bottom = c.bottom;
    InvalidateRect(hwnd, &r, FALSE);
}

void UpdateScrollBars(HWND hwnd, const Edit& e) {
    DWORD style = Style(hwnd);
    if (style & WS_VSCROLL) {
        // The vertical range runs over the line numbers. SetScrollRangeKeep keeps the bar shown
        // even when that range is empty.
        SetScrollRangeKeep(hwnd, SB_VERT, 0, std::max(0, int(e.starts.size()) - 1), FALSE);
        SetScrollPos(hwnd, SB_VERT, e.first_line, TRUE);
    }
    if (style & WS_HSCROLL) {
        // The horizontal maximum includes the current offset, so the thumb stays inside the range
        // even after longest shrinks.
        SetScrollRangeKeep(hwnd, SB_HORZ, 0, std::max(e.longest, e.x_offset), FALSE);
        SetScrollPos(hwnd, SB_HORZ, e.x_offset, TRUE);
    }
}

void PlaceCaret(HWND hwnd, const Edit& e) {
    // The caret exists only between WM_SETFOCUS and WM_KILLFOCUS, so it is not moved without
    // focus.
    if (!e.focus)
        return;
    POINT p = PosToPoint(hwnd, e, e.caret);
    SetCaretPos(p.x, p.y);
}

// Scrolls so that the top line is first and the left edge at x.
void ScrollTo(HWND hwnd, Edit& e, int first, int x) {
    // The top line is clamped to the existing lines and x is kept at 0 or more. Nothing is
    // repainted when the view does not change.
    int last = std::max(0, int(e.starts.size()) - 1);
    first = std::clamp(first, 0, last);
    x = std::max(0, x);
    if (first == e.first_line && x == e.x_offset)
        return;
    e.first_line = first;
    e.x_offset = x;
    InvalidateRect(hwnd, nullptr, FALSE);
    UpdateScrollBars(hwnd, e);
    PlaceCaret(hwnd, e);
}

void ShowCaretPos(HWND hwnd, Edit& e) {
    int first = e.first_line, x = e.x_offset;
    if (Multi(hwnd)) {
        // The top line moves just enough to bring the caret's line into view, at the top or at the
        // bottom.
        int line = LineOf(e, e.caret), visible = VisibleLines(hwnd, e);
        if (line < first)
            first = line;
        else if (line >= first + visible)
            first = line - visible + 1;
    }
    RECT f = FormatRect(hwnd, e);
    int width = std::max(1, int(f.right - f.left));
    int line = LineOf(e, e.caret);
    int cx = Advance(e, LineStart(e, line), e.caret, 0, Multi(hwnd));
    // Scrolls horizontally in jumps of a third of the width. With a width of 300, an offset of 0
    // and the caret at 350, the new offset is 350 - 300 + 100 = 150.
    if (cx < x)
        x = std::max(0, cx - width / 3);
    else if (cx >= x + width)
        x = cx - width + width / 3;
    ScrollTo(hwnd, e, first, x);
    PlaceCaret(hwnd, e);
}

void SetSelection(HWND hwnd, Edit& e, int anchor, int caret, bool scroll = true) {
    int n = Count(e);
    // Both ends are clamped to the text first, then moved off the middle of a break.
    anchor = std::clamp(anchor, 0, n);
    caret = std::clamp(caret, 0, n);
    // A break is one step: never between its CR and LF.
    auto fix = [&](int p) {
        if (p > 0 && p < n && e.text[std::size_t(p - 1)] == '\r' && e.text[std::size_t(p)] == '\n')
            return p - 1;
        return p;
    };
    anchor = fix(anchor);
    caret = fix(caret);
    int old_lo = SelMin(e), old_hi = SelMax(e);
    e.anchor = anchor;
    e.caret = caret;
    int lo = SelMin(e), hi = SelMax(e);
    if (old_lo != lo || old_hi != hi) {
        // Only the lines between the old and new ends change colour.
        int a = std::min(old_lo, lo), b = std::max(old_hi, hi);
        // When only one end moved, only the text between its old and new places changes colour.
        // Going from 5..10 to 5..14 repaints the lines of 10 through 14.
        if (old_lo == lo && old_hi != hi)
            a = std::min(old_hi, hi), b = std::max(old_hi, hi);
        else if (old_hi == hi && old_lo != lo)
            a = std::min(old_lo, lo), b = std::max(old_lo, lo);
        InvalidateLines(hwnd, e, LineOf(e, a), LineOf(e, b));
    }
    if (scroll)
        ShowCaretPos(hwnd, e);
    else
        PlaceCaret(hwnd, e);
}

void Notify(HWND hwnd, int code) {
    NotifyParent(hwnd, code);
}

// A single line stops at the first CR or LF. A multi-line edit turns a lone LF or a lone CR into
// CR LF, so "a\nb" becomes "a\r\nb". ES_UPPERCASE or ES_LOWERCASE is then applied to each byte.
std::string Filter(HWND hwnd, std::string_view in) {
    DWORD style = Style(hwnd);
    std::string out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        char c = in[i];
        if (!(style & ES_MULTILINE) && (c == '\r' || c == '\n'))
            break; // one line only: up to the first break
        if ((style & ES_MULTILINE) && c == '\n' && (i == 0 || in[i - 1] != '\r'))
            out.push_back('\r'); // a lone line feed becomes a break
        if ((style & ES_MULTILINE) && c == '\r' && (i + 1 >= in.size() || in[i + 1] != '\n')) {
            out += "\r\n";
            continue;
        }
        if (style & ES_UPPERCASE)
            c = char(UpperChar(static_cast<unsigned char>(c)));
        else if (style & ES_LOWERCASE)
            c = char(LowerChar(static_cast<unsigned char>(c)));
        out.push_back(c);
    }
    return out;
}

// None records nothing, as when an undo is applied. Step makes a new step. Typing may join the
// step before it.
enum class Record { None, Step, Typing };

// Replaces text[from, to) with s: the index, the undo step, the modified flag, the
// caret after the new text, EN_UPDATE, the repaint and EN_CHANGE. limited: the text
// limit cuts what goes in (EN_MAXTEXT when it does). False when nothing changed.
bool Replace(HWND hwnd, Edit& e, int from, int to, std::string s, Record record, bool limited,
             bool notify = true) {
    int n = Count(e);
    from = std::clamp(from, 0, n);
    to = std::clamp(to, from, n);
    if (limited) {
        // room is what fits once the replaced range is gone: with a limit of 10, 8 bytes of text
        // and 2 of them replaced, 4 bytes go in.
        long long room = (long long)e.limit - (n - (to - from));
        if (room < (long long)s.size()) {
            std::size_t keep = std::size_t(std::max<long long>(0, room));
            // Never cut a break in two.
            if (keep > 0 && keep < s.size() && s[keep - 1] == '\r' && s[keep] == '\n')
                --keep;
            s.resize(keep);
            Notify(hwnd, EN_MAXTEXT);
            // The parent can destroy the edit while handling EN_MAXTEXT, so the window and its
            // state are checked again.
            if (!Find(hwnd) || !edits.Get(hwnd))
                return false;
        }
    }
    if (from == to && s.empty())
        return false;
    // The removed text is copied before the replace so the undo step can restore it.
    std::string removed = e.text.substr(std::size_t(from), std::size_t(to - from));
    try {
        e.text.replace(std::size_t(from), std::size_t(to - from), s);
    } catch (const std::bad_alloc&) {
        Notify(hwnd, EN_ERRSPACE);
        return false;
    }
    int old_lines = int(e.starts.size());
    int first_changed = LineOf(e, from);
    int last_changed = Relayout(hwnd, e, from, to - from, int(s.size()));
    // A change in the line count moves every line below, so the repaint then reaches the bottom.
    if (int(e.starts.size()) != old_lines)
        last_changed = INT_MAX;
    // With wrapping, a change can pull a word up onto the line before, so that line is repainted
    // as well.
    if (Multi(hwnd) && WrapWidth(hwnd, e) && first_changed > 0)
        --first_changed;
    if (record != Record::None) {
        // A typed character joins the open typing step only when nothing was removed and it lands
        // right after that step's insert. Typing "a" at 4 and then "b" at 5 makes one step
        // inserting "ab".
        bool join = record == Record::Typing && e.can_undo && e.undo.typing && removed.empty() &&
                    from == e.undo.pos + int(e.undo.inserted.size());
        if (join) {
            e.undo.inserted += s;
        } else {
            e.undo = Undo{from, removed, s, record == Record::Typing};
            e.can_undo = true;
        }
    }
    e.modified = true;
    e.anchor = e.caret = from + int(s.size());
    e.goal_x = -1;
    // If the text lost lines, the top line is pulled back inside the line count.
    if (e.first_line >= int(e.starts.size()))
        e.first_line = std::max(0, int(e.starts.size()) - 1);
    if (notify) {
        Notify(hwnd, EN_UPDATE);
        // A parent that destroys the edit during EN_UPDATE ends the update at this point, and true
        // is still returned.
        if (!Find(hwnd) || edits.Get(hwnd) != &e)
            return true;
    }
    InvalidateLines(hwnd, e, first_changed, last_changed);
    UpdateScrollBars(hwnd, e);
    ShowCaretPos(hwnd, e);
    if (notify)
        Notify(hwnd, EN_CHANGE);
    return true;
}

void UndoStep(HWND hwnd, Edit& e) {
    if (!e.can_undo)
        return;
    Undo u = e.undo;
    int end = u.pos + int(u.inserted.size());
    // The step is undone only if its inserted text still sits at its position. Otherwise the step
    // is dropped.
    if (end > Count(e) || e.text.compare(std::size_t(u.pos), u.inserted.size(), u.inserted) != 0) {
        e.can_undo = false; // the text moved on without the step: nothing sound to undo
        return;
    }
    // The step's removed text goes back in place of its inserted text, with Record::None so the
    // undo records no step of its own.
    Replace(hwnd, e, u.pos, end, u.removed, Record::None, false);
    if (!(Find(hwnd) && edits.Get(hwnd) == &e))
        return;
    // Undoing again redoes.
    e.undo = Undo{u.pos, u.inserted, u.removed, false};
    e.can_undo = true;
    // The restored text is selected after the undo.
    SetSelection(hwnd, e, u.pos, u.pos + int(u.removed.size()));
}

void Copy(HWND hwnd, const Edit& e) {
    // Copies nothing from an empty selection or from a password edit.
    if (SelMin(e) == SelMax(e) || e.password)
        return; // a password is never handed out
    if (!OpenClipboard(hwnd))
        return;
    EmptyClipboard();
    std::string s = e.text.substr(std::size_t(SelMin(e)), std::size_t(SelMax(e) - SelMin(e)));
    // The copy is NUL-terminated. The clipboard was already emptied, so if the allocation fails
    // the clipboard stays empty.
    if (HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, DWORD(s.size() + 1))) {
        auto* p = static_cast<char*>(GlobalLock(h));
        std::memcpy(p, s.data(), s.size());
        p[s.size()] = 0;
        GlobalUnlock(h);
        SetClipboardData(CF_TEXT, h);
    }
    CloseClipboard();
}

void Paste(HWND hwnd, Edit& e) {
    if (!OpenClipboard(hwnd))
        return;
    std::string s;
    if (HANDLE h = GetClipboardData(CF_TEXT)) {
        if (auto* p = static_cast<const char*>(GlobalLock(h))) {
            DWORD size = GlobalSize(h);
            // Takes the text up to its first NUL, and never beyond the size of the clipboard
            // block.
            s.assign(p, std::find(p, p + size, '\0'));
            GlobalUnlock(h);
        }
    }
    CloseClipboard();
    if (!s.empty())
        Replace(hwnd, e, SelMin(e), SelMax(e), Filter(hwnd, s), Record::Step, true);
}

void Clear(HWND hwnd, Edit& e) {
    if (SelMin(e) != SelMax(e))
        Replace(hwnd, e, SelMin(e), SelMax(e), {}, Record::Step, false);
}

bool IsWordChar(char c) {
    // Only blanks, tabs, CR and LF separate words; every other byte, punctuation included, belongs
    // to a word.
    return c != ' ' && c != '\t' && c != '\r' && c != '\n';
}

int WordLeft(const Edit& e, int pos) {
    // Skips the blanks to the left, then the word before them. In "ab  cd", from position 6 this
    // gives 4, and from 4 it gives 0.
    while (pos > 0 && !IsWordChar(e.text[std::size_t(pos - 1)]))
        --pos;
    while (pos > 0 && IsWordChar(e.text[std::size_t(pos - 1)]))
        --pos;
    return pos;
}

int WordRight(const Edit& e, int pos) {
    int n = Count(e);
    // Skips the rest of the current word, then the blanks after it, stopping at the next word's
    // start.
    while (pos < n && IsWordChar(e.text[std::size_t(pos)]))
        ++pos;
    while (pos < n && !IsWordChar(e.text[std::size_t(pos)]))
        ++pos;
    return pos;
}

// One step left or right: a break counts as one character.
int StepLeft(const Edit& e, int pos) {
    // A CR LF pair counts as one step, so the caret never stops between its two bytes.
    if (pos >= 2 && e.text[std::size_t(pos - 2)] == '\r' && e.text[std::size_t(pos - 1)] == '\n')
        return pos - 2;
    return std::max(0, pos - 1);
}
int StepRight(const Edit& e, int pos) {
    int n = Count(e);
    if (pos + 1 < n && e.text[std::size_t(pos)] == '\r' && e.text[std::size_t(pos + 1)] == '\n')
        return pos + 2;
    return std::min(n, pos + 1);
}

// The position on another line nearest to the goal column.
int OnLine(HWND hwnd, Edit& e, int line) {
    // The goal column is set from the caret only when a vertical move starts, so moving through a
    // short line does not lose it.
    line = std::clamp(line, 0, int(e.starts.size()) - 1);
    if (e.goal_x < 0)
        e.goal_x = Advance(e, LineStart(e, LineOf(e, e.caret)), e.caret, 0, true);
    RECT f = FormatRect(hwnd, e);
    // The point is built on the target line's row from the goal column, and PointToPos takes the
    // nearest boundary there.
    POINT p{f.left + e.goal_x - e.x_offset, f.top + (line - e.first_line) * e.line_height};
    int keep = e.goal_x;
    int pos = PointToPos(hwnd, e, p);
    e.goal_x = keep;
    return pos;
}

void Key(HWND hwnd, Edit& e, WPARAM vk) {
    // Bit 0x8000 of GetKeyState tells whether the key is down now.
    bool shift = GetKeyState(VK_SHIFT) & 0x8000, ctrl = GetKeyState(VK_CONTROL) & 0x8000;
    bool multi = Multi(hwnd);
    int pos = e.caret, line = LineOf(e, pos);
    bool vertical = false;
    switch (vk) {
    case VK_LEFT:
        // A plain Left or Right with a selection only collapses it onto its left or right end.
        if (!shift && SelMin(e) != SelMax(e) && !ctrl)
            pos = SelMin(e);
        else
            pos = ctrl ? WordLeft(e, pos) : StepLeft(e, pos);
        break;
    case VK_RIGHT:
        if (!shift && SelMin(e) != SelMax(e) && !ctrl)
            pos = SelMax(e);
        else
            pos = ctrl ? WordRight(e, pos) : StepRight(e, pos);
        break;
    case VK_UP:
        // In a single-line edit, Up works as Left and Down as Right.
        if (!multi)
            return Key(hwnd, e, VK_LEFT);
        pos = line > 0 ? OnLine(hwnd, e, line - 1) : pos;
        vertical = true;
        break;
    case VK_DOWN:
        if (!multi)
            return Key(hwnd, e, VK_RIGHT);
        pos = line + 1 < int(e.starts.size()) ? OnLine(hwnd, e, line + 1) : pos;
        vertical = true;
        break;
    case VK_PRIOR:
    case VK_NEXT: {
        if (!multi)
            return;
        int page = VisibleLines(hwnd, e);
        // Page keys move the caret and the view by the same number of visible lines. ScrollTo is
        // kept from touching the goal column.
        int step = vk == VK_PRIOR ? -page : page;
        pos = OnLine(hwnd, e, line + step);
        int keep = e.goal_x;
        ScrollTo(hwnd, e, e.first_line + step, e.x_offset);
        e.goal_x = keep;
        vertical = true;
        break;
    }
    case VK_HOME:
        pos = ctrl ? 0 : LineStart(e, line);
        break;
    case VK_END:
        pos = ctrl ? Count(e) : LineEnd(e, line);
        break;
    case VK_DELETE:
        if (ReadOnly(hwnd))
            return;
        if (shift) { // Shift+Del cuts
            Copy(hwnd, e);
            Clear(hwnd, e);
        } else if (ctrl) { // Ctrl+Del takes the rest of the line
            // Deletes from the caret to the end of its line. At the end of the line the range is
            // empty and nothing changes.
            Replace(hwnd, e, e.caret, std::max(e.caret, LineEnd(e, line)), {}, Record::Step, false);
        } else if (SelMin(e) != SelMax(e)) {
            Clear(hwnd, e);
        } else {
            // Deletes one step to the right, so a whole CR LF goes at once.
            Replace(hwnd, e, pos, StepRight(e, pos), {}, Record::Step, false);
        }
        return;
    case VK_INSERT:
        if (ctrl)
            Copy(hwnd, e);
        else if (shift && !ReadOnly(hwnd))
            Paste(hwnd, e);
        return;
    default:
        return;
    }
    int keep = e.goal_x;
    // With Shift held the anchor stays, so the selection grows or shrinks; without Shift the
    // selection collapses to the new position.
    SetSelection(hwnd, e, shift ? e.anchor : pos, pos);
    // The goal column survives only vertical moves; any other key resets it.
    e.goal_x = vertical ? keep : -1;
}

void Char(HWND hwnd, Edit& e, WPARAM ch) {
    bool multi = Multi(hwnd);
    switch (ch) {
    // The clipboard and undo control codes are handled before the read-only check, so copying
    // still works in a read-only edit.
    case 3: // Ctrl+C
        Copy(hwnd, e);
        return;
    case 24: // Ctrl+X
        if (!ReadOnly(hwnd)) {
            Copy(hwnd, e);
            Clear(hwnd, e);
        }
        return;
    case 22: // Ctrl+V
        if (!ReadOnly(hwnd))
            Paste(hwnd, e);
        return;
    case 26: // Ctrl+Z
        if (!ReadOnly(hwnd))
            UndoStep(hwnd, e);
        return;
    default:
        break;
    }
    if (ReadOnly(hwnd)) {
        MessageBeep(0);
        return;
    }
    if (ch == VK_BACK) {
        if (SelMin(e) != SelMax(e))
            Clear(hwnd, e);
        else if (e.caret > 0)
            Replace(hwnd, e, StepLeft(e, e.caret), e.caret, {}, Record::Step, false);
        return;
    }
    std::string s;
    if (ch == '\r' || ch == '\n') {
        if (!multi)
            return;
        s = "\r\n";
    } else if (ch == '\t') {
        if (!multi)
            return;
        s = "\t";
    } else if (ch < 0x20 || ch > 0xFF) {
        return;
    } else {
        s = Filter(hwnd, std::string(1, char(ch)));
    }
    // Counts the length after the selection is replaced. A character that would pass the limit is
    // refused whole with EN_MAXTEXT and is not cut.
    int n = Count(e) - (SelMax(e) - SelMin(e));
    if (n + int(s.size()) > e.limit) {
        Notify(hwnd, EN_MAXTEXT);
        return;
    }
    Replace(hwnd, e, SelMin(e), SelMax(e), s, Record::Typing, true);
}

void Paint(HWND hwnd, HDC dc, const RECT& area) {
    Edit* ep = edits.Get(hwnd);
    if (!ep || !dc)
        return;
    Edit& e = *ep;
    bool multi = Multi(hwnd);
    RECT c;
    GetClientRect(hwnd, &c);
    HBRUSH back = ControlBrush(hwnd, dc, CTLCOLOR_EDIT);
    // A disabled edit draws its text grey, but its selection keeps the highlight text colour.
    COLORREF text_colour = IsWindowEnabled(hwnd) ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
    FillRect(dc, &area, back);
    SelectControlFont(dc, e.font);
    SetBkMode(dc, TRANSPARENT);
    RECT f = FormatRect(hwnd, e);
    SaveDC(dc);
    // Drawing is clipped to the format rectangle, and the clip is restored with RestoreDC at the
    // end.
    IntersectClipRect(dc, f.left, f.top, f.right, f.bottom);
    bool show_sel = e.focus || (Style(hwnd) & ES_NOHIDESEL);
    // When the selection is hidden, lo and hi are both 0, so no character counts as selected.
    int lo = show_sel ? SelMin(e) : 0, hi = show_sel ? SelMax(e) : 0;
    // Only the lines that meet the update area are drawn. An area starting 40 pixels below the
    // top, with 16-pixel lines, begins two lines after first_line.
    int first = multi ? e.first_line + std::max(0, int(area.top - f.top) / e.line_height) : 0;
    int last =
        multi ? e.first_line + (int(area.bottom - f.top) + e.line_height - 1) / e.line_height : 0;
    last = std::min(last, int(e.starts.size()) - 1);
    std::string shown;
    for (int line = first; line <= last; ++line) {
        int y = f.top + (line - e.first_line) * e.line_height;
        int s = LineStart(e, line), end = LineEnd(e, line);
        int x0 = f.left + Indent(hwnd, e, line) - e.x_offset;
        // The selection's background, past the line's end when the break is selected.
        int a = std::clamp(lo, s, end), b = std::clamp(hi, s, end);
        // A selection that runs past a line's end also colours the break. It gets half an average
        // character of width when another line follows.
        if (a < b || (lo <= end && hi > end && multi)) {
            int xa = x0 + Advance(e, s, a, 0, multi);
            int xb = x0 + Advance(e, s, b, 0, multi);
            if (hi > end && multi && line + 1 < int(e.starts.size()))
                xb += e.average / 2;
            RECT sel{xa, y, xb, y + e.line_height};
            FillRect(dc, &sel, SystemBrush(COLOR_HIGHLIGHT));
        }
        // The text in pieces between tabs, in the colour of its part.
        int x = 0;
        int i = s;
        while (i < end) {
            int j = i;
            bool selected = i >= lo && i < hi;
            // The line is drawn in pieces that end at tabs and at the selection's edges, so each
            // piece has one colour and the tabs advance through NextTab.
            while (j < end && e.text[std::size_t(j)] != '\t' && (j >= lo && j < hi) == selected)
                ++j;
            if (j > i) {
                shown.assign(e.text, std::size_t(i), std::size_t(j - i));
                if (e.password)
                    std::fill(shown.begin(), shown.end(), e.password);
                SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text_colour);
                // A piece starting past the right edge is not drawn, but its width is still added
                // so the later pieces keep their places.
                if (x0 + x < f.right)
                    TextOut(dc, x0 + x, y, shown.data(), int(shown.size()));
                x = Advance(e, i, j, x, multi);
                i = j;
            }
            if (i < end && e.text[std::size_t(i)] == '\t') {
                x = Advance(e, i, i + 1, x, multi);
                ++i;
            }
        }
    }
    RestoreDC(dc, -1);
}

// Replacing the text resets the selection, the scroll, the undo step and the modified flag, and
// rebuilds every line.
void SetText(HWND hwnd, Edit& e, const char* text) {
    std::string s = Filter(hwnd, text ? text : "");
    if (!Multi(hwnd)) {
        // A single line keeps what it was given up to a break.
        std::string_view v = text ? text : "";
        // A single line keeps only the text before the first CR or LF.
        s = Filter(hwnd, v.substr(0, v.find_first_of("\r\n")));
    }
    e.text = std::move(s);
    e.anchor = e.caret = 0;
    e.first_line = 0;
    e.x_offset = 0;
    e.can_undo = false;
    e.modified = false;
    e.goal_x = -1;
    FullLayout(hwnd, e);
    InvalidateRect(hwnd, nullptr, FALSE);
    UpdateScrollBars(hwnd, e);
    PlaceCaret(hwnd, e);
}

void Scroll(HWND hwnd, Edit& e, bool vertical, int code, int thumb) {
    if (vertical) {
        int last = std::max(0, int(e.starts.size()) - 1);
        // Vertical scrolling moves by lines: one per arrow, a screenful per page.
        ScrollTo(hwnd, e, ScrollTarget(code, e.first_line, 1, VisibleLines(hwnd, e), last, thumb),
                 e.x_offset);
        return;
    }
    RECT f = FormatRect(hwnd, e);
    int width = std::max(1, int(f.right - f.left));
    // Horizontal scrolling moves by one average character per arrow and by the format width per
    // page, and never goes past the widest line.
    int x = ScrollTarget(code, e.x_offset, e.average, width, e.longest, thumb);
    ScrollTo(hwnd, e, e.first_line, std::min(x, std::max(e.longest, 0)));
}

LRESULT LineLength(const Edit& e, WPARAM wParam) {
    int index = int(short(LOWORD(wParam)));
    if (index < 0) {
        // The unselected characters on the lines the selection touches.
        int a = LineOf(e, SelMin(e)), b = LineOf(e, SelMax(e));
        return (SelMin(e) - LineStart(e, a)) + (LineEnd(e, b) - std::min(SelMax(e), LineEnd(e, b)));
    }
    if (index > Count(e))
        index = Count(e);
    // For an index of 0 or more, this is the length of the line holding that character, with
    // positions past the text taken as its end.
    return e.lengths[std::size_t(LineOf(e, index))];
}

} // namespace

LRESULT EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        // The state is made before DefWindowProc runs, so every message after WM_NCCREATE finds
        // it. Messages that come before it go straight to DefWindowProc.
        Edit& e = edits.Make(hwnd);
        Measure(e);
        auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        // Only a single-line edit gets the '*' password character.
        if (cs && (cs->style & ES_PASSWORD) && !(cs->style & ES_MULTILINE))
            e.password = '*';
        // A multi-line edit with a horizontal scroll bar scrolls instead of wrapping.
        if (Window* w = Find(hwnd); w && (w->style & ES_MULTILINE) && (w->style & WS_HSCROLL))
            w->style |= ES_AUTOHSCROLL;
        DefWindowProc(hwnd, message, wParam, lParam);
        std::string initial;
        if (Window* w = Find(hwnd)) {
            // The creation text is moved out of the window record; from here on it lives only in
            // the edit's own text.
            initial.swap(w->text);
        }
        SetText(hwnd, e, initial.c_str());
        return TRUE;
    }
    Edit* ep = edits.Get(hwnd);
    if (!ep)
        return DefWindowProc(hwnd, message, wParam, lParam);
    Edit& e = *ep;
    switch (message) {
    case WM_NCDESTROY:
        // The state is dropped and the message still reaches DefWindowProc.
        edits.Drop(hwnd);
        break;
    case WM_CREATE:
        UpdateScrollBars(hwnd, e);
        return 0;
    case WM_SIZE:
        // Only a wrapping edit lays its lines out again when resized; otherwise the line breaks do
        // not depend on the width.
        if (WrapWidth(hwnd, e)) {
            FullLayout(hwnd, e);
            e.first_line = std::min(e.first_line, int(e.starts.size()) - 1);
        }
        InvalidateRect(hwnd, nullptr, FALSE);
        UpdateScrollBars(hwnd, e);
        PlaceCaret(hwnd, e);
        return 0;
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        if (Multi(hwnd)) {
            // A multi-line edit wants every key except the ones returned to the dialog below. A
            // single-line edit leaves Enter, Escape and Tab to the dialog.
            code |= DLGC_WANTALLKEYS;
            // In a dialog, Enter (unless the edit wants it), Escape and Tab (without
            // Ctrl) are the dialog's.
            if (auto* m = reinterpret_cast<const MSG*>(lParam); m && m->message == WM_KEYDOWN) {
                bool ctrl = GetKeyState(VK_CONTROL) & 0x8000;
                if ((m->wParam == VK_RETURN && !(Style(hwnd) & ES_WANTRETURN) && !ctrl) ||
                    m->wParam == VK_ESCAPE || (m->wParam == VK_TAB && !ctrl))
                    code &= ~LRESULT(DLGC_WANTALLKEYS);
            }
        }
        return code;
    }
    case WM_SETFONT:
        e.font = reinterpret_cast<HFONT>(wParam);
        Measure(e);
        FullLayout(hwnd, e);
        // The caret is remade at the new line height while the edit has focus.
        if (e.focus) {
            CreateCaret(hwnd, nullptr, 1, e.line_height);
            ShowCaretPos(hwnd, e);
            ShowCaret(hwnd);
        }
        if (lParam)
            InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(e.font);
    case WM_SETTEXT: {
        SetText(hwnd, e, reinterpret_cast<const char*>(lParam));
        // Only a single-line edit sends EN_UPDATE and EN_CHANGE for a new text here.
        if (!Multi(hwnd)) {
            Notify(hwnd, EN_UPDATE);
            Notify(hwnd, EN_CHANGE);
        }
        return TRUE;
    }
    case WM_GETTEXT: {
        auto* out = reinterpret_cast<char*>(lParam);
        if (!out || wParam == 0)
            return 0;
        // Copies at most wParam - 1 bytes plus a NUL, and returns the byte count without the NUL.
        std::size_t n = std::min(e.text.size(), std::size_t(wParam - 1));
        std::memcpy(out, e.text.data(), n);
        out[n] = 0;
        return LRESULT(n);
    }
    case WM_GETTEXTLENGTH:
        return LRESULT(e.text.size());
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        Paint(hwnd, dc, ps.rcPaint);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_SETFOCUS:
        e.focus = true;
        CreateCaret(hwnd, nullptr, 1, e.line_height);
        PlaceCaret(hwnd, e);
        ShowCaret(hwnd);
        // The selection is repainted when focus arrives or leaves, because without ES_NOHIDESEL it
        // shows only while the edit has focus.
        if (SelMin(e) != SelMax(e) && !(Style(hwnd) & ES_NOHIDESEL))
            InvalidateLines(hwnd, e, LineOf(e, SelMin(e)), LineOf(e, SelMax(e)));
        Notify(hwnd, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        e.focus = false;
        e.tracking = false;
        DestroyCaret();
        if (SelMin(e) != SelMax(e) && !(Style(hwnd) & ES_NOHIDESEL))
            InvalidateLines(hwnd, e, LineOf(e, SelMin(e)), LineOf(e, SelMax(e)));
        Notify(hwnd, EN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN: {
        if (GetFocus() != hwnd)
            SetFocus(hwnd);
        // SetFocus runs focus handlers that can destroy this edit, so the state is looked up again
        // before it is used.
        if (edits.Get(hwnd) != &e)
            return 0;
        int pos = PointToPos(hwnd, e, POINT{short(LOWORD(lParam)), short(HIWORD(lParam))});
        // A Shift click keeps the anchor and extends the selection to the click.
        SetSelection(hwnd, e, (wParam & MK_SHIFT) ? e.anchor : pos, pos);
        e.tracking = true;
        SetCapture(hwnd);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (e.tracking) {
            POINT p{short(LOWORD(lParam)), short(HIWORD(lParam))};
            // While the button is held, the caret end follows the mouse and the anchor stays put.
            SetSelection(hwnd, e, e.anchor, PointToPos(hwnd, e, p));
        }
        return 0;
    case WM_LBUTTONUP:
        if (e.tracking) {
            e.tracking = false;
            if (GetCapture() == hwnd)
                ReleaseCapture();
        }
        return 0;
    case WM_LBUTTONDBLCLK: {
        // A double click takes the word under the pointer.
        int pos = PointToPos(hwnd, e, POINT{short(LOWORD(lParam)), short(HIWORD(lParam))});
        int a = pos, b = pos;
        // Grows out from the click over word bytes, so a click on a blank selects nothing.
        while (a > 0 && IsWordChar(e.text[std::size_t(a - 1)]))
            --a;
        while (b < Count(e) && IsWordChar(e.text[std::size_t(b)]))
            ++b;
        SetSelection(hwnd, e, a, b);
        return 0;
    }
    case WM_KEYDOWN:
        Key(hwnd, e, wParam);
        return 0;
    case WM_CHAR:
        Char(hwnd, e, wParam);
        return 0;
    case WM_SYSKEYDOWN:
        // Bit 29 of lParam is set when Alt is held.
        if (wParam == VK_BACK && (lParam & (1L << 29))) { // Alt+Backspace undoes
            if (!ReadOnly(hwnd))
                UndoStep(hwnd, e);
            return 0;
        }
        break;
    case WM_SYSCHAR:
        // Alt+Backspace is swallowed here so it does not also go on as a system character.
        if (wParam == VK_BACK)
            return 0;
        break;
    case WM_VSCROLL:
    case WM_HSCROLL:
        Scroll(hwnd, e, message == WM_VSCROLL, int(wParam), int(short(LOWORD(lParam))));
        // EN_VSCROLL and EN_HSCROLL are sent only when the high word of lParam is zero, and never
        // for SB_ENDSCROLL.
        if (wParam != SB_ENDSCROLL && HIWORD(lParam) == 0)
            Notify(hwnd, message == WM_VSCROLL ? EN_VSCROLL : EN_HSCROLL);
        return 0;
    case WM_CUT:
        if (!ReadOnly(hwnd)) {
            Copy(hwnd, e);
            Clear(hwnd, e);
        }
        return 0;
    case WM_COPY:
        Copy(hwnd, e);
        return 0;
    case WM_PASTE:
        if (!ReadOnly(hwnd))
            Paste(hwnd, e);
        return 0;
    case WM_CLEAR:
        if (!ReadOnly(hwnd))
            Clear(hwnd, e);
        return 0;
    case WM_UNDO:
    case EM_UNDO:
        if (!e.can_undo)
            return FALSE;
        UndoStep(hwnd, e);
        return TRUE;
    case EM_CANUNDO:
        return e.can_undo;
    case EM_EMPTYUNDOBUFFER:
        e.can_undo = false;
        e.undo = Undo{};
        return 0;
    case EM_GETSEL: {
        DWORD lo = DWORD(SelMin(e)), hi = DWORD(SelMax(e));
        // The full positions are written through the pointers. The return value holds both ends
        // capped at 0xFFFF.
        if (wParam)
            *reinterpret_cast<DWORD*>(wParam) = lo;
        if (lParam)
            *reinterpret_cast<DWORD*>(lParam) = hi;
        return LRESULT(
            MAKELONG(WORD(std::min<DWORD>(lo, 0xFFFF)), WORD(std::min<DWORD>(hi, 0xFFFF))));
    }
    case EM_SETSEL: {
        int start = LOWORD(lParam), end = HIWORD(lParam);
        // An end of 0xFFFF means the end of the text. A start of 0xFFFF collapses the selection at
        // the caret. A nonzero wParam stops the view from scrolling to the caret.
        if (end == 0xFFFF)
            end = Count(e);
        if (start == 0xFFFF)
            start = end = e.caret; // no selection, the caret stays
        SetSelection(hwnd, e, start, end, wParam == 0);
        return TRUE;
    }
    case EM_REPLACESEL:
        // The new text passes through Filter and the text limit, and forms one undo step.
        Replace(hwnd, e, SelMin(e), SelMax(e),
                Filter(hwnd, lParam ? reinterpret_cast<const char*>(lParam) : ""), Record::Step,
                true);
        return 0;
    case EM_GETLINECOUNT:
        return LRESULT(e.starts.size());
    case EM_LINEINDEX: {
        int line = int(short(LOWORD(wParam)));
        if (line < 0)
            line = LineOf(e, e.caret);
        if (line >= int(e.starts.size()))
            return -1;
        return LineStart(e, line);
    }
    case EM_LINELENGTH:
        return LineLength(e, wParam);
    case EM_LINEFROMCHAR: {
        int index = int(short(LOWORD(wParam)));
        if (index < 0)
            index = SelMin(e);
        return LineOf(e, std::min(index, Count(e)));
    }
    case EM_GETLINE: {
        int line = int(wParam);
        auto* out = reinterpret_cast<char*>(lParam);
        if (!out || line < 0 || line >= int(e.starts.size()))
            return 0;
        WORD size;
        // The buffer's first WORD gives its size. The line is copied over it without a NUL, and
        // the byte count is returned.
        std::memcpy(&size, out, sizeof size);
        int n = std::min(int(size), int(e.lengths[std::size_t(line)]));
        std::memcpy(out, e.text.data() + LineStart(e, line), std::size_t(n));
        return n;
    }
    case EM_LINESCROLL:
        if (!Multi(hwnd))
            return FALSE;
        // The horizontal amount counts average characters, so 3 scrolls 3 * average pixels.
        ScrollTo(hwnd, e, e.first_line + int(short(LOWORD(lParam))),
                 e.x_offset + int(short(HIWORD(lParam))) * e.average);
        return TRUE;
    case EM_SCROLL:
        if (!Multi(hwnd))
            return FALSE;
        Scroll(hwnd, e, true, int(wParam), 0);
        return TRUE;
    case EM_GETFIRSTVISIBLELINE:
        return Multi(hwnd) ? e.first_line : 0;
    case EM_LIMITTEXT:
        // Zero sets a limit of 0xFFFF; a larger value is capped at INT_MAX.
        e.limit = wParam ? int(std::min<WPARAM>(wParam, INT_MAX)) : 0xFFFF;
        return 0;
    case EM_GETMODIFY:
        return e.modified;
    case EM_SETMODIFY:
        e.modified = wParam != 0;
        return 0;
    case EM_SETREADONLY:
        if (Window* w = Find(hwnd))
            w->style = wParam ? (w->style | ES_READONLY) : (w->style & ~DWORD(ES_READONLY));
        return TRUE;
    case EM_SETPASSWORDCHAR:
        if (Multi(hwnd))
            return 0;
        e.password = char(wParam);
        if (Window* w = Find(hwnd))
            w->style = wParam ? (w->style | ES_PASSWORD) : (w->style & ~DWORD(ES_PASSWORD));
        // A new password character changes every width, so the whole text is laid out again.
        FullLayout(hwnd, e);
        InvalidateRect(hwnd, nullptr, FALSE);
        PlaceCaret(hwnd, e);
        return 0;
    case EM_GETPASSWORDCHAR:
        return static_cast<unsigned char>(e.password);
    case EM_SETTABSTOPS: {
        if (!Multi(hwnd))
            return FALSE;
        int count = int(wParam);
        const int* stops = reinterpret_cast<const int*>(lParam);
        e.tabs.clear();
        // The old stops are cleared first, so a bad call also leaves the default spacing.
        if (count < 0 || (count > 0 && !stops))
            return FALSE;
        // Dialog units: a quarter of the average character.
        if (count == 1) {
            // A single stop of 16 with an average of 8 gives 32 pixels, repeated by NextTab.
            int step = std::max(1, stops[0] * e.average / 4);
            e.tabs.push_back(step);
        } else {
            for (int i = 0; i < count; ++i)
                e.tabs.push_back(std::max(1, stops[i] * e.average / 4));
            // Several stops are converted to pixels and sorted, since NextTab takes the first stop
            // past the pen.
            std::sort(e.tabs.begin(), e.tabs.end());
        }
        FullLayout(hwnd, e);
        InvalidateRect(hwnd, nullptr, FALSE);
        PlaceCaret(hwnd, e);
        return TRUE;
    }
    case EM_GETRECT:
        if (auto* r = reinterpret_cast<RECT*>(lParam))
            *r = FormatRect(hwnd, e);
        return 0;
    case EM_GETHANDLE:
    case EM_SETHANDLE:
    case EM_FMTLINES:
        // These handle messages do nothing and return 0.
        return 0;
    default:
        break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

} // namespace win16
