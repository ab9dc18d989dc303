#pragma once
// A second copy of the real program started beside the copy under test, whose
// window system is served while the other one runs.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "win16/desktop.h"

extern char** environ;

namespace quelvix::test {

// Serves the window system until fait() holds, for at most about 20 s.
inline bool Attends(const std::function<bool()>& fait) {
    for (int k = 0; k < 2000; ++k) {
        if (fait())
            return true;
        win16::RunUntil([] { return false; }, 20);
        usleep(10000);
    }
    return false;
}

// Starts the real program with the arguments and serves the channel of the
// copy under test until it has ended; its exit status, or -1 if it never ends
// (real time: the other process has its own clock).
inline int SecondeCopie(const std::vector<std::string>& arguments) {
    std::vector<std::string> args = arguments;
    args.insert(args.begin(), QUELVIX_PROGRAMME);
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, args[0].c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int etat = 0;
    if (!Attends([&] { return waitpid(pid, &etat, WNOHANG) == pid; })) {
        kill(pid, SIGKILL);
        waitpid(pid, &etat, 0);
        return -1;
    }
    return WIFEXITED(etat) ? WEXITSTATUS(etat) : -1;
}

} // namespace quelvix::test
