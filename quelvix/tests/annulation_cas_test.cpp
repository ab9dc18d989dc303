// A figure replaced from its text editor and brought back through the menus, as
// a user goes: the editor opened from Editer, its text executed and the question
// answered Yes, then Editer > Annuler. Every object of the old figure returns,
// the ones its prototype made included.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "editeur_texte.h"
#include "host/png.h"
#include "outils_fixture.h"
#include "utilitaires.h"

namespace quelvix {
namespace {

// A prototype, two objects made by it (X, Y), a circle built on X and a free point W.
constexpr char kPrototype[] =
    "D\xE9"
    "but de [Milieu]\r\nA point donn\xE9\r\nB point donn\xE9\r\n"
    "I milieu du segment [AB]\r\nDescription de l'interface\r\nI milieu de A et B\r\n"
    "Premier point\r\nSecond point\r\nLe milieu\r\nFin de [Milieu]\r\n"
    "P point libre\r\n   Objet libre P, param\xE8tres: 0, 0\r\n"
    "Q point libre\r\n   Objet libre Q, param\xE8tres: 4, 2\r\n"
    "X milieu de P et Q\r\nY milieu de Q et P\r\nc cercle de centre X passant par P\r\n"
    "W point libre\r\n   Objet libre W, param\xE8tres: -1, 3\r\n";

class Annulation : public test::Outils {
protected:
    std::string Noms(const FenetreFigure& f) {
        std::string s;
        const Figure& figure = *f.FigureFenetre;
        for (int i = 9; i <= figure.NombreObjets; ++i)
            s.append(s.empty() ? "" : ",").append(ComposeNomObjet(i, figure));
        return s;
    }
    // Clicks down a window's menus by their captions.
    void Menu(HWND w, const std::vector<const char*>& libelles) {
        HMENU m = GetMenu(w);
        std::vector<int> chemin;
        for (const char* l : libelles) {
            const int k = PositionArticle(m, l);
            ASSERT_GE(k, 0) << l;
            chemin.push_back(k);
            RECT r;
            ASSERT_TRUE(win16::GetMenuPathRectOnScreen(w, chemin, &r)) << l;
            display->click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            m = GetSubMenu(m, k);
        }
        win16::RunUntilIdle();
    }
};

TEST_F(Annulation, UndoAfterAReplacedTextBringsBackEveryObject) {
    FenetreFigure& f = Ouvre(kPrototype);
    ASSERT_EQ(Noms(f), "P,Q,X,Y,c,W");
    Menu(Cadre().hwnd, {"&Editer", "&Editer texte figure"});
    ASSERT_NE(f.EditeurTexte, nullptr);
    EditeurTexteFigure& e = *f.EditeurTexte;
    e.editor->SetText(std::string(test::kFigure));
    win16::AnswerMessageBoxes({IDYES});
    const std::size_t boites = win16::MessageBoxHistory().size();
    Menu(e.hwnd, {"E&x\xE9"
                  "cuter"});
    ASSERT_EQ(win16::MessageBoxHistory().size(), boites + 1);
    const auto& question = win16::MessageBoxHistory().back();
    EXPECT_EQ(question.caption, "ATTENTION");
    EXPECT_EQ(question.text, "Ce texte est ex\xE9"
                             "cutable.\nRemplacer la figure actuelle?");
    EXPECT_EQ(Noms(f), "A,P,M");
    EXPECT_EQ(f.EditeurTexte, nullptr) << "the editor closes on a replaced figure";

    Menu(Cadre().hwnd, {"&Editer", "&Annuler"});
    EXPECT_EQ(Noms(f), "P,Q,X,Y,c,W");
    EXPECT_EQ(win16::MessageBoxHistory().size(), boites + 1) << "no line failed";
    EXPECT_NE(f.FigureFenetre->Prototypes, nullptr);
    // Redo goes forward again, and the figure still answers its prototype.
    Menu(Cadre().hwnd, {"&Editer", "A&nnuler annuler"});
    EXPECT_EQ(Noms(f), "A,P,M");
    Menu(Cadre().hwnd, {"&Editer", "&Annuler"});
    EXPECT_EQ(Noms(f), "P,Q,X,Y,c,W");
}

// A point moved by a new text, then Editer > Annuler and Annuler annuler: the
// window shows the figure of each state, nothing of the other left behind.
TEST_F(Annulation, UndoAndRedoRedrawTheFigureOfEachState) {
    auto photographie = [&](const std::string& nom) {
        UpdateWindow(GetDesktopWindow());
        if (const char* sortie = std::getenv("TEST_OUTPUT_DIR")) {
            const auto dossier = std::filesystem::path(sortie) / "cas";
            std::filesystem::create_directories(dossier);
            host::write_png((dossier / (nom + ".png")).string(), display->frame(), nullptr);
        }
    };
    auto figure = [](int x, int y) {
        return "P point libre\r\n   Objet libre P, param\xE8tres: " + std::to_string(x) + ", " +
               std::to_string(y) + "\r\n";
    };
    FenetreFigure& f = Ouvre(figure(2, 3));
    const int p = Objet(*f.FigureFenetre, "P");
    ASSERT_NE(p, 0);
    const POINT ici = Ecran(f, p);
    // The point's ink at each place: here, and where the new text puts it.
    auto encre = [&](POINT q) { return Autour(q, 0x000000); };
    ASSERT_GT(encre(ici), 3);

    Menu(Cadre().hwnd, {"&Editer", "&Editer texte figure"});
    ASSERT_NE(f.EditeurTexte, nullptr);
    f.EditeurTexte->editor->SetText(figure(-2, -3));
    win16::AnswerMessageBoxes({IDYES});
    Menu(f.EditeurTexte->hwnd, {"E&x\xE9"
                                "cuter"});
    ASSERT_EQ(f.EditeurTexte, nullptr);
    const POINT la = Ecran(f, p);
    ASSERT_GT(std::abs(la.x - ici.x), 20);
    EXPECT_GT(encre(la), 3);
    EXPECT_EQ(encre(ici), 0);
    photographie("annulation_1_change");

    Menu(Cadre().hwnd, {"&Editer", "&Annuler"});
    EXPECT_GT(encre(ici), 3);
    EXPECT_EQ(encre(la), 0) << "nothing left of the undone state";
    EXPECT_TRUE(f.FigureFenetre->Modifiee);
    photographie("annulation_2_annule");

    Menu(Cadre().hwnd, {"&Editer", "A&nnuler annuler"});
    EXPECT_GT(encre(la), 3);
    EXPECT_EQ(encre(ici), 0);
    photographie("annulation_3_refait");

    // Undo twice after one change: the second finds nothing older, and the redo
    // went with it.
    Menu(Cadre().hwnd, {"&Editer", "&Annuler"});
    Menu(Cadre().hwnd, {"&Editer", "&Annuler"});
    Menu(Cadre().hwnd, {"&Editer", "A&nnuler annuler"});
    EXPECT_GT(encre(ici), 3);
    EXPECT_EQ(encre(la), 0);
}

} // namespace
} // namespace quelvix
