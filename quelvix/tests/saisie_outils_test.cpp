// The input box with the figure window's other tools: its object list, the print
// options it asks, and a figure reset while it is open.
#include "boite_saisie.h"
#include "editeur_texte.h"
#include "outils_fixture.h"

namespace quelvix {
namespace {

namespace scan = host::scan;

using SaisieOutils = test::Outils;

TEST_F(SaisieOutils, TheBoxsListInsertsTheChosenNameAndFollowsTheCurrentLine) {
    FenetreFigure& f = Ouvre(test::kSegment);
    const int ab = Objet(*f.FigureFenetre, "AB");
    ASSERT_NE(ab, 0);
    Commande(18); // the midpoint: a segment, then a name
    BoiteDeSaisie* b = f.BoiteSaisie;
    ASSERT_NE(b, nullptr);
    CliqueBouton(b->hwnd, 12); // "R"
    ASSERT_NE(f.ListeObjets, nullptr);
    EXPECT_TRUE(b->ListeObjetsOuverte);
    char titre[64] = {};
    GetWindowText(f.ListeObjets->hwnd, titre, sizeof titre);
    EXPECT_STREQ(titre, "Rappels utiles");
    RECT rb{}, rl{};
    GetWindowRect(b->hwnd, &rb);
    GetWindowRect(f.ListeObjets->hwnd, &rl);
    EXPECT_EQ(rl.left, rb.right); // beside the box

    CliqueLigne(*f.ListeObjets, std::uint16_t(ab));
    CliqueBouton(f.ListeObjets->hwnd, 1); // Ok
    EXPECT_EQ(f.ListeObjets, nullptr);
    EXPECT_FALSE(b->ListeObjetsOuverte);
    EXPECT_EQ(b->ChampsLignes[1]->GetText(), "AB");
    EXPECT_EQ(GetFocus(), b->ChampsLignes[1]->hwnd);

    // Open again, then another line: the list stays, refilled; Cancel inserts nothing.
    CliqueBouton(b->hwnd, 12);
    ASSERT_NE(f.ListeObjets, nullptr);
    FenetreListeObjets* liste = f.ListeObjets;
    b->ChampsLignes[1]->Focus();
    Touche(scan::Down);
    EXPECT_EQ(b->LigneCourante, 2);
    EXPECT_EQ(f.ListeObjets, liste);
    CliqueBouton(f.ListeObjets->hwnd, 2); // Annuler
    EXPECT_EQ(f.ListeObjets, nullptr);
    EXPECT_EQ(b->ChampsLignes[2]->GetText(), "");

    // Closing the box takes an open list with it.
    CliqueBouton(b->hwnd, 12);
    ASSERT_NE(f.ListeObjets, nullptr);
    SendMessage(f.hwnd, kMsgResultatSaisie, 0, kSaisieAnnulee);
    EXPECT_EQ(f.BoiteSaisie, nullptr);
    EXPECT_EQ(f.ListeObjets, nullptr);
    EXPECT_FALSE(f.FigureFenetre->FenetreModale);
}

TEST_F(SaisieOutils, UndoAndAnExecutedTextCloseTheBoxWhoseDescriptionTheyFree) {
    FenetreFigure& f = Ouvre(test::kSegment);
    Commande(1);
    ASSERT_NE(f.BoiteSaisie, nullptr);
    Tape("Q");
    Touche(scan::Enter);
    ASSERT_NE(Objet(*f.FigureFenetre, "Q"), 0);

    // Undo with the box open: the box goes, as a cancel, and what follows is harmless.
    Commande(1);
    ASSERT_NE(f.BoiteSaisie, nullptr);
    Tape("R");
    Commande(141);
    EXPECT_EQ(f.BoiteSaisie, nullptr);
    EXPECT_EQ(f.FigureFenetre->DialogueFigure, nullptr);
    EXPECT_FALSE(f.FigureFenetre->FenetreModale);
    EXPECT_EQ(Objet(*f.FigureFenetre, "Q"), 0);
    Tape("S");
    Touche(scan::Enter);
    EXPECT_EQ(Objet(*f.FigureFenetre, "S"), 0);

    // Redo the same way.
    Commande(1);
    ASSERT_NE(f.BoiteSaisie, nullptr);
    Commande(170);
    EXPECT_EQ(f.BoiteSaisie, nullptr);
    EXPECT_NE(Objet(*f.FigureFenetre, "Q"), 0);

    // A text executed from the editor rebuilds the figure under an open box.
    SendMessage(f.hwnd, WM_COMMAND, 166, 0);
    win16::RunUntilIdle();
    ASSERT_NE(f.EditeurTexte, nullptr);
    SendMessage(f.hwnd, WM_COMMAND, 1, 0);
    win16::RunUntilIdle();
    ASSERT_NE(f.BoiteSaisie, nullptr);
    win16::AnswerMessageBoxes({IDYES, IDOK});
    SendMessage(f.EditeurTexte->hwnd, WM_COMMAND, 251, 0);
    win16::RunUntilIdle();
    EXPECT_EQ(f.BoiteSaisie, nullptr);
    EXPECT_EQ(f.EditeurTexte, nullptr);
    EXPECT_FALSE(f.FigureFenetre->FenetreModale);
}

} // namespace
} // namespace quelvix
