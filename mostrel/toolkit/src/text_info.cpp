/*
 * Shows a text as a scrolling list of lines in which marked spans act as selectable links, and
 * returns the number of the chosen link to a modal parent. Update splits the caller's text into
 * lines, reflowing and rewriting blanks in place inside formatted paragraphs, and records for each
 * line its start and how many links come before it. Only one row is ever laid out: FormatLine
 * renders a single line into the one-row cell buffer and refills `items` with that line's link
 * spans. So any use of `items` or `format_line` must come after a FormatLine of the wanted line,
 * and painting, key moves and mouse hits each format lines again. Scrolling piles up pending
 * offsets that Settle spends, and idle events then redraw the highlight and notify the callback.
 */
#include "mostrel/text_info.h"

#include <algorithm>
#include <cstring>

#include "mostrel/events.h"
#include "mostrel/keyboard.h"
#include "mostrel/mouse.h"
#include "mostrel/scroll.h"

namespace mostrel {

namespace {

// Written by Reflow in place of the first blank of a run in justified text; FormatLine widens only
// these and tabs.
constexpr std::uint8_t kSoftBlank = 0xFF;
// Drawn in the last cell of the row when a line is wider than the cell buffer.
constexpr std::uint8_t kCutMark = 177;
// High bit of Item::start, set for links opened by the S-item mark; Start() strips it before the
// value is used as a column.
constexpr std::uint16_t kSItemBit = 0x8000;
// Codes compared with event.key in Keys; Enter (13) and Escape (27) are matched as plain numbers
// there.
constexpr std::uint16_t kKeyHome = 0x147, kKeyEnd = 0x14F, kKeyLeft = 0x14B, kKeyRight = 0x14D,
                        kKeyUp = 0x148, kKeyDown = 0x150, kKeyPgUp = 0x149, kKeyPgDn = 0x151,
                        kKeyCtrlHome = 0x177, kKeyCtrlEnd = 0x175;

// A NUL ends the whole text, while '\n' and '\f' end only a source line.
bool LineEnd(std::uint8_t c) {
    return c == 0 || c == '\n' || c == '\f';
}

// Column of the item's opening mark, without the S-item flag.
int Start(const TextInfo::Item& item) {
    return item.start & ~kSItemBit;
}

// The item of a line nearest to a centre, the first of equals.
int Nearest(const std::vector<TextInfo::Item>& items, int centre) {
    int best = 0;
    for (std::size_t i = 1; i < items.size(); ++i) {
        // Both sides are doubled centres (start plus end), as Centre returns, so no halving is
        // needed; with items spanning 2..6 and 10..14 and a centre of 16, both are 8 away and the
        // first is kept.
        const int d = std::abs(Start(items[i]) + items[i].end - centre);
        if (d < std::abs(Start(items[std::size_t(best)]) + items[std::size_t(best)].end - centre))
            best = int(i);
    }
    return best;
}

} // namespace

// The text is not copied: Update and Reflow write into info_text, so it must stay writable and
// alive for the widget's life.
TextInfo::TextInfo(const char* name, char* info_text, ItemCallback item_callback)
    : Text(name, 0, kDockAll), callback(item_callback), text(info_text) {
    context.class_name = "TextInfo";
}

TextInfo* TextInfoNew(const char* name, char* text, TextInfo::ItemCallback callback) {
    return new TextInfo(name, text, callback);
}

// Every setting has a default when its resource is missing; the current-link colour defaults to
// the normal attribute with its nibbles swapped, e.g. 0x1E becomes 0xE1.
void TextInfo::LoadResources() {
    Text::LoadResources();
    auto char_of = [&](const char* key, std::uint8_t fallback) {
        return RsrFind(&context, nullptr, key, kRsrChar)
                   ? std::uint8_t(RsrChar(&context, nullptr, key))
                   : fallback;
    };
    auto int_of = [&](const char* key, int fallback) {
        return RsrFind(&context, nullptr, key, kRsrInt) ? int(RsrInt(&context, nullptr, key))
                                                        : fallback;
    };
    // Sets the width of the one-row cell buffer, at least 20 and at most 2000 cells, so it caps
    // how much of a line is drawn and measured.
    const int dx = std::max(20, int_of("DX", 0));
    buffer = std::make_unique<CellBuffer>(std::int16_t(std::min(dx, 2000)), 1);
    begin_item = char_of("BeginItem", '<');
    begin_s_item = char_of("BegSItem", 0);
    end_item = char_of("EndItem", '>');
    begin_form = char_of("BeginForm", 0);
    end_form = char_of("EndForm", 0);
    tab_size = char_of("TabSize", 4);
    // A zero tab size would divide by zero in FormatLine's tab stops.
    if (tab_size < 1)
        tab_size = 4;
    ancur = char_of("Ancur", attribute);
    acur = char_of("Acur", std::uint8_t(((attribute & 0x0F) << 4) | (attribute >> 4)));
    apass = char_of("Apass", attribute);
    asnorm = char_of("ASnorm", ancur);
    ascur = char_of("AScur", acur);
    aspass = char_of("ASpass", asnorm);
    ms_cur = char_of("MsCur", mouse_shape);
    ms_ncur = char_of("MsNCur", mouse_shape);
    is_format = char_of("IsFormat", 0);
    act_pass = char_of("ActPass", 0);
    move_x = std::max<std::uint8_t>(1, char_of("MoveX", 1));
    move_y = std::max<std::uint8_t>(1, char_of("MoveY", 1));
    max_item = std::int16_t(std::max(10, int_of("MaxItem", 10)));
    // Links are selectable unless a "NoSence" resource is present.
    items_active = RsrFind(&context, nullptr, "NoSence", kRsrChars) ? 0 : 1;
    on_right = std::uint16_t(int_of("OnRight", 0));
    bar_v = ScrollBindV(this);
    bar_h = ScrollBindH(this);
}

// Recomputes the view size in cells from the pixel rectangle, never below one line or one column,
// since many clamps subtract these sizes.
void TextInfo::Layout(Rect* area) {
    if (!Shown())
        return;
    Text::Layout(area);
    column_offset = std::int16_t(-column);
    row_offset = 0;
    origin_y = 0;
    const int width = rect.x2 - rect.x1 + 1 - origin_x, height = rect.y2 - rect.y1 + 1;
    window_columns = std::int16_t(std::max(1, width / std::max<int>(1, cell_width)));
    window_lines = std::int16_t(std::max(1, height / std::max<int>(1, cell_height)));
}

// Also counts the characters Reflow writes (soft blank, '\r', '\n'), so text already reflowed for
// one width is taken as blanks again when a later Update reflows it at another width.
bool TextInfo::Blank(std::uint8_t c) const {
    return c == ' ' || c == '\t' || c == '\r' || c == kSoftBlank || c == '\n';
}

// Position of the closing mark that matches an opening mark at p, or 0 when the source line ends
// first; 0 is never a real answer because the close is always past p.
std::uint32_t TextInfo::ItemEnd(std::uint32_t p) const {
    for (std::uint32_t q = p + 1;; ++q) {
        const std::uint8_t c = std::uint8_t(text[q]);
        if (c == end_item)
            return q;
        if (LineEnd(c))
            return 0;
    }
}

// Counts only links whose closing mark is on the same line, resuming after each close, in the same
// way FormatLine and Reflow accept them.
int TextInfo::CountItems(std::uint32_t p) const {
    int n = 0;
    for (; !LineEnd(std::uint8_t(text[p])); ++p)
        if (ItemStart(std::uint8_t(text[p])))
            if (const std::uint32_t e = ItemEnd(p)) {
                ++n;
                p = e;
            }
    return n;
}

// Passes over one unformatted line, noting whether a form mark switches formatting on or off for
// the lines after it.
std::uint32_t TextInfo::PlainLine(std::uint32_t p, std::uint8_t& mode, bool& skip) {
    std::uint8_t next = mode;
    for (; !LineEnd(std::uint8_t(text[p])); ++p) {
        const std::uint8_t c = std::uint8_t(text[p]);
        // A mark set to 0 in the resources is off; the test keeps it from matching.
        if (c != 0 && c == begin_form)
            next = 1;
        else if (c != 0 && c == end_form && next)
            next = 0;
    }
    mode = next;
    skip = true;
    // Steps past the '\n' or '\f' but never past the terminating NUL, so Update's loop sees the
    // end.
    return text[p] ? p + 1 : p;
}

// One reflowed line from p; the start of the next. Blanks and the source's
// line ends inside a paragraph are rewritten: soft blanks, plain blanks, zero
// width returns, and a newline where the line breaks.
std::uint32_t TextInfo::Reflow(std::uint32_t p, std::uint8_t& mode, bool& skip,
                               std::uint8_t& reflowed) {
    // One column is held back; with 40 columns a line breaks once its content would pass 39.
    const int width = std::max(1, window_columns - 1);
    int col = 0;
    std::int64_t last_blank = -1;
    bool end_form_seen = false, in_run = false;
    skip = false;
    for (std::uint32_t q = p;;) {
        const std::uint8_t c = std::uint8_t(text[q]);
        // A '\n' counts as a blank unless it directly follows an end-form mark, so source line
        // breaks inside a paragraph are joined; NUL and '\f' always end it.
        if (c == 0 || c == '\f' || (c == '\n' && end_form_seen)) {
            // A paragraph's last line keeps the line end of the source, and
            // the next line starts as after a plain one.
            if (end_form_seen)
                mode = 0;
            skip = end_form_seen || c == '\f';
            return c ? q + 1 : q;
        }
        if (Blank(c)) {
            // The '\r' is drawn with zero width, so the next line starts flush left.
            if (col == 0) {
                text[q] = '\r'; // no blank opens a reflowed line
            } else if (col + 1 > width) {
                text[q] = '\n';
                reflowed = 1;
                return q + 1;
            } else if (is_format == 1) {
                text[q] = char(in_run ? '\r' : kSoftBlank);
                if (!in_run) {
                    ++col;
                    last_blank = q;
                }
            } else {
                text[q] = ' ';
                ++col;
                last_blank = q;
            }
            in_run = col > 0;
            end_form_seen = false;
            ++q;
            continue;
        }
        in_run = false;
        if (Form(c)) {
            end_form_seen = c == end_form;
            ++q;
            continue;
        }
        // A whole link is measured as one word, so a break never falls inside it.
        std::uint32_t e = q;
        if (ItemStart(c))
            if (const std::uint32_t end = ItemEnd(q))
                e = end;
        // A tab counts as one column here though FormatLine expands it to the next tab stop.
        const int w = c == '\t' ? 1 : int(e - q + 1);
        // A word wider than the line with no earlier blank is kept and overflows instead of being
        // split.
        if (col + w > width && last_blank >= 0) {
            text[last_blank] = '\n';
            reflowed = 1;
            return std::uint32_t(last_blank + 1);
        }
        col += w;
        q = e + 1;
    }
}

// Rebuilds the line table from the text, then clamps the view and selection to the new sizes and
// redraws everything.
void TextInfo::Update() {
    lines.clear();
    total_items = 0;
    format_line = -1;
    if (text != nullptr) {
        std::uint8_t mode = is_format;
        bool skip = true;
        for (std::uint32_t p = 0; text[p];) {
            // After a paragraph or plain line, leading blanks and form marks are skipped, and
            // those marks switch formatting for the line that follows.
            if (skip) {
                for (std::uint8_t c; (c = std::uint8_t(text[p])) == ' ' || c == '\t' || Form(c);
                     ++p) {
                    if (c == begin_form)
                        mode = 1;
                    else if (c == end_form)
                        mode = 0;
                }
                if (!text[p])
                    break;
            }
            // items_before is the total of links on all earlier lines; TextInfoShowItem searches
            // on it and CurrentNumber adds to it.
            Line line{p, total_items, 0};
            std::uint32_t next = 0;
            if (mode) {
                // Reflow is entered with mode reset to is_format and may clear it when the
                // paragraph ends.
                mode = is_format;
                next = Reflow(p, mode, skip, line.reflowed);
            } else {
                next = PlainLine(p, mode, skip);
            }
            lines.push_back(line);
            total_items += CountItems(p);
            p = next;
            // Line numbers are kept in 16-bit fields, so the table stops at 32767 lines.
            if (lines.size() >= 0x7FFF)
                break;
        }
    }
    // Formats every line once to find the widest, which sets the horizontal scroll range; widths
    // past the buffer are counted as the buffer width.
    text_width = 0;
    for (int l = 0; l < LineCount(); ++l)
        text_width = std::int16_t(
            std::max(text_width, std::int16_t(std::min<int>(FormatLine(l), buffer->width()))));
    current_line = std::int16_t(std::clamp<int>(current_line, 0, std::max(0, LineCount() - 1)));
    if (current_item >= 0) {
        FormatLine(current_line);
        if (current_item >= int(items.size()))
            current_item = items.empty() ? -1 : 0;
    }
    highlight_drawn = 0;
    pending_v = pending_h = 0;
    // The top line may run one past LineCount - window_lines, leaving one blank row, to match the
    // vertical bar range of LineCount + 1.
    top_line =
        std::int16_t(std::clamp<int>(top_line, 0, std::max(0, LineCount() - window_lines + 1)));
    column = std::int16_t(std::clamp<int>(column, 0, std::max(0, text_width - window_columns)));
    column_offset = std::int16_t(-column);
    SetBars();
    WinInvalidate(this, nullptr);
}

// Renders one line into the cell buffer's single row and fills `items` with its links; returns the
// line's full width in columns, which can exceed the buffer.
int TextInfo::FormatLine(int line) {
    items.clear();
    format_line = std::int16_t(line);
    if (!buffer || !buffer->cells())
        return 0;
    CellBuffer& cells = *buffer;
    // The row is cleared first so an out-of-range line shows as blank and leaves `items` empty.
    const Rect row{0, 0, std::int16_t(cells.width() - 1), 0};
    CellFill(cells, attribute, ' ', &row);
    if (line < 0 || line >= LineCount() || text == nullptr)
        return 0;
    const std::uint32_t start = lines[std::size_t(line)].start;
    std::uint32_t end = start;
    while (!LineEnd(std::uint8_t(text[end])))
        ++end;
    // Cell widths, before the justification.
    std::vector<int> widths(end - start);
    int col = 0;
    bool soft = false;
    for (std::uint32_t q = start; q < end; ++q) {
        const std::uint8_t c = std::uint8_t(text[q]);
        int w = 1;
        // Tabs go to the next stop: with a tab size of 4 at column 6 the tab takes 2 cells.
        if (c == '\t')
            w = tab_size - col % tab_size;
        else if (c == '\r' || Form(c))
            w = 0;
        // A plain blank opening a line of plain-blank paragraphs takes no
        // cell; a letter there is text and shows.
        if (is_format == 2 && q == start && c == ' ')
            w = 0;
        soft = soft || c == kSoftBlank;
        widths[q - start] = w;
        col += w;
    }
    // Blanks left at the end of a reflowed line take no room.
    for (std::uint32_t q = end; q > start; --q) {
        const std::uint8_t c = std::uint8_t(text[q - 1]);
        if (c != kSoftBlank && c != '\r')
            break;
        col -= widths[q - 1 - start];
        widths[q - 1 - start] = 0;
    }
    // Justified lines end at the width the reflow breaks at: a line only one
    // column short is widened too, so that a paragraph's right edge is even.
    if (is_format == 1 && lines[std::size_t(line)].reflowed && soft && col < window_columns - 1) {
        auto letters = [&](std::int64_t q, int step) {
            int n = 0;
            for (; q >= std::int64_t(start) && q < std::int64_t(end) &&
                   !Blank(std::uint8_t(text[q])) && !Form(std::uint8_t(text[q]));
                 q += step)
                ++n;
            return n;
        };
        // Each missing column goes to the soft blank or tab with the highest score, the letters on
        // both sides plus its width, times 300, divided by its width, later blanks winning ties.
        // Between "a", "bb" and "ccc" the second blank scores 1800 and the first 1200; after one
        // widening the second drops to 1050, so the next column goes to the first.
        for (int missing = window_columns - 1 - col; missing > 0; --missing, ++col) {
            std::int64_t best = -1, best_score = -1;
            for (std::uint32_t q = start; q < end; ++q) {
                const std::uint8_t c = std::uint8_t(text[q]);
                const int w = widths[q - start];
                if ((c != kSoftBlank && c != '\t') || w <= 0)
                    continue;
                const std::int64_t score =
                    std::int64_t(letters(std::int64_t(q) - 1, -1) + letters(q + 1, 1) + w) * 300 /
                    w;
                if (score >= best_score) {
                    best_score = score;
                    best = q;
                }
            }
            if (best < 0)
                break;
            ++widths[std::size_t(best - start)];
        }
    }
    col = 0;
    std::int64_t item_start = -1;
    bool s_item = false;
    std::uint32_t item_end = 0;
    for (std::uint32_t q = start; q < end; ++q) {
        const std::uint8_t c = std::uint8_t(text[q]);
        const int w = widths[q - start];
        // The opening mark takes its cell but is never written, so it shows as the fill blank
        // under the link's colour.
        if (item_start < 0 && ItemStart(c)) {
            if (const std::uint32_t e = ItemEnd(q)) {
                item_start = col;
                item_end = e;
                s_item = c == begin_s_item && c != begin_item;
                col += w;
                continue;
            }
        }
        // The recorded end is the closing mark's column, so the span runs from mark to mark
        // inclusive; links beyond max_item are dropped from `items` though Update still counts
        // them.
        if (item_start >= 0 && q == item_end) {
            if (int(items.size()) < max_item)
                // A start past 15 bits lies far beyond any row; kept below
                // the S-item bit so that it does not read as one.
                items.push_back(Item{std::uint16_t(std::min<std::int64_t>(item_start, 0x7FFF) |
                                                   (s_item ? kSItemBit : 0)),
                                     std::uint16_t(std::min(col, 0x7FFF))});
            item_start = -1;
            col += w;
            continue;
        }
        // Only visible characters inside the buffer are written; soft blanks, returns, form marks
        // and tabs stay as fill.
        if (w > 0 && c != '\t' && c != kSoftBlank && c != '\r' && !Form(c) && col < cells.width()) {
            const char one[2] = {char(c), 0};
            CellWrite(cells, col, 0, one, attribute, 1);
        }
        col += w;
    }
    // Links are coloured after the text; the current one gets the current colours only while the
    // highlight is drawn, otherwise it looks like any other link.
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        const bool s = item.start & kSItemBit;
        std::uint8_t a = s ? asnorm : ancur;
        if (highlight_drawn && line == current_line && int(i) == current_item && items_active) {
            const bool lit = (parent && parent->Is(kWinActive)) || act_pass;
            a = s ? (lit ? ascur : aspass) : (lit ? acur : apass);
        }
        const Rect span{std::int16_t(Start(item)), 0, std::int16_t(item.end), 0};
        CellAttr(cells, a, &span);
    }
    if (col > cells.width()) {
        const char cut[2] = {char(kCutMark), 0};
        CellWrite(cells, cells.width() - 1, 0, cut, attribute, 1);
    }
    // Callers rely on format_line and items staying set for this line after return.
    return col;
}

