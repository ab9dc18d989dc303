#pragma once
// Talking to the user: a formatted message in a window's title bar, a modal
// error window that waits for an answer, and a window that says a long
// operation is running. Every text is a resource format found by a name.
#include "mostrel/window.h"

namespace mostrel {

// The title's "Pattern" formatted with the arguments, shown in the title bar
// of window; 0 when the window has no title or the title no pattern.
int MessageBox(Control* window, ...);
// The "Error" format found under the window's context (the display's when
// null) with name as context string, or name itself; the modal result.
int ErrorBox(Window* window, const char* name, ...);
int ErrorPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Shows the text in the "ErrCon" window, beeps and waits for the answer,
// also while repainting is held; -1 without a display.
int ErrorWindow(const char* text);

void WaitInit();
// 0 when already shown or not created.
int WaitShow(const char* name);
void WaitHide();
void WaitDone();
// Null before WaitInit and after WaitDone.
Control* WaitWindow();

} // namespace mostrel
