// What a user meets around the figure commands, driven through the menus and
// keys: mono-window closing, the engine's own toggles, help from every tool,
// repeat and the repetition lock, new figures on a black background or with the
// configuration's options, a faulty file, saving errors, default figures and
// the figure windows' system menus.
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "acces_figure.h"
#include "a_propos.h"
#include "boite_saisie.h"
#include "editeur_commentaire.h"
#include "editeur_texte.h"
#include "fenetre_style.h"
#include "kormila/figure.h"
#include "programme_fixture.h"
#include "utilitaires.h"
#include "win16/help.h"
#include "win16_testing/user_driver.h"

namespace quelvix::test {
namespace {

using win16::testing::By;
using win16::testing::UserDriver;

class Commandes : public Programme {
protected:
    UserDriver u() { return UserDriver(*display); }
    KormilaFigure& Fig() { return *Active()->FigureFenetre; }
    // The item of the frame's bar with this command, chosen and done.
    void Choisit(UINT id, By par = By::Click) {
        const std::vector<int> chemin = UserDriver::PathOf(Cadre().hwnd, id);
        ASSERT_FALSE(chemin.empty()) << id;
        ASSERT_TRUE(u().Choose(Cadre().hwnd, chemin, par));
        win16::RunUntilIdle();
    }
    bool Coche(UINT id) { return UserDriver::Checked(Cadre().hwnd, id); }
    bool TitreGrise(const char* titre) {
        HMENU barre = GetMenu(Cadre().hwnd);
        return GetMenuState(barre, UINT(PositionArticle(barre, titre)), MF_BYPOSITION) & MF_GRAYED;
    }
    // A child window of w whose text is texte (a button of a tool).
    static HWND Enfant(HWND w, const std::string& texte) {
        for (HWND c = GetWindow(w, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            char t[64] = {};
            GetWindowText(c, t, sizeof t);
            if (texte == t)
                return c;
            if (HWND d = Enfant(c, texte))
                return d;
        }
        return nullptr;
    }
    void Clique(HWND h) {
        RECT r;
        GetWindowRect(h, &r);
        display->wait(20);
        display->click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        win16::RunUntilIdle();
    }
    // The help viewer on a topic, then closed for the next one.
    void AideSur(DWORD sujet) {
        ASSERT_TRUE(IsWindowVisible(win16::HelpWindow())) << "no help for " << sujet;
        EXPECT_EQ(win16::HelpTopicShown(), sujet);
        DestroyWindow(win16::HelpWindow());
        win16::RunUntilIdle();
    }
    std::string Lit(const std::string& chemin) {
        std::ifstream f(chemin, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), {}};
    }
};

const char kTrace[] =
    "A point de coordonn\xE9" "es (0,0) dans le rep\xE8re Roxy\r\n"
    "P point libre\r\n   Objet libre P, param\xE8tres: 2, 3\r\n"
    "M milieu du segment [AP]\r\n"
    "Cm1 (touche T) garder la trace de M\r\n";

TEST_F(Commandes, MonoWindowCloseThenNewOpenOrHandOverIsSafe) {
    const std::string a = Ecrit("a.qvf", kFigure), b = Ecrit("b.qvf", kFigure);
    std::filesystem::current_path(dossier);
    Demarre({"MONO", "SANSTITRE", a});
    // New figure (Yes), close it, new figure again: the frame never keeps the
    // closed window.
    u().Choose(Cadre().hwnd, UserDriver::PathOf(Cadre().hwnd, 24339), By::Keyboard);
    u().Answer(IDYES);
    win16::RunUntilIdle();
    ASSERT_EQ(Cadre().NombreFigures, 1);
    Choisit(209);
    EXPECT_EQ(Cadre().NombreFigures, 0);
    EXPECT_EQ(Cadre().FigureCourante, nullptr);
    Choisit(24339);
    ASSERT_NE(Active(), nullptr);
    EXPECT_EQ(Cadre().FigureCourante, Active());
    // Closed again, then a file opened through the menu.
    Choisit(209, By::Keyboard);
    u().Choose(Cadre().hwnd, UserDriver::PathOf(Cadre().hwnd, 24332), By::Click);
    u().Type("b");
    u().Press(host::scan::Enter);
    win16::RunUntilIdle();
    ASSERT_NE(Active(), nullptr);
    EXPECT_EQ(Active()->NomFichier, b);
    EXPECT_EQ(Cadre().FigureCourante, Active());
    // Closed with Ctrl+F4, then a file handed over by a second start.
    u().Press(host::scan::F4, host::scan::LeftCtrl);
    win16::RunUntilIdle();
    EXPECT_EQ(Cadre().NombreFigures, 0);
    unsigned char texte[256];
    EnChaineComptee(a, texte);
    SETPARAMETRESQUELVIX(texte);
    PostMessage(Cadre().hwnd, kMsgOuvreFigureTransmise, 0, 0);
    win16::RunUntilIdle();
    ASSERT_NE(Active(), nullptr);
    EXPECT_EQ(Active()->NomFichier, a);
    EXPECT_EQ(Cadre().FigureCourante, Active());
    EXPECT_EQ(Cadre().NombreFigures, 1);
}

TEST_F(Commandes, MonoWindowFrameHasOnlyCloseAndNoBoxesOfTheFigure) {
    Demarre({"MONO", "SANSTITRE", Ecrit("a.qvf", kFigure)});
    HMENU systeme = GetSystemMenu(Cadre().hwnd, FALSE);
    ASSERT_EQ(GetMenuItemCount(systeme), 1);
    EXPECT_EQ(GetMenuItemID(systeme, 0), UINT(SC_CLOSE));
    HMENU barre = GetMenu(Cadre().hwnd);
    EXPECT_EQ(UserDriver::Caption(barre, 0), "&Fichier");
    EXPECT_EQ(UserDriver::Caption(barre, GetMenuItemCount(barre) - 1), "A&ide");
    EXPECT_TRUE(IsWindowVisible(Cadre().Barre->hwnd));
}

TEST_F(Commandes, TheEngineOwnTogglesOnlyMoveTheTicks) {
    Demarre({"SANSTITRE", Ecrit("t.qvf", kTrace)});
    // F4 and F6 toggle in the engine; the ticks follow and nothing toggles back.
    const bool noms = Fig().NomsPointsAffiches;
    Touche(host::scan::F4);
    EXPECT_EQ(Fig().NomsPointsAffiches, !noms);
    EXPECT_EQ(Coche(126), !noms);
    Touche(host::scan::F4);
    EXPECT_EQ(Fig().NomsPointsAffiches, noms);
    EXPECT_EQ(Coche(126), noms);
    const bool roxy = RoxyAffiche(Fig().ObjetsFigure[4].StyleObjet);
    Touche(host::scan::F6);
    EXPECT_EQ(RoxyAffiche(Fig().ObjetsFigure[4].StyleObjet), !roxy);
    EXPECT_EQ(Coche(128), !roxy);

    // The command object starts trace mode and it stays; Esc leaves it and the
    // next drag traces nothing.
    Tape("t");
    EXPECT_TRUE(Fig().TraceActive);
    EXPECT_TRUE(Coche(129));
    EXPECT_TRUE(UserDriver::Greyed(Cadre().hwnd, 131));
    Touche(host::scan::Escape);
    EXPECT_FALSE(Fig().TraceActive);
    EXPECT_FALSE(Coche(129));
    EXPECT_FALSE(UserDriver::Greyed(Cadre().hwnd, 131));
    const int p = ObjetNomme(Fig(), "P");
    POINT e = PixelPoint(Fig(), p);
    ClientToScreen(Active()->hwnd, &e);
    display->drag(e.x, e.y, e.x + 30, e.y + 20);
    win16::RunUntilIdle();
    EXPECT_FALSE(Fig().TraceActive);
    EXPECT_EQ(Fig().TableTraces, nullptr);

    // Trace mode from the menu greys what would disturb it, and the tool shows it.
    Choisit(129);
    EXPECT_TRUE(Fig().TraceActive);
    EXPECT_TRUE(Coche(129));
    EXPECT_TRUE(TitreGrise("&Cr\xE9" "er"));
    EXPECT_TRUE(UserDriver::Greyed(Cadre().hwnd, 130));
    EXPECT_TRUE(UserDriver::Greyed(Cadre().hwnd, 226));
    EXPECT_FALSE(Cadre().OutilsExclus.test(2));
    EXPECT_TRUE(Cadre().OutilsExclus.test(129));
    Choisit(129, By::Keyboard);
    EXPECT_FALSE(Fig().TraceActive);
    EXPECT_FALSE(TitreGrise("&Cr\xE9" "er"));
    EXPECT_FALSE(UserDriver::Greyed(Cadre().hwnd, 226));
    EXPECT_TRUE(Cadre().OutilsExclus.test(2));
}

TEST_F(Commandes, FigureTextLinesStartTraceModeAndTheClock) {
    const std::string texte = std::string(kTrace) + "S\xE9lection pour trace: M\r\n"
                                                    "D\xE9marrer en mode trace\r\n"
                                                    "D\xE9marrer avec le temps actif\r\n";
    Demarre({"SANSTITRE", Ecrit("t.qvf", texte)});
    win16::RunUntil([&] { return Fig().TraceActive; }, 200);
    win16::RunUntilIdle();
    EXPECT_TRUE(Fig().TraceActive);
    EXPECT_TRUE(Coche(129));
    EXPECT_TRUE(Fig().HorlogeActive);
    EXPECT_TRUE(Coche(147));
    // The clock is the window's own timer: the menu stops it.
    Choisit(147);
    EXPECT_FALSE(Fig().HorlogeActive);
    EXPECT_FALSE(Coche(147));
}

TEST_F(Commandes, HelpOpensFromEveryTool) {
    Demarre({"SANSTITRE", Ecrit("a.qvf", kFigure)});
    // F1 in the figure: the index.
    Touche(host::scan::F1);
    AideSur(1);
    // The input box's "Aide": the topic of the command's data.
    SendMessage(Cadre().hwnd, WM_COMMAND, 24, 0);
    win16::RunUntilIdle();
    ASSERT_NE(Active()->BoiteSaisie, nullptr);
    HWND aide = Enfant(Active()->BoiteSaisie->hwnd, TexteRessource(6113));
    ASSERT_NE(aide, nullptr);
    Clique(aide);
    AideSur(4405);
    Active()->AbandonneSaisie();
    // The style window's "?".
    Choisit(136);
    ASSERT_NE(Active()->FenetreStyles, nullptr);
    HWND point = Enfant(Active()->FenetreStyles->hwnd, "?");
    ASSERT_NE(point, nullptr);
    Clique(point);
    AideSur(136);
    Active()->FermeFenetreStyle();
    // The text and comment editors' "Aide".
    Choisit(166);
    ASSERT_NE(Active()->EditeurTexte, nullptr);
    HWND editeur = Active()->EditeurTexte->hwnd;
    ASSERT_TRUE(u().Choose(editeur, UserDriver::PathOf(editeur, 240), By::Click));
    win16::RunUntilIdle();
    AideSur(166);
    SendMessage(Active()->hwnd, WM_COMMAND, 166, 0);
    win16::RunUntilIdle();
    Choisit(168, By::Keyboard);
    ASSERT_NE(Active()->EditeurComment, nullptr);
    editeur = Active()->EditeurComment->hwnd;
    ASSERT_TRUE(u().Choose(editeur, UserDriver::PathOf(editeur, 240), By::Keyboard));
    win16::RunUntilIdle();
    AideSur(168);
    EXPECT_TRUE(win16::MessageBoxHistory().empty()) << win16::MessageBoxHistory().back().text;
}

TEST_F(Commandes, CtrlBRepeatsAndRepetitionsLockTheMenus) {
    Demarre({"SANSTITRE", Ecrit("a.qvf", kFigure)});
    Choisit(18);
    ASSERT_NE(Active()->BoiteSaisie, nullptr);
    Touche(host::scan::Escape);
    ASSERT_EQ(Active()->BoiteSaisie, nullptr);
    u().Press(host::scan::B, host::scan::LeftCtrl);
    win16::RunUntilIdle();
    ASSERT_NE(Active()->BoiteSaisie, nullptr);
    EXPECT_EQ(Fig().CommandeEnCours, 18);
    Active()->AbandonneSaisie();
    win16::RunUntilIdle();
    // What the engine says when its repetitions start and stop.
    SendMessage(Active()->hwnd, kMsgEtatRepetition, 1027, 0);
    EXPECT_TRUE(TitreGrise("&Fichier"));
    EXPECT_TRUE(TitreGrise("&Cr\xE9" "er"));
    SendMessage(Active()->hwnd, kMsgEtatRepetition, 1028, 0);
    EXPECT_FALSE(TitreGrise("&Fichier"));
}

// Points of the configuration's new-figure text, to see their ink.
const char kConfigurationPoints[] =
    "[Autres Choix]\r\nOuvrir en trait \xE9pais=oui\r\nCr\xE9" "er les objets non valides=non\r\n"
    "[Menu Fichier]\r\nNouvelle figure=oui\r\nCharger une figure=oui\r\nFermer la figure=oui\r\n"
    "Enregistrer la figure=non\r\nEnregistrer la figure sous=oui\r\n"
    "[Menu Fen\xEAtre]\r\nFond noir=oui\r\n"
    "\r\n[Nouvelle figure]\r\n"
    "P point libre\r\n   Objet libre P, param\xE8tres: 0, 0\r\n";

TEST_F(Commandes, NewFiguresFollowTheBackgroundAndTheConfiguration) {
    const std::string cf2 = Ecrit("c.cf2", kConfigurationPoints);
    std::filesystem::current_path(dossier);
    Demarre({"SANSTITRE", cf2});
    // Thick lines asked by the configuration do not count as a change; invalid
    // objects are refused.
    ASSERT_NE(Active(), nullptr);
    EXPECT_TRUE(Fig().TraitsEpais);
    EXPECT_FALSE(Fig().Modifiee);
    EXPECT_FALSE(Fig().CreationNonValides);
    auto encre = [&] {
        const int p = ObjetNomme(Fig(), "P");
        POINT e = PixelPoint(Fig(), p);
        ClientToScreen(Active()->hwnd, &e);
        std::uint32_t fond = display->frame().row(e.y - 12)[e.x - 12] & 0xFFFFFFu, different = 0;
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy)
                different += (display->frame().row(e.y + dy)[e.x + dx] & 0xFFFFFFu) != fond;
        return different;
    };
    Choisit(222);
    Choisit(24339);
    ASSERT_NE(Active(), nullptr);
    EXPECT_FALSE(Fig().FondBlanc);
    EXPECT_TRUE(Fig().TraitsEpais);
    EXPECT_GT(encre(), 0u) << "the new figure's point shows on black";
    Choisit(222, By::Keyboard);
    Choisit(24339, By::Keyboard);
    EXPECT_TRUE(Fig().FondBlanc);
    EXPECT_GT(encre(), 0u) << "and on white again";

