/*
 * Exercises the client exports around figure tests. STOCKE keeps an object set's values on a
 * result and tells whether they moved since the previous call on that result. TESTVAR and
 * TESTVARPLUS run tests over random or continuous positions, and ATTEINTPOSITION exchanges the
 * figure with a kept failing position. The two variability exports decide whether an object
 * changes under moves or depends on a free object. InterfaceTests works on a small figure with one
 * tester set made by NEWTEST, and TestsEnDetail rebuilds a richer figure through Depart before
 * each row of one table, so its rows share no state. Random positions start from fixed seeds, and
 * pauses are read on a virtual clock instead of being waited.
 */
#include <cmath>
#include <cstring>
#include <functional>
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
        // A fixed seed makes the random positions repeat, so a failing position found once is
        // found again.
        InitialiseHasard(24);
        Cree(1, "A", 0, 0);
        Cree(1, "B", 4, 0);
        // K starts on A, so a coincidence test of A and K holds only while neither has moved.
        Cree(1, "K", 0, 0);
        Cree(18, "[AB];I");
        NEWTEST(&*f, &a, &p, &r);
        p->NombrePositions = 50;
    }
    void TearDown() override {
        DISPOSETEST(&a, &p, &r);
        FigureServices::TearDown();
    }
    // Sets kind and data on the shared tester and runs TESTVAR with the shared parameters, leaving
    // the precision and all parameters as the test last set them.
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
    // o and A, two objects, are kept; no earlier state exists, so nothing is told as moved.
    STOCKE(&*f, Compte("o;A"), &r);
    EXPECT_EQ(r->ResultatTest, 0);
    EXPECT_EQ(r->RienStocke, 0);
    EXPECT_EQ(r->StockageComplet, 1);
    EXPECT_EQ(r->NombreObjetsStockes, 2);
    // Same values as the call before: no move.
    STOCKE(&*f, Compte("o;A"), &r);
    EXPECT_EQ(r->ResultatTest, 0);
    // Adding 1 to A's first value moves it well past 0.1.
    SlotValeur(*f, Objet("A"), 1) += 1;
    // The predefined point in the list does not hide the move.
    STOCKE(&*f, Compte("o;A"), &r);
    EXPECT_EQ(r->ResultatTest, 1);
    EXPECT_EQ(r->ResultatValide, 1);
    // The comparison is with the previous call and not the first, so the A moved above now counts
    // as still.
    STOCKE(&*f, Compte("o;A"), &r);
    EXPECT_EQ(r->ResultatTest, 0);
    // Other objects than those stored: not a valid comparison.
    STOCKE(&*f, Compte("B"), &r);
    EXPECT_EQ(r->ResultatValide, 0);
    EXPECT_EQ(r->ResultatTest, 0);

    // Cleared so the count below sees only this call's box.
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
    // Rows run in order on one result, each comparing with the row before, so they cannot be
    // reordered or run alone.
    const Cas cas[] = {
        {"Z", false, 0, 0},     // the first call finds nothing
        {"A", false, 0, 1},     // none kept before: a fresh start
        {"A;B", true, 0, 1},    // one more object: a fresh start, not a move
        {"A;B", true, 1, 1},    // A moved
        {"o;A;B", false, 0, 1}, // the predefined o joins: a fresh start
        {"o;A;B", true, 1, 1},  // and hides no move after that
        {"o;A;K", false, 0, 0}, // K where B was
    };
    // A result of its own, so the fixture's r holds no earlier store.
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
    // With the twelve points P0 to P11 at (k, k) added, an empty list asks for more values than
    // the 40 places hold.
    KormilaResultat* grand = nullptr;
    NEWRESULTAT(&grand);
    // The call is invalid, yet the count stays within 40 and RienStocke stays 0.
    STOCKE(&*f, Compte(""), &grand);
    EXPECT_EQ(grand->ResultatValide, 0);
    EXPECT_LE(grand->NombreValeursStockees, 40);
    EXPECT_EQ(grand->RienStocke, 0);
    DISPOSERESULTAT(&grand);
}

TEST_F(InterfaceTests, VariableTestHoldsOrKeepsTheFailingPosition) {
    // A's x before the run, used to check that TESTVAR puts the figure back.
    const Real6 xA = ValeurObjet1(*f, Objet("A"));
    const int objets = f->NombreObjets;
    // I;A;B holds over all fifty positions, so there is no error and no failing position.
    TestVar(9, "I;A;B");
    EXPECT_EQ(r->ResultatTest, 1);
    EXPECT_EQ(r->ResultatValide, 1);
    EXPECT_EQ(r->ErreurResultat, 0);

    // A and K coincide only where they start.
    TestVar(7, "A;K");
    // StockageComplet 0 marks a store filled by a failing position, not by STOCKE.
    EXPECT_EQ(r->ResultatTest, 0);
    EXPECT_EQ(r->StockageComplet, 0);
    // Every object moved is kept, the clock (object 8) first.
    EXPECT_EQ(r->NombreObjetsStockes, 4);
    EXPECT_EQ(r->NombreValeursStockees, 7);
    // ObjetsStockes is a bit set: bit 0 of byte 1 is object 1 * 8 + 0 = 8.
    EXPECT_EQ(r->ObjetsStockes[1] & 1, 1);                                  // object 8
    const Real6 horloge = r->ValeursStockees[0], x = r->ValeursStockees[1]; // A's x
    // A is away from its start there, so the kept position is not the current one.
    EXPECT_NE(x, 0);
    // The figure is back where it was.
    EXPECT_EQ(ValeurObjet1(*f, Objet("A")), xA);
    EXPECT_EQ(ValeurObjet1(*f, Objet("I")), 2);
    EXPECT_EQ(f->NombreObjets, objets);
    // And can be taken to the failing position, the clock included.
    const Real6 heure = ValeurObjet1(*f, 8);
    p->Redessiner = 0;
    // ATTEINTPOSITION exchanges figure and store: A takes the kept x, and the store takes the
    // figure's values, so its first value becomes the clock's old reading.
    ATTEINTPOSITION(&*f, p, &r);
    EXPECT_EQ(ValeurObjet1(*f, Objet("A")), x);
    EXPECT_EQ(ValeurObjet1(*f, 8), horloge);
    const Real6 avant = r->ValeursStockees[0];
    EXPECT_EQ(avant, heure);
    // A second call exchanges them again, restoring A and the clock.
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
    // The first object's direction setting is cleared; the test still holds at each continuous
    // step.
    p->DirectionAleatoire[0] = 0;
    TestVar(9, "I;A;B");
    EXPECT_EQ(r->ResultatTest, 1);
    EXPECT_EQ(r->ResultatValide, 1);
    const Real6 xA = ValeurObjet1(*f, Objet("A"));
    TestVar(7, "A;K");
    EXPECT_EQ(r->ResultatTest, 0);
    // A failing continuous run also returns A to its start.
    EXPECT_EQ(ValeurObjet1(*f, Objet("A")), xA);
}