// Invalidates the screen row of a line if it is in view; the redraw goes through Paint, which
// formats it again.
void TextInfo::PaintLine(int line) {
    if (!InWindow(line))
        return;
    const std::int16_t row = std::int16_t(line - top_line);
    TextInvalidateCells(
        *this, Rect{std::int16_t(column), row, std::int16_t(column + window_columns), row});
}

// Each text row is drawn separately: its line is formatted into the one-row buffer and row_offset
// tells Text::Paint which screen row it lands on.
void TextInfo::Paint(const Rect& area, int mode, Window* child) {
    if (!buffer)
        return;
    const int h = std::max<int>(1, cell_height);
    const int shown_lines = (rect.y2 - rect.y1 + 1 + h - 1) / h;
    for (int i = 0; i < shown_lines; ++i) {
        const Rect band{area.x1, std::int16_t(std::max<int>(area.y1, origin_y + i * h)), area.x2,
                        std::int16_t(std::min<int>(area.y2, origin_y + (i + 1) * h - 1))};
        if (band.empty())
            continue;
        // This overwrites `items`, so after painting they belong to the last row drawn.
        FormatLine(top_line + i);
        row_offset = std::int16_t(i);
        Text::Paint(band, mode, child);
    }
    row_offset = 0;
}

// Number of the current link across the whole text, counting from 0 at the first link of the first
// line.
int TextInfo::CurrentNumber() const {
    if (current_item < 0 || current_line < 0 || current_line >= LineCount())
        return -1;
    return lines[std::size_t(current_line)].items_before + current_item;
}

