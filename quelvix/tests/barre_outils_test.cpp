#include <gtest/gtest.h>

#include "barre_outils.h"
#include "kormila/figure.h"
#include "programme_fixture.h"
#include "utilitaires.h"
#include "win16/desktop.h"

namespace quelvix::test {
namespace {

class Barre : public Programme {
protected:
    BarreOutils& Outils() { return *Cadre().Barre; }
    // Where a window lies in the frame's client area.
    RECT DansCadre(HWND h) {
        RECT r;
        GetWindowRect(h, &r);
        POINT o{0, 0};
        ClientToScreen(Cadre().hwnd, &o);
        OffsetRect(&r, -o.x, -o.y);
        return r;
    }
    RECT ClientMdi() {
        RECT r;
        GetWindowRect(Cadre().client->hwnd, &r);
        POINT o{0, 0};
        ClientToScreen(Cadre().hwnd, &o);
        OffsetRect(&r, -o.x, -o.y);
        return r;
    }
    const BoutonOutil* Bouton(int image) {
        for (auto& o : Outils().Outils)
            if (auto* b = dynamic_cast<const BoutonOutil*>(o.get()); b && b->IdImage == image)
                return b;
        return nullptr;
    }
    // The images in order, 0 for a separator.
    std::vector<int> Images() {
        std::vector<int> v;
        for (auto& o : Outils().Outils) {
            auto* b = dynamic_cast<const BoutonOutil*>(o.get());
            v.push_back(b ? b->IdImage : 0);
        }
        return v;
    }
    POINT Centre(const BoutonOutil& b) {
        POINT p{(b.Cadre.left + b.Cadre.right) / 2, (b.Cadre.top + b.Cadre.bottom) / 2};
        ClientToScreen(Outils().hwnd, &p);
        return p;
    }
};

TEST_F(Barre, TheToolbarTakesItsPlaceInThreeOrientations) {
    Demarre({"SANSTITRE"});
    ASSERT_NE(Cadre().Barre, nullptr);
    RECT client;
    GetClientRect(Cadre().hwnd, &client);
    // Along the top: 32 pixels high, one pixel beyond each side.
    RECT b = DansCadre(Outils().hwnd);
    EXPECT_EQ(b.left, -1);
    EXPECT_EQ(b.top, -1);
    EXPECT_EQ(b.bottom - b.top, 32);
    EXPECT_EQ(b.right - b.left, client.right + 2);
    EXPECT_EQ(ClientMdi().top, b.bottom);
    EXPECT_EQ(ClientMdi().left, 0);

    Commande(219);
    b = DansCadre(Outils().hwnd);
    EXPECT_EQ(b.left, -1);
    EXPECT_EQ(b.right - b.left, 32);
    EXPECT_EQ(ClientMdi().left, b.right);
    EXPECT_EQ(ClientMdi().top, 0);

    Commande(220);
    b = DansCadre(Outils().hwnd);
    EXPECT_EQ(b.right, client.right + 1);
    EXPECT_EQ(ClientMdi().right, b.left);
    EXPECT_EQ(ClientMdi().left, 0);

    Commande(217);
    EXPECT_FALSE(IsWindowVisible(Outils().hwnd));
    EXPECT_FALSE(Cadre().BarreVisible);
    const RECT tout = ClientMdi();
    EXPECT_EQ(tout.right - tout.left, client.right);
    EXPECT_EQ(tout.bottom - tout.top, client.bottom);

    Commande(218);
    EXPECT_TRUE(IsWindowVisible(Outils().hwnd));
    EXPECT_EQ(ClientMdi().top, DansCadre(Outils().hwnd).bottom);
}

TEST_F(Barre, LeftOutToolsLeaveSingleSeparators) {
    Demarre({"SANSTITRE"});
    // The start-up figure: the normal images of the four toggles.
    const std::vector<int> depart = Images();
    EXPECT_EQ(depart, (std::vector<int>{4, 0, 124, 0, 136, 0, 133, 0, 134, 0, 165, 0, 128, 0, 169,
                                        0, 127, 0, 139, 0, 129, 0, 130}));
    EnsembleOutils exclus;
    exclus.set(165).set(7).set(2).set(6);
    Outils().ChangeEnsemblesOutils(exclus, {});
    EXPECT_EQ(Images(), (std::vector<int>{4, 0, 124, 0, 136, 0, 133, 0, 134, 0, 3, 0, 128, 0, 169,
                                          0, 127, 0, 139, 0, 129, 0, 130}));
    // Buttons are their image and four pixels, side by side with 8-pixel gaps.
    const BoutonOutil* ouvrir = Bouton(4);
    ASSERT_NE(ouvrir, nullptr);
    EXPECT_EQ(ouvrir->Cadre.left, 2);
    EXPECT_EQ(ouvrir->Largeur(), 24);
    EXPECT_EQ(Bouton(124)->Cadre.left, 2 + 24 + 8);
}

TEST_F(Barre, AClickPostsItsCommandAndAReleaseElsewherePostsNothing) {
    const std::string nom = Ecrit("carre.qvf", kFigure);
    Demarre({"SANSTITRE", nom});
    ASSERT_NE(Active(), nullptr);
    KormilaFigure& f = *Active()->FigureFenetre;
    const double avant = f.Cadrage[0];
    const BoutonOutil* zoom = Bouton(134);
    ASSERT_NE(zoom, nullptr);
    ASSERT_TRUE(zoom->Actif);
    const POINT p = Centre(*zoom);
    display->drag(p.x, p.y, p.x + 100, p.y + 100);
    win16::RunUntilIdle();
    EXPECT_EQ(f.Cadrage[0], avant);
    EXPECT_FALSE(zoom->Enfonce);
    EXPECT_EQ(Outils().OutilActif, nullptr);
    display->click(p.x, p.y);
    win16::RunUntilIdle();
    EXPECT_NE(f.Cadrage[0], avant);
    const double apres = f.Cadrage[0];

    // A disabled button captures nothing.
    Outils().ActiveOutil(134, false);
    host::Event appui;
    appui.type = host::EventType::MouseDown;
    appui.x = p.x;
    appui.y = p.y;
    appui.button = appui.buttons = host::kButtonLeft;
    display->push(appui);
    win16::RunUntilIdle();
    EXPECT_EQ(Outils().OutilActif, nullptr);
    appui.type = host::EventType::MouseUp;
    appui.buttons = 0;
    display->push(appui);
    win16::RunUntilIdle();
    EXPECT_EQ(f.Cadrage[0], apres);
}

TEST_F(Barre, TraceModeSwapsItsImageAndDisablesTheToolsThatDisturbIt) {
    const std::string nom = Ecrit(
        "trace.qvf", std::string(kFigure) + "S\xE9lection pour trace: M\r\n");
    Demarre({"SANSTITRE", nom});
    ASSERT_NE(Active(), nullptr);
    ASSERT_TRUE(Active()->FigureFenetre->SelectionTrace.any());
    Commande(129);
    ASSERT_TRUE(Active()->FigureFenetre->TraceActive);
    EXPECT_EQ(Bouton(129), nullptr);
    ASSERT_NE(Bouton(2), nullptr);
    for (int c : {127, 130, 133, 134, 136, 139})
        EXPECT_FALSE(Bouton(c)->Actif) << c;
    EXPECT_TRUE(Bouton(124)->Actif);
    HMENU aide = MenuContenant(Cadre().Menu, "&A propos...");
    ASSERT_NE(aide, nullptr);
    EXPECT_NE(GetMenuState(aide, UINT(PositionArticle(aide, "&A propos...")), MF_BYPOSITION) &
                  MF_GRAYED,
              0u);
    // The face of a disabled button is white.
    const BoutonOutil* zoom = Bouton(133);
    POINT p = Centre(*zoom);
    EXPECT_EQ(display->frame().row(p.y)[p.x] & 0xFFFFFFu, 0xFFFFFFu);

    Commande(129);
    EXPECT_FALSE(Active()->FigureFenetre->TraceActive);
    EXPECT_NE(Bouton(129), nullptr);
    EXPECT_EQ(Bouton(2), nullptr);
    for (int c : {127, 130, 133, 134, 136, 139})
        EXPECT_TRUE(Bouton(c)->Actif) << c;
    EXPECT_EQ(GetMenuState(aide, UINT(PositionArticle(aide, "&A propos...")), MF_BYPOSITION) &
                  MF_GRAYED,
              0u);
}

TEST_F(Barre, AfterTheLastFigureOnlyTheFileToolsStay) {
    Demarre({"SANSTITRE"});
    Commande(209);
    EXPECT_EQ(Cadre().NombreFigures, 0);
    EXPECT_EQ(Images(), (std::vector<int>{4}));
}

} // namespace
} // namespace quelvix::test
