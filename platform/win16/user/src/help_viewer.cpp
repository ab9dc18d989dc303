// The help viewer: one top-level window showing a topic of a help file, its text
// wrapped to the window, its links followed by click or by Tab and Enter, with
// buttons back to the index and to the topic shown before.
#include <algorithm>
#include <memory>
#include <optional>

#include "core/codepage.h"
#include "frame_painter.h"
#include "menu_store.h"
#include "surface_bridge.h"
#include "user_state.h"
#include "win16/gdi.h"
#include "win16/help.h"
#include "win16/help_file.h"

namespace win16 {
namespace {

// OpenWindow registers this class only when GetClassInfo does not find it, so the registration is
// kept across windows and across WinHelp calls.
constexpr const char* kClassName = "W16Aide";
// The client area stacks three bands: rows 0 to 27 hold the button bar, row 28 is a one-pixel
// frame line, and the text area starts at kBarHeight + 1 = 29.
constexpr int kBarHeight = 28, kButtonWidth = 84, kButtonHeight = 22, kMargin = 8;
constexpr int kLineHeight = 16, kParagraphGap = 6;
// The limit is 16 << 20 = 16,777,216 bytes; ReadWhole refuses any larger file.
constexpr std::size_t kLargestFile = 16u << 20;
constexpr COLORREF kLinkColour = RGB(0, 128, 0);

// A piece of laid-out text in one colour with at most one link; a word that crosses a link
// boundary becomes several runs.
struct Run {
    RECT rect; // document coordinates: 0 is the top of the text area
    std::string text;
    // The title run uses -2. Any negative value draws as plain text, can never be clicked, and
    // never takes part in joining blanks into a link.
    int link; // index into the topic's links, or -1
};

// An entry of the history: the topic's context number and scroll offset, restored by Back.
struct Place {
    DWORD context;
    int scroll;
};

// Holds all of the viewer's state. topic points into help, so whenever help is replaced the topic
// must be looked up again by its context number.
struct Viewer {
    std::string file;
    HelpFile help;
    HWND hwnd = nullptr;
    const HelpTopic* topic = nullptr;
    std::vector<Run> runs;
    int height = 0; // of the laid-out document
    int scroll = 0;
    int focus = -1; // the link that Enter follows
    std::vector<Place> history;
};

// ViewerProc only serves the window stored here. WinHelp replaces this object whenever a different
// file name is asked for.
std::unique_ptr<Viewer> viewer;

const char* ButtonCaption(HelpButton b) {
    // The '&' marks the letter that WM_CHAR and WM_SYSCHAR match to press the button.
    return b == HelpButton::Index ? "&Index" : "&Pr\xE9\x63\xE9\x64\x65nt";
}

RECT ButtonRect(HelpButton b) {
    // Index starts at x = 4, the other button at 4 + 84 + 6 = 94. Both span rows 3 to 25, inside
    // the 28-pixel bar.
    int x = kMargin / 2 + (b == HelpButton::Index ? 0 : kButtonWidth + 6);
    return {x, 3, x + kButtonWidth, 3 + kButtonHeight};
}

// The text area's height is the client height less the bar and its line; for example, a client 400
// high leaves 371.
int ViewHeight(HWND hwnd) {
    RECT c;
    GetClientRect(hwnd, &c);
    return std::max(0, int(c.bottom) - kBarHeight - 1);
}

// Keeps the position within the document and shows it on the scroll bar.
void ClampScroll(Viewer& v) {
    // The furthest scroll position; for example, a document 1000 high in a 371-pixel view gives
    // 629, and 0 when the document fits.
    int most = std::max(0, v.height - ViewHeight(v.hwnd));
    v.scroll = std::clamp(v.scroll, 0, most);
    // The bar's range and position are capped at 32767, while v.scroll keeps the full value.
    SetScrollRange(v.hwnd, SB_VERT, 0, std::min(most, 32767), FALSE);
    SetScrollPos(v.hwnd, SB_VERT, std::min(v.scroll, 32767), TRUE);
}

// Wraps the topic's title and paragraphs to the client width; a word is never cut,
// and a link may start or end inside a word.
void Layout(Viewer& v) {
    v.runs.clear();
    RECT c;
    GetClientRect(v.hwnd, &c);
    // The right edge sits kMargin in from the client width but never left of 56, so a very narrow
    // window still lays out words.
    int right = std::max(int(c.right) - kMargin, kMargin + 40);
    int y = kMargin;
    const HelpTopic& t = *v.topic;
    // The title takes one line with a 12-pixel gap below it.
    v.runs.push_back({{kMargin, y, kMargin + SystemTextWidth(t.title), y + kLineHeight},
                      t.title,
                      -2});
    y += kLineHeight + 2 * kParagraphGap;
    // A linear scan in which the first link whose [begin, end) holds p wins.
    auto link_at = [&](std::size_t p) {
        for (std::size_t i = 0; i < t.links.size(); ++i)
            if (p >= t.links[i].begin && p < t.links[i].end)
                return int(i);
        return -1;
    };
    std::size_t p = 0;
    while (p < t.text.size()) {
        // Each '\n' ends a paragraph; the last paragraph may run to the end of the text without
        // one.
        std::size_t end = t.text.find('\n', p);
        if (end == std::string::npos)
            end = t.text.size();
        int x = kMargin;
        bool line_empty = true;
        while (p < end) {
            // Leading and repeated blanks are skipped; only one blank's width is ever placed
            // between two words.
            while (p < end && t.text[p] == ' ')
                ++p;
            if (p >= end)
                break;
            // One word, in pieces of one link each.
            std::vector<std::pair<std::string, int>> pieces;
            int width = 0;
            while (p < end && t.text[p] != ' ') {
                int link = link_at(p);
                // A new piece starts wherever the link changes inside a word: "foobar" with a link
                // over "bar" gives ("foo", -1) and ("bar", link).
                if (pieces.empty() || pieces.back().second != link)
                    pieces.push_back({"", link});
                pieces.back().first += t.text[p++];
            }
            for (const auto& piece : pieces)
                width += SystemTextWidth(piece.first);
            int space = line_empty ? 0 : SystemTextWidth(" ");
            // A line wraps only when it already holds a word. A word wider than the whole line
            // therefore sits alone and overflows the right edge, rather than being cut or wrapped
            // forever.
            if (!line_empty && x + space + width > right) {
                x = kMargin;
                y += kLineHeight;
                space = 0;
            }
            // A blank between two words of one link is part of the link.
            if (space && !v.runs.empty() && v.runs.back().link >= 0 &&
                v.runs.back().link == pieces.front().second) {
                v.runs.back().text += ' ';
                v.runs.back().rect.right += space;
            }
            x += space;
            for (auto& [text, link] : pieces) {
                int w = SystemTextWidth(text);
                v.runs.push_back({{x, y, x + w, y + kLineHeight}, std::move(text), link});
                x += w;
            }
            line_empty = false;
        }
        // Even an empty paragraph (two newlines in a row) advances by a line plus the paragraph
        // gap.
        y += kLineHeight + kParagraphGap;
        // Skips the newline. At the end of the text p becomes size + 1, which ends the loop.
        p = end + 1;
    }
    // Clamping afterwards pulls the scroll back when the document has become shorter than before.
    v.height = y + kMargin;
    ClampScroll(v);
}

void Show(Viewer& v, const HelpTopic* topic, bool remember) {
    // History grows only on a real move to another topic. The first topic shown, a repeat of the
    // same topic, and Back (which passes false) add nothing.
    if (remember && v.topic && v.topic != topic)
        v.history.push_back({v.topic->context, v.scroll});
    v.topic = topic;
    v.scroll = 0;
    v.focus = -1;
    // Without a window only the state changes; OpenWindow does the layout once the window exists.
    if (v.hwnd) {
        SetWindowText(v.hwnd, (v.help.title.empty() ? "Aide" : v.help.title).c_str());
        Layout(v);
        InvalidateRect(v.hwnd, nullptr, TRUE);
    }
}

void Back(Viewer& v) {
    if (v.history.empty())
        return;
    // Show resets scroll to 0, so the saved offset is applied afterwards and clamped against the
    // new topic's layout.
    Place place = v.history.back();
    v.history.pop_back();
    Show(v, v.help.Find(place.context), false);
    v.scroll = place.scroll;
    ClampScroll(v);
}

// Brings the focused link into view.
void ScrollToFocus(Viewer& v) {
    // Runs are in layout order, so this finds the first, topmost piece of the focused link.
    for (const Run& r : v.runs)
        if (r.link == v.focus) {
            int view = ViewHeight(v.hwnd);
            // Scrolling up leaves the link kMargin below the top of the view; scrolling down
            // leaves its bottom kMargin above the view's bottom.
            if (r.rect.top < v.scroll)
                v.scroll = r.rect.top - kMargin;
            else if (r.rect.bottom > v.scroll + view)
                v.scroll = r.rect.bottom + kMargin - view;
            ClampScroll(v);
            return;
        }
}

void Follow(Viewer& v, int link) {
    // Rejects a focus of -1 (no link focused yet) and any negative run link such as the title's.
    if (link < 0 || std::size_t(link) >= v.topic->links.size())
        return;
    Show(v, v.help.Find(v.topic->links[std::size_t(link)].context), true);
}

void Paint(Viewer& v) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(v.hwnd, &ps);
    RECT c;
    GetClientRect(v.hwnd, &c);
    RECT text{0, kBarHeight + 1, c.right, c.bottom};
    FillBrush(dc, text, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    // Converts document y to client y: document row 0 lands at client row kBarHeight + 1, less the
    // scroll offset.
    int top = kBarHeight + 1 - v.scroll;
    for (const Run& r : v.runs) {
        // Skips runs that lie wholly under the bar or wholly below the client area.
        if (r.rect.bottom + top <= kBarHeight || r.rect.top + top >= c.bottom)
            continue;
        COLORREF colour = r.link >= 0 ? kLinkColour : GetSysColor(COLOR_WINDOWTEXT);
        DrawSystemText(dc, r.rect.left, r.rect.top + top, r.text, colour, false);
        if (r.link >= 0) {
            // The underline is a one-pixel row two pixels above the run's bottom.
            RECT u{r.rect.left, r.rect.bottom + top - 2, r.rect.right, r.rect.bottom + top - 1};
            HBRUSH b = CreateSolidBrush(kLinkColour);
            FillRect(dc, &u, b);
            DeleteObject(b);
        }
        if (r.link >= 0 && r.link == v.focus) {
            RECT f = r.rect;
            OffsetRect(&f, 0, top);
            InflateRect(&f, 1, 0);
            DrawFocusRect(dc, &f);
        }
    }
    // The button bar, over any text scrolled under it.
    RECT bar{0, 0, c.right, kBarHeight};
    // The bar is painted after the text so that any text scrolled up past the top is covered.
    FillBrush(dc, bar, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    RECT line{0, kBarHeight, c.right, kBarHeight + 1};
    FillBrush(dc, line, reinterpret_cast<HBRUSH>(COLOR_WINDOWFRAME + 1));
    for (HelpButton b : {HelpButton::Index, HelpButton::Back}) {
        RECT r = ButtonRect(b);
        // The frame colour is filled first and the box is inset by one pixel, which leaves a
        // one-pixel border around each button.
        FillBrush(dc, r, reinterpret_cast<HBRUSH>(COLOR_WINDOWFRAME + 1));
        InflateRect(&r, -1, -1);
        DrawBox(dc, r, false);
        // The Back button is greyed when the history is empty. A click on it still arrives, but
        // Back then changes nothing.
        bool enabled = b == HelpButton::Index || !v.history.empty();
        const char* caption = ButtonCaption(b);
        DrawSystemText(dc, (r.left + r.right - SystemTextWidth(caption)) / 2, r.top + 2, caption,
                       GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT), true);
    }
    EndPaint(v.hwnd, &ps);
}

void Scroll(Viewer& v, int to) {
    // Repaints only when the clamped position actually moved, so pressing a key at either end
    // redraws nothing.
    int before = v.scroll;
    v.scroll = to;
    ClampScroll(v);
    if (v.scroll != before)
        InvalidateRect(v.hwnd, nullptr, TRUE);
}

void Press(Viewer& v, HelpButton b) {
    if (b == HelpButton::Index)
        Show(v, v.help.Find(v.help.index), true);
    else
        Back(v);
    InvalidateRect(v.hwnd, nullptr, TRUE);
}

LRESULT ViewerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages that arrive before hwnd is stored (during CreateWindow), or while topic is null, go
    // straight to DefWindowProc.
    Viewer* v = viewer && viewer->hwnd == hwnd ? viewer.get() : nullptr;
    if (!v || !v->topic)
        return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
        Paint(*v);
        return 0;
    case WM_SIZE:
        Layout(*v);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_LBUTTONUP: {
        POINT p{short(LOWORD(lParam)), short(HIWORD(lParam))};
        for (HelpButton b : {HelpButton::Index, HelpButton::Back}) {
            RECT r = ButtonRect(b);
            if (PtInRect(&r, p)) {
                Press(*v, b);
                return 0;
            }
        }
        // A click on the bar or its line, outside both buttons, does nothing.
        if (p.y <= kBarHeight)
            return 0;
        // Converts client coordinates to document coordinates; for example, a click at y = 100
        // with scroll 50 gives document y 121.
        POINT doc{p.x, p.y - (kBarHeight + 1) + v->scroll};
        for (const Run& r : v->runs)
            if (r.link >= 0 && PtInRect(&r.rect, doc)) {
                Follow(*v, r.link);
                return 0;
            }
        return 0;
    }
    case WM_KEYDOWN: {
        int view = ViewHeight(hwnd);
        switch (wParam) {
        case VK_TAB: {
            int count = int(v->topic->links.size());
            if (count == 0)
                return 0;
            // The high bit of GetKeyState's result is set while Shift is held.
            bool back = GetKeyState(VK_SHIFT) & 0x8000;
            if (v->focus < 0)
                v->focus = back ? count - 1 : 0;
            else
                v->focus = (v->focus + (back ? count - 1 : 1)) % count;
            ScrollToFocus(*v);
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        }
        case VK_RETURN:
            Follow(*v, v->focus);
            return 0;
        case VK_BACK:
            Press(*v, HelpButton::Back);
            return 0;
        case VK_UP:
            Scroll(*v, v->scroll - kLineHeight);
            return 0;
        case VK_DOWN:
            Scroll(*v, v->scroll + kLineHeight);
            return 0;
        case VK_PRIOR:
            // A page moves one line less than the view, but at least one line, so one line stays
            // visible across the move; a 371-pixel view moves 355.
            Scroll(*v, v->scroll - std::max(kLineHeight, view - kLineHeight));
            return 0;
        case VK_NEXT:
            Scroll(*v, v->scroll + std::max(kLineHeight, view - kLineHeight));
            return 0;
        case VK_HOME:
            Scroll(*v, 0);
            return 0;
        case VK_END:
            // Asks for the full height; ClampScroll reduces it to the last full view.
            Scroll(*v, v->height);
            return 0;
        case VK_ESCAPE:
            DestroyWindow(hwnd);
            return 0;
        default:
            return 0;
        }
    }
    case WM_VSCROLL: {
        int view = ViewHeight(hwnd);
        switch (LOWORD(wParam)) {
        case SB_LINEUP:
            Scroll(*v, v->scroll - kLineHeight);
            break;
        case SB_LINEDOWN:
            Scroll(*v, v->scroll + kLineHeight);
            break;
        case SB_PAGEUP:
            Scroll(*v, v->scroll - view);
            break;
        case SB_PAGEDOWN:
            Scroll(*v, v->scroll + view);
            break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            // The thumb position is read from lParam's low word as a signed 16-bit value.
            Scroll(*v, short(LOWORD(lParam)));
            break;
        case SB_TOP:
            Scroll(*v, 0);
            break;
        case SB_BOTTOM:
            Scroll(*v, v->height);
            break;
        default:
            break;
        }
        return 0;
    }
    case WM_CHAR:
    case WM_SYSCHAR: {
        // Both sides are upper-cased, so the mnemonic matches in either case; Alt plus a letter
        // arrives as WM_SYSCHAR.
        char c = core::ascii_upper(char(wParam));
        for (HelpButton b : {HelpButton::Index, HelpButton::Back})
            if (c == core::ascii_upper(Mnemonic(ButtonCaption(b)))) {
                Press(*v, b);
                return 0;
            }
        // An unmatched WM_SYSCHAR goes on to DefWindowProc, while an unmatched plain character is
        // dropped.
        return message == WM_SYSCHAR ? DefWindowProc(hwnd, message, wParam, lParam) : 0;
    }
    case WM_DESTROY:
        // Only the window's state is dropped. The parsed file is kept, so a later WinHelp call for
        // the same file reuses it.
        v->hwnd = nullptr;
        v->history.clear();
        v->runs.clear();
        v->topic = nullptr;
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

std::optional<std::vector<std::uint8_t>> ReadWhole(const std::string& path) {
    HFILE f = _lopen(path.c_str(), 0);
    if (f == HFILE_ERROR)
        return std::nullopt;
    // Seeking with origin 2 (the end) gives the file's size; the seek with origin 0 then returns
    // to the start.
    LONG size = _llseek(f, 0, 2);
    std::optional<std::vector<std::uint8_t>> out;
    if (size >= 0 && std::size_t(size) <= kLargestFile && _llseek(f, 0, 0) == 0) {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
        // A zero-length file yields an empty vector without reading anything; a short read yields
        // nothing at all.
        if (size == 0 || _lread(f, bytes.data(), UINT(size)) == UINT(size))
            out = std::move(bytes);
    }
    _lclose(f);
    return out;
}

// The file as named, else beside the program when the name has no folder,
// else with the program's data where an installation puts it
// (<prefix>/share/<program> for <prefix>/bin/<program>).
std::optional<std::vector<std::uint8_t>> ReadHelpBytes(const std::string& name) {
    if (auto bytes = ReadWhole(name))
        return bytes;
    // A name that has a folder or a drive in it is looked for only as given.
    if (name.find_first_of("\\/:") != std::string::npos)
        return std::nullopt;
    char module[4096];
    int n = GetModuleFileName(nullptr, module, sizeof module);
    // A failed call (n ≤ 0) gives an empty path, which has no slash, so the search ends here.
    std::string path(module, std::size_t(std::max(n, 0)));
    std::size_t slash = path.find_last_of("\\/");
    if (slash == std::string::npos)
        return std::nullopt;
    const std::string folder = path.substr(0, slash + 1);
    if (auto bytes = ReadWhole(folder + name))
        return bytes;
    // For a module "/usr/bin/Prog.exe" the name becomes "prog" (lowered and cut at its first dot),
    // and "/usr/bin/../share/prog/" + name is tried.
    std::string program = core::ascii_lower(path.substr(slash + 1));
    program = program.substr(0, program.find('.'));
    return ReadWhole(folder + "../share/" + program + "/" + name);
}

void Complain(const std::string& text) {
    MessageBox(nullptr, text.c_str(), "Aide", MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
}

bool OpenWindow(Viewer& v) {
    if (v.hwnd)
        return true;
    WNDCLASS wc{};
    if (!GetClassInfo(nullptr, kClassName, &wc)) {
        wc.lpfnWndProc = ViewerProc;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = kClassName;
        if (!RegisterClass(&wc))
            return false;
    }
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    // The window is half the screen wide but at least 320, two thirds of it high but at least 240,
    // never larger than the screen, and placed in the top-right corner.
    int w = std::min(sw, std::max(320, sw / 2)), h = std::min(sh, std::max(240, sh * 2 / 3));
    const HelpTopic* topic = v.topic;
    v.topic = nullptr; // no layout before the window is whole
    v.hwnd = CreateWindow(kClassName, v.help.title.empty() ? "Aide" : v.help.title.c_str(),
                          WS_OVERLAPPEDWINDOW | WS_VSCROLL, sw - w, 0, w, h, nullptr, nullptr, nullptr,
                          nullptr);
    v.topic = topic;
    if (!v.hwnd)
        return false;
    // One explicit layout is needed here, since any WM_SIZE sent during creation was passed to
    // DefWindowProc.
    Layout(v);
    return true;
}

} // namespace

HWND HelpWindow() {
    return viewer ? viewer->hwnd : nullptr;
}

DWORD HelpTopicShown() {
    // Returns 0 whenever no window is open.
    return viewer && viewer->hwnd && viewer->topic ? viewer->topic->context : 0;
}

bool HelpLinkRectOnScreen(int link, RECT* rect) {
    if (!HelpWindow() || !viewer->topic)
        return false;
    for (const Run& r : viewer->runs)
        if (r.link == link) {
            *rect = r.rect;
            // Moves the rectangle from document to client coordinates, then by the client origin's
            // screen position.
            OffsetRect(rect, 0, kBarHeight + 1 - viewer->scroll);
            POINT p{0, 0};
            ClientToScreen(viewer->hwnd, &p);
            OffsetRect(rect, p.x, p.y);
            return true;
        }
    return false;
}

bool HelpButtonRectOnScreen(HelpButton button, RECT* rect) {
    if (!HelpWindow())
        return false;
    *rect = ButtonRect(button);
    POINT p{0, 0};
    ClientToScreen(viewer->hwnd, &p);
    OffsetRect(rect, p.x, p.y);
    return true;
}

} // namespace win16

using namespace win16;

BOOL WinHelp(HWND, const char* file, UINT command, uintptr_t data) {
    // Closes the window and drops the parsed file together with its history.
    if (command == HELP_QUIT) {
        if (viewer && viewer->hwnd)
            DestroyWindow(viewer->hwnd);
        viewer.reset();
        return TRUE;
    }
    if (!file || !*file)
        return FALSE;
    // Any other command is refused before the file is read.
    if (command != HELP_CONTEXT && command != HELP_INDEX && command != HELP_SETINDEX &&
        command != HELP_KEY)
        return FALSE;
    // The file is read again on every call, so a rebuilt file shows at once.
    auto bytes = ReadHelpBytes(file);
    if (!bytes) {
        Complain(std::string("Impossible d'ouvrir le fichier d'aide ") + file + ".");
        return FALSE;
    }
    std::string error;
    auto help = ReadHelpFile(*bytes, error);
    if (!help) {
        Complain(std::string("Le fichier d'aide ") + file + " est endommag\xE9.\n(" + error + ")");
        return FALSE;
    }
    // Files are compared by the name as given. The same file keeps its history and any index set
    // by HELP_SETINDEX, as long as that topic exists in the new copy.
    bool same = viewer && viewer->file == file;
    if (!same) {
        if (viewer && viewer->hwnd)
            DestroyWindow(viewer->hwnd);
        viewer = std::make_unique<Viewer>();
        viewer->file = file;
    }
    Viewer& v = *viewer;
    DWORD keep_index = same ? v.help.index : help->index;
    // The shown topic's context number is read before help is replaced, because topic points into
    // the old copy.
    DWORD shown = v.topic ? v.topic->context : 0;
    v.help = std::move(*help);
    if (v.help.Find(keep_index))
        v.help.index = keep_index;
    // The topic on screen belongs to the old copy of the file.
    v.topic = v.help.Find(shown);
    // When the shown topic is gone from the new copy, the window is closed, and the code below
    // opens a new one.
    if (!v.topic && v.hwnd) {
        DestroyWindow(v.hwnd);
        v.hwnd = nullptr;
    }
    const HelpTopic* topic = nullptr;
    switch (command) {
    case HELP_SETINDEX:
        // Only changes the index topic; no window opens, and an unknown context number returns
        // FALSE.
        if (!v.help.Find(DWORD(data)))
            return FALSE;
        v.help.index = DWORD(data);
        return TRUE;
    case HELP_CONTEXT:
        topic = v.help.Find(DWORD(data));
        if (!topic)
            Complain("Ce sujet n'existe pas dans le fichier d'aide " + std::string(file) + ".");
        break;
    case HELP_KEY: {
        const char* key = reinterpret_cast<const char*>(data);
        topic = key ? v.help.FindKeyword(key) : nullptr;
        if (!topic)
            Complain("Aucun sujet ne correspond \xE0 ce mot-cl\xE9.");
        break;
    }
    default:
        break;
    }
    // HELP_INDEX, and any lookup that found nothing, fall back to the index topic.
    if (!topic)
        topic = v.help.Find(v.help.index);
    // For a new window the topic is set before OpenWindow so that its first layout uses it. For an
    // open window, Show records the old topic in the history.
    bool was_open = v.hwnd != nullptr;
    if (!was_open)
        v.topic = topic;
    if (!OpenWindow(v))
        return FALSE;
    if (was_open)
        Show(v, topic, true);
    ShowWindow(v.hwnd, SW_SHOW);
    SetActiveWindow(v.hwnd);
    return TRUE;
}
