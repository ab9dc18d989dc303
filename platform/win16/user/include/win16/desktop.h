#pragma once
// The layer's own side of USER: the desktop on a host display, the step of the
// host loop, and what a test drives and reads on the headless host.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/display.h"
#include "win16/user.h"

namespace win16 {

// Starts the window layer on a host display: the desktop is its frame buffer and
// the layer's clock is the display's. Any earlier desktop is stopped first.
void StartDesktop(host::Display& display);
// Destroys every window, menu and timer and forgets the display.
void StopDesktop();
host::Display* DesktopDisplay();
// The name of the screen under the desktop; before one has started, the name of
// the screen the environment points to (host::display_name()).
std::string DesktopDisplayName();

// The message loop's wait also ends when the descriptor has something to read:
// the function runs there (it must take what is waiting). False without a
// display. The desktop's end forgets the descriptor.
bool WatchDescriptor(int fd, void (*ready)(int fd));
void UnwatchDescriptor(int fd);

// Takes the host's waiting events into the queue as Windows 3.x input messages.
void PumpHostEvents();

// What the program's own loop does with a message before translating and
// dispatching it (its accelerators, MDI keys, modeless dialogs); true when taken.
// RunUntilIdle and RunUntil, which stand in for that loop, apply it.
void SetMainLoopFilter(std::function<bool(MSG&)> filter);

// Dispatches messages until nothing is queued, no paint is due and the script of
// the headless host has run out (its pauses pass on the virtual clock). Timers
// that fall due meanwhile tick. False when WM_QUIT came (it stays pending) or
// max_messages ran out.
bool RunUntilIdle(int max_messages = 100000);
// Dispatches messages, letting time pass, until done() holds or timeout_ms passed.
bool RunUntil(const std::function<bool()>& done, std::uint32_t timeout_ms);

// Message boxes: answers given in advance are used in order by the next boxes.
void AnswerMessageBoxes(std::vector<int> answers);
struct MessageBoxRecord {
    std::string text;
    std::string caption;
    UINT style = 0;
    int answer = 0;
};
// Every box shown since the desktop started, the one on screen last.
const std::vector<MessageBoxRecord>& MessageBoxHistory();

// Where the items of a window's menu bar are, in desktop pixels (tests click them).
bool GetMenuItemRectOnScreen(HWND hwnd, HMENU menu, int position, RECT* rect);
// Where item of the popup under bar item bar_position shows when that popup opens.
bool GetPopupItemRectOnScreen(HWND hwnd, int bar_position, int item, RECT* rect);
// Where the last item of a path shows once the popups before it are open: path[0]
// is the bar position, then the position in each popup in turn (one element: the
// bar item itself).
bool GetMenuPathRectOnScreen(HWND hwnd, const std::vector<int>& path, RECT* rect);
// Where item of a window's own system menu shows when it opens from the caption;
// item -1: the system menu box on the caption.
bool GetSystemMenuItemRectOnScreen(HWND hwnd, int item, RECT* rect);

} // namespace win16
