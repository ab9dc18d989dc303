#pragma once
// The toolkit's demonstration: a framed window with a menu bar, pull-down
// menus, check marks, a forbidden item, a colour chooser and beeps.
#include "host/display.h"

namespace mostrel {

// Runs on the host window until the user quits or no more input can come;
// what the user chose is printed. The exit code.
int ToolkitDemoRun(host::Display& display, const char* resource_file, const char* font_table);

} // namespace mostrel
