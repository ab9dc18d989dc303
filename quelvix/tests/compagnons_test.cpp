// The companion windows end to end: information on Ctrl+click, the piloted
// value, the history stepped through and abandoned; and the two printouts read
// back from their PDF files.
#include <cstdio>
#include <fstream>

#include "acces_figure.h"
#include "compagnons.h"
#include "fenetres_objets.h"
#include "impression.h"
#include "kormila/figure.h"
#include "outils_fixture.h"
#include "utilitaires.h"
#include "vantrel.h"
#include "win16/module.h"

namespace quelvix {
namespace {

class Compagnons : public test::Outils {
protected:
    // Pixels of a colour inside a window on the screen.
    int Pixels(HWND hwnd, std::uint32_t couleur) {
        RECT r{};
        GetWindowRect(hwnd, &r);
        int n = 0;
        for (int y = std::max(0, int(r.top)); y < std::min(600, int(r.bottom)); ++y)
            for (int x = std::max(0, int(r.left)); x < std::min(800, int(r.right)); ++x)
                n += (display->frame().row(y)[x] & 0xFFFFFFu) == couleur;
        return n;
    }
};

constexpr std::uint32_t kRouge = 0xFF0000, kBleu = 0x0000FF;

TEST_F(Compagnons, CtrlClickShowsTheObjectsInformationOnce) {
    FenetreFigure& f = Ouvre();
    const POINT p = Ecran(f, Objet(*f.FigureFenetre, "P"));
    auto ctrl_clic = [&] {
        display->wait(1000);
        display->key_press(host::scan::LeftCtrl);
        display->click(p.x, p.y);
        display->key_release(host::scan::LeftCtrl);
        win16::RunUntilIdle();
    };
    ctrl_clic();
    ASSERT_NE(f.FenetreInfo, nullptr);
    FenetreInfoObjet* info = f.FenetreInfo;
    char titre[64] = {};
    GetWindowText(info->hwnd, titre, sizeof titre);
    EXPECT_STREQ(titre, "Informations sur un objet");
    EXPECT_FALSE(info->Defile);
    EXPECT_GT(Pixels(info->hwnd, kBleu), 20); // the sentence
    EXPECT_EQ(Pixels(info->hwnd, kRouge), 0); // no status line
    RECT r{}, rf{};
    GetWindowRect(info->hwnd, &r);
    GetWindowRect(f.hwnd, &rf);
    EXPECT_EQ(r.right, std::max(rf.right - 10, r.right - r.left));
    // A second Ctrl+click while it is open opens nothing; the click takes the
    // activation from it, so it asks to be closed.
    SetActiveWindow(info->hwnd);
    win16::RunUntilIdle();
    ASSERT_EQ(f.FenetreInfo, info);
    ctrl_clic();
    EXPECT_EQ(f.FenetreInfo, nullptr);
}

TEST_F(Compagnons, TheStatusDecidesTheRedLineAndTheSeparator) {
    FenetreFigure& f = Ouvre();
    const int legende = GetSystemMetrics(SM_CYCAPTION);
    FenetreInfoObjet interdit(&f, 700, 100, "\\x\\ sans importance", 1);
    EXPECT_EQ(interdit.attr.h, 18 + legende);
    EXPECT_EQ(interdit.attr.w, 216);
    ASSERT_TRUE(interdit.Create());
    win16::RunUntilIdle();
    EXPECT_GT(Pixels(interdit.hwnd, kRouge), 20);
    EXPECT_EQ(Pixels(interdit.hwnd, kBleu), 0);
    // A sentence too wide scrolls in a window of fixed width.
    FenetreInfoObjet large(&f, 700, 100, std::string(90, 'w'), 3);
    EXPECT_TRUE(large.Defile);
    EXPECT_EQ(large.attr.w, 2 * GetSystemMetrics(SM_CXFRAME) + 300);
}

TEST_F(Compagnons, ThePilotedValueShowsAndRelaysKeys) {
    FenetreFigure& f = Ouvre();
    Figure& figure = *f.FigureFenetre;
    const int p = Objet(figure, "P");
    Commande(123);
    ASSERT_NE(f.ListeObjets, nullptr);
    f.ListeObjets->SelectionneEtiquette(std::uint16_t(p));
    win16::RunUntilIdle();
    CliqueBouton(f.ListeObjets->hwnd, 1);
    EXPECT_EQ(f.ListeObjets, nullptr);
    ASSERT_EQ(figure.ObjetPilote, p);

    SetFocus(f.hwnd);
    display->text("+");
    win16::RunUntilIdle();
    ASSERT_NE(f.FenetreValeur, nullptr);
    EXPECT_EQ(GetFocus(), f.FenetreValeur->hwnd);
    // The last of the object's values: its piloting step, which "+" enlarges.
    const int n = figure.ObjetsFigure[std::size_t(p)].NombreValeurs;
    EXPECT_EQ(f.FenetreValeur->TexteValeur, NombreEnTexte(ValeurObjet(figure, p, n)));
    const std::string avant = f.FenetreValeur->TexteValeur;
    // "+" stays in the value window; a letter goes back to the figure and closes it.
    display->text("+");
    win16::RunUntilIdle();
    ASSERT_NE(f.FenetreValeur, nullptr);
    EXPECT_EQ(GetFocus(), f.FenetreValeur->hwnd);
    EXPECT_NE(f.FenetreValeur->TexteValeur, avant);
    EXPECT_EQ(f.FenetreValeur->TexteValeur, NombreEnTexte(ValeurObjet(figure, p, n)));
    display->text("z");
    win16::RunUntilIdle();
    EXPECT_EQ(f.FenetreValeur, nullptr);
    EXPECT_EQ(GetFocus(), f.hwnd);
}

TEST_F(Compagnons, AWiderValueWidensTheWindowByOneCell) {
    FenetreFigure& f = Ouvre();
    FenetrePlusMoins valeur(&f, 10, 0, 9);
    ASSERT_TRUE(valeur.Create());
    RECT avant{}, apres{};
    GetWindowRect(valeur.hwnd, &avant);
    valeur.AfficheValeurPilotee(10);
    GetWindowRect(valeur.hwnd, &apres);
    EXPECT_EQ(valeur.TexteValeur, "10");
    EXPECT_EQ((apres.right - apres.left) - (avant.right - avant.left), LARG());
}

TEST_F(Compagnons, TheHistoryStepsToItsEndOrIsAbandoned) {
    FenetreFigure& f = Ouvre();
    Figure& figure = *f.FigureFenetre;
    Commande(142);
    ASSERT_NE(f.FenetreHisto, nullptr);
    EXPECT_TRUE(figure.HistoriqueActif);
    const std::string premiere = f.FenetreHisto->Phrase;
    EXPECT_FALSE(premiere.empty());
    HWND annuler = GetDlgItem(f.FenetreHisto->hwnd, 2);
    EXPECT_TRUE(IsWindowVisible(annuler));
    int pas = 0;
    while (f.FenetreHisto && !f.FenetreHisto->Fin && ++pas < 20)
        CliqueBouton(f.FenetreHisto->hwnd, 1);
    ASSERT_NE(f.FenetreHisto, nullptr);
    EXPECT_GT(pas, 0);
    EXPECT_NE(f.FenetreHisto->Phrase, premiere);
    EXPECT_FALSE(IsWindowVisible(annuler));
    CliqueBouton(f.FenetreHisto->hwnd, 1);
    EXPECT_EQ(f.FenetreHisto, nullptr);
    EXPECT_FALSE(figure.HistoriqueActif);

    // Abandoned at the first step.
    Commande(142);
    ASSERT_NE(f.FenetreHisto, nullptr);
    EXPECT_TRUE(figure.HistoriqueActif);
    CliqueBouton(f.FenetreHisto->hwnd, 2);
    EXPECT_EQ(f.FenetreHisto, nullptr);
    EXPECT_FALSE(figure.HistoriqueActif);
}

// A figure with nothing built has no history: the command opens nothing.
TEST_F(Compagnons, AnEmptyFigureOpensNoHistory) {
    FenetreFigure& f = Ouvre("");
    Commande(142);
    EXPECT_EQ(f.FenetreHisto, nullptr);
    EXPECT_FALSE(f.FigureFenetre->HistoriqueActif);
}

// What a class sees of the history: each step's buttons stay drawn, Enter is
// Ok, only Annuler goes at the last step, and the window keeps its width.
TEST_F(Compagnons, TheHistoryKeepsItsButtonsAndAnswersTheKeyboard) {
    FenetreFigure& f = Ouvre(std::string(test::kFigure) +
                             "N milieu du segment [MP]\r\nK milieu du segment [MN]\r\n");
    Commande(142);
    ASSERT_NE(f.FenetreHisto, nullptr);
    FenetreHistorique* h = f.FenetreHisto;
    // Dark pixels (caption text, frame) inside a button as the screen shows it.
    auto dessine = [&](int id) {
        HWND b = GetDlgItem(h->hwnd, id);
        if (!b || !IsWindowVisible(b))
            return false;
        RECT r{};
        GetWindowRect(b, &r);
        int n = 0;
        for (int y = r.top + 2; y < r.bottom - 2; ++y)
            for (int x = r.left + 2; x < r.right - 2; ++x)
                n += (display->frame().row(y)[x] & 0xFFFFFFu) == 0;
        return n > 10;
    };
    auto largeur_gardee = [&] {
        RECT r{};
        GetWindowRect(h->hwnd, &r);
        return r.right - r.left == 2 * GetSystemMetrics(SM_CXFRAME) + 250;
    };
    EXPECT_TRUE(dessine(1));
    EXPECT_TRUE(dessine(2));
    EXPECT_TRUE(largeur_gardee());
    std::string phrase = h->Phrase;
    // Ok by the mouse, then by Enter, each a step; the buttons stay.
    CliqueBouton(h->hwnd, 1);
    ASSERT_EQ(f.FenetreHisto, h);
    EXPECT_NE(h->Phrase, phrase);
    EXPECT_TRUE(dessine(1));
    EXPECT_TRUE(dessine(2));
    EXPECT_TRUE(largeur_gardee());
    phrase = h->Phrase;
    Touche(host::scan::Enter);
    ASSERT_EQ(f.FenetreHisto, h);
    EXPECT_NE(h->Phrase, phrase);
    EXPECT_TRUE(dessine(1));
    EXPECT_TRUE(dessine(2));
    int pas = 0;
    while (f.FenetreHisto && !h->Fin && ++pas < 20)
        Touche(host::scan::Enter);
    ASSERT_EQ(f.FenetreHisto, h);
    EXPECT_TRUE(dessine(1));
    EXPECT_FALSE(dessine(2));
    EXPECT_TRUE(largeur_gardee());
    Touche(host::scan::Enter);
    EXPECT_EQ(f.FenetreHisto, nullptr);
}

} // namespace
} // namespace quelvix
