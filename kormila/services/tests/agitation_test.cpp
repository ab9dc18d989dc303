#include <cmath>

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

} // namespace
} // namespace kormila::test
