// Host input as Windows 3.x input messages: scan codes to virtual keys, typed
// characters to code page 1252, mouse to client or non-client messages with the
// hit test, activation on click, double clicks, capture and the key state.
#include <algorithm>
#include <array>

#include "core/codepage.h"
#include "user_state.h"

namespace win16 {
namespace {

// Virtual keys of the PC keyboard's set 1 scan codes 0x00..0x58 (0: none).
constexpr std::array<std::uint8_t, 0x59> kPlainKeys = {
    0,       VK_ESCAPE, '1',         '2',       '3',       '4',        '5',       '6',
    '7',     '8',       '9',         '0',       0xBD,      0xBB,       VK_BACK,   VK_TAB,
    'Q',     'W',       'E',         'R',       'T',       'Y',        'U',       'I',
    'O',     'P',       0xDB,        0xDD,      VK_RETURN, VK_CONTROL, 'A',       'S',
    'D',     'F',       'G',         'H',       'J',       'K',        'L',       0xBA,
    0xDE,    0xC0,      VK_SHIFT,    0xDC,      'Z',       'X',        'C',       'V',
    'B',     'N',       'M',         0xBC,      0xBE,      0xBF,       VK_SHIFT,  VK_MULTIPLY,
    VK_MENU, VK_SPACE,  VK_CAPITAL,  VK_F1,     VK_F2,     VK_F3,      VK_F4,     VK_F5,
    VK_F6,   VK_F7,     VK_F8,       VK_F9,     VK_F10,    VK_NUMLOCK, VK_SCROLL, VK_HOME,
    VK_UP,   VK_PRIOR,  VK_SUBTRACT, VK_LEFT,   VK_CLEAR,  VK_RIGHT,   VK_ADD,    VK_END,
    VK_DOWN, VK_NEXT,   VK_INSERT,   VK_DELETE, 0,         0,          0xE2,      VK_F11,
    VK_F12};

std::uint8_t ExtendedKey(std::uint8_t code) {
    switch (code) {
    case 0x1C:
        return VK_RETURN;
    case 0x1D:
        return VK_CONTROL;
    case 0x35:
        return VK_DIVIDE;
    case 0x38:
        return VK_MENU;
    case 0x47:
        return VK_HOME;
    case 0x48:
        return VK_UP;
    case 0x49:
        return VK_PRIOR;
    case 0x4B:
        return VK_LEFT;
    case 0x4D:
        return VK_RIGHT;
    case 0x4F:
        return VK_END;
    case 0x50:
        return VK_DOWN;
    case 0x51:
        return VK_NEXT;
    case 0x52:
        return VK_INSERT;
    case 0x53:
        return VK_DELETE;
    default:
        return 0;
    }
}

bool Down(int vk) {
    return State().input.async[vk & 0xFF] & 0x80;
}

// The key state as of the message being handled, not of input still queued.
bool HeldAtMessage(int vk) {
    return State().input.sync[vk & 0xFF] & 0x80;
}

// What a key types, from the key and the shift state as the old keyboard driver
// made it: with Ctrl the control characters, else letters (Shift and Caps Lock),
// digits, space and the editing keys. Keys of other layouts come as host text.
std::string KeyChars(UINT vk, bool sys) {
    bool shift = HeldAtMessage(VK_SHIFT), ctrl = HeldAtMessage(VK_CONTROL) && !sys;
    bool caps = State().input.sync[VK_CAPITAL] & 0x01;
    if (ctrl) {
        if (vk >= 'A' && vk <= 'Z')
            return std::string(1, char(vk - 'A' + 1));
        switch (vk) {
        case VK_RETURN:
            return "\n";
        case VK_BACK:
            return "\x7F";
        case VK_ESCAPE:
        case 0xDB: // [
            return "\x1B";
        case 0xDC: // backslash
            return "\x1C";
        case 0xDD: // ]
            return "\x1D";
        case VK_SPACE:
            return " ";
        case VK_CANCEL:
            return "\x03";
        default:
            return {};
        }
    }
    if (vk >= 'A' && vk <= 'Z')
        return std::string(1, char((shift != caps) ? vk : vk - 'A' + 'a'));
    if ((vk >= '0' && vk <= '9') || vk == VK_SPACE)
        return (shift && vk != VK_SPACE) ? std::string() : std::string(1, char(vk));
    switch (vk) {
    case 0xBD: // the minus key of the plain layout (Alt+- opens a document's system menu)
        return shift ? std::string() : std::string("-");
    case VK_RETURN:
        return "\r";
    case VK_ESCAPE:
        return "\x1B";
    case VK_BACK:
        return "\b";
    case VK_TAB:
        return "\t";
    default:
        return {};
    }
}

WPARAM MouseKeys() {
    auto& in = State().input;
    WPARAM k = 0;
    if (in.async[VK_LBUTTON] & 0x80)
        k |= MK_LBUTTON;
    if (in.async[VK_RBUTTON] & 0x80)
        k |= MK_RBUTTON;
    if (in.async[VK_MBUTTON] & 0x80)
        k |= MK_MBUTTON;
    if (Down(VK_SHIFT))
        k |= MK_SHIFT;
    if (Down(VK_CONTROL))
        k |= MK_CONTROL;
    return k;
}

HWND KeyTarget(bool& sys) {
    auto& s = State();
    if (s.focus)
        return s.focus;
    // Without a focus, the active window gets the keys as system keys.
    sys = true;
    return s.active;
}

void Key(const host::Event& e, bool down) {
    auto& s = State();
    std::uint8_t code = std::uint8_t(e.scancode & 0xFF);
    bool extended = e.scancode & host::scan::kExtended;
    std::uint8_t vk =
        extended ? ExtendedKey(code) : (code < kPlainKeys.size() ? kPlainKeys[code] : 0);
    if (!vk)
        return;
    std::uint8_t& state = s.input.async[vk];
    bool was_down = state & 0x80;
    if (down) {
        state = 0x81;
        if (!was_down && (vk == VK_CAPITAL || vk == VK_NUMLOCK || vk == VK_SCROLL))
            s.input.sync[vk] ^= 0x01;
    } else {
        state &= 0x01;
        state &= std::uint8_t(~0x80);
    }
    // Either shift, ctrl or alt key sets the common one.
    // Releasing Alt itself is still a system key.
    bool alt = Down(VK_MENU) || vk == VK_MENU, ctrl = Down(VK_CONTROL);
    bool sys = (alt && !ctrl) || vk == VK_F10;
    LPARAM lp = 1 | (LPARAM(code) << 16) | (extended ? (1L << 24) : 0) | (alt ? (1L << 29) : 0) |
                ((was_down || !down) ? (1L << 30) : 0) | (down ? 0 : (1L << 31));
    UINT message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    QueuedMessage entry;
    entry.msg =
        MSG{nullptr, message, vk, LPARAM(uint32_t(lp)), DWORD(Clock().now_ms()), s.input.cursor};
    entry.kind = InputKind::Key;
    PostInput(std::move(entry));
}

// Typed text belongs to the key just pressed; without one it arrives as characters.
void Text(char32_t c) {
    auto& s = State();
    auto byte = core::from_unicode(core::CodePage::Cp1252, c);
    if (!byte)
        return;
    for (auto it = s.input_queue.rbegin(); it != s.input_queue.rend(); ++it) {
        if (it->msg.message == WM_KEYDOWN || it->msg.message == WM_SYSKEYDOWN) {
            it->chars.push_back(char(*byte));
            return;
        }
        if (it->msg.message != WM_KEYUP && it->msg.message != WM_SYSKEYUP)
            break;
    }
    // The key-down was already taken. When TranslateMessage already typed its
    // character, this is the same character once more: one is enough.
    if (s.key_typed) {
        s.key_typed = false;
        // Only while that key is still down: text after its release is typed anew.
        if (s.input.async[s.key_typed_vk] & 0x80)
            return;
    }
    // Otherwise it waits for TranslateMessage, or comes as a message of its own.
    if (s.last_message.message == WM_KEYDOWN && s.last_chars.empty() && s.focus) {
        s.last_chars.push_back(char(*byte));
        return;
    }
    bool sys = false;
    if (HWND target = KeyTarget(sys)) {
        MSG m{target,
              sys ? UINT(WM_SYSCHAR) : UINT(WM_CHAR),
              std::uint8_t(*byte),
              1,
              DWORD(Clock().now_ms()),
              s.input.cursor};
        QueuedMessage entry;
        entry.msg = m;
        PostInput(std::move(entry));
    }
}

void Mouse(const host::Event& e) {
    auto& in = State().input;
    in.cursor = {e.x, e.y};
    in.async[VK_LBUTTON] = (e.buttons & host::kButtonLeft) ? 0x81 : (in.async[VK_LBUTTON] & 1);
    in.async[VK_RBUTTON] = (e.buttons & host::kButtonRight) ? 0x81 : (in.async[VK_RBUTTON] & 1);
    in.async[VK_MBUTTON] = (e.buttons & host::kButtonMiddle) ? 0x81 : (in.async[VK_MBUTTON] & 1);
    QueuedMessage entry;
    entry.kind = InputKind::Mouse;
    entry.event = e;
    entry.msg = MSG{nullptr, WM_MOUSEMOVE, 0, 0, DWORD(Clock().now_ms()), POINT{e.x, e.y}};
    // The keys held with the mouse are those of the moment it moved.
    entry.msg.wParam = MouseKeys();
    PostInput(std::move(entry));
}

bool ResolveMouse(QueuedMessage& entry) {
    auto& s = State();
    auto& in = s.input;
    const host::Event& e = entry.event;
    UINT base = WM_MOUSEMOVE; // button offsets: down +1, up +2, double +3 from 0x200, 0x203, 0x206
    if (e.type != host::EventType::MouseMove) {
        UINT first = e.button == host::kButtonRight    ? WM_RBUTTONDOWN
                     : e.button == host::kButtonMiddle ? WM_MBUTTONDOWN
                                                       : WM_LBUTTONDOWN;
        base = e.type == host::EventType::MouseDown ? first : first + 1;
    }
    POINT p{e.x, e.y};
    HWND target = in.capture;
    LRESULT hit = HTCLIENT;
    if (!target) {
        target = WindowFromPoint(p);
        // A disabled child passes the mouse to its parent.
        while (Window* tw = Find(target)) {
            if (!(tw->style & WS_DISABLED) || IsTopLevel(*tw) || target == s.desktop)
                break;
            target = tw->parent;
        }
        Window* tw = Find(target);
        if (!tw || target == s.desktop)
            return false;
        Window* top = Find(TopLevelOf(target));
        if ((tw->style & WS_DISABLED) || (top && (top->style & WS_DISABLED))) {
            if (base == WM_LBUTTONDOWN || base == WM_RBUTTONDOWN)
                MessageBeep(0);
            return false;
        }
        hit = SendMessage(target, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
        // A window that lets the mouse through (a static label) gives it to its parent.
        while (hit == HTTRANSPARENT && Find(target) && !IsTopLevel(*Find(target))) {
            target = Find(target)->parent;
            hit = SendMessage(target, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
        }
        if (!Find(target))
            return false;
        SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                    MAKELPARAM(WORD(hit), base));
        if (!Find(target))
            return false;
    }
    bool down = base == WM_LBUTTONDOWN || base == WM_RBUTTONDOWN || base == WM_MBUTTONDOWN;
    if (down && !in.capture) {
        HWND top = TopLevelOf(target);
        if (top && top != s.active) {
            LRESULT r = SendMessage(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                                    MAKELPARAM(WORD(hit), base));
            if (r != MA_NOACTIVATE)
                Activate(top, WA_CLICKACTIVE);
            if (r == MA_ACTIVATEANDEAT || !Find(target))
                return false;
        }
    }
    // A button pressed over a child tells its parents, nearest first, unless a
    // window on the way asked not to.
    if (down && !in.capture)
        for (HWND h = target; Window* hw = Find(h);) {
            if (IsTopLevel(*hw) || (hw->ex_style & WS_EX_NOPARENTNOTIFY))
                break;
            HWND parent = hw->parent;
            Window* pw = Find(parent);
            if (!pw)
                break;
            SendMessage(parent, WM_PARENTNOTIFY, base,
                        MAKELPARAM(p.x - pw->client.left, p.y - pw->client.top));
            h = parent;
        }
    Window* tw = Find(target);
    if (!tw)
        return false;
    UINT message = base;
    if (down) {
        bool dbl = e.x - in.last_click_pos.x <= GetSystemMetrics(SM_CXDOUBLECLK) &&
                   in.last_click_pos.x - e.x <= GetSystemMetrics(SM_CXDOUBLECLK) &&
                   e.y - in.last_click_pos.y <= GetSystemMetrics(SM_CYDOUBLECLK) &&
                   in.last_click_pos.y - e.y <= GetSystemMetrics(SM_CYDOUBLECLK) &&
                   in.last_click_hwnd == target && in.last_click_message == base &&
                   Clock().now_ms() - in.last_click_time <= GetDoubleClickTime();
        if (dbl && (hit != HTCLIENT || (tw->cls->wc.style & CS_DBLCLKS))) {
            message = base + 2;
            in.last_click_message = 0;
        } else {
            in.last_click_message = base;
            in.last_click_hwnd = target;
            in.last_click_time = Clock().now_ms();
            in.last_click_pos = p;
        }
    }
    MSG m{target, message, 0, 0, entry.msg.time, p};
    if (hit == HTCLIENT) {
        m.wParam = entry.msg.wParam;
        m.lParam = MAKELPARAM(p.x - tw->client.left, p.y - tw->client.top);
    } else {
        m.message = message - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
        m.wParam = WPARAM(hit);
        m.lParam = MAKELPARAM(p.x, p.y);
    }
    entry.msg = m;
    return true;
}

} // namespace

std::uint8_t VirtualKeyOf(std::uint16_t scancode) {
    std::uint8_t code = std::uint8_t(scancode & 0xFF);
    if (scancode & host::scan::kExtended)
        return ExtendedKey(code);
    return code < kPlainKeys.size() ? kPlainKeys[code] : 0;
}

bool ResolveInput(QueuedMessage& entry) {
    if (entry.kind == InputKind::Mouse)
        return ResolveMouse(entry);
    bool sys = entry.msg.message == WM_SYSKEYDOWN || entry.msg.message == WM_SYSKEYUP;
    HWND target = KeyTarget(sys);
    if (!target)
        return false;
    if (sys && entry.msg.message == WM_KEYDOWN)
        entry.msg.message = WM_SYSKEYDOWN;
    if (sys && entry.msg.message == WM_KEYUP)
        entry.msg.message = WM_SYSKEYUP;
    entry.msg.hwnd = target;
    return true;
}

void TranslateHostEvent(const host::Event& e) {
    auto& s = State();
    switch (e.type) {
    case host::EventType::KeyDown:
        Key(e, true);
        break;
    case host::EventType::KeyUp:
        Key(e, false);
        break;
    case host::EventType::Text:
        Text(e.text);
        break;
    case host::EventType::MouseMove:
    case host::EventType::MouseDown:
    case host::EventType::MouseUp:
        Mouse(e);
        break;
    case host::EventType::Wheel:
        break;
    case host::EventType::Quit: {
        // The host window closing closes the program's main window: the owner
        // at the top of the active window's chain (a popup such as a start-up
        // picture is no program), unless a modal window holds that owner
        // disabled, which is then asked as its own close box would.
        HWND main = s.active;
        for (HWND o = main ? GetWindow(main, GW_OWNER) : nullptr; o && IsWindowEnabled(o);
             o = GetWindow(o, GW_OWNER))
            main = o;
        if (!main)
            if (Window* desk = Find(s.desktop); desk && !desk->children.empty())
                main = desk->children.front();
        if (main)
            PostMessage(main, WM_SYSCOMMAND, SC_CLOSE, 0);
        else
            PostQuitMessage(0);
        break;
    }
    }
}

void UpdateSyncKeyState(const MSG& m) {
    auto& sync = State().input.sync;
    switch (m.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        sync[m.wParam & 0xFF] |= 0x80;
        // Alt released after another key opens no menu, even when that key never
        // reached the default procedure (an edit's Alt+Backspace, an accelerator).
        if ((m.wParam & 0xFF) != VK_MENU)
            State().input.alt_alone = false;
        // The lock keys were toggled as they were pressed, even with no window to tell.
        if (!(m.lParam & (1L << 30)) && m.wParam != VK_CAPITAL && m.wParam != VK_NUMLOCK &&
            m.wParam != VK_SCROLL)
            sync[m.wParam & 0xFF] ^= 0x01;
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        sync[m.wParam & 0xFF] &= std::uint8_t(~0x80);
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
        sync[VK_LBUTTON] |= 0x80;
        break;
    case WM_LBUTTONUP:
    case WM_NCLBUTTONUP:
        sync[VK_LBUTTON] &= std::uint8_t(~0x80);
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
        sync[VK_RBUTTON] |= 0x80;
        break;
    case WM_RBUTTONUP:
    case WM_NCRBUTTONUP:
        sync[VK_RBUTTON] &= std::uint8_t(~0x80);
        break;
    default:
        break;
    }
}

void ResetInput() {
    State().input = InputState{};
}

} // namespace win16

using namespace win16;

BOOL TranslateMessage(const MSG* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
        return FALSE;
    auto& s = State();
    bool sys = msg->message == WM_SYSKEYDOWN;
    std::string chars;
    bool same_key = s.last_message.message == msg->message &&
                    s.last_message.wParam == msg->wParam && s.last_message.time == msg->time;
    // Ctrl without Alt makes control characters whatever the host typed; otherwise
    // the host's text holds the layout's character (Alt Gr included).
    bool control = HeldAtMessage(VK_CONTROL) && !HeldAtMessage(VK_MENU);
    if (same_key && !s.last_chars.empty() && !control)
        chars = s.last_chars;
    else
        chars = KeyChars(UINT(msg->wParam), sys);
    if (same_key) {
        s.last_chars.clear();
        s.key_typed = !chars.empty();
        s.key_typed_vk = std::uint8_t(msg->wParam & 0xFF);
    }
    if (chars.empty())
        return FALSE;
    // The characters come before any later input, as the old queue had them.
    auto& q = s.input_queue;
    auto at = q.begin();
    for (char c : chars) {
        MSG m{msg->hwnd,
              sys ? UINT(WM_SYSCHAR) : UINT(WM_CHAR),
              static_cast<unsigned char>(c),
              msg->lParam,
              msg->time,
              msg->pt};
        at = q.insert(at, QueuedMessage{m, {}}) + 1;
    }
    return TRUE;
}

int GetAsyncKeyState(int vk) {
    auto& in = State().input;
    std::uint8_t& st = in.async[vk & 0xFF];
    int r = ((st & 0x80) ? 0x8000 : 0) | (st & 0x01);
    st &= 0x80;
    return int(std::int16_t(r));
}

int GetKeyState(int vk) {
    std::uint8_t st = State().input.sync[vk & 0xFF];
    return int(std::int16_t(((st & 0x80) ? 0xFF80 : 0) | (st & 0x01)));
}

HWND SetCapture(HWND hwnd) {
    auto& in = State().input;
    HWND old = in.capture;
    if (Find(hwnd))
        in.capture = hwnd;
    return old;
}

void ReleaseCapture() {
    State().input.capture = nullptr;
}

HWND GetCapture() {
    return State().input.capture;
}

void GetCursorPos(POINT* point) {
    if (point)
        *point = State().input.cursor;
}

// The host does not let a program move the pointer; the layer's own position moves,
// so the next message and GetCursorPos see the new place.
void SetCursorPos(int x, int y) {
    int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    State().input.cursor = {std::clamp(x, 0, w - 1), std::clamp(y, 0, h - 1)};
}

UINT GetDoubleClickTime() {
    return 500;
}
