// The caret: one per desktop, owned by a window, blinking on the clock by
// inverting its cell on the surface.
#include <algorithm>
#include <limits>

#include "user_state.h"
#include "win16/gdi.h"

namespace win16 {
namespace {

struct Caret {
    HWND owner = nullptr;
    int width = 0, height = 0;
    POINT pos{0, 0};
    int hide_count = 1; // a new caret starts hidden
    bool shown = false; // drawn on the surface now
    std::uint64_t next_blink = 0;
    UINT blink_ms = 530;
    std::vector<bool> shape; // a bitmap caret: the pixels it inverts; empty: all of them
};

Caret caret;

void Invert() {
    Window* w = Find(caret.owner);
    auto* d = State().display;
    if (!w || !d)
        return;
    RECT cell{w->client.left + caret.pos.x, w->client.top + caret.pos.y,
              w->client.left + caret.pos.x + caret.width,
              w->client.top + caret.pos.y + caret.height};
    auto& fb = d->frame();
    for (RECT r : VisibleRects(*w, true)) {
        r = Intersect(Intersect(r, cell), {0, 0, fb.width(), fb.height()});
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (caret.shape.empty() ||
                    caret.shape[std::size_t((y - cell.top) * caret.width + (x - cell.left))])
                    fb.row(y)[x] ^= 0x00FFFFFF;
    }
    caret.shown = !caret.shown;
}

void Erase() {
    if (caret.shown)
        Invert();
}

// The pixels of a bitmap caret: its white (non-black) pixels invert the screen.
// The bits are copied, so the program may delete its bitmap.
bool ShapeFromBitmap(HBITMAP bitmap) {
    BITMAP bm{};
    if (!GetObject(bitmap, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return false;
    caret.width = std::min<int>(bm.bmWidth, GetSystemMetrics(SM_CXSCREEN));
    caret.height = std::min<int>(bm.bmHeight, GetSystemMetrics(SM_CYSCREEN));
    caret.shape.assign(std::size_t(caret.width) * std::size_t(caret.height), false);
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc)
        return false;
    HBITMAP old = SelectObject(dc, bitmap);
    for (int y = 0; y < caret.height; ++y)
        for (int x = 0; x < caret.width; ++x)
            caret.shape[std::size_t(y * caret.width + x)] = (GetPixel(dc, x, y) & 0xFFFFFF) != 0;
    SelectObject(dc, old);
    DeleteDC(dc);
    return true;
}

} // namespace

void CaretTick() {
    if (!caret.owner || caret.hide_count > 0)
        return;
    std::uint64_t now = Clock().now_ms();
    if (now < caret.next_blink)
        return;
    Invert();
    caret.next_blink = now + caret.blink_ms;
}

std::uint64_t NextCaretBlink() {
    if (!caret.owner || caret.hide_count > 0)
        return std::numeric_limits<std::uint64_t>::max();
    return caret.next_blink;
}

void ResetCaret() {
    caret = Caret{};
}

} // namespace win16

using namespace win16;

BOOL CreateCaret(HWND hwnd, HBITMAP shape, int width, int height) {
    if (!Find(hwnd))
        return FALSE;
    DestroyCaret();
    UINT blink = caret.blink_ms;
    caret = Caret{};
    caret.blink_ms = blink;
    caret.width = width > 0 ? width : GetSystemMetrics(SM_CXBORDER);
    caret.height = height > 0 ? height : 16;
    // A bitmap gives the shape and its size; the handle 1 asks for a grey caret,
    // every other pixel of the size given.
    if (shape == reinterpret_cast<HBITMAP>(1)) {
        caret.shape.resize(std::size_t(caret.width) * std::size_t(caret.height));
        for (int y = 0; y < caret.height; ++y)
            for (int x = 0; x < caret.width; ++x)
                caret.shape[std::size_t(y * caret.width + x)] = (x + y) % 2 == 0;
    } else if (shape && !ShapeFromBitmap(shape)) {
        return FALSE;
    }
    caret.owner = hwnd;
    return TRUE;
}

BOOL DestroyCaret() {
    if (!caret.owner)
        return FALSE;
    Erase();
    caret.owner = nullptr;
    return TRUE;
}

BOOL ShowCaret(HWND hwnd) {
    if (!caret.owner || (hwnd && hwnd != caret.owner) || caret.hide_count == 0)
        return FALSE;
    if (--caret.hide_count == 0) {
        caret.next_blink = Clock().now_ms() + caret.blink_ms;
        Invert();
    }
    return TRUE;
}

BOOL HideCaret(HWND hwnd) {
    if (!caret.owner || (hwnd && hwnd != caret.owner))
        return FALSE;
    Erase();
    ++caret.hide_count;
    return TRUE;
}

BOOL SetCaretPos(int x, int y) {
    if (!caret.owner)
        return FALSE;
    bool was = caret.shown;
    Erase();
    caret.pos = {x, y};
    if (was)
        Invert();
    return TRUE;
}

BOOL GetCaretPos(POINT* point) {
    if (!caret.owner || !point)
        return FALSE;
    *point = caret.pos;
    return TRUE;
}

void SetCaretBlinkTime(UINT ms) {
    caret.blink_ms = ms ? ms : 1;
}
UINT GetCaretBlinkTime() {
    return caret.blink_ms;
}
