#pragma once
// Attribute panels, the copy regime and the status line.
#include <cstdint>
#include <string>

#include "mostrel/window.h"

namespace mostrel::editor {

// The attribute kinds of the panels, in the order of the current values.
enum AttrKind { kAttrColour, kAttrPattern, kAttrFilling, kAttrFont, kAttrAngle, kAttrJustify };

// Changes that attribute of the selected items of the current mask; 1 when
// anything changed. The selection commands unless a test replaces it.
extern int (*SelectionAttrSetter)(int kind, int value);

// The action of every attribute button: the selection changes; without a
// selection the value becomes the current one of its kind.
void PanelValue(int value, int kind);
// The panels and the copy-regime control, hidden until a picture is open.
void AttrPanels(Control* desktop);
void PanelNotify(Event& event, Control& panel);

// 1: transformations work on a copy of the selection.
std::uint16_t CopyRegime();
void ToggleCopyRegime();
void SetCopyRegime(std::uint16_t regime);

// The status line on the desktop, and its fields.
void StatusLine(Control* desktop);
void StatusField(const char* name, const char* text);
void StatusNumber(const char* name, long number);
void StatusRewrite();
// Forgets the panels and the status line (the desktop destroys them).
void PanelsDone();

// The name of the current picture library, empty for none.
extern const char* (*LibraryName)();

// The memory the editor holds, as the status line shows it: a number and
// its unit (K, M or G), the largest unit that keeps it within four cells.
std::string MemoryText(std::uint64_t bytes);

} // namespace mostrel::editor