// Returns twice the centre column of the current link, or twice the left view column when the
// formatted line is not the current one or has no current link.
int TextInfo::Centre() const {
    if (current_item < 0 || format_line != current_line || current_item >= int(items.size()))
        return 2 * column;
    const Item& item = items[std::size_t(current_item)];
    return Start(item) + item.end;
}

// A link counts as visible only when both marks are inside the view's columns.
bool TextInfo::ItemVisible(const Item& item) const {
    return Start(item) >= column && item.end < column + window_columns;
}

// Changes only the current line, by repainting it with the new highlight state.
void TextInfo::Highlight(bool on) {
    if (bool(highlight_drawn) == on)
        return;
    highlight_drawn = on;
    PaintLine(current_line);
}

// Removes the old highlight before moving; the new one is drawn on a later idle event, and
// clearing `told` makes that idle pass tell the callback again.
void TextInfo::SelectOnLine(int line, int index) {
    if (line == current_line && index == current_item)
        return;
    Highlight(false);
    current_line = std::int16_t(line);
    current_item = std::int16_t(index);
    told = 0;
}

// Keeps a current link in view after scrolling by choosing, on the first line in view that has
// links, the one nearest the old link's column.
void TextInfo::ChooseAgain(bool downwards) {
    if (!items_active)
        return;
    FormatLine(current_line);
    const int centre = Centre();
    // When the current line is out of view the search starts at the top or near the bottom of the
    // window, depending on direction.
    int line = InWindow(current_line) ? current_line
                                      : (downwards ? top_line : top_line + window_lines - 2);
    for (; InWindow(line) && line < LineCount(); line += downwards ? 1 : -1) {
        FormatLine(line);
        if (!items.empty()) {
            SelectOnLine(line, Nearest(items, centre));
            return;
        }
    }
}

