#pragma once
// Steps that a permission must stop, run where it stops them: the superuser
// passes every permission, so a test running as root does such a step in a
// child process that has given root up for an ordinary user.
#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>

namespace host::testing {

// The user of nobody's files on Debian.
inline constexpr uid_t kOrdinaryUser = 65534;

// The user a step run by RunAsUser runs as.
inline uid_t StepUser() {
    return ::geteuid() == 0 ? kOrdinaryUser : ::geteuid();
}

// Gives a folder and everything in it to the user a step runs as, so that
// it is that user's private place.
inline void GiveToStepUser(const std::filesystem::path& folder) {
    if (::geteuid() != 0)
        return;
    ::lchown(folder.c_str(), StepUser(), StepUser());
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
        ::lchown(e.path().c_str(), StepUser(), StepUser());
}

// What became of a step run in the child.
enum class StepEnd { Passed, Failed, NoUser };

// Runs step() in a child process as uid (user and group both, no other
// groups); Passed when it returned true. NoUser when the child could not
// become that user, could not reach the closed folder (when named) or could
// still write there: a test then has nothing to show and skips.
inline StepEnd RunAs(uid_t uid, const std::function<bool()>& step,
                     const std::filesystem::path& closed = {}) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (uid != ::geteuid() &&
            (::setgroups(0, nullptr) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0))
            ::_exit(2);
        if (!closed.empty() &&
            (::access(closed.c_str(), X_OK) != 0 || ::access(closed.c_str(), W_OK) == 0))
            ::_exit(2);
        ::_exit(step() ? 0 : 1);
    }
    int status = 0;
    pid_t ended = -1;
    while (pid > 0 && (ended = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    if (ended != pid || !WIFEXITED(status))
        return StepEnd::Failed;
    return WEXITSTATUS(status) == 0   ? StepEnd::Passed
           : WEXITSTATUS(status) == 2 ? StepEnd::NoUser
                                      : StepEnd::Failed;
}

// Runs step() as StepUser(), where a folder that user may not write
// (closed, when named) stops it.
inline StepEnd RunAsUser(const std::function<bool()>& step,
                         const std::filesystem::path& closed = {}) {
    return RunAs(StepUser(), step, closed);
}

} // namespace host::testing
