#pragma once
// The selection: counting and listing the selected items of the current
// mask, picking items and handles near a point, and selecting by clicks and
// rubber bands through the selection-type filter.
#include "editor/view.h"

namespace mostrel::editor {

// Selected items of the current mask whose type has a flag of the mask; -1
// counts every type.
int CountSelected(const PictureView& view, int flags);
// The item that passes the filter, whose selected flag differs from state and
// that lies nearest within MinLoc, a lower priority number winning; null: none.
Prim* PickNearest(PictureView& view, Point at, int state);
// Sets the selected flag of the items passing the filter to select: all of
// them, or those inside or meeting a band drawn with the mouse.
void MouseSelect(PictureView& view, int select, bool band, bool meet);
// Deselects every item of the mask whatever the filter.
void DeselectAllUnfiltered();

// The point of a mouse event in picture units, held inside the view.
Point EventPoint(PictureView& view, const Event& event);

void SelectAllCommand();
void SelectInsideCommand();
void SelectMeetCommand();
void DeselectAllCommand();
void DeselectInsideCommand();
void DeselectMeetCommand();
void DeselectFilteredOutCommand();

} // namespace mostrel::editor
