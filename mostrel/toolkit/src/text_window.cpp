/*
 * Shows a CellBuffer of character and attribute byte pairs as a grid of fixed-size cells inside a
 * window. LoadResources sizes the buffer and the cells from resources. Layout then places the
 * window, docked to an edge of the parent's area or by its own region, and sets the pixel origin
 * and column offset that every cell-to-screen conversion here adds. The fill, invalidate and
 * scroll helpers take cell rectangles and go through those conversions. Paint draws each row as
 * runs of cells that share an attribute: the high nibble is the background and the low one the
 * foreground.
 */
#include "mostrel/text_window.h"

#include <algorithm>

#include "mostrel/display.h"
#include "mostrel/font.h"

namespace mostrel {

namespace {

// Rounds toward minus infinity, so a pixel left of or above the origin falls in cell -1 and not 0:
// FloorDiv(-1, 8) is -((1 + 7) / 8) = -1. The divisor is a cell size, which after LoadResources is
// at least 8 wide and at least 1 high.
int FloorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

Point ScreenOrigin(const Text& text) {
    // The rect is in the parent's coordinates, so it goes to screen through the parent; Layout's
    // origin_x and origin_y are added after.
    Point p{text.rect.x1, text.rect.y1};
    WinPointToScreen(text.parent, p);
    return {std::int16_t(p.x + text.origin_x), std::int16_t(p.y + text.origin_y)};
}

} // namespace

Text::Text(const char* name, std::uint16_t window_flags, std::uint8_t place)
    : Window(name, window_flags), placement(place) {
    context.class_name = "Text";
}

void Text::LoadResources() {
    Window::LoadResources();
    auto int_of = [&](const char* key, int fallback) {
        return RsrFind(&context, nullptr, key, kRsrInt) ? RsrInt(&context, nullptr, key) : fallback;
    };
    // A buffer made before this call, as Title makes one, is kept; otherwise one is made only when
    // DX and DY are both positive.
    if (!buffer) {
        const int dx = int_of("DX", 0), dy = int_of("DY", 0);
        if (dx > 0 && dy > 0)
            buffer = std::make_unique<CellBuffer>(std::int16_t(dx), std::int16_t(dy));
    }
    if (RsrFind(&context, nullptr, "Anorm", kRsrChar))
        attribute = std::uint8_t(RsrChar(&context, nullptr, "Anorm"));
    // Unlike a plain window's, a text's hot key is taken as read: a missing or
    // zero "HotKey" clears it.
    hot_key = std::uint16_t(RsrInt(&context, nullptr, "HotKey"));
    // Sizes beyond a byte or below zero are not cell sizes: keep the defaults.
    auto size_of = [&](const char* key, std::uint8_t current) {
        const int v = int_of(key, current);
        return std::uint8_t(v >= 0 && v <= 255 ? v : current);
    };
    // Widths below 8 are raised to 8 and the gap is held to the cell height, so the font height
    // below is never negative: Ysize 16 with Ydelta 2 gives 14.
    cell_height = size_of("Ysize", cell_height);
    cell_width = std::max<std::uint8_t>(8, size_of("Xsize", cell_width));
    gap = std::min(size_of("Ydelta", gap), cell_height);
    int height = cell_height - gap;
    font = FontChoose(&context, height);
    // The cell height is rebuilt from the font height and the gap, kept within a byte and at least
    // 1.
    cell_height = std::uint8_t(std::clamp(height + gap, 1, 255));
    // Every cell starts as a blank in the window's attribute.
    if (buffer)
        CellFill(*buffer, attribute, ' ', nullptr);
}

void Text::Destroy(int destroy_flags) {
    // The buffer goes first, as Window::Destroy may delete this object.
    buffer.reset();
    Window::Destroy(destroy_flags);
}

void Text::Layout(Rect* inner) {
    if (!Shown() || parent == nullptr)
        return;
    // Rows are never offset here; vertical placement is done in pixels through origin_y.
    column_offset = row_offset = 0;
    const int bw = buffer ? buffer->width() : 0, bh = buffer ? buffer->height() : 0;
    const int pixel_w = bw * cell_width, pixel_h = bh * cell_height;
    // Without a dock bit the window takes its place from its region. When docked, it starts from
    // the area given, or from a copy of the parent's inner rect, and cuts its strip from that area
    // so later siblings get the rest.
    const std::uint8_t dock = placement & kDockAll;
    if (dock == 0) {
        Window::Layout(inner);
    } else {
        Rect local = parent->inner;
        Rect& area = inner ? *inner : local;
        rect = area;
        if (dock == kDockAll) {
            // Docked on all sides, it takes the whole area and leaves an empty one (x2 = x1 - 1).
            area = Rect{area.x1, area.y1, std::int16_t(area.x1 - 1), area.y1};
        } else if (dock & kDockTop) {
            rect.y2 = std::int16_t(std::min<int>(area.y2, area.y1 + pixel_h - 1));
            area.y1 = std::int16_t(rect.y2 + 1);
        } else if (dock & kDockBottom) {
            rect.y1 = std::int16_t(std::max<int>(area.y1, area.y2 - pixel_h + 1));
            area.y2 = std::int16_t(rect.y1 - 1);
        } else if (dock & kDockLeft) {
            rect.x2 = std::int16_t(std::min<int>(area.x2, area.x1 + pixel_w - 1));
            area.x1 = std::int16_t(rect.x2 + 1);
        } else if (dock & kDockRight) {
            rect.x1 = std::int16_t(std::max<int>(area.x1, area.x2 - pixel_w + 1));
            area.x2 = std::int16_t(rect.x1 - 1);
        }
    }
    Point left{rect.x1, rect.y1};
    WinPointToScreen(parent, left);
    // This is the pixel count from the window's left edge to the next screen multiple of the cell
    // width, so cells line up on a screen-wide grid. A left edge at screen x 13 with 8-pixel cells
    // gives 3, so cells start at 16; an edge at 16 gives 0.
    origin_x = std::int16_t((cell_width - left.x % cell_width) % cell_width);
    const int width = rect.x2 - rect.x1 + 1, height = rect.y2 - rect.y1 + 1;
    // Whole columns free beside the buffer, which the kCells bits push left or right, or centre by
    // default. Width 200, origin 3, 8-pixel cells and a 20-column buffer give 197 / 8 - 20 = 4
    // spare and an offset of 2.
    const int spare_columns = std::max(0, (width - origin_x) / cell_width - bw);
    column_offset = std::int16_t(placement & kCellsLeft    ? 0
                                 : placement & kCellsRight ? spare_columns
                                                           : spare_columns / 2);
    // Vertical spare room is counted in pixels, so origin_y can place the rows at any pixel.
    const int spare_rows = std::max(0, height - pixel_h);
    origin_y = std::int16_t(placement & kCellsTop      ? 0
                            : placement & kCellsBottom ? spare_rows
                                                       : spare_rows / 2);
}

Rect TextCellsToScreen(const Text& text, Rect c) {
    const Point o = ScreenOrigin(text);
    // Cell rectangles are inclusive, so x2 maps to the last pixel of its cell. Origin x 16, offset
    // 2, 8-pixel cells and columns 0 to 1 give screen x 32 to 47.
    const int x1 = c.x1 + text.column_offset, x2 = c.x2 + text.column_offset;
    const int y1 = c.y1 + text.row_offset, y2 = c.y2 + text.row_offset;
    return Rect{std::int16_t(o.x + x1 * text.cell_width), std::int16_t(o.y + y1 * text.cell_height),
                std::int16_t(o.x + text.cell_width * (x2 + 1) - 1),
                std::int16_t(o.y + text.cell_height * (y2 + 1) - 1)};
}

Rect TextScreenToCells(const Text& text, Rect s) {
    // Without a buffer the answer is empty; otherwise it is clipped to the buffer, so it may come
    // out empty too.
    if (!text.buffer)
        return Rect{0, 0, -1, 0};
    const Point o = ScreenOrigin(text);
    Rect c{std::int16_t(FloorDiv(s.x1 - o.x, text.cell_width) - text.column_offset),
           std::int16_t(FloorDiv(s.y1 - o.y, text.cell_height) - text.row_offset),
           std::int16_t(FloorDiv(s.x2 - o.x, text.cell_width) - text.column_offset),
           std::int16_t(FloorDiv(s.y2 - o.y, text.cell_height) - text.row_offset)};
    return RectIntersect(c, Rect{0, 0, std::int16_t(text.buffer->width() - 1),
                                 std::int16_t(text.buffer->height() - 1)});
}

Point TextCellToPoint(const Text& text, Point cell) {
    const Rect r = TextCellsToScreen(text, Rect{cell.x, cell.y, cell.x, cell.y});
    return {r.x1, r.y1};
}

Point TextPointToCell(const Text& text, Point screen) {
    // Unlike TextScreenToCells, the cell is not clipped to the buffer and may lie outside it.
    const Point o = ScreenOrigin(text);
    return {std::int16_t(FloorDiv(screen.x - o.x, text.cell_width) - text.column_offset),
            std::int16_t(FloorDiv(screen.y - o.y, text.cell_height) - text.row_offset)};
}

void TextInvalidateCells(Text& text, const Rect& cells) {
    // The rect is compared with the window's rect in the parent's coordinates; nothing is
    // invalidated when no part of the cells lies on the window.
    Rect r = TextCellsToScreen(text, cells);
    WinRectFromScreen(text.parent, r);
    r = RectIntersect(r, text.rect);
    if (!r.empty())
        WinInvalidate(&text, &r);
}

void TextFillCells(Text& text, const Rect& cells, int colour, bool outset, const Rect* clip) {
    // Called outside painting too: draw only where the window shows.
    Rect visible = WinArea(&text);
    if (!WinClip(&text, visible))
        return;
    Rect r = TextCellsToScreen(text, cells);
    // Outset grows the fill by one pixel on each side, and only then is the extra clip applied.
    if (outset) {
        r = Rect{std::int16_t(r.x1 - 1), std::int16_t(r.y1 - 1), std::int16_t(r.x2 + 1),
                 std::int16_t(r.y2 + 1)};
        if (clip)
            visible = RectIntersect(visible, *clip);
    } else {
        // When not outset, the top pixel row stays clear if there is a gap. The bottom row stays
        // clear if the cell has room beyond the gap: 9 pixels under a height of 14, else 15.
        // Height 16 with gap 1 gives 16 >= 16, so the bottom is trimmed.
        if (text.gap != 0)
            ++r.y1;
        const int room = text.cell_height < 14 ? 9 : 15;
        if (text.cell_height >= text.gap + room)
            --r.y2;
    }
    // The port's clip is set only for this fill and put back after, so a paint in progress keeps
    // its own.
    const Rect saved = text.port.clip;
    const std::uint16_t saved_empty = text.port.clip_empty;
    PortClip(text.port, visible);
    text.port.Begin();
    text.port.FillRect(r, colour);
    text.port.End();
    text.port.clip = saved;
    text.port.clip_empty = saved_empty;
}

namespace {

// The cells' screen rectangle when the owner is active and all of it shows.
bool ScrollableCells(const Text& text, const Rect& cells, Rect& screen) {
    if (text.parent == nullptr || !text.parent->Is(kWinActive))
        return false;
    screen = TextCellsToScreen(text, cells);
    Rect visible = WinArea(&text);
    return WinClip(&text, visible) && RectIntersect(screen, visible) == screen;
}

} // namespace

bool TextScrollV(Text& text, const Rect& cells, int rows) {
    Rect screen;
    // The distance in pixels is rows times the cell height, and the uncovered part takes the
    // background nibble of the window's attribute. The result is false when the cells can't be
    // scrolled or the screen scroll returns zero.
    return ScrollableCells(text, cells, screen) &&
           ScreenScrollV(screen, rows * text.cell_height, text.attribute >> 4) != 0;
}

bool TextScrollH(Text& text, const Rect& cells, int columns) {
    Rect screen;
    // Same as TextScrollV, but across columns, using the cell width.
    return ScrollableCells(text, cells, screen) &&
           ScreenScrollH(screen, columns * text.cell_width, text.attribute >> 4) != 0;
}

void Text::Paint(const Rect& area, int, Window*) {
    // The area is in this window's coordinates and the rect in the parent's; both go to screen
    // before they are intersected.
    Rect r = area, own = rect;
    WinRectToScreen(this, r);
    WinRectToScreen(parent, own);
    r = RectIntersect(r, own);
    if (r.empty())
        return;
    port.Begin();
    const int window_back = attribute >> 4;
    // The window background is the attribute's high nibble, filled only when background is set.
    if (background)
        port.FillRect(r, window_back);
    const Rect cells = buffer && buffer->cells() ? TextScreenToCells(*this, r) : Rect{0, 0, -1, 0};
    for (int row = cells.y1; !cells.empty() && row <= cells.y2; ++row) {
        // Each cell is two bytes, character then attribute, and rows are width cells apart.
        const std::uint8_t* line = buffer->cells() + 2 * row * buffer->width();
        for (int col = cells.x1; col <= cells.x2;) {
            const std::uint8_t attr = line[2 * col + 1];
            char chars[81];
            int n = 0;
            // A run stops at an attribute change, at the last cell in view, or after 80 cells,
            // which is what chars holds besides its terminator.
            while (col + n <= cells.x2 && n < 80 && line[2 * (col + n) + 1] == attr) {
                // A zero would end the run's text early: show it as a blank.
                chars[n] = char(line[2 * (col + n)] ? line[2 * (col + n)] : ' ');
                ++n;
            }
            chars[n] = 0;
            const Rect run =
                TextCellsToScreen(*this, Rect{std::int16_t(col), std::int16_t(row),
                                              std::int16_t(col + n - 1), std::int16_t(row)});
            // A run's own background is filled only where it differs from the window's.
            if ((attr >> 4) != window_back)
                port.FillRect(run, attr >> 4);
            // Text starts gap pixels down the cell, drawn in the attribute's low nibble.
            port.Text(Point{run.x1, std::int16_t(run.y1 + gap)}, chars, attr & 0x0F, font, n, 0);
            col += n;
        }
    }
    port.End();
}

} // namespace mostrel
