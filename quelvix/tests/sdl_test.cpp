// The program in its real window on an X display (Xvfb will do), driven by real
// X keys and pointer: open a figure from the menu by keyboard, drag a point,
// save, quit. Skipped without a display or the X test extension.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "acces_figure.h"
#include "boite_saisie.h"
#include "demarrage.h"
#include "fenetre_figure.h"
#include "fenetre_principale.h"
#include "host/display.h"
#include "host/png.h"
#include "host_testing/retry.h"
#include "host_testing/x_input_lock.h"
#include "host_testing/x_pointer.h"
#include "kormila/figure.h"
#include "programme.h"
#include "programme_fixture.h"
#include "vantrel.h"
#include "win16/desktop.h"
#include "win16/module.h"

namespace quelvix::test {
namespace {

using host::testing::XPointer;

constexpr unsigned long kAlt = 0xFFE9, kEntree = 0xFF0D;

// Where the host window sits on the X screen (its offset from the program's
// screen), found by moving the real pointer until the program sees it come
// in; a loaded machine may take many seconds to map the window. The pointer
// stays inside, so that the keys go to the window.
bool DecalageFenetre(XPointer& pointeur, POINT& decalage) {
    int essai = 0;
    return host::testing::Retry(
        [&] {
            const int px = 700 + essai++ % 20;
            pointeur.Move(px, 500);
            win16::RunUntil([] { return false; }, 50);
            POINT p;
            GetCursorPos(&p);
            decalage = {px - p.x, 500 - p.y};
            return p.x > 0 && p.y > 0;
        },
        std::chrono::milliseconds(0));
}

TEST(Sdl, OpenDragSaveAndQuitWithRealKeysAndPointer) {
    host::testing::XInputLock verrou;
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display";
    XPointer pointeur;
    if (!pointeur.Load())
        GTEST_SKIP() << "no X test extension";
    const auto dossier = std::filesystem::path(DossierExecution()) / "sdl";
    std::filesystem::create_directories(dossier);
    std::filesystem::current_path(dossier);
    const std::string carre = (dossier / "carre.qvf").string();
    std::ofstream(carre, std::ios::binary) << kFigure;

    auto display = host::open_sdl_display(host::DisplayOptions{"QUELVIX", 800, 600});
    ASSERT_NE(display, nullptr);
    InstalleProgramme(*display);
    auto app = std::make_unique<ApplicationQuelvix>(std::vector<std::string>{"SANSTITRE"});
    app->InitInstance();
    auto& cadre = static_cast<FenetrePrincipale&>(*app->main_window);
    win16::RunUntil([] { return false; }, 300);

    POINT decalage{};
    const bool trouve = DecalageFenetre(pointeur, decalage);
    if (!trouve) {
        app.reset();
        win16::StopDesktop();
        GTEST_SKIP() << "the host window did not receive the pointer";
    }

    // The keys go from a timer, while the menu's and the dialog's own loops run.
    static std::vector<std::function<void()>> etapes;
    static std::size_t etape = 0;
    etape = 0;
    etapes = {[&] {
                  pointeur.Chord({kAlt, 'f'});
              },
              [&] { pointeur.Chord({'c'}); },
              [&] {
                  for (char c : std::string("carre"))
                      pointeur.Chord({static_cast<unsigned long>(c)});
              },
              [&] { pointeur.Chord({kEntree}); }};
    SetTimer(cadre.hwnd, 77, 200, [](HWND, UINT, UINT, DWORD) {
        if (etape < etapes.size())
            etapes[etape++]();
    });
    ASSERT_TRUE(win16::RunUntil(
        [&] { return cadre.FenetreActive() && cadre.FenetreActive()->NomFichier == carre; },
        120000));
    KillTimer(cadre.hwnd, 77);
    win16::RunUntil([] { return false; }, 200);

    // The free point follows the real pointer.
    FenetreFigure* f = cadre.FenetreActive();
    Figure& figure = *f->FigureFenetre;
    const int p = ObjetNomme(figure, "P");
    ASSERT_NE(p, 0);
    POINT ecran = PixelPoint(figure, p);
    ClientToScreen(f->hwnd, &ecran);
    pointeur.Move(ecran.x + decalage.x, ecran.y + decalage.y);
    win16::RunUntil([] { return false; }, 100);
    pointeur.Press();
    for (int k = 1; k <= 4; ++k) {
        pointeur.Move(ecran.x + decalage.x + 10 * k, ecran.y + decalage.y + 5 * k);
        win16::RunUntil([] { return false; }, 60);
    }
    pointeur.Release();
    // Done once the release, the last of the events, has been taken.
    const double visee = 2 + 40 / figure.Echelle, marge = 2 / figure.Echelle;
    win16::RunUntil(
        [&] { return std::abs(ValeurObjet(figure, p, 1) - visee) <= marge && !figure.GlisseObjet; },
        120000);
    EXPECT_NEAR(ValeurObjet(figure, p, 1), visee, marge);
    EXPECT_TRUE(figure.Modifiee);

    // Saved from the menu by keyboard, then quit.
    etape = 0;
    etapes = {[&] { pointeur.Chord({kAlt, 'f'}); }, [&] { pointeur.Chord({'e'}); }};
    SetTimer(cadre.hwnd, 77, 200, [](HWND, UINT, UINT, DWORD) {
        if (etape < etapes.size())
            etapes[etape++]();
    });
    EXPECT_TRUE(win16::RunUntil([&] { return !figure.Modifiee; }, 120000));
    KillTimer(cadre.hwnd, 77);
    std::ifstream lu(carre, std::ios::binary);
    const std::string octets((std::istreambuf_iterator<char>(lu)), {});
    EXPECT_NE(octets, kFigure);
    EXPECT_EQ(octets.find('\0'), octets.size() - 1);

    HWND fenetre = cadre.hwnd;
    etape = 0;
    etapes = {[&] { pointeur.Chord({kAlt, 'f'}); }, [&] { pointeur.Chord({'q'}); }};
    SetTimer(fenetre, 77, 200, [](HWND, UINT, UINT, DWORD) {
        if (etape < etapes.size())
            etapes[etape++]();
    });
    EXPECT_TRUE(win16::RunUntil([&] { return !IsWindow(fenetre); }, 120000));
    app.reset();
    win16::StopDesktop();
    std::filesystem::current_path(DossierExecution());
    std::filesystem::remove_all(dossier);
}

// The midpoint's input box opened from the menus by real X keys in the SDL window:
// its title is the command's, its width the one its title, lines and buttons give.
TEST(Sdl, TheMidpointBoxOpensWithItsTitleAtItsWidth) {
    host::testing::XInputLock verrou;
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display";
    XPointer pointeur;
    if (!pointeur.Load())
        GTEST_SKIP() << "no X test extension";
    const auto dossier = std::filesystem::path(DossierExecution()) / "sdl_milieu";
    std::filesystem::create_directories(dossier);
    const std::string carre = (dossier / "carre.qvf").string();
    std::ofstream(carre, std::ios::binary) << kFigure;

    auto display = host::open_sdl_display(host::DisplayOptions{"QUELVIX", 800, 600});
    ASSERT_NE(display, nullptr);
    InstalleProgramme(*display);
    win16::RecordResourceMisses(true);
    auto app = std::make_unique<ApplicationQuelvix>(std::vector<std::string>{carre});
    app->InitInstance();
    auto& cadre = static_cast<FenetrePrincipale&>(*app->main_window);
    win16::RunUntil([&] { return cadre.Logo == nullptr && cadre.FenetreActive(); }, 120000);
    FenetreFigure* f = cadre.FenetreActive();
    ASSERT_NE(f, nullptr);
    POINT decalage{};
    if (!DecalageFenetre(pointeur, decalage)) {
        app.reset();
        win16::StopDesktop();
        GTEST_SKIP() << "the host window did not receive the pointer";
    }

    // Créer, Point, Milieu: the menus' own letters, from a timer while the menus run.
    static std::vector<std::function<void()>> etapes;
    static std::size_t etape = 0;
    etape = 0;
    etapes = {[&] {
                  pointeur.Chord({kAlt, 'c'});
              },
              [&] { pointeur.Chord({'p'}); }, [&] { pointeur.Chord({'m'}); }};
    SetTimer(cadre.hwnd, 77, 250, [](HWND, UINT, UINT, DWORD) {
        if (etape < etapes.size())
            etapes[etape++]();
    });
    const bool ouverte = win16::RunUntil([&] { return f->BoiteSaisie != nullptr; }, 120000);
    KillTimer(cadre.hwnd, 77);
    if (!ouverte) {
        app.reset();
        win16::StopDesktop();
        GTEST_SKIP() << "the host window did not receive the keys";
    }
    win16::RunUntil([] { return false; }, 300);
    HWND boite = f->BoiteSaisie->hwnd;
    char titre[128] = "";
    GetWindowText(boite, titre, sizeof titre);
    EXPECT_STREQ(titre, "Milieu d'un segment");
    // Title 0.8 x 8 a character; the segment's line (its label, 8 characters at 11.5
    // pixels) and "R" beside the frame; three buttons of 60; margins of 5.
    const int larg = LARG();
    const int lignes = 5 + (2 * 3 + 3 + 15 * larg + int(std::lround(9 * 11.5))) + 18;
    const int attendue = 10 + std::max({int(std::lround(0.8 * 8 * 19)), lignes, 2 * 5 + 3 * 60});
    RECT r;
    GetWindowRect(boite, &r);
    EXPECT_EQ(r.right - r.left, attendue);
    if (const char* sortie = std::getenv("TEST_OUTPUT_DIR")) {
        // What the window shows, presented as the program's own loop does when idle.
        display->present();
        host::FrameBuffer vu;
        if (display->capture(vu))
            host::write_png(std::string(sortie) + "/sdl_milieu.png", vu);
    }
    for (const auto& m : win16::TakeResourceMisses())
        ADD_FAILURE() << win16::DescribeResourceMiss(m);
    win16::RecordResourceMisses(false);
    f->AbandonneSaisie();
    app.reset();
    win16::StopDesktop();
    std::filesystem::remove_all(dossier);
}

} // namespace
} // namespace quelvix::test
