// The figure window's tools end to end: the style window, the object lists and
// the clipboard copy of their lines.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "acces_figure.h"
#include "fenetre_style.h"
#include "fenetres_objets.h"
#include "kormila/figure.h"
#include "outils_fixture.h"
#include "utilitaires.h"
#include "win16/clipboard.h"
#include "win16/gdi_port.h"
#include "win16/kernel.h"
#include "win16_testing/clipboard_picture.h"

namespace quelvix {
namespace {

using win16::testing::ClipboardPicture;

using test::Outils;

// Compared with Pixel's result, which keeps only the low 24 bits of a frame pixel, so the frame's
// top byte never affects a match.
constexpr std::uint32_t kRouge = 0xFF0000;

// Each case is a starting cell, an arrow and the cell the style window moves to. The list covers
// wrap-arounds: Left from cell 0 lands on 3, Up from 0 lands on 40, and Down from 40 comes back to
// 0.
TEST(Style, ArrowsFollowTheTablesAndCellsTheirTools) {
    using F = FenetreStyle::Fleche;
    struct Cas {
        int cellule;
        F fleche;
        int suivante;
    };
    for (const Cas& c : {Cas{0, F::Gauche, 3}, Cas{0, F::Haut, 40}, Cas{40, F::Bas, 0},
                         Cas{41, F::Bas, 1}, Cas{22, F::Droite, 16}, Cas{15, F::Bas, 22},
                         Cas{22, F::Haut, 15}, Cas{41, F::Droite, 40}})
        EXPECT_EQ(FenetreStyle::CelluleSuivante(c.cellule, c.fleche), c.suivante) << c.cellule;
    EXPECT_EQ(FenetreStyle::OutilCellule(6), 4); // red
    // OutilCellule maps a cell to a tool number that need not equal it: cell 35 gives tool 36 and
    // cell 37 gives 35. The next test relies on this when it chooses cell 35.
    EXPECT_EQ(FenetreStyle::OutilCellule(35), 36);
    EXPECT_EQ(FenetreStyle::OutilCellule(37), 35);
}

TEST_F(Outils, RedChosenThenAClickedObjectTurnsRed) {
    FenetreFigure& f = Ouvre();
    Figure& figure = *f.FigureFenetre;
    const int p = Objet(figure, "P");
    ASSERT_NE(p, 0);
    // Before any style is chosen, none of the 81 pixels in the 9 by 9 square around P's screen
    // point (radius 4) is red. This gives the later count its baseline.
    EXPECT_EQ(Autour(Ecran(f, p), kRouge), 0);

    // Command 136 opens the style window. The figure turns modal and its style tool starts at 23
    // until a cell is chosen.
    Commande(136);
    ASSERT_NE(f.FenetreStyles, nullptr);
    EXPECT_TRUE(figure.FenetreModale);
    EXPECT_EQ(figure.OutilStyle, 23);
    const RECT& rouge = f.FenetreStyles->Cellules[6];
    // The click lands in the middle of cell 6, given in the style window's client coordinates,
    // which Clique converts to screen coordinates. The tool becomes 4, as OutilCellule(6) gives.
    Clique(f.FenetreStyles->hwnd, POINT{(rouge.left + rouge.right) / 2, (rouge.top + rouge.bottom) / 2});
    EXPECT_EQ(figure.OutilStyle, 4);
    // The swatch makes it the current colour.
    const RECT& pastille = f.FenetreStyles->RectCouleur;
    Clique(f.FenetreStyles->hwnd, POINT{pastille.left + 5, pastille.top + 5});
    EXPECT_EQ(figure.StyleCourant, 4);
    EXPECT_EQ(f.FenetreStyles->CouleurCourante, 4);

    const POINT ecran = Ecran(f, p);
    // A raw click at P's screen point, with tool 4 current, applies it. The low four bits of P's
    // style then hold 4, red pixels appear around P, and the keyboard focus is back on the style
    // window.
    display->click(ecran.x, ecran.y);
    win16::RunUntilIdle();
    EXPECT_EQ(figure.ObjetsFigure[std::size_t(p)].StyleObjet & 15, 4);
    EXPECT_GT(Autour(ecran, kRouge), 3);
    EXPECT_EQ(GetFocus(), f.FenetreStyles->hwnd);

    // A line cell current: the swatch changes nothing.
    f.FenetreStyles->ChoisitCellule(24);
    EXPECT_EQ(figure.OutilStyle, 24);
    // ChoisitCellule plays a cell without a click. With line cell 24 as the tool, the swatch keeps
    // StyleCourant at 4; cell 35 then makes the tool 36.
    f.FenetreStyles->ChoisitCellule(FenetreStyle::kPastille);
    EXPECT_EQ(figure.StyleCourant, 4);
    f.FenetreStyles->ChoisitCellule(35);
    EXPECT_EQ(figure.OutilStyle, 36);

    // Esc asks the figure window to close it.
    SetFocus(f.FenetreStyles->hwnd);
    display->key(host::scan::Escape);
    win16::RunUntilIdle();
    EXPECT_EQ(f.FenetreStyles, nullptr);
    EXPECT_FALSE(figure.FenetreModale);
}

TEST_F(Outils, TheShowCellOpensTheObjectListThatAppliesTheTool) {
    FenetreFigure& f = Ouvre();
    Figure& figure = *f.FigureFenetre;
    const int m = Objet(figure, "M");
    Commande(136);
    ASSERT_NE(f.FenetreStyles, nullptr);
    // A colour cell alone opens no object list. Cell 41, the show cell, opens it, and the style
    // window records that the list is open.
    f.FenetreStyles->ChoisitCellule(6);
    EXPECT_EQ(f.ListeObjets, nullptr);
    f.FenetreStyles->ChoisitCellule(41);
    ASSERT_NE(f.ListeObjets, nullptr);
    EXPECT_TRUE(f.FenetreStyles->ListeObjetsOuverte);
    // Another cell re-targets it; red then applies to M picked by name.
    f.FenetreStyles->ChoisitCellule(6);
    ASSERT_NE(f.ListeObjets, nullptr);
    // M's line is found by its tag, which is the object's index. After the click that tag is in
    // the chosen set, and button 1 applies the current tool (tool 4) to the chosen objects and
    // closes the list.
    CliqueLigne(*f.ListeObjets, std::uint16_t(m));
    EXPECT_TRUE(f.ListeObjets->EtiquettesChoisies.test(std::size_t(m)));
    CliqueBouton(f.ListeObjets->hwnd, 1);
    EXPECT_EQ(f.ListeObjets, nullptr);
    EXPECT_FALSE(f.FenetreStyles->ListeObjetsOuverte);
    EXPECT_EQ(figure.ObjetsFigure[std::size_t(m)].StyleObjet & 15, 4);
}

TEST_F(Outils, TheRecallWindowListsTheObjectsAndSharesItsPlaceWithTheComment) {
    FenetreFigure& f = Ouvre();
    Figure& figure = *f.FigureFenetre;
    Commande(124);
    ASSERT_NE(f.VueRappels, nullptr);
    const auto& lignes = f.VueRappels->Lignes;
    ASSERT_GT(lignes.size(), 10u);
    EXPECT_EQ(lignes[0]->Texte, "----- OBJETS PREDEFINIS -----");
    EXPECT_EQ(lignes[0]->Etiquette, 0);
    EXPECT_EQ(lignes[9]->Texte, "----- OBJETS CONSTRUITS -----");
    EXPECT_EQ(SendMessage(f.VueRappels->BoiteListe, LB_GETTOPINDEX, 0, 0), 9);
    const int p = Objet(figure, "P");
    const auto ligne_p = std::find_if(lignes.begin(), lignes.end(),
                                      [&](const auto& l) { return l->Etiquette == p; });
    ASSERT_NE(ligne_p, lignes.end());
    // Object lines start with a space, unlike the headings, and P's line calls it free ("libre").
    EXPECT_EQ((*ligne_p)->Texte[0], ' ');
    EXPECT_NE((*ligne_p)->Texte.find("libre"), std::string::npos);

    // The comment command closes the recall window first; again, it opens the view.
    figure.CommentaireFigure = new char[8];
    // The seven bytes of "Un mot" and its terminator fit in the eight allocated.
    std::strcpy(figure.CommentaireFigure, "Un mot");
    // The first 125 only closes the recall view. The second opens the view in comment mode, and
    // 124 from there closes it, so both commands work on the one view pointer.
    Commande(125);
    EXPECT_EQ(f.VueRappels, nullptr);
    Commande(125);
    ASSERT_NE(f.VueRappels, nullptr);
    EXPECT_TRUE(f.VueRappels->EstVueCommentaire);
    Commande(124);
    EXPECT_EQ(f.VueRappels, nullptr);
}

TEST_F(Outils, AnObjectIsDeletedThroughItsChoiceList) {
    FenetreFigure& f = Ouvre();
    Figure& figure = *f.FigureFenetre;
    const int m = Objet(figure, "M");
    const int avant = figure.NombreObjets;
    // Command 140 opens the object choice list captioned "Supprimer".
    Commande(140);
    ASSERT_NE(f.ListeObjets, nullptr);
    char titre[64] = {};
    GetWindowText(f.ListeObjets->hwnd, titre, sizeof titre);
    EXPECT_STREQ(titre, "Supprimer");
    // Headings cannot be chosen.
    CliqueLigne(*f.ListeObjets, 0);
    // A click on a heading line (tag 0) leaves no line chosen.
    EXPECT_TRUE(f.ListeObjets->LignesChoisies.none());
    CliqueLigne(*f.ListeObjets, std::uint16_t(m));
    EXPECT_TRUE(f.ListeObjets->EtiquettesChoisies.test(std::size_t(m)));
    // Ok (button 1) deletes the chosen M: the object count drops by one, no object is named M any
    // more, and P is still found.
    CliqueBouton(f.ListeObjets->hwnd, 1);
    EXPECT_EQ(f.ListeObjets, nullptr);
    EXPECT_EQ(figure.NombreObjets, avant - 1);
    EXPECT_EQ(Objet(figure, "M"), 0);
    EXPECT_NE(Objet(figure, "P"), 0);

    // Ok with nothing chosen is refused by the figure: the list stays, ready again.
    Commande(140);
    ASSERT_NE(f.ListeObjets, nullptr);
    // With no line chosen, Ok leaves the list open with its return message still 140, the figure's
    // choice flag off, and nothing deleted.
    CliqueBouton(f.ListeObjets->hwnd, 1);
    ASSERT_NE(f.ListeObjets, nullptr);
    EXPECT_EQ(f.ListeObjets->MessageRetour, 140);
    EXPECT_FALSE(figure.ChoixObjetsOuvert);
    EXPECT_EQ(figure.NombreObjets, avant - 1);

    // Cancel closes a list and deletes nothing.
    CliqueBouton(f.ListeObjets->hwnd, 2);
    EXPECT_EQ(f.ListeObjets, nullptr);
    EXPECT_EQ(figure.NombreObjets, avant - 1);
}

TEST_F(Outils, TheCommentViewShowsLinesAndFollowsADraggedPoint) {
    FenetreFigure& f = Ouvre();
    Figure& figure = *f.FigureFenetre;
    // The comment holds two blank lines, a val expression, another blank, a tabbed line, a plain
    // line and a final break. In the expected lines each blank is a single space, the formula is
    // replaced by its value to two decimals, the tabs become spaces, and the final break adds no
    // line.
    const std::string commentaire = "\r\n\r\nAP = val(AP,2)\r\n\r\n\tfin\tici\r\nsans\r\n";
    figure.CommentaireFigure = new char[commentaire.size() + 1];
    std::strcpy(figure.CommentaireFigure, commentaire.c_str());
    Commande(125);
    ASSERT_NE(f.VueRappels, nullptr);
    std::vector<std::string> textes;
    for (const auto& l : f.VueRappels->Lignes)
        textes.push_back(l->Texte);
    EXPECT_EQ(textes, (std::vector<std::string>{" ", " ", "AP = 3.61", " ",
                                                "        fin  ici", "sans"}));
    // Source keeps the formula text apart from its shown value, and PartiesVariables marks that
    // the view holds such lines.
    EXPECT_EQ(f.VueRappels->Lignes[2]->Source, "AP = val(AP,2)");
    EXPECT_TRUE(f.VueRappels->PartiesVariables);

    const int p = Objet(figure, "P");
    const POINT ecran = Ecran(f, p);
    display->drag(ecran.x, ecran.y, ecran.x + 60, ecran.y);
    win16::RunUntilIdle();
    ASSERT_NE(f.VueRappels, nullptr);
    const double x = ValeurObjet(figure, p, 1), y = ValeurObjet(figure, p, 2);
    const std::string& texte = f.VueRappels->Lignes[2]->Texte;
    ASSERT_EQ(texte.substr(0, 5), "AP = ");
    EXPECT_NE(texte, "AP = 3.61");
    // The check takes AP as P's distance from the origin, computed from P's new coordinates. The
    // 0.006 tolerance covers rounding to two decimals (at most 0.005).
    EXPECT_NEAR(std::stod(texte.substr(5)), std::sqrt(x * x + y * y), 0.006);
}

// Lines of chosen sizes, their copy, and a refused header block.
class ListeEssai : public FenetreListe {
public:
    using FenetreListe::FenetreListe;
    // When set, the header block allocation returns null, which drives the copy down its error
    // path.
    bool sans_bloc = false;

protected:
    HGLOBAL AlloueEnTeteImage() const override {
        return sans_bloc ? nullptr : FenetreListe::AlloueEnTeteImage();
    }
};

TEST_F(Outils, ChosenLinesAreCopiedAsAPictureOfTheirExactSize) {
    FenetreFigure& f = Ouvre();
    ListeEssai liste(&f, "Essai");
    // A line's height runs from HautLigne to BasLigne, so the three lines are 20, 20 and 30 pixels
    // high and 100, 120 and 150 wide.
    for (auto [haut, bas, largeur] : {std::array{-15, 5, 100}, std::array{-10, 10, 120},
                                      std::array{-20, 10, 150}}) {
        auto l = std::make_unique<LigneListe>("ligne");
        l->HautLigne = std::int16_t(haut);
        l->BasLigne = std::int16_t(bas);
        l->LargeurLigne = std::int16_t(largeur);
        liste.AjouteLigneListe(std::move(l));
    }
    ASSERT_TRUE(liste.Create());
    // An empty list is 30 pixels wide and 200 high; a list never passes its widest.
    ListeEssai vide(&f, "Vide");
    ASSERT_TRUE(vide.Create());
    RECT r{};
    GetWindowRect(vide.hwnd, &r);
    // An empty list window is 30 by 200 pixels. Once LargeurMaxi is 120, adding a 60-character
    // line leaves the window exactly 120 wide.
    EXPECT_EQ(r.right - r.left, 30);
    EXPECT_EQ(r.bottom - r.top, 200);
    vide.LargeurMaxi = 120;
    vide.AjouteTexteListe(std::string(60, 'w'));
    GetWindowRect(vide.hwnd, &r);
    EXPECT_EQ(r.right - r.left, 120);
    // Nothing chosen: a beep and no copy.
    liste.CopieLignesListe();
    EXPECT_EQ(ClipboardPicture().hMF, nullptr);

    liste.LignesChoisies.set(0);
    liste.LignesChoisies.set(2);
    SendMessage(liste.hwnd, WM_COMMAND, kCommandeCopieLignes, 0);
    const METAFILEPICT m = ClipboardPicture();
    EXPECT_EQ(m.mm, MM_ANISOTROPIC);
    EXPECT_EQ(m.xExt, 150 * 27);
    EXPECT_EQ(m.yExt, 50 * 27);
    ASSERT_NE(m.hMF, nullptr);
    // Played back, the picture sets its own extent.
    HDC joue = CreateCompatibleDC(nullptr);
    // Played into a memory device context, the metafile leaves the window extent at 150 by 50, so
    // the picture carries its size in its records as well as in the METAFILEPICT.
    PlayMetaFile(joue, m.hMF);
    const DWORD etendue = GetWindowExt(joue);
    DeleteDC(joue);
    EXPECT_EQ(LOWORD(etendue), 150);
    EXPECT_EQ(HIWORD(etendue), 50);

    // Without the header block nothing is left behind and the clipboard is free.
    OpenClipboard(nullptr);
    // The clipboard is emptied first, so a missing picture afterwards is this copy's doing and not
    // left over from the earlier one.
    EmptyClipboard();
    CloseClipboard();
    liste.sans_bloc = true;
    // A first box makes the objects boxes keep; only the copy's own are counted.
    win16::AnswerMessageBoxes({IDOK, IDOK});
    MessageTexte("", "");
    // The GDI object count taken before the failing copy must be the same after it. No window may
    // hold the clipboard open, and the last box must name GlobalAlloc with the caption erreur.
    const int objets = win16::LiveGdiObjects();
    liste.CopieLignesListe();
    EXPECT_EQ(win16::LiveGdiObjects(), objets);
    EXPECT_EQ(GetOpenClipboardWindow(), nullptr);
    EXPECT_EQ(ClipboardPicture().hMF, nullptr);
    ASSERT_FALSE(win16::MessageBoxHistory().empty());
    EXPECT_EQ(win16::MessageBoxHistory().back().text, "GlobalAlloc");
    EXPECT_EQ(win16::MessageBoxHistory().back().caption, "erreur");
}

TEST_F(Outils, RemindersAreCopiedFromTheirChoiceList) {
    FenetreFigure& f = Ouvre();
    Figure& figure = *f.FigureFenetre;
    OpenClipboard(nullptr);
    EmptyClipboard();
    CloseClipboard();
    // Command 154 opens a choice list of reminders. P is clicked, then M with Ctrl held, so both
    // stay chosen.
    Commande(154);
    ASSERT_NE(f.ListeObjets, nullptr);
    const int p = Objet(figure, "P"), m = Objet(figure, "M");
    CliqueLigne(*f.ListeObjets, std::uint16_t(p));
    CliqueLigne(*f.ListeObjets, std::uint16_t(m), true);
    // The expected extent is rebuilt from the chosen lines themselves: their heights summed and
    // their widest width, each times 27 as in the copy test.
    int h = 0, w = 0;
    for (std::size_t k = 0; k < f.ListeObjets->Lignes.size(); ++k)
        if (f.ListeObjets->LignesChoisies.test(k)) {
            h += f.ListeObjets->Lignes[k]->Hauteur();
            w = std::max<int>(w, f.ListeObjets->Lignes[k]->LargeurLigne);
        }
    EXPECT_EQ(f.ListeObjets->LignesChoisies.count(), 2u);
    // Button 53 copies the chosen reminders and closes the list.
    CliqueBouton(f.ListeObjets->hwnd, 53);
    EXPECT_EQ(f.ListeObjets, nullptr);
    const METAFILEPICT image = ClipboardPicture();
    EXPECT_EQ(image.xExt, w * 27);
    EXPECT_EQ(image.yExt, h * 27);
}

TEST_F(Outils, TheMenuOptionsEditorTogglesTheChosenCommands) {
    FenetreFigure& f = Ouvre();
    Figure& figure = *f.FigureFenetre;
    // Command 162 opens the menu options editor, captioned with the figure's name; the fixture's
    // file is carre.qvf.
    Commande(162);
    ASSERT_NE(f.OptionsMenu, nullptr);
    char titre[80] = {};
    GetWindowText(f.OptionsMenu->hwnd, titre, sizeof titre);
    EXPECT_STREQ(titre, "Options du menu de carre");
    // Codes 0, 161, 167 and 179 cannot be chosen, so the loop below picks the first line whose tag
    // can.
    for (std::uint16_t code : {0, 161, 167, 179})
        EXPECT_FALSE(f.OptionsMenu->LigneSelectionnable(code)) << code;
    // The first command that may be changed.
    std::uint16_t code = 0;
    for (const auto& l : f.OptionsMenu->Lignes)
        if (f.OptionsMenu->LigneSelectionnable(l->Etiquette)) {
            code = l->Etiquette;
            break;
        }
    ASSERT_NE(code, 0);
    // Ok flips the figure's permission bit for that code and marks the figure modified. Cancel,
    // after another click on the same line, leaves the flipped bit as it is.
    const bool avant = figure.OptionsAutorisees.test(code);
    CliqueLigne(*f.OptionsMenu, code);
    EXPECT_TRUE(f.OptionsMenu->EtiquettesChoisies.test(code));
    CliqueBouton(f.OptionsMenu->hwnd, 1);
    EXPECT_EQ(f.OptionsMenu, nullptr);
    EXPECT_NE(figure.OptionsAutorisees.test(code), avant);
    EXPECT_TRUE(figure.Modifiee);
    // Cancel changes nothing.
    Commande(162);
    ASSERT_NE(f.OptionsMenu, nullptr);
    CliqueLigne(*f.OptionsMenu, code);
    CliqueBouton(f.OptionsMenu->hwnd, 2);
    EXPECT_EQ(f.OptionsMenu, nullptr);
    EXPECT_NE(figure.OptionsAutorisees.test(code), avant);
}

TEST(Commentaire, LinesBlanksAndTabs) {
    // Each CRLF ends a line, an empty line becomes a single space, and the break at the end adds
    // no line.
    EXPECT_EQ(LignesCommentaire("a\r\n\r\n\r\nb\r\n"),
              (std::vector<std::string>{"a", " ", " ", "b"}));
    // A bare LF ends a line too. The leading tab becomes eight spaces and the tab after "a"
    // becomes two.
    EXPECT_EQ(LignesCommentaire("\ta\tb\n"), (std::vector<std::string>{"        a  b"}));
    // A 300-character line is cut to 255 characters.
    EXPECT_EQ(LignesCommentaire(std::string(300, 'x').c_str())[0].size(), 255u);
}

} // namespace
} // namespace quelvix
