// Message boxes: a modal window with the text, an icon and its buttons, answered
// by mouse or keyboard (or by answers a test gave in advance); focus goes back to
// where it was.
#include <algorithm>
#include <cstdio>
#include <deque>

#include "core/codepage.h"
#include "frame_painter.h"
#include "host/terminal.h"
#include "menu_store.h"
#include "surface_bridge.h"
#include "user_state.h"
#include "win16/desktop.h"

namespace win16 {
namespace {

// Shows a modal message box and returns the id of the chosen button. MessageBox records each call
// in the history, echoes the text to standard error on a headless display, and picks the buttons
// and the default one from the style. With no display or desktop it returns a queued or default
// answer at once. Otherwise it sizes and centres a popup from the wrapped text and disables the
// owner's top-level window, or every top-level window. It then runs ModalLoop until BoxProc sets
// Box::answer from a key, mnemonic, click, close or posted kScriptedAnswer. Each Box lives on
// MessageBox's stack and BoxProc reaches it through the boxes list, so it must leave that list
// before MessageBox returns.
constexpr UINT kScriptedAnswer = WM_USER + 0x7F00;
constexpr int kButtonWidth = 72, kButtonHeight = 24, kButtonGap = 12, kMargin = 16;

// count says how many leading entries of ids are used; the rest stay zero.
struct ButtonSet {
    int count;
    int ids[3];
};

// The buttons of each box kind.
constexpr ButtonSet kButtons[] = {
    {1, {IDOK}},
    {2, {IDOK, IDCANCEL}},
    {3, {IDABORT, IDRETRY, IDIGNORE}},
    {3, {IDYES, IDNO, IDCANCEL}},
    {2, {IDYES, IDNO}},
    {2, {IDRETRY, IDCANCEL}},
};

// The character after & is what BoxProc's WM_CHAR handling compares, through Mnemonic, with the
// typed character; ids not listed get an empty caption.
const char* Caption(int id) {
    switch (id) {
    case IDOK:
        return "OK";
    case IDCANCEL:
        return "Annuler";
    case IDABORT:
        return "&Abandonner";
    case IDRETRY:
        return "&Recommencer";
    case IDIGNORE:
        return "&Ignorer";
    case IDYES:
        return "&Oui";
    case IDNO:
        return "&Non";
    default:
        return "";
    }
}

// State of one open box: answer stays 0 while the box waits and becomes a button id when chosen,
// which is what ends the modal loop.
struct Box {
    HWND hwnd = nullptr;
    ButtonSet buttons{};
    int focus = 0; // the button that Enter presses
    int answer = 0;
    // In client coordinates, laid out once in MessageBox and used both for painting and for
    // hit-testing clicks.
    RECT button_rects[3]{};
    std::vector<std::string> lines;
    // The MB_ICONMASK bits of the style, 0 for no icon.
    UINT icon = 0;
};

// \n ends a line and \r is dropped, so \r\n and \n act alike; an empty text gives one empty line,
// and "a\n" gives "a" and an empty last line.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\n')
            lines.emplace_back();
        else if (c != '\r')
            lines.back().push_back(c);
    }
    return lines;
}

// Lines wider than the room on the screen are broken after their last blank
// that fits, or where they must (a long path has none).
std::vector<std::string> WrapLines(const std::vector<std::string>& lines, int room) {
    std::vector<std::string> out;
    for (std::string rest : lines) {
        // A single character is never split further, so one wider than room still ends the loop.
        while (rest.size() > 1 && SystemTextWidth(rest) > room) {
            // fits counts the leading characters that fit, at least one: if only "hello wo" of
            // "hello world" fits, fits is 8.
            std::size_t fits = 1;
            while (fits < rest.size() && SystemTextWidth(rest.substr(0, fits + 1)) <= room)
                ++fits;
            // Not at the blanks a line starts with: they indent it.
            const std::size_t text = rest.find_first_not_of(' ');
            // rfind from fits finds the blank at 5 in that example, so "hello" is cut off and
            // "world" goes on.
            const std::size_t blank = rest.rfind(' ', fits);
            // blank > text keeps every cut after the first non-blank, so an indented line is never
            // broken inside its indent.
            const std::size_t cut =
                blank != std::string::npos && text != std::string::npos && blank > text ? blank
                                                                                        : fits;
            out.push_back(rest.substr(0, cut));
            rest.erase(0, cut);
            // The blank at the cut is dropped so the next line does not start with it.
            if (!rest.empty() && rest.front() == ' ')
                rest.erase(0, 1);
        }
        // What is left fits, or is a single character, and becomes the line's last piece.
        out.push_back(std::move(rest));
    }
    return out;
}

