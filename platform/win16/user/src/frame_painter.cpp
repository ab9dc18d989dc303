// Frames and menus drawn with the drawing layer, clipped to what shows.
#include "frame_painter.h"

#include <algorithm>

#include "controls/control_common.h"
#include "surface_bridge.h"
#include "user_state.h"
#include "win16/gdi.h"

namespace win16 {
namespace {

constexpr int kBarPad = 8;

std::string Visible(std::string_view text, int* underline) {
    std::string out;
    if (underline)
        *underline = -1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != '&' && underline)
                *underline = int(out.size());
        }
        if (text[i] == '\t')
            break;
        out.push_back(text[i]);
    }
    return out;
}

// What follows a tab: the accelerator shown at the right of a popup item.
std::string_view Accelerator(std::string_view text) {
    std::size_t tab = text.find('\t');
    return tab == std::string_view::npos ? std::string_view{} : text.substr(tab + 1);
}

HDC MeasureDC() {
    static HDC dc = [] {
        HDC d = CreateCompatibleDC(nullptr);
        SelectObject(d, GetStockObject(SYSTEM_FONT));
        return d;
    }();
    return dc;
}

void Fill(HDC dc, const RECT& r, int colour) {
    FillBrush(dc, r, reinterpret_cast<HBRUSH>(std::uintptr_t(colour + 1)));
}

void Line(HDC dc, int x0, int y0, int x1, int y1, COLORREF colour) {
    DrawLine(dc, x0, y0, x1, y1, colour);
}

void Triangle(HDC dc, int cx, int cy, bool up) {
    for (int i = 0; i < 4; ++i) {
        int y = up ? cy - 2 + i : cy + 1 - i;
        Line(dc, cx - i, y, cx + i + 1, y, RGB(0, 0, 0));
    }
}

// The system menu box: a bar on the button face.
void SystemBox(HDC dc, const RECT& s) {
    Fill(dc, s, COLOR_BTNFACE);
    RECT bar{s.left + 3, (s.top + s.bottom) / 2 - 1, s.right - 3, (s.top + s.bottom) / 2 + 2};
    Fill(dc, bar, COLOR_BTNHIGHLIGHT);
    HBRUSH shadow = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
    FrameRect(dc, &bar, shadow);
    DeleteObject(shadow);
}

// The maximise box, or the restore box with its two triangles.
void SizeBox(HDC dc, const RECT& m, bool restore) {
    DrawBox(dc, m, false);
    int cx = (m.left + m.right) / 2, cy = (m.top + m.bottom) / 2;
    if (restore) {
        Triangle(dc, cx, cy - 3, true);
        Triangle(dc, cx, cy + 3, false);
    } else {
        Triangle(dc, cx, cy, true);
    }
}

} // namespace

void DrawLine(HDC dc, int x0, int y0, int x1, int y1, COLORREF colour) {
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HPEN old = SelectObject(dc, pen);
    MoveTo(dc, x0, y0);
    LineTo(dc, x1, y1);
    SelectObject(dc, old);
    DeleteObject(pen);
}

HBITMAP CaptionBoxBitmap(bool restore) {
    int w = GetSystemMetrics(SM_CXSIZE), h = GetSystemMetrics(SM_CYMENU) - 1;
    // In the screen's colours: a bitmap made like the measuring context's
    // would be monochrome, the grey faces white and the frames lost.
    HDC screen = State().desktop ? GetDC(nullptr) : MeasureDC();
    HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
    HDC dc = CreateCompatibleDC(screen);
    if (screen != MeasureDC())
        ReleaseDC(nullptr, screen);
    if (!bitmap || !dc) {
        if (dc)
            DeleteDC(dc);
        return bitmap;
    }
    HBITMAP old = SelectObject(dc, bitmap);
    RECT r{0, 0, w, h};
    if (restore)
        SizeBox(dc, r, true);
    else
        SystemBox(dc, r);
    SelectObject(dc, old);
    DeleteDC(dc);
    return bitmap;
}

