#include <memory>
#include <string>

#include "host/clock.h"
#include "random_source.h"
#include "services_fixture.h"
#include "win16/module.h"

namespace kormila::test {
namespace {

class InterfaceTests : public FigureServices {
protected:
    void SetUp() override {
        FigureServices::SetUp();
        InitialiseHasard(24);
        Cree(1, "A", 0, 0);
        Cree(1, "B", 4, 0);
        Cree(1, "K", 0, 0);
        Cree(18, "[AB];I");
        NEWTEST(&*f, &a, &p, &r);
        p->NombrePositions = 50;
    }
    void TearDown() override {
        DISPOSETEST(&a, &p, &r);
        FigureServices::TearDown();
    }
    void TestVar(std::uint8_t nature, std::string_view donnees) {
        a->NatureTest = nature;
        Ecrit(a->NomsTest, donnees);
        TESTVAR(a, p, &r);
    }
    KormilaATester* a = nullptr;
    KormilaParametres* p = nullptr;
    KormilaResultat* r = nullptr;
};

TEST_F(InterfaceTests, StoreTellsWhatMovedSinceTheLastCall) {
    STOCKE(&*f, Compte("o;A"), &r);
    EXPECT_EQ(r->ResultatTest, 0);
    EXPECT_EQ(r->RienStocke, 0);
    EXPECT_EQ(r->StockageComplet, 1);
    EXPECT_EQ(r->NombreObjetsStockes, 2);
    STOCKE(&*f, Compte("o;A"), &r);
    EXPECT_EQ(r->ResultatTest, 0);
    SlotValeur(*f, Objet("A"), 1) += 1;
    // The predefined point in the list does not hide the move.
    STOCKE(&*f, Compte("o;A"), &r);
    EXPECT_EQ(r->ResultatTest, 1);
    EXPECT_EQ(r->ResultatValide, 1);
    STOCKE(&*f, Compte("o;A"), &r);
    EXPECT_EQ(r->ResultatTest, 0);
    // Other objects than those stored: not a valid comparison.
    STOCKE(&*f, Compte("B"), &r);
    EXPECT_EQ(r->ResultatValide, 0);
    EXPECT_EQ(r->ResultatTest, 0);

    Boites().clear();
    STOCKE(&*f, Compte("Z"), &r);
    EXPECT_EQ(r->ResultatValide, 0);
    ASSERT_EQ(Boites().size(), 1u);
    EXPECT_EQ(Boites()[0].texte, Cp("Les objets demandés n'existent pas."));
    EXPECT_EQ(Boites()[0].legende, "Stockage impossible");
}

// Each call compares with the state the previous call kept, through the user's
// objects in it: another number of them starts afresh, other ones at the same
// places make the comparison invalid.
TEST_F(InterfaceTests, StoreComparesTheUserObjectsItKept) {
    struct Cas {
        const char* noms;
        bool bouge; // A moved by 1 before the call
        std::uint8_t test, valide;
    };
    const Cas cas[] = {
        {"Z", false, 0, 0},     // the first call finds nothing
        {"A", false, 0, 1},     // none kept before: a fresh start
        {"A;B", true, 0, 1},    // one more object: a fresh start, not a move
        {"A;B", true, 1, 1},    // A moved
        {"o;A;B", false, 0, 1}, // the predefined o joins: a fresh start
        {"o;A;B", true, 1, 1},  // and hides no move after that
        {"o;A;K", false, 0, 0}, // K where B was
    };
    KormilaResultat* s = nullptr;
    NEWRESULTAT(&s);
    for (const auto& c : cas) {
        if (c.bouge)
            SlotValeur(*f, Objet("A"), 1) += 1;
        STOCKE(&*f, Compte(c.noms), &s);
        EXPECT_EQ(s->ResultatTest, c.test) << c.noms;
        EXPECT_EQ(s->ResultatValide, c.valide) << c.noms;
    }
    DISPOSERESULTAT(&s);
}

TEST_F(InterfaceTests, StoreRefusesMoreValuesThanItsPlaces) {
    // The first twenty objects of the figure hold more than 40 values together.
    for (int k = 0; k < 12; ++k)
        Cree(1, std::string(1, 'P').append(std::to_string(k)), k, k);
    KormilaResultat* grand = nullptr;
    NEWRESULTAT(&grand);
    STOCKE(&*f, Compte(""), &grand);
    EXPECT_EQ(grand->ResultatValide, 0);
    EXPECT_LE(grand->NombreValeursStockees, 40);
    EXPECT_EQ(grand->RienStocke, 0);
    DISPOSERESULTAT(&grand);
}

TEST_F(InterfaceTests, VariableTestHoldsOrKeepsTheFailingPosition) {
    const Real6 xA = ValeurObjet1(*f, Objet("A"));
    const int objets = f->NombreObjets;
    TestVar(9, "I;A;B");
    EXPECT_EQ(r->ResultatTest, 1);
    EXPECT_EQ(r->ResultatValide, 1);
    EXPECT_EQ(r->ErreurResultat, 0);

    // A and K coincide only where they start.
    TestVar(7, "A;K");
    EXPECT_EQ(r->ResultatTest, 0);
    EXPECT_EQ(r->StockageComplet, 0);
    // Every object moved is kept, the clock (object 8) first.
    EXPECT_EQ(r->NombreObjetsStockes, 4);
    EXPECT_EQ(r->NombreValeursStockees, 7);
    EXPECT_EQ(r->ObjetsStockes[1] & 1, 1);                                  // object 8
    const Real6 horloge = r->ValeursStockees[0], x = r->ValeursStockees[1]; // A's x
    EXPECT_NE(x, 0);
    // The figure is back where it was.
    EXPECT_EQ(ValeurObjet1(*f, Objet("A")), xA);
    EXPECT_EQ(ValeurObjet1(*f, Objet("I")), 2);
    EXPECT_EQ(f->NombreObjets, objets);
    // And can be taken to the failing position, the clock included.
    const Real6 heure = ValeurObjet1(*f, 8);
    p->Redessiner = 0;
    ATTEINTPOSITION(&*f, p, &r);
    EXPECT_EQ(ValeurObjet1(*f, Objet("A")), x);
    EXPECT_EQ(ValeurObjet1(*f, 8), horloge);
    const Real6 avant = r->ValeursStockees[0];
    EXPECT_EQ(avant, heure);
    ATTEINTPOSITION(&*f, p, &r); // and back
    EXPECT_EQ(ValeurObjet1(*f, Objet("A")), xA);
    EXPECT_EQ(ValeurObjet1(*f, 8), heure);
    // The settings of the first object went to the others moved.
    const std::int32_t niveau = p->Niveaux[2];
    EXPECT_EQ(niveau, 1);

    // No move: the current position only.
    p->NombrePositions = 0;
    TestVar(7, "A;K");
    EXPECT_EQ(r->ResultatTest, 1);
    // Every free object kept in place: the current position only.
    p->NombrePositions = 50;
    Ecrit(p->ObjetsFixes, "A;B;K");
    TestVar(7, "A;K");
    EXPECT_EQ(r->ResultatTest, 1);
}

TEST_F(InterfaceTests, ContinuousMovesTestEveryStep) {
    p->AgitationContinue = 1;
    p->DirectionAleatoire[0] = 0;
    TestVar(9, "I;A;B");
    EXPECT_EQ(r->ResultatTest, 1);
    EXPECT_EQ(r->ResultatValide, 1);
    const Real6 xA = ValeurObjet1(*f, Objet("A"));
    TestVar(7, "A;K");
    EXPECT_EQ(r->ResultatTest, 0);
    EXPECT_EQ(ValeurObjet1(*f, Objet("A")), xA);
}

TEST_F(InterfaceTests, UnknownKindIsRefusedEverywhere) {
    TestVar(99, "A;B");
    EXPECT_EQ(r->ResultatValide, 0);
    EXPECT_EQ(r->ResultatTest, 0);
    KormilaATesterPlus* plus = nullptr;
    NEWATESTERPLUS(&*f, &plus);
    plus->NombreTests = 1;
    plus->NaturesTests[0] = 20;
    Ecrit(plus->NomsTests[0], "A;B");
    TESTVARPLUS(plus, p, &r);
    EXPECT_EQ(r->ResultatValide, 0);
    TESTVALPLUS(plus, &r);
    EXPECT_EQ(r->ResultatValide, 0);
    DISPOSEATESTERPLUS(&plus);
}

TEST_F(InterfaceTests, VariabilityByMovesAndByAntecedents) {
    EXPECT_EQ(ESTVARIABLEPARAGITATION(&*f, Compte("I"), p), 1);
    EXPECT_EQ(ESTVARIABLEPARAGITATION(&*f, Compte("o"), p), 0);
    EXPECT_EQ(p->NombrePositions, 50);
    EXPECT_EQ(ESTVARIABLEPARANTECEDENTS(&*f, Compte("A")), 1);
    EXPECT_EQ(ESTVARIABLEPARANTECEDENTS(&*f, Compte("I")), 1);
    EXPECT_EQ(ESTVARIABLEPARANTECEDENTS(&*f, Compte("o")), 0);

    // A lattice of midpoints reaches each free point along 2^30 paths; the
    // walk still ends at once.
    std::string avant = "A", dernier = "B";
    for (int k = 1; k <= 30; ++k) {
        const std::string nom = std::string(1, 'M').append(std::to_string(k));
        Cree(18, "[" + avant + dernier + "];" + nom);
        avant = dernier;
        dernier = nom;
    }
    EXPECT_EQ(ESTVARIABLEPARANTECEDENTS(&*f, Compte(dernier)), 1);

    Boites().clear();
    EXPECT_EQ(ESTVARIABLEPARANTECEDENTS(&*f, Compte("Z")), 0);
    ASSERT_EQ(Boites().size(), 1u);
    EXPECT_EQ(Boites()[0].texte, "Il n'y a pas d'objet Z.");
}

TEST_F(InterfaceTests, ContinuousPositionsWaitTheirDelayOnTheClock) {
    host::VirtualClock horloge(0);
    win16::SetClock(&horloge);
    Ecrit(p->ObjetsAMouvoir, "A");
    p->NombrePositions = 10;
    p->Delai = 3;
    p->AgitationContinue = 1;
    TestVar(9, "I;A;B");
    EXPECT_EQ(r->ResultatTest, 1);
    EXPECT_EQ(horloge.now_ms(), 10u * 30u); // after each position moved to, not the first
    // Random positions follow each other without a pause.
    p->AgitationContinue = 0;
    TestVar(9, "I;A;B");
    EXPECT_EQ(horloge.now_ms(), 10u * 30u);
    win16::SetClock(nullptr);
}

} // namespace
} // namespace kormila::test
