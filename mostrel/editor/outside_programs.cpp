// Outside programs and the parameter file.
#include "editor/outside_programs.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>

#include "../toolkit/src/dos_calls.h"
#include "../toolkit/src/host_file.h"
#include "editor/file_selector.h"
#include "host/terminal.h"
#include "mostrel/display.h"
#include "mostrel/events.h"
#include "mostrel/graphics_driver.h"
#include "mostrel/heap.h"
#include "mostrel/messages.h"
#include "mostrel/pc_machine.h"
#include "mostrel/resource.h"
#include "mostrel/screen_port.h"
#include "mostrel/temp_file.h"
#include "mostrel/toolkit.h"

namespace mostrel::editor {

namespace {

std::FILE* gParams = nullptr;

bool Blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string Trimmed(std::string s) {
    while (!s.empty() && Blank(s.back()))
        s.pop_back();
    std::size_t a = 0;
    while (a < s.size() && Blank(s[a]))
        ++a;
    return s.substr(a);
}

std::string Lower(std::string s) {
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

void Condition(const char* name, bool on) {
    const int index = CondFind(name);
    if (index >= 0)
        on ? CondSet(index) : CondClear(index);
}

// The current drive (0 = A) and its directory, to come back to after a child.
struct DosPlace {
    int drive = 0;
    std::string directory;
};

DosPlace Here() {
    DosPlace p;
    p.drive = DosCurrentDrive();
    if (const auto dir = DosDriveDirectory(0))
        p.directory = "\\" + *dir;
    return p;
}

// Through the machine's DOS paths, which take directories of any length.
bool ChangeDirectory(const std::string& dir) {
    HeapMachineScope machine; // what DOS keeps is its own
    pc::DosPaths& paths = Pc().dos().paths();
    if (dir.size() >= 2 && dir[1] == ':' &&
        !paths.select_drive(std::toupper(static_cast<unsigned char>(dir[0])) - 'A'))
        return false;
    return dir.empty() || (dir.size() == 2 && dir[1] == ':') || paths.change_directory(dir) == 0;
}

void GoBack(const DosPlace& p) {
    HeapMachineScope machine;
    Pc().dos().paths().select_drive(p.drive);
    if (!p.directory.empty())
        ChangeDirectory(p.directory);
}

const char* SwapMessage(std::int16_t error) {
    switch (error) {
    case kTempNoAccess:
        return "NoAccess";
    case kTempNoName:
        return "NoTmpFil";
    case kTempNoSpace:
        return "NoSpace";
    default:
        return "IOError";
    }
}

} // namespace

std::optional<std::string> ParamFileLookup(std::FILE* file, const char* key) {
    if (!file || !key || !*key)
        return std::nullopt;
    std::rewind(file);
    const std::size_t n = std::strlen(key);
    // Lines of any length: host paths run longer than the old 54 characters,
    // and a value cut short would name another file, the rest of its line
    // read as a line of its own.
    char* line = nullptr;
    std::size_t room = 0;
    std::optional<std::string> value;
    while (!value && ::getline(&line, &room, file) >= 0)
        if (std::strncmp(line, key, n) == 0 && Blank(line[n]))
            value = Trimmed(line + n);
    std::free(line);
    return value;
}

namespace {
// Only a regular file: a FIFO or device of that name must not hold the start up.
std::FILE* OpenParams(const std::string& path) {
    const int fd = hostfile::Open(path, O_RDONLY);
    std::FILE* f = fd >= 0 ? ::fdopen(fd, "r") : nullptr;
    if (fd >= 0 && !f)
        hostfile::Close(fd);
    return f;
}
} // namespace

bool ParamFileOpen(const std::string& program_directory) {
    ParamFileClose();
    gParams = OpenParams("comp.par");
    if (!gParams && !program_directory.empty())
        gParams = OpenParams(program_directory + "/comp.par");
    return gParams != nullptr;
}

void ParamFileClose() {
    if (gParams)
        std::fclose(gParams);
    gParams = nullptr;
}

bool ParamFileIsOpen() {
    return gParams != nullptr;
}

int ParamGet(std::string& destination, const char* key) {
    auto value = ParamFileLookup(gParams, key);
    if (!value)
        return 0;
    destination = *value;
    return 1;
}

OutsideSettings& Outside() {
    static OutsideSettings settings;
    return settings;
}

std::string SearchPath(const std::string& name) {
    if (name.empty()) // a PATH folder is no program
        return {};
    if (name.find_first_of("\\:/") != std::string::npos)
        return dos::Exists(name) ? name : std::string();
    const std::string path = dos::Environment("PATH");
    for (std::size_t at = 0; at <= path.size();) {
        std::size_t end = path.find(';', at);
        if (end == std::string::npos)
            end = path.size();
        std::string dir = path.substr(at, end - at);
        at = end + 1;
        if (dir.empty() || dir == ".")
            continue;
        if (dir.back() != '\\' && dir.back() != ':')
            dir += '\\';
        if (dos::Exists(dir + name))
            return dir + name;
    }
    return {};
}

// The File menu's entry names the transfer program by its label, in place
// of the resource text and with the same key hint; a blank label leaves the
// default text.
static void ShowTransferLabel(const std::string& label) {
    if (label.find_first_not_of(' ') == std::string::npos)
        return;
    RsrContext root{"Control", "Display", nullptr, nullptr};
    RsrContext menu{"PullDown", "FileMenu", &root, nullptr};
    char* const entry = RsrStr(&menu, "Outside", "String");
    RsrCacheReset(); // the contexts above live on this stack only
    if (entry == nullptr)
        return;
    // Written in place: the pool string holds room for the visible text.
    const std::string old = entry;
    std::size_t width = 0;
    for (std::size_t i = 0; i < old.size(); ++i)
        if (!(old[i] == '~' && i + 1 < old.size()))
            ++width;
    const auto blank = old.find_last_of(' ');
    std::string hint = blank == std::string::npos ? std::string() : old.substr(blank + 1);
    if (hint.size() + 1 >= width)
        hint.clear();
    std::string text = label.substr(0, label.find_last_not_of(' ') + 1);
    const std::size_t room = hint.empty() ? width : width - hint.size() - 1;
    text.resize(std::min(text.size(), room));
    text.resize(width - hint.size(), ' ');
    text += hint;
    text.resize(std::min(text.size(), old.size()));
    std::memcpy(entry, text.c_str(), text.size() + 1);
}

void ChiSetup() {
    OutsideSettings& s = Outside();
    s = OutsideSettings{};
    s.comspec = dos::Environment("COMSPEC");
    if (s.comspec.empty()) {
        // No command interpreter of DOS here: the user's own shell, else a standard one.
        std::string shell = dos::Environment("SHELL");
        if (shell.empty() || shell.front() != '/')
            shell = "/bin/sh";
        s.comspec = DosPathOf(shell);
    }
    if (const char* text = RsrStr(nullptr, "User", "ToDos"))
        s.dos_message = text;

    std::string value;
    if (ParamGet(value, "CHI"))
        s.chi = dos::Exists(value) ? value : std::string();
    else
        s.chi = SearchPath("cw.exe");

    if (ParamGet(value, "CHIFILES") && !value.empty())
        s.environment.push_back("CHIFILES=" + value);

    if (ParamGet(value, "GRAPH") && !value.empty()) {
        if (value.back() == '\\')
            value.pop_back();
        // A root keeps its backslash: "D:" alone would be the drive's current
        // folder, where the menu program was not looked for.
        if (dos::Exists(value + "\\newmenu.exe"))
            s.graph = value.empty() || value.back() == ':' ? value + '\\' : value;
    }

    // The label keeps the length of the resource string it replaces.
    char* const resource_label = RsrStr(nullptr, "TRANSFER", "String");
    if (resource_label)
        s.transfer_label = resource_label;
    std::string label(s.transfer_label.size(), ' ');
    if (ParamGet(value, "TRANSFER") && !value.empty() && value[0] == '"') {
        const auto close = value.find('"', 1);
        if (close != std::string::npos) {
            std::string text = value.substr(1, std::min(close - 1, label.size()));
            // A tilde would mark a hot key in the menu; controls have no glyph.
            for (char& c : text)
                if (c == '~' || static_cast<unsigned char>(c) < 0x20)
                    c = ' ';
            label.replace(0, text.size(), text);
            s.transfer = SearchPath(Trimmed(value.substr(close + 1)));
        }
    }
    s.transfer_label = s.transfer.empty() ? std::string(s.transfer_label.size(), ' ') : label;
    if (resource_label)
        std::memcpy(resource_label, s.transfer_label.data(), s.transfer_label.size());
    ShowTransferLabel(s.transfer_label);

    if (ParamGet(value, "TEXVIEW") && !value.empty()) {
        if (value.find('/') != std::string::npos)
            s.tex_viewer = DosPathOf(std::filesystem::absolute(value).string());
        else if (value.find_first_of("\\:") != std::string::npos)
            s.tex_viewer = dos::Exists(value) ? value : std::string();
        else
            s.tex_viewer = SearchPath(value);
    }

    Condition("CHI_DIR", !s.chi.empty());
    Condition("TRF_DIR", !s.transfer.empty());
    Condition("GRI_DIR", !s.graph.empty());
}

std::string PromptEntry() {
    std::string name = dos::ProgramPath();
    if (const auto at = name.find_last_of("\\/:"); at != std::string::npos)
        name = name.substr(at + 1);
    if (const auto dot = name.find('.'); dot != std::string::npos)
        name.resize(dot);
    return "PROMPT=(" + Lower(name) + ")$p$g";
}

std::vector<std::string> ChildEnvironment(const std::string& prompt) {
    std::vector<std::string> env = Pc().dos().environment();
    for (const auto& extra : Outside().environment) {
        const std::string key = extra.substr(0, extra.find('=') + 1);
        std::erase_if(env,
                      [&](const std::string& e) { return e.compare(0, key.size(), key) == 0; });
        env.push_back(extra);
    }
    for (auto& e : env)
        if (Lower(e.substr(0, 7)) == "prompt=")
            e = prompt;
    return env;
}

int ProgramResult(std::int32_t status, const char** name) {
    *name = nullptr;
    if (status == -1)
        return -1;
    if (status >= 1024)
        *name = "UnknExit";
    else if ((status >> 8) == 0)
        return status & 0xFF;
    else if ((status >> 8) == 1)
        return 0;
    else
        *name = (status >> 8) == 2 ? "BadExit" : "Rezident";
    return -1;
}

std::int32_t RunSwapped(const std::string& program, const std::string& message,
                        const std::string& directory, const std::string& arguments,
                        const std::string& keys) {
    // Nothing is written to the swap file here; it is still made, so that a
    // place without room or access is reported as before.
    std::int16_t error = 0;
    std::unique_ptr<SwapFile> swap(SwapFileNew(nullptr, &error, 4096));
    if (!swap) {
        ErrorBox(nullptr, SwapMessage(error));
        return -1;
    }
    // The editor's environment with the prompt replaced, handed whole to the
    // machine's program execution (the toolkit's exec block holds 1 KB, less
    // than a host environment often needs).
    const std::vector<std::string> environment = ChildEnvironment(PromptEntry());

    // The text screen for the child; the windows stay as they are.
    const bool shown = Display() != nullptr && Screen().driver != nullptr;
    if (shown)
        Screen().driver->DrvTextMode();
    const DosPlace here = Here();
    if (!message.empty()) {
        host::write_terminal(stdout, core::CodePage::Cp866, message + "\n");
    }
    std::int32_t status = -1;
    if (ChangeDirectory(directory)) {
        HeapMachineScope machine;
        for (char c : keys)
            Pc().keyboard().push(std::uint8_t(c));
        const auto outcome = Pc().dos().exec(program, arguments, environment);
        status = outcome.error ? -1 : outcome.status;
        // A host program cannot read them: none may reach the editor.
        Pc().keyboard().clear();
    }
    if (status < 0)
        status = -1;
    GoBack(here);
    swap->Remove();
    if (shown) {
        DisplayInit();
        EventsInit(1, 1);
        DisplayRedraw(0);
    }
    return status;
}

int RunProgram(const std::string& program, const std::string& directory,
               const std::string& arguments, const std::string& keys) {
    const char* message = nullptr;
    const int result = ProgramResult(RunSwapped(program, "", directory, arguments, keys), &message);
    if (message)
        ErrorBox(nullptr, message);
    return result;
}

void CmdToDos() {
    RunSwapped(Outside().comspec, Outside().dos_message, "", "", "");
}

void CmdToChi() {
    if (!Outside().chi.empty())
        RunProgram(Outside().chi, ".", " ", "r");
}

void CmdToNc() {
    if (!Outside().transfer.empty())
        RunSwapped(Outside().transfer, "", "", "", "");
}

void RunNewMenu() {
    if (!Outside().graph.empty())
        RunProgram("newmenu.exe", Outside().graph, "", "");
}

int ChoiceBox(Control* parent, const char* title, const char* context, const char* message) {
    return QuickChoice(parent, title, context, message);
}

} // namespace mostrel::editor
