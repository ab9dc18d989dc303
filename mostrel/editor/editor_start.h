#pragma once
// What the editor needs to run: its resources, the display and desktop, the
// picture slots and the command keys, the pictures named on the command line;
// and the shut-down after the main loop.
#include <cstdint>
#include <string>

namespace mostrel::editor {

// The user configuration, kept with the user's settings rather than in the
// folder the program starts in.
inline constexpr char kUserConfigName[] = "mostrel.urs";
// Its path: in the settings folder (~/.config/mostrel), or the current folder
// when the user has no home.
std::string UserConfigPath();
// The folder of the emergency pictures (~/.local/state/mostrel); empty when the
// user has no home.
std::string EmergencyFolder();
// 0 when loaded, with the user configuration applied; otherwise the message
// is printed and the exit status given: 255 for a damaged file, 1 for a
// missing one or a wrong signature.
int EditorLoadResources(const char* name);
// Opens a picture file, or a member of the current library, into a new frame;
// 0 when it could not be read.
int OpenPicture(const std::string& path, bool from_library = false);
// The display and desktop up to the main loop; 0, or the exit status.
int EditorStart(int argc, char** argv, const char* font_table);
// Ends the editor; the user configuration is written when the resources came
// from a file ("Message: User configuration lost(n)." when that failed).
void EditorStop();

// Removes the word processor's exchange files ("000.chi", "000.bak") in the
// current folder: what a session of an ended run left behind.
void RemoveChiExchangeFiles();

// The start-up steps between the resources and the display: "comp.par" (in
// the current directory, else beside the program), the outside programs'
// settings, the condition flags of the arguments and parameters, the library
// named by Prims/LibName and the word processor's tables ("BadChiTbl" is
// shown later when they fail). Returns 1 when the usage text was printed and
// the program should end with 0.
int EditorParameters(int argc, char** argv);

// The folder of argument 0, where "comp.par" is looked for after the current
// one.
std::string ProgramDirectory(const char* argument0);
// Where the data files the program does not carry are looked for (the
// default folder of its container of files): "comp.par" CONFIG when the file
// is open and has the key, else "" (the current folder).
std::string DataDirectory();

// The external-memory kinds "comp.par" EXTMEM allows (1 XMS, 2 extended
// memory, 4 disk file): a signed decimal number after any blanks, 0 without
// digits; 7 when the key is absent.
int ExtMemKinds();

// Prints the usage text and returns 1 when any argument (after the program's
// name) contains "?"; 0 otherwise.
int PrintUsage(int argc, char** argv);
// The condition flag an argument names: the text between "[" and a "]" that
// comes within 15 characters; empty when it names none.
std::string FlagArgument(const char* argument);
// Sets the flags of "[NAME]" arguments, then those "comp.par" names under
// KEY1 to KEY5; unknown names set nothing.
void SetStartFlags(int argc, char** argv);
// The picture directory: "comp.par" PICT, else ".".
std::string PictureDirectory();
// Opens PICT1 to PICT5 of "comp.par", then every picture argument; when none
// was named, the pictures open at the end of the last run (Prims/WinName and
// WinFlag). Names of more than 1024 characters are refused with a message.
// Returns the number of pictures opened.
int OpenStartPictures(int argc, char** argv);
// Remembers the open pictures in Prims/WinName and WinFlag for the next run.
void SaveOpenPictureList();
// The container member of the start picture.
inline constexpr char kSplashMember[] = "mostrel.mzl";
// Whether the start picture is still to be shown: Zastawka/Need (a program
// count of 1 when absent) is not 0. SplashShown counts one showing.
int SplashDue();
void SplashShown();
// Shows the start picture of the container over the desktop until a click
// or key; the desktop reads its resources again at its next loading.
void ShowSplash();

// Memory held back from the start of a run for the emergency save, so that a
// run that failed for want of memory still has some to save with. Taking it
// again while it is held keeps the one block; EmergencySave releases it.
inline constexpr std::uint16_t kEmergencyReserve = 3000;
void EmergencyReserveTake();
void EmergencyReserveRelease();
bool EmergencyReserveHeld();

// Writes every changed open picture to "(n)emerg.mzl" (n the slot's digit) in
// EmergencyFolder(), else in the temporary directory, else in the current
// one, as a file of its own even for library members. Prints "Emergency
// Save... " and "Ok\n", or the second failure's message when a picture could
// be written nowhere. Returns the number of files written.
int EmergencySave();
// Whether some open picture counts as changed (what EmergencySave would write).
bool AnyPictureChanged();
// Runs the program's body inside the outermost error context. A failure
// raised to it closes the display, prints "System Error 00A12. Sorry!\n",
// saves the changed pictures (unless there are none to save, as in a
// conversion) and returns 100 (the exit code); otherwise the body's result.
int RunOutermost(int (*body)(int, char**), int argc, char** argv, bool pictures = true);

} // namespace mostrel::editor