// The vertical range is one more than the line count, matching the extra row allowed in the
// top-line clamps.
void TextInfo::SetBars() {
    if (bar_v)
        ScrollSetV(bar_v, std::uint32_t(LineCount() + 1), std::uint32_t(top_line),
                   std::uint32_t(window_lines));
    if (bar_h)
        ScrollSetH(bar_h, std::uint32_t(std::max<int>(1, text_width)), std::uint32_t(column),
                   std::uint32_t(window_columns));
}

// Clamps first, so the pending deltas hold only the distance really moved; Settle spends them at
// once.
void TextInfo::ScrollTo(int top, int col) {
    top = std::clamp(top, 0, std::max(0, LineCount() - window_lines + 1));
    col = std::clamp(col, 0, std::max(0, text_width - window_columns));
    pending_v += top - top_line;
    pending_h += col - column;
    top_line = std::int16_t(top);
    column = std::int16_t(col);
    column_offset = std::int16_t(-column);
    Settle();
    SetBars();
}

// Moves the pixels of a short vertical scroll and paints what it uncovers;
// anything else is painted anew.
void TextInfo::Settle() {
    const int d = pending_v, dh = pending_h;
    pending_v = pending_h = 0;
    if (d == 0 && dh == 0)
        return;
    const bool wasDrawn = highlight_drawn;
    if (dh == 0 && std::abs(d) < window_lines) {
        const Rect cells{std::int16_t(column), 0, std::int16_t(column + window_columns - 1),
                         std::int16_t(window_lines - 1)};
        if (TextScrollV(*this, cells, -d)) {
            // Only the rows the move uncovers are repainted; with 20 lines in view and d = 3 those
            // are rows 17 to 20.
            const int from = d > 0 ? window_lines - d : 0, to = d > 0 ? window_lines : -d - 1;
            TextInvalidateCells(*this,
                                Rect{std::int16_t(column), std::int16_t(from),
                                     std::int16_t(column + window_columns), std::int16_t(to)});
            return;
        }
    }
    highlight_drawn = wasDrawn;
    WinInvalidate(this, nullptr);
}

