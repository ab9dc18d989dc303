#include <cmath>
#include <numbers>
#include <vector>

#include "agitation.h"
#include "random_source.h"
#include "services_fixture.h"

namespace kormila::test {
namespace {

TEST(Agitation, LevelsBecomeStepCounts) {
    const std::pair<std::int32_t, int> cas[] = {{1, 50}, {2, 40}, {6, 20}, {7, 10}, {8, 5},
                                                {9, 4},  {10, 3}, {0, 2},  {11, 2}, {65537, 50}};
    for (auto [niveau, pas] : cas)
        EXPECT_EQ(PasDeNiveau(niveau), pas) << niveau;
}

class PasAgitation : public FigureServices {
protected:
    void SetUp() override {
        FigureServices::SetUp();
        InitialiseHasard(7);
        f->LargeurFenetre = 800;
        f->HauteurFenetre = 600;
        f->Echelle = 30;
        f->OrigineX = 400;
        f->OrigineY = 300;
        Cree(1, "A", 0, 0);
        Cree(1, "B", 4, 0);
    }
    // One step of the named object, with level and sign given.
    void Pas(std::string_view nom, std::int32_t niveau, std::int8_t sens, bool aleatoire = false) {
        NomsObjetsLibres noms;
        noms[0] = Cp(nom);
        std::int32_t niveaux[kMaxObjetsAMouvoir] = {niveau};
        std::uint8_t direction[kMaxObjetsAMouvoir] = {aleatoire};
        std::uint8_t rebond[kMaxObjetsAMouvoir] = {};
        InitialiseAgitationContinue(etat, rebond);
        etat.sens[0][0] = sens;
        Ensemble deplaces;
        PrepareUneAgitation(*f, noms, 1, niveaux, direction, deplaces, etat);
        EXPECT_TRUE(deplaces.test(std::size_t(Objet(nom))));
    }
    EtatAgitationContinue etat;
};

TEST_F(PasAgitation, SegmentTurnsBackAtItsEnd) {
    Cree(4, "[AB];M");
    SlotValeur(*f, Objet("M"), 3) = 0.99;
    Pas("M", 1, 1);
    EXPECT_NEAR(Valeur("M", 3), 0.97, 1e-12);
    EXPECT_EQ(etat.sens[0][0], -1);
}

TEST_F(PasAgitation, FreeRealMovesByItsShareOrAFixedStep) {
    Cree(115, "v", 0.05);
    SlotValeur(*f, Objet("v"), 1) = 0.05;
    Pas("v", 1, -1);
    EXPECT_NEAR(Valeur("v"), -0.25, 1e-12);
    SlotValeur(*f, Objet("v"), 1) = 10;
    Pas("v", 1, 1);
    EXPECT_NEAR(Valeur("v"), 10.2, 1e-12);
}

TEST_F(PasAgitation, DrawsThatCannotSucceedStillEnd) {
    // An interval with no width and an arc-less level: the step keeps the value.
    Cree(74, "3 3;n");
    const Real6 avant = Valeur("n", 4);
    Pas("n", 0, 1, true);
    Pas("n", -5, 1, false);
    EXPECT_EQ(Valeur("n", 4), avant);
    // A circle step with a level of 0 still moves within one turn.
    Cree(48, "Uoxy;A;2;c");
    Cree(7, "c;P");
    Pas("P", 0, 1, true);
    EXPECT_LE(std::fabs(Valeur("P", 3)), std::numbers::pi + 1e-12);
}

TEST_F(PasAgitation, APointWithNoStepLeftStopsTheWholeStep) {
    // A window of one pixel, A on it: every step leaves it, and A bounces.
    f->LargeurFenetre = 0;
    f->HauteurFenetre = 0;
    f->OrigineX = 0;
    f->OrigineY = 0;
    Cree(115, "v", 5);
    NomsObjetsLibres noms;
    noms[0] = "A";
    noms[1] = "v";
    std::int32_t niveaux[kMaxObjetsAMouvoir] = {3, 3};
    std::uint8_t direction[kMaxObjetsAMouvoir] = {};
    std::uint8_t rebond[kMaxObjetsAMouvoir] = {1, 1};
    InitialiseAgitationContinue(etat, rebond);
    Ensemble deplaces;
    Boites().clear();
    PrepareUneAgitation(*f, noms, 2, niveaux, direction, deplaces, etat);
    ASSERT_EQ(Boites().size(), 1u);
    EXPECT_EQ(Boites()[0].texte, "dans PrepareUneAgitation");
    EXPECT_EQ(Boites()[0].legende, Cp("problème"));
    EXPECT_EQ(Valeur("A"), 0);
    EXPECT_EQ(Valeur("A", 2), 0);
    // The variable after A keeps its value for this position.
    EXPECT_EQ(Valeur("v"), 5);
    EXPECT_FALSE(deplaces.test(std::size_t(Objet("v"))));
}

// One continuous position through the client's export: each row moves one free
// object with the level given and reads how far it went.
class NiveauxAgitation : public FigureServices {
protected:
    void SetUp() override {
        FigureServices::SetUp();
        InitialiseHasard(11);
        f->LargeurFenetre = 800;
        f->HauteurFenetre = 600;
        f->Echelle = 30;
        f->OrigineX = 400;
        f->OrigineY = 300;
        ASSERT_EQ(Execute({
                      "A point libre",
                      "B point libre",
                      "Objet libre A, paramètres: 0, 0",
                      "Objet libre B, paramètres: 6, 6",
                      "cd cadre de diagonale [AB]",
                      "F point libre dans le cadre cd",
                      "Objet libre F, paramètres: 0.5, 0.5",
                      "c cercle de centre A et de rayon 2 (unité Uoxy)",
                      "C point libre sur le cercle c",
                      "Objet libre C, paramètre: 0",
                      "ar demi-cercle d'origine A et d'extrémité B",
                      "R point libre sur l'arc ar",
                      "Objet libre R, paramètre: 0.5",
                      "E point libre à coordonnées entières (repère Roxy)",
                      "H point à abscisse entière sur (AB)",
                      "n entier libre",
                      "v réel libre",
                      "Objet libre v, paramètre: 10",
                      "t entier libre de [0 100]",
                      "Objet libre t, paramètre: 50",
                  }),
                  0);
        NEWPARAMETRES(&p);
        NEWRESULTAT(&r);
        p->AgitationContinue = 1;
        p->NombrePositions = 0;
        p->RebondBords[0] = 0;
    }
    void TearDown() override {
        DISPOSEPARAMETRES(&p);
        DISPOSERESULTAT(&r);
        FigureServices::TearDown();
    }
    // The values of the object before and after one position at that level.
    std::pair<std::vector<Real6>, std::vector<Real6>>
    Bouge(std::string_view nom, std::int32_t niveau, bool aleatoire = false) {
        const int i = Objet(nom);
        auto valeurs = [&] {
            std::vector<Real6> v;
            for (int k = 1; k <= f->ObjetsFigure[std::size_t(i)].NombreValeurs; ++k)
                v.push_back(ValeurObjet(*f, i, k));
            return v;
        };
        const auto avant = valeurs();
        Ecrit(p->ObjetsAMouvoir, nom);
        p->Niveaux[0] = niveau;
        p->DirectionAleatoire[0] = aleatoire;
        ANIMFIG(&*f, p, &r);
        return {avant, valeurs()};
    }
    KormilaParametres* p = nullptr;
    KormilaResultat* r = nullptr;
};

// "n;" names n alone: a final ";" adds no empty name standing for every free object.
TEST_F(NiveauxAgitation, AListEndingInItsSeparatorMovesOnlyWhatItNames) {
    const int n = Objet("n"), t = Objet("t");
    const Real6 n0 = ValeurObjet(*f, n, 1), t0 = ValeurObjet(*f, t, 4);
    Ecrit(p->ObjetsAMouvoir, "n;");
    p->Niveaux[0] = 20;
    p->DirectionAleatoire[0] = false;
    ANIMFIG(&*f, p, &r);
    EXPECT_NEAR(std::fabs(ValeurObjet(*f, n, 1) - n0), 20, 1e-9);
    EXPECT_EQ(ValeurObjet(*f, t, 4), t0);
}

TEST_F(NiveauxAgitation, CodesMovedByTheLevelUseItAsGiven) {
    struct Cas {
        const char* nom;
        std::int32_t niveau;
        int valeur;  // the value that moves
        Real6 ecart; // by this much, either way
    };
    const Cas cas[] = {
        {"n", 20, 1, 20},                          // free integer: by the level
        {"n", 0, 1, 0},                            // level 0: stays
        {"n", 65537, 1, 1},                        // only the low 16 bits count
        {"n", -3, 1, 3},                           // a negative level turns the way
        {"v", 0, 1, 5},                            // 10 moved by its share 1/2 (count 2)
        {"v", 65537, 1, 0.2},                      // level 1: a share of 1/50
        {"t", 20, 4, 0.2},                         // 20 units of [0, 100]
        {"C", 20, 3, 20 * std::numbers::pi / 180}, // 20 degrees on the circle
        {"R", 18, 3, 0.1},                         // 18 of the half-circle's 180 degrees
        {"H", 20, 3, 20},                          // integer abscissa by the level
    };
    for (const auto& c : cas) {
        ASSERT_EQ(Ligne("Objet libre v, paramètre: 10"), 0);
        const auto [avant, apres] = Bouge(c.nom, c.niveau);
        EXPECT_NEAR(std::fabs(apres[std::size_t(c.valeur - 1)] - avant[std::size_t(c.valeur - 1)]),
                    c.ecart, 1e-9)
            << c.nom << " " << c.niveau;
    }
    EXPECT_TRUE(Boites().empty());

    // Integer coordinates: one of the two moves by the level.
    const auto [e0, e1] = Bouge("E", 20);
    EXPECT_NEAR(std::fabs(e1[2] - e0[2]) + std::fabs(e1[3] - e0[3]), 20, 1e-9);

    // A point in a frame moves the level in pixels along each axis (the frame
    // is 180 pixels wide and high).
    const auto [f0, f1] = Bouge("F", 18);
    EXPECT_NEAR(std::fabs(f1[2] - f0[2]), 0.1, 1e-9);
    EXPECT_NEAR(std::fabs(f1[3] - f0[3]), 0.1, 1e-9);

    // A point of the plane: about the level in pixels, each coordinate rounded.
    const auto [a0, a1] = Bouge("A", 20);
    const Real6 pixels = std::hypot(a1[0] - a0[0], a1[1] - a0[1]) * f->Echelle;
    EXPECT_GT(pixels, 18.5);
    EXPECT_LT(pixels, 21.5);
}

TEST_F(NiveauxAgitation, DrawsNearTheValueEndAtAnyLevel) {
    // A level of 0 asks for a draw within no distance: the step ends, the
    // value kept.
    for (const char* nom : {"t", "C", "R"}) {
        const auto [avant, apres] = Bouge(nom, 0, true);
        EXPECT_EQ(avant, apres) << nom;
    }
}

} // namespace
} // namespace kormila::test
