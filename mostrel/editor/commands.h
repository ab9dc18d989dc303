#pragma once
// Editing commands by name: hot keys from the resources, dispatch guarded by
// enable bytes, and the staged updater that recomputes those bytes and shows
// the tool panels only while a picture is open.
#include <cstdint>

#include "mostrel/window.h"

namespace mostrel {
class PullDown;
}

namespace mostrel::editor {

class PictureView;

struct Enables {
    std::uint8_t picture = 0, edit = 0, sel = 0, selany = 0, sel2 = 0, paste = 0, changed = 0,
                 undo = 0, redo = 0, maskstep = 0, masksel = 0;
};
Enables& Enabled();

struct EditCommand {
    const char* name; // null ends the table
    void (*handler)();
    std::uint8_t Enables::*enable;
    std::uint16_t key;
};
EditCommand* EditCommands();

// The selection-type filter: bit k for class k; 0 lets every item pass.
std::uint8_t& TypeFilter();
bool PassesTypeFilter(int type);
// Recomputes the filter from the menu's seven marks and shows it.
void SelTypeFilterUpdate();

// The menu bar on the desktop and the resource bytes and texts it shows.
void SelectionMenus(Control* desktop);
void SelectionMenusDone();
PullDown* MenuBar();
// After every delivered event: the filter follows the marks once the
// selection-type menu closes.
void ConMenuCheck();
// The "NEWSEL" mark: entered items start selected.
bool NewItemsSelected();

// Changes the levels of the selected items of the current mask, with one
// undo record when anything changed.
enum class LevelOp { kOr, kSet, kAnd };
std::uint16_t LevelOpApply(LevelOp op, std::uint16_t old, std::uint16_t value);
void ApplyLevels(LevelOp op, std::uint16_t value, bool repaint);
// The frame's mask indicator follows the view's mask; the view repaints.
void MaskIndicatorUpdate(PictureView& view);

// Binds both tables to the desktop and reads the keys of the editing commands.
void LoadCommandKeys(Control* desktop);
// The desktop's post-event hook: runs the command of an unconsumed key.
void HotKeyDispatch(Event& event, Control& desktop);
// One stage of the updater (3 compute, 2 publish, 1 panels).
void CommandStateUpdate();
// The desktop the commands and the updater work on.
Control*& Desktop();

} // namespace mostrel::editor