    // Without the save command, the close prompt's Yes asks a name.
    Fig().Modifiee = true;
    u().Choose(Cadre().hwnd, UserDriver::PathOf(Cadre().hwnd, 209), By::Click);
    u().Answer(IDYES);
    u().Type("garde");
    u().Press(host::scan::Enter);
    win16::RunUntilIdle();
    EXPECT_NE(Lit((dossier / "garde.qvf").string()).find("Objet libre P"), std::string::npos);
}

TEST_F(Commandes, AFaultyFileOpensInTheEditorOnItsLine) {
    const std::string faux =
        std::string(kFigure) + "Phrase inconnue\r\n";
    Ecrit("faux.qvf", faux);
    std::filesystem::current_path(dossier);
    Demarre({"SANSTITRE"});
    u().Choose(Cadre().hwnd, UserDriver::PathOf(Cadre().hwnd, 24332), By::Keyboard);
    u().Type("faux");
    u().Press(host::scan::Enter);
    for (int k = 0; k < 3; ++k)
        u().Answer(IDOK);
    win16::RunUntilIdle();
    ASSERT_NE(Active(), nullptr);
    EXPECT_EQ(Active()->NomFichier, "SansNom n\xB0" "1");
    EXPECT_TRUE(Fig().Modifiee);
    const auto& boites = win16::MessageBoxHistory();
    const auto vide = std::find_if(boites.begin(), boites.end(),
                                   [](const auto& b) { return b.text == TexteRessource(6226); });
    ASSERT_NE(vide, boites.end());
    EXPECT_EQ(vide->caption, "Erreur !");
    ASSERT_NE(Active()->EditeurTexte, nullptr);
    DWORD debut = 0, fin = 0;
    SendMessage(Active()->EditeurTexte->editor->hwnd, EM_GETSEL, WPARAM(&debut), LPARAM(&fin));
    const std::string texte = Active()->EditeurTexte->editor->GetText();
    EXPECT_EQ(texte.substr(debut, 15), "Phrase inconnue");
}

TEST_F(Commandes, SavingNamesAProtectedFileOrAMissingFolder) {
    const std::string nom = Ecrit("p.qvf", kFigure);
    Demarre({"SANSTITRE", nom});
    ::chmod(nom.c_str(), 0444);
    Fig().Modifiee = true;
    u().Choose(Cadre().hwnd, UserDriver::PathOf(Cadre().hwnd, 24333), By::Click);
    u().Answer(IDOK);
    win16::RunUntilIdle();
    ASSERT_NE(UserDriver::LastBox(), nullptr);
    EXPECT_EQ(UserDriver::LastBox()->text, "Le fichier " + nom + "\nexiste d\xE9j\xE0 et est prot\xE9g\xE9.");
    EXPECT_EQ(UserDriver::LastBox()->caption, "Erreur d'enregistrement");
    EXPECT_TRUE(Fig().Modifiee);
    ::chmod(nom.c_str(), 0644);
    // The folder went away meanwhile.
    std::filesystem::remove_all(dossier);
    u().Choose(Cadre().hwnd, UserDriver::PathOf(Cadre().hwnd, 24333), By::Keyboard);
    u().Answer(IDOK);
    win16::RunUntilIdle();
    EXPECT_EQ(UserDriver::LastBox()->text, "Le lecteur n'est pas pr\xEAt.");
    EXPECT_EQ(UserDriver::LastBox()->caption, "Enregistrement de " + nom);
    std::filesystem::create_directories(dossier);
}

TEST_F(Commandes, DefaultFiguresSystemMenuAndTheEditorGuard) {
    std::filesystem::create_directories(dossier / "un");
    std::filesystem::create_directories(dossier / "deux");
    const std::string un = (dossier / "un" / "DEFAUT.QVF").string();
    // Opened in turn, each numbered.
    const std::string deux = (dossier / "deux" / "defaut.qvf").string();
    std::ofstream(un, std::ios::binary) << kFigure;
    std::ofstream(deux, std::ios::binary) << kFigure;
    std::filesystem::current_path(dossier);
    Demarre({"SANSTITRE"});
    u().Choose(Cadre().hwnd, UserDriver::PathOf(Cadre().hwnd, 24332), By::Keyboard);
    u().Type("un/DEFAUT.QVF");
    u().Press(host::scan::Enter);
    win16::RunUntilIdle();
    EXPECT_EQ(Active()->NomFichier, "defaut n\xB0" "1");
    u().Choose(Cadre().hwnd, UserDriver::PathOf(Cadre().hwnd, 24332), By::Click);
    u().Type("../deux/defaut.qvf");
    u().Press(host::scan::Enter);
    win16::RunUntilIdle();
    EXPECT_EQ(Active()->NomFichier, "defaut n\xB0" "2");
    EXPECT_EQ(Cadre().NombreFigures, 2);

    // The figure's system menu: close and next window with their keys.
    HMENU systeme = GetSystemMenu(Active()->hwnd, FALSE);
    EXPECT_EQ(UserDriver::Caption(systeme, 6), "Fermer           CTRL F4");
    EXPECT_EQ(GetMenuItemID(systeme, 6), UINT(SC_CLOSE));
    EXPECT_EQ(UserDriver::Caption(systeme, 8), "Figure suivante  CTRL F6");
    EXPECT_EQ(GetMenuItemID(systeme, 8), UINT(SC_NEXTWINDOW));
    // Maximised, it can be restored or reduced, not moved, sized or maximised.
    ASSERT_TRUE(IsZoomed(Active()->hwnd));
    for (UINT c : {SC_MOVE, SC_SIZE, SC_MAXIMIZE})
        EXPECT_TRUE(GetMenuState(systeme, c, MF_BYCOMMAND) & MF_GRAYED) << c;
    for (UINT c : {SC_RESTORE, SC_MINIMIZE, SC_CLOSE})
        EXPECT_FALSE(GetMenuState(systeme, c, MF_BYCOMMAND) & MF_GRAYED) << c;
    // Restored, the second maximised window sits one step down the cascade.
    ASSERT_TRUE(u().Choose(Cadre().hwnd, std::vector<int>{0, 0}, By::Keyboard));
    win16::RunUntilIdle();
    EXPECT_FALSE(IsZoomed(Active()->hwnd));
    RECT r, client;
    GetWindowRect(Active()->hwnd, &r);
    GetWindowRect(Cadre().client->hwnd, &client);
    EXPECT_EQ(r.left - client.left, GetSystemMetrics(SM_CXSIZE) + 1);
    EXPECT_EQ(r.top - client.top, GetSystemMetrics(SM_CYCAPTION) + 2);

    // With its text editor open a figure does not close.
    Choisit(166);
    ASSERT_NE(Active()->EditeurTexte, nullptr);
    FenetreFigure* f = Active();
    u().Press(host::scan::F4, host::scan::LeftCtrl);
    u().Answer(IDOK);
    SetFocus(f->hwnd);
    win16::RunUntilIdle();
    EXPECT_EQ(UserDriver::LastBox()->text, "il faut fermer la fen\xEAtre \nde l'\xE9" "diteur de texte.");
    EXPECT_EQ(UserDriver::LastBox()->caption, "Avant de fermer cette figure,");
    EXPECT_EQ(Cadre().NombreFigures, 2);
}

TEST_F(Commandes, LosingTheActivationClosesTheFiguresOwnTools) {
    Demarre({"SANSTITRE", Ecrit("a.qvf", kFigure)});
    FenetreFigure* premiere = Active();
    Choisit(136);
    ASSERT_NE(premiere->FenetreStyles, nullptr);
    // Another figure takes the activation: the style window goes.
    SendMessage(Cadre().hwnd, WM_COMMAND, 24339, 0);
    win16::RunUntilIdle();
    FenetreFigure* seconde = Active();
    ASSERT_NE(seconde, premiere);
    EXPECT_EQ(premiere->FenetreStyles, nullptr);
    // The text editor stays with its figure, and keeps the menus locked when
    // that figure is active again.
    SendMessage(Cadre().client->hwnd, WM_MDIACTIVATE, WPARAM(premiere->hwnd), 0);
    win16::RunUntilIdle();
    Choisit(166);
    ASSERT_NE(premiere->EditeurTexte, nullptr);
    SendMessage(Cadre().client->hwnd, WM_MDIACTIVATE, WPARAM(seconde->hwnd), 0);
    win16::RunUntilIdle();
    EXPECT_NE(premiere->EditeurTexte, nullptr);
    SendMessage(Cadre().client->hwnd, WM_MDIACTIVATE, WPARAM(premiere->hwnd), 0);
    win16::RunUntilIdle();
    EXPECT_EQ(Active(), premiere);
    EXPECT_TRUE(TitreGrise("&Fichier"));
}

} // namespace
} // namespace quelvix::test
