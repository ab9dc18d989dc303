#pragma once
// Outside programs: the parameter file "comp.par", the settings it gives for
// the command interpreter, the word processor, a transfer program and a
// graphics package, and running any of them with the editor's screen released.
// Programs run from an argument vector through the PC machine's program
// execution, never through a shell string.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace mostrel {
class Control;
}

namespace mostrel::editor {

// The value of the first line that begins with the key and white space, with
// blanks around it removed ("" for a line holding the key alone); nullopt
// when no line has the key. Lines are read 54 characters at a time.
std::optional<std::string> ParamFileLookup(std::FILE* file, const char* key);

// "comp.par": opened in the current directory, else in the program's own.
// Without it every key reads as absent.
bool ParamFileOpen(const std::string& program_directory);
void ParamFileClose();
bool ParamFileIsOpen();
// Copies the value into destination when the key is there; 1 then, else 0.
int ParamGet(std::string& destination, const char* key);

struct OutsideSettings {
    std::string comspec;        // the command interpreter
    std::string dos_message;    // printed before the shell
    std::string chi;            // the word processor, empty: none
    std::string graph;          // the graphics package's directory, empty: none
    std::string transfer;       // the transfer program, empty: none
    std::string transfer_label; // its menu text (blanks when there is none)
    std::string tex_viewer;     // runs on the TeX wrapper, empty: none
    std::vector<std::string> environment; // added to what children inherit
};
OutsideSettings& Outside();

// Reads the settings from "comp.par", COMSPEC and the resources, drops
// programs that do not exist and sets the condition flags CHI_DIR, TRF_DIR
// and GRI_DIR. TEXVIEW names the TeX viewer: a host path (with a "/"), a
// DOS path, or a name searched on the PATH.
void ChiSetup();
// A program searched on the DOS PATH (never the current directory when not
// named there); empty when not found.
std::string SearchPath(const std::string& name);

// The environment a child gets: the program's own strings (and the settings'
// additions), every "PROMPT=" entry replaced by the prompt entry.
std::vector<std::string> ChildEnvironment(const std::string& prompt);
// "PROMPT=(name)$p$g" with the editor's program name in lower case.
std::string PromptEntry();

// Runs a program with the screen released: the DOS status word (type in the
// high byte, exit code in the low one), or -1 when it did not start (after
// the error box).
std::int32_t RunSwapped(const std::string& program, const std::string& message,
                        const std::string& directory, const std::string& arguments,
                        const std::string& keys);
// The exit code; 0 after Ctrl-Break; -1 after an error box.
int RunProgram(const std::string& program, const std::string& directory,
               const std::string& arguments, const std::string& keys);
// The status word as RunProgram reads it; name is the message to show, or null.
int ProgramResult(std::int32_t status, const char** name);

// A small question: the framed window "title" with its quick menu, both under
// the context string (null: none), in parent; the message goes into the title
// line through the title's "Pattern". The chosen item, or -1.
int ChoiceBox(Control* parent, const char* title, const char* context, const char* message);

// The editing commands.
void CmdToDos();
void CmdToChi();
void CmdToNc();
void RunNewMenu();

} // namespace mostrel::editor
