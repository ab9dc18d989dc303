#pragma once
// What the predefined controls share: their state kept by window, notifying the
// parent, asking it for colours, fonts, and the scroll bar drawing and tracking
// that both the scroll bar control and the window scroll bars use.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "../frame_painter.h"
#include "win16/gdi.h"
#include "win16/user.h"

namespace win16 {

struct Window;

// Each control keeps its own state by window, made at WM_NCCREATE and dropped at
// WM_NCDESTROY, so a reused handle never meets an old state.
template <class T> class ControlStates {
public:
    T* Get(HWND hwnd) {
        auto it = map_.find(hwnd);
        return it == map_.end() ? nullptr : it->second.get();
    }
    T& Make(HWND hwnd) {
        auto& slot = map_[hwnd];
        slot = std::make_unique<T>();
        return *slot;
    }
    void Drop(HWND hwnd) { map_.erase(hwnd); }

private:
    std::unordered_map<HWND, std::unique_ptr<T>> map_;
};

void RegisterControlClasses();
// What a combo box's dropped list tells the combo box when the mouse lets it go.
constexpr int kComboListDone = 0x7F01;
constexpr UINT kComboListId = 1000;
LRESULT ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ComboBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ScrollBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The window told about a control: its parent, or the owner of a top-level one.
HWND NotifyTarget(HWND hwnd);
// WM_COMMAND to the parent with the control's id and a notification code.
void NotifyParent(HWND hwnd, int code);
// The brush the parent gives for the control (WM_CTLCOLOR), with the context's
// colours set; the standard colours when the parent gives none.
HBRUSH ControlBrush(HWND hwnd, HDC dc, int kind);
HBRUSH DefaultControlBrush(HDC dc, int kind);
// A brush of a system colour that stays for the life of the program.
HBRUSH SystemBrush(int colour);
// The font a control draws with (WM_SETFONT), or the system font.
HGDIOBJ SelectControlFont(HDC dc, HFONT font);
void FillSolid(HDC dc, const RECT& r, COLORREF colour);
// A dotted focus rectangle.
void DrawFocus(HDC dc, const RECT& r);

// Scroll bars.
struct ScrollBarParts {
    RECT up, down, shaft, thumb; // up/left arrow, down/right arrow
};
ScrollBarParts ScrollBarLayout(const RECT& r, bool vertical, int min, int max, int pos);
void PaintScrollBar(HDC dc, const RECT& r, bool vertical, int min, int max, int pos, bool enabled,
                    HBRUSH shaft);
// Follows the mouse pressed on a scroll bar at p (coordinates of r's space), sending
// WM_HSCROLL/WM_VSCROLL to target as the arrows, the shaft and the thumb are
// pressed and dragged, then SB_ENDSCROLL. to_bar maps a screen point into r's space;
// control is the scroll bar control, null for a window's own bar.
// owner and bar name where the range and position are read (the control and SB_CTL
// for a scroll bar control); repaint draws the bar with the thumb at a position.
void TrackScrollBar(HWND owner, int bar, HWND target, HWND control, const RECT& r, bool vertical,
                    POINT p, const std::function<POINT(POINT)>& to_bar,
                    const std::function<void(int)>& repaint);
// Sets a range without the window bar hiding when it is empty (edit controls).
void SetScrollRangeKeep(HWND hwnd, int bar, int min, int max, BOOL redraw);
// The window bars: painted into the frame and tracked from WM_NCLBUTTONDOWN.
void PaintWindowScrollBars(Window& w, HDC window_dc);
void TrackWindowScrollBar(HWND hwnd, int hit, POINT screen);

// LB_DIR: adds the matching entries; the index of the last one, or LB_ERR.
LRESULT ListDirectory(HWND list, UINT attributes, const char* spec);
// Gives an item the host name its text stands for.
bool SetListBoxHostName(HWND list, int index, std::string host);
// Where a WM_HSCROLL / WM_VSCROLL code takes a position (not yet kept in range).
int ScrollTarget(int code, int pos, int line, int page, int last, int thumb);
// The messages the simple controls answer alike: their font, painting without an
// erase, their text and being enabled. True when it answered.
bool CommonControlMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, HFONT& font,
                          void (*paint)(HWND, HDC), LRESULT& result);

// Sizes and text: code page 1252 letter case, comparison without case, text with
// tab stops (pixels; past the last stop they repeat its step).
unsigned char UpperChar(unsigned char c);
unsigned char LowerChar(unsigned char c);
int CompareNoCase(std::string_view a, std::string_view b);
int DrawTabbed(HDC dc, int x, int y, std::string_view text, const std::vector<int>& tabs,
               int default_step, bool draw = true);
int TabbedWidth(HDC dc, std::string_view text, const std::vector<int>& tabs, int default_step);
int ControlTextHeight(HFONT font);

} // namespace win16
