// Start-up against a copy already running, case by case: what a second start
// hands over, brings forward or leaves alone, and the registration's life.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "kormila.h"
#include "programme_fixture.h"
#include "win16/desktop.h"

extern char** environ;

namespace quelvix::test {
namespace {

// Serves the window system until fait() holds, for at most about 20 s.
bool Attends(const std::function<bool()>& fait) {
    for (int k = 0; k < 2000; ++k) {
        if (fait())
            return true;
        win16::RunUntil([] { return false; }, 20);
        usleep(10000);
    }
    return false;
}

// The real program started with the arguments while the window system of the
// copy under test is served; its exit status, -1 if it never ends.
int SecondeCopie(const std::vector<std::string>& arguments) {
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

struct Cas {
    const char* ligne;
    std::function<void()> joue;
};

class DemarrageCas : public Programme {
protected:
    void Fin() {
        app.reset();
        win16::RunUntilIdle();
    }
    std::vector<std::string> Noms() {
        std::vector<std::string> v;
        for (FenetreFigure* f : ListeFenetresFigures())
            v.push_back(f->NomFichier);
        return v;
    }
};

TEST_F(DemarrageCas, ASecondStartHandsOverOrBringsForwardAsTold) {
    const std::vector<Cas> cas = {
        {"the running frame is registered once set up, and no more once closed",
         [this] {
             EXPECT_EQ(GETFENETREQUELVIX(), nullptr);
             Demarre({"SANSTITRE"});
             EXPECT_EQ(static_cast<HWND>(GETFENETREQUELVIX()), Cadre().hwnd);
             Fin();
             EXPECT_EQ(GETFENETREQUELVIX(), nullptr);
         }},
        {"no argument: the minimised frame is restored and nothing opens",
         [this] {
             Demarre({"SANSTITRE"});
             ShowWindow(Cadre().hwnd, SW_MINIMIZE);
             win16::RunUntilIdle();
             ASSERT_TRUE(IsIconic(Cadre().hwnd));
             EXPECT_EQ(SecondeCopie({}), 0);
             EXPECT_TRUE(Attends([this] { return !IsIconic(Cadre().hwnd); }));
             EXPECT_EQ(Cadre().NombreFigures, 1);
         }},
        {"the first argument holding .QVF anywhere, in any case, is handed over; the rest "
         "are not",
         [this] {
             const std::string a = Ecrit("a.QvF.bak", kFigure), b = Ecrit("b.qvf", kFigure);
             Demarre({"SANSTITRE"});
             const std::string c = Ecrit("c.cf2", "");
             EXPECT_EQ(SecondeCopie({c, "noir", a, b}), 0);
             EXPECT_TRUE(Attends([this] { return Noms().size() == 2; }));
             win16::RunUntil([] { return false; }, 200);
             EXPECT_EQ(Noms(), (std::vector<std::string>{"SansNom n\xB0"
                                                         "1",
                                                         a}));
             // A hand-over opens white, whatever the second start asked.
             EXPECT_EQ(std::string(Active()->GetClassName()), "FilleBlanche");
         }},
        {"only a configuration file or a switch: nothing is handed over",
         [this] {
             Demarre({"SANSTITRE"});
             const std::string c = Ecrit("c.cf2", "");
             for (const std::vector<std::string>& arguments :
                  {std::vector<std::string>{c}, std::vector<std::string>{"MONO", "NOIR"}}) {
                 EXPECT_EQ(SecondeCopie(arguments), 0);
                 win16::RunUntil([] { return false; }, 300);
                 EXPECT_EQ(Cadre().NombreFigures, 1) << arguments[0];
             }
         }},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.ligne);
        c.joue();
        Fin();
    }
}

} // namespace
} // namespace quelvix::test
