#pragma once
// What the editor needs to run: its resources, the display and desktop, the
// picture slots and the command keys, the pictures named on the command line;
// and the shut-down after the main loop.
#include <string>

namespace mostrel::editor {

// 0 when loaded; otherwise the message is printed and the exit status given:
// 255 for a damaged file, 1 for a missing one or a wrong signature.
int EditorLoadResources(const char* name);
// Opens a picture file into a new frame; 0 when it could not be read.
int OpenPicture(const std::string& path);
// The display and desktop up to the main loop; 0, or the exit status.
int EditorStart(int argc, char** argv, const char* font_table);
void EditorStop();

} // namespace mostrel::editor