// Every box currently in its modal loop, nested ones included, so BoxProc can find its Box by
// window handle.
std::vector<Box*> boxes;
// Answers queued for coming boxes, taken from the front, one per box.
std::deque<int> scripted;
// One record per MessageBox call; its answer is filled in when the call returns.
std::vector<MessageBoxRecord> history;

// A window of the box class that is not in the list gets default handling.
Box* BoxOf(HWND hwnd) {
    for (Box* b : boxes)
        if (b->hwnd == hwnd)
            return b;
    return nullptr;
}

// Escape and the close box answer Cancel when there is one, and OK in a box of one button.
int CancelAnswer(const Box& b) {
    for (int i = 0; i < b.buttons.count; ++i)
        if (b.buttons.ids[i] == IDCANCEL)
            return IDCANCEL;
    // 0 when there is neither Cancel nor a single button, as with Yes/No or Abort/Retry/Ignore; 0
    // leaves the box waiting, so Escape and close do nothing there.
    return b.buttons.count == 1 ? b.buttons.ids[0] : 0;
}

// Text lines are 16 pixels apart, right of the icon when there is one; each button is a
// frame-coloured rectangle with a box inset by 2 for the focused button and by 1 for the others,
// which marks the one Enter presses.
void PaintBox(HWND hwnd, Box& b) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT all;
    GetClientRect(hwnd, &all);
    // The system colour index plus one, as window classes take a background brush.
    FillBrush(dc, all, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    int x = kMargin;
    if (b.icon) {
        DrawMessageIcon(dc, kMargin, kMargin, b.icon);
        x += GetSystemMetrics(SM_CXICON) + kMargin;
    }
    for (std::size_t i = 0; i < b.lines.size(); ++i)
        DrawSystemText(dc, x, kMargin + int(i) * 16, b.lines[i], GetSysColor(COLOR_WINDOWTEXT),
                       false);
    for (int i = 0; i < b.buttons.count; ++i) {
        RECT r = b.button_rects[i];
        FillBrush(dc, r, reinterpret_cast<HBRUSH>(COLOR_WINDOWFRAME + 1));
        InflateRect(&r, i == b.focus ? -2 : -1, i == b.focus ? -2 : -1);
        DrawBox(dc, r, false);
        const char* caption = Caption(b.buttons.ids[i]);
        // Each caption is centred by its measured width.
        DrawSystemText(dc, (r.left + r.right - SystemTextWidth(caption)) / 2, r.top + 3, caption,
                       GetSysColor(COLOR_BTNTEXT), true);
    }
    EndPaint(hwnd, &ps);
}

// Each handled input either sets answer or moves the focus; setting answer lets MessageBox's loop
// end, and MessageBox itself destroys the window.
LRESULT BoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Box* b = BoxOf(hwnd);
    if (!b)
        return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
        PaintBox(hwnd, *b);
        return 0;
    // The queued answer arrives in wParam, through the queue like user input.
    case kScriptedAnswer:
        b->answer = int(wParam);
        return 0;
    case WM_KEYDOWN:
        switch (wParam) {
        case VK_RETURN:
        case VK_SPACE:
            b->answer = b->buttons.ids[b->focus];
            break;
        case VK_ESCAPE:
            b->answer = CancelAnswer(*b);
            break;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
        case VK_TAB: {
            bool back = wParam == VK_LEFT || wParam == VK_UP ||
                        (wParam == VK_TAB && (GetKeyState(VK_SHIFT) & 0x8000));
            // Focus wraps: going back adds count-1, so with 3 buttons back from 0 gives 2, and
            // forward from 2 gives 0.
            b->focus = (b->focus + (back ? b->buttons.count - 1 : 1)) % b->buttons.count;
            // Repaint so the thicker inset follows the focus.
            InvalidateRect(hwnd, nullptr, TRUE);
            break;
        }
        default:
            break;
        }
        return 0;
    case WM_CHAR:
    case WM_SYSCHAR: {
        // The typed character goes through Mnemonic just as a caption does; a result of 0 matches
        // no button.
        char c = Mnemonic(std::string("&") + char(wParam));
        for (int i = 0; i < b->buttons.count; ++i)
            if (c && Mnemonic(Caption(b->buttons.ids[i])) == c)
                b->answer = b->buttons.ids[i];
        return 0;
    }
    case WM_LBUTTONUP: {
        // Client coordinates are signed 16-bit values.
        POINT p{short(LOWORD(lParam)), short(HIWORD(lParam))};
        for (int i = 0; i < b->buttons.count; ++i)
            if (PtInRect(&b->button_rects[i], p))
                b->answer = b->buttons.ids[i];
        return 0;
    }
    case WM_SYSCOMMAND:
        // The low four bits of the system command are masked off before comparing.
        if ((wParam & 0xFFF0) == SC_CLOSE) {
            b->answer = CancelAnswer(*b);
            return 0;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    // Closing only sets the answer; the window stays until MessageBox has restored the focus.
    case WM_CLOSE:
        b->answer = CancelAnswer(*b);
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

// Registration happens once; later calls find the class and return.
void RegisterBoxClass() {
    WNDCLASS wc{};
    if (GetClassInfo(nullptr, "#MessageBox", &wc))
        return;
    wc.lpfnWndProc = BoxProc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = "#MessageBox";
    RegisterClass(&wc);
}

} // namespace

