// The controls' common ground: their classes, notifications, colours and fonts.
#include "control_common.h"

#include <array>

#include "../user_state.h"

namespace win16 {

// Registers the six predefined control classes, each with CS_GLOBALCLASS added to its own style so
// that any module can create it by name. Only the style, procedure, cursor and name are filled;
// the rest of WNDCLASS stays zero, so no class has a background brush or an icon.
void RegisterControlClasses() {
    struct Entry {
        const char* name;
        WNDPROC proc;
        UINT style;
        HCURSOR cursor;
    };
    const Entry entries[] = {
        {"BUTTON", ButtonProc, CS_DBLCLKS | CS_PARENTDC, LoadCursor(nullptr, IDC_ARROW)},
        {"STATIC", StaticProc, CS_PARENTDC, LoadCursor(nullptr, IDC_ARROW)},
        {"EDIT", EditProc, CS_DBLCLKS, LoadCursor(nullptr, IDC_IBEAM)},
        {"LISTBOX", ListBoxProc, CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW)},
        {"COMBOBOX", ComboBoxProc, CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW)},
        {"SCROLLBAR", ScrollBarProc, CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW)},
    };
    for (const Entry& e : entries) {
        WNDCLASS wc{};
        wc.style = e.style | CS_GLOBALCLASS;
        wc.lpfnWndProc = e.proc;
        wc.hCursor = e.cursor;
        wc.lpszClassName = e.name;
        RegisterClass(&wc);
    }
}

// This is the window that gets notifications and colour requests, and here it is always what
// GetParent returns.
HWND NotifyTarget(HWND hwnd) {
    return GetParent(hwnd);
}

void NotifyParent(HWND hwnd, int code) {
    Window* w = Find(hwnd);
    HWND parent = NotifyTarget(hwnd);
    // Nothing is sent for a handle that is not a known window or that has no target.
    if (!w || !parent)
        return;
    // WM_COMMAND carries the control id in wParam; lParam holds the low word of the control's
    // handle in its low half and the code in its high half.
    SendMessage(parent, WM_COMMAND, WPARAM(w->id),
                MAKELPARAM(WORD(reinterpret_cast<std::uintptr_t>(hwnd)), WORD(code)));
}

HBRUSH SystemBrush(int colour) {
    // There is one cached brush for each system colour index from 0 to 20.
    static std::array<HBRUSH, 21> brushes{};
    static std::array<COLORREF, 21> made{};
    // An index outside the table uses COLOR_WINDOW's brush instead.
    if (colour < 0 || colour >= int(brushes.size()))
        colour = COLOR_WINDOW;
    COLORREF c = GetSysColor(colour);
    auto i = std::size_t(colour);
    // A brush is made on first use. It is deleted and made again whenever GetSysColor gives a
    // value other than the one it was made with, so a caller must neither delete the brush it gets
    // nor keep it past a colour change.
    if (!brushes[i] || made[i] != c) {
        if (brushes[i])
            DeleteObject(brushes[i]);
        brushes[i] = CreateSolidBrush(c);
        made[i] = c;
    }
    return brushes[i];
}

HBRUSH DefaultControlBrush(HDC dc, int kind) {
    // Both kinds put the window background and text colours on the context; only a scroll bar gets
    // the scroll bar brush in place of the window brush.
    if (kind == CTLCOLOR_SCROLLBAR) {
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        return SystemBrush(COLOR_SCROLLBAR);
    }
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    return SystemBrush(COLOR_WINDOW);
}

HBRUSH ControlBrush(HWND hwnd, HDC dc, int kind) {
    HWND parent = NotifyTarget(hwnd);
    HBRUSH brush = nullptr;
    // The parent is asked only when it is a known window. A zero answer falls back to the default
    // brush and its colours.
    if (parent && Find(parent))
        brush = reinterpret_cast<HBRUSH>(
            SendMessage(parent, WM_CTLCOLOR, reinterpret_cast<WPARAM>(dc),
                        MAKELPARAM(WORD(reinterpret_cast<std::uintptr_t>(hwnd)), WORD(kind))));
    return brush ? brush : DefaultControlBrush(dc, kind);
}

// Returns the object it replaced, so a caller can select that object back.
HGDIOBJ SelectControlFont(HDC dc, HFONT font) {
    if (font)
        return SelectObject(dc, reinterpret_cast<HGDIOBJ>(font));
    return SelectObject(dc, GetStockObject(SYSTEM_FONT));
}

void FillSolid(HDC dc, const RECT& r, COLORREF colour) {
    // A new brush is made and deleted on each call.
    HBRUSH b = CreateSolidBrush(colour);
    FillRect(dc, &r, b);
    DeleteObject(b);
}

void DrawFocus(HDC dc, const RECT& r) {
    DrawFocusRect(dc, &r);
}

