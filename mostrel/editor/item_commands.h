#pragma once
// Commands on the selected items of the current picture: delete, copy,
// separate levels, reorder, build circles and fillers on them, and set an
// attribute of all of them.
#include <functional>

#include "editor/view.h"

namespace mostrel::editor {

void DeleteSelected(PictureView& view);
void DuplicateSelection(PictureView& view);
void SeparateLevels(PictureView& view);

// May return a new item for a selected one; new items go to the end.
using Builder = std::function<Prim*(PictureView& view, Prim& item)>;
void BuildOnSelection(const Builder& builder);

enum class Reorder { kTop, kBottom, kUpOne, kDownOne };
// The new positions for the old ones in a list of count items.
IndexList ReorderPositions(Reorder rule, const IndexList& old, int count);
void ReorderSelection(Reorder rule);

// Attribute kinds of the panels: colour, pattern, filling, font, angle-mark
// kind, justification. 1 when some item changed.
int SetSelectionAttr(int kind, int value);

Prim* IncircleOf(PictureView& view, Prim& item);
Prim* CircumcircleOf(PictureView& view, Prim& item);
Prim* FillerSwapOf(PictureView& view, Prim& item);

void DeleteCommand();
void CopyCommand();
void SeparateCommand();
void ToTopCommand();
void ToBottomCommand();
void UpOneCommand();
void DownOneCommand();
void IncircleCommand();
void CircumcircleCommand();
void FillerSwapCommand();

} // namespace mostrel::editor
