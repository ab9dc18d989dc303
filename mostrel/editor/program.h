#pragma once
// The editor as a program on the host: the emulated PC over the host window,
// the editor started on it, the main loop, and the shut-down.
#include <string>
#include <vector>

#include "host/display.h"
#include "host/headless_display.h"

namespace mostrel::editor {

// The start picture the container carries, shown at start and written out
// as the example.
inline constexpr char kExampleMember[] = "MOSTREL.MZL";

// Copies the example picture out of the container into the file; false with
// a reason when the member is missing or the file cannot be written.
bool WriteExamplePicture(const std::string& path, std::string* error);

// The short demonstration played headless on the example: grid, masks
// stepped, the picture scrolled and back, an item picked.
void ScriptExample(host::HeadlessDisplay& display);

// Runs the editor until it quits or its input ends. The arguments are the
// editor's own (the program name first). With a help file, F1 shows its
// topics. With a snapshot path, the screen as the main loop left it is saved
// there as PNG. The exit status.
int EditorRun(host::Display& display, std::vector<std::string> arguments, const char* font_table,
              const char* help_file = nullptr, const std::string& snapshot = {});

} // namespace mostrel::editor