// Finds the link under a screen point; hits include the mark cells, and on success `items` hold
// the line found.
bool TextInfo::ItemAt(Point screen, int& line, int& index) {
    const Point cell = TextPointToCell(*this, screen);
    Rect own = rect;
    WinRectToScreen(parent, own);
    if (screen.x < own.x1 || screen.x > own.x2 || screen.y < own.y1 || screen.y > own.y2)
        return false;
    line = top_line + cell.y;
    if (cell.y < 0 || line >= LineCount())
        return false;
    FormatLine(line);
    for (std::size_t i = 0; i < items.size(); ++i)
        if (cell.x >= Start(items[i]) && cell.x <= items[i].end) {
            index = int(i);
            return true;
        }
    return false;
}

// Ends the parent's modal loop only if one is running, and consumes the event only then; the
// result is stored either way.
void TextInfo::EndModal(Event& event, int result) {
    if (parent == nullptr)
        return;
    parent->modal_result = std::int16_t(result);
    if (parent->Has(kCtlModal)) {
        parent->control_flags = std::uint16_t(parent->control_flags & ~kCtlModal);
        event.consumed = 1;
    }
}

void TextInfo::Keys(Event& event) {
    const int lines_count = LineCount();
    switch (event.key) {
    case 13:
        // A text without links is closed by Enter with -1.
        if (total_items == 0) {
            EndModal(event, -1);
            return;
        }
        // With links but none shown as current, Enter chooses nothing.
        if (current_item < 0)
            return;
        FormatLine(current_line);
        // Enter accepts the current link only while its line is in view and the whole link is
        // visible; with links inactive the dialog still ends, with -1.
        if (InWindow(current_line) && current_item < int(items.size()) &&
            ItemVisible(items[std::size_t(current_item)]))
            EndModal(event, items_active ? CurrentNumber() : -1);
        return;
    case 27:
        EndModal(event, -1);
        return;
    case kKeyHome:
    case kKeyEnd:
        // Scrolls to the left or right edge, then moves to the first or last link on the current
        // line if that line is in view.
        ScrollTo(top_line, event.key == kKeyHome ? 0 : text_width);
        FormatLine(current_line);
        if (items_active && !items.empty() && InWindow(current_line))
            SelectOnLine(current_line, event.key == kKeyHome ? 0 : int(items.size()) - 1);
        break;
    case kKeyLeft:
    case kKeyRight: {
        const int step = event.key == kKeyLeft ? -1 : 1;
        FormatLine(current_line);
        const int next = current_item + step;
        // Moves to the next link on the line only if it is already visible; otherwise the view
        // scrolls by move_x columns instead.
        if (items_active && current_item >= 0 && InWindow(current_line) && next >= 0 &&
            next < int(items.size()) && ItemVisible(items[std::size_t(next)]))
            SelectOnLine(current_line, next);
        else
            ScrollTo(top_line, column + step * move_x);
        break;
    }
    case kKeyUp:
    case kKeyDown: {
        const int step = event.key == kKeyUp ? -1 : 1;
        if (items_active && InWindow(current_line)) {
            FormatLine(current_line);
            const int centre = Centre();
            // Looks only at lines already in view for a link near the current column; only when
            // none is found does the view scroll by move_y lines and a link get chosen again.
            for (int line = current_line + step; InWindow(line) && line < lines_count && line >= 0;
                 line += step) {
                FormatLine(line);
                if (!items.empty()) {
                    SelectOnLine(line, Nearest(items, centre));
                    event.consumed = 1;
                    return;
                }
            }
        }
        // The search in ChooseAgain runs downward from the top when the view moved up, and upward
        // from near the bottom when it moved down.
        ScrollTo(top_line + step * move_y, column);
        ChooseAgain(step < 0);
        break;
    }
    case kKeyPgUp:
    case kKeyPgDn: {
        const int step = event.key == kKeyPgUp ? -1 : 1;
        ScrollTo(top_line + step * std::max(1, window_lines - 1), column);
        ChooseAgain(step < 0);
        break;
    }
    case kKeyCtrlHome:
        ScrollTo(0, column);
        ChooseAgain(true);
        break;
    case kKeyCtrlEnd:
        ScrollTo(lines_count, column);
        ChooseAgain(false);
        break;
    default:
        return;
    }
    event.consumed = 1;
}

