#pragma once
// Entering new items point by point with the mouse or the arrow keys,
// dragging the control points of selected items, and editing the texts of
// string and text items. Both loops own the event stream while they run and
// draw what moves in exclusive-or; the view is repainted when they end.
#include <cstdint>

#include "editor/prim.h"
#include "mostrel/events.h"

namespace mostrel::editor {

class PictureView;

// The type of the last entry; 0 at start, so "_NLast" first enters a point.
int& LastCreatedType();
// The "NEWSEL" menu mark: new items start selected while it is on. Aimed at
// the menu's byte once the menu bar exists.
std::uint8_t*& NewSelectedMark();

// One step of point input: the pointer position in screen pixels follows
// moves and presses, arrows move it by a pixel, and Esc or a press of another
// button than the left one turn the event into kEvStateBack (cancel).
void EventToPic(Point& point, Event& event);
// Hides the pointer while it is over the area, shows it outside.
void MouseHider(const Rect& area, const Event& event, bool& hidden);

// Puts the item first in the drawing order, unselected, on the current mask.
void InsertFront(PictureView& view, Prim* item);
// The first handle under the picture point among the selected items of the
// current mask, in list order; null when there is none.
ControlPoint* GrabControlPoint(PictureView& view, Point at, Prim** item);

// Enters an item of the type; the item kept in the picture (journaled), or
// null when cancelled.
Prim* MouseCreate(PictureView& view, int type);
// Drags one control point of an item from the press (picture units); the
// change is journaled when the drag ends with a valid move.
void DragPoint(PictureView& view, ControlPoint& point, Prim& item, Point press);

// A text editor for an item: 0 no text (cancelled or emptied), 1 unchanged,
// 2 changed.
using TextEditor = int (*)(Prim& item);
// The one-line edit box for strings.
int LineTextEditor(Prim& item);
// The editor of multi-line texts; null until one is configured.
TextEditor& MultiLineTextEditor();
// After "_NString"/"_NText": drops the new item and its record when the
// editor leaves it without text.
void FinishTextPrim(PictureView& view, TextEditor editor, Prim* item);
// Edits an item's text in place, journaled when it changed.
void EditItemText(PictureView& view, TextEditor editor, Prim& item);

// The command handlers: entry of a type (the geometric kinds, the square and
// the rectangle), of a string or text with its text, the last type again,
// and the text of the first selected string or text.
void NewItem(int type);
template <int type> void NewItemCommand() {
    NewItem(type);
}
void NewStringCommand();
void NewTextCommand();
void NewLastCommand();
void EditOwnTextCommand();

} // namespace mostrel::editor
