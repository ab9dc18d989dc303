#pragma once
// Accelerator tables of USER: keys that stand for menu commands. Included by
// win16/user.h.
#include "win16/kernel.h"
#include "win16/windef.h"

WIN16_DECLARE_HANDLE(HACCEL);

#define FVIRTKEY 0x01
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10

// The table of a module's resources; null when it is missing or faulty.
HACCEL LoadAccelerators(HINSTANCE instance, const char* name);
// A key of the table becomes WM_COMMAND (HIWORD of lParam 1) or, for a command
// of the system menu, WM_SYSCOMMAND, sent to hwnd; not when the menu item of
// the command is disabled. TRUE when the message was such a key.
int TranslateAccelerator(HWND hwnd, HACCEL table, MSG* msg);
