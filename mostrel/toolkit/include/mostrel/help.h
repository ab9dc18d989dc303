#pragma once
// Context help: F1 opens the help window on the topic the active window's
// resources name ("Help"); the user follows links between topics, goes back
// through a history and leaves with Esc. Topics come from a help file,
// normally a member of the program's container of files.
#include <cstdint>

namespace mostrel {

class Control;
class TextInfo;

// 0, or -1 with the error shown: checks the file, builds the hidden help
// window in the display, loads topic 0 and installs the F1 hook.
int HelpOpen(const char* file_name);
// Topic -1 or below: the active window's topic. 0, or -1 with the error shown.
int HelpShow(int topic);
// Shows a topic and pushes it on the history.
void HelpTopic(int topic);
// Back to the previous history entry; the refusal beep when there is none.
void HelpBack();
void HelpHome();
// Removes the hook and the window and frees the help state.
void HelpClose();

// The help window and its viewer, null before HelpOpen.
Control* HelpWindow();
TextInfo* HelpViewer();
// The topic on top of the history, -1 when it is empty.
int HelpCurrentTopic();
// The key of the last help error shown ("Help", "TimeHelp"), null for none.
const char* HelpLastError();

} // namespace mostrel