// Letters of code page 1252 change case in two ranges and three odd places.
unsigned char UpperChar(unsigned char c) {
    // Lowercase ASCII and the bytes 0xE0 to 0xFE except 0xF7 move down by 0x20; for example 'a'
    // (0x61) becomes 'A' (0x41). Three single bytes drop by 0x10, 0xFF maps to 0x9F, and every
    // other byte comes back unchanged.
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
        return c - 0x20;
    switch (c) {
    case 0x9A:
    case 0x9C:
    case 0x9E:
        return c - 0x10;
    case 0xFF:
        return 0x9F;
    default:
        return c;
    }
}
unsigned char LowerChar(unsigned char c) {
    // This mirrors UpperChar: each byte it changes maps back to the byte UpperChar took it from.
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return c + 0x20;
    switch (c) {
    case 0x8A:
    case 0x8C:
    case 0x8E:
        return c + 0x10;
    case 0x9F:
        return 0xFF;
    default:
        return c;
    }
}

int CompareNoCase(std::string_view a, std::string_view b) {
    // The lowering table is built once, on the first call.
    static const auto lower = [] {
        std::array<unsigned char, 256> t{};
        for (int c = 0; c < 256; ++c)
            t[std::size_t(c)] = LowerChar(static_cast<unsigned char>(c));
        return t;
    }();
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        int x = lower[static_cast<unsigned char>(a[i])];
        int y = lower[static_cast<unsigned char>(b[i])];
        // Bytes are compared as unsigned values after LowerChar. For example "abc" against "aBd"
        // gives -1.
        if (x != y)
            return x < y ? -1 : 1;
    }
    // When one text is a prefix of the other, the shorter sorts first: "abc" against "ABCd" gives
    // -1, and "Abc" against "aBC" gives 0.
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int TabbedWidth(HDC dc, std::string_view text, const std::vector<int>& tabs, int default_step) {
    // Uses the same walk as DrawTabbed, starting at x 0 and drawing nothing.
    return DrawTabbed(dc, 0, 0, text, tabs, default_step, false);
}

int DrawTabbed(HDC dc, int x, int y, std::string_view text, const std::vector<int>& tabs,
               int default_step, bool draw) {
    // at is the pen position relative to x. It is returned after the last piece, so a trailing tab
    // counts toward the width.
    int at = 0;
    std::size_t i = 0;
    // The test is <= so that an empty text, or one ending in a tab, still makes one pass.
    while (i <= text.size()) {
        std::size_t j = text.find('\t', i);
        if (j == std::string_view::npos)
            j = text.size();
        if (j > i) {
            if (draw)
                TextOut(dc, x + at, y, text.data() + i, int(j - i));
            at += LOWORD(GetTextExtent(dc, text.data() + i, int(j - i)));
        }
        if (j >= text.size())
            break;
        int next = 0;
        bool found = false;
        // Stops are tried in the order given, and the first one beyond the pen is taken.
        for (int stop : tabs)
            if (stop > at) {
                next = stop;
                found = true;
                break;
            }
        if (!found) {
            // Past the last stop, stops repeat at the gap between the last two stops, or at the
            // single stop's value, or at default_step when there are none; the step is at least 1.
            // With stops {40, 100} and the pen at 130, the step is 60 and the next stop is 100 +
            // (30 / 60 + 1) * 60 = 160.
            int step = std::max(1, tabs.empty()      ? default_step
                                   : tabs.size() > 1 ? tabs.back() - tabs[tabs.size() - 2]
                                                     : tabs.back());
            int base = tabs.empty() ? 0 : tabs.back();
            next = base + ((at - base) / step + 1) * step;
        }
        at = next;
        i = j + 1;
    }
    return at;
}

int ScrollTarget(int code, int pos, int line, int page, int last, int thumb) {
    // The result is not kept in range here: SB_TOP gives 0 whatever the range's minimum is, and
    // line or page moves can pass either end.
    switch (code) {
    case SB_LINEUP:
        return pos - line;
    case SB_LINEDOWN:
        return pos + line;
    case SB_PAGEUP:
        return pos - page;
    case SB_PAGEDOWN:
        return pos + page;
    case SB_TOP:
        return 0;
    case SB_BOTTOM:
        return last;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        return thumb;
    default:
        return pos;
    }
}

bool CommonControlMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, HFONT& font,
                          void (*paint)(HWND, HDC), LRESULT& result) {
    result = 0;
    switch (message) {
    case WM_SETFONT:
        font = reinterpret_cast<HFONT>(wParam);
        if (lParam)
            InvalidateRect(hwnd, nullptr, TRUE);
        return true;
    case WM_GETFONT:
        result = reinterpret_cast<LRESULT>(font);
        return true;
    // WM_ERASEBKGND is answered without erasing, so the paint callback must cover the whole area
    // itself.
    case WM_ERASEBKGND:
        result = 1;
        return true;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // BeginPaint and EndPaint run even when no context comes back, so the update region is
        // still validated.
        HDC dc = BeginPaint(hwnd, &ps);
        if (dc)
            paint(hwnd, dc);
        EndPaint(hwnd, &ps);
        return true;
    }
    case WM_SETTEXT:
        // DefWindowProc stores the text; the control is then repainted and TRUE is returned.
        DefWindowProc(hwnd, message, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        result = TRUE;
        return true;
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return true;
    default:
        return false;
    }
}

int ControlTextHeight(HFONT font) {
    HDC dc = CreateCompatibleDC(nullptr);
    SelectControlFont(dc, font);
    // The metrics start zeroed, so a failing GetTextMetrics gives a height of 0.
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    DeleteDC(dc);
    return tm.tmHeight;
}

} // namespace win16