// Scrolls while a button is held and the pointer is outside the view, one line or column for each
// idle event, until release or kEvStateBack.
void TextInfo::Drag(Point press) {
    CursorPush();
    // The loop starts as if the pointer had just arrived at the press point.
    Event shape{};
    shape.type = kEvMouseShape;
    shape.x = press.x;
    shape.y = press.y;
    Mouse(shape);
    // Mouse moves update the pointer shape and select links passed with a button down; idle events
    // drive the edge scrolling.
    for (;;) {
        Event e;
        EventGet(e);
        if (e.type == kEvMouseUp || e.type == kEvStateBack)
            break;
        if (e.type == kEvMouseShape) {
            Mouse(e);
        } else if (e.type == kEvNone) {
            int x = 0, y = 0, buttons = 0;
            MouseRead(&x, &y, &buttons);
            Rect own = rect;
            WinRectToScreen(parent, own);
            const int dy = y < own.y1 ? -1 : y > own.y2 ? 1 : 0;
            const int dx = x < own.x1 ? -1 : x > own.x2 ? 1 : 0;
            if (dx != 0 || dy != 0) {
                ScrollTo(top_line + dy, column + dx);
                // A link scrolled away is replaced by one still shown.
                if (dy != 0 && !InWindow(current_line))
                    ChooseAgain(dy < 0);
            }
        }
    }
    CursorPop();
}

