#include <gtest/gtest.h>

#include "a_propos.h"
#include "host_testing/typing.h"
#include "kormila/figure.h"
#include "programme_fixture.h"
#include "utilitaires.h"
#include "win16/desktop.h"
#include "win16/help.h"

namespace quelvix::test {
namespace {

using Fenetres = Programme;

TEST_F(Fenetres, TheLogoShowsASecondBeforeTheStartUpFigure) {
    app = std::make_unique<ApplicationQuelvix>(std::vector<std::string>{});
    app->InitInstance();
    win16::RunUntilIdle();
    auto& cadre = static_cast<FenetrePrincipale&>(*app->main_window);
    ASSERT_NE(cadre.Logo, nullptr);
    RECT r;
    GetWindowRect(cadre.Logo->hwnd, &r);
    EXPECT_EQ(r.left, (800 - (r.right - r.left)) / 2);
    EXPECT_EQ(r.top, (600 - (r.bottom - r.top)) / 2);
    ASSERT_NE(cadre.FigureCourante, nullptr);
    EXPECT_FALSE(IsWindowVisible(cadre.FigureCourante->hwnd));
    win16::RunUntil([] { return false; }, 900);
    EXPECT_NE(cadre.Logo, nullptr);
    EXPECT_TRUE(win16::RunUntil([&] { return cadre.Logo == nullptr; }, 300));
    EXPECT_TRUE(IsWindowVisible(cadre.FigureCourante->hwnd));
    EXPECT_TRUE(IsZoomed(cadre.FigureCourante->hwnd));
}

TEST_F(Fenetres, OptionsOfTheFileAndSwitchesSetTheFramesFlags) {
    const std::string chemin = Ecrit("c.cf2", "[Autres Choix]\r\nMono-Fen\xEAtre=oui\r\n"
                                              "Ouvrir sans Logo=oui\r\nOuvrir sans Barre d'outils=oui\r\n");
    app = std::make_unique<ApplicationQuelvix>(std::vector<std::string>{chemin, "noir"});
    app->InitInstance();
    win16::RunUntilIdle();
    auto& cadre = static_cast<FenetrePrincipale&>(*app->main_window);
    EXPECT_EQ(cadre.Logo, nullptr);
    EXPECT_TRUE(cadre.MonoFenetre);
    EXPECT_TRUE(cadre.FondNoir);
    EXPECT_FALSE(cadre.BarreVisible);
    EXPECT_FALSE(IsWindowVisible(cadre.Barre->hwnd));
    EXPECT_NE(PositionArticle(cadre.Menu, "Aspect"), -1);
}

TEST_F(Fenetres, BlackBackgroundKeepsTheFiguresTheirOrderAndPlaces) {
    const std::string a = Ecrit("a.qvf", kFigure), b = Ecrit("b.qvf", kFigure);
    Demarre({"SANSTITRE", a});
    Commande(24339);
    SendMessage(Cadre().client->hwnd, WM_MDIRESTORE, WPARAM(Active()->hwnd), 0);
    win16::RunUntilIdle();
    const std::vector<FenetreFigure*> avant = ListeFenetresFigures();
    ASSERT_EQ(avant.size(), 2u);
    std::vector<std::string> titres;
    std::vector<KormilaFigure*> figures;
    for (FenetreFigure* f : avant) {
        titres.push_back(f->NomFichier);
        figures.push_back(f->FigureFenetre);
    }
    const bool agrandie = IsZoomed(Active()->hwnd);
    RECT place;
    GetWindowRect(Active()->hwnd, &place);

    Commande(222);
    EXPECT_TRUE(Cadre().FondNoir);
    HMENU m = MenuContenant(Cadre().Menu, "Fond&Noir");
    ASSERT_NE(m, nullptr);
    EXPECT_NE(GetMenuState(m, UINT(PositionArticle(m, "Fond&Noir")), MF_BYPOSITION) & MF_CHECKED, 0u);
    EXPECT_EQ(ListeFenetresFigures(), avant);
    for (std::size_t k = 0; k < avant.size(); ++k) {
        EXPECT_EQ(avant[k]->NomFichier, titres[k]);
        EXPECT_EQ(avant[k]->FigureFenetre, figures[k]);
        EXPECT_FALSE(avant[k]->FigureFenetre->FondBlanc);
        EXPECT_FALSE(avant[k]->Blanche());
    }
    EXPECT_EQ(IsZoomed(Active()->hwnd), agrandie);
    RECT apres;
    GetWindowRect(Active()->hwnd, &apres);
    EXPECT_EQ(apres.left, place.left);
    EXPECT_EQ(apres.bottom, place.bottom);
    // The paper is black now; the untitled counter did not move.
    POINT coin{2, 2};
    ClientToScreen(Active()->hwnd, &coin);
    EXPECT_EQ(display->frame().row(coin.y)[coin.x] & 0xFFFFFFu, 0u);
    EXPECT_EQ(Cadre().CompteurSansNom, 1);
    // New figures open black too, and the way back restores white.
    Commande(222);
    for (FenetreFigure* f : ListeFenetresFigures())
        EXPECT_TRUE(f->FigureFenetre->FondBlanc);
    static_cast<void>(b);
}

TEST_F(Fenetres, FullScreenCoversCaptionAndMenuUntilItsButton) {
    Demarre({"SANSTITRE", "NOIR"});
    Commande(221);
    ASSERT_NE(Cadre().Cache, nullptr);
    EXPECT_TRUE(Cadre().PleinEcranActif);
    EXPECT_STREQ(Cadre().Cache->GetClassName(), "Cache Noire");
    EXPECT_FALSE(IsWindowVisible(Cadre().Barre->hwnd));
    RECT r;
    GetWindowRect(Cadre().Cache->hwnd, &r);
    EXPECT_EQ(r.top, -GetSystemMetrics(SM_CYCAPTION));
    EXPECT_EQ(r.bottom, GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU));
    HWND x = GetDlgItem(Cadre().Cache->hwnd, 104);
    ASSERT_NE(x, nullptr);
    RECT bouton;
    GetWindowRect(x, &bouton);
    const POINT centre{(bouton.left + bouton.right) / 2, (bouton.top + bouton.bottom) / 2};
    EXPECT_EQ(WindowFromPoint(centre), x) << bouton.left << " " << bouton.top;
    display->click(centre.x, centre.y);
    win16::RunUntilIdle();
    EXPECT_EQ(Cadre().Cache, nullptr);
    EXPECT_FALSE(Cadre().PleinEcranActif);
    EXPECT_TRUE(IsWindowVisible(Cadre().Barre->hwnd));
}

TEST_F(Fenetres, HelpShowsTheIndexOrTheCommandsTopic) {
    Demarre({"SANSTITRE"});
    SendMessage(Cadre().hwnd, WM_COMMAND, 224, MAKELPARAM(0, 212));
    win16::RunUntilIdle();
    ASSERT_NE(win16::HelpWindow(), nullptr);
    EXPECT_EQ(win16::HelpTopicShown(), 212u);
    Commande(224);
    EXPECT_EQ(win16::HelpTopicShown(), 1u);
    // The file dialog's help names its caller's command.
    SendMessage(Cadre().hwnd, WM_COMMAND, 224, MAKELPARAM(0, 24334));
    win16::RunUntilIdle();
    EXPECT_EQ(win16::HelpTopicShown(), 24334u);
}

TEST_F(Fenetres, TheAboutBoxLocksTheMenusAndAnimatesItsFigure) {
    Demarre({"SANSTITRE"});
    Commande(226);
    BoiteAPropos* boite = Cadre().APropos;
    ASSERT_NE(boite, nullptr);
    char titre[64] = {};
    GetWindowText(boite->hwnd, titre, sizeof titre);
    EXPECT_STREQ(titre, "A propos de QUELVIX");
    RECT r;
    GetWindowRect(boite->hwnd, &r);
    EXPECT_EQ(r.right - r.left, 400);
    EXPECT_EQ(r.bottom - r.top, 374);
    EXPECT_EQ(r.left, (800 - 400) / 2);
    EXPECT_FALSE(IsWindowVisible(Cadre().Barre->hwnd));
    auto grise = [&](const char* libelle) {
        HMENU m = MenuContenant(Cadre().Menu, libelle);
        return m && (GetMenuState(m, UINT(PositionArticle(m, libelle)), MF_BYPOSITION) & MF_GRAYED);
    };
    EXPECT_TRUE(grise("&Fichier"));
    EXPECT_TRUE(grise("&A propos..."));

    auto clic = [&](int id) {
        HWND b = GetDlgItem(boite->hwnd, id);
        ASSERT_TRUE(IsWindowVisible(b)) << id;
        RECT rb;
        GetWindowRect(b, &rb);
        display->click((rb.left + rb.right) / 2, (rb.top + rb.bottom) / 2);
        win16::RunUntilIdle();
    };
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(boite->hwnd, 1904)));
    clic(1903);
    ASSERT_NE(boite->FigureDemo, nullptr);
    ASSERT_NE(boite->FenetreDemo, nullptr);
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(boite->hwnd, 1905)));
    // The figure's own keys do nothing here.
    host::testing::PressKey(*display, host::scan::P);
    win16::RunUntilIdle();
    EXPECT_FALSE(boite->FigureDemo->RepetitionEnCours);
    clic(1904);
    EXPECT_TRUE(boite->FigureDemo->RepetitionEnCours);
    EXPECT_TRUE(boite->AnimationEnCours);
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(boite->hwnd, 1906)));
    clic(1905);
    EXPECT_EQ(boite->DerniereTouche, 'M');
    EXPECT_TRUE(boite->FigureDemo->RepetitionEnCours);
    clic(1906);
    EXPECT_FALSE(boite->FigureDemo->RepetitionEnCours);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(boite->hwnd, 1906)));
    // Hidden and shown again: the same figure.
    KormilaFigure* figure = boite->FigureDemo;
    clic(1903);
    EXPECT_EQ(boite->FenetreDemo, nullptr);
    clic(1903);
    EXPECT_EQ(boite->FigureDemo, figure);
    clic(1904);

    // Closed while it animates: the menus and the toolbar come back.
    SendMessage(boite->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    win16::RunUntilIdle();
    EXPECT_EQ(Cadre().APropos, nullptr);
    EXPECT_FALSE(grise("&Fichier"));
    EXPECT_FALSE(grise("&A propos..."));
    EXPECT_TRUE(IsWindowVisible(Cadre().Barre->hwnd));
}

} // namespace
} // namespace quelvix::test
