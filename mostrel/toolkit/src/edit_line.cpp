/*
 * Runs a one-line editor over a fixed-length, space-padded character buffer inside a text window,
 * and lets a framed pop-up use it for a string. EditLine builds a Field. Its Run places the field
 * from the window's "Get*" resources, reads colours and arrow glyphs, pushes a cursor state and
 * then loops: redraw if needed, place the caret, take an event, and hand keys to Key and mouse
 * events to Mouse. cursor_ indexes the buffer and offset_ is the first character shown. Arrow
 * glyphs cover the end cells while text lies past either side. Finish restores those cells and
 * pops the cursor state.
 */
#include "mostrel/edit_line.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "mostrel/display.h"
#include "mostrel/events.h"
#include "mostrel/framed.h"
#include "mostrel/mouse.h"
#include "mostrel/sound.h"

namespace mostrel {

namespace {

constexpr std::uint16_t kKeyHome = 0x147, kKeyEnd = 0x14F, kKeyLeft = 0x14B, kKeyRight = 0x14D,
                        kKeyIns = 0x152, kKeyDel = 0x153;

// One editing session; the caller's buffer must hold length_ + 1 bytes, since Restart copies the
// terminator too.
class Field {
public:
    Field(Text& window, const char* start, char* buffer, const char* context)
        : win_(window), ctx_(context), start_(start), buf_(buffer),
          length_(int(std::strlen(start))) {}

    int Run();

private:
    // Looks the key up under ctx_, or under the null section when own is false, and returns
    // fallback if it is absent.
    std::uint8_t Char(const char* key, std::uint8_t fallback, bool own = true) const {
        const char* x = own ? ctx_ : nullptr;
        return RsrFind(&win_.context, x, key, kRsrChar)
                   ? std::uint8_t(RsrChar(&win_.context, x, key))
                   : fallback;
    }
    int Int(const char* key, int fallback, bool own = true) const {
        const char* x = own ? ctx_ : nullptr;
        return RsrFind(&win_.context, x, key, kRsrInt) ? RsrInt(&win_.context, x, key) : fallback;
    }
    bool Place();
    void Restart();
    // Length without trailing spaces: "ab  " with length_ 4 gives 2.
    int Trimmed() const {
        int n = length_;
        while (n > 0 && buf_[n - 1] == ' ')
            --n;
        return n;
    }
    void Redraw();
    void ShowCaret();
    void DeleteAt(int at);
    // Keeps the cursor clear of the right arrow cell.
    void FollowForward(int limit) {
        // Once the cursor reaches the last shown cell, the view moves so the cursor lands step_
        // cells earlier, capped at limit: width 10, step 3, offset 0, cursor 9 gives offset 3 and
        // the cursor in column 6.
        if (cursor_ >= offset_ + width_ - 1)
            offset_ = std::max(0, std::min(cursor_ + step_ - width_ + 1, limit));
    }
    // A cursor left of the view pulls it back step_ cells past the cursor, never below 0.
    void FollowBack() {
        if (cursor_ < offset_)
            offset_ = std::max(0, cursor_ - step_);
    }
    // 1 the event ended editing with result_ set.
    bool Key(std::uint16_t key);
    bool Mouse(const Event& event);
    void AutoScroll();
    bool OnLeftArrow(Point cell) const { return left_shown_ && cell.x == x0_; }
    bool OnRightArrow(Point cell) const { return right_shown_ && cell.x == x0_ + width_ - 1; }
    bool InField(Point cell) const {
        return cell.y == y0_ && cell.x >= x0_ && cell.x < x0_ + width_;
    }
    void Finish();