// A point counts as over a link only while links are selectable; otherwise no mouse action changes
// the selection.
void TextInfo::Mouse(Event& event) {
    int line = 0, index = 0;
    const bool over = ItemAt({event.x, event.y}, line, index) && items_active;
    const bool current = over && line == current_line && index == current_item;
    switch (event.type) {
    case kEvMouseShape: {
        // Moving over links with a button down selects them as the pointer passes.
        MouseShape(over ? (current ? ms_cur : ms_ncur) : mouse_shape);
        int x = 0, y = 0, buttons = 0;
        MouseRead(&x, &y, &buttons);
        if (over && !current && buttons != 0)
            SelectOnLine(line, index);
        event.consumed = 1;
        return;
    }
    case kEvMouseDown:
        // Button 1 only selects; any other button also queues the key set by OnRight for the key
        // handler to take.
        if (over && event.button == 1) {
            SelectOnLine(line, index);
            event.consumed = 1;
        } else if (over) {
            SelectOnLine(line, index);
            KeyPushBack(on_right);
            event.consumed = 1;
        }
        return;
    // A double click queues Enter, so the link is accepted through the same path as the keyboard.
    case kEvDoubleClick:
        if (over) {
            SelectOnLine(line, index);
            KeyPushBack(13);
            event.consumed = 1;
        }
        return;
    case kEvMouseHeld:
        // Dragging is started only when the text is larger than the view in at least one
        // direction.
        if (event.button == 1 && (text_width > window_columns || LineCount() > window_lines)) {
            Drag({event.x, event.y});
            event.consumed = 1;
        }
        return;
    default:
        return;
    }
}

// Events already consumed, a hidden widget, or one without a cell buffer from LoadResources are
// ignored.
void TextInfo::HandleEvent(Event& event) {
    if (event.consumed || !Shown() || !buffer)
        return;
    switch (event.type) {
    // The parent's result is -1 until a link is accepted, so a dialog closed another way reports
    // none.
    case kEvModalBegin:
        if (parent)
            parent->modal_result = -1;
        return;
    case kEvKey:
        Keys(event);
        return;
    case kEvScroll:
    case kEvScrollEnd: {
        std::uint32_t range = 0, position = 0, page = 0;
        // The vertical bar is followed while it moves, the horizontal one only when it is
        // released; positions are capped to fit 16 bits.
        if (event.type == kEvScroll && bar_v) {
            ScrollGetV(bar_v, &range, &position, &page);
            const bool up = int(position) < top_line;
            ScrollTo(int(std::min<std::uint32_t>(position, 0x7FFF)), column);
            if (!InWindow(current_line))
                ChooseAgain(up);
        } else if (event.type == kEvScrollEnd && bar_h) {
            ScrollGetH(bar_h, &range, &position, &page);
            ScrollTo(top_line, int(std::min<std::uint32_t>(position, 0x7FFF)));
        }
        event.consumed = 1;
        return;
    }
    // Idle work is done one step per event in this order: settle a pending scroll, draw the
    // highlight, then notify the callback; the event is consumed only when a step ran.
    case kEvNone:
        if (pending_v || pending_h) {
            Settle();
        } else if (!highlight_drawn && current_item >= 0 && items_active) {
            Highlight(true);
        } else if (!told && current_item >= 0 && callback) {
            // A callback returning 0 leaves `told` clear, so it is called again on the next idle
            // event.
            told = std::uint8_t(callback(*this, CurrentNumber(), 0));
            if (!told)
                return;
        } else {
            return;
        }
        event.consumed = 1;
        return;
    default:
        Mouse(event);
        return;
    }
}

