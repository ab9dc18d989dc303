/*
 * Tests the animation entry points (ANIMFIG, ANIMFIGJQFI, ATTEINTPOSITION, STOCKE) and the pause
 * helpers (TEMPORISATION, PauseSelonVitesse) on small figures. Each test fills the client's
 * parameter record: the objects to move, the final positions, the number of positions, the pause
 * and the per-place flags. It then calls an entry point and reads back the figure's values, the
 * result record's stored state and the message boxes raised. ANIMFIG stores the starting state
 * before moving, and ATTEINTPOSITION returns to the stored state and stores where it came from, so
 * calling it twice goes there and back. Pauses run on a host::VirtualClock installed through
 * win16::SetClock, so elapsed milliseconds compare exactly. Each test that installs one removes it
 * afterwards. InitialiseHasard seeds the random moves so each run draws the same positions.
 */
#include <cmath>
#include <cstring>
#include <functional>
#include <tuple>
#include <memory>
#include <numbers>

#include "agitation.h"
#include "computation.h"
#include "host/clock.h"
#include "random_source.h"
#include "services_fixture.h"
#include "win16/module.h"

namespace kormila::test {
namespace {

class Animation : public FigureServices {
protected:
    // The random source is seeded before the objects are created, so every random agitation in
    // these tests is repeatable.
    void SetUp() override {
        FigureServices::SetUp();
        InitialiseHasard(3);
        Cree(1, "A", 1, 1);
        Cree(1, "B", 4, 0);
        Cree(18, "[AB];I");
        // Fresh client records for each test; TearDown releases them before the base fixture tears
        // the figure down.
        NEWPARAMETRES(&p);
        NEWRESULTAT(&r);
    }
    void TearDown() override {
        DISPOSEPARAMETRES(&p);
        DISPOSERESULTAT(&r);
        FigureServices::TearDown();
    }
    KormilaParametres* p = nullptr;
    KormilaResultat* r = nullptr;
};

// ANIMFIG moves A and stores its start, and each ATTEINTPOSITION swaps the current state with the
// stored one.
TEST_F(Animation, BackToTheStartAndForthAgain) {
    Ecrit(p->ObjetsAMouvoir, "A");
    ANIMFIG(&*f, p, &r);
    const Real6 xFin = Valeur("A"), yFin = Valeur("A", 2);
    // A was at x = 1, so a random move that left it at 1 would make the later checks meaningless.
    EXPECT_NE(xFin, 1);
    EXPECT_NEAR(Valeur("I"), (xFin + 4) / 2, 1e-9); // the midpoint followed
    ATTEINTPOSITION(&*f, p, &r);
    EXPECT_EQ(Valeur("A"), 1);
    EXPECT_EQ(Valeur("A", 2), 1);
    EXPECT_NEAR(Valeur("I"), 2.5, 1e-9);
    // The second call reaches the state stored by the first one, the end of the animation.
    ATTEINTPOSITION(&*f, p, &r);
    EXPECT_EQ(Valeur("A"), xFin);
    EXPECT_EQ(Valeur("A", 2), yFin);
}

TEST_F(Animation, StoredStatesOfAnySizeAreReachedSafely) {
    // A state stored by STOCKE (every value of A, I and the origin) is turned
    // into A's parameters alone; 255 intermediate positions need no table.
    STOCKE(&*f, Compte("o;A;I"), &r);
    SlotValeur(*f, Objet("A"), 1) = 7;
    CalculeObjet(*f, Objet("I"));
    // Clearing RienStocke marks the record as holding a store, so ATTEINTPOSITION acts on it.
    r->RienStocke = 0;
    p->Redessiner = 1;
    // 255 is the largest count the byte field can hold.
    p->NombrePositions = 255;
    ATTEINTPOSITION(&*f, p, &r);
    EXPECT_NEAR(Valeur("A"), 1, 1e-9);
    EXPECT_NEAR(Valeur("I"), 2.5, 1e-9);
    // No position: nothing moves, the current place is stored.
    p->NombrePositions = 0;
    SlotValeur(*f, Objet("A"), 1) = 3;
    // With zero positions A stays at 3, and that place is what gets stored in the first slot.
    ATTEINTPOSITION(&*f, p, &r);
    EXPECT_EQ(Valeur("A"), 3);
    const Real6 garde = r->ValeursStockees[0];
    EXPECT_EQ(garde, 3);
}

// A store of every value of the clock and of a point is turned into their
// parameters: the clock (object 8) is a free real like any other.
TEST_F(Animation, StoredClockIsReachedLikeAnyFreeReal) {
    const Real6 heure = ValeurObjet1(*f, 8);
    // The store names the origin, the clock and A, three objects in all.
    STOCKE(&*f, Compte("o;time;A"), &r);
    ASSERT_EQ(r->NombreObjetsStockes, 3);
    SlotValeur(*f, 8, 1) = heure + 5;
    SlotValeur(*f, Objet("A"), 1) = 7;
    r->RienStocke = 0;
    // The clock and A both return to their stored values, and the values they held (heure + 5 for
    // the clock) are stored in their place.
    ATTEINTPOSITION(&*f, p, &r);
    EXPECT_EQ(ValeurObjet1(*f, 8), heure);
    EXPECT_EQ(Valeur("A"), 1);
    // Of the three objects stored, only the two with parameters stay listed after the call.
    EXPECT_EQ(r->NombreObjetsStockes, 2); // o has no parameter
    const Real6 avant = r->ValeursStockees[0];
    EXPECT_EQ(avant, heure + 5);
}

// ANIMFIGJQFI moves to named final positions, caps the number of positions at 50 and shows a box
// for each refusal.
TEST_F(Animation, FinalPositionsInAtMostFiftySteps) {
    Ecrit(p->ObjetsAMouvoir, "A");
    Ecrit(p->PositionsFinales, "B");
    // 200 positions asked are lowered to 50, and the record keeps the lowered count.
    p->NombrePositions = 200;
    ANIMFIGJQFI(&*f, p, &r);
    EXPECT_EQ(r->ResultatTest, 1);
    EXPECT_EQ(p->NombrePositions, 50);
    EXPECT_NEAR(Valeur("A"), 4, 1e-9);
    EXPECT_NEAR(Valeur("A", 2), 0, 1e-9);
    EXPECT_NEAR(Valeur("I"), 4, 1e-9);
    // And back where it started.
    ATTEINTPOSITION(&*f, p, &r);
    EXPECT_NEAR(Valeur("A"), 1, 1e-9);

    // Two refusals: no object named against one final position, and a final position naming no
    // object of the figure.
    const std::pair<const char*, const char*> refus[] = {{"", "B"}, {"A", "Z"}};
    for (auto [objets, cibles] : refus) {
        // Boxes are cleared before each call so that exactly one refusal box can be counted.
        Boites().clear();
        Ecrit(p->ObjetsAMouvoir, objets);
        Ecrit(p->PositionsFinales, cibles);
        ANIMFIGJQFI(&*f, p, &r);
        EXPECT_EQ(r->ResultatTest, 0) << objets;
        ASSERT_EQ(Boites().size(), 1u);
        EXPECT_EQ(Boites().back().legende, "Animation impossible");
    }
    Ecrit(p->ObjetsAMouvoir, "A");
    Ecrit(p->PositionsFinales, "B");
    // With a valid list, zero intermediate positions is refused with its own message.
    p->NombrePositions = 0;
    Boites().clear();
    ANIMFIGJQFI(&*f, p, &r);
    EXPECT_EQ(r->ResultatTest, 0);
    ASSERT_FALSE(Boites().empty());
    EXPECT_EQ(Boites().back().texte,
              Cp("Le nombre de positions intermédiaires doit être entre 0, exclu, et 255."));
}

TEST_F(Animation, EveryObjectMovedBouncesAsTheFirstOneAsks) {
    // Every free object moves with the first one's settings, whatever the
    // client left in the other places.
    f->LargeurFenetre = 800;
    f->HauteurFenetre = 600;
    f->Echelle = 30;
    f->OrigineX = 400;
    f->OrigineY = 300;
    p->AgitationContinue = 1;
    p->NombrePositions = 255;
    // Place 0 asks level 10 and no random direction; the differing values in place 1 are expected
    // to be overwritten.
    p->Niveaux[0] = 10;
    p->Niveaux[1] = 1;
    p->RebondBords[1] = 0;
    p->DirectionAleatoire[0] = 0;
    p->DirectionAleatoire[1] = 1;
    ANIMFIG(&*f, p, &r);
    // Both points, moved with the first place's settings, must end inside the window after 255
    // continuous positions.
    for (auto nom : {"A", "B"}) {
        const int x = XFenetre(*f, Valeur(nom)), y = YFenetre(*f, Valeur(nom, 2));
        EXPECT_TRUE(x >= 0 && x <= 800 && y >= 0 && y <= 600) << nom << " " << x << " " << y;
    }
    // The settings stay copied in the client's record, the bounce flags too.
    EXPECT_EQ(p->RebondBords[1], 1);
    EXPECT_EQ(p->RebondBords[2], 1);
    EXPECT_EQ(p->DirectionAleatoire[1], 0);
    // The level is copied into a local before comparing, as the other tests here also do with
    // Niveaux.
    const std::int32_t niveau = p->Niveaux[1];
    EXPECT_EQ(niveau, 10);
}

// The flags copied from the first object are not the ones that say whether a
// point coming into the window is held there: those are the client's own. A
// (second in the list, after the clock) starts outside with its own flag off:
// once it came in, nothing sets its flag again.
TEST_F(Animation, APointComingInIsHeldOnlyByItsOwnBounceFlag) {
    f->LargeurFenetre = 800;
    f->HauteurFenetre = 600;
    f->Echelle = 30;
    f->OrigineX = 400;
    f->OrigineY = 300;
    int entres = 0;
    // Twenty seeds are tried because whether A comes into the window depends on the random
    // direction drawn.
    for (int essai = 0; essai < 20; ++essai) {
        InitialiseHasard(std::uint32_t(100 + essai));
        // With origin 400 and 30 pixels a unit, x = -13.6 maps to 400 + 30 × (-13.6) = -8 pixels.
        SlotValeur(*f, Objet("A"), 1) = -13.6; // 8 pixels left of the window
        SlotValeur(*f, Objet("A"), 2) = 0;
        // An empty list with B fixed moves every other free object, the clock and A among them.
        Ecrit(p->ObjetsAMouvoir, "");
        Ecrit(p->ObjetsFixes, "B");
        p->AgitationContinue = 1;
        p->NombrePositions = 40;
        p->Niveaux[0] = 10;
        p->DirectionAleatoire[0] = 0;
        // Place 0 (the clock) asks for bounces and place 1 (A) does not; place 0's settings go to
        // the others, but the bounce flag checked below stays A's own.
        p->RebondBords[0] = 1;
        p->RebondBords[1] = 0;
        bool dedans = false;
        // Up to six animations of 40 positions each, stopping once A's pixel x is no longer
        // negative.
        for (int k = 0; k < 6 && !dedans; ++k) {
            ANIMFIG(&*f, p, &r);
            dedans = XFenetre(*f, Valeur("A")) >= 0;
        }
        entres += dedans;
        // However A moved, the call never turns A's bounce flag on.
        EXPECT_EQ(p->RebondBords[1], 0) << "trial " << essai;
    }
    // At least one of the twenty seeds must bring A in, or the test above would have proved
    // nothing.
    EXPECT_GT(entres, 0) << "A never came in: nothing was shown";
}

TEST_F(Animation, TwentyFinalPositionsMayEndWithASeparator) {
    std::string objets, cibles;
    for (int k = 1; k <= 20; ++k) {
        const std::string nom = "v" + std::to_string(k);
        // Twenty objects of code 115 named v1 to v20, each created with value 0.
        Cree(115, nom, 0);
        objets += (k > 1 ? ";" : "") + nom;
        // Each target is followed by ";", so the last one leaves an empty item after the
        // twentieth.
        cibles += std::to_string(k) + ";";
    }
    // The split stops at twenty: the empty item after them is not read.
    Ecrit(p->ObjetsAMouvoir, objets);
    Ecrit(p->PositionsFinales, cibles);
    ANIMFIGJQFI(&*f, p, &r);
    EXPECT_EQ(r->ResultatTest, 1);
    EXPECT_TRUE(Boites().empty());
    // v1 goes to 1 and v20 to 20, so the targets are matched in order.
    EXPECT_NEAR(Valeur("v1"), 1, 1e-9);
    EXPECT_NEAR(Valeur("v20"), 20, 1e-9);
}

// PauseSelonVitesse gives the pause in hundredths of a second per position, from a distance or an
// angle, the number of positions and a speed.
TEST(PauseSelonVitesse, SpreadsTheWayOverThePositionsAtTheSpeed) {
    struct Cas {
        Real6 distance;
        bool angle;
        int n;
        Real6 vitesse;
        int pause;
    };
    const Cas cas[] = {
        {100, false, 10, 100, 10},             // 100 px at 100 px/s in 10 steps
        {-100, false, 10, -100, 10},           // the sizes count, not their signs
        {std::numbers::pi, true, 18, 10, 100}, // half a turn at 10 degrees a second
        {1000, false, 1, 1, 255},              // at most 255
        {100, false, 10, 0, 0},                // no speed, no n: no pause
        {100, false, 0, 100, 0},
    };
    for (const auto& c : cas)
        EXPECT_EQ(PauseSelonVitesse(c.distance, c.angle, c.n, c.vitesse), c.pause)
            << c.distance << " " << c.n << " " << c.vitesse;
}

TEST_F(Animation, ASinglePointMovesAtTheSpeedAsked) {
    host::VirtualClock horloge(0);
    win16::SetClock(&horloge);
    const Real6 pixels =
        std::hypot(XFenetre(*f, 4) - XFenetre(*f, 1), YFenetre(*f, 0) - YFenetre(*f, 1));
    Ecrit(p->ObjetsAMouvoir, "A");
    Ecrit(p->PositionsFinales, "B");
    p->NombrePositions = 50;
    p->Delai = 7;
    // A speed equal to that length means one second for the whole way, so each of 50 positions
    // gets 100 / 50 = 2 hundredths.
    p->Vitesse = pixels; // the whole way in one second
    ANIMFIGJQFI(&*f, p, &r);
    // The computed pause replaces the client's 7.
    EXPECT_EQ(p->Delai, 2);
    // 50 pauses of 2 hundredths, 20 ms each, are 1000 ms on the virtual clock.
    EXPECT_EQ(horloge.now_ms(), 50u * 20u);
    EXPECT_NEAR(Valeur("A"), 4, 1e-9);
    win16::SetClock(nullptr);
}

// TEMPORISATION waits the low byte of its argument, in hundredths of a second.
TEST(Temporisation, WaitsTheLowByteInHundredths) {
    host::VirtualClock horloge(1000);
    win16::SetClock(&horloge);
    TEMPORISATION(300);
    // 300 has low byte 300 - 256 = 44, which is 440 ms, and 1000 + 440 = 1440.
    EXPECT_EQ(horloge.now_ms(), 1440u);
    // A zero argument takes no time.
    TEMPORISATION(0);
    EXPECT_EQ(horloge.now_ms(), 1440u);
    win16::SetClock(nullptr);
}


// The four exports as a client calls them, row by row, on a figure of a free
// point A (0, 0), M on the segment [EF] at 0.25, N at an integer abscissa on
// (EU) at 0, the free real k at 1, the fixed points P (5, 0) and Q (7, 0) and
// the midpoint I of [AP]; the pauses are read on a virtual clock.
class AnimationEnDetail : public ServicesEnDetail {
protected:
    // Every test, and every row of the table test, starts from Depart.
    void SetUp() override {
        ServicesEnDetail::SetUp();
        // Depart runs ASSERT_EQ, so a failed build of the figure only returns from Depart and not
        // from SetUp.
        Depart();
    }
    void TearDown() override {
        DISPOSEPARAMETRES(&p);
        DISPOSERESULTAT(&r);
        ServicesEnDetail::TearDown();
    }
    // A fresh figure, fresh records and the clock at 0.
    void Depart() {
        // A fixed seed makes the random positions of each row repeatable.
        InitialiseHasard(9);
        InitialiseFigure(*f);
        ASSERT_EQ(Execute({"E point de coordonnées (0,0) dans le repère Roxy",
                           "F point de coordonnées (4,0) dans le repère Roxy",
                           "U point de coordonnées (1,0) dans le repère Roxy",
                           "P point de coordonnées (5,0) dans le repère Roxy",
                           "Q point de coordonnées (7,0) dans le repère Roxy",
                           "A point libre", "Objet libre A, paramètres: 0, 0",
                           "M point libre sur le segment [EF]", "Objet libre M, paramètre: 0.25",
                           "N point à abscisse entière sur (EU)", "Objet libre N, paramètre: 0",
                           "k réel libre", "Objet libre k, paramètre: 1",
                           "I milieu du segment [AP]"}),
                  0);
        // The records are released and made again, so rows that reuse Depart start from default
        // parameters and an empty store.
        DISPOSEPARAMETRES(&p);
        DISPOSERESULTAT(&r);
        NEWPARAMETRES(&p);
        NEWRESULTAT(&r);
        // The clock is reset to 0, so each row's elapsed time is read directly from now_ms.
        horloge = host::VirtualClock(0);
        Boites().clear();
    }
    // Checks a refusal: no result, exactly one box with the given text and the animation caption.
    void Refus(const char* texte) {
        EXPECT_EQ(r->ResultatTest, 0);
        ASSERT_EQ(Boites().size(), 1u);
        EXPECT_EQ(Boites()[0].texte, Cp(texte));
        EXPECT_EQ(Boites()[0].legende, "Animation impossible");
    }
};

TEST_F(AnimationEnDetail, EachRowAsTheClientSeesIt) {
    const char* const kCompte = "Nombre d'objets libres différent du nombre de positions finales.";
    const char* const kIncompatible = "Position finale incompatible avec le type d'objet libre.";
    // Each row pairs a name, shown by SCOPED_TRACE on failure, with the calls and checks it runs.
    const struct {
        const char* cas;
        std::function<void()> lance;
    } lignes[] = {
        {"no position asked still makes one",
         [&] {
             SlotValeur(*f, Objet("k"), 1) = 10;
             Ecrit(p->ObjetsAMouvoir, "k");
             p->AgitationContinue = 1;
             p->DirectionAleatoire[0] = 0;
             // Even with zero positions the continuous agitation makes one step: 10 changes by 2
             // percent, 0.2.
             p->NombrePositions = 0;
             ANIMFIG(&*f, p, &r);
             EXPECT_NEAR(std::fabs(Valeur("k") - 10), 0.2, 1e-12);
         }},
        {"a pause after each position",
         [&] {
             Ecrit(p->ObjetsAMouvoir, "A");
             p->NombrePositions = 5;
             p->Delai = 10;
             ANIMFIG(&*f, p, &r);
             // 5 positions with 10 hundredths after each, 100 ms each, are 500 ms.
             EXPECT_EQ(horloge.now_ms(), 500u);
             p->Delai = 0;
             // A zero pause adds nothing to the clock.
             ANIMFIG(&*f, p, &r);
             EXPECT_EQ(horloge.now_ms(), 500u);
         }},
        {"the start is stored, the objects stay where they went",
         [&] {
             Ecrit(p->ObjetsAMouvoir, "A;M");
             p->Redessiner = 0;
             ANIMFIG(&*f, p, &r);
             // The start is stored: A's two coordinates, then M's parameter on [EF].
             EXPECT_EQ(Stockes(), De({"A", "M"}));
             EXPECT_EQ(r->NombreObjetsStockes, 2);
             EXPECT_EQ(Stockees(), (std::vector<Real6>{0, 0, 0.25}));
             EXPECT_EQ(r->StockageComplet, 0);
             // After ANIMFIG, RienStocke is 1 and StockageComplet is 0.
             EXPECT_EQ(r->RienStocke, 1);
             EXPECT_NE(Valeur("A"), 0);
             EXPECT_NE(Valeur("M", 3), 0.25);
             // M moved but stays on the segment, its parameter within [0, 1].
             EXPECT_TRUE(Valeur("M", 3) >= 0 && Valeur("M", 3) <= 1);
             EXPECT_NEAR(Valeur("I"), (Valeur("A") + 5) / 2, 1e-9);
         }},
        {"every other free object, with the first one's settings",
         [&] {
             // ObjetsFixes names k, so every other free object moves, k does not.
             Ecrit(p->ObjetsFixes, "k");
             p->Niveaux[0] = 3;
             p->DirectionAleatoire[0] = 0;
             p->RebondBords[0] = 0;
             // Places 1 to 19 hold values that differ from place 0, so any copy shows.
             for (int j = 1; j < 20; ++j) {
                 p->Niveaux[j] = 7;
                 p->DirectionAleatoire[j] = 1;
                 p->RebondBords[j] = 1;
             }
             ANIMFIG(&*f, p, &r);
             EXPECT_EQ(Valeur("k"), 1);
             EXPECT_NE(Valeur("A"), 0);
             // time, A, M and N are listed: places 2 to 4 took the first one's settings.
             for (int j = 1; j < 4; ++j) {
                 const std::int32_t niveau = p->Niveaux[j];
                 EXPECT_EQ(niveau, 3) << j;
                 EXPECT_EQ(p->DirectionAleatoire[j], 0) << j;
                 EXPECT_EQ(p->RebondBords[j], 0) << j;
             }
             // Place 4 has no listed object and keeps the 7 written above.
             const std::int32_t cinquieme = p->Niveaux[4];
             EXPECT_EQ(cinquieme, 7);
         }},
        {"a list naming no free object moves nothing",
         [&] {
             // P is a fixed point, not free, so nothing moves and nothing is stored.
             Ecrit(p->ObjetsAMouvoir, "P");
             ANIMFIG(&*f, p, &r);
             EXPECT_EQ(Valeur("A"), 0);
             EXPECT_EQ(r->NombreObjetsStockes, 0);
             EXPECT_EQ(r->RienStocke, 1);
             // An unknown name is treated the same way, and ATTEINTPOSITION then raises no box
             // either.
             Ecrit(p->ObjetsAMouvoir, "zz");
             ANIMFIG(&*f, p, &r);
             ATTEINTPOSITION(&*f, p, &r);
             EXPECT_TRUE(Boites().empty());
         }},
        {"a list naming no free object keeps the stored state",
         [&] {
             Ecrit(p->ObjetsAMouvoir, "A");
             ANIMFIG(&*f, p, &r);
             const auto avant = Stockees();
             // An ANIMFIG that moves nothing leaves the previous store of A untouched.
             Ecrit(p->ObjetsAMouvoir, "P");
             ANIMFIG(&*f, p, &r);
             EXPECT_EQ(Stockes(), De({"A"}));
             EXPECT_EQ(Stockees(), avant);
         }},
        {"an agitation flag other than 0 or 1 moves continuously and ends",
         [&] {
             SlotValeur(*f, Objet("k"), 1) = 10;
             Ecrit(p->ObjetsAMouvoir, "k");
             // Flag 2 is neither 0 nor 1, yet it moves continuously for the five positions and
             // pauses after each.
             p->AgitationContinue = 2;
             p->DirectionAleatoire[0] = 0;
             p->NombrePositions = 5;
             p->Delai = 10;
             // ResultatTest is set to 7 beforehand to prove ANIMFIG writes no result.
             r->ResultatTest = 7;
             ANIMFIG(&*f, p, &r);
             EXPECT_EQ(horloge.now_ms(), 500u);
             const Real6 k = Valeur("k");
             // Each continuous step multiplies k by 1.02 or 0.98, one direction for all five
             // steps: 10 × 1.02^5 or 10 × 0.98^5.
             EXPECT_TRUE(std::fabs(k - 10 * std::pow(1.02, 5)) < 1e-9 ||
                         std::fabs(k - 10 * std::pow(0.98, 5)) < 1e-9)
                 << k;
             EXPECT_EQ(r->ResultatTest, 7) << "ANIMFIG gives no result";
         }},
        {"a continuous step",
         [&] {
             Ecrit(p->ObjetsAMouvoir, "M");
             p->AgitationContinue = 1;
             p->DirectionAleatoire[0] = 0;
             p->NombrePositions = 1;
             ANIMFIG(&*f, p, &r);
             // A point on a segment steps its parameter by 0.02, so 0.25 becomes 0.27 or 0.23.
             EXPECT_NEAR(std::fabs(Valeur("M", 3) - 0.25), 0.02, 1e-12);
         }},
        {"a point with no step left ends its position only",
         [&] {
             // A window of zero size leaves a point no room to step, and each of the 3 positions
             // raises its own box.
             f->LargeurFenetre = 0;
             f->HauteurFenetre = 0;
             f->OrigineX = 0;
             f->OrigineY = 0;
             Ecrit(p->ObjetsAMouvoir, "A");
             p->AgitationContinue = 1;
             p->NombrePositions = 3;
             ANIMFIG(&*f, p, &r);
             ASSERT_EQ(Boites().size(), 3u);
             EXPECT_EQ(Boites()[2].texte, "dans PrepareUneAgitation");
             EXPECT_EQ(Boites()[2].legende, Cp("problème"));
         }},
        {"51 intermediate positions become 50, 50 stay",
         [&] {
             Ecrit(p->ObjetsAMouvoir, "A");
             Ecrit(p->PositionsFinales, "P");
             // 51 is lowered to 50, and 50 is left as it is; both calls succeed.
             for (int n : {51, 50}) {
                 // NombrePositions is a byte, hence the cast.
                 p->NombrePositions = std::uint8_t(n);
                 ANIMFIGJQFI(&*f, p, &r);
                 EXPECT_EQ(p->NombrePositions, 50);
                 EXPECT_EQ(r->ResultatTest, 1);
             }
         }},
        {"no intermediate position is refused",
         [&] {
             Ecrit(p->ObjetsAMouvoir, "A");
             Ecrit(p->PositionsFinales, "P");
             p->NombrePositions = 0;
             ANIMFIGJQFI(&*f, p, &r);
             // The refusal leaves A where it was.
             Refus("Le nombre de positions intermédiaires doit être entre 0, exclu, et 255.");
             EXPECT_EQ(Valeur("A"), 0);
         }},
        {"no object named is refused, whatever the final positions",
         [&] {
             // No object is named, so the count of free objects (0) differs from the one final
             // position.
             Ecrit(p->PositionsFinales, "P");
             ANIMFIGJQFI(&*f, p, &r);
             Refus(kCompte);
         }},
        {"more objects than final positions",
         [&] {
             Ecrit(p->ObjetsAMouvoir, "A;M");
             Ecrit(p->PositionsFinales, "P");
             ANIMFIGJQFI(&*f, p, &r);
             Refus(kCompte);
         }},
        {"a name that is no free object is not counted; an empty final position is no count",
         [&] {
             for (auto [objets, cibles] : {std::pair{"A;I", "P;Q"}, {"A", ""}, {"A", "P;"}}) {
                 Boites().clear();
                 Ecrit(p->ObjetsAMouvoir, objets);
                 Ecrit(p->PositionsFinales, cibles);
                 ANIMFIGJQFI(&*f, p, &r);
                 Refus(kCompte);
                 EXPECT_EQ(Valeur("A"), 0);
             }
         }},
        {"an empty item is no count",
         [&] {
             // The empty item between A and M changes the count, so two targets no longer match.
             Ecrit(p->ObjetsAMouvoir, "A;;M");
             Ecrit(p->PositionsFinales, "P;Q");
             ANIMFIGJQFI(&*f, p, &r);
             Refus(kCompte);
         }},
        {"the count is refused first",
         [&] {
             // Both the count and the number of positions are wrong here; the count's message is
             // the one shown.
             p->NombrePositions = 0;
             ANIMFIGJQFI(&*f, p, &r);
             Refus(kCompte);
         }},
        {"a final position off the segment",
         [&] {
             Ecrit(p->ObjetsAMouvoir, "A");
             // A store of A is made first, to check that the later refusal keeps it.
             ANIMFIG(&*f, p, &r);
             const auto avant = Stockees();
             Ecrit(p->ObjetsAMouvoir, "M");
             // Q (7, 0) lies off [EF], so M cannot take it.
             Ecrit(p->PositionsFinales, "Q");
             ANIMFIGJQFI(&*f, p, &r);
             Refus(kIncompatible);
             EXPECT_EQ(Valeur("M", 3), 0.25);
             // A refused call keeps what the client stored before.
             EXPECT_EQ(Stockes(), De({"A"}));
             EXPECT_EQ(r->NombreObjetsStockes, 1);
             EXPECT_EQ(Stockees(), avant);
         }},
        {"final positions go to the named objects in the figure's order",
         [&] {
             // M comes before N in the figure: the first final position is M's.
             Ecrit(p->ObjetsAMouvoir, "N;M");
             Ecrit(p->PositionsFinales, "F;Q");
             p->NombrePositions = 4;
             ANIMFIGJQFI(&*f, p, &r);
             EXPECT_EQ(r->ResultatTest, 1);
             EXPECT_TRUE(Boites().empty());
             // M reaches F, the end of [EF], parameter 1; N reaches Q at abscissa 7 on (EU).
             EXPECT_NEAR(Valeur("M", 3), 1, 1e-9);
             EXPECT_EQ(Valeur("N", 3), 7);
         }},
        {"the moved set empties though dependants are recomputed",
         [&] {
             ASSERT_EQ(Execute({"n entier libre", "Objet libre n, paramètre: 0", "m = n + 1"}), 0);
             Ecrit(p->ObjetsAMouvoir, "n");
             // The final position of an integer can be a plain number.
             Ecrit(p->PositionsFinales, "3");
             p->NombrePositions = 50;
             p->Delai = 10;
             p->Redessiner = 0;
             ANIMFIGJQFI(&*f, p, &r);
             EXPECT_EQ(Valeur("n"), 3);
             EXPECT_EQ(Valeur("m"), 4);
             // n goes from 0 to 3 in three whole steps, and the pause count of four, 400 ms, shows
             // one more pass ran before the moved set emptied.
             EXPECT_EQ(horloge.now_ms(), 4u * 100u) << "three steps, then none left";
             // Already there: one pass, one pause, and it ran.
             ANIMFIGJQFI(&*f, p, &r);
             EXPECT_EQ(r->ResultatTest, 1);
             EXPECT_EQ(Valeur("n"), 3);
             EXPECT_EQ(horloge.now_ms(), 5u * 100u);
         }},
        {"a number as a point's final position",
         [&] {
             Ecrit(p->ObjetsAMouvoir, "A");
             Ecrit(p->PositionsFinales, "k");
             ANIMFIGJQFI(&*f, p, &r);
             Refus(kIncompatible);
         }},
        {"to the final position in equal steps",
         [&] {
             Ecrit(p->ObjetsAMouvoir, "A");
             Ecrit(p->PositionsFinales, "P");
             p->NombrePositions = 5;
             p->Redessiner = 1;
             p->Delai = 7;
             ANIMFIGJQFI(&*f, p, &r);
             EXPECT_EQ(r->ResultatTest, 1);
             // A reaches P (5, 0) exactly after five equal steps.
             EXPECT_EQ(Valeur("A"), 5);
             EXPECT_EQ(Valeur("A", 2), 0);
             // Five pauses of 7 hundredths are 5 × 70 = 350 ms, and the client's pause stays 7.
             EXPECT_EQ(horloge.now_ms(), 5u * 70u);
             EXPECT_EQ(p->Delai, 7);
             EXPECT_EQ(Stockes(), De({"A"}));
             // The stored state is A's start, (0, 0).
             EXPECT_EQ(Stockees(), (std::vector<Real6>{0, 0}));
             EXPECT_EQ(r->StockageComplet, 0);
         }},
        {"an integer abscissa arrives early and leaves the moved set",
         [&] {
             Ecrit(p->ObjetsAMouvoir, "N");
             Ecrit(p->PositionsFinales, "Q");
             p->NombrePositions = 50;
             p->Delai = 2;
             ANIMFIGJQFI(&*f, p, &r);
             EXPECT_EQ(Valeur("N", 3), 7);
             // N moves by whole units from 0 to 7, so eight pauses of 20 ms, 160 ms, are taken
             // instead of 50.
             EXPECT_EQ(horloge.now_ms(), 8u * 20u);
         }},
        {"the others go on moving",
         [&] {
             Ecrit(p->ObjetsAMouvoir, "A;N");
             Ecrit(p->PositionsFinales, "P;Q");
             p->NombrePositions = 50;
             p->Delai = 2;
             ANIMFIGJQFI(&*f, p, &r);
             EXPECT_EQ(Valeur("N", 3), 7);
             EXPECT_NEAR(Valeur("A"), 5, 1e-9);
             // With A still moving, all 50 pauses run, 1000 ms, though N arrived early.
             EXPECT_EQ(horloge.now_ms(), 50u * 20u);
         }},
        {"a circle's point turns the way asked",
         [&] {
             ASSERT_EQ(Execute({"c cercle de centre E et de rayon 2 (unité Uoxy)",
                                "T point libre sur le cercle c", "Objet libre T, paramètre: 0",
                                "H point de coordonnées (0,2) dans le repère Roxy"}),
                       0);
             Ecrit(p->ObjetsAMouvoir, "T");
             Ecrit(p->PositionsFinales, "H");
             p->NombrePositions = 4;
             // The direct sense takes T from angle 0 to pi/2; the other sense goes the long way,
             // to -3pi/2.
             p->SensDirect[0] = 1;
             ANIMFIGJQFI(&*f, p, &r);
             EXPECT_NEAR(Valeur("T", 3), std::numbers::pi / 2, 1e-9);
             // T is put back at angle 0 before the second run.
             SlotValeur(*f, Objet("T"), 3) = 0;
             p->SensDirect[0] = 0;
             ANIMFIGJQFI(&*f, p, &r);
             EXPECT_NEAR(Valeur("T", 3), -3 * std::numbers::pi / 2, 1e-9);
         }},
        {"the records as the call leaves them",
         [&] {
             Ecrit(p->ObjetsAMouvoir, "A");
             Ecrit(p->PositionsFinales, "P");
             p->NombrePositions = 80;
             p->Delai = 7;
             ANIMFIGJQFI(&*f, p, &r);
             // 80 positions are lowered to 50; the pause and the result fields are as checked
             // below.
             EXPECT_EQ(p->NombrePositions, 50);
             EXPECT_EQ(p->Delai, 7);
             EXPECT_EQ(r->ResultatTest, 1);
             EXPECT_EQ(r->ResultatValide, 1);
             EXPECT_EQ(r->ErreurResultat, 0);
         }},
        {"nothing stored before: back at once, and forth again",
         [&] {
             Ecrit(p->ObjetsAMouvoir, "A;M");
             ANIMFIG(&*f, p, &r);
             // Where A and M ended after the random move, stored again by the next call.
             const Real6 x = Valeur("A"), y = Valeur("A", 2), t = Valeur("M", 3);
             p->Redessiner = 1;
             p->Delai = 10;
             ATTEINTPOSITION(&*f, p, &r);
             // No pause is taken when going back, though Delai is 10.
             EXPECT_EQ(horloge.now_ms(), 0u);
             EXPECT_EQ(Valeur("A"), 0);
             EXPECT_EQ(Valeur("A", 2), 0);
             EXPECT_EQ(Valeur("M", 3), 0.25);
             // Going back stores where the objects were, so the second call returns there.
             EXPECT_EQ(Stockees(), (std::vector<Real6>{x, y, t}));
             ATTEINTPOSITION(&*f, p, &r);
             EXPECT_EQ(Valeur("A"), x);
             EXPECT_EQ(Valeur("M", 3), t);
             EXPECT_EQ(Stockees(), (std::vector<Real6>{0, 0, 0.25}));
         }},
        {"a stored state reached in steps, with a pause after each",
         [&] {
             // STOCKE of A alone makes a complete store of (0, 0).
             STOCKE(&*f, Compte("A"), &r);
             ASSERT_EQ(r->RienStocke, 0);
             ASSERT_EQ(r->StockageComplet, 1);
             // A is then moved to (10, 20) by a client line.
             ASSERT_EQ(Ligne("Objet libre A, paramètres: 10, 20"), 0);
             p->Redessiner = 1;
             p->NombrePositions = 5;
             p->Delai = 10;
             ATTEINTPOSITION(&*f, p, &r);
             EXPECT_EQ(Valeur("A"), 0);
             EXPECT_EQ(Valeur("A", 2), 0);
             // Five positions with 100 ms after each take 500 ms, and A ends at the stored (0, 0).
             EXPECT_EQ(horloge.now_ms(), 500u);
             EXPECT_EQ(r->StockageComplet, 0);
             // The state left behind, (10, 20), becomes the new store, no longer complete.
             EXPECT_EQ(Stockees(), (std::vector<Real6>{10, 20}));
         }},
        {"a complete store keeps each free object's parameters only",
         [&] {
             STOCKE(&*f, Compte("A;M;I"), &r);
             SlotValeur(*f, Objet("A"), 1) = 3;
             SlotValeur(*f, Objet("M"), 3) = 0.75;
             r->RienStocke = 0;
             p->Redessiner = 0;
             ATTEINTPOSITION(&*f, p, &r);
             EXPECT_EQ(Stockes(), De({"A", "M"}));
             EXPECT_EQ(r->NombreObjetsStockes, 2);
             EXPECT_EQ(Valeur("A"), 0);
             EXPECT_EQ(Valeur("M", 3), 0.25);
             // The stored values are now where A and M were before the call: A at (3, 0), M at
             // 0.75.
             EXPECT_EQ(Stockees(), (std::vector<Real6>{3, 0, 0.75}));
         }},
        {"a store the client cut short: what is not in it stays",
         [&] {
             STOCKE(&*f, Compte("A;k"), &r);
             SlotValeur(*f, Objet("A"), 1) = 3;
             SlotValeur(*f, Objet("k"), 1) = 4;
             r->RienStocke = 0;
             // The value count is cut to A's own, so k's value lies outside the store.
             r->NombreValeursStockees = std::uint8_t(Entree("A").NombreValeurs);
             ATTEINTPOSITION(&*f, p, &r);
             EXPECT_EQ(Valeur("A"), 0);
             // k keeps 4, the value it had before the call, because its stored value was not read.
             EXPECT_EQ(Valeur("k"), 4);
             EXPECT_EQ(Stockes(), De({"A"}));
             // One claiming more values than its places, over every object.
             DISPOSERESULTAT(&r);
             NEWRESULTAT(&r);
             // Every object of the figure is marked as stored, and the value count claims 255.
             Ensemble tous;
             for (int i = 1; i <= f->NombreObjets; ++i)
                 tous.set(std::size_t(i));
             EcritEnsembleClient(r->ObjetsStockes, tous);
             r->NombreValeursStockees = 255;
             r->StockageComplet = 1;
             r->RienStocke = 0;
             ATTEINTPOSITION(&*f, p, &r);
             // The call lowers the claimed count of values.
             EXPECT_LE(r->NombreValeursStockees, 39);
             EXPECT_EQ(Valeur("k"), 4);
         }},
        {"the parameters kept by kind",
         [&] {
             ASSERT_EQ(Execute({"K cadre de diagonale [EP]", "G point libre dans le cadre K",
                                "Objet libre G, paramètres: 0.5, 0.25", "x réel libre de [0,10]",
                                "Objet libre x, paramètre: 4"}),
                       0);
             // G keeps its parameters in slot 3 and has two; x and k keep one value in slot 1.
             for (auto [nom, k, avant] : {std::tuple{"G", 3, 0.5}, std::tuple{"x", 1, 4.0},
                                          std::tuple{"k", 1, 1.0}}) {
                 DISPOSERESULTAT(&r);
                 NEWRESULTAT(&r);
                 STOCKE(&*f, Compte(nom), &r);
                 // Each parameter is changed to 0.9 after the store, then must return to its
                 // stored value.
                 SlotValeur(*f, Objet(nom), k) = 0.9;
                 r->RienStocke = 0;
                 ATTEINTPOSITION(&*f, p, &r);
                 EXPECT_EQ(Valeur(nom, k), avant) << nom;
                 EXPECT_EQ(r->NombreValeursStockees, std::string_view(nom) == "G" ? 2 : 1)
                     << nom;
             }
         }},
        {"a stored object of code 161 keeps its place and no value, the next ones are reached",
         [&] {
             ASSERT_EQ(Execute({"q réel libre", "Objet libre q, paramètre: 2", "h réel libre",
                                "Objet libre h, paramètre: 5"}),
                       0);
             // q is given construction code 161 after it is built.
             f->ObjetsFigure[std::size_t(Objet("q"))].CodeConstruction = 161;
             STOCKE(&*f, Compte("q;h;A"), &r);
             SlotValeur(*f, Objet("q"), 1) = 8;
             SlotValeur(*f, Objet("h"), 1) = 9;
             SlotValeur(*f, Objet("A"), 1) = 3;
             p->Redessiner = 0;
             // A, then q, then h in figure order: A and h are reached, q is skipped.
             ATTEINTPOSITION(&*f, p, &r);
             EXPECT_EQ(Valeur("h"), 5);
             EXPECT_EQ(Valeur("A"), 0);
             EXPECT_EQ(Valeur("q"), 8); // no parameter is read or reached for it
             EXPECT_EQ(r->NombreObjetsStockes, 3);
             // The new store holds A's (3, 0) and h's 9, and nothing for q, though q keeps its
             // place among the three objects.
             EXPECT_EQ(Stockees(), (std::vector<Real6>{3, 0, 9}));
         }},
        {"nothing stored, nothing moved",
         [&] {
             // With nothing stored, ATTEINTPOSITION leaves the figure and the empty store as they
             // are.
             ATTEINTPOSITION(&*f, p, &r);
             EXPECT_EQ(Valeur("A"), 0);
             EXPECT_EQ(r->RienStocke, 1);
             EXPECT_EQ(r->NombreObjetsStockes, 0);
         }},
        {"with every other free object the clock is stored first",
         [&] {
             const Real6 heure = ValeurObjet1(*f, 8);
             // M, N and k are fixed, so the other free objects are the clock and A.
             Ecrit(p->ObjetsFixes, "M;N;k");
             ANIMFIG(&*f, p, &r);
             Ensemble attendu = De({"A"});
             attendu.set(8);
             EXPECT_EQ(Stockes(), attendu);
             // The clock's value is stored before A's two coordinates.
             EXPECT_EQ(Stockees(), (std::vector<Real6>{heure, 0, 0}));
             EXPECT_EQ(Valeur("M", 3), 0.25);
         }},
        {"named objects leave the other places' settings alone; an empty item names none",
         [&] {
             for (const char* objets : {"A;M", "A;;M"}) {
                 // Depart is called again so that each list starts from the same figure and
                 // records.
                 Depart();
                 Ecrit(p->ObjetsAMouvoir, objets);
                 p->Niveaux[0] = 4;
                 for (int j = 1; j < 20; ++j)
                     p->Niveaux[j] = 9;
                 ANIMFIG(&*f, p, &r);
                 const std::int32_t deuxieme = p->Niveaux[1];
                 // A;M leaves place 1 at 9; A;;M names every free object, so place 1 takes place
                 // 0's level 4.
                 EXPECT_EQ(deuxieme, std::string_view(objets) == "A;M" ? 9 : 4) << objets;
             }
             // The empty item moved every free object, k too.
             EXPECT_NE(Valeur("k"), 1);
         }},
        {"no free object named: one pause at random, one a position when continuous",
         [&] {
             // P names no free object: one pause of 50 hundredths when not continuous, then one
             // pause per position when continuous.
             Ecrit(p->ObjetsAMouvoir, "P");
             p->Delai = 50;
             p->NombrePositions = 50;
             ANIMFIG(&*f, p, &r);
             EXPECT_EQ(horloge.now_ms(), 500u);
             horloge = host::VirtualClock(0);
             p->AgitationContinue = 1;
             p->Delai = 2;
             ANIMFIG(&*f, p, &r);
             // 50 positions of 20 ms are 1000 ms, and still nothing moves.
             EXPECT_EQ(horloge.now_ms(), 50u * 20u);
             EXPECT_EQ(Valeur("A"), 0);
             EXPECT_TRUE(Boites().empty());
         }},
        {"the client's pause stays unless one point moves at a speed",
         [&] {
             p->Delai = 7;
             for (auto [objets, vitesse, continu] :
                  {std::tuple{"A", 0.0, 0}, {"A;M", 100.0, 0}, {"A", 100.0, 1}}) {
                 Ecrit(p->ObjetsAMouvoir, objets);
                 p->Vitesse = vitesse;
                 p->AgitationContinue = std::uint8_t(continu);
                 p->NombrePositions = 2;
                 ANIMFIG(&*f, p, &r);
                 EXPECT_EQ(p->Delai, 7) << objets << " " << continu;
             }
         }},
        {"a point outside the window loses its bounce flag",
         [&] {
             f->LargeurFenetre = 800;
             f->HauteurFenetre = 600;
             f->Echelle = 30;
             f->OrigineX = 400;
             f->OrigineY = 300;
             // A at (1000, 1000) is far outside the 800 by 600 window.
             SlotValeur(*f, Objet("A"), 1) = 1000;
             SlotValeur(*f, Objet("A"), 2) = 1000;
             Ecrit(p->ObjetsAMouvoir, "A");
             p->AgitationContinue = 1;
             p->RebondBords[0] = 1;
             p->NombrePositions = 3;
             ANIMFIG(&*f, p, &r);
             // The bounce flag asked for A is cleared in the client's record.
             EXPECT_EQ(p->RebondBords[0], 0);
         }},
        {"free numbers moved continuously",
         [&] {
             ASSERT_EQ(Execute({"n entier libre", "Objet libre n, paramètre: 2"}), 0);
             // Near zero the step is not 2 percent: 0.05 moves by 0.3.
             SlotValeur(*f, Objet("k"), 1) = 0.05;
             Ecrit(p->ObjetsAMouvoir, "k");
             p->AgitationContinue = 1;
             p->DirectionAleatoire[0] = 0;
             p->NombrePositions = 1;
             ANIMFIG(&*f, p, &r);
             EXPECT_NEAR(std::fabs(Valeur("k") - 0.05), 0.3, 1e-12);
             Ecrit(p->ObjetsAMouvoir, "n");
             // An integer at level 3 moves by 3 whole units: 2 becomes 5 or -1.
             p->Niveaux[0] = 3;
             ANIMFIG(&*f, p, &r);
             EXPECT_TRUE(Valeur("n") == 5 || Valeur("n") == -1) << Valeur("n");
         }},
        {"random positions within their ranges",
         [&] {
             Ecrit(p->ObjetsAMouvoir, "A;M;N;k");
             // Zero positions with no continuous flag put each object at a random place.
             p->NombrePositions = 0;
             for (int essai = 0; essai < 50; ++essai) {
                 ANIMFIG(&*f, p, &r);
                 for (Real6 v : {Valeur("A"), Valeur("A", 2), Valeur("k")})
                     EXPECT_TRUE(v >= -50 && v < 50) << v;
                 EXPECT_TRUE(Valeur("M", 3) >= 0 && Valeur("M", 3) < 1);
                 const Real6 n = Valeur("N", 3);
                 EXPECT_TRUE(n >= -50 && n <= 49 && n == std::floor(n)) << n;
             }
         }},
        {"a name given twice",
         [&] {
             // A name given twice still moves A, and the store holds A at most once.
             Ecrit(p->ObjetsAMouvoir, "A;A");
             ANIMFIG(&*f, p, &r);
             EXPECT_NE(Valeur("A"), 0);
             EXPECT_LE(r->NombreObjetsStockes, 1);
             EXPECT_LE(r->NombreValeursStockees, 2);
         }},
        {"fifty steps of the pause at most",
         [&] {
             Ecrit(p->ObjetsAMouvoir, "A");
             Ecrit(p->PositionsFinales, "P");
             p->NombrePositions = 200;
             p->Delai = 2;
             ANIMFIGJQFI(&*f, p, &r);
             // 200 positions are lowered to 50, so 50 pauses of 20 ms, 1000 ms.
             EXPECT_EQ(horloge.now_ms(), 50u * 20u);
             EXPECT_NEAR(Valeur("A"), 5, 1e-9);
             // Lowered before a refusal too.
             Ecrit(p->PositionsFinales, "P;Q");
             p->NombrePositions = 200;
             ANIMFIGJQFI(&*f, p, &r);
             EXPECT_EQ(r->ResultatTest, 0);
             EXPECT_EQ(p->NombrePositions, 50);
         }},
        {"a free real's final position: a number, a number object, an expression",
         [&] {
             ASSERT_EQ(Execute({"z = 3"}), 0);
             Ecrit(p->ObjetsAMouvoir, "k");
             p->NombrePositions = 4;
             // A number, the number object z and the expression 1+1 are each taken as k's final
             // value.
             for (auto [cible, valeur] : {std::pair{"3.5", 3.5}, {"z", 3.0}, {"1+1", 2.0}}) {
                 Ecrit(p->PositionsFinales, cible);
                 ANIMFIGJQFI(&*f, p, &r);
                 EXPECT_EQ(r->ResultatTest, 1) << cible;
                 EXPECT_NEAR(Valeur("k"), valeur, 1e-9) << cible;
             }
             // A name that is neither a number nor a known object is refused.
             Ecrit(p->PositionsFinales, "Zz");
             ANIMFIGJQFI(&*f, p, &r);
             Refus("Position finale incompatible avec le type d'objet libre.");
         }},
        {"an integer abscissa far away in a few steps",
         [&] {
             // R at abscissa 23 is 23 units from N's 0, yet five positions suffice to reach it.
             ASSERT_EQ(Execute({"R point de coordonnées (23,0) dans le repère Roxy"}), 0);
             Ecrit(p->ObjetsAMouvoir, "N");
             Ecrit(p->PositionsFinales, "R");
             p->NombrePositions = 5;
             ANIMFIGJQFI(&*f, p, &r);
             EXPECT_EQ(Valeur("N", 3), 23);
         }},
        {"the clock is taken back with the rest",
         [&] {
             const Real6 heure = ValeurObjet1(*f, 8);
             Ecrit(p->ObjetsFixes, "M;N;k");
             // Storing with ANIMFIG then reaching brings the clock back to its value before the
             // move.
             ANIMFIG(&*f, p, &r);
             ATTEINTPOSITION(&*f, p, &r);
             EXPECT_EQ(ValeurObjet1(*f, 8), heure);
             EXPECT_EQ(Valeur("A"), 0);
         }},
        {"twenty points: every parameter is stored and reached",
         [&] {
             std::string texte, objets;
             for (int k = 1; k <= 20; ++k) {
                 const std::string nom = "G" + std::to_string(k);
                 // Each point gets two lines, its creation and its parameters (0, 0), joined by CR
                 // LF.
                 texte += nom + " point libre\r\nObjet libre " + nom + ", paramètres: 0, 0\r\n";
                 objets += (k > 1 ? ";" : "") + nom;
             }
             ASSERT_EQ(Execute(texte), 0);
             Ecrit(p->ObjetsAMouvoir, objets);
             ANIMFIG(&*f, p, &r);
             // Twenty points with two coordinates each make 40 stored values.
             EXPECT_EQ(r->NombreValeursStockees, 40);
             ATTEINTPOSITION(&*f, p, &r);
             for (int k = 1; k <= 20; ++k) {
                 const std::string nom = "G" + std::to_string(k);
                 EXPECT_EQ(Valeur(nom), 0) << nom;
                 EXPECT_EQ(Valeur(nom, 2), 0) << nom;
             }
         }},
        {"the longest pause and one over the hour",
         [&] {
             // 255, the largest low byte, waits 2550 ms.
             TEMPORISATION(255);
             EXPECT_EQ(horloge.now_ms(), 2550u);
             horloge = host::VirtualClock(39'599'950); // 10:59:59.95
             // 10 hundredths are 100 ms, and the wait ends past the hour as the clock moves on.
             TEMPORISATION(10);
             EXPECT_EQ(horloge.now_ms(), 39'600'050u);
         }},
        {"pauses of the low byte, in hundredths, on an unbroken clock",
         [&] {
             // 256 has low byte 0, so no time passes.
             TEMPORISATION(256);
             EXPECT_EQ(horloge.now_ms(), 0u);
             // 100 hundredths are 1000 ms.
             TEMPORISATION(100);
             EXPECT_EQ(horloge.now_ms(), 1000u);
             horloge = host::VirtualClock(86'399'900); // 23:59:59.90
             // 20 hundredths end 200 ms later, past a whole day of milliseconds, and the count
             // does not wrap to zero.
             TEMPORISATION(20);
             EXPECT_EQ(horloge.now_ms(), 86'400'100u);
         }},
    };
    // Each row runs on a fresh figure and records from Depart, under its name as the trace.
    for (const auto& l : lignes) {
        SCOPED_TRACE(l.cas);
        Depart();
        l.lance();
    }
}
} // namespace
} // namespace kormila::test
