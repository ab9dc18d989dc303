#include <cmath>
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
    void SetUp() override {
        FigureServices::SetUp();
        InitialiseHasard(3);
        Cree(1, "A", 1, 1);
        Cree(1, "B", 4, 0);
        Cree(18, "[AB];I");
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

TEST_F(Animation, BackToTheStartAndForthAgain) {
    Ecrit(p->ObjetsAMouvoir, "A");
    ANIMFIG(&*f, p, &r);
    const Real6 xFin = Valeur("A"), yFin = Valeur("A", 2);
    EXPECT_NE(xFin, 1);
    EXPECT_NEAR(Valeur("I"), (xFin + 4) / 2, 1e-9); // the midpoint followed
    ATTEINTPOSITION(&*f, p, &r);
    EXPECT_EQ(Valeur("A"), 1);
    EXPECT_EQ(Valeur("A", 2), 1);
    EXPECT_NEAR(Valeur("I"), 2.5, 1e-9);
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
    r->RienStocke = 0;
    p->Redessiner = 1;
    p->NombrePositions = 255;
    ATTEINTPOSITION(&*f, p, &r);
    EXPECT_NEAR(Valeur("A"), 1, 1e-9);
    EXPECT_NEAR(Valeur("I"), 2.5, 1e-9);
    // No position: nothing moves, the current place is stored.
    p->NombrePositions = 0;
    SlotValeur(*f, Objet("A"), 1) = 3;
    ATTEINTPOSITION(&*f, p, &r);
    EXPECT_EQ(Valeur("A"), 3);
    const Real6 garde = r->ValeursStockees[0];
    EXPECT_EQ(garde, 3);
}

// A store of every value of the clock and of a point is turned into their
// parameters: the clock (object 8) is a free real like any other.
TEST_F(Animation, StoredClockIsReachedLikeAnyFreeReal) {
    const Real6 heure = ValeurObjet1(*f, 8);
    STOCKE(&*f, Compte("o;time;A"), &r);
    ASSERT_EQ(r->NombreObjetsStockes, 3);
    SlotValeur(*f, 8, 1) = heure + 5;
    SlotValeur(*f, Objet("A"), 1) = 7;
    r->RienStocke = 0;
    ATTEINTPOSITION(&*f, p, &r);
    EXPECT_EQ(ValeurObjet1(*f, 8), heure);
    EXPECT_EQ(Valeur("A"), 1);
    EXPECT_EQ(r->NombreObjetsStockes, 2); // o has no parameter
    const Real6 avant = r->ValeursStockees[0];
    EXPECT_EQ(avant, heure + 5);
}

TEST_F(Animation, FinalPositionsInAtMostFiftySteps) {
    Ecrit(p->ObjetsAMouvoir, "A");
    Ecrit(p->PositionsFinales, "B");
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

    const std::pair<const char*, const char*> refus[] = {{"", "B"}, {"A", "Z"}};
    for (auto [objets, cibles] : refus) {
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
    p->Niveaux[0] = 10;
    p->Niveaux[1] = 1;
    p->RebondBords[1] = 0;
    p->DirectionAleatoire[0] = 0;
    p->DirectionAleatoire[1] = 1;
    ANIMFIG(&*f, p, &r);
    for (auto nom : {"A", "B"}) {
        const int x = XFenetre(*f, Valeur(nom)), y = YFenetre(*f, Valeur(nom, 2));
        EXPECT_TRUE(x >= 0 && x <= 800 && y >= 0 && y <= 600) << nom << " " << x << " " << y;
    }
    // The settings stay copied in the client's record, the bounce flags too.
    EXPECT_EQ(p->RebondBords[1], 1);
    EXPECT_EQ(p->RebondBords[2], 1);
    EXPECT_EQ(p->DirectionAleatoire[1], 0);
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
    for (int essai = 0; essai < 20; ++essai) {
        InitialiseHasard(std::uint32_t(100 + essai));
        SlotValeur(*f, Objet("A"), 1) = -13.6; // 8 pixels left of the window
        SlotValeur(*f, Objet("A"), 2) = 0;
        Ecrit(p->ObjetsAMouvoir, "");
        Ecrit(p->ObjetsFixes, "B");
        p->AgitationContinue = 1;
        p->NombrePositions = 40;
        p->Niveaux[0] = 10;
        p->DirectionAleatoire[0] = 0;
        p->RebondBords[0] = 1;
        p->RebondBords[1] = 0;
        bool dedans = false;
        for (int k = 0; k < 6 && !dedans; ++k) {
            ANIMFIG(&*f, p, &r);
            dedans = XFenetre(*f, Valeur("A")) >= 0;
        }
        entres += dedans;
        EXPECT_EQ(p->RebondBords[1], 0) << "trial " << essai;
    }
    EXPECT_GT(entres, 0) << "A never came in: nothing was shown";
}

TEST_F(Animation, TwentyFinalPositionsMayEndWithASeparator) {
    std::string objets, cibles;
    for (int k = 1; k <= 20; ++k) {
        const std::string nom = "v" + std::to_string(k);
        Cree(115, nom, 0);
        objets += (k > 1 ? ";" : "") + nom;
        cibles += std::to_string(k) + ";";
    }
    // The split stops at twenty: the empty item after them is not read.
    Ecrit(p->ObjetsAMouvoir, objets);
    Ecrit(p->PositionsFinales, cibles);
    ANIMFIGJQFI(&*f, p, &r);
    EXPECT_EQ(r->ResultatTest, 1);
    EXPECT_TRUE(Boites().empty());
    EXPECT_NEAR(Valeur("v1"), 1, 1e-9);
    EXPECT_NEAR(Valeur("v20"), 20, 1e-9);
}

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
    p->Vitesse = pixels; // the whole way in one second
    ANIMFIGJQFI(&*f, p, &r);
    EXPECT_EQ(p->Delai, 2);
    EXPECT_EQ(horloge.now_ms(), 50u * 20u);
    EXPECT_NEAR(Valeur("A"), 4, 1e-9);
    win16::SetClock(nullptr);
}

TEST(Temporisation, WaitsTheLowByteInHundredths) {
    host::VirtualClock horloge(1000);
    win16::SetClock(&horloge);
    TEMPORISATION(300);
    EXPECT_EQ(horloge.now_ms(), 1440u);
    TEMPORISATION(0);
    EXPECT_EQ(horloge.now_ms(), 1440u);
    win16::SetClock(nullptr);
}

} // namespace
} // namespace kormila::test
