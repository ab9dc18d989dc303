// Start-up against a copy already running, case by case: what a second start
// hands over, brings forward or leaves alone, and the registration's life.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

#include "kormila.h"
#include "programme_fixture.h"
#include "seconde_copie.h"
#include "win16/desktop.h"

extern char** environ;

namespace quelvix::test {
namespace {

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
                                                         "0",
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
        {"the versions: the program's is 2.04, and any other text of a library is a mismatch "
         "named as it stands, VANTREL's before KORMILA's",
         [] {
             EXPECT_EQ(NumeroVersionProgramme(), "2.04");
             for (const std::string v : {"2.04 ", "2.040", "02.04", "2,04", "", "2.04-beta1"}) {
                 auto texte = VerifieVersions([&](const char*) { return v; });
                 ASSERT_TRUE(texte) << v;
                 EXPECT_EQ(*texte, "La version 2.04 de QUELVIX.EXE ne peut fonctionner avec la "
                                   "version " +
                                       v + " de VANTREL.DLL.");
             }
         }},
        {"a start that hands nothing over leaves the minimised frame where it is",
         [this] {
             Demarre({"SANSTITRE"});
             ShowWindow(Cadre().hwnd, SW_MINIMIZE);
             win16::RunUntilIdle();
             const std::string c = Ecrit("c.cf2", "");
             for (const std::vector<std::string>& arguments :
                  {std::vector<std::string>{c}, std::vector<std::string>{""},
                   std::vector<std::string>{"NMS"}, std::vector<std::string>{"E"}}) {
                 EXPECT_EQ(SecondeCopie(arguments), 0) << arguments[0];
                 win16::RunUntil([] { return false; }, 300);
                 EXPECT_TRUE(IsIconic(Cadre().hwnd)) << arguments[0];
                 EXPECT_EQ(Cadre().NombreFigures, 1) << arguments[0];
             }
             EXPECT_FALSE(Option(Cadre().options, 118));
         }},
        {"no argument: a maximised frame comes forward and stays maximised",
         [this] {
             Demarre({"SANSTITRE"});
             ShowWindow(Cadre().hwnd, SW_MAXIMIZE);
             win16::RunUntilIdle();
             EXPECT_EQ(SecondeCopie({}), 0);
             win16::RunUntil([] { return false; }, 300);
             EXPECT_TRUE(IsZoomed(Cadre().hwnd));
             EXPECT_EQ(Cadre().NombreFigures, 1);
         }},
        {"a name that does not exist is handed over all the same: the running copy opens an "
         "untitled figure and stays the registered one",
         [this] {
             Demarre({"SANSTITRE"});
             const HWND cadre = Cadre().hwnd;
             EXPECT_EQ(SecondeCopie({(dossier / "absent.qvf").string()}), 0);
             EXPECT_TRUE(Attends([this] { return Cadre().NombreFigures == 2; }));
             ASSERT_NE(Active(), nullptr);
             EXPECT_EQ(Active()->NomFichier.rfind("SansNom", 0), 0u) << Active()->NomFichier;
             EXPECT_EQ(static_cast<HWND>(GETFENETREQUELVIX()), cadre);
         }},
        {"a hand-over to a minimised frame: the running copy restores it and opens the figure",
         [this] {
             const std::string a = Ecrit("carre.qvf", kFigure);
             Demarre({"SANSTITRE"});
             ShowWindow(Cadre().hwnd, SW_MINIMIZE);
             win16::RunUntilIdle();
             EXPECT_EQ(SecondeCopie({a}), 0);
             EXPECT_TRUE(Attends([this] { return Noms().size() == 2; }));
             EXPECT_FALSE(IsIconic(Cadre().hwnd));
             ASSERT_NE(Active(), nullptr);
             EXPECT_EQ(Active()->NomFichier, a);
         }},
        {"the frame is registered while its logo still shows: a figure handed over then goes "
         "to it",
         [this] {
             const std::string a = Ecrit("carre.qvf", kFigure);
             app = std::make_unique<ApplicationQuelvix>(std::vector<std::string>{});
             app->InitInstance();
             ASSERT_EQ(app->status, 0);
             win16::RunUntilIdle();
             ASSERT_NE(Cadre().Logo, nullptr);
             EXPECT_EQ(static_cast<HWND>(GETFENETREQUELVIX()), Cadre().hwnd);
             EXPECT_EQ(SecondeCopie({a}), 0);
             EXPECT_TRUE(Attends([&] {
                 const std::vector<std::string> n = Noms();
                 return std::find(n.begin(), n.end(), a) != n.end();
             }));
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