SIZE MenuItemSize(HWND owner, const MenuItem& item) {
    if (item.flags & MF_SEPARATOR)
        return {0, 8};
    if (item.flags & MF_BITMAP) {
        BITMAP bm{};
        if (!GetObject(reinterpret_cast<HBITMAP>(item.value), sizeof bm, &bm))
            return {0, 16};
        return {bm.bmWidth, bm.bmHeight};
    }
    if (item.flags & MF_OWNERDRAW) {
        if (item.measured_h < 0) {
            MEASUREITEMSTRUCT mi{ODT_MENU, 0, item.id, 0, 16, LPARAM(item.value)};
            if (owner)
                SendMessage(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mi));
            // Sizes stay sensible whatever the owner answered.
            item.measured_w = int(std::min<UINT>(mi.itemWidth, 2000));
            item.measured_h = int(std::min<UINT>(mi.itemHeight, 2000));
        }
        return {item.measured_w, item.measured_h};
    }
    return {SystemTextWidth(item.text), 16};
}

bool PaintPictureItem(HDC dc, HWND owner, HMENU menu, const MenuItem& item, const RECT& r,
                      bool selected) {
    if (item.flags & MF_OWNERDRAW) {
        UINT state = (selected ? ODS_SELECTED : 0) | ((item.flags & MF_GRAYED) ? ODS_GRAYED : 0) |
                     ((item.flags & MF_DISABLED) ? ODS_DISABLED : 0) |
                     ((item.flags & MF_CHECKED) ? ODS_CHECKED : 0);
        DRAWITEMSTRUCT di{
            ODT_MENU, 0, item.id,           ODA_DRAWENTIRE, state, reinterpret_cast<HWND>(menu),
            dc,       r, LPARAM(item.value)};
        if (owner)
            SendMessage(owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&di));
        return true;
    }
    if (!(item.flags & MF_BITMAP))
        return false;
    auto bitmap = reinterpret_cast<HBITMAP>(item.value);
    BITMAP bm{};
    if (!GetObject(bitmap, sizeof bm, &bm))
        return true;
    HDC mem = CreateCompatibleDC(dc);
    if (!mem)
        return true;
    HBITMAP old = SelectObject(mem, bitmap);
    // A chosen picture shows inverted, as a chosen caption does.
    BitBlt(dc, r.left, r.top, std::min<int>(bm.bmWidth, r.right - r.left),
           std::min<int>(bm.bmHeight, r.bottom - r.top), mem, 0, 0,
           selected ? NOTSRCCOPY : SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
    return true;
}

int SystemTextWidth(std::string_view text) {
    std::string v = Visible(text, nullptr);
    if (v.empty())
        return 0;
    return LOWORD(GetTextExtent(MeasureDC(), v.c_str(), int(v.size())));
}

void DrawSystemText(HDC dc, int x, int y, std::string_view text, COLORREF colour, bool mnemonics) {
    int underline = -1;
    std::string v = Visible(text, mnemonics ? &underline : nullptr);
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    TextOut(dc, x, y, v.c_str(), int(v.size()));
    if (underline >= 0) {
        int from = LOWORD(GetTextExtent(dc, v.c_str(), underline));
        int to = LOWORD(GetTextExtent(dc, v.c_str(), underline + 1));
        int base = y + HIWORD(GetTextExtent(dc, "X", 1)) - 2;
        Line(dc, x + from, base, x + to, base, colour);
    }
    SelectObject(dc, old);
}

void DrawBox(HDC dc, const RECT& r, bool pressed) {
    Fill(dc, r, COLOR_BTNFACE);
    COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), dark = GetSysColor(COLOR_BTNSHADOW);
    Line(dc, r.left, r.top, r.right - 1, r.top, pressed ? dark : light);
    Line(dc, r.left, r.top, r.left, r.bottom - 1, pressed ? dark : light);
    Line(dc, r.left, r.bottom - 1, r.right, r.bottom - 1, pressed ? light : dark);
    Line(dc, r.right - 1, r.top, r.right - 1, r.bottom, pressed ? light : dark);
}

