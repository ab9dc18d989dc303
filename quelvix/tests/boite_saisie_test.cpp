// The input box end to end: opened from the figure menu, filled by typing and by
// clicks in the figure, validated into an object, refused when incomplete.
#include <utility>

#include "acces_figure.h"
#include "boite_saisie.h"
#include "editeur_texte.h"
#include "host_testing/typing.h"
#include "kormila/figure.h"
#include "programme_fixture.h"
#include "utilitaires.h"
#include "vantrel.h"

namespace quelvix {
namespace {

namespace scan = host::scan;

class Saisie : public test::Programme {
protected:
    FenetreFigure& Ouvre() {
        Demarre({Ecrit("segment.qvf", test::kSegment)});
        EXPECT_NE(Active(), nullptr);
        return *Active();
    }
    // The command under the captions, from the frame's bar down.
    UINT Article(std::initializer_list<const char*> chemin) {
        HMENU menu = Cadre().Menu;
        UINT id = 0;
        for (const char* libelle : chemin) {
            const int k = PositionArticle(menu, libelle);
            if (k < 0)
                return 0;
            if (HMENU sous = GetSubMenu(menu, k))
                menu = sous;
            else
                id = GetMenuItemID(menu, k);
        }
        return id;
    }
    int Objet(const char* nom) {
        const Figure& f = *Active()->FigureFenetre;
        for (int i = 1; i <= f.NombreObjets; ++i)
            if (ComposeNomObjet(i, f) == nom)
                return i;
        return 0;
    }
    void Clique(HWND h, int x, int y) {
        POINT p{x, y};
        ClientToScreen(h, &p);
        display->click(p.x, p.y);
        win16::RunUntilIdle();
    }
    void CliqueControle(const cl::Window* c) {
        ASSERT_NE(c, nullptr);
        RECT r{};
        GetWindowRect(c->hwnd, &r);
        display->click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        win16::RunUntilIdle();
    }
};

TEST_F(Saisie, CreerPointOpensTheBoxAndOkCreatesTheObject) {
    FenetreFigure& f = Ouvre();
    const UINT id = Article({"&Cr\xE9"
                             "er",
                             "&Point", "&Point libre", "dans le &plan"});
    ASSERT_EQ(id, 1u);
    Commande(id);
    BoiteDeSaisie* b = f.BoiteSaisie;
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(IsWindowVisible(b->hwnd));
    EXPECT_TRUE(f.FigureFenetre->FenetreModale);
    ASSERT_EQ(b->NombreEditions, 1);
    EXPECT_EQ(b->Libelles[1]->Texte(), "Nom des points:");
    EXPECT_EQ(GetFocus(), b->ChampsLignes[1]->hwnd);

    // Ok with the required line empty: a word and nothing else.
    win16::AnswerMessageBoxes({IDOK});
    CliqueControle(b->BoutonsSaisie[size_t(b->IndiceOk)]);
    ASSERT_FALSE(win16::MessageBoxHistory().empty());
    EXPECT_EQ(win16::MessageBoxHistory().back().text, "Saisie incompl\xE8te");
    EXPECT_EQ(win16::MessageBoxHistory().back().caption, "Attention !");
    EXPECT_EQ(f.BoiteSaisie, b);

    // Typed names, then Enter in the line validates.
    b->ChampsLignes[1]->Focus();
    Tape("Q");
    EXPECT_EQ(b->ChampsLignes[1]->GetText(), "Q");
    const int avant = f.FigureFenetre->NombreObjets;
    Touche(scan::Enter);
    EXPECT_EQ(f.BoiteSaisie, nullptr);
    EXPECT_FALSE(f.FigureFenetre->FenetreModale);
    EXPECT_EQ(f.FigureFenetre->NombreObjets, avant + 1);
    EXPECT_NE(Objet("Q"), 0);
}

TEST_F(Saisie, ClicksInTheFigureInsertNamesIntoTheCurrentLine) {
    FenetreFigure& f = Ouvre();
    Commande(Article({"&Cr\xE9"
                      "er",
                      "&Point", "&Milieu"}));
    BoiteDeSaisie* b = f.BoiteSaisie;
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->NombreEditions, 2);
    // The box out of the way of the segment [AB], from A (0, 0) to B (4, 0).
    MoveWindow(b->hwnd, 500, 300, b->attr.w, b->attr.h, TRUE);
    const Figure& fig = *f.FigureFenetre;
    Clique(f.hwnd, int(1 * fig.Echelle + fig.OrigineX + 0.5), int(fig.OrigineY + 0.5));
    // Back in the box, line 1 shows the segment's name.
    EXPECT_EQ(b->ChampsLignes[1]->GetText(), "AB");
    EXPECT_EQ(GetFocus(), b->ChampsLignes[1]->hwnd);
    // Down moves to line 2, wraps to line 1, Up wraps to the last line.
    Touche(scan::Down);
    EXPECT_EQ(b->LigneCourante, 2);
    // The current line's label stands out; the one left goes back.
    EXPECT_EQ(b->Libelles[2]->Couleur(), 4);
    EXPECT_EQ(b->Libelles[1]->Couleur(), 1);
    Touche(scan::Down);
    EXPECT_EQ(b->LigneCourante, 1);
    Touche(scan::Up);
    EXPECT_EQ(b->LigneCourante, 2);
    Tape("I");
    // Tab, Enter and Esc never reach the text.
    EXPECT_EQ(b->ChampsLignes[2]->GetText(), "I");
    Touche(scan::Enter);
    EXPECT_EQ(f.BoiteSaisie, nullptr);
    const int i = Objet("I");
    ASSERT_NE(i, 0);
    EXPECT_NEAR(ValeurObjet(fig, i, 1), 2.0, 1e-9);
    EXPECT_NEAR(ValeurObjet(fig, i, 2), 0.0, 1e-9);
}

TEST_F(Saisie, ModifyAsksAgainForTheChosenObject) {
    FenetreFigure& f = Ouvre();
    Commande(139);
    BoiteDeSaisie* b = f.BoiteSaisie;
    ASSERT_NE(b, nullptr);
    b->ChampsLignes[1]->Focus();
    Tape("P");
    Touche(scan::Enter);
    // Validated, a box comes back for the second step: P's own dialog, on P.
    ASSERT_NE(f.BoiteSaisie, nullptr);
    EXPECT_EQ(f.FigureFenetre->CommandePrecedente, 139);
    EXPECT_EQ(f.FigureFenetre->CommandeEnCours, 1);
    EXPECT_EQ(f.BoiteSaisie->ChampsLignes[1]->GetText(), "P");
    EXPECT_TRUE(f.FigureFenetre->FenetreModale);
    // Esc in a line cancels.
    f.BoiteSaisie->ChampsLignes[1]->Focus();
    Touche(scan::Escape);
    EXPECT_EQ(f.BoiteSaisie, nullptr);
    EXPECT_EQ(f.FigureFenetre->CommandePrecedente, 0);
}

// Undo, redo and an executed text reset the figure, which frees the description
// the box reads: the box goes first, and opens again afterwards.
TEST_F(Saisie, UndoRedoAndAnExecutedTextCloseTheOpenBox) {
    FenetreFigure& f = Ouvre();
    const UINT milieu = Article({"&Cr\xE9"
                                 "er",
                                 "&Point", "&Milieu"});
    const auto cree = [&](const char* nom) {
        Commande(1);
        ASSERT_NE(f.BoiteSaisie, nullptr);
        Tape(nom);
        Touche(scan::Enter);
        ASSERT_EQ(f.BoiteSaisie, nullptr);
    };
    cree("Q");
    ASSERT_NE(Objet("Q"), 0);
    for (const auto& [commande, q] : {std::pair{141u, false}, std::pair{170u, true}}) {
        SCOPED_TRACE(commande);
        Commande(milieu);
        ASSERT_NE(f.BoiteSaisie, nullptr);
        Commande(commande);
        EXPECT_EQ(f.BoiteSaisie, nullptr);
        EXPECT_FALSE(f.FigureFenetre->FenetreModale);
        EXPECT_EQ(Objet("Q") != 0, q);
    }
    SendMessage(f.hwnd, WM_COMMAND, 166, 0);
    win16::RunUntilIdle();
    ASSERT_NE(f.EditeurTexte, nullptr);
    Commande(milieu);
    ASSERT_NE(f.BoiteSaisie, nullptr);
    win16::AnswerMessageBoxes({IDYES, IDOK});
    SendMessage(f.EditeurTexte->hwnd, WM_COMMAND, 251, 0);
    win16::RunUntilIdle();
    EXPECT_EQ(f.EditeurTexte, nullptr);
    EXPECT_EQ(f.BoiteSaisie, nullptr);
    cree("R");
    EXPECT_NE(Objet("R"), 0);
}

TEST_F(Saisie, TabFromCancelGoesThroughTheListsBackToTheLine) {
    FenetreFigure& f = Ouvre();
    // The adjusted copy: a yes/no list in front, a unit list on its own row.
    Commande(172);
    BoiteDeSaisie* b = f.BoiteSaisie;
    ASSERT_NE(b, nullptr);
    ASSERT_NE(b->PremiereListe, nullptr);
    ASSERT_NE(b->ListeUnites, nullptr);
    EXPECT_EQ(b->PremiereListe->GetCount(), 2);
    EXPECT_EQ(b->PremiereListe->GetString(0), "Oui");
    EXPECT_EQ(b->ListeUnites->GetString(0).substr(0, 7), "largeur");
    EXPECT_TRUE(IsWindowVisible(b->ListeUnites->hwnd));
    b->ChampsLignes[1]->Focus();
    win16::RunUntilIdle();
    while (b->IdBoutonDefaut != 14) {
        Touche(scan::Tab);
        ASSERT_NE(b->IdBoutonDefaut, 15);
    }
    Touche(scan::Tab);
    EXPECT_EQ(GetFocus(), b->ListeUnites->hwnd);
    Touche(scan::Tab);
    EXPECT_EQ(GetFocus(), b->PremiereListe->hwnd);
    Touche(scan::Tab);
    EXPECT_EQ(GetFocus(), b->ChampsLignes[size_t(b->LigneCourante)]->hwnd);
    // Alt+F4 in a list cancels.
    SendMessage(b->PremiereListe->hwnd, WM_SYSKEYDOWN, VK_F4, 0x20000000);
    win16::RunUntilIdle();
    EXPECT_EQ(f.BoiteSaisie, nullptr);
}

TEST_F(Saisie, PilotingParametersWantAPilotedObject) {
    FenetreFigure& f = Ouvre();
    win16::AnswerMessageBoxes({IDOK});
    Commande(163);
    EXPECT_EQ(f.BoiteSaisie, nullptr);
    EXPECT_EQ(win16::MessageBoxHistory().back().caption, "Modification impossible !");
}

TEST_F(Saisie, TabRoamsTheDefaultButtonWhichActsAsTheButtonItCovers) {
    FenetreFigure& f = Ouvre();
    Commande(1);
    BoiteDeSaisie* b = f.BoiteSaisie;
    ASSERT_NE(b, nullptr);
    b->ChampsLignes[1]->Focus();
    win16::RunUntilIdle();
    // Line, then "R", "Aide", "Annuler"; Tab never reaches "Ok".
    const int attendus[] = {12, 13, 14};
    for (int id : attendus) {
        Touche(scan::Tab);
        EXPECT_EQ(b->IdBoutonDefaut, id);
        EXPECT_EQ(GetFocus(), b->BoutonDefaut->hwnd);
    }
    EXPECT_EQ(b->ChampsLignes[1]->GetText(), "");
    // A click on the roaming button cancels, as "Annuler" would.
    SendMessage(
        b->hwnd, WM_COMMAND, 10,
        MAKELPARAM(LOWORD(reinterpret_cast<std::uintptr_t>(b->BoutonDefaut->hwnd)), BN_CLICKED));
    win16::RunUntilIdle();
    EXPECT_EQ(f.BoiteSaisie, nullptr);
}

TEST_F(Saisie, AltF4InAButtonCancels) {
    FenetreFigure& f = Ouvre();
    Commande(1);
    ASSERT_NE(f.BoiteSaisie, nullptr);
    // The key as the button gets it (a real Alt release would then open the frame's menu).
    SendMessage(f.BoiteSaisie->BoutonsSaisie[1]->hwnd, WM_SYSKEYDOWN, VK_F4, 0x20000000);
    win16::RunUntilIdle();
    EXPECT_EQ(f.BoiteSaisie, nullptr);
}

TEST_F(Saisie, ExpressionLinesGetSymbolButtonsAndTheGuillemetsOnlyForTexts) {
    FenetreFigure& f = Ouvre();
    struct Cas {
        UINT commande;
        int symboles;
    };
    for (Cas c : {Cas{178, 9}, Cas{1, 0}}) {
        Commande(c.commande);
        BoiteDeSaisie* b = f.BoiteSaisie;
        ASSERT_NE(b, nullptr);
        int n = 0;
        for (auto* s : b->Symboles)
            n += s != nullptr;
        EXPECT_EQ(n, c.symboles) << c.commande;
        if (c.commande == 178) {
            EXPECT_EQ(b->Symboles[9]->Texte, "\xAB \xBB");
            EXPECT_EQ(b->Symboles[1]->Texte, "\\PI\\");
            // A symbol goes in at the caret of an expression line.
            b->ChampsLignes[1]->Focus();
            Tape("AB");
            CliqueControle(b->Symboles[9]);
            EXPECT_EQ(b->ChampsLignes[1]->GetText(), "AB\xAB \xBB");
        }
        f.FermeBoiteDeSaisie();
    }
}

// Each symbol button on the screen: a navy frame round its whole face, an opaque face
// (nothing of the figure under the box shows through), and its piece inside with a
// blank column on each side, "dist" included.
TEST_F(Saisie, SymbolButtonsAreFramedOpaqueAndHoldTheirWholePiece) {
    FenetreFigure& f = Ouvre();
    Commande(178);
    BoiteDeSaisie* b = f.BoiteSaisie;
    ASSERT_NE(b, nullptr);
    // The box moved over the figure's segment [AB], so that it runs under the buttons.
    const auto& ecran = display->frame();
    RECT zone;
    GetClientRect(f.hwnd, &zone);
    POINT coin{0, 0};
    ClientToScreen(f.hwnd, &coin);
    OffsetRect(&zone, coin.x, coin.y);
    RECT boite, s;
    GetWindowRect(b->hwnd, &boite);
    GetWindowRect(b->Symboles[1]->hwnd, &s);
    int ys = -1, xs = -1;
    for (int y = std::max(zone.top, boite.bottom) + 2; y < zone.bottom - 2 && ys < 0; ++y)
        for (int x = zone.left + 2, n = 0; x < zone.right - 2; ++x) {
            n = ecran.pixel(x, y) == 0 ? n + 1 : 0;
            if (n == 80) {
                ys = y, xs = x - 79;
                break;
            }
        }
    ASSERT_GE(ys, 0);
    MoveWindow(b->hwnd, xs + 30 - (s.left - boite.left), ys - 11 - (s.top - boite.top),
               boite.right - boite.left, boite.bottom - boite.top, TRUE);
    win16::RunUntilIdle();
    ASSERT_EQ(ecran.pixel(xs + 2, ys), 0u); // the segment, left of the box
    for (int k = 1; k <= 9; ++k) {
        ASSERT_NE(b->Symboles[std::size_t(k)], nullptr);
        RECT r;
        GetWindowRect(b->Symboles[std::size_t(k)]->hwnd, &r);
        const int w = r.right - r.left, h = r.bottom - r.top;
        int cadre = 0, bords = 0, fond = 0;
        for (int x = 0; x < w; ++x)
            cadre += (ecran.pixel(r.left + x, r.top) != 0x000080) +
                     (ecran.pixel(r.left + x, r.bottom - 1) != 0x000080);
        for (int y = 0; y < h; ++y)
            cadre += (ecran.pixel(r.left, r.top + y) != 0x000080) +
                     (ecran.pixel(r.right - 1, r.top + y) != 0x000080);
        for (int y = 1; y < h - 1; ++y) {
            bords += (ecran.pixel(r.left + 1, r.top + y) != 0xFFFFFF) +
                     (ecran.pixel(r.right - 2, r.top + y) != 0xFFFFFF);
            for (int x = 1; x < w - 1; ++x)
                fond += ecran.pixel(r.left + x, r.top + y) == 0x000000;
        }
        EXPECT_EQ(cadre, 0) << b->Symboles[std::size_t(k)]->Texte;
        EXPECT_EQ(bords, 0) << b->Symboles[std::size_t(k)]->Texte;
        EXPECT_EQ(fond, 0) << b->Symboles[std::size_t(k)]->Texte;
    }
    f.FermeBoiteDeSaisie();
}

TEST_F(Saisie, ThePreviewOpensOnEAndClosesWhenTheLineIsBack) {
    FenetreFigure& f = Ouvre();
    Commande(178);
    BoiteDeSaisie* b = f.BoiteSaisie;
    ASSERT_NE(b, nullptr);
    // With expressions the fields stretch to the box: the edits end at its right
    // column ("E" and "R", 41 pixels, then the gap and the margins).
    EXPECT_EQ(b->ChampsLignes[1]->attr.x + b->ChampsLignes[1]->attr.w, b->attr.w - 10 - 41 - 3);
    b->ChampsLignes[1]->Focus();
    Tape("AB");
    ASSERT_TRUE(IsWindowVisible(b->BoutonsSaisie[1]->hwnd));
    CliqueControle(b->BoutonsSaisie[1]);
    ASSERT_NE(b->Apercu, nullptr);
    char titre[32] = {};
    GetWindowText(b->Apercu->hwnd, titre, sizeof titre);
    EXPECT_EQ(std::string(titre), "Expression");
    CliqueControle(b->Apercu->ChildWithId(15));
    EXPECT_EQ(b->Apercu, nullptr);
    EXPECT_EQ(GetFocus(), b->ChampsLignes[1]->hwnd);
    // Its close box only reports; the box closes it.
    CliqueControle(b->BoutonsSaisie[1]);
    ASSERT_NE(b->Apercu, nullptr);
    SendMessage(b->Apercu->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    win16::RunUntilIdle();
    EXPECT_EQ(b->Apercu, nullptr);
}

TEST_F(Saisie, APrototypeHelpIsAsHighAsItsLines) {
    FenetreFigure& f = Ouvre();
    Commande(1);
    ASSERT_NE(f.BoiteSaisie, nullptr);
    const char texte[] = "Premi\xE8re ligne\r\nune \\x^2\\\r\nfin";
    auto* aide = new AidePrototype(f.BoiteSaisie, 10, 10, texte);
    int hauteur = 5 + 65, largeur = 170;
    for (const char* l : {"Premi\xE8re ligne", "une \\x^2\\", "fin"}) {
        unsigned char s[256];
        EnChaineComptee(l, s);
        int16_t haut = 0, bas = 0, large = 0;
        std::uint8_t ok = 0;
        ENCOMBREMENTEXPG(s, &haut, &bas, &large, &ok);
        hauteur += bas - haut + 1;
        largeur = std::max(largeur, large + 20);
    }
    EXPECT_EQ(aide->Hauteur(), hauteur);
    EXPECT_EQ(aide->Largeur(), largeur);
    delete aide;
}

} // namespace
} // namespace quelvix
