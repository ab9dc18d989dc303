#pragma once
// The toolkit's own start and stop, in their canonical order, and a small
// chooser made of a framed window and a quick menu.
#include "mostrel/window.h"

namespace mostrel {

// Resources, display, background, events, the prompt line and the help file
// when named; 0
// when everything started, else 1 with the reason printed. Registers
// ToolkitStop to run at exit.
int ToolkitStart(const char* resource_file, const char* font_table, int mouse,
                 const char* help_file);
// Events and display down; does nothing when not started, so that a program
// may call it before its machine goes away and the exit handler then finds
// nothing left to do.
void ToolkitStop();

// Runs the chooser name modally in parent, its resources found under the
// context string; the chosen item, or -1. A message is shown in its title bar
// through the title's "Pattern".
int QuickChoice(Control* parent, const char* name, const char* context_string,
                const char* message = nullptr);

} // namespace mostrel
