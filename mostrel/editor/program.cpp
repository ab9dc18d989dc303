// The editor on the host display.
#include "editor/program.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <memory>

#include "editor/editor_start.h"
#include "editor/main_loop.h"
#include "editor/picture_file.h"
#include "host/terminal.h"
#include "mostrel/container.h"
#include "mostrel/display.h"
#include "mostrel/error_context.h"
#include "mostrel/events.h"
#include "mostrel/help.h"
#include "mostrel/pc_machine.h"
#include "mostrel/resource.h"
#include "pc/machine.h"

namespace mostrel::editor {

bool WriteExamplePicture(const std::string& path, std::string* error) {
    ContainerInStream in(kExampleMember, 4096);
    if (in.error() < 0 || in.size() <= 0) {
        if (error)
            *error = "the program carries no example picture";
        return false;
    }
    // A member stream runs on to the end of the container: only the member's
    // own bytes are the picture.
    std::int64_t size = ContainerMemberSize(kExampleMember);
    if (size < 0 || size > in.size())
        size = in.size();
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (StreamRead(in, bytes.data(), std::int32_t(size)) != size) {
        if (error)
            *error = "the example picture cannot be read";
        return false;
    }
    if (WriteWholeFile(path, bytes.data(), bytes.size()) != 1) {
        if (error)
            *error = "cannot write " + path;
        return false;
    }
    return true;
}

void ScriptExample(host::HeadlessDisplay& display) {
    using namespace host::scan;
    display.wait(200);
    // The start picture of a first run goes with a click on the bare desktop
    // (where a later run's click does nothing).
    display.click(600, 435);
    display.wait(200);
    // The grid through the menus: Alt-V opens the view menu, G its grid item.
    display.key_press(LeftAlt);
    display.key(V);
    display.key_release(LeftAlt);
    display.key(G);
    for (int i = 0; i < 3; ++i)
        display.key(PageDown); // the masks, level by level: the picture builds up
    for (int i = 0; i < 3; ++i)
        display.key(Right);
    for (int i = 0; i < 3; ++i)
        display.key(Left);
    display.double_click(320, 240);
    display.wait(200);
    display.set_quit_when_done(true);
}

namespace {

// When no more input can come (the window closed, the script ran out), the
// editor quits as if asked to.
int InputGone(int, IdleTask&) {
    if (!PcBound() || !Pc().input_closed())
        return 0;
    Loop().quit = 1;
    return 1;
}

// Ended from outside (TERM, HUP, INT: a logout, a kill, Ctrl-C in the
// terminal, or the window system gone) nobody can be asked: changed pictures
// get their emergency copies, as after a fatal error, and the program ends as
// it was told to. With nothing changed it leaves by its orderly shut-down.
bool SaveForTheEnd() {
    if (!AnyPictureChanged())
        return false;
    if (ErrorProtect([] { EmergencySave(); }) != 0)
        std::fputs("System Super Error 01A12. Very Sorry!!!\n", stdout);
    std::fflush(stdout);
    return true;
}

// Else the window library ends the program, as it would without this.
void LastWords() {
    if (SaveForTheEnd())
        ::_exit(100);
}

int gEndPipe[2] = {-1, -1};
constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};
volatile std::sig_atomic_t gEndsAsked = 0;
int gEndSignal = 0; // the one being answered, in the program's thread

[[noreturn]] void EndBySignal(int signal) {
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    ::_exit(128 + signal);
}

// Only writes: the rest is done in the program's thread, at its next wait. A
// second signal before that wait came (the program is busy, or waits for an
// outside program) ends it at once.
void EndSignalCaught(int signal) {
    if (gEndsAsked) {
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        return;
    }
    gEndsAsked = 1;
    const int e = errno;
    const char byte = char(signal);
    [[maybe_unused]] const ssize_t n = ::write(gEndPipe[1], &byte, 1);
    errno = e;
}

void EndSignalRead() {
    char bytes[16];
    for (ssize_t n; (n = ::read(gEndPipe[0], bytes, sizeof bytes)) > 0;)
        gEndSignal = bytes[n - 1];
    if (!gEndSignal)
        return;
    if (SaveForTheEnd())
        EndBySignal(gEndSignal);
    // Dialogs are left as with Esc, then the main loop ends (and the end
    // looks again: what was under way may have changed a picture).
    if (PcBound())
        Pc().end_input();
}

// The signals are the editor's for its run; the actions before it come back
// afterwards (the editor may run again in the same process). A signal the
// program was started with ignored (nohup) stays ignored.
class EndSignals {
public:
    explicit EndSignals(host::Display& display) : display_(display) {
        if (gEndPipe[0] < 0 && ::pipe2(gEndPipe, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        char bytes[16];
        while (::read(gEndPipe[0], bytes, sizeof bytes) > 0) {
        }
        gEndsAsked = 0;
        gEndSignal = 0;
        display_.watch(gEndPipe[0], &EndSignalRead);
        struct sigaction action {};
        action.sa_handler = &EndSignalCaught;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (std::size_t i = 0; i < std::size(kEndSignals); ++i) {
            ::sigaction(kEndSignals[i], nullptr, &before_[i]);
            if (before_[i].sa_handler != SIG_IGN)
                ::sigaction(kEndSignals[i], &action, nullptr);
        }
        taken_ = true;
    }
    ~EndSignals() {
        if (!taken_)
            return;
        for (std::size_t i = 0; i < std::size(kEndSignals); ++i)
            ::sigaction(kEndSignals[i], &before_[i], nullptr);
        display_.unwatch(gEndPipe[0]);
    }
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

private:
    host::Display& display_;
    struct sigaction before_[std::size(kEndSignals)]{};
    bool taken_ = false;
};

// The resources choose their look by the display kind; the program finds it
// through the video BIOS (display combination 8: a colour VGA).
void NoteDisplayKind() {
    const pc::Registers combination = PcInt(0x10, pc::Registers{.ax = 0x1A00});
    if (combination.al() != 0x1A || (combination.bx & 0xFF) != 0x08)
        return;
    if (const int index = CondFind("VGA"); index >= 0)
        CondSet(index);
}

} // namespace

int EditorRun(host::Display& display, std::vector<std::string> arguments, const char* font_table,
              const char* help_file, const std::string& snapshot) {
    // First of all, while memory is surely there.
    EmergencyReserveTake();
    std::string error;
    std::unique_ptr<pc::Machine> machine = pc::Machine::create(display, {}, &error);
    if (!machine) {
        host::write_terminal_host(stderr, "mostrel: " + error + "\n");
        return 1;
    }
    PcBind(machine.get());
    // Taken before the start-up, whose leak check would count the watch.
    EndSignals signals(display);
    display.on_connection_lost(&LastWords);
    NoteDisplayKind();
    std::vector<char*> argv;
    for (std::string& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    if (EditorParameters(int(arguments.size()), argv.data()) != 0) {
        PcBind(nullptr);
        return 0; // the usage text was asked for
    }
    if (const int status = EditorStart(int(arguments.size()), argv.data(), font_table);
        status != 0) {
        PcBind(nullptr);
        return status;
    }
    new IdleTask("InputGone", InputGone, 1); // freed with the event manager
    if (help_file)
        HelpOpen(help_file);
    // A fatal error inside saves the changed pictures and ends with 100.
    if (RunOutermost(
            [](int, char**) {
                MainLoop(*Display());
                return 0;
            },
            0, nullptr) == 100) {
        PcBind(nullptr);
        return 100;
    }
    if (gEndSignal && SaveForTheEnd())
        EndBySignal(gEndSignal);
    int status = 0;
    if (!snapshot.empty() && !machine->write_snapshot(snapshot, &error)) {
        host::write_terminal_host(stderr, "mostrel: " + error + "\n");
        status = 1;
    }
    HelpClose();
    EditorStop();
    PcBind(nullptr);
    return status;
}

} // namespace mostrel::editor