TEST_F(InterfaceTests, UnknownKindIsRefusedEverywhere) {
    // Kind 99 for TESTVAR and kind 20 in the several-test record are refused by TESTVAR,
    // TESTVARPLUS and TESTVALPLUS alike.
    TestVar(99, "A;B");
    EXPECT_EQ(r->ResultatValide, 0);
    EXPECT_EQ(r->ResultatTest, 0);
    KormilaATesterPlus* plus = nullptr;
    // A several-test record tied to the figure, disposed at the end.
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
    // A free object counts as depending on a free object, itself.
    EXPECT_EQ(ESTVARIABLEPARANTECEDENTS(&*f, Compte("A")), 1);
    EXPECT_EQ(ESTVARIABLEPARANTECEDENTS(&*f, Compte("I")), 1);
    EXPECT_EQ(ESTVARIABLEPARANTECEDENTS(&*f, Compte("o")), 0);

    // A lattice of midpoints reaches each free point along 2^30 paths; the
    // walk still ends at once.
    std::string avant = "A", dernier = "B";
    // Each M k is built from the two names before it, so the dependencies branch again at every
    // level.
    for (int k = 1; k <= 30; ++k) {
        const std::string nom = std::string(1, 'M').append(std::to_string(k));
        Cree(18, "[" + avant + dernier + "];" + nom);
        avant = dernier;
        dernier = nom;
    }
    EXPECT_EQ(ESTVARIABLEPARANTECEDENTS(&*f, Compte(dernier)), 1);

    Boites().clear();
    // An unknown name gives 0 and one box naming it.
    EXPECT_EQ(ESTVARIABLEPARANTECEDENTS(&*f, Compte("Z")), 0);
    ASSERT_EQ(Boites().size(), 1u);
    EXPECT_EQ(Boites()[0].texte, "Il n'y a pas d'objet Z.");
}

TEST_F(InterfaceTests, ContinuousPositionsWaitTheirDelayOnTheClock) {
    host::VirtualClock horloge(0);
    // InterfaceTests installs no clock, so this test sets one and removes it before leaving.
    win16::SetClock(&horloge);
    Ecrit(p->ObjetsAMouvoir, "A");
    p->NombrePositions = 10;
    // Delai 3 makes each continuous position wait 30 ms of clock time.
    p->Delai = 3;
    p->AgitationContinue = 1;
    TestVar(9, "I;A;B");
    EXPECT_EQ(r->ResultatTest, 1);
    EXPECT_EQ(horloge.now_ms(), 10u * 30u); // after each position moved to, not the first
    // Random positions follow each other without a pause.
    p->AgitationContinue = 0;
    TestVar(9, "I;A;B");
    // The clock has not moved past the continuous run's 300 ms.
    EXPECT_EQ(horloge.now_ms(), 10u * 30u);
    win16::SetClock(nullptr);
}

// The test exports as a client calls them, row by row, on a figure of the free
// points A (1, 2), B (3, 4) and C (1, 2), the midpoint M of [AB], P free on
// [AB] at 0.3, the number k = 3, the free real a at 0.5, D moved by the clock,
// X on (AB) where the line meets the circle c (centre o, radius 10), which it
// misses in some positions, and Y, where (AB) would meet a circle it misses.
class TestsEnDetail : public ServicesEnDetail {
protected:
    // Depart also runs before every row, so this call mainly creates the objects TearDown
    // disposes.
    void SetUp() override {
        ServicesEnDetail::SetUp();
        Depart();
    }
    void TearDown() override {
        DISPOSETESTPLUS(&plus, &p, &r);
        DISPOSEATESTER(&a);
        ServicesEnDetail::TearDown();
    }
    // Rebuilds the figure from scratch with seed 5, the lines below and a fresh tester,
    // parameters, result and several-test record, then zeroes the clock and clears the boxes. The
    // old objects are disposed first because Depart runs again for each row.
    void Depart() {
        InitialiseHasard(5);
        InitialiseFigure(*f);
        ASSERT_EQ(Execute({"A point libre", "Objet libre A, paramètres: 1, 2", "B point libre",
                           "Objet libre B, paramètres: 3, 4", "M milieu du segment [AB]",
                           "C point libre", "Objet libre C, paramètres: 1, 2",
                           "P point libre sur le segment [AB]", "Objet libre P, paramètre: 0.3",
                           "k = 3", "a réel libre", "Objet libre a, paramètre: 0.5",
                           "D point de coordonnées (time,0) dans le repère Roxy",
                           "c cercle de centre o et de rayon 10 (unité Uoxy)",
                           "X point d'intersection 1 de la droite (AB) et du cercle c",
                           "e cercle de centre o et de rayon 0.1 (unité Uoxy)",
                           "Y point d'intersection 1 de la droite (AB) et du cercle e"}),
                  0);
        DISPOSETESTPLUS(&plus, &p, &r);
        DISPOSEATESTER(&a);
        NEWTESTPLUS(&*f, &plus, &p, &r);
        NEWATESTER(&*f, &a);
        // Each row starts at clock 0, so it can compare now_ms with its own pauses.
        horloge = host::VirtualClock(0);
        Boites().clear();
    }
    // TESTVAL on the shared tester, the precision in pixels being 0 unless given.
    void Val(std::uint8_t nature, std::string_view donnees, std::uint8_t precision = 0) {
        a->NatureTest = nature;
        a->PrecisionTest = precision;
        Ecrit(a->NomsTest, donnees);
        TESTVAL(a, &r);
    }
    // TESTVAR with the shared parameters; the precision is whatever was last set on a.
    void Var(std::uint8_t nature, std::string_view donnees) {
        a->NatureTest = nature;
        Ecrit(a->NomsTest, donnees);
        TESTVAR(a, p, &r);
    }
    // The tests of TESTVALPLUS / TESTVARPLUS.
    void Plus(std::initializer_list<std::pair<std::uint8_t, std::string_view>> tests,
              std::uint8_t toutesVraies) {
        // Fills the record from its start, NombreTests counting the entries; nothing runs, and the
        // record's precision is left as set.
        plus->NombreTests = 0;
        for (auto [nature, donnees] : tests) {
            plus->NaturesTests[plus->NombreTests] = nature;
            Ecrit(plus->NomsTests[plus->NombreTests++], donnees);
        }
        plus->ToutesVraies = toutesVraies;
    }
    // TESTVALPLUS on these tests.
    void ValPlus(std::initializer_list<std::pair<std::uint8_t, std::string_view>> tests,
                 std::uint8_t toutesVraies) {
        Plus(tests, toutesVraies);
        TESTVALPLUS(plus, &r);
    }
    // Checks the three flags of the shared result at once.
    void R(std::uint8_t test, std::uint8_t valide, std::uint8_t erreur) {
        EXPECT_EQ(r->ResultatTest, test);
        EXPECT_EQ(r->ResultatValide, valide);
        EXPECT_EQ(r->ErreurResultat, erreur);
    }
    std::int32_t Niveau(int k) const {
        std::int32_t n; // packed
        // Niveaux can sit unaligned in the packed record, so the k-th 32-bit value is copied out
        // byte by byte.
        std::memcpy(&n, reinterpret_cast<const char*>(p->Niveaux) + k * sizeof n, sizeof n);
        return n;
    }
    // Every value of every object, to see a figure left as it was.
    std::vector<Real6> Figee() {
        std::vector<Real6> v;
        // Objects 1 to NombreObjets and their values 1 to NombreValeurs, so a change in count or
        // in any value makes two snapshots differ.
        for (int i = 1; i <= f->NombreObjets; ++i)
            for (int m = 1; m <= f->ObjetsFigure[std::size_t(i)].NombreValeurs; ++m)
                v.push_back(ValeurObjet(*f, i, m));
        return v;
    }
    void Boite(std::size_t n, std::string_view texte, std::string_view legende) {
        // Box n counts from 0 in the order shown, and the expected texts pass through Cp.
        ASSERT_GT(Boites().size(), n);
        EXPECT_EQ(Boites()[n].texte, Cp(texte));
        EXPECT_EQ(Boites()[n].legende, Cp(legende));
    }