    Text& win_;
    const char* ctx_;
    const char* start_;
    char* buf_;
    int length_;
    int x0_ = 0, y0_ = 0, width_ = 0, step_ = 1;
    int cursor_ = 0, offset_ = 0;
    // While set, the first typed character blanks the whole buffer first; "GetNoClr" turns this
    // off.
    bool armed_ = false;
    bool first_look_ = false; // painted in "A0get" until the first move or change
    std::uint8_t attr_ = 0, aget_ = 0, acget_ = 0, anorm_ = 0, a0get_ = 0;
    std::uint8_t arrow_left_ = 17, arrow_right_ = 16;
    bool left_shown_ = false, right_shown_ = false;
    int scroll_dir_ = 0;
    bool redraw_ = true;
    int result_ = 0;
};

// Fails when the window has no cells or parent, the origin lies outside the buffer, or no whole
// cell of the field row is visible; the width is "GetDX" or the rest of the row, cut to length_
// and to the visible columns.
bool Field::Place() {
    if (!win_.buffer || !win_.buffer->cells() || win_.parent == nullptr)
        return false;
    x0_ = Int("GetX0", 0);
    y0_ = Int("GetY0", 0);
    const int columns = win_.buffer->width(), rows = win_.buffer->height();
    if (x0_ < 0 || x0_ >= columns || y0_ < 0 || y0_ >= rows)
        return false;
    int w = Int("GetDX", 0);
    if (w <= 0 || w > columns - x0_)
        w = columns - x0_;
    // Only whole cells that the window shows count.
    Rect screen = win_.rect;
    WinRectToScreen(win_.parent, screen);
    // The cell just past the window's right edge, so last.x - x0_ counts the fully shown columns.
    const Point last = TextPointToCell(win_, {std::int16_t(screen.x2 + 1), screen.y1});
    const Point top = TextPointToCell(win_, {screen.x1, screen.y1});
    const Point bottom = TextPointToCell(win_, {screen.x1, std::int16_t(screen.y2 + 1)});
    w = std::min({w, length_, last.x - x0_});
    if (w <= 0 || y0_ < top.y || y0_ >= bottom.y)
        return false;
    width_ = w;
    // A third of the width, between 1 and 5: width 10 gives 3, width 30 gives 5, width 2 gives 1.
    step_ = std::max(1, std::min(width_ / 3, 5));
    return true;
}

void Field::Restart() {
    std::memcpy(buf_, start_, std::size_t(length_) + 1);
    armed_ = Int("GetNoClr", 0) == 0;
    first_look_ = a0get_ != 0;
    // "A0get" wins; otherwise a field that will be cleared by typing shows the normal colour and
    // one that keeps its text shows "Aget".
    attr_ = first_look_ ? a0get_ : armed_ ? anorm_ : aget_;
    cursor_ = offset_ = 0;
    redraw_ = true;
}

void Field::Redraw() {
    CellBuffer& cells = *win_.buffer;
    CellWrite(cells, x0_, y0_, buf_ + offset_, attr_, width_);
    left_shown_ = offset_ > 0;
    // The right arrow appears only when non-blank text reaches past the view: length 20, width 8,
    // offset 0 and 8 trimmed characters show it.
    right_shown_ = Trimmed() >= offset_ + width_ && offset_ + width_ < length_;
    const char left[2] = {char(arrow_left_), 0}, right[2] = {char(arrow_right_), 0};
    if (left_shown_)
        CellWrite(cells, x0_, y0_, left, acget_, 1);
    if (right_shown_)
        CellWrite(cells, x0_ + width_ - 1, y0_, right, acget_, 1);
    TextInvalidateCells(win_, Rect{std::int16_t(x0_), std::int16_t(y0_),
                                   std::int16_t(x0_ + width_ - 1), std::int16_t(y0_)});
    redraw_ = false;
}

void Field::ShowCaret() {
    const int column = x0_ + cursor_ - offset_;
    const Point cell{std::int16_t(column), std::int16_t(y0_)};
    // The caret is hidden when the cursor is out of view or under an arrow cell.
    if (cursor_ < offset_ || cursor_ >= offset_ + width_ || OnLeftArrow(cell) ||
        OnRightArrow(cell)) {
        CaretHide();
        return;
    }
    CaretShow(TextCellsToScreen(win_, Rect{cell.x, cell.y, cell.x, cell.y}));
}

// Shifts the tail left one place and pads with a space, so length_ never changes; at must be below
// length_.
void Field::DeleteAt(int at) {
    std::memmove(buf_ + at, buf_ + at + 1, std::size_t(length_ - at - 1));
    buf_[length_ - 1] = ' ';
}

bool Field::Key(std::uint16_t key) {
    // Enter and Esc always end editing; keys listed in "GetKeys" end it too.
    bool ends = key == 13 || key == 27;
    const RsrList keys = RsrInts(&win_.context, ctx_, "GetKeys");
    for (int i = 0; i < keys.count && !ends; ++i)
        ends = std::uint16_t(keys.Get(i)) == key;
    if (ends) {
        // Esc gives the starting text back, listed in "GetKeys" or not.
        if (key == 27)
            std::memcpy(buf_, start_, std::size_t(length_) + 1);
        result_ = key;
        return true;
    }
    // Read from the null section, not the field's own context.
    const int fresh = Int("GetFresh", 0, false);
    if (fresh != 0 && key == std::uint16_t(fresh)) {
        Restart();
        return false;
    }
    const int trimmed = Trimmed();
    switch (key) {
    case 8:
        if (cursor_ > 0) {
            DeleteAt(cursor_ - 1);
            --cursor_;
            // The view steps back once the cursor reaches its first column.
            if (offset_ > 0 && offset_ >= cursor_)
                offset_ = std::max(0, offset_ - step_);
            redraw_ = true;
        }
        return false;
    case kKeyHome:
        cursor_ = offset_ = 0;
        redraw_ = true;
        return false;
    case kKeyEnd:
        // The cursor goes just past the text but stays on the last cell. With length 20, width 8
        // and 12 trimmed characters: cursor 12, offset clamp(6, 0, 12) = 6, so the cursor sits one
        // column before the right arrow.
        cursor_ = std::min(trimmed, length_ - 1);
        offset_ = std::clamp(cursor_ - width_ + 2, 0, std::max(0, length_ - width_));
        redraw_ = true;
        return false;
    case kKeyLeft:
        if (cursor_ > 0)
            --cursor_;
        FollowBack();
        redraw_ = true;
        return false;
    case kKeyRight:
        // The cursor cannot move past the end of the non-blank text.
        cursor_ = std::min({cursor_ + 1, trimmed, length_ - 1});
        FollowForward(trimmed - width_ + 1);
        redraw_ = true;
        return false;
    case kKeyIns:
        InsertSet(1);
        CaretHide(); // placed again in the new shape
        return false;
    case kKeyDel:
        if (cursor_ < trimmed) {
            DeleteAt(cursor_);
            redraw_ = true;
        }
        return false;
    default:
        break;
    }
    // Only codes 32 to 255 are typed into the buffer.
    if (key < 32 || key > 255)
        return false;
    // Blanking happens before the full-field check, so a first key into a full, armed field is
    // accepted.
    if (armed_)
        std::memset(buf_, ' ', std::size_t(length_));
    // Inserting into a full field would push its last character out of sight
    // and lose it: refused instead.
    if (InsertMode() && cursor_ < length_ - 1 && buf_[length_ - 1] != ' ') {
        ErrorBeep();
        return false;
    }
    // The character shifted off the end is a space, as checked above.
    if (InsertMode() && cursor_ < length_ - 1)
        std::memmove(buf_ + cursor_ + 1, buf_ + cursor_, std::size_t(length_ - cursor_ - 1));
    const char replaced = buf_[cursor_];
    buf_[cursor_] = char(key);
    redraw_ = true;
    if (armed_) { // the first key typed: the field switches to the editing colour
        armed_ = false;
        attr_ = aget_;
    }
    // Typing past the last cell ends editing with 0 under "GetSoft". Otherwise the cursor stays on
    // the last cell and overwrites it, beeping if the overwritten character was not a space.
    if (++cursor_ >= length_) {
        if (Int("GetSoft", 0) != 0) {
            result_ = 0;
            return true;
        }
        cursor_ = length_ - 1;
        if (replaced != ' ')
            ErrorBeep();
    }
    FollowBack();
    FollowForward(length_ - width_);
    return false;
}

// A left press outside the field ends editing with 0. A press on an arrow starts auto-scrolling,
// and a press elsewhere moves the cursor to that character, but no further than the end of the
// text.
bool Field::Mouse(const Event& event) {
    const Point cell = TextPointToCell(win_, {event.x, event.y});
    switch (event.type) {
    case kEvMouseDown:
        if (event.button != 1)
            return false;
        if (!InField(cell)) {
            result_ = 0;
            return true;
        }
        if (OnLeftArrow(cell))
            scroll_dir_ = -1;
        else if (OnRightArrow(cell))
            scroll_dir_ = 1;
        else
            cursor_ = std::min(offset_ + cell.x - x0_, std::min(Trimmed(), length_ - 1));
        return false;
    case kEvMouseUp:
        scroll_dir_ = 0;
        return false;
    case kEvMouseShape:
        if (InField(cell))
            MouseShape(OnLeftArrow(cell) || OnRightArrow(cell) ? Char("MsArr", 0, false)
                                                               : Char("MsGet", 0, false));
        return false;
    default:
        return false;
    }
}

// Runs on idle turns while an arrow is held. It stops once the button is released or the pointer
// leaves that arrow.
void Field::AutoScroll() {
    int x = 0, y = 0, buttons = 0;
    MouseRead(&x, &y, &buttons);
    const Point cell = TextPointToCell(win_, {std::int16_t(x), std::int16_t(y)});
    const bool over = scroll_dir_ < 0 ? OnLeftArrow(cell) : OnRightArrow(cell);
    if (!(buttons & 1) || !over || cell.y != y0_) {
        scroll_dir_ = 0;
        return;
    }
    // The largest useful offset: the one that brings the last non-blank character just before the
    // right arrow.
    const int limit = std::max(0, std::min(Trimmed() - width_ + 1, length_ - width_));
    // The upper bound is at least offset_, so a view already past limit is not pushed back by
    // scrolling right.
    const int moved = std::clamp(offset_ + scroll_dir_ * step_, 0, std::max(offset_, limit));
    // Only the view moves: typing still goes to the cursor, and the view
    // follows it back there.
    if (moved != offset_) {
        offset_ = moved;
        redraw_ = true;
    }
}

// Blanks the arrow cells in the normal colour and repaints one cell around the field. It pops the
// cursor state that Run pushed.
void Field::Finish() {
    CellBuffer& cells = *win_.buffer;
    if (left_shown_)
        CellWrite(cells, x0_, y0_, " ", anorm_, 1);
    if (right_shown_)
        CellWrite(cells, x0_ + width_ - 1, y0_, " ", anorm_, 1);
    CaretHide();
    TextInvalidateCells(win_, Rect{std::int16_t(x0_ - 1), std::int16_t(y0_ - 1),
                                   std::int16_t(x0_ + width_), std::int16_t(y0_ + 1)});
    CursorPop();
}

int Field::Run() {
    // A field the window cannot show leaves the caller's buffer alone.
    if (length_ == 0 || !Place())
        return 0;
    anorm_ = win_.attribute;
    aget_ = Char("Aget", anorm_);
    acget_ = Char("ACget", aget_);
    arrow_left_ = Char("GetArLf", 17);
    arrow_right_ = Char("GetArRt", 16);
    a0get_ = Char("A0get", 0);
    CursorPush();
    Restart();
    for (;;) {
        // Clamped each turn so scrolling and End never leave blank cells past the buffer's end in
        // view.
        offset_ = std::clamp(offset_, 0, std::max(0, length_ - width_));
        // The first cursor move or change drops the first-look colour. It also disarms the
        // clearing, so later typing keeps the text.
        if ((armed_ || first_look_) &&
            (cursor_ != 0 || std::memcmp(buf_, start_, std::size_t(length_)) != 0)) {
            armed_ = first_look_ = false;
            attr_ = aget_;
            redraw_ = true;
        }
        if (redraw_)
            Redraw();
        ShowCaret();
        Event event;
        EventGet(event);
        bool done = false;
        switch (event.type) {
        case kEvKey:
            done = Key(event.key);
            break;
        // Auto-scroll advances on empty events, so its speed follows the idle polling of EventGet.
        case kEvNone:
            if (scroll_dir_ != 0)
                AutoScroll();
            break;
        // A nested loop has just ended and may have painted over the field.
        case kEvStateBack:
            redraw_ = true;
            break;
        default:
            done = Mouse(event);
            break;
        }
        if (done)
            break;
    }
    Finish();
    return result_;
}

} // namespace

// Returns 0 for null pointers or a field that cannot be placed; otherwise it returns the key that
// ended editing, or 0 for a mouse or soft end.
int EditLine(Text& window, const char* start, char* buffer, const char* context_string) {
    if (start == nullptr || buffer == nullptr)
        return 0;
    return Field(window, start, buffer, context_string).Run();
}

// The text is cut or padded to kEditBoxLength and edited in a temporary framed window. Only Enter
// writes it back, without trailing spaces. When the result is all spaces, find_last_not_of gives
// npos, npos + 1 wraps to 0, and the string becomes empty.
bool EditBox(std::string& text) {
    if (Display() == nullptr)
        return false;
    std::string field = text.substr(0, kEditBoxLength);
    field.resize(kEditBoxLength, ' ');
    // One byte more than the field, because Restart copies the terminator as well.
    std::string result(field.size() + 1, ' ');
    Control* frame = WinCreateFramed("EditStr", kWinHidden, kCtlNoResize,
                                     kFrameBorder | kFrameTitle | kFrameCloseButton);
    auto* line = new Text("EdWin", 0, kDockAll);
    WinInsert(frame, line);
    WinOpen(frame, Display());
    WinShow(frame, 0);
    Display()->FocusChild(frame);
    frame->FocusChild(line);
    const int key = EditLine(*line, field.c_str(), result.data(), nullptr);
    WindowDestroy(frame);
    if (key != 13)
        return false;
    result.resize(kEditBoxLength);
    result.erase(result.find_last_not_of(' ') + 1);
    text = result;
    return true;
}

} // namespace mostrel
