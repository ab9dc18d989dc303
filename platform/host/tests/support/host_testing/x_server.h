#pragma once
// An X server (Xvfb) of the test's own: no other program's window covers the
// test's or takes its keyboard, and the test may take it away.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

extern char** environ;

namespace host::testing {

class OwnXServer {
public:
    explicit OwnXServer(const char* screen = "1024x768x24") {
        int pipe[2];
        if (::pipe2(pipe, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipe[1], 3);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // A server with no clients left resets, and refuses the ones that
        // connect meanwhile.
        const char* argv[] = {"Xvfb", "-displayfd", "3",   "-screen",  "0",
                              screen, "-nolisten",  "tcp", "-noreset", nullptr};
        if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipe[1]);
        // The server writes its display's number once it takes connections.
        char c;
        while (pid_ > 0 && ::read(pipe[0], &c, 1) == 1 && c != '\n')
            number_ += c;
        ::close(pipe[0]);
    }
    ~OwnXServer() { End(); }
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

    bool Up() const { return !number_.empty(); }
    // ":N", for DISPLAY.
    std::string Name() const { return number_.empty() ? "" : ":" + number_; }
    pid_t Pid() const { return pid_; }
    void End() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

private:
    pid_t pid_ = -1;
    std::string number_;
};

} // namespace host::testing