    KormilaATesterPlus* plus = nullptr;
    KormilaATester* a = nullptr;
};

TEST_F(TestsEnDetail, EachRowAsTheClientSeesIt) {
    const struct {
        const char* cas;
        std::function<void()> lance;
    } lignes[] = {
        {"a first store keeps the values found, the other places cleared",
         [&] {
             // Every place is filled with 7 first, so the zeros checked past A's values show that
             // the call cleared them.
             for (int k = 0; k < 40; ++k) {
                 const Real6 sept = 7;
                 std::memcpy(reinterpret_cast<char*>(r->ValeursStockees) + k * sizeof sept, &sept,
                             sizeof sept);
             }
             STOCKE(&*f, Compte("A"), &r);
             R(0, 1, 0);
             EXPECT_EQ(r->RienStocke, 0);
             EXPECT_EQ(r->StockageComplet, 1);
             EXPECT_EQ(r->NombreObjetsStockes, 1);
             EXPECT_EQ(Stockes(), De({"A"}));
             // A's own count of values; its first two are x = 1 and y = 2.
             const int n = Entree("A").NombreValeurs;
             EXPECT_EQ(r->NombreValeursStockees, n);
             const auto v = Stockees();
             EXPECT_EQ(v[0], 1);
             EXPECT_EQ(v[1], 2);
             for (int k = n; k < 40; ++k) {
                 Real6 x;
                 std::memcpy(&x, reinterpret_cast<const char*>(r->ValeursStockees) + k * sizeof x,
                             sizeof x);
                 EXPECT_EQ(x, 0) << k;
             }
         }},
        {"a move of 0.1 or more is told, a smaller one is not",
         [&] {
             STOCKE(&*f, Compte("a"), &r);
             // Both values are exact in binary. 0.59375 is 0.09375 from 0.5, under 0.1. 0.71875 is
             // 0.125 from 0.59375 and 0.21875 from 0.5, over 0.1 whichever one is compared.
             SlotValeur(*f, Objet("a"), 1) = 0.59375;
             STOCKE(&*f, Compte("a"), &r);
             R(0, 1, 0);
             SlotValeur(*f, Objet("a"), 1) = 0.71875;
             STOCKE(&*f, Compte("a"), &r);
             R(1, 1, 0);
         }},
        {"a midpoint moved by 0.05 has not moved",
         [&] {
             STOCKE(&*f, Compte("M"), &r);
             // A's x goes from 1 to 1.1, so M's x goes from (1 + 3) / 2 = 2 to 2.05.
             ASSERT_EQ(Ligne("Objet libre A, paramètres: 1.1, 2"), 0);
             STOCKE(&*f, Compte("M"), &r);
             R(0, 1, 0);
         }},
        {"values stored in object order, whatever the list's",
         [&] {
             // B is listed first, yet A's values 1, 2 come first, and B's x = 3 follows at index
             // n.
             STOCKE(&*f, Compte("B;A"), &r);
             EXPECT_EQ(r->NombreObjetsStockes, 2);
             const auto v = Stockees();
             const int n = Entree("A").NombreValeurs;
             ASSERT_EQ(int(v.size()), n + Entree("B").NombreValeurs);
             EXPECT_EQ(v[0], 1);
             EXPECT_EQ(v[std::size_t(n)], 3);
         }},
        {"nothing found: refused, and the first call is spent",
         [&] {
             // The failed first call keeps nothing, so the next STOCKE is a fresh start and not a
             // comparison.
             STOCKE(&*f, Compte("Z"), &r);
             R(0, 0, 0);
             EXPECT_EQ(r->RienStocke, 0);
             ASSERT_EQ(Boites().size(), 1u);
             Boite(0, "Les objets demandés n'existent pas.", "Stockage impossible");
             // Nothing kept: the next store starts afresh.
             STOCKE(&*f, Compte("A"), &r);
             R(0, 1, 0);
             EXPECT_EQ(Stockes(), De({"A"}));
         }},
        {"a later call finding nothing clears the counts with the values",
         [&] {
             STOCKE(&*f, Compte("A"), &r);
             // The store of A made just before does not survive: set and counts are emptied.
             STOCKE(&*f, Compte("Z"), &r);
             R(0, 0, 0);
             Boite(0, "Les objets demandés n'existent pas.", "Stockage impossible");
             EXPECT_TRUE(Stockes().none());
             EXPECT_EQ(r->NombreObjetsStockes, 0);
             EXPECT_EQ(r->NombreValeursStockees, 0);
         }},
        {"objects of any kind are stored, a name of nothing beside them passed over",
         [&] {
             // Z is passed over because A and c are found; the box comes only when nothing is
             // found.
             STOCKE(&*f, Compte("c;A;Z"), &r);
             R(0, 1, 0);
             EXPECT_TRUE(Boites().empty());
             EXPECT_EQ(Stockes(), De({"A", "c"}));
             const auto v = Stockees();
             const int n = Entree("A").NombreValeurs;
             ASSERT_EQ(int(v.size()), n + Entree("c").NombreValeurs);
             EXPECT_EQ(v[0], 1);
             EXPECT_EQ(v[std::size_t(n) + 2], 10); // c's radius
         }},
        {"each call clears what the client left in the answer",
         [&] {
             STOCKE(&*f, Compte("A"), &r);
             // Flags the client wrote are overwritten, not combined with the new answer.
             r->ResultatTest = 1;
             r->ResultatValide = 0;
             r->ErreurResultat = 5;
             STOCKE(&*f, Compte("A"), &r);
             R(0, 1, 0);
         }},
        {"a move either way from 0.1 on, of whatever object is stored",
         [&] {
             // M moves by 0.5 when A's x goes from 1 to 2: (1 + 3) / 2 = 2 becomes (2 + 3) / 2 =
             // 2.5; o does not depend on A.
             const struct {
                 const char* noms;
                 const char* ligne; // run between the two calls
                 std::uint8_t test;
             } cas[] = {
                 {"A", "Objet libre A, paramètres: 0.5, 2", 1}, // back by 0.5
                 {"M", "Objet libre A, paramètres: 2, 2", 1},   // a midpoint moved by 0.5
                 {"o", "Objet libre A, paramètres: 2, 2", 0},
             };
             for (const auto& c : cas) {
                 // A fresh figure for each case, so each compares with A at (1, 2).
                 Depart();
                 STOCKE(&*f, Compte(c.noms), &r);
                 ASSERT_EQ(Ligne(c.ligne), 0);
                 STOCKE(&*f, Compte(c.noms), &r);
                 EXPECT_EQ(r->ResultatTest, c.test) << c.noms;
                 EXPECT_EQ(r->ResultatValide, 1) << c.noms;
             }
         }},
        {"after a failing position is kept, a store compares with it and is complete again",
         [&] {
             STOCKE(&*f, Compte("A"), &r);
             // Only A moves and C stays at (1, 2), so A;C fails somewhere and that position is
             // kept.
             Ecrit(p->ObjetsAMouvoir, "A");
             Var(7, "A;C");
             ASSERT_EQ(r->StockageComplet, 0);
             // The store holds the failing position while the figure is back at its start, so A
             // differs and a move is told.
             STOCKE(&*f, Compte("A"), &r);
             R(1, 1, 0);
             EXPECT_EQ(r->StockageComplet, 1);
         }},
        {"each result keeps its own store, a new one starts afresh",
         [&] {
             KormilaResultat* autre = nullptr;
             NEWRESULTAT(&autre);
             STOCKE(&*f, Compte("A"), &r);
             STOCKE(&*f, Compte("A"), &autre);
             ASSERT_EQ(Ligne("Objet libre A, paramètres: 2, 2"), 0);
             STOCKE(&*f, Compte("A"), &r);
             STOCKE(&*f, Compte("A"), &autre);
             EXPECT_EQ(r->ResultatTest, 1);
             EXPECT_EQ(autre->ResultatTest, 1);
             DISPOSERESULTAT(&autre);
             // A new result has no store, so A's move to 3 is compared with nothing.
             NEWRESULTAT(&autre);
             ASSERT_EQ(Ligne("Objet libre A, paramètres: 3, 2"), 0);
             STOCKE(&*f, Compte("A"), &autre);
             EXPECT_EQ(autre->ResultatTest, 0);
             DISPOSERESULTAT(&autre);
         }},
        {"a malformed name: the search says so, then the store",
         [&] {
             // The search shows its box first and the store's comes second.
             STOCKE(&*f, Compte("A B"), &r);
             EXPECT_EQ(r->ResultatValide, 0);
             ASSERT_EQ(Boites().size(), 2u);
             Boite(1, "Les objets demandés n'existent pas.", "Stockage impossible");
         }},
        {"one more object: no move told, both kept",
         [&] {
             STOCKE(&*f, Compte("A"), &r);
             ASSERT_EQ(Ligne("Objet libre A, paramètres: 5, 5"), 0);
             // The list grew, so the moved A is not compared; both are kept for the next call.
             STOCKE(&*f, Compte("A;B"), &r);
             EXPECT_EQ(r->ResultatTest, 0);
             EXPECT_EQ(Stockes(), De({"A", "B"}));
         }},
        {"another object in the same place: invalid, and the new one kept",
         [&] {
             STOCKE(&*f, Compte("A"), &r);
             // B at (3, 4) against the kept A is invalid, and B replaces A in the store.
             STOCKE(&*f, Compte("B"), &r);
             R(0, 0, 0);
             EXPECT_EQ(Stockes(), De({"B"}));
             // A against the kept B is invalid again; only the following call compares A with A.
             STOCKE(&*f, Compte("A"), &r);
             R(0, 0, 0);
             STOCKE(&*f, Compte("A"), &r);
             R(0, 1, 0);
         }},

        {"a test now: holds, fails",
         [&] {
             // A and C both start at (1, 2).
             Val(7, "A;C");
             R(1, 1, 0);
             Val(7, "A;B");
             R(0, 1, 0);
         }},
        {"refused data clear what an earlier call left",
         [&] {
             // Values set by hand must not survive the refusal.
             r->ResultatTest = 1;
             r->ErreurResultat = 1;
             Val(7, "A;Z");
             R(0, 0, 0);
             ASSERT_EQ(Boites().size(), 1u);
             Boite(0, "Il n'y a pas de point Z.", "Test impossible");
         }},
        {"eleven items are refused without a word",
         [&] {
             Val(7, "A;A;A;A;A;A;A;A;A;A;A");
             EXPECT_EQ(r->ResultatValide, 0);
             EXPECT_TRUE(Boites().empty());
         }},
        {"a kind outside the table decides nothing",
         [&] {
             // Refused: nothing would say whether it holds.
             Val(19, "A;B");
             R(0, 0, 0);
             EXPECT_TRUE(Boites().empty());
         }},
        {"the tolerance of each call, in pixels",
         [&] {
             // X0 two pixels off the line (AB), y = x + 1.
             const Real6 d = 2 / f->Echelle / std::sqrt(2.0);
             ASSERT_EQ(Execute({"X0 point libre"}), 0);
             // Moving (2, 3) by (-d, +d) goes straight across the slope 1 line by d times sqrt 2,
             // which is 2 / Echelle units.
             SlotValeur(*f, Objet("X0"), 1) = 2 - d;
             SlotValeur(*f, Objet("X0"), 2) = 3 + d;
             // Precision 3 accepts 2 pixels; precision 0 does not.
             Val(1, "X0;(AB)", 3);
             R(1, 1, 0);
             Val(1, "X0;(AB)", 0);
             R(0, 1, 0);
             // Twice as far, 4 pixels, is outside a precision of 3.
             SlotValeur(*f, Objet("X0"), 1) = 2 - 2 * d;
             SlotValeur(*f, Objet("X0"), 2) = 3 + 2 * d;
             Val(1, "X0;(AB)", 3);
             R(0, 1, 0);
         }},
        {"an invalid point among those that should coincide",
         [&] {
             // (AB), y = x + 1, passes about 0.707 from o, beyond e's radius 0.1, so Y never
             // exists: the test fails, valid, with the error set.
             Val(7, "A;B;Y");
             R(0, 1, 1);
         }},

        {"one true test is enough unless all must hold",
         [&] {
             // A;B fails and A;C holds: one is enough with 0, not with 1.
             ValPlus({{7, "A;B"}, {7, "A;C"}}, 0);
             R(1, 1, 0);
             plus->ToutesVraies = 1;
             TESTVALPLUS(plus, &r);
             R(0, 1, 0);
             // Both fail, so 0 even when one is enough.
             ValPlus({{7, "A;B"}, {7, "B;C"}}, 0);
             R(0, 1, 0);
         }},
        {"refused second data: invalid, the answer left at 1",
         [&] {
             r->ResultatTest = 0;
             // A;B would fail with all required, yet the answer stays 1 and invalid; the refused
             // A;Z leaves no outcome of A;B.
             ValPlus({{7, "A;B"}, {7, "A;Z"}}, 1);
             R(1, 0, 0);
             ASSERT_EQ(Boites().size(), 1u);
             Boite(0, "Il n'y a pas de point Z.", "Test impossible");
             // The first refusal ends the call.
             Boites().clear();
             // W is refused first, so no box is shown for Z.
             ValPlus({{7, "A;W"}, {7, "A;B"}, {7, "A;Z"}}, 1);
             ASSERT_EQ(Boites().size(), 1u);
             Boite(0, "Il n'y a pas de point W.", "Test impossible");
         }},
        {"a single test with an error does not fail",
         [&] {
             // One undecided failing test alone gives 1 with the error set, unlike Val on the same
             // data, which gives 0.
             ValPlus({{7, "A;B;Y"}}, 1);
             R(1, 1, 1);
             ValPlus({{7, "A;B"}}, 1);
             R(0, 1, 0);
         }},
        {"the error is the last test's",
         [&] {
             // The undecided first test does not stop the run; A;C holds last, so there is no
             // error.
             ValPlus({{7, "A;B;Y"}, {7, "A;C"}}, 1);
             R(1, 1, 0);
             // A;B fails first, which ends the run before the undecided test.
             ValPlus({{7, "A;B"}, {7, "A;B;Y"}}, 1);
             R(0, 1, 0);
             // One is enough: A;C holds, and the undecided last test still sets the error.
             ValPlus({{7, "A;C"}, {7, "A;B;Y"}}, 0);
             R(1, 1, 1);
         }},
        {"all or one must hold; the error is the last test's",
         [&] {
             using T = std::pair<std::uint8_t, std::string_view>;
             // vrai holds and faux fails. douteuxVrai holds with the error set, because invalid Y
             // is skipped and M lies on (AB). douteuxFaux fails with the error set.
             const T vrai{9, "M;A;B"}, faux{7, "A;B"}, douteuxVrai{1, "M;Y;(AB)"},
                 douteuxFaux{7, "A;B;Y"};
             const struct {
                 T premier, second;
                 std::uint8_t toutesVraies, test, erreur;
             } cas[] = {
                 {vrai, douteuxFaux, 1, 1, 1}, {douteuxFaux, faux, 1, 0, 0},
                 {vrai, douteuxVrai, 1, 1, 1}, {douteuxVrai, faux, 0, 1, 0},
                 {faux, douteuxFaux, 0, 0, 1}, {faux, vrai, 2, 0, 0},
             };
             // {faux, vrai, 2} gives 0 although vrai holds: ToutesVraies 2 behaves here as 1.
             for (const auto& c : cas) {
                 ValPlus({c.premier, c.second}, c.toutesVraies);
                 EXPECT_EQ(r->ResultatTest, c.test)
                     << c.premier.second << " " << c.second.second << " " << int(c.toutesVraies);
                 EXPECT_EQ(r->ErreurResultat, c.erreur)
                     << c.premier.second << " " << c.second.second << " " << int(c.toutesVraies);
                 EXPECT_EQ(r->ResultatValide, 1);
             }
         }},
        {"the tolerance of the several tests and of the moves",
         [&] {
             // X0 two pixels off the line (AB), y = x + 1.
             const Real6 d = 2 / f->Echelle / std::sqrt(2.0);
             ASSERT_EQ(Execute({"X0 point libre"}), 0);
             SlotValeur(*f, Objet("X0"), 1) = 2 - d;
             SlotValeur(*f, Objet("X0"), 2) = 3 + d;
             // Precision 3 accepts X0's 2 pixels and 0 rejects them, through the record's own
             // precision and then the tester's.
             for (std::uint8_t precision : {3, 0}) {
                 plus->PrecisionTest = precision;
                 ValPlus({{1, "X0;(AB)"}}, 1);
                 EXPECT_EQ(r->ResultatTest, precision ? 1 : 0);
                 // With every free object and X0 fixed, TESTVAR tests only the current position,
                 // so only the precision decides.
                 Ecrit(p->ObjetsFixes, "time;A;B;C;P;a;X0");
                 a->PrecisionTest = precision;
                 Var(1, "X0;(AB)");
                 EXPECT_EQ(r->ResultatTest, precision ? 1 : 0);
             }
         }},
        {"no test holds; more than ten tests read ten",
         [&] {
             // No tests at all: the answer holds.
             ValPlus({}, 1);
             R(1, 1, 0);
             Plus({{7, "A;C"}}, 1);
             for (int k = 1; k < 10; ++k) {
                 plus->NaturesTests[k] = 7;
                 Ecrit(plus->NomsTests[k], "A;C");
             }
             // NombreTests 11: only ten entries are read, all A;C, so it holds.
             plus->NombreTests = 11;
             TESTVALPLUS(plus, &r);
             R(1, 1, 0);
         }},

        {"a property that holds leaves figure and store alone",
         [&] {
             // C is kept first, to show the store survives a run that holds.
             STOCKE(&*f, Compte("C"), &r);
             const auto avant = Figee();
             Ecrit(p->ObjetsAMouvoir, "A;B");
             Var(9, "M;A;B");
             R(1, 1, 0);
             EXPECT_EQ(Figee(), avant);
             EXPECT_EQ(Stockes(), De({"C"}));
             EXPECT_EQ(r->StockageComplet, 1);
         }},
        {"drawn: the figure stays in the last position",
         [&] {
             Ecrit(p->ObjetsAMouvoir, "A;B");
             p->Redessiner = 1;
             Var(9, "M;A;B");
             R(1, 1, 0);
             EXPECT_NE(Valeur("A"), 1);
             EXPECT_NEAR(Valeur("M"), (Valeur("A") + Valeur("B")) / 2, 1e-9);
             Ecrit(p->ObjetsAMouvoir, "A");
             // After a failing run with drawing, the store holds A's values where the figure now
             // stands.
             Var(7, "A;C");
             EXPECT_EQ(r->ResultatTest, 0);
             EXPECT_EQ(Stockees(), (std::vector<Real6>{Valeur("A"), Valeur("A", 2)}));
         }},
        {"one position more than asked, each tested",
         [&] {
             Ecrit(p->ObjetsAMouvoir, "B");
             // n = 3, 50 and 0 give 4, 51 and 1 boxes: the current position plus n moves, each
             // tested and each showing the single-point box.
             for (int n : {3, 50, 0}) {
                 Boites().clear();
                 p->NombrePositions = std::uint8_t(n);
                 Var(17, "A");
                 R(1, 1, 0);
                 EXPECT_EQ(Boites().size(), std::size_t(n + 1)) << n;
                 Boite(0, "Un seul point", "Cas douteux");
             }
         }},
        {"a position where the test cannot decide does not stop the run",
         [&] {
             Ecrit(p->ObjetsAMouvoir, "A;B");
             // X misses c in some positions, yet the run goes on and holds with the error set.
             Var(1, "X;(AB)");
             R(1, 1, 1);
         }},
        {"failing at once under moves: no error; with nothing to move: the test's",
         [&] {
             Ecrit(p->ObjetsAMouvoir, "A");
             // A;B fails at the start, so the run stops there without error.
             Var(7, "A;B;Y");
             R(0, 1, 0);
             // The objects to move are kept, in the start position.
             EXPECT_EQ(Stockees(), (std::vector<Real6>{1, 2}));
             // A fresh result, so the store counts below are this call's alone.
             DISPOSERESULTAT(&r);
             NEWRESULTAT(&r);
             Ecrit(p->ObjetsAMouvoir, "");
             // With nothing to move and every free object fixed, the test runs once in place,
             // keeps its own error and stores nothing.
             Ecrit(p->ObjetsFixes, "time;A;B;C;P;a");
             Var(7, "A;B;Y");
             R(0, 1, 1);
             EXPECT_EQ(r->NombreObjetsStockes, 0);
             EXPECT_EQ(r->RienStocke, 1);
             Plus({{7, "A;B;Y"}}, 1);
             // TESTVARPLUS with the same single test fails without error, unlike TESTVALPLUS,
             // which gave 1.
             TESTVARPLUS(plus, p, &r);
             R(0, 1, 0);
         }},
        {"all kept in place: the current position once, in either mode",
         [&] {
             Ecrit(p->ObjetsFixes, "time;A;B;C;P;a");
             Plus({{7, "A;C"}}, 1);
             // Delai 100 would show on the clock if any pause were taken.
             p->Delai = 100;
             for (std::uint8_t continu : {0, 1}) {
                 p->AgitationContinue = continu;
                 TESTVARPLUS(plus, p, &r);
                 R(1, 1, 0);
             }
             EXPECT_EQ(horloge.now_ms(), 0u);
         }},
        {"one of two complementary tests holds everywhere",
         [&] {
             Ecrit(p->ObjetsAMouvoir, "C");
             Plus({{7, "A;C"}, {17, "A;C"}}, 0);
             TESTVARPLUS(plus, p, &r);
             R(1, 1, 0);
             plus->ToutesVraies = 1;
             TESTVARPLUS(plus, p, &r);
             R(0, 1, 0);
             // C's start values: the run requiring both failed at the current position.
             EXPECT_EQ(Stockees(), (std::vector<Real6>{1, 2}));
         }},
        {"refused second data under moves",
         [&] {
             // Snapshot to show the refusal moved nothing.
             const auto avant = Figee();
             Plus({{7, "A;C"}, {7, "A;Z"}}, 1);
             TESTVARPLUS(plus, p, &r);
             R(0, 0, 0);
             Boite(0, "Il n'y a pas de point Z.", "Test impossible");
             EXPECT_EQ(Figee(), avant);
         }},
        {"refused data leave the settings and no saved figure behind",
         [&] {
             // A first-object setting that a run would copy to the others; the refusal comes
             // first, so index 1 keeps 0.
             p->DirectionAleatoire[0] = 1;
             Var(9, "M;Z;B");
             R(0, 0, 0);
             EXPECT_EQ(p->DirectionAleatoire[1], 0);
             // A restore after the call has nothing of it to bring back.
             ASSERT_EQ(Ligne("Objet libre A, paramètres: 7, 7"), 0);
             // The refused call saved nothing, so the restore leaves A at 7.
             RestaureEtatFigure(*f);
             EXPECT_EQ(Valeur("A"), 7);
         }},
        {"several tests under moves: a failing position ends the run without error",
         [&] {
             using T = std::pair<std::uint8_t, std::string_view>;
             // maintenant holds only in the current position, since A moves and C stays.
             const T vrai{9, "M;A;B"}, faux{7, "A;B"}, maintenant{7, "A;C"},
                 douteuxVrai{1, "M;Y;(AB)"}, douteuxFaux{7, "A;B;Y"};
             const struct {
                 T premier, second;
                 std::uint8_t toutesVraies, test, erreur;
             } cas[] = {
                 {douteuxFaux, vrai, 1, 0, 0},       {maintenant, faux, 0, 0, 0},
                 {faux, douteuxVrai, 0, 1, 1},       {faux, douteuxVrai, 1, 0, 0},
                 {douteuxVrai, maintenant, 1, 0, 0},
             };
             Ecrit(p->ObjetsAMouvoir, "A");
             for (const auto& c : cas) {
                 Plus({c.premier, c.second}, c.toutesVraies);
                 TESTVARPLUS(plus, p, &r);
                 EXPECT_EQ(r->ResultatTest, c.test)
                     << c.premier.second << " " << c.second.second << " " << int(c.toutesVraies);
                 EXPECT_EQ(r->ErreurResultat, c.erreur)
                     << c.premier.second << " " << c.second.second << " " << int(c.toutesVraies);
                 // Where the run fails, the store holds the moved A alone.
                 if (!c.test) {
                     EXPECT_EQ(Stockes(), De({"A"}));
                 }
             }
         }},
        {"every other free object moves with the first one's settings",
         [&] {
             // Only time and A stay free, two objects, so index 1 takes index 0's settings and
             // index 2 keeps its 7.
             Ecrit(p->ObjetsFixes, "B;C;P;a");
             p->DirectionAleatoire[0] = 1;
             p->Niveaux[0] = 3;
             p->RebondBords[0] = 1;
             for (int k = 1; k < 20; ++k) {
                 p->DirectionAleatoire[k] = 0;
                 p->Niveaux[k] = 7;
                 p->RebondBords[k] = 0;
             }
             Var(9, "M;A;B");
             R(1, 1, 0);
             EXPECT_EQ(p->DirectionAleatoire[1], 1);
             EXPECT_EQ(Niveau(1), 3);
             EXPECT_EQ(p->RebondBords[1], 1);
             EXPECT_EQ(p->DirectionAleatoire[2], 0);
             EXPECT_EQ(Niveau(2), 7);
             EXPECT_EQ(p->RebondBords[2], 0);
             // Named objects: the settings stay.
             Ecrit(p->ObjetsAMouvoir, "A;B");
             Var(9, "M;A;B");
             EXPECT_EQ(p->DirectionAleatoire[2], 0);
             EXPECT_EQ(Niveau(2), 7);
         }},
        {"an empty item names every free object",
         [&] {
             // The empty item between A and B names every free object, so settings are copied as
             // when no list is given.
             Ecrit(p->ObjetsAMouvoir, "A;;B");
             p->Niveaux[0] = 3;
             for (int k = 1; k < 20; ++k)
                 p->Niveaux[k] = 7;
             Var(7, "A;C");
             EXPECT_EQ(r->ResultatTest, 0);
             EXPECT_EQ(Niveau(1), 3);
         }},
        {"a list naming no free object tests the current position",
         [&] {
             // M is not free, so nothing moves and A;C holds in place.
             Ecrit(p->ObjetsAMouvoir, "M");
             Var(7, "A;C");
             R(1, 1, 0);
         }},
        {"continuous moves use a copy of the bounce flags",
         [&] {
             ASSERT_EQ(Ligne("Objet libre A, paramètres: 1000, 1000"), 0);
             Ecrit(p->ObjetsAMouvoir, "A");
             p->AgitationContinue = 1;
             p->RebondBords[0] = 1;
             p->NombrePositions = 5;
             Var(9, "M;A;B");
             R(1, 1, 0);
             EXPECT_EQ(p->RebondBords[0], 1);
         }},
        {"the pause is the client's, whatever the speed",
         [&] {
             Ecrit(p->ObjetsAMouvoir, "A");
             p->Vitesse = 100;
             p->Delai = 7;
             Var(9, "M;A;B");
             EXPECT_EQ(p->Delai, 7);
         }},
        {"the first twenty free objects move",
         [&] {
             std::vector<std::string> lignes;
             for (int k = 1; k <= 20; ++k) {
                 lignes.push_back("Q" + std::to_string(k) + " point libre");
                 lignes.push_back("Objet libre Q" + std::to_string(k) + ", paramètres: 0, 0");
             }
             std::string texte;
             for (const auto& l : lignes)
                 texte += l + "\r\n";
             // The lines are joined with CR LF into one text for Execute.
             ASSERT_EQ(Execute(texte), 0);
             // Redessiner 1 leaves the last position, so the moved points show non-zero values.
             p->Redessiner = 1;
             Var(9, "M;A;B");
             R(1, 1, 0);
             // time, A, B, C, P, a and Q1 to Q14 moved; Q15 on stayed.
             EXPECT_NE(Valeur("Q14"), 0);
             EXPECT_EQ(Valeur("Q15"), 0);
             EXPECT_EQ(Valeur("Q20"), 0);
         }},
        {"a name given twice is kept once",
         [&] {
             Ecrit(p->ObjetsAMouvoir, "A;A");
             Var(7, "A;C");
             EXPECT_EQ(r->ResultatTest, 0);
             EXPECT_EQ(Stockes(), De({"A"}));
             EXPECT_EQ(r->NombreObjetsStockes, 1);
             EXPECT_EQ(r->NombreValeursStockees, 2);
         }},

        {"a midpoint varies, the figure put back",
         [&] {
             const auto avant = Figee();
             // The figure is put back after the positions, for a varying and a constant object
             // alike.
             EXPECT_EQ(ESTVARIABLEPARAGITATION(&*f, Compte("M"), p), 1);
             EXPECT_EQ(Figee(), avant);
             EXPECT_EQ(ESTVARIABLEPARAGITATION(&*f, Compte("k"), p), 0);
             EXPECT_EQ(Figee(), avant);
         }},
        {"each position is compared with the one before",
         [&] {
             // Random x and y of A in [-50, 50): a thousandth of its distance to o
             // moves less than 0.1 from one position to the next, a tenth more.
             ASSERT_EQ(Execute({"h = dist(o,A)/1000", "l = dist(o,A)/10"}), 0);
             // |OA| is at most 50 sqrt 2, about 70.7, so h stays within 0.0707 and two positions
             // differ by less than 0.1, while l spans up to 7.07.
             EXPECT_EQ(ESTVARIABLEPARAGITATION(&*f, Compte("h"), p), 0);
             EXPECT_EQ(ESTVARIABLEPARAGITATION(&*f, Compte("l"), p), 1);
         }},
        {"random positions only, nothing drawn, whatever the moving mode",
         [&] {
             p->AgitationContinue = 1;
             p->Redessiner = 1;
             const auto avant = Figee();
             // Continuous mode and drawing are set, yet the figure is unchanged and the clock at
             // 0.
             EXPECT_EQ(ESTVARIABLEPARAGITATION(&*f, Compte("M"), p), 1);
             EXPECT_EQ(Figee(), avant);
             EXPECT_EQ(horloge.now_ms(), 0u);
         }},
        {"a list naming no free object moves nothing; a line in notation",
         [&] {
             Ecrit(p->ObjetsAMouvoir, "M");
             EXPECT_EQ(ESTVARIABLEPARAGITATION(&*f, Compte("A"), p), 0);
             Ecrit(p->ObjetsAMouvoir, "");
             ASSERT_EQ(Execute({"Droite (AB)"}), 0);
             // A line given in its notation is found and varies.
             EXPECT_EQ(ESTVARIABLEPARAGITATION(&*f, Compte("(AB)"), p), 1);
         }},
        {"an unknown name does not vary, silently",
         [&] {
             EXPECT_EQ(ESTVARIABLEPARAGITATION(&*f, Compte("Z"), p), 0);
             EXPECT_TRUE(Boites().empty());
         }},
        {"only the objects moved count",
         [&] {
             // B moved alone leaves A still; A and B fixed leave M still. With all free objects
             // fixed, M is still, and D, made from time, varies once time is left out of the list.
             Ecrit(p->ObjetsAMouvoir, "B");
             EXPECT_EQ(ESTVARIABLEPARAGITATION(&*f, Compte("A"), p), 0);
             Ecrit(p->ObjetsAMouvoir, "");
             Ecrit(p->ObjetsFixes, "A;B");
             EXPECT_EQ(ESTVARIABLEPARAGITATION(&*f, Compte("M"), p), 0);
             Ecrit(p->ObjetsFixes, "time;A;B;C;P;a");
             EXPECT_EQ(ESTVARIABLEPARAGITATION(&*f, Compte("M"), p), 0);
             Ecrit(p->ObjetsFixes, "A;B;C;P;a");
             EXPECT_EQ(ESTVARIABLEPARAGITATION(&*f, Compte("D"), p), 1);
         }},
        {"one random position is enough",
         [&] {
             Ecrit(p->ObjetsAMouvoir, "A");
             // Zero positions still make one random move.
             p->NombrePositions = 0;
             EXPECT_EQ(ESTVARIABLEPARAGITATION(&*f, Compte("A"), p), 1);
         }},
        {"the client's settings are left as they were",
         [&] {
             p->DirectionAleatoire[0] = 1;
             p->Niveaux[0] = 3;
             p->RebondBords[0] = 1;
             for (int k = 1; k < 20; ++k) {
                 p->DirectionAleatoire[k] = 0;
                 p->Niveaux[k] = 7;
                 p->RebondBords[k] = 0;
             }
             p->Delai = 9;
             p->Vitesse = 100;
             for (const char* objets : {"", "A"}) {
                 Ecrit(p->ObjetsAMouvoir, objets);
                 KormilaParametres avant;
                 // The whole record is copied byte for byte and compared after the call, once with
                 // no list and once with A.
                 std::memcpy(&avant, p, sizeof avant);
                 ESTVARIABLEPARAGITATION(&*f, Compte("M"), p);
                 EXPECT_EQ(std::memcmp(&avant, p, sizeof avant), 0) << objets;
             }
         }},

        {"what depends on a free object",
         [&] {
             // time, and D made from it, count. o and k depend on nothing free. "k;A" counts
             // because A does, and an empty list names nothing.
             for (auto [nom, variable] : {std::pair{"A", 1},
                                          {"M", 1},
                                          {"o", 0},
                                          {"k", 0},
                                          {"D", 1},
                                          {"time", 1},
                                          {"X", 1},
                                          {"k;A", 1},
                                          {"", 0}})
                 EXPECT_EQ(ESTVARIABLEPARANTECEDENTS(&*f, Compte(nom)), variable) << nom;
             EXPECT_TRUE(Boites().empty());
         }},
        {"validity plays no part in what depends on a free object",
         [&] {
             // g shares e's centre o, with radius 0.2 against 0.1, so the circles never meet and Z
             // never exists; Z depends on no free object, while the invalid Y depends on A and B.
             ASSERT_EQ(Execute({"g cercle de centre o et de rayon 0.2 (unité Uoxy)",
                                "Z point d'intersection 1 des cercles e et g", "Droite (AB)"}),
                       0);
             ASSERT_TRUE(Entree("Z").NonValide);
             ASSERT_TRUE(Entree("Y").NonValide);
             for (auto [nom, variable] : {std::pair{"Z", 0}, {"Y", 1}, {"(AB)", 1}})
                 EXPECT_EQ(ESTVARIABLEPARANTECEDENTS(&*f, Compte(nom)), variable) << nom;
             EXPECT_TRUE(Boites().empty());
         }},
        {"an unknown name is said",
         [&] {
             EXPECT_EQ(ESTVARIABLEPARANTECEDENTS(&*f, Compte("Z")), 0);
             ASSERT_EQ(Boites().size(), 1u);
             Boite(0, "Il n'y a pas d'objet Z.", "Test impossible");
             Boites().clear();
             // A name with a space: the search's box, then this export's with the name as given.
             EXPECT_EQ(ESTVARIABLEPARANTECEDENTS(&*f, Compte("A B")), 0);
             ASSERT_EQ(Boites().size(), 2u);
             Boite(1, "Il n'y a pas d'objet A B.", "Test impossible");
         }},
    };
    for (const auto& l : lignes) {
        // SCOPED_TRACE names the row in any failure, and Depart gives each row the same starting
        // figure.
        SCOPED_TRACE(l.cas);
        Depart();
        l.lance();
    }
}

} // namespace
} // namespace kormila::test
