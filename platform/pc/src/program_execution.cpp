#include "pc/program_execution.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <random>

namespace pc {

std::vector<std::string> split_command_tail(std::string_view tail) {
    std::vector<std::string> out;
    std::string current;
    bool in_word = false, quoted = false;
    for (char c : tail) {
        if (c == '\r' || c == '\0')
            break;
        if (c == '"') {
            quoted = !quoted;
            in_word = true;
            continue;
        }
        if ((c == ' ' || c == '\t') && !quoted) {
            if (in_word)
                out.push_back(current);
            current.clear();
            in_word = false;
            continue;
        }
        current += c;
        in_word = true;
    }
    if (in_word)
        out.push_back(current);
    return out;
}

ExecResult run_program(const ExecRequest& request) {
    ExecResult result;
    std::vector<char*> argv;
    std::string argv0 = request.program;
    argv.push_back(argv0.data());
    std::vector<std::string> args = request.arguments;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = request.environment;
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!request.directory.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, request.directory.c_str());
    }
    // As the C library's system() does: Ctrl-C and Ctrl-\\ typed in the
    // terminal while the child runs are the child's, not a reason for this
    // program to end; the child takes them as it would anywhere (unless this
    // program was started with them ignored).
    struct sigaction ignore {};
    struct sigaction interrupt_before {};
    struct sigaction quit_before {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGINT, &ignore, &interrupt_before);
    ::sigaction(SIGQUIT, &ignore, &quit_before);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t keyboard_signals;
    sigemptyset(&keyboard_signals);
    if (interrupt_before.sa_handler != SIG_IGN)
        sigaddset(&keyboard_signals, SIGINT);
    if (quit_before.sa_handler != SIG_IGN)
        sigaddset(&keyboard_signals, SIGQUIT);
    posix_spawnattr_setsigdefault(&attributes, &keyboard_signals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int rc =
        posix_spawn(&pid, request.program.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    int status = 0;
    bool waited = rc == 0;
    while (waited && ::waitpid(pid, &status, 0) < 0)
        waited = errno == EINTR;
    ::sigaction(SIGINT, &interrupt_before, nullptr);
    ::sigaction(SIGQUIT, &quit_before, nullptr);
    if (rc != 0) {
        result.error = rc;
        return result;
    }
    result.started = true;
    if (!waited) {
        result.status = 0x0200;
        return result;
    }
    if (WIFEXITED(status))
        result.status = std::uint16_t(WEXITSTATUS(status) & 0xFF);
    else if (WIFSIGNALED(status))
        result.status = WTERMSIG(status) == SIGINT ? 0x0100 : 0x0200;
    return result;
}

std::optional<TemporaryFile> create_temporary_file(const std::string& directory,
                                                   const std::string& prefix,
                                                   const std::string& suffix, int* error) {
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device device;
    std::mt19937 random(device());
    std::uniform_int_distribution<int> pick(0, int(sizeof kChars) - 2);
    std::string dir = directory.empty() ? "." : directory;
    if (dir.back() != '/')
        dir += '/';
    int last_error = EEXIST;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = prefix;
        for (int i = 0; i < 6; ++i)
            name += kChars[pick(random)];
        name += suffix;
        const std::string path = dir + name;
        const int fd =
            ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0)
            return TemporaryFile{fd, path};
        last_error = errno;
        if (errno != EEXIST)
            break;
    }
    if (error)
        *error = last_error;
    return std::nullopt;
}

} // namespace pc