// The highlight is hidden around the base call and restored after it; the same is done in the
// three handlers below.
void TextInfo::OwnerActivated() {
    const bool on = highlight_drawn;
    Highlight(false);
    Text::OwnerActivated();
    Highlight(on);
}

void TextInfo::OwnerDeactivated() {
    const bool on = highlight_drawn;
    Highlight(false);
    Text::OwnerDeactivated();
    Highlight(on);
}

void TextInfo::Activate() {
    const bool on = highlight_drawn;
    Highlight(false);
    Text::Activate();
    Highlight(on);
}

// Losing focus also finishes any pending scroll and tells the callback about the current link,
// with 1 in place of the idle call's 0.
void TextInfo::Deactivate() {
    const bool on = highlight_drawn;
    Highlight(false);
    Text::Deactivate();
    Highlight(on);
    Settle();
    if (callback && current_item >= 0)
        told = std::uint8_t(callback(*this, CurrentNumber(), 1));
}

// Captures the view in a form TextInfoSetPos can restore after the text or its layout change.
void TextInfoGetPos(TextInfo& v, TextInfoPos& pos) {
    pos = TextInfoPos{v.top_line, v.current_line, v.current_item, v.column};
}

// Restores a saved view: a negative top keeps the present top line, and every value is clamped to
// the current text.
void TextInfoSetPos(TextInfo& v, const TextInfoPos& pos) {
    v.highlight_drawn = 0;
    const int lines = v.LineCount();
    int top = pos.top < 0 ? v.top_line : pos.top;
    top = std::clamp(top, 0, std::max(0, lines - v.window_lines));
    v.current_line = std::int16_t(std::clamp<int>(pos.line, 0, std::max(0, lines - 1)));
    v.FormatLine(v.current_line);
    // An item index no longer on the line falls back to the line's first link, or to none when it
    // has no links.
    v.current_item = std::int16_t(pos.item >= 0 && pos.item < int(v.items.size()) ? pos.item
                                  : v.items.empty()                               ? -1
                                                                                  : 0);
    if (v.current_line < top || v.current_line >= top + v.window_lines)
        top =
            std::clamp(v.current_line - v.window_lines / 2, 0, std::max(0, lines - v.window_lines));
    v.top_line = std::int16_t(top);
    v.column =
        std::int16_t(std::clamp<int>(pos.column, 0, std::max(0, v.text_width - v.window_columns)));
    v.column_offset = std::int16_t(-v.column);
    v.told = 0;
    v.SetBars();
    WinInvalidate(&v, nullptr);
}

// Selects and scrolls to link number `item` and draws its highlight at once.
void TextInfoShowItem(TextInfo& v, int item) {
    if (item < 0 || item >= v.total_items)
        return;
    const auto it =
        std::upper_bound(v.lines.begin(), v.lines.end(), item,
                         [](int n, const TextInfo::Line& l) { return n < l.items_before; });
    const int line = int(it - v.lines.begin()) - 1;
    // Lines without items share their count with the next line: the last
    // line whose count is not above the item holds it.
    TextInfoPos pos{-1, std::int16_t(line),
                    std::int16_t(item - v.lines[std::size_t(line)].items_before), v.column};
    TextInfoSetPos(v, pos);
    v.highlight_drawn = 1;
    v.PaintLine(v.current_line);
}

int TextInfoCurrent(const TextInfo& v) {
    return v.CurrentNumber();
}

// Works only for a link on the line formatted last, since `items` hold that line alone.
bool TextInfoItemText(TextInfo& v, char* out, int item) {
    if (v.format_line < 0 || v.format_line >= v.LineCount() || !v.buffer)
        return false;
    const int index = item - v.lines[std::size_t(v.format_line)].items_before;
    if (index < 0 || index >= int(v.items.size()))
        return false;
    const TextInfo::Item& it = v.items[std::size_t(index)];
    // Copies the characters between the two marks, cut at the buffer width; `out` needs room for
    // that many plus the NUL.
    const int from = Start(it) + 1,
              n = std::max(0, std::min<int>(it.end, v.buffer->width()) - from);
    CellRead(*v.buffer, from, 0, out, n);
    out[n] = 0;
    return true;
}

} // namespace mostrel
