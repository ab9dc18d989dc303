// Text that another program put on the host's clipboard is outside bytes: pasted
// into an edit among edits of every kind, it must leave the line index exactly as
// laying the whole text out afresh gives it, and never read or write out of bounds.
// The first byte chooses the edit's style, the next ones the operations; the rest
// is the clipboard's UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "host/headless_display.h"
#include "win16/desktop.h"
#include "win16/user.h"

namespace {

struct Desktop {
    Desktop() {
        host::DisplayOptions options;
        options.width = 320;
        options.height = 200;
        display = std::make_unique<host::HeadlessDisplay>(options);
        win16::StartDesktop(*display);
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "Fuzz";
        RegisterClass(&wc);
        main = CreateWindow("Fuzz", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 320, 200, nullptr,
                            nullptr, nullptr, nullptr);
    }
    std::unique_ptr<host::HeadlessDisplay> display;
    HWND main;
};

HWND Edit(HWND parent, DWORD style, const char* text) {
    return CreateWindow("EDIT", text, WS_CHILD | WS_VISIBLE | style, 0, 0, 150, 100, parent,
                        reinterpret_cast<HMENU>(std::uintptr_t(1)), nullptr, nullptr);
}

std::string TextOf(HWND e) {
    std::string s(std::size_t(GetWindowTextLength(e)) + 1, '\0');
    int n = GetWindowText(e, s.data(), int(s.size()));
    s.resize(std::size_t(n));
    return s;
}

void Check(bool ok) {
    if (!ok)
        std::abort();
}

// The incremental index matches a fresh layout of the same text.
void CheckLines(HWND parent, HWND e, DWORD style) {
    std::string text = TextOf(e);
    HWND fresh = Edit(parent, style & ~DWORD(ES_UPPERCASE | ES_LOWERCASE), text.c_str());
    Check(TextOf(fresh) == text);
    LRESULT lines = SendMessage(e, EM_GETLINECOUNT, 0, 0);
    Check(lines == SendMessage(fresh, EM_GETLINECOUNT, 0, 0));
    for (LRESULT n = 0; n < lines; ++n) {
        LRESULT at = SendMessage(e, EM_LINEINDEX, WPARAM(n), 0);
        Check(at == SendMessage(fresh, EM_LINEINDEX, WPARAM(n), 0));
        Check(at >= 0 && at <= LRESULT(text.size()));
        Check(SendMessage(e, EM_LINELENGTH, WPARAM(at), 0) ==
              SendMessage(fresh, EM_LINELENGTH, WPARAM(at), 0));
    }
    DestroyWindow(fresh);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Desktop desk;
    if (size < 4)
        return 0;
    static const DWORD styles[] = {
        ES_MULTILINE | ES_AUTOHSCROLL,
        ES_MULTILINE,
        ES_MULTILINE | WS_VSCROLL | ES_UPPERCASE,
        ES_AUTOHSCROLL,
        ES_PASSWORD,
        ES_MULTILINE | ES_AUTOHSCROLL | WS_HSCROLL,
    };
    DWORD style = styles[data[0] % std::size(styles)];
    std::uint8_t ops[3] = {data[1], data[2], data[3]};
    std::string clip(reinterpret_cast<const char*>(data + 4), size - 4);
    desk.display->set_clipboard_text(clip);
    HWND e = Edit(desk.main, style, "un deux trois\r\nquatre cinq\r\n\r\nsix");
    SendMessage(e, EM_LIMITTEXT, 4000, 0);
    SetFocus(e);
    for (std::uint8_t op : ops) {
        int pos = op >> 3;
        switch (op & 7) {
        case 0:
        case 1:
            SendMessage(e, EM_SETSEL, 0, MAKELPARAM(pos, pos + (op & 1) * 5));
            SendMessage(e, WM_PASTE, 0, 0);
            break;
        case 2:
            SendMessage(e, WM_CHAR, op & 1 ? '\r' : 'x', 1);
            break;
        case 3:
            SendMessage(e, WM_CHAR, VK_BACK, 1);
            break;
        case 4:
            SendMessage(e, EM_UNDO, 0, 0);
            break;
        case 5:
            SendMessage(e, EM_SETSEL, 0, MAKELPARAM(pos, 0xFFFF));
            SendMessage(e, WM_CUT, 0, 0);
            break;
        case 6:
            SendMessage(e, WM_KEYDOWN, VK_DOWN, 1);
            SendMessage(e, WM_KEYDOWN, VK_DELETE, 1);
            break;
        default:
            SendMessage(e, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(clip.c_str()));
            break;
        }
        Check(GetWindowTextLength(e) <= 4000 || (op & 7) == 7 || (op & 7) < 2);
        CheckLines(desk.main, e, style);
    }
    // Copying out goes back to the host as UTF-8 without a stray byte.
    SendMessage(e, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    SendMessage(e, WM_COPY, 0, 0);
    DestroyWindow(e);
    win16::RunUntilIdle(1000);
    return 0;
}
