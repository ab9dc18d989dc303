/*
 * Checks the single-test export TESTVAL and the several-test export TESTVALPLUS against one fixed
 * figure. The figure has twelve points, with objects, a number and five functions made from them.
 * SetUp builds the figure before each test, so every case reads the same positions. Each case
 * gives a kind, its data and a precision in pixels, and expects the three result flags with the
 * last message box or none. The single tester clears the recorded boxes before each run, which
 * lets a case that expects no box check for an empty list.
 */
#include <memory>
#include <tuple>

#include "services_fixture.h"

namespace kormila::test {
namespace {

// Builds the shared figure through Cree. Later cases rely on the exact coordinates below, so
// moving a point changes what several cases expect.
class TestsProprietes : public FigureServices {
protected:
    void SetUp() override {
        FigureServices::SetUp();
        // A and J share (0, 0), so coincidence cases have a pair that holds. E at (8, 0) lies on
        // the line of A and B but beyond B. G is 0.05 above the x-axis, 1.5 pixels at the scale
        // set below. Q, R, S and T are, in turn, the corners of a 2 by 2 square.
        for (auto [nom, x, y] :
             std::initializer_list<std::tuple<const char*, Real6, Real6>>{{"A", 0, 0},
                                                                          {"B", 4, 0},
                                                                          {"C", 2, 3},
                                                                          {"D", 0, 4},
                                                                          {"E", 8, 0},
                                                                          {"F", 2, 1},
                                                                          {"J", 0, 0},
                                                                          {"G", 1, 0.05},
                                                                          {"Q", 10, 0},
                                                                          {"R", 12, 0},
                                                                          {"S", 12, 2},
                                                                          {"T", 10, 2}})
            Cree(1, nom, x, y);
        Cree(18, "[AB];I");
        Cree(48, "Uoxy;A;2;c");
        Cree(48, "Uoxy;B;2;c3");
        Cree(115, "k", 2);
        // A and B lie on y = 0 and T and S on y = 2, so both lines are horizontal and X never
        // exists.
        Cree(13, "(AB);(TS);X"); // parallel lines: never valid
        // f and g agree everywhere, h is f plus 1, and s and s2 are both undefined for negative x;
        // the kind 65 cases lean on these pairs.
        for (const char* fonction :
             {"x;x^2;f", "x;x*x;g", "x;x^2+1;h", "x;sqrt(x);s", "x;sqrt(x)+0;s2"})
            Cree(90, fonction);
        f->Echelle = 30; // 3 pixels make 0.1
    }
};

TEST_F(TestsProprietes, EachKindHoldsFailsAndRefuses) {
    // X must already be invalid, or the cases expecting ErreurResultat from X would not be feeding
    // undecided input.
    ASSERT_TRUE(f->ObjetsFigure[std::size_t(Objet("X"))].NonValide);
    // p is the precision in pixels, and resultat, valide and erreur are the expected ResultatTest,
    // ResultatValide and ErreurResultat; message and legende are compared after conversion by Cp.
    struct Cas {
        std::uint8_t nature;
        const char* donnees;
        std::uint8_t p;
        std::uint8_t resultat, valide, erreur;
        const char* message; // the last box, "" for none
        const char* legende;
    };
    // Worked cases: G;AB fails at precision 0 and holds at 3, since G is 1.5 pixels off the line.
    // The numbers 2 and 2.004 are unequal at precision 0 and equal at 1. f;h stays false at 3
    // pixels because h is one unit, 30 pixels, above f. "f;g;2;-2;k" still holds with its bounds
    // given high to low and its count taken from the number k.
    const Cas cas[] = {
        {1, "I;E;(AB)", 0, 1, 1, 0, "", ""},
        {1, "F;AB", 0, 0, 1, 0, "", ""},
        {1, "G;AB", 0, 0, 1, 0, "", ""},
        {1, "G;AB", 3, 1, 1, 0, "", ""},
        {11, "F;AB", 0, 1, 1, 0, "", ""},
        {11, "I;AJ", 0, 1, 1, 1, "", ""}, // no line: undecided, not negated
        {1, "X;AB", 0, 1, 1, 1, "", ""},
        {1, "A;X;G;AB", 0, 0, 1, 1, "", ""}, // the invalid point is skipped, G fails
        {1, "Z;AB", 0, 0, 0, 0, "Il n'y a pas de point Z.", "Test impossible"},
        {1, "A;(ZB)", 0, 0, 0, 0, "Il n'y a pas de droite ZB.", "Test impossible"},
        {1, "A;(AA)", 0, 0, 0, 0, "Il n'y a pas de droite AA.", "Test impossible"},
        {3, "E;[AZ)", 0, 0, 0, 0, "Il n'y a pas de demi-droite AZ.", "Test impossible"},
        {2, "E;[AA]", 0, 0, 0, 0, "Le segment AA est réduit à un point.", "Test refusé"},
        {25, "[AB];[AA]", 0, 0, 0, 0, "Le segment AA n'existe pas ou est réduit à un point",
         "TestRefusé"},
        {5, "A;q", 0, 0, 0, 0, "Il n'y a pas d'arc q.", "Test impossible"},
        {10, "A;B;q", 0, 0, 0, 0, "Il n'y a pas de transformation q.", "Test impossible"},
        {61, "k;z", 0, 0, 0, 0, "Il n'y a pas de nombre z.", "Test impossible"},
        {71, "Roxy;q", 0, 0, 0, 0, "Il n'y a pas de repère q.", "Test impossible"},
        {50, "A;B;C;D;E", 0, 0, 0, 0, "Il faut exactement six points.", "Test impossible"},
        {32, "c", 0, 0, 0, 0, "", ""}, // one circle: refused without a word
        {2, "I;[AB]", 0, 1, 1, 0, "", ""},
        {2, "E;[AB]", 0, 0, 1, 0, "", ""},
        {12, "E;AB", 0, 1, 1, 0, "", ""},
        {3, "E;[AB)", 0, 1, 1, 0, "", ""},
        {3, "E;[IA)", 0, 0, 1, 0, "", ""},
        {4, "I;c", 0, 1, 1, 0, "", ""},
        {14, "F;c", 0, 1, 1, 0, "", ""},
        {4, "I;z", 0, 0, 0, 0, "Il n'y a pas de cercle z.", "Test impossible"},
        {6, "A;I;B;E", 0, 1, 1, 0, "", ""},
        {6, "A;B;F", 0, 0, 1, 0, "", ""},
        {6, "A;B", 0, 1, 1, 0, "", ""},
        {16, "A;B", 0, 0, 1, 0, "", ""},
        {7, "A;J", 0, 1, 1, 0, "", ""},
        {7, "A;B", 0, 0, 1, 0, "", ""},
        {17, "A", 0, 1, 1, 0, "Un seul point", "Cas douteux"},
        {8, "A;B;J;B", 0, 1, 1, 0, "", ""},
        {8, "A;B;J", 0, 0, 0, 0, "Il faut un nombre pair de points.", "Test impossible"},
        {9, "I;A;B", 0, 1, 1, 0, "", ""},
        {9, "A;B;C", 0, 0, 1, 0, "", ""},
        {18, "A;B;C", 0, 1, 1, 0, "", ""},
        {9, "X;A;B", 0, 1, 1, 1, "", ""},
        {9, "A;B", 0, 0, 0, 0, "Il faut exactement trois points.", "Test impossible"},
        {21, "AB;IE", 0, 1, 1, 0, "", ""},
        {21, "AB;AC", 0, 0, 1, 0, "", ""},
        {27, "AB", 0, 1, 1, 0, "Une seule droite", "Cas douteux"},
        {22, "AD;AB", 0, 1, 1, 0, "", ""},
        {22, "AC;AB", 0, 0, 1, 0, "", ""},
        {23, "AB;IE", 0, 1, 1, 0, "", ""},
        {23, "XI;AB", 0, 1, 1, 1, "", ""},    // undecided lines say so
        {23, "AB;XI;AC", 0, 1, 1, 1, "", ""}, // some undecided: not a clean success
        {25, "[AB];[BA]", 0, 1, 1, 0, "", ""},
        {25, "[AB];[AI]", 0, 0, 1, 0, "", ""},
        {34, "c;c3", 0, 1, 1, 0, "", ""},
        {36, "c;c3", 0, 0, 1, 0, "", ""},
        {34, "c", 0, 0, 0, 0, "Il faut exactement deux cercles.", "Test impossible"},
        {32, "c;A", 0, 1, 1, 0, "", ""},
        {41, "A;B;C", 0, 1, 1, 0, "", ""},
        {41, "C;A;B", 0, 0, 1, 0, "", ""},
        {42, "C;A;B", 0, 1, 1, 0, "", ""},
        {43, "B;D;A", 0, 1, 1, 0, "", ""},
        {44, "A;B;D", 0, 1, 1, 0, "", ""},
        {45, "A;B;C", 0, 0, 1, 0, "", ""},
        {46, "Q;R;S;T", 0, 1, 1, 0, "", ""},
        {46, "Q;S;R;T", 0, 0, 1, 0, "", ""},
        {49, "Q;R;S;T", 0, 1, 1, 0, "", ""},
        {46, "Q;R;S", 0, 0, 0, 0, "Il faut exactement quatre points.", "Test impossible"},
        {50, "A;B;C;C;A;B", 0, 1, 1, 0, "", ""},
        {51, "A;B;C;B;C;A", 0, 1, 1, 0, "", ""},
        {61, "2;2.004", 0, 0, 1, 0, "", ""},
        {61, "2;2.004", 1, 1, 1, 0, "", ""},
        {61, "k;2", 0, 1, 1, 0, "", ""},
        {61, "2", 0, 0, 0, 0, "Il faut exactement deux nombres.", "Test impossible"},
        {62, "3;3", 0, 1, 1, 0, "", ""},
        {63, "2;3", 0, 0, 1, 0, "", ""},
        {64, "1;2;2", 0, 1, 1, 0, "", ""},
        {64, "1;2", 0, 0, 0, 0, "Il faut exactement trois nombres.", "Test impossible"},
        {65, "f;g;-2;2;100", 0, 1, 1, 0, "", ""},
        {65, "f;g;2;-2;k", 0, 1, 1, 0, "", ""},
        {65, "f;h;-2;2;100", 0, 0, 1, 0, "", ""},
        {65, "f;h;-2;2;100", 3, 0, 1, 0, "", ""}, // a unit is 30 pixels
        {65, "s;s2;-2;2;5", 0, 1, 1, 0, "", ""},  // undefined together: agreeing
        {65, "s;f;-2;2;5", 0, 0, 1, 0, "", ""},
        {65, "f;h;1;1;1", 0, 0, 1, 0, "", ""}, // one sample, at a
        {65, "f;g;1;1;1", 0, 1, 1, 0, "", ""},
        {65, "f;g;-2;2;0.3", 0, 1, 1, 1, "", ""}, // no sample: undecided
        {65, "f;g;-2;2;600", 0, 0, 0, 0,
         "Le nombre de points pour le test doit être entre 0 et 500.", "Test impossible"},
        {65, "f;g;-2;2", 0, 0, 0, 0, "Il faut au moins cinq données. ", "Test impossible"},
        {65, "f;z;-2;2;5", 0, 0, 0, 0, "Il n'y a pas de fonction z.", "Test impossible"},
        {99, "A;B", 0, 0, 0, 0, "", ""},                  // no such kind: refused
        {6, "A;A;A;A;A;A;A;A;A;A;A", 0, 0, 0, 0, "", ""}, // eleven items, silently
    };
    // One tester and one result serve every case in turn; Lance rewrites kind, precision and data
    // before each run.
    TesteurUnique testeur(&*f);
    for (const auto& k : cas) {
        // The reference stays tied to the tester's single result, so it is read before the next
        // case runs.
        const KormilaResultat* r = &testeur.Lance(k.nature, k.donnees, k.p);
        // Kind, data and precision are written beside each failed expectation, since the loop
        // alone does not say which case failed.
        const std::string ctx =
            std::to_string(k.nature) + " " + k.donnees + " p" + std::to_string(k.p);
        EXPECT_EQ(r->ResultatTest, k.resultat) << ctx;
        EXPECT_EQ(r->ResultatValide, k.valide) << ctx;
        EXPECT_EQ(r->ErreurResultat, k.erreur) << ctx;
        // An empty message means no box at all may have been shown during the run.
        if (*k.message) {
            ASSERT_FALSE(Boites().empty()) << ctx;
            EXPECT_EQ(Boites().back().texte, Cp(k.message)) << ctx;
            EXPECT_EQ(Boites().back().legende, Cp(k.legende)) << ctx;
        } else {
            EXPECT_TRUE(Boites().empty()) << ctx;
        }
    }
}

// Builds the several-test record by hand, two kind 9 tests, and runs it under ToutesVraies 0 and
// 1.
TEST_F(TestsProprietes, SeveralTestsByAllOrOne) {
    auto a = std::make_unique<KormilaATesterPlus>();
    KormilaResultat* r = nullptr;
    // NEWRESULTAT allocates the result reused by every call below; it is released at the end.
    NEWRESULTAT(&r);
    a->FigureCible = &*f;
    a->NombreTests = 2;
    a->NaturesTests[0] = 9; // false
    Ecrit(a->NomsTests[0], "A;B;C");
    a->NaturesTests[1] = 9; // true
    Ecrit(a->NomsTests[1], "I;A;B");
    // A;B;C fails and I;A;B holds, so one holding test is enough here for 1, while requiring all
    // gives 0 below.
    a->ToutesVraies = 0;
    TESTVALPLUS(a.get(), &r);
    EXPECT_EQ(r->ResultatTest, 1);
    a->ToutesVraies = 1;
    TESTVALPLUS(a.get(), &r);
    EXPECT_EQ(r->ResultatTest, 0);
    // The error is the last test's: an undecided test that a later one follows leaves none.
    struct Suite {
        const char* premier;
        const char* second;
        std::uint8_t toutes, resultat, erreur;
    };
    // The error follows the last test run. "I;A;B" then "X;A;B" ends on the undecided test, so it
    // is 1. "X;A;B" then "I;A;B" ends on a clean success, so it is 0.
    const Suite suites[] = {
        {"X;A;B", "I;A;B", 1, 1, 0},
        {"I;A;B", "X;A;B", 1, 1, 1},
        {"A;B;C", "X;A;B", 1, 0, 0}, // ends at the first that fails
        {"A;B;C", "X;A;B", 0, 1, 1},
    };
    // Only the data change between rows; both kinds stay 9 from above.
    for (const auto& s : suites) {
        Ecrit(a->NomsTests[0], s.premier);
        Ecrit(a->NomsTests[1], s.second);
        a->ToutesVraies = s.toutes;
        TESTVALPLUS(a.get(), &r);
        EXPECT_EQ(r->ResultatTest, s.resultat) << s.premier << " " << s.second;
        EXPECT_EQ(r->ErreurResultat, s.erreur) << s.premier << " " << s.second;
    }
    // Refused data: not valid, with the result still at its start.
    Ecrit(a->NomsTests[1], "Z;A;B");
    // The first test is still "A;B;C" from the last row, and the second is refused.
    TESTVALPLUS(a.get(), &r);
    EXPECT_EQ(r->ResultatValide, 0);
    EXPECT_EQ(r->ResultatTest, 1);
    // Releases the result made by NEWRESULTAT.
    DISPOSERESULTAT(&r);
}

} // namespace
} // namespace kormila::test
