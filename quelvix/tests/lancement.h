#pragma once
// The real program started as its own process, as a user or a file manager
// starts it: headless, or in its window on the X display the tests run on.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace quelvix::test {

struct Fin {
    bool finie = false; // ended by itself with an exit code
    int code = -1;
    int signal = 0; // the signal that ended it, 0 when none did
    std::string sortie, erreurs;
};

inline std::string Lit(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

// One run of the program: its process, its folder and its runtime folder.
struct Processus {
    pid_t pid = -1;
    std::filesystem::path dossier, runtime;
    std::string sortie, erreurs;

    // Waits for the end; a run that has not ended after the delay is killed and
    // reported as not ended.
    Fin Attends(int secondes = 60) {
        Fin fin;
        if (pid < 0)
            return fin;
        int etat = 0;
        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(secondes);
        bool tue = false;
        while (waitpid(pid, &etat, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > limite) {
                kill(pid, SIGKILL);
                waitpid(pid, &etat, 0);
                tue = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        pid = -1;
        if (!tue) {
            fin.finie = WIFEXITED(etat);
            fin.code = WIFEXITED(etat) ? WEXITSTATUS(etat) : -1;
            fin.signal = WIFSIGNALED(etat) ? WTERMSIG(etat) : 0;
        }
        fin.sortie = Lit(sortie);
        fin.erreurs = Lit(erreurs);
        return fin;
    }
    bool EnCours() const {
        siginfo_t info{};
        return pid > 0 && waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
               info.si_pid == 0;
    }
    ~Processus() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

// Starts the program in dossier, with its own runtime folder (dossier/rt) unless
// runtime is given; headless unless ecran, when it opens its window on DISPLAY.
// environnement changes the rest: "NAME=value" sets, "NAME" removes.
inline void Demarre(Processus& p, const std::filesystem::path& dossier,
                    std::vector<std::string> arguments, const std::string& runtime = "",
                    bool ecran = false, const std::vector<std::string>& environnement = {}) {
    namespace fs = std::filesystem;
    const std::string programme = QUELVIX_PROGRAMME;
    arguments.insert(arguments.begin(), programme);
    std::vector<char*> argv;
    for (auto& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    p.dossier = dossier;
    p.runtime = runtime.empty() ? dossier / "rt" : fs::path(runtime);
    fs::create_directories(p.runtime);
    fs::permissions(p.runtime, fs::perms::owner_all);
    std::vector<std::string> changes = {"XDG_RUNTIME_DIR=" + p.runtime.string(),
                                        ecran ? "HOST_DISPLAY" : "HOST_DISPLAY=headless"};
    changes.insert(changes.end(), environnement.begin(), environnement.end());
    const auto nom = [](const std::string& e) { return e.substr(0, e.find('=')); };
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::none_of(changes.begin(), changes.end(),
                         [&](const std::string& c) { return nom(c) == nom(*e); }))
            env.emplace_back(*e);
    for (const auto& c : changes) {
        std::erase_if(env, [&](const std::string& e) { return nom(e) == nom(c); });
        if (c.find('=') != std::string::npos)
            env.push_back(c);
    }
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    p.sortie = (dossier / "sortie.txt").string();
    p.erreurs = (dossier / "erreurs.txt").string();
    posix_spawn_file_actions_addopen(&actions, 1, p.sortie.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, p.erreurs.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    const std::string ici = fs::current_path().string();
    fs::current_path(dossier);
    pid_t pid = 0;
    const int r = posix_spawn(&pid, programme.c_str(), &actions, nullptr, argv.data(), envp.data());
    fs::current_path(ici);
    posix_spawn_file_actions_destroy(&actions);
    p.pid = r == 0 ? pid : -1;
}

// Runs the program headless in dossier to its end (see Demarre and Attends).
inline Fin Lance(const std::filesystem::path& dossier, std::vector<std::string> arguments,
                 const std::string& runtime = "", int secondes = 60) {
    Processus p;
    Demarre(p, dossier, std::move(arguments), runtime);
    return p.Attends(secondes);
}

// What a run left in its runtime folder (the single-instance socket, when it did
// not end as it should).
inline std::vector<std::string> Restes(const std::filesystem::path& runtime) {
    std::vector<std::string> restes;
    std::error_code e;
    for (auto it = std::filesystem::recursive_directory_iterator(runtime, e);
         !e && it != std::filesystem::recursive_directory_iterator(); it.increment(e))
        if (!it->is_directory())
            restes.push_back(it->path().string());
    return restes;
}

} // namespace quelvix::test
