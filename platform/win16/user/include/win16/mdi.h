#pragma once
// The multiple-document interface of USER: a frame window, its "MDICLIENT"
// client window and the document windows inside it. Included by win16/user.h.
//
// Arrangements, in the client area of W x H pixels (icons taken off the bottom):
// - cascade: the windows not minimised, from the bottom of the z-order to the
//   top, window i at (d*(i mod m), d*(i mod m)) with size (W - d*(m-1), H - d*(m-1)),
//   d the caption height and m the number of steps that leave each window at
//   least half the area (at most the number of windows); the active one ends on top.
// - tile, MDITILE_VERTICAL (side by side): r = floor(sqrt(n)) rows of n / r
//   windows, the last n mod r rows one more; rows of equal height, windows of
//   equal width within a row. MDITILE_HORIZONTAL (one above another): the same
//   with columns and rows exchanged. Windows go in z-order, the active one first.
// - icons: left to right along the bottom, 2 x SM_CXICON apart, rows upward.
#include "win16/windef.h"

typedef struct tagCLIENTCREATESTRUCT {
    HMENU hWindowMenu; // the popup that lists the windows
    UINT idFirstChild; // the command of the first window in that list
} CLIENTCREATESTRUCT;

typedef struct tagMDICREATESTRUCT {
    const char* szClass;
    const char* szTitle;
    HINSTANCE hOwner;
    int x, y, cx, cy; // CW_USEDEFAULT: the next place of the cascade
    LONG style;
    LPARAM lParam;
} MDICREATESTRUCT;

#define WM_MDICREATE 0x0220  // lParam MDICREATESTRUCT*; the new window
#define WM_MDIDESTROY 0x0221 // wParam the window
#define WM_MDIACTIVATE                                                                             \
    0x0222                    // to the client: wParam the window. To the windows:
                              // wParam TRUE when activated, lParam LOWORD the
                              // activated one, HIWORD the deactivated one
#define WM_MDIRESTORE 0x0223  // wParam the window
#define WM_MDINEXT 0x0224     // wParam the window (0: the active one), lParam 0 next
#define WM_MDIMAXIMIZE 0x0225 // wParam the window
#define WM_MDITILE 0x0226     // wParam MDITILE_VERTICAL or MDITILE_HORIZONTAL
#define WM_MDICASCADE 0x0227
#define WM_MDIICONARRANGE 0x0228
#define WM_MDIGETACTIVE 0x0229 // LOWORD the active window, HIWORD 1 when maximised
#define WM_MDISETMENU                                                                              \
    0x0230 // wParam TRUE: only refresh; lParam LOWORD the frame's
           // menu, HIWORD the window list's popup; the old menu

#define MDITILE_VERTICAL 0x0000
#define MDITILE_HORIZONTAL 0x0001
#define MDITILE_SKIPDISABLED 0x0002
#define MDIS_ALLCHILDSTYLES 0x0001

LRESULT DefFrameProc(HWND frame, HWND client, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DefMDIChildProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Ctrl+F6 (with Shift: backwards) and Ctrl+F4 for the active window of the client.
BOOL TranslateMDISysAccel(HWND client, MSG* msg);