// New answers queue behind those already waiting.
void AnswerMessageBoxes(std::vector<int> answers) {
    scripted.insert(scripted.end(), answers.begin(), answers.end());
}

const std::vector<MessageBoxRecord>& MessageBoxHistory() {
    return history;
}

// Clears queued answers and the history; open boxes are untouched.
void ResetMessageBoxes() {
    scripted.clear();
    history.clear();
}

} // namespace win16

using namespace win16;

int MessageBox(HWND owner, const char* text, const char* caption, UINT style) {
    auto& s = State();
    std::string body = text ? text : "";
    std::string title = caption ? caption : "Erreur";
    // An index is kept rather than a reference, since nested boxes push onto history and can move
    // its elements.
    history.push_back({body, title, style, 0});
    std::size_t record = history.size() - 1;
    // Without a screen the box is still read: on standard error.
    if (s.display && s.display->headless()) {
        std::string line = body;
        // The body is flattened to one line of output.
        std::replace(line.begin(), line.end(), '\n', ' ');
        std::erase(line, '\r');
        // In the terminal's character set, whatever the locale.
        host::write_terminal(stderr, core::CodePage::Cp1252, title + ": " + line + "\n");
    }
    Box box;
    UINT kind = style & MB_TYPEMASK;
    // Kinds beyond the table fall back to a lone OK.
    box.buttons = kind < std::size(kButtons) ? kButtons[kind] : kButtons[0];
    // The default button comes from the MB_DEFMASK bits shifted down by 8 and is clamped to the
    // last button: MB_DEFBUTTON3 (0x200, so 2) in a two-button box gives 1.
    box.focus = std::min(int((style & MB_DEFMASK) >> 8), box.buttons.count - 1);
    // Without a display or desktop window nothing is shown: the queued answer, or else the default
    // button, is returned at once.
    if (!s.display || !Find(s.desktop)) {
        int answer = box.buttons.ids[box.focus];
        if (!scripted.empty()) {
            answer = scripted.front();
            scripted.pop_front();
        }
        history[record].answer = answer;
        return answer;
    }
    RegisterBoxClass();
    if (style & MB_ICONMASK)
        MessageBeep(style & MB_ICONMASK);

    // Size from the text: lines of the system font, the icon at the left.
    box.icon = style & MB_ICONMASK;
    int icon = (style & MB_ICONMASK) ? GetSystemMetrics(SM_CXICON) + kMargin : 0;
    const int frame = GetSystemMetrics(SM_CXDLGFRAME);
    // The wrap width is the widest client area the screen allows, less the margins and the icon
    // column.
    box.lines = WrapLines(SplitLines(body), GetSystemMetrics(SM_CXSCREEN) - 2 * frame -
                                                2 * kMargin - icon - 2 * kMargin);
    int lines = int(box.lines.size()), longest = 0;
    for (const std::string& line : box.lines)
        longest = std::max(longest, SystemTextWidth(line));
    // Two buttons take 2*72 + 12 = 156 pixels.
    int buttons_width = box.buttons.count * kButtonWidth + (box.buttons.count - 1) * kButtonGap;
    // Wide enough for the text beside the icon, the button row and the title with 40 pixels to
    // spare, plus a margin on each side.
    int client_w =
        std::max({icon + longest, buttons_width, SystemTextWidth(title) + 40}) + 2 * kMargin;
    // Text lines at 16 pixels or the icon's height, whichever is taller, then the button row, with
    // margins between.
    int client_h = kMargin + std::max(lines * 16, icon ? GetSystemMetrics(SM_CYICON) : 0) +
                   kMargin + kButtonHeight + kMargin;
    // The window adds the dialog frame on each side and the caption height.
    int w = client_w + 2 * frame, h = client_h + 2 * frame + GetSystemMetrics(SM_CYCAPTION) - 1;
    int x = (GetSystemMetrics(SM_CXSCREEN) - w) / 2, y = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
    // The button row is centred and sits one margin above the bottom.
    int bx = (client_w - buttons_width) / 2, by = client_h - kMargin - kButtonHeight;
    for (int i = 0; i < box.buttons.count; ++i)
        box.button_rects[i] = {bx + i * (kButtonWidth + kButtonGap), by,
                               bx + i * (kButtonWidth + kButtonGap) + kButtonWidth,
                               by + kButtonHeight};

    // Saved before creating or focusing the box changes them.
    HWND saved_focus = s.focus, saved_active = s.active;
    // The owner, or every window of the program when the box is task-modal.
    std::vector<HWND> disabled;
    // Only windows that were enabled are disabled and recorded, so windows already disabled stay
    // disabled afterwards.
    auto disable = [&](HWND h) {
        if (Window* win = Find(h); win && !(win->style & WS_DISABLED)) {
            EnableWindow(h, FALSE);
            disabled.push_back(h);
        }
    };
    HWND owner_top = owner ? TopLevelOf(owner) : nullptr;
    // With no owner, the box is task-modal too; the loop walks a copy of the desktop's children,
    // and windows of class #32768 stay enabled.
    if ((style & MB_TASKMODAL) || !owner_top) {
        if (Window* desk = Find(s.desktop))
            for (HWND top : std::vector<HWND>(desk->children))
                if (Find(top) && Find(top)->cls->name != "#32768")
                    disable(top);
    } else {
        disable(owner_top);
    }
    // The mode that holds the mouse (a drag, an hourglass) ends, or the box would take no click.
    if (HWND captor = GetCapture())
        SendMessage(captor, WM_CANCELMODE, 0, 0);
    box.hwnd = CreateWindowEx(WS_EX_DLGMODALFRAME | WS_EX_TOPMOST, "#MessageBox", title.c_str(),
                              WS_POPUP | WS_CAPTION | WS_SYSMENU, x, y, w, h, owner_top, nullptr,
                              nullptr, nullptr);
    // Messages sent while the window is created find no Box yet and get default handling.
    boxes.push_back(&box);
    if (box.hwnd) {
        ShowWindow(box.hwnd, SW_SHOW);
        SetFocus(box.hwnd);
        // At most one queued answer goes to this box, posted so it arrives through the modal loop.
        if (!scripted.empty()) {
            PostMessage(box.hwnd, kScriptedAnswer, WPARAM(scripted.front()), 0);
            scripted.pop_front();
        }
        // ModalLoop returns false on a quit or when nothing more can arrive; the box then answers
        // Cancel or its single button, else the default button.
        if (!ModalLoop([&] { return box.answer != 0 || !Find(box.hwnd); }) && box.answer == 0)
            box.answer = CancelAnswer(box) ? CancelAnswer(box) : box.buttons.ids[box.focus];
    }
    // This also covers a window that could not be created or was destroyed without an answer.
    if (box.answer == 0)
        box.answer = CancelAnswer(box) ? CancelAnswer(box) : box.buttons.ids[box.focus];
    // Only windows this call disabled, and that still exist, are enabled again.
    for (HWND h : disabled)
        if (Find(h))
            EnableWindow(h, TRUE);
    // Back to the window that was active, with its focus, before the box goes.
    if (saved_active && Find(saved_active))
        SetActiveWindow(saved_active);
    if (box.hwnd && Find(box.hwnd))
        DestroyWindow(box.hwnd);
    // The Box lives on this stack, so it leaves the list before returning.
    std::erase(boxes, &box);
    if (saved_focus && Find(saved_focus))
        SetFocus(saved_focus);
    // Written through the index kept at the start.
    history[record].answer = box.answer;
    return box.answer;
}