void PaintFrame(Window& w) {
    w.frame_dirty = false;
    if (!Visible(w))
        return;
    int f = FrameWidth(w.style, w.ex_style);
    HDC dc = GetWindowDC(w.hwnd);
    if (!dc)
        return;
    RECT all{0, 0, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top};
    auto local = [&](RECT r) { return Offset(r, -w.rect.left, -w.rect.top); };
    // A child's caption (an MDI document's) shows what its WM_NCACTIVATE said.
    bool active = (w.style & WS_CHILD) ? w.frame_active : TopLevelOf(w.hwnd) == State().active;
    if (w.style & WS_MINIMIZE) {
        // An icon: a framed tile with the first letter of the caption.
        Fill(dc, all, COLOR_WINDOW);
        HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME));
        FrameRect(dc, &all, frame);
        DeleteObject(frame);
        DrawSystemText(dc, 10, 8, w.text.substr(0, 1), GetSysColor(COLOR_WINDOWTEXT), false);
        ReleaseDC(w.hwnd, dc);
        return;
    }
    if (f > 0) {
        HBRUSH black = CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME));
        FrameRect(dc, &all, black);
        if (f > 1) {
            RECT band{1, 1, all.right - 1, all.bottom - 1};
            RectList rects{band};
            Subtract(rects, RECT{f, f, all.right - f, all.bottom - f});
            for (const RECT& r : rects)
                Fill(dc, r,
                     (w.style & WS_THICKFRAME)
                         ? (active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER)
                         : (active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
            RECT inner{f - 1, f - 1, all.right - f + 1, all.bottom - f + 1};
            FrameRect(dc, &inner, black);
        }
        DeleteObject(black);
    }
    if (HasCaption(w.style)) {
        RECT cap = local(CaptionRect(w));
        int box = GetSystemMetrics(SM_CXSIZE);
        Fill(dc, cap, active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
        Line(dc, cap.left, cap.bottom, cap.right, cap.bottom, GetSysColor(COLOR_WINDOWFRAME));
        int left = cap.left, right = cap.right;
        if (w.style & WS_SYSMENU) {
            RECT s{cap.left, cap.top, cap.left + box, cap.bottom};
            SystemBox(dc, s);
            Line(dc, s.right, s.top, s.right, s.bottom, GetSysColor(COLOR_WINDOWFRAME));
            left = s.right + 1;
        }
        if (w.style & WS_MAXIMIZEBOX) {
            RECT m{right - box, cap.top, right, cap.bottom};
            SizeBox(dc, m, w.style & WS_MAXIMIZE);
            right = m.left;
        }
        if (w.style & WS_MINIMIZEBOX) {
            RECT m{right - box, cap.top, right, cap.bottom};
            DrawBox(dc, m, false);
            Triangle(dc, (m.left + m.right) / 2, (m.top + m.bottom) / 2, false);
            right = m.left;
        }
        int width = SystemTextWidth(w.text);
        int x = left + std::max(0, (right - left - width) / 2);
        // A title too long for its bar is cut where the boxes begin.
        int saved = SaveDC(dc);
        IntersectClipRect(dc, left, cap.top, right, cap.bottom);
        DrawSystemText(dc, x, cap.top + 1, w.text,
                       GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT), false);
        RestoreDC(dc, saved);
    }
    PaintWindowScrollBars(w, dc);
    if (Menu* m = FindMenu(w.menu); m && !(w.style & WS_CHILD)) {
        RECT bar = local(MenuBarRect(w));
        Fill(dc, bar, COLOR_MENU);
        Line(dc, bar.left, bar.bottom - 1, bar.right, bar.bottom - 1,
             GetSysColor(COLOR_WINDOWFRAME));
        ReleaseDC(w.hwnd, dc);
        for (int i = 0; i < int(m->items.size()); ++i)
            PaintBarItem(w.hwnd, i, m->items[std::size_t(i)].flags & MF_HILITE);
        return;
    }
    ReleaseDC(w.hwnd, dc);
}

