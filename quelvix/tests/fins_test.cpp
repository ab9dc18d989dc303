// The ends a user reaches: the program quit while its logo shows and after it,
// by Alt+F4, by "Fichier > Quitter" and by the host window's close button;
// headless, then as its own process, headless and in its window.
#include <cstdlib>

#include "au_clavier.h"
#include "host_testing/x_input_lock.h"
#include "programme_fixture.h"
#include "utilitaires.h"
#include "win16/desktop.h"

namespace quelvix::test {
namespace {

namespace fs = std::filesystem;
namespace scan = host::scan;

enum class Moyen { AltF4, MenuQuitter, FermetureHote };

struct CasFin {
    const char* nom;
    bool pendant_logo;
    Moyen moyen;
};

class Fins : public Programme, public testing::WithParamInterface<CasFin> {
protected:
    void Clique(const RECT& r) {
        display->wait(20);
        display->click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    void Quitte(Moyen moyen) {
        switch (moyen) {
        case Moyen::AltF4:
            Touche(scan::F4, scan::LeftAlt);
            break;
        case Moyen::MenuQuitter: {
            // By the mouse: while the logo shows, the keys go to it.
            const int fichier = PositionArticle(Cadre().Menu, "&Fichier");
            HMENU sous = GetSubMenu(Cadre().Menu, fichier);
            RECT titre{}, article{};
            ASSERT_TRUE(
                win16::GetMenuItemRectOnScreen(Cadre().hwnd, Cadre().Menu, fichier, &titre));
            ASSERT_TRUE(win16::GetMenuPathRectOnScreen(
                Cadre().hwnd, {fichier, GetMenuItemCount(sous) - 1}, &article));
            Clique(titre);
            Clique(article);
            win16::RunUntilIdle();
            break;
        }
        case Moyen::FermetureHote:
            display->quit();
            win16::RunUntilIdle();
            break;
        }
    }
};

// Each way ends the program whole: the frame's window goes and every window
// object is freed once (the sanitizer of the Debug build checks the frees).
// Alt+F4 on the logo closes the logo, as it closes the active window: the
// figure shows at once, and the next Alt+F4 ends the program. The host
// window's close button ends the program whichever window is active.
TEST_P(Fins, TheProgramEndsWhole) {
    const CasFin& c = GetParam();
    const std::string nom = Ecrit("carre.qvf", kFigure);
    app = std::make_unique<ApplicationQuelvix>(std::vector<std::string>{nom});
    win16::SetMainLoopFilter([this](MSG& m) { return app && app->ProcessAppMsg(m); });
    app->InitInstance();
    ASSERT_EQ(app->status, 0);
    win16::RunUntilIdle();
    ASSERT_NE(Cadre().Logo, nullptr) << "the logo shows a second on the clock";
    if (c.pendant_logo) {
        // A click on the logo makes it the active window, as at an early start.
        RECT logo{};
        GetWindowRect(Cadre().Logo->hwnd, &logo);
        Clique(logo);
        win16::RunUntilIdle();
        ASSERT_NE(Cadre().Logo, nullptr);
        ASSERT_EQ(GetActiveWindow(), Cadre().Logo->hwnd);
    } else {
        ASSERT_TRUE(win16::RunUntil([this] { return Cadre().Logo == nullptr; }, 2000));
        win16::RunUntilIdle();
    }
    const HWND cadre = Cadre().hwnd;
    Quitte(c.moyen);
    if (c.pendant_logo && c.moyen == Moyen::AltF4) {
        ASSERT_TRUE(IsWindow(cadre));
        EXPECT_EQ(Cadre().Logo, nullptr);
        ASSERT_NE(Active(), nullptr);
        EXPECT_TRUE(IsWindowVisible(Active()->hwnd));
        Quitte(c.moyen);
    }
    EXPECT_FALSE(IsWindow(cadre));
    app.reset();
}

INSTANTIATE_TEST_SUITE_P(
    QuandEtComment, Fins,
    testing::Values(CasFin{"AltF4DuringTheLogo", true, Moyen::AltF4},
                    CasFin{"MenuDuringTheLogo", true, Moyen::MenuQuitter},
                    CasFin{"HostCloseDuringTheLogo", true, Moyen::FermetureHote},
                    CasFin{"AltF4After", false, Moyen::AltF4},
                    CasFin{"MenuAfter", false, Moyen::MenuQuitter},
                    CasFin{"HostCloseAfter", false, Moyen::FermetureHote}),
    [](const testing::TestParamInfo<CasFin>& i) { return std::string(i.param.nom); });

class FinsProcessus : public testing::Test {
protected:
    void SetUp() override {
        dossier = fs::path(DossierExecution()) /
                  testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(dossier);
        std::ofstream(dossier / "carre.qvf", std::ios::binary) << kFigure;
    }
    void TearDown() override { fs::remove_all(dossier); }
    // Ended by itself with 0, nothing reported by the sanitizers, no socket left.
    static void FinPropre(const Fin& f, const fs::path& runtime) {
        EXPECT_TRUE(f.finie) << "signal " << f.signal << "\n" << f.erreurs;
        EXPECT_EQ(f.code, 0) << f.erreurs;
        EXPECT_EQ(f.erreurs.find("Sanitizer"), std::string::npos) << f.erreurs;
        EXPECT_EQ(Restes(runtime), std::vector<std::string>{});
    }
    fs::path dossier;
};

// Headless, the run ends when nothing is left to do: while the logo shows.
TEST_F(FinsProcessus, HeadlessRunsEndWithZeroAndLeaveNoSocket) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"carre.qvf"}, std::vector<std::string>{},
          std::vector<std::string>{"SANSTITRE", "carre.qvf"}}) {
        SCOPED_TRACE(arguments.empty() ? std::string("no argument") : arguments.back());
        fs::remove_all(dossier / "rt");
        FinPropre(Lance(dossier, arguments), dossier / "rt");
    }
}

// In its window on the X display: the close button at once (while the logo
// shows), Alt+F4 until it ends (the logo first, then the program), and the
// menu's Quitter by keys once the figure shows.
TEST_F(FinsProcessus, InItsWindowEachEndIsWhole) {
    host::testing::XInputLock verrou;
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display";
    host::testing::XPointer pointeur;
    host::testing::XWindowOf x;
    if (!pointeur.Load() || !x.Load())
        GTEST_SKIP() << "no X test extension";
    enum class Geste { Fermeture, AltF4, Menu };
    for (Geste fin : {Geste::Fermeture, Geste::AltF4, Geste::Menu}) {
        SCOPED_TRACE(int(fin));
        fs::remove_all(dossier / "rt");
        Processus p;
        Demarre(p, dossier, {"carre.qvf"}, "", true);
        const unsigned long fenetre = FenetreSousLePointeur(p, x, pointeur);
        ASSERT_NE(fenetre, 0u) << Lit(p.erreurs);
        const auto finie = [&] { return !p.EnCours(); };
        if (fin == Geste::Fermeture) {
            x.Close(fenetre);
        } else if (fin == Geste::AltF4) {
            EXPECT_TRUE(Attend([&] {
                pointeur.Chord({kAlt, kF4});
                return Attend(finie, 1);
            }));
        } else {
            EXPECT_TRUE(ChoisitDansFichier(pointeur, {'q'}, finie));
        }
        FinPropre(p.Attends(120), dossier / "rt");
    }
}

} // namespace
} // namespace quelvix::test
