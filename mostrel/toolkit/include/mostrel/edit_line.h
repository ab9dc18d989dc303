#pragma once
// A line editor working in place on a fixed-length field of a text window,
// configured from resources under the window and a caller's context string,
// and the ready-made dialog that edits one string with it.
#include <string>

#include "mostrel/text_window.h"

namespace mostrel {

// Edits buffer (strlen(start) + 1 bytes) in the window's cells. Returns the key
// that ended editing (a "GetKeys" key, Enter 13 or Esc 27), or 0 when it ended
// otherwise or the field lies outside the window. After Esc the buffer holds
// the starting text again.
int EditLine(Text& window, const char* start, char* buffer, const char* context_string);

// Field width of the edit box.
constexpr int kEditBoxLength = 149;

// True when the user confirmed with Enter; the text, without trailing blanks,
// then replaces the string.
bool EditBox(std::string& text);

} // namespace mostrel
