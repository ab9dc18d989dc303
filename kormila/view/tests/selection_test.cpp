// Selection kinds and the pick of a click, on small fixture figures in a host window.
#include <algorithm>

#include "catalogue.h"
#include "figure_fixture.h"
#include "kormila/dialog_description.h"
#include "hit_test.h"
#include "host_window.h"
#include "selection.h"
#include "style.h"

namespace kormila {
namespace {

using test::FenetreFigure;

class Selection : public FenetreFigure {
protected:
    int Ajoute(std::uint8_t genre, std::uint8_t code, std::string_view nom,
               std::initializer_list<Real6> valeurs, std::initializer_list<int> antecedents = {},
               std::uint16_t style = 0) {
        const int i = test::AjouteObjet(*f, genre, code, nom, valeurs, antecedents);
        f->ObjetsFigure[std::size_t(i)].StyleObjet = style;
        return i;
    }
    ObjetFigure& O(int i) { return f->ObjetsFigure[std::size_t(i)]; }
    std::vector<int> Membres(int genre) {
        std::vector<int> r;
        const Ensemble s = ConstruitSelection(*f, genre);
        for (int i = 1; i <= 255; ++i)
            if (s.test(std::size_t(i)))
                r.push_back(i);
        return r;
    }
    void Prepare() {
        RedessineBrutal(*f);
        win16::RunUntilIdle();
    }
    int Clic(int x, int y) {
        KormilaMessageFenetre msg{fenetre, WM_LBUTTONDOWN, 0, MAKELPARAM(x, y), 0};
        std::uint8_t i = 99;
        const bool trouve = OBJETCLIQUE(f.get(), &msg, &i);
        EXPECT_EQ(trouve, i != 0);
        return i;
    }
};

using V = std::vector<int>;

TEST_F(Selection, RoxyAloneFollowsItsAccessAndVisibility) {
    EXPECT_EQ(Membres(51), V{4});
    EXPECT_EQ(Membres(87), V{4}) << "Roxy starts hidden";
    EXPECT_EQ(Membres(16), V{});
    O(4).Drapeaux |= kDrapeauAccesInterdit;
    EXPECT_EQ(Membres(51), V{});
    EXPECT_EQ(Membres(17), V{4}) << "the pick keeps what the user may not reach";
}

// Roxy goes into the hide and show lists by whether it is drawn, as the other
// objects do; its protection decides the protect lists only.
TEST_F(Selection, RoxyHidesAndShowsEvenWhenProtected) {
    O(4).Drapeaux |= kDrapeauProtege;
    EXPECT_EQ(Membres(87), V{4}) << "a hidden Roxy can be shown";
    EXPECT_EQ(Membres(16), V{});
    EXPECT_EQ(Membres(73), V{4});
    EXPECT_EQ(Membres(74), V{});
    EXPECT_EQ(Membres(51), V{4}) << "the colour list always takes Roxy";
    O(4).StyleObjet = static_cast<std::uint16_t>(O(4).StyleObjet & ~kStyleCache);
    EXPECT_EQ(Membres(16), V{4}) << "a drawn Roxy can be hidden";
    EXPECT_EQ(Membres(87), V{});
    O(4).Drapeaux |= kDrapeauAccesInterdit;
    EXPECT_EQ(Membres(16), V{}) << "unless the user may not reach it";
}

TEST_F(Selection, EveryKindOnAFixture) {
    const int a = Ajoute(1, 1, "A", {0, 0});                            // 9 free point
    const int b = Ajoute(1, 1, "B", {1, 0}, {}, kStyleCache);           // 10 hidden
    const int c = Ajoute(1, 9, "C", {0, 1});                            // 11 fixed point
    const int s = Ajoute(2, 47, "s", {}, {a, c});                       // 12 segment
    const int k = Ajoute(8, 74, "k", {0, 0, 1, 0.5});                   // 13 variable
    const int ci = Ajoute(5, 48, "c", {0, 0, 1});                       // 14 circle
    const int af = Ajoute(17, 96, "af", {10, 10});                      // 15 display
    O(c).Drapeaux |= kDrapeauProtege;
    O(k).Drapeaux |= kDrapeauBit4;
    O(ci).Drapeaux |= kDrapeauAccesInterdit;
    const struct {
        int genre;
        V membres;
    } cas[] = {
        {1, {1, a, b, c}},
        {3, {}},                               // the circle's access is forbidden
        {10, {1, a, b, c, s}},
        {15, {8, k}},
        {16, {a, s, af}},                      // not protected, drawn
        {17, {4, a, b, c, s, ci, af}},         // drawable, valid, forbidden ones kept
        {19, {a, b, s, k, af}},
        {54, {a, b}},                          // points but o, not protected
        {69, {a, b}},
        {71, {a, b, k}},
        {73, {c}},
        {77, {1, 2, 3, 4, 5, 6, 7, 8, a, b, c, s, k, af}},
        {78, {ci}},
        {87, {4, b}},
        {93, {}},
        {94, {}},
        {98, {k}},
        {99, {}},
        {100, {a, b, k}},
    };
    for (const auto& t : cas)
        EXPECT_EQ(Membres(t.genre), t.membres) << "kind " << t.genre;

    // An unknown kind: every reachable object and every number past the last.
    const V tout = Membres(0);
    EXPECT_EQ(tout.front(), 1);
    EXPECT_EQ(tout.back(), 255);
    EXPECT_EQ(std::count(tout.begin(), tout.end(), ci), 0);
    EXPECT_EQ(std::count(tout.begin(), tout.end(), 16), 1);

    uint8_t octets[32];
    CONSTRUITSELECTION(f.get(), 54, octets);
    EXPECT_EQ(octets[1], (1 << (a - 8)) | (1 << (b - 8)));
}

// One object of every genre that has a construction code, drawable where one is.
TEST_F(Selection, KindsByGenre) {
    std::vector<int> parGenre(23, 0);
    for (int genre = 1; genre <= 22; ++genre) {
        int code = 0;
        for (int c = 1; c <= 255 && !code; ++c)
            if (GenreCommande(std::uint8_t(c)) == genre)
                code = c;
        if (code)
            parGenre[std::size_t(genre)] = Ajoute(std::uint8_t(genre), std::uint8_t(code), "x", {0, 0, 1, 1});
    }
    const auto genresDe = [&](const V& membres) {
        V g;
        for (int i : membres)
            if (i <= f->NombreObjets)
                g.push_back(O(i).GenreObjet);
        std::sort(g.begin(), g.end());
        g.erase(std::unique(g.begin(), g.end()), g.end());
        return g;
    };
    const struct {
        int genre;
        V genres;
    } cas[] = {
        {3, {5}},  {4, {6}},   {5, {7}},         {7, {19}},    {11, {1, 4}}, {12, {1, 3}},
        {13, {1, 2, 3, 4}},    {14, {15}},       {22, {22}},   {79, {9}},    {85, {14}},
        {86, {10}}, {95, {1, 8, 9, 14, 22}},     {97, {20}},
    };
    for (const auto& c : cas) {
        V attendus;
        for (int g : c.genres)
            if (parGenre[std::size_t(g)] || g == 1 || g == 3 || g == 7 || g == 8 || g == 10 || g == 14)
                attendus.push_back(g);
        EXPECT_EQ(genresDe(Membres(c.genre)), attendus) << "kind " << c.genre;
    }
    const auto seulement = [&](int genre, V permis) {
        for (int g : genresDe(Membres(genre)))
            EXPECT_NE(std::find(permis.begin(), permis.end(), g), permis.end())
                << "kind " << genre << " holds genre " << g;
    };
    seulement(52, {2, 3, 4, 5, 6, 11, 12, 16, 19});
    seulement(53, {2, 3, 4, 16});
    seulement(65, {5, 6, 11, 12, 21});
    EXPECT_EQ(Membres(21), (V{1, 2, 3, parGenre[1]})) << "points and graduated lines";
    EXPECT_EQ(Membres(92)[0], 4) << "Roxy, not protected";
    O(parGenre[1]).CadreLimite = static_cast<std::uint8_t>(parGenre[19]);
    EXPECT_EQ(Membres(93), V{parGenre[1]});
}

TEST_F(Selection, TheStyleToolChoosesItsKind) {
    const struct {
        int outil, genre;
    } cas[] = {{16, 54}, {22, 54}, {23, 52}, {27, 92}, {30, 58}, {31, 65}, {39, 65},
               {40, 16}, {41, 87}, {0, 51}, {15, 51}};
    for (const auto& c : cas) {
        f->OutilStyle = static_cast<std::uint8_t>(c.outil);
        EXPECT_EQ(SELECTIONSELONSTYLE(f.get()), c.genre) << "tool " << c.outil;
    }
}

// The window is 400 x 300: figure unit 30 pixels, origin at pixel (200, 150).
TEST_F(Selection, APointWinsUnlessALineIsMuchNearer) {
    ASSERT_EQ(ToleranceClic(), 19);
    Ajoute(1, 1, "A", {0, 0});
    const int d = Ajoute(3, 39, "d", {0, 2.0 / 30, 1, 0});
    Prepare();
    // The point 6 pixels away counts 2.4; the line must be nearer than 0.95 of that.
    EXPECT_EQ(Clic(206, 150), d);
    SlotValeur(*f, d, 2) = 3.0 / 30;
    Prepare();
    EXPECT_EQ(Clic(206, 150), 9);
    // Nearer than a quarter of the tolerance, the point is taken at once.
    SlotValeur(*f, d, 2) = 0.5 / 30;
    Prepare();
    EXPECT_EQ(Clic(203, 150), 9);
    EXPECT_EQ(Clic(300, 50), 0);
}

TEST_F(Selection, EachFamilyIsFoundByItsOwnDistance) {
    const int a = Ajoute(1, 1, "A", {-4, 3});
    const int b = Ajoute(1, 1, "B", {-2, 3});
    const int s = Ajoute(2, 47, "s", {}, {a, b});
    const int c = Ajoute(5, 48, "c", {3, -2, 1});
    const int r = Ajoute(11, 62, "r", {-5, -4, -3, -2});
    const int h = Ajoute(4, 46, "h", {4, 3, 1, 0});
    // Centre (0, -1), radius 1.5, from 0 to 135 degrees.
    const int ar = Ajoute(6, 55, "ar", {0, -1, 1.5, 0, 135, 1.5, -1, -1.0606601718, 0.0606601718});
    Prepare();
    const struct {
        int x, y, objet;
    } cas[] = {
        {110, 60, s},      // middle of [AB], 0 pixel off
        {320, 183, c},     // on the circle's top, 2 pixels out
        {52, 240, r},      // left side of the rectangle
        {340, 62, h},      // along the half-line, 2 pixels off
        {300, 60, 0},      // behind the half-line's origin, far from it
        {200, 133, ar},    // the arc's top, 2 pixels out
        {200, 225, 0},     // the same circle's bottom lies outside the arc
    };
    for (const auto& t : cas)
        EXPECT_EQ(Clic(t.x, t.y), t.objet) << t.x << "," << t.y;
}

TEST_F(Selection, HalfPlanesCadresAndTheDisplayBand) {
    Ajoute(21, 117, "h1", {0, 0, 1, 0});
    const int h2 = Ajoute(21, 117, "h2", {0, 0, 1, 0});
    Prepare();
    EXPECT_EQ(Clic(250, 50), h2) << "the highest-numbered half-plane holding the click";
    EXPECT_EQ(Clic(250, 250), 0);

    const int k = Ajoute(19, 63, "K", {-6, -4, -5, -3});
    const int p = Ajoute(1, 1, "P", {1.5, 0});
    O(p).CadreLimite = static_cast<std::uint8_t>(k);
    Prepare();
    EXPECT_EQ(Clic(245, 150), 0) << "drawn near the cadre but outside it";

    f->HauteurZoneAffichages = 40;
    const int af = Ajoute(17, 96, "af", {10, 10}, {p});
    Prepare();
    const DessinObjet* d = Dessin(*f, af);
    ASSERT_NE(d, nullptr);
    const auto& r = d->as<DessinAffichage>();
    ASSERT_GT(r.LargeurTotale, 2);
    EXPECT_EQ(Clic(r.X + 1, r.Y + 1), af);
    EXPECT_EQ(Clic(r.X, r.Y + 1), 0) << "on the border line";
    EXPECT_EQ(Clic(390, 20), 0) << "the band offers nothing but displays";
}

TEST_F(Selection, AnInputBoxLineChoosesTheCandidates) {
    Ajoute(1, 1, "A", {0, 0});
    const int c = Ajoute(5, 48, "c", {0, 0, 1});
    Prepare();
    DescriptionDialogue d{};
    d.DerniereLigne = 1;
    d.LigneCourante = 1;
    d.LignesDialogue[1].GenreSelection = 3; // circles only
    f->DialogueFigure = &d;
    f->FenetreModale = true;
    f->ModeSelection = 1;
    EXPECT_EQ(Clic(200, 150), 0) << "the point is no candidate";
    EXPECT_EQ(Clic(230, 150), c);
    f->DialogueFigure = nullptr;
}

TEST_F(Selection, HiddenObjectsCannotBeClickedForTheShowTool) {
    Ajoute(1, 1, "A", {0, 0});
    const int b = Ajoute(1, 1, "B", {2, 0}, {}, kStyleCache);
    Prepare();
    f->FenetreModale = true;
    f->ModeSelection = 2;
    f->OutilStyle = 41;
    EXPECT_EQ(Clic(200, 150), 0);
    EXPECT_EQ(Clic(260, 150), 0) << "hidden " << b << " has no drawing";
    f->OutilStyle = 40;
    EXPECT_EQ(Clic(200, 150), 9);
}

TEST_F(Selection, TheStyleToolRestylesTheClickedObject) {
    const int a = Ajoute(1, 1, "A", {0, 0});
    const int b = Ajoute(1, 1, "B", {2, 0});
    O(b).Drapeaux |= kDrapeauProtege;
    Prepare();
    f->OutilStyle = 4;
    f->Modifiee = false;
    KormilaMessageFenetre msg{fenetre, WM_LBUTTONDOWN, 0, MAKELPARAM(200, 150), 0};
    CHANGESTYLECLIQUE(f.get(), &msg);
    EXPECT_EQ(O(a).StyleObjet & kStyleCouleur, 4);
    EXPECT_TRUE(f->Modifiee);
    msg.lParam = MAKELPARAM(260, 150);
    CHANGESTYLECLIQUE(f.get(), &msg);
    EXPECT_EQ(O(b).StyleObjet & kStyleCouleur, 0) << "protected";
}

} // namespace
} // namespace kormila
