// Start-up against a copy already running, case by case: what a second start
// hands over, brings forward or leaves alone, and the registration's life.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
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
             // ".QVF" with its dot: a name that only ends in "qvf" is no figure.
             for (const std::vector<std::string>& arguments :
                  {std::vector<std::string>{c}, std::vector<std::string>{"MONO", "NOIR"},
                   std::vector<std::string>{"aqvf"}, std::vector<std::string>{"a_QVF", "x.qv"}}) {
                 EXPECT_EQ(SecondeCopie(arguments), 0);
                 win16::RunUntil([] { return false; }, 300);
                 EXPECT_EQ(Cadre().NombreFigures, 1) << arguments[0];
             }
         }},
        {"a lower-case name with a blank, after the switch MONO, is handed over as typed and "
         "the running copy stays in several windows",
         [this] {
             std::filesystem::create_directories(dossier / "Sous dossier");
             const std::string f = Ecrit("Sous dossier/fig one.qvf", kFigure);
             Demarre({"SANSTITRE"});
             EXPECT_EQ(SecondeCopie({"MONO", f}), 0);
             EXPECT_TRUE(Attends([this] { return Noms().size() == 2; }));
             ASSERT_NE(Active(), nullptr);
             EXPECT_EQ(Active()->NomFichier, f);
             EXPECT_FALSE(Cadre().MonoFenetre);
         }},
        {"a name longer than a hand-over can carry is refused whole: the running copy never "
         "opens the file its first 255 characters name",
         [this] {
             const std::string coupe = (dossier / "").string();
             const std::string court = Ecrit(std::string(255 - coupe.size(), 'x'), kFigure);
             ASSERT_EQ(court.size(), 255u);
             const std::string longue = Ecrit(
                 std::string(255 - coupe.size(), 'x') + std::string(40, 'y') + ".qvf", kFigure);
             Demarre({"SANSTITRE"});
             EXPECT_EQ(SecondeCopie({longue}), 0);
             win16::RunUntil([] { return false; }, 500);
             EXPECT_EQ(Noms(), (std::vector<std::string>{"SansNom n\xB0"
                                                         "0"}));
             EXPECT_EQ(static_cast<HWND>(GETFENETREQUELVIX()), Cadre().hwnd);
         }},
        {"a library of another version: the fatal box alone, before a copy running is looked "
         "for; nothing is handed over to it",
         [this] {
             const std::string a = Ecrit("carre.qvf", kFigure);
             Demarre({"SANSTITRE"});
             struct Versions {
                 const char* vantrel;
                 const char* kormila;
                 const char* texte;
             };
             for (const Versions& v :
                  {Versions{"2.03", "2.04",
                            "La version 2.04 de QUELVIX.EXE ne peut fonctionner avec la version "
                            "2.03 de VANTREL.DLL."},
                   Versions{"2.04", "2.05",
                            "La version 2.04 de QUELVIX.EXE ne peut fonctionner avec la version "
                            "2.05 de KORMILA.DLL."},
                   Versions{"2.03", "2.03",
                            "La version 2.04 de QUELVIX.EXE ne peut fonctionner avec la version "
                            "2.03 de VANTREL.DLL."}}) {
                 SCOPED_TRACE(v.texte);
                 const std::size_t avant = win16::MessageBoxHistory().size();
                 int ecrans = 0;
                 const auto lit = [&](const char* b) {
                     return std::string(std::string(b) == "VANTREL.DLL" ? v.vantrel : v.kormila);
                 };
                 EXPECT_EQ(Demarrage(
                               {a}, [&] { ++ecrans; }, lit),
                           0);
                 win16::RunUntil([] { return false; }, 300);
                 const auto& boites = win16::MessageBoxHistory();
                 ASSERT_EQ(boites.size(), avant + 1);
                 EXPECT_EQ(boites.back().text, v.texte);
                 EXPECT_EQ(boites.back().caption, "ERREUR FATALE");
                 EXPECT_EQ(boites.back().style & (MB_TYPEMASK | MB_ICONMASK), UINT(MB_OK));
                 EXPECT_NE(boites.back().style & MB_TASKMODAL, 0u);
                 EXPECT_EQ(ecrans, 1);
                 EXPECT_EQ(Cadre().NombreFigures, 1);
                 EXPECT_EQ(static_cast<HWND>(GETFENETREQUELVIX()), Cadre().hwnd);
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
