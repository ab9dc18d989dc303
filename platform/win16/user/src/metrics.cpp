// System metrics of a VGA desktop and the frame geometry of windows.
#include <algorithm>

#include "menu_store.h"
#include "user_state.h"
#include "win16/gdi_port.h"

namespace {

int screen_width() {
    auto* d = win16::State().display;
    return d ? d->frame().width() : 640;
}
int screen_height() {
    auto* d = win16::State().display;
    return d ? d->frame().height() : 480;
}

} // namespace

int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
        return screen_width();
    case SM_CYSCREEN:
        return screen_height();
    case SM_CYFULLSCREEN:
        return screen_height() - GetSystemMetrics(SM_CYCAPTION);
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
        return 17;
    case SM_CYCAPTION:
        return 20;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
    case SM_CXFRAME:
    case SM_CYFRAME:
        return 4;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CYMENU:
    case SM_CXSIZE:
    case SM_CYSIZE:
        return 18;
    case SM_MOUSEPRESENT:
        return 1;
    case SM_CXMIN:
    case SM_CXMINTRACK:
        return 100;
    case SM_CYMIN:
    case SM_CYMINTRACK:
        return 28;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return 4;
    default:
        return 0;
    }
}

UINT GetFreeSystemResources(UINT kind) {
    // The old system kept windows, classes and menus in USER's 64 KB heap and
    // drawing objects in GDI's. This one has no such heaps: it tells what the
    // same objects, at their usual sizes there, would leave free of them.
    constexpr double kTas = 65536;
    std::size_t menus = 0, articles = 0;
    win16::CountMenus(menus, articles);
    const auto& etat = win16::State();
    const double user = double(etat.windows.size()) * 96 + double(etat.classes.size()) * 48 +
                        double(menus) * 20 + double(articles) * 24;
    const double gdi = double(win16::LiveGdiObjects()) * 48;
    auto libre = [&](double pris) { return UINT(std::max(0.0, 100 * (kTas - pris) / kTas)); };
    switch (kind) {
    case GFSR_USERRESOURCES:
        return libre(user);
    case GFSR_GDIRESOURCES:
        return libre(gdi);
    default:
        return std::min(libre(user), libre(gdi));
    }
}

DWORD GetSysColor(int index) {
    // The colours of the standard Windows 3.x scheme on a 16-colour screen; its
    // desktop is grey, which the grey rectangles of static controls take too.
    static constexpr COLORREF colours[] = {
        RGB(192, 192, 192), RGB(192, 192, 192), RGB(0, 0, 128),     RGB(255, 255, 255),
        RGB(255, 255, 255), RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),
        RGB(0, 0, 0),       RGB(255, 255, 255), RGB(192, 192, 192), RGB(192, 192, 192),
        RGB(255, 255, 255), RGB(0, 0, 128),     RGB(255, 255, 255), RGB(192, 192, 192),
        RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(0, 0, 0),
        RGB(255, 255, 255)};
    if (index < 0 || index >= int(std::size(colours)))
        return 0;
    return colours[index];
}

namespace win16 {

int FrameWidth(DWORD style, DWORD ex_style) {
    if (style & WS_THICKFRAME)
        return GetSystemMetrics(SM_CXFRAME);
    if ((ex_style & WS_EX_DLGMODALFRAME) || ((style & WS_DLGFRAME) && !(style & WS_BORDER)))
        return GetSystemMetrics(SM_CXDLGFRAME);
    if (style & WS_BORDER)
        return GetSystemMetrics(SM_CXBORDER);
    return 0;
}

bool HasCaption(DWORD style) {
    return (style & WS_CAPTION) == WS_CAPTION;
}

int MenuBarHeight(const Window& w, const RECT& window_rect) {
    if ((w.style & WS_CHILD) || !w.menu)
        return 0;
    std::vector<RECT> items = MenuBarLayout(w, window_rect);
    int rows = 1;
    for (const RECT& r : items)
        rows = std::max(rows, 1 + (r.top - items.front().top) / GetSystemMetrics(SM_CYMENU));
    return rows * GetSystemMetrics(SM_CYMENU);
}

RECT DefaultClientRect(const Window& w, const RECT& r) {
    if (w.style & WS_MINIMIZE)
        return {r.left, r.top, r.left, r.top};
    int f = FrameWidth(w.style, w.ex_style);
    RECT c{r.left + f, r.top + f, r.right - f, r.bottom - f};
    if (HasCaption(w.style))
        c.top += GetSystemMetrics(SM_CYCAPTION) - 1;
    c.top += MenuBarHeight(w, r);
    if (w.style & WS_VSCROLL)
        c.right -= GetSystemMetrics(SM_CXVSCROLL);
    if (w.style & WS_HSCROLL)
        c.bottom -= GetSystemMetrics(SM_CYHSCROLL);
    c.right = std::max(c.right, c.left);
    c.bottom = std::max(c.bottom, c.top);
    return c;
}

} // namespace win16