void PaintBarItem(HWND hwnd, int position, bool selected) {
    Window* w = Find(hwnd);
    Menu* m = w ? FindMenu(w->menu) : nullptr;
    RECT r;
    if (!m || !MenuBarItemRect(hwnd, position, &r))
        return;
    HDC dc = GetWindowDC(hwnd);
    r = Offset(r, -w->rect.left, -w->rect.top);
    r.bottom -= 1;
    const MenuItem& item = m->items[std::size_t(position)];
    if (!(item.flags & MF_OWNERDRAW))
        Fill(dc, r, selected && !(item.flags & MF_BITMAP) ? COLOR_HIGHLIGHT : COLOR_MENU);
    if (!PaintPictureItem(dc, hwnd, w->menu, item, r, selected)) {
        COLORREF colour = (item.flags & MF_GRAYED)
                              ? GetSysColor(COLOR_GRAYTEXT)
                              : GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
        DrawSystemText(dc, r.left + kBarPad, r.top + 1, item.text, colour, true);
    }
    ReleaseDC(hwnd, dc);
}

void PaintPopup(HDC dc, HWND owner, HMENU handle, const Menu& menu, const RECT& rect,
                int selected) {
    Fill(dc, rect, COLOR_MENU);
    HBRUSH black = CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME));
    FrameRect(dc, &rect, black);
    DeleteObject(black);
    int y = rect.top + 1;
    for (int i = 0; i < int(menu.items.size()); ++i) {
        const MenuItem& item = menu.items[std::size_t(i)];
        if (item.flags & MF_SEPARATOR) {
            Line(dc, rect.left + 1, y + 3, rect.right - 1, y + 3, GetSysColor(COLOR_MENUTEXT));
            y += 8;
            continue;
        }
        int h = (item.flags & (MF_BITMAP | MF_OWNERDRAW)) ? MenuItemSize(owner, item).cy : 16;
        RECT r{rect.left + 1, y, rect.right - 1, y + h};
        bool sel = i == selected;
        if (PaintPictureItem(dc, owner, handle, item, r, sel)) {
            y += h;
            continue;
        }
        if (sel)
            Fill(dc, r, COLOR_HIGHLIGHT);
        COLORREF colour = (item.flags & MF_GRAYED)
                              ? GetSysColor(COLOR_GRAYTEXT)
                              : GetSysColor(sel ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
        if (item.flags & MF_CHECKED) {
            Line(dc, r.left + 4, r.top + 8, r.left + 7, r.top + 11, colour);
            Line(dc, r.left + 7, r.top + 11, r.left + 13, r.top + 4, colour);
        }
        DrawSystemText(dc, r.left + 19, r.top, item.text, colour, true);
        std::string_view acc = Accelerator(item.text);
        if (!acc.empty())
            DrawSystemText(dc, r.right - 8 - SystemTextWidth(acc), r.top, acc, colour, false);
        if (item.flags & MF_POPUP)
            for (int k = 0; k < 4; ++k)
                Line(dc, r.right - 10 + k, r.top + 4 + k, r.right - 10 + k, r.top + 12 - k, colour);
        y += 16;
    }
}

void DrawMessageIcon(HDC dc, int x, int y, UINT icon) {
    HBRUSH brush = nullptr;
    switch (icon) {
    case MB_ICONHAND:
        brush = CreateSolidBrush(RGB(255, 0, 0));
        break;
    case MB_ICONEXCLAMATION:
        brush = CreateSolidBrush(RGB(255, 255, 0));
        break;
    default:
        brush = CreateSolidBrush(RGB(255, 255, 255));
        break;
    }
    HBRUSH old = SelectObject(dc, brush);
    Ellipse(dc, x, y, x + 32, y + 32);
    SelectObject(dc, old);
    DeleteObject(brush);
    const char* mark = icon == MB_ICONHAND          ? "STOP"
                       : icon == MB_ICONQUESTION    ? "?"
                       : icon == MB_ICONEXCLAMATION ? "!"
                                                    : "i";
    int width = SystemTextWidth(mark);
    DrawSystemText(dc, x + 16 - width / 2, y + 8, mark,
                   icon == MB_ICONHAND ? RGB(255, 255, 255) : RGB(0, 0, 0), false);
}

} // namespace win16
