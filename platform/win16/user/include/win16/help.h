#pragma once
// Help: WinHelp opens the layer's own viewer on a help file made by win16_hc.
#include <cstdint>

#include "win16/windef.h"

#define HELP_CONTEXT 0x0001
#define HELP_QUIT 0x0002
#define HELP_INDEX 0x0003
#define HELP_CONTENTS 0x0003
#define HELP_SETINDEX 0x0005
#define HELP_SETCONTENTS 0x0005
#define HELP_KEY 0x0101

// data: the context number (HELP_CONTEXT, HELP_SETINDEX) or the keyword text
// (HELP_KEY). FALSE, with a message box saying why, when the file cannot be shown.
BOOL WinHelp(HWND hwnd, const char* file, UINT command, uintptr_t data);

namespace win16 {

// What tests read of the viewer: its window (null when closed), the topic shown,
// and where its links and buttons are on the desktop.
HWND HelpWindow();
DWORD HelpTopicShown();
enum class HelpButton { Index, Back };
bool HelpLinkRectOnScreen(int link, RECT* rect);
bool HelpButtonRectOnScreen(HelpButton button, RECT* rect);

} // namespace win16
