#pragma once
// The state of the window layer, shared by its units: windows and classes,
// the queue, timers, input state, menus.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/display.h"
#include "rect_list.h"
#include "win16/user.h"

namespace win16 {

struct WindowClass {
    std::string name;
    WNDCLASS wc{};
    std::vector<std::uint8_t> extra;
};

struct ScrollBarRange {
    int min = 0, max = 100, pos = 0;
};

struct Window {
    HWND hwnd = nullptr;
    WindowClass* cls = nullptr;
    std::string text;
    DWORD style = 0, ex_style = 0;
    RECT rect{};   // the whole window, desktop pixels
    RECT client{}; // the client area, desktop pixels
    HWND parent = nullptr;
    HWND owner = nullptr;
    std::vector<HWND> children; // top of the z-order first
    UINT id = 0;                // child windows
    HMENU menu = nullptr;       // top-level windows
    HMENU sys_menu = nullptr;
    WNDPROC proc = nullptr;
    HINSTANCE instance = nullptr;
    std::vector<std::uint8_t> extra;
    RECT normal{};   // where a minimised or maximised window returns to
    RectList update; // client coordinates
    bool erase = false;
    bool frame_dirty = false;
    bool frame_active = false; // the caption as WM_NCACTIVATE last left it
    bool destroying = false;
    bool paint_dc = false; // within BeginPaint
    // The ranges of the WS_HSCROLL and WS_VSCROLL bars.
    ScrollBarRange bars[2];
};

struct Timer {
    HWND hwnd;
    UINT id;
    UINT period;
    std::uint64_t due;
    TIMERPROC proc;
    // It ticked since it was set: a repeating timer, which alone never keeps a
    // run without input going.
    bool ticked = false;
};

struct InputState {
    std::uint8_t async[256] = {}; // 0x80 down, 0x01 pressed since last asked
    std::uint8_t sync[256] = {};  // 0x80 down, 0x01 toggled, as of the last message taken
    POINT cursor{0, 0};
    HWND capture = nullptr;
    HCURSOR cursor_shape = nullptr;
    int cursor_count = 0;
    // Double clicks.
    UINT last_click_message = 0;
    HWND last_click_hwnd = nullptr;
    std::uint64_t last_click_time = 0;
    POINT last_click_pos{0, 0};
    // The characters that the host typed for the last key pressed.
    std::string pending_chars;
    bool alt_alone = false;
};

// Input waits in the queue as it came from the host: its window is found when it
// is taken, so a capture or focus set meanwhile decides where it goes.
enum class InputKind : std::uint8_t { Ready, Key, Mouse };

struct QueuedMessage {
    MSG msg;
    std::string chars; // WM_KEYDOWN: what the host typed with it
    InputKind kind = InputKind::Ready;
    host::Event event{}; // InputKind::Mouse
    std::uint64_t serial = 0;
    bool resolving = false;
};

struct UserState {
    host::Display* display = nullptr;
    std::unordered_map<std::uintptr_t, std::unique_ptr<Window>> windows;
    std::vector<std::unique_ptr<WindowClass>> classes;
    std::uintptr_t next_window = 0x20;
    HWND desktop = nullptr;
    HWND active = nullptr;
    HWND focus = nullptr;
    std::deque<QueuedMessage> posted; // read before input, as the old queue did
    std::deque<QueuedMessage> input_queue;
    bool quit = false;
    int quit_code = 0;
    std::vector<Timer> timers;
    UINT next_timer_id = 0x7F00;
    InputState input;
    MSG last_message{};
    std::string last_chars;        // characters of the last key-down taken from the queue
    bool key_typed = false;        // TranslateMessage made the characters of that key-down
    std::uint8_t key_typed_vk = 0; // and the key it was
    int send_depth = 0;
    int modal_depth = 0;
    std::vector<int> watched; // descriptors the display watches for the program
};

UserState& State();
Window* Find(HWND hwnd);
HWND NewHandle();
host::Clock& Clock();

// Window tree helpers.
bool IsTopLevel(const Window& w);
bool Visible(const Window& w); // itself and every ancestor shown and not minimised
HWND TopLevelOf(HWND hwnd);
// The part of the window (or of its client area) that shows on the desktop.
RectList VisibleRects(const Window& w, bool client_only);
// Frame geometry: where the client area goes inside a window rectangle.
RECT DefaultClientRect(const Window& w, const RECT& window_rect);
int MenuBarHeight(const Window& w, const RECT& window_rect);
// Where the items of the window's menu bar go for that window rectangle: left to
// right, on as many rows as the width needs.
std::vector<RECT> MenuBarLayout(const Window& w, const RECT& window_rect);
int FrameWidth(DWORD style, DWORD ex_style);
bool HasCaption(DWORD style);
void Activate(HWND hwnd, WPARAM how);
void ActivateNext(HWND leaving);
void PaintDesktopBackground(const RectList& rects);
// Called around every change of position, size, visibility or z-order: what
// becomes visible afterwards is invalidated.
struct ExposeTracker {
    ExposeTracker();
    ~ExposeTracker();
    std::vector<std::pair<HWND, RectList>> before;
};
void InvalidateClientRects(Window& w, const RectList& screen_rects, bool erase);
void RedrawFrame(Window& w);
void RefreshDCs();
void FlushFrames();
// Frame parts, desktop pixels.
RECT CaptionRect(const Window& w);
RECT MenuBarRect(const Window& w);
LRESULT HitTest(const Window& w, POINT p);
// Follows the mouse with the capture until the button is released; false when cancelled.
bool TrackMouse(HWND hwnd, const std::function<void(POINT)>& moved, POINT& end);
void DestroyAllWindows();

// Queue helpers.
void PostInput(QueuedMessage entry);
// Finds the window of waiting input; false when it goes nowhere.
bool ResolveInput(QueuedMessage& entry);
bool HasPendingWork(); // posted messages, paint or a due timer
// Waits for host input, the next timer or the caret's next blink, at most
// timeout_ms; false when the headless host has nothing left that could ever arrive.
bool WaitForInput(std::uint32_t timeout_ms);
// A wait that only input, a timer or the caret ends.
inline constexpr std::uint32_t kWaitForever = 0xFFFFFFFFu;
enum class Step { None, Dispatched, Quit };
// Takes one message and dispatches it.
Step DispatchOne();
// Waits for the next message of a modal loop that reads input itself; false when
// WM_QUIT came (it stays pending) or nothing more can arrive.
bool NextModalMessage(MSG& m);
// Runs messages until done() holds; modal loops use it. False when input ran out.
bool ModalLoop(const std::function<bool()>& done);
void KillWindowTimers(HWND hwnd);
void DropWindowMessages(HWND hwnd);

// Input helpers.
void TranslateHostEvent(const host::Event& event);
void UpdateSyncKeyState(const MSG& msg);
std::uint8_t VirtualKeyOf(std::uint16_t scancode);
void ResetInput();

// Menus.
void DestroyMenusOf(Window& w);
LRESULT TrackMenuFromFrame(HWND hwnd, UINT hit, POINT screen_point, WPARAM key);
// Greys the items of a window's system menu that its state forbids (moving a
// maximised window, restoring a normal one...).
void UpdateSystemMenu(HWND hwnd, HMENU menu);
bool MenuBarItemRect(HWND hwnd, int position, RECT* rect);
int MenuBarItemAt(HWND hwnd, POINT screen_point);
void ResetMenus();
HMENU DefaultSystemMenu(bool child);
bool IsMenuTracking();

// Carets, message boxes and dialogs.
void ResetCaret();
void ResetDialogs();
void ResetAccelerators();
void RegisterMdiClientClass();
void ResetMdi();
void ResetMessageBoxes();
void ResetClipboard();
void CaretTick();
// When the caret blinks next; the largest time when it does not blink.
std::uint64_t NextCaretBlink();

} // namespace win16
