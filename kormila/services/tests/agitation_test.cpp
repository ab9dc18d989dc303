#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "agitation.h"
#include "random_source.h"
#include "services_fixture.h"

namespace kormila::test {
namespace {

TEST(Agitation, LevelsBecomeStepCounts) {
    const std::pair<std::int32_t, int> cas[] = {{1, 50}, {2, 40}, {3, 35}, {4, 30},    {5, 25},
                                                {6, 20}, {7, 10}, {8, 5},  {9, 4},     {10, 3},
                                                {0, 2},  {11, 2}, {-1, 2}, {65537, 50}};
    for (auto [niveau, pas] : cas)
        EXPECT_EQ(PasDeNiveau(niveau), pas) << niveau;
}

TEST(Agitation, StartingSignsAndSlopesAreNeverZero) {
    const std::uint8_t rebond[kMaxObjetsAMouvoir] = {1, 0, 1};
    for (unsigned graine = 1; graine <= 20; ++graine) {
        InitialiseHasard(graine);
        EtatAgitationContinue etat;
        InitialiseAgitationContinue(etat, rebond);
        for (int j = 0; j < kMaxObjetsAMouvoir; ++j) {
            EXPECT_EQ(std::abs(etat.sens[std::size_t(j)][0]), 1);
            EXPECT_EQ(std::abs(etat.sens[std::size_t(j)][1]), 1);
            EXPECT_NE(etat.pentes[std::size_t(j)], 0);
            EXPECT_EQ(etat.rebondInitial[std::size_t(j)], rebond[j]);
        }
    }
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

// A point of the plane steps level pixels along its slope, each coordinate
// rounded to a pixel; the window's edges belong to it.
TEST_F(PasAgitation, PointInThePlaneStepsAlongItsSlope) {
    struct Cas {
        int x, y; // start, in pixels
        std::int32_t niveau;
        Real6 pente;
        std::int8_t sens;
        std::uint8_t rebond;
        int nx, ny;
        std::int8_t sensApres;
    } cas[] = {
        {400, 300, 1, 1, 1, 0, 401, 301, 1},
        {400, 300, 5, 1, 1, 0, 404, 304, 1},
        {400, 300, 5, -2, -1, 0, 398, 304, -1},
        {796, 300, 5, 1, 1, 1, 800, 304, 1}, // on the right edge: inside
        {798, 300, 5, 1, 1, 0, 802, 304, 1}, // no bouncing: leaves the window
    };
    for (const auto& c : cas) {
        SlotValeur(*f, Objet("A"), 1) = XFigure(*f, std::int16_t(c.x));
        SlotValeur(*f, Objet("A"), 2) = YFigure(*f, std::int16_t(c.y));
        NomsObjetsLibres noms;
        noms[0] = "A";
        std::int32_t niveaux[kMaxObjetsAMouvoir] = {c.niveau};
        std::uint8_t direction[kMaxObjetsAMouvoir] = {};
        std::uint8_t rebond[kMaxObjetsAMouvoir] = {c.rebond};
        InitialiseAgitationContinue(etat, rebond);
        etat.sens[0][0] = c.sens;
        etat.pentes[0] = c.pente;
        Ensemble deplaces;
        Boites().clear();
        PrepareUneAgitation(*f, noms, 1, niveaux, direction, deplaces, etat);
        EXPECT_EQ(XFenetre(*f, Valeur("A", 1)), c.nx) << c.x << " " << c.niveau;
        EXPECT_EQ(YFenetre(*f, Valeur("A", 2)), c.ny) << c.x << " " << c.niveau;
        EXPECT_EQ(etat.sens[0][0], c.sensApres) << c.x << " " << c.niveau;
        EXPECT_TRUE(Boites().empty());
    }
    // A step past the edge turns back, and the point stays in the window.
    {
        SlotValeur(*f, Objet("A"), 1) = XFigure(*f, 798);
        SlotValeur(*f, Objet("A"), 2) = YFigure(*f, 300);
        NomsObjetsLibres noms;
        noms[0] = "A";
        std::int32_t niveaux[kMaxObjetsAMouvoir] = {5};
        std::uint8_t direction[kMaxObjetsAMouvoir] = {};
        std::uint8_t rebond[kMaxObjetsAMouvoir] = {1};
        InitialiseAgitationContinue(etat, rebond);
        etat.sens[0][0] = 1;
        etat.pentes[0] = 1;
        Ensemble deplaces;
        Boites().clear();
        PrepareUneAgitation(*f, noms, 1, niveaux, direction, deplaces, etat);
        EXPECT_LT(XFenetre(*f, Valeur("A", 1)), 798);
        EXPECT_EQ(etat.sens[0][0], -1);
        EXPECT_TRUE(Boites().empty());
    }
    // A level slope still finds a step: a flat move is refused and a new
    // slope drawn, never a zero one.
    {
        SlotValeur(*f, Objet("A"), 1) = 0;
        SlotValeur(*f, Objet("A"), 2) = 0;
        Boites().clear();
        NomsObjetsLibres noms;
        noms[0] = "A";
        std::int32_t niveaux[kMaxObjetsAMouvoir] = {5};
        std::uint8_t direction[kMaxObjetsAMouvoir] = {};
        std::uint8_t rebond[kMaxObjetsAMouvoir] = {};
        InitialiseAgitationContinue(etat, rebond);
        etat.pentes[0] = 0;
        Ensemble deplaces;
        PrepareUneAgitation(*f, noms, 1, niveaux, direction, deplaces, etat);
        EXPECT_TRUE(Boites().empty());
        EXPECT_NE(YFenetre(*f, Valeur("A", 2)), 300);
    }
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

// One step of each named object, with the level, sign and flags given.
struct UnPas {
    std::int32_t niveau = 1;
    std::int8_t sens = 1;
    bool aleatoire = false;
    bool rebond = false;
};

TEST_F(NiveauxAgitation, RandomDirectionsDrawNearTheValue) {
    Cree(4, "[AB];M");
    const auto pas = [&](const char* nom, UnPas u) {
        NomsObjetsLibres noms;
        noms[0] = nom;
        std::int32_t niveaux[kMaxObjetsAMouvoir] = {u.niveau};
        std::uint8_t direction[kMaxObjetsAMouvoir] = {u.aleatoire};
        std::uint8_t rebond[kMaxObjetsAMouvoir] = {u.rebond};
        EtatAgitationContinue etat;
        InitialiseAgitationContinue(etat, rebond);
        etat.sens[0][0] = u.sens;
        Ensemble deplaces;
        PrepareUneAgitation(*f, noms, 1, niveaux, direction, deplaces, etat);
        EXPECT_EQ(etat.sens[0][0], u.sens) << nom; // a drawn sign is not kept
    };
    struct Cas {
        const char* nom;
        int valeur;
        Real6 depart;
        std::int32_t niveau;
        Real6 ecart; // the new value lies nearer than this
        bool exact;  // or exactly this far, either way
    } cas[] = {
        {"M", 3, 0.5, 1, 2.5 / 50, false},                     // segment: 2.5 / pas
        {"R", 3, 0.5, 9, 2.0 * 9 / 180, false},                // arc of 180 degrees
        {"C", 3, 0, 5, 2 * 5 * std::numbers::pi / 180, false}, // circle
        {"t", 4, 0.5, 10, 2.0 * 10 / 100, false},              // interval [0 100]
        {"v", 1, 10, 1, 0.2, true},                            // a share, either sign
        {"n", 1, 7, 3, 3, true},                               // the level, either sign
    };
    for (const auto& c : cas)
        for (int essai = 0; essai < 40; ++essai) {
            SlotValeur(*f, Objet(c.nom), c.valeur) = c.depart;
            pas(c.nom, {c.niveau, 1, true});
            const Real6 ecart = std::fabs(Valeur(c.nom, c.valeur) - c.depart);
            if (c.exact)
                EXPECT_NEAR(ecart, c.ecart, 1e-9) << c.nom;
            else
                EXPECT_LT(ecart, c.ecart) << c.nom;
        }
}

// Steps that cannot be made end and leave the value usable: a line through
// two equal points, an arc of no span, a window every try leaves.
TEST_F(NiveauxAgitation, StepsThatCannotBeMadeEnd) {
    Cree(6, "(AB);D");
    NomsObjetsLibres noms;
    std::int32_t niveaux[kMaxObjetsAMouvoir] = {1};
    std::uint8_t direction[kMaxObjetsAMouvoir] = {};
    std::uint8_t rebond[kMaxObjetsAMouvoir] = {};
    EtatAgitationContinue etat;
    Ensemble deplaces;
    const auto pas = [&](const char* nom, bool aleatoire, bool rebondit) {
        noms[0] = nom;
        direction[0] = aleatoire;
        rebond[0] = rebondit;
        InitialiseAgitationContinue(etat, rebond);
        etat.sens[0][0] = 1;
        PrepareUneAgitation(*f, noms, 1, niveaux, direction, deplaces, etat);
    };
    // The arc's span and the line's length are 0.
    const int arc = Objet("ar");
    SlotValeur(*f, arc, 5) = ValeurObjet(*f, arc, 4);
    SlotValeur(*f, Objet("D"), 3) = 0.25;
    SlotValeur(*f, Objet("B"), 1) = 0;
    SlotValeur(*f, Objet("B"), 2) = 0;
    for (bool aleatoire : {false, true})
        for (bool rebondit : {false, true}) {
            pas("R", aleatoire, rebondit);
            EXPECT_EQ(Valeur("R", 3), 0.5);
            pas("D", aleatoire, rebondit);
            EXPECT_EQ(Valeur("D", 3), 0.25);
        }

    // A window of one pixel, D on it at A, a step of 100 pixels: every try
    // leaves it.
    ASSERT_EQ(Execute({"Objet libre B, paramètres: 6, 6", "Objet libre D, paramètre: 0",
                       "Objet libre E, paramètres: 0, 0"}),
              0);
    f->Echelle = 1000;
    f->LargeurFenetre = 0;
    f->HauteurFenetre = 0;
    f->OrigineX = 0;
    f->OrigineY = 0;
    const Real6 dx = Valeur("D", 1), dy = Valeur("D", 2);
    // Ten tries, halving: then the middle of the two points.
    pas("D", false, true);
    EXPECT_EQ(Valeur("D", 3), 0.5);
    // Random directions: the tries end and the value stays.
    SlotValeur(*f, Objet("D"), 3) = 0;
    pas("D", true, true);
    EXPECT_EQ(Valeur("D", 3), 0);
    // The trials leave the point's own values as they were.
    EXPECT_EQ(Valeur("D", 1), dx);
    EXPECT_EQ(Valeur("D", 2), dy);

    // Integer coordinates: the halvings end at one unit, the last try kept.
    const Real6 ex = Valeur("E", 1), ey = Valeur("E", 2);
    niveaux[0] = 4;
    pas("E", false, true);
    EXPECT_EQ(std::fabs(Valeur("E", 3)) + std::fabs(Valeur("E", 4)), 1);
    EXPECT_EQ(Valeur("E", 1), ex);
    EXPECT_EQ(Valeur("E", 2), ey);
}

// A point in a frame: the move the other way when the frame ends, a smaller
// move when neither fits.
TEST_F(NiveauxAgitation, PointInAFrameTurnsBackOrHalvesItsMove) {
    struct Cas {
        Real6 depart;
        std::int32_t niveau; // pixels; the frame is 180 pixels wide and high
        Real6 arrivee;
        std::int8_t sensApres;
    } cas[] = {
        {0.5, 18, 0.6, 1},
        {0.95, 18, 0.85, -1},
        {0.5, 200, 0.5 + 50.0 / 180, 1}, // 200, 100 leave it both ways: 50
    };
    for (const auto& c : cas) {
        SlotValeur(*f, Objet("F"), 3) = c.depart;
        SlotValeur(*f, Objet("F"), 4) = c.depart;
        NomsObjetsLibres noms;
        noms[0] = "F";
        std::int32_t niveaux[kMaxObjetsAMouvoir] = {c.niveau};
        std::uint8_t direction[kMaxObjetsAMouvoir] = {};
        std::uint8_t rebond[kMaxObjetsAMouvoir] = {};
        EtatAgitationContinue etat;
        InitialiseAgitationContinue(etat, rebond);
        etat.sens[0] = {1, 1};
        Ensemble deplaces;
        PrepareUneAgitation(*f, noms, 1, niveaux, direction, deplaces, etat);
        for (int axe = 0; axe < 2; ++axe) {
            EXPECT_NEAR(Valeur("F", 3 + axe), c.arrivee, 1e-9) << c.depart << " " << c.niveau;
            EXPECT_EQ(etat.sens[0][std::size_t(axe)], c.sensApres) << c.depart << " " << c.niveau;
        }
    }
}

// Names, random positions, single steps and the ways to final positions, each
// row read back from the figure's values.
TEST_F(NiveauxAgitation, NamesDrawsStepsAndWaysToTargets) {
    Cree(4, "[AB];M");
    Cree(75, "0 10;w");
    Cree(6, "(AB);D");
    const std::string horloge(NomObjet(*f, 8).view());
    ASSERT_EQ(f->ObjetsFigure[8].CodeConstruction, 115);

    // Which free objects a list names: in object order, twice when named
    // twice, every one (255) for an empty list or an empty item.
    struct Liste {
        const char* noms;
        std::vector<std::string> attendus; // empty: every free object
    } listes[] = {
        {"", {}},
        {"A;;B", {}},
        {";A", {}},
        {"B;A", {"A", "B"}},
        {"A;A", {"A", "A"}},
        {"A;cd;zz;c", {"A"}}, // a frame, no object, a circle: dropped
        {"o;ox;i;A", {"A"}},  // the frame objects are never free
        {"A ; B", {"-"}},     // names are taken as written, blanks and all
        {"a", {"-"}},         // and their case
        {"zz", {"-"}},        // no free object named: none, not all
    };
    for (const auto& l : listes) {
        NomsObjetsLibres liste;
        std::uint8_t nombre = 0;
        ListeObjetsLibres(*f, Cp(l.noms), liste, nombre);
        if (l.attendus.empty()) {
            EXPECT_EQ(nombre, kTousLesObjetsLibres) << l.noms;
            continue;
        }
        if (l.attendus[0] == "-") {
            EXPECT_EQ(nombre, 0) << l.noms;
            continue;
        }
        ASSERT_EQ(nombre, l.attendus.size()) << l.noms;
        for (std::size_t k = 0; k < l.attendus.size(); ++k)
            EXPECT_EQ(liste[k], l.attendus[k]) << l.noms;
    }
    // Only the first 20 items count: a name in 21st place is not used.
    {
        std::string noms;
        for (int k = 0; k < 20; ++k)
            noms += "zz;";
        NomsObjetsLibres liste;
        std::uint8_t nombre = 9;
        ListeObjetsLibres(*f, noms + "A", liste, nombre);
        EXPECT_EQ(nombre, 0);
        // An empty 21st item is beyond them too.
        ListeObjetsLibres(*f, noms + ";A", liste, nombre);
        EXPECT_EQ(nombre, 0);
    }
    // Every other free object, the clock first; unknown names are ignored.
    {
        NomsObjetsLibres liste;
        std::uint8_t nombre = 0;
        ListeAutresObjetsLibres(*f, "A;zz;cd", liste, nombre);
        const std::vector<std::string> attendus = {horloge, "B", "F", "C", "R", "E", "H",
                                                   "n",     "v", "t", "M", "w", "D"};
        ASSERT_EQ(nombre, attendus.size());
        for (std::size_t k = 0; k < attendus.size(); ++k)
            EXPECT_EQ(liste[k], attendus[k]);
        for (int k = 0; k < 12; ++k)
            Cree(115, "x" + std::to_string(k));
        ListeAutresObjetsLibres(*f, "", liste, nombre);
        EXPECT_EQ(nombre, 20);
        EXPECT_EQ(liste[0], horloge);
        EXPECT_EQ(liste[19], "x5");
    }

    // Every free object described for random positions, with its
    // parameters' offsets and draw kinds; each draw lands in its kind's range
    // and writes only its own slots.
    struct Tirage {
        const char* nom;
        int parametres;
        std::array<std::uint8_t, 2> decalages;
        std::uint8_t genre;
        Real6 bas, haut; // the range of a draw
        bool entier;
    } tirages[] = {
        {"A", 2, {0, 1}, 1, -50, 50, false},
        {"E", 2, {2, 3}, 4, -50, 49, true},
        {"F", 2, {2, 3}, 2, 0, 1, false},
        {"M", 1, {2, 0}, 2, 0, 1, false},
        {"D", 1, {2, 0}, 1, -50, 50, false},
        {"C", 1, {2, 0}, 3, -std::numbers::pi, std::numbers::pi, false},
        {"R", 1, {2, 0}, 2, 0, 1, false},
        {"t", 1, {3, 0}, 2, 0, 1, false},
        {"w", 1, {3, 0}, 2, 0, 1, false},
        {"H", 1, {2, 0}, 4, -50, 49, true},
        {"v", 1, {0, 0}, 1, -50, 50, false},
        {"n", 1, {0, 0}, 4, -50, 49, true},
    };
    NomsObjetsLibres tous;
    DescriptionsObjetsLibres descriptions;
    std::uint8_t decrits = 0;
    DecritObjetsLibres(*f, tous, kTousLesObjetsLibres, descriptions, decrits);
    ASSERT_EQ(decrits, 20); // the clock, the 13 above, and the first 6 added
    EXPECT_EQ(descriptions[0].objet, 8);
    for (const auto& t : tirages) {
        const int i = Objet(t.nom);
        const auto* d = std::find_if(descriptions.begin(), descriptions.begin() + decrits,
                                     [&](const auto& x) { return x.objet == i; });
        ASSERT_NE(d, descriptions.begin() + decrits) << t.nom;
        EXPECT_EQ(d->nombreParametres, t.parametres) << t.nom;
        EXPECT_EQ(d->decalages[0], t.decalages[0]) << t.nom;
        if (t.parametres == 2) {
            EXPECT_EQ(d->decalages[1], t.decalages[1]) << t.nom;
        }
        EXPECT_EQ(d->genres[0], t.genre) << t.nom;
        const auto& o = f->ObjetsFigure[std::size_t(i)];
        for (int essai = 0; essai < 200; ++essai) {
            std::vector<Real6> avant;
            for (int k = 1; k <= o.NombreValeurs; ++k)
                avant.push_back(ValeurObjet(*f, i, k));
            TireValeursAleatoires(*f, descriptions, decrits);
            for (int k = 1; k <= o.NombreValeurs; ++k) {
                const Real6 v = ValeurObjet(*f, i, k);
                const bool parametre =
                    k - 1 == t.decalages[0] || (t.parametres == 2 && k - 1 == t.decalages[1]);
                if (!parametre) {
                    EXPECT_EQ(v, avant[std::size_t(k - 1)]) << t.nom << " value " << k;
                    continue;
                }
                EXPECT_GE(v, t.bas) << t.nom;
                EXPECT_LT(v, t.haut + (t.entier ? 1 : 0)) << t.nom;
                if (t.entier) {
                    EXPECT_EQ(v, std::round(v)) << t.nom;
                }
            }
        }
    }

    // One step of one object, from a value and sign set beforehand.
    ASSERT_EQ(Execute({"Objet libre A, paramètres: 0, 0", "Objet libre B, paramètres: 6, 6"}), 0);
    struct Pas {
        const char* nom;
        int valeur; // the value set and read (from 1)
        Real6 depart;
        std::int32_t niveau;
        std::int8_t sens;
        Real6 arrivee;
        std::int8_t sensApres;
    } pas[] = {
        {"v", 1, 0.05, 1, 1, 0.35, 1},  // below 0.1: a fixed 0.3
        {"v", 1, 10, 1, -1, 9.8, -1},   // a 50th of the value
        {"v", 1, -10, 1, 1, -10.2, 1},  // the share follows the value's sign
        {"M", 3, 0.99, 1, 1, 0.97, -1}, // turns back at the end
        {"M", 3, 0.01, 1, -1, 0.03, 1}, // and at the start
        {"M", 3, 0.5, 2, 1, 0.525, 1},  // level 2: 40 steps
        {"w", 4, 0.5, 1, 1, 0.52, 1},   // its fourth value
        {"t", 4, 0.5, 1, 1, 0.51, 1},   // level over the interval's width
        {"C", 3, 0, 2, 1, 2 * std::numbers::pi / 180, 1},
        {"C", 3, 3.13, 1, 1, 3.13 + std::numbers::pi / 180 - 2 * std::numbers::pi, 1},
        {"H", 3, 3, 2, 1, 5, 1},
        {"n", 1, 7, 3, -1, 4, -1},
        {"D", 3, 0, 1, 1, 5.0 / (50 * 6 * std::numbers::sqrt2), 1},
        // Past the circle's bound the step turns back; whole turns are taken off.
        {"C", 3, 9999.99, 10, 1,
         9999.99 - 10 * std::numbers::pi / 180 - 1592 * 2 * std::numbers::pi, -1},
    };
    for (const auto& c : pas) {
        SlotValeur(*f, Objet(c.nom), c.valeur) = c.depart;
        NomsObjetsLibres noms;
        noms[0] = c.nom;
        std::int32_t niveaux[kMaxObjetsAMouvoir] = {c.niveau};
        std::uint8_t direction[kMaxObjetsAMouvoir] = {};
        std::uint8_t rebond[kMaxObjetsAMouvoir] = {};
        EtatAgitationContinue etat;
        InitialiseAgitationContinue(etat, rebond);
        etat.sens[0][0] = c.sens;
        Ensemble deplaces;
        PrepareUneAgitation(*f, noms, 1, niveaux, direction, deplaces, etat);
        EXPECT_NEAR(Valeur(c.nom, c.valeur), c.arrivee, 1e-9) << c.nom << " " << c.depart;
        EXPECT_EQ(etat.sens[0][0], c.sensApres) << c.nom << " " << c.depart;
        EXPECT_EQ(deplaces.count(), 1u) << c.nom;
    }

    // With bouncing asked, a point of the plane outside the window moves
    // freely; once inside it bounces again.
    {
        NomsObjetsLibres noms;
        noms[0] = "A";
        std::int32_t niveaux[kMaxObjetsAMouvoir] = {5};
        std::uint8_t direction[kMaxObjetsAMouvoir] = {};
        std::uint8_t rebond[kMaxObjetsAMouvoir] = {1};
        EtatAgitationContinue etat;
        InitialiseAgitationContinue(etat, rebond);
        Ensemble deplaces;
        SlotValeur(*f, Objet("A"), 1) = -100;
        PrepareUneAgitation(*f, noms, 1, niveaux, direction, deplaces, etat);
        EXPECT_EQ(etat.rebond[0], 0);
        SlotValeur(*f, Objet("A"), 1) = 0;
        SlotValeur(*f, Objet("A"), 2) = 0;
        PrepareUneAgitation(*f, noms, 1, niveaux, direction, deplaces, etat);
        EXPECT_EQ(etat.rebond[0], 1);
        std::uint8_t sans[kMaxObjetsAMouvoir] = {};
        InitialiseAgitationContinue(etat, sans);
        PrepareUneAgitation(*f, noms, 1, niveaux, direction, deplaces, etat);
        EXPECT_EQ(etat.rebond[0], 0);
        SlotValeur(*f, Objet("A"), 1) = 0;
        SlotValeur(*f, Objet("A"), 2) = 0;
    }

    // The ways to final positions: n positions from the value to the
    // target, angles turned the way asked, integers a unit or more at a time.
    ASSERT_EQ(Execute({"P point libre", "Objet libre P, paramètres: 3, 4", "Q point libre",
                       "Objet libre Q, paramètres: 0, -2", "Q2 point libre",
                       "Objet libre Q2, paramètres: 0, 2", "Q3 point libre",
                       "Objet libre Q3, paramètres: 1.0806046117, 1.6829419696", "k réel libre",
                       "Objet libre k, paramètre: 7"}),
              0);
    struct Vers {
        const char* nom;
        int valeur;
        Real6 depart;
        const char* cible;
        int n;
        std::uint8_t sensDirect;
        bool acceptee;
        std::vector<Real6> positions; // of the first parameter
    } vers[] = {
        {"A", 1, 0, "P", 4, 0, true, {0.75, 1.5, 2.25, 3}},
        {"v", 1, 0, "k", 5, 0, true, {1.4, 2.8, 4.2, 5.6, 7}},
        {"v", 1, 1, "2*3;9", 2, 0, true, {3.5, 6}},
        {"w", 4, 0, "5", 2, 0, true, {0.25, 0.5}},
        {"n", 1, 3, "7", 50, 0, true, {4, 5, 6, 7}},
        {"n", 1, 0, "2.6", 50, 0, true, {1, 2, 3}},
        {"n", 1, 5, "5", 50, 0, true, {}},
        {"n", 1, 0, "7", 5, 0, true, {1, 2, 3, 4, 7}},        // a unit of 7 div 5, then 7
        {"n", 1, 10, "-13", 5, 0, true, {6, 2, -2, -6, -13}}, // towards a lower target
        {"n", 1, 0, "7", 0, 0, true, {}},                     // no positions asked
        {"C",
         3,
         0,
         "Q",
         3,
         1,
         true,
         {std::numbers::pi / 2, std::numbers::pi, 1.5 * std::numbers::pi}},
        {"C",
         3,
         0,
         "Q2",
         3,
         0,
         true,
         {-std::numbers::pi / 2, -std::numbers::pi, -1.5 * std::numbers::pi}},
        {"C", 3, 0, "Q3", 2, 1, true, {0.5, 1}},
        {"v", 1, 0, "k", 0, 0, true, {}},    // no positions asked
        {"A", 1, 0, "c", 4, 0, false, {}},   // a circle is no point
        {"n", 1, 0, "abc", 4, 0, false, {}}, // neither a number nor an expression
    };
    for (const auto& c : vers) {
        SlotValeur(*f, Objet(c.nom), c.valeur) = c.depart;
        NomsObjetsLibres noms, cibles;
        noms[0] = c.nom;
        cibles[0] = Cp(c.cible);
        const std::uint8_t sensDirect[kMaxObjetsAMouvoir] = {c.sensDirect};
        std::uint8_t delai = 77;
        ASSERT_EQ(DecritObjetsLibresVersCibles(*f, noms, 1, cibles, c.n, sensDirect, 0,
                                               descriptions, decrits, delai),
                  c.acceptee)
            << c.nom << " " << c.cible;
        EXPECT_EQ(delai, 77);
        if (!c.acceptee) {
            EXPECT_EQ(decrits, 0);
            continue;
        }
        ASSERT_EQ(decrits, 1);
        const auto& d = descriptions[0];
        ASSERT_EQ(d.genres[0], c.positions.size()) << c.nom << " " << c.cible;
        for (std::size_t k = 0; k < c.positions.size(); ++k)
            EXPECT_NEAR(d.positions[0][k], c.positions[k], 1e-6) << c.nom << " " << c.cible << k;
        if (d.nombreParametres == 2) {
            ASSERT_EQ(d.genres[1], c.positions.size());
            EXPECT_NEAR(d.positions[1][0], 1, 1e-9);
            EXPECT_NEAR(d.positions[1][c.positions.size() - 1], 4, 1e-9);
        }
    }
    // Describes the ways of the objects named to the targets paired with them,
    // in n positions at the speed given, none turned the direct way.
    const auto versCibles = [&](std::initializer_list<std::pair<const char*, const char*>> paires,
                                int n, int vitesse, std::uint8_t& delai) {
        NomsObjetsLibres noms, cibles;
        int k = 0;
        for (const auto& [nom, cible] : paires) {
            noms[std::size_t(k)] = nom;
            cibles[std::size_t(k++)] = cible;
        }
        const std::uint8_t sensDirect[kMaxObjetsAMouvoir] = {};
        return DecritObjetsLibresVersCibles(*f, noms, std::uint8_t(k), cibles, n, sensDirect,
                                            vitesse, descriptions, decrits, delai);
    };
    // More than 50 positions asked: 50, the last on the target.
    {
        SlotValeur(*f, Objet("v"), 1) = 0;
        std::uint8_t delai = 0;
        ASSERT_TRUE(versCibles({{"v", "k"}}, 200, 0, delai));
        EXPECT_EQ(descriptions[0].genres[0], 50);
        EXPECT_NEAR(descriptions[0].positions[0][0], 0.14, 1e-9);
        EXPECT_NEAR(descriptions[0].positions[0][49], 7, 1e-9);
    }
    // A speed sets the pause for a single moving point, and only for a point.
    struct Vitesse {
        const char* nom;
        const char* cible;
        bool pause;
    } vitesses[] = {{"A", "P", true}, {"M", "A", true}, {"n", "3", false}, {"E", "P", false}};
    for (const auto& c : vitesses) {
        std::uint8_t delai = 77;
        ASSERT_TRUE(versCibles({{c.nom, c.cible}}, 10, 1000, delai)) << c.nom;
        EXPECT_EQ(delai != 77, c.pause) << c.nom;
    }
    // A target that cannot be used stops the description there: the objects
    // before it stay described.
    {
        std::uint8_t delai = 77;
        // 20 is beyond w's interval.
        EXPECT_FALSE(versCibles({{"A", "P"}, {"w", "20"}}, 10, 0, delai));
        EXPECT_EQ(decrits, 1);
        EXPECT_EQ(descriptions[0].objet, Objet("A"));
    }
    // Two objects moved: no pause from the speed.
    {
        std::uint8_t delai = 77;
        ASSERT_TRUE(versCibles({{"A", "P"}, {"B", "P"}}, 10, 1000, delai));
        EXPECT_EQ(decrits, 2);
        EXPECT_EQ(delai, 77);
    }
}

} // namespace
} // namespace kormila::test
