// The desktop: the host display's frame buffer as the one screen under every
// window, its background, cursors and beeps.
#include "win16/desktop.h"

#include <algorithm>

#include "controls/control_common.h"
#include "host/headless_display.h"
#include "icon.h"
#include "user_state.h"
#include "win16/module.h"
#include "win16/resource_image.h"

namespace win16 {
namespace {

LRESULT DesktopProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

std::uint32_t ToPixel(COLORREF c) {
    return host::rgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

} // namespace

void PaintDesktopBackground(const RectList& rects) {
    auto* d = State().display;
    if (!d)
        return;
    auto& fb = d->frame();
    std::uint32_t pixel = ToPixel(GetSysColor(COLOR_BACKGROUND));
    for (RECT r : rects) {
        r = Intersect(r, {0, 0, fb.width(), fb.height()});
        for (int y = r.top; y < r.bottom; ++y)
            std::fill(fb.row(y) + r.left, fb.row(y) + r.right, pixel);
    }
}

void StartDesktop(host::Display& display) {
    StopDesktop();
    auto& s = State();
    s.display = &display;
    SetClock(&display.clock());
    WNDCLASS wc{};
    wc.lpfnWndProc = DesktopProc;
    wc.lpszClassName = "#32769";
    RegisterClass(&wc);
    auto w = std::make_unique<Window>();
    w->hwnd = NewHandle();
    w->cls = s.classes.back().get();
    w->proc = DesktopProc;
    w->style = WS_VISIBLE | WS_CLIPCHILDREN;
    w->rect = w->client = {0, 0, display.frame().width(), display.frame().height()};
    s.desktop = w->hwnd;
    RegisterControlClasses();
    s.windows.emplace(reinterpret_cast<std::uintptr_t>(w->hwnd), std::move(w));
    s.input.cursor = {display.frame().width() / 2, display.frame().height() / 2};
    RegisterMdiClientClass();
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    PaintDesktopBackground({{0, 0, display.frame().width(), display.frame().height()}});
}

void StopDesktop() {
    auto& s = State();
    ResetMessageBoxes();
    ResetClipboard();
    ResetCaret();
    DestroyAllWindows();
    ResetDialogs();
    ResetAccelerators();
    ResetMdi();
    ResetMenus();
    s.posted.clear();
    s.input_queue.clear();
    s.timers.clear();
    s.quit = false;
    ResetInput();
    for (int fd : s.watched)
        if (s.display)
            s.display->unwatch(fd);
    s.watched.clear();
    if (s.display)
        SetClock(nullptr);
    s.display = nullptr;
    s.last_message = {};
    s.last_chars.clear();
    s.key_typed = false;
    SetMainLoopFilter(nullptr);
}

host::Display* DesktopDisplay() {
    return State().display;
}

bool WatchDescriptor(int fd, void (*ready)(int fd)) {
    auto& s = State();
    if (!s.display || fd < 0 || !ready)
        return false;
    s.display->watch(fd, [fd, ready] { ready(fd); });
    if (std::find(s.watched.begin(), s.watched.end(), fd) == s.watched.end())
        s.watched.push_back(fd);
    return true;
}

void UnwatchDescriptor(int fd) {
    auto& s = State();
    if (s.display)
        s.display->unwatch(fd);
    std::erase(s.watched, fd);
}

std::string DesktopDisplayName() {
    return State().display ? State().display->name() : host::display_name({});
}

} // namespace win16

using namespace win16;

namespace {
// System cursors and icons are their numbers; a module's own is its resource entry.
const void* LoadShape(HINSTANCE instance, const char* name, const char* type) {
    if (!name)
        return nullptr;
    if (!instance) {
        auto v = reinterpret_cast<std::uintptr_t>(name);
        if (v >= 32512 && v <= 32645)
            return name;
        NoteResourceMiss("system", name, type);
        return nullptr;
    }
    return FindModuleResource(instance, name, type);
}
} // namespace

HCURSOR LoadCursor(HINSTANCE instance, const char* name) {
    return reinterpret_cast<HCURSOR>(const_cast<void*>(LoadShape(instance, name, RT_CURSOR)));
}

HICON LoadIcon(HINSTANCE instance, const char* name) {
    return reinterpret_cast<HICON>(const_cast<void*>(LoadShape(instance, name, RT_ICON)));
}

BOOL DestroyCursor(HCURSOR cursor) {
    return cursor != nullptr;
}

namespace {
// The host shows the system cursors by their look; a module's own cursor that
// cannot be read shows as the arrow. No cursor, or a negative show count, hides it.
host::CursorShape HostShape(HCURSOR cursor, int count) {
    if (!cursor || count < 0)
        return host::CursorShape::Hidden;
    switch (reinterpret_cast<std::uintptr_t>(cursor)) {
    case 32513:
        return host::CursorShape::IBeam;
    case 32514:
        return host::CursorShape::Wait;
    case 32515:
        return host::CursorShape::Cross;
    case 32516:
        return host::CursorShape::UpArrow;
    case 32640:
    case 32641:
        return host::CursorShape::SizeAll;
    case 32642:
        return host::CursorShape::SizeNWSE;
    case 32643:
        return host::CursorShape::SizeNESW;
    case 32644:
        return host::CursorShape::SizeWE;
    case 32645:
        return host::CursorShape::SizeNS;
    default:
        return host::CursorShape::Arrow;
    }
}

void ShowShape() {
    auto& s = State();
    if (!s.display)
        return;
    // A module's own cursor is its resource entry; the host shows its picture.
    HCURSOR c = s.input.cursor_shape;
    if (c && s.input.cursor_count >= 0 && !IS_INTRESOURCE(c)) {
        const auto* entry = reinterpret_cast<const ResourceEntry*>(c);
        if (auto image = ReadCursorImage(entry->data.data(), entry->data.size())) {
            s.display->set_cursor(*image);
            return;
        }
    }
    s.display->set_cursor(HostShape(c, s.input.cursor_count));
}
} // namespace

HCURSOR SetCursor(HCURSOR cursor) {
    auto& in = State().input;
    HCURSOR old = in.cursor_shape;
    in.cursor_shape = cursor;
    if (cursor != old)
        ShowShape();
    return old;
}

HCURSOR GetCursor() {
    return State().input.cursor_shape;
}

int ShowCursor(BOOL show) {
    int count = show ? ++State().input.cursor_count : --State().input.cursor_count;
    ShowShape();
    return count;
}

void MessageBeep(UINT style) {
    if (auto* d = State().display)
        d->tone(style == MB_ICONHAND ? 440 : 880, 120);
}
