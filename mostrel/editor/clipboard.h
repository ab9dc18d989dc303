#pragma once
// The clipboard of items shared by all pictures: cut, copy and paste, the
// pasted copies following the mouse to their place.
#include "editor/prim.h"

namespace mostrel::editor {

PrimList& Clipboard();
// At shut-down.
void ClipboardClear();

// Copies of the current picture's selected items, on any level.
void ClipCopy();
// Puts copies at the front of the current picture and lets the mouse move
// them; 1 when they were placed, 0 when the move was cancelled.
int ClipPaste();

void ClipCutCommand();
void ClipCopyCommand();
void ClipPasteCommand();

} // namespace mostrel::editor
