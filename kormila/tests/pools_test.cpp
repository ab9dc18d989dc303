/*
 * Tests the bookkeeping of the pools that objects and expressions share: removing an object's or
 * an expression's runs, storing a compiled expression, clamping a parameter near 0 and 1, and
 * dropping queued window messages. The Pools fixture reads all pool counters into one Compteurs
 * snapshot with Lire before and after each call. A test can then check both how far each counter
 * moved and that later objects were shifted down and still compute. The last test builds a figure
 * line by line until the text pool refuses a line.
 */
#include "pools.h"

#include <gtest/gtest.h>

#include "accessors.h"
#include "core/real6.h"
#include "datum_values.h"
#include "expression_fixture.h"
#include "figure_text_cases.h"
#include "stored_expression.h"

namespace kormila {
namespace {

class Pools : public test::FigureExpressions {
protected:
    // One snapshot of the eight pool counters; the defaulted == lets a test check in one
    // comparison that a call moved no counter at all.
    struct Compteurs {
        int valeurs, expressions, antecedents, noms, points, constantes, textes, listes;
        bool operator==(const Compteurs&) const = default;
    };
    // The counters are listed in the order of Compteurs' fields, because the braced return fills
    // those fields by position.
    Compteurs Lire() {
        return {f->ValeursUtilisees, f->ExpressionsUtilisees, f->AntecedentsUtilises,
                f->NomsUtilises,     f->PointsUtilises,       f->ConstantesUtilisees,
                f->TexteUtilise,     f->ListesUtilisees};
    }
    // Evaluates expression e of object i, as IndiceExpression maps it, and returns only the first
    // coordinate. A set failure flag fails the calling test without stopping it.
    Real6 ValeurExpression(int i, int e) {
        Real6 x = 0, y = 0;
        bool echec = false;
        EvaluateurVectoriel(*f, static_cast<std::uint8_t>(i), IndiceExpression(*f, i, e), 0, {}, x,
                            y, echec);
        EXPECT_FALSE(echec);
        return x;
    }
};

TEST_F(Pools, RemovingAnObjectClosesEveryGapAndKeepsLaterObjectsIntact) {
    // p owns two values, two antecedents and the one-character name "p"; its two expressions hold
    // the constants 2 and 3, then 7.
    const int p = f.Ajoute(8, 89, "p", {10, 11}, {A, B});
    DonneExpression(p, "2a+3");
    DonneExpression(p, "AB+7k");
    const int q = f.Ajoute(8, 89, "q", {20}, {x});
    DonneExpression(q, "5b+1.5");
    // debutQ is a copy, so q's starts from before the removal stay available for comparison.
    const auto avant = Lire();
    const auto debutQ = f->ObjetsFigure[q];

    // Each counter must drop by exactly p's own runs: 2 values, 2 expressions, 2 antecedents, 1
    // for the name "p", and 3 constants from "2a+3" and "AB+7k".
    RetireDonneesObjet(*f, static_cast<std::uint8_t>(p));
    const auto apres = Lire();
    EXPECT_EQ(apres.valeurs, avant.valeurs - 2);
    EXPECT_EQ(apres.expressions, avant.expressions - 2);
    EXPECT_EQ(apres.antecedents, avant.antecedents - 2);
    EXPECT_EQ(apres.noms, avant.noms - 1);
    EXPECT_EQ(apres.constantes, avant.constantes - 3);
    const auto& oq = f->ObjetsFigure[q];
    // q's values now begin where p's began, because p's entry keeps its old starts after removal.
    EXPECT_EQ(oq.IndiceValeur, f->ObjetsFigure[p].IndiceValeur);
    EXPECT_EQ(oq.PremiereExpression, debutQ.PremiereExpression - 2);
    EXPECT_EQ(ValeurObjet1(*f, q), 20);
    EXPECT_EQ(Antecedent1(*f, q), x);
    EXPECT_EQ(NomObjet(*f, q).view(), "q");
    // q's expression still evaluates to 11.5, so its code, list and constants were moved together
    // with the indices that point at them.
    EXPECT_EQ(ValeurExpression(q, 1), 11.5);
    const auto& e = f->ExpressionsObjets[oq.PremiereExpression];
    // The stored text of q's expression is read from its moved start and with its stored length.
    EXPECT_EQ(std::string_view(&f->PoolTextes[e.DebutTexte], e.LongueurTexte), "5A+1.5");
}

// An object that owns nothing must leave every counter as it was, compared through the whole
// snapshot.
TEST_F(Pools, EmptyRunsAndTheLastObjectMoveNothing) {
    const int vide = f.Ajoute(8, 115, "", {});
    auto avant = Lire();
    RetireDonneesObjet(*f, static_cast<std::uint8_t>(vide));
    EXPECT_EQ(Lire(), avant);

    // Made last, this object's runs lie at the end of each pool, so removing them only lowers the
    // counters and moves nothing else.
    const int dernier = f.Ajoute(8, 115, "z", {5, 6}, {A});
    const Real6 precedent = ValeurObjet1(*f, u);
    avant = Lire();
    RetireDonneesObjet(*f, static_cast<std::uint8_t>(dernier));
    // Two values (5 and 6) and one antecedent go; the earlier object's first value must still read
    // as before.
    EXPECT_EQ(f->ValeursUtilisees, avant.valeurs - 2);
    EXPECT_EQ(f->AntecedentsUtilises, avant.antecedents - 1);
    EXPECT_EQ(ValeurObjet1(*f, u), precedent);
}

// A repetition object's PremierPoint that is not a point start must not be lowered when an earlier
// curve gives up its points.
TEST_F(Pools, ARepetitionKeepsItsTimerWhenEarlierPointsGo) {
    const int courbe = f.Ajoute(5, 60, "C1", {});
    auto& oc = f->ObjetsFigure[courbe];
    // PremierPoint is set to the count plus one before the points are appended, so
    // BlocPoints[PremierPoint - 1] holds the curve's first point.
    oc.PremierPoint = static_cast<std::uint16_t>(f->PointsUtilises + 1);
    // More points than a byte counts.
    oc.NombrePoints = 300;
    // Each call fills the next BlocPoints slot, and the post-increment advances the used count by
    // one.
    for (int k = 0; k < 300; ++k)
        CodePointTrace(k, k, false, f->BlocPoints[f->PointsUtilises++]);
    const int apres = f.Ajoute(5, 60, "C2", {});
    auto& oa = f->ObjetsFigure[apres];
    oa.PremierPoint = static_cast<std::uint16_t>(f->PointsUtilises + 1);
    oa.NombrePoints = 2;
    // The later curve's first point; after the removal it must be found at the removed curve's old
    // start.
    CodePointTrace(100, 1, true, f->BlocPoints[f->PointsUtilises++]);
    CodePointTrace(101, 2, false, f->BlocPoints[f->PointsUtilises++]);
    const int repetition = f.Ajoute(24, 25, "r", {});
    // 4242 lies beyond every used point, so any lowering of this field by the removal would show.
    f->ObjetsFigure[repetition].PremierPoint = 4242;

    const int points = f->PointsUtilises;
    RetireDonneesObjet(*f, static_cast<std::uint8_t>(courbe));
    // All 300 points of the first curve go, a count that does not fit in a byte.
    EXPECT_EQ(f->PointsUtilises, points - 300);
    EXPECT_EQ(f->ObjetsFigure[repetition].PremierPoint, 4242);
    EXPECT_EQ(f->ObjetsFigure[apres].PremierPoint, oc.PremierPoint);
    // Only an approximate x is required, because the point is read back through its coded form.
    EXPECT_NEAR(XPointTrace(f->BlocPoints[oc.PremierPoint - 1]), 100, 0.2);
}

// Stores one compiled formula into pools that leave room for exactly it, then checks that one unit
// less room in any single pool gets a refusal with no change.
TEST_F(Pools, StoringAnExpressionFillsAPoolExactlyAndRefusesOneMore) {
    FormuleCompilee formule;
    // The formula is compiled once and stored several times, so each store needs the same text,
    // list and constant room.
    formule.TexteSource = core::CountedString<120>::from("2a+3", core::Overflow::Cut);
    std::uint16_t erreur = 0;
    CompileExpression(*f, formule, false, erreur);
    ASSERT_EQ(erreur, 0);
    const int p = f.Ajoute(8, 89, "p", {0});
    // Appends a blank expression record; the pre-increment makes the new count the record's index,
    // so records are numbered from 1.
    auto nouvelle = [&] {
        const auto e = static_cast<std::uint16_t>(++f->ExpressionsUtilisees);
        f->ExpressionsObjets[e] = ExpressionObjet{};
        return e;
    };
    const auto e = nouvelle();
    f->ObjetsFigure[p].PremiereExpression = e;
    f->ObjetsFigure[p].NombreExpressions = 1;
    const auto texte = formule.TexteSource.size();

    // Leaves exactly the formula's text length free: for the 4 characters of "2a+3" the counter
    // starts at kLimiteTextes - 4 and ends at the limit.
    f->TexteUtilise = static_cast<std::uint16_t>(kLimiteTextes - texte);
    RangeExpressions(*f, e, formule, erreur);
    EXPECT_EQ(erreur, 0);
    EXPECT_EQ(f->TexteUtilise, kLimiteTextes);
    EXPECT_EQ(ValeurExpression(p, 1), 5);
    // Storing again first removes the record's own data.
    RangeExpressions(*f, e, formule, erreur);
    EXPECT_EQ(erreur, 0);
    // The counter is back at the limit only because the record's old text was removed first;
    // otherwise the second store would need 4 more characters and be refused.
    EXPECT_EQ(f->TexteUtilise, kLimiteTextes);

    // One more character, list byte or constant than fits: 519 and nothing moves.
    const auto autre = nouvelle();
    const auto avant = Lire();
    const auto& x = f->ExpressionsObjets[autre];
    // Each row sets one counter so that the pool lacks room for this formula by one, while the
    // other counters keep their real values.
    const std::pair<std::uint16_t*, std::size_t> pleins[] = {
        {&f->TexteUtilise, kLimiteTextes},
        {&f->ListesUtilisees, kLimiteListes - formule.LongueurCode + 1},
        {&f->ConstantesUtilisees, kLimiteConstantes - 1},
    };
    for (auto [compteur, valeur] : pleins) {
        // The counter is restored after each row, so only one pool is short at a time.
        const auto garde = *compteur;
        *compteur = static_cast<std::uint16_t>(valeur);
        const auto etat = Lire();
        erreur = 0;
        RangeExpressions(*f, autre, formule, erreur);
        EXPECT_EQ(erreur, kStructureSaturee);
        // A refusal changes no counter and leaves the new record's three lengths at 0.
        EXPECT_EQ(Lire(), etat);
        EXPECT_EQ(x.LongueurTexte, 0);
        EXPECT_EQ(x.LongueurListe, 0);
        EXPECT_EQ(x.NombreConstantesExpr, 0);
        *compteur = garde;
    }
    // After all rows are restored, the counters equal the snapshot taken before the refused
    // stores.
    EXPECT_EQ(Lire(), avant);
}

// Each step of removing and storing, on runs set up by hand next to one
// another: empty runs with a stale start, the record's own fields, constants
// in slot order and a refused store that must leave the old data in place.
TEST_F(Pools, RunsAreRemovedAndStoredStepByStep) {
    // p owns two values and two expressions; the empty object after it keeps
    // a start that lies past p's runs but owns nothing.
    const int p = f.Ajoute(8, 89, "p", {1, 2}, {A});
    // e1 is the first of p's two records; the second one lies between e1 and q's record in every
    // pool.
    const auto e1 = DonneExpression(p, "2a+3");
    DonneExpression(p, "AB+7k");
    const int vide = f.Ajoute(8, 115, "", {});
    auto& ov = f->ObjetsFigure[vide];
    // These starts are stale on purpose: they lie past p's runs although the object owns nothing.
    ov.IndiceValeur = 1900;
    ov.PremiereExpression = 400;
    ov.DebutAntecedents = 1900;
    ov.PositionNom = 4000;
    const int q = f.Ajoute(8, 89, "q", {20}, {x});
    const auto eq = DonneExpression(q, "5b+1.5");
    const auto avantP = f->ObjetsFigure[p];
    const auto avantQ = f->ExpressionsObjets[eq];
    const auto avant = Lire();

    // One record alone: its three counts go to 0, its starts and constant flag
    // stay, the later record moves down, the record count stays.
    auto& x1 = f->ExpressionsObjets[e1];
    x1.ExpressionConstante = true;
    // A copy taken before the removal, so the record's old lengths give the expected drops.
    const auto r1 = x1;
    RetireDonneesExpression(*f, e1);
    EXPECT_EQ(x1.NombreConstantesExpr, 0);
    EXPECT_EQ(x1.LongueurTexte, 0);
    EXPECT_EQ(x1.LongueurListe, 0);
    EXPECT_EQ(x1.PremiereConstante, r1.PremiereConstante);
    EXPECT_EQ(x1.DebutTexte, r1.DebutTexte);
    EXPECT_EQ(x1.DebutListe, r1.DebutListe);
    EXPECT_TRUE(x1.ExpressionConstante);
    // Removing an expression's data only empties the record; the number of records is unchanged.
    EXPECT_EQ(f->ExpressionsUtilisees, avant.expressions);
    EXPECT_EQ(f->TexteUtilise, avant.textes - r1.LongueurTexte);
    EXPECT_EQ(f->ListesUtilisees, avant.listes - r1.LongueurListe);
    EXPECT_EQ(f->ConstantesUtilisees, avant.constantes - r1.NombreConstantesExpr);
    const auto& xq = f->ExpressionsObjets[eq];
    // q's record moves down by exactly e1's lengths in each pool, and its value stays 11.5.
    EXPECT_EQ(xq.DebutTexte, avantQ.DebutTexte - r1.LongueurTexte);
    EXPECT_EQ(xq.DebutListe, avantQ.DebutListe - r1.LongueurListe);
    EXPECT_EQ(xq.PremiereConstante, avantQ.PremiereConstante - r1.NombreConstantesExpr);
    EXPECT_EQ(ValeurExpression(q, 1), 11.5);

    // The whole object: its own entry is left for the caller, the empty
    // object's stale starts are not lowered.
    RetireDonneesObjet(*f, static_cast<std::uint8_t>(p));
    const auto& op = f->ObjetsFigure[p];
    // The removal leaves p's own starts and counts, for example NombreValeurs still 2, for the
    // caller to deal with.
    EXPECT_EQ(op.IndiceValeur, avantP.IndiceValeur);
    EXPECT_EQ(op.NombreValeurs, 2);
    EXPECT_EQ(op.PremiereExpression, avantP.PremiereExpression);
    EXPECT_EQ(op.NombreExpressions, 2);
    EXPECT_EQ(op.NombreAntecedents, 1);
    EXPECT_EQ(op.LongueurNom, 1);
    // The empty object's starts (1900, 400, 1900, 4000) are past p's runs yet stay as set.
    EXPECT_EQ(ov.IndiceValeur, 1900);
    EXPECT_EQ(ov.PremiereExpression, 400);
    EXPECT_EQ(ov.DebutAntecedents, 1900);
    EXPECT_EQ(ov.PositionNom, 4000);
    EXPECT_EQ(f->ObjetsFigure[q].IndiceValeur, avantP.IndiceValeur);
    EXPECT_EQ(ValeurExpression(q, 1), 11.5);

    // Storing: an empty text still gets its start, an empty list keeps the old
    // one, a constant expression stores no constant, the others keep slot order.
    const auto k = static_cast<std::uint16_t>(++f->ExpressionsUtilisees);
    auto& xk = f->ExpressionsObjets[k];
    xk = ExpressionObjet{};
    xk.DebutListe = 77;
    xk.PremiereConstante = 66;
    // A constant formula with no text and no code, whose last constant slot is one past the first.
    FormuleCompilee vide_;
    vide_.EstConstante = true;
    vide_.DerniereConstante = kPremiereCaseConstante + 1;
    std::uint16_t erreur = 0;
    const auto compte = Lire();
    RangeExpressions(*f, k, vide_, erreur);
    EXPECT_EQ(erreur, 0);
    // An empty text still gets a start one past the last used character; the list and constant
    // starts keep 77 and 66, and no counter moves.
    EXPECT_EQ(xk.DebutTexte, f->TexteUtilise + 1);
    EXPECT_EQ(xk.LongueurTexte, 0);
    EXPECT_EQ(xk.DebutListe, 77);
    EXPECT_EQ(xk.LongueurListe, 0);
    EXPECT_EQ(xk.PremiereConstante, 66);
    EXPECT_EQ(xk.NombreConstantesExpr, 0);
    EXPECT_TRUE(xk.ExpressionConstante);
    EXPECT_EQ(Lire(), compte);

    // Four constants fill the slots kPremiereCaseConstante to kPremiereCaseConstante + 3.
    FormuleCompilee quatre;
    quatre.TexteSource = core::CountedString<120>::from("x", core::Overflow::Cut);
    quatre.DerniereConstante = kPremiereCaseConstante + 3;
    quatre.Constantes = {1.5, 2, 7, -3};
    RangeExpressions(*f, k, quatre, erreur);
    EXPECT_EQ(erreur, 0);
    EXPECT_FALSE(xk.ExpressionConstante);
    ASSERT_EQ(xk.NombreConstantesExpr, 4);
    // The previous store used no constants, so the four constants begin right after the count in
    // the snapshot and keep slot order: 1.5, 2, 7, -3.
    EXPECT_EQ(xk.PremiereConstante, compte.constantes + 1);
    for (int m = 0; m < 4; ++m)
        EXPECT_EQ(f->PoolConstantes[xk.PremiereConstante + m], quatre.Constantes[m]);

    // A store refused for room leaves the record's old data where it was.
    const auto garde = xk;
    const auto plein = Lire();
    // With the text pool full, the two characters of "xx" cannot fit.
    f->TexteUtilise = kLimiteTextes;
    FormuleCompilee longue;
    longue.TexteSource = core::CountedString<120>::from("xx", core::Overflow::Cut);
    RangeExpressions(*f, k, longue, erreur);
    EXPECT_EQ(erreur, kStructureSaturee);
    EXPECT_EQ(f->TexteUtilise, kLimiteTextes);
    // The counter set by the test is put back before the snapshot comparison.
    f->TexteUtilise = static_cast<std::uint16_t>(plein.textes);
    EXPECT_EQ(Lire(), plein);
    EXPECT_EQ(xk.NombreConstantesExpr, garde.NombreConstantesExpr);
    EXPECT_EQ(xk.PremiereConstante, garde.PremiereConstante);
    EXPECT_EQ(xk.LongueurTexte, garde.LongueurTexte);
    // The last of the four constants is still -3 in its old place, so the refused store removed
    // nothing first.
    EXPECT_EQ(f->PoolConstantes[xk.PremiereConstante + 3], -3);
}

// The 6-byte real a stored parameter would hold.
Real6 Arrondi(double v) {
    // Encoding to the 6-byte form and decoding back gives the value of that form nearest to v.
    return core::decode_real6(core::encode_real6(v).bytes);
}

// Each row holds an input, whether BorneParametre reports it as outside, and the value it must
// leave. Within 0.0000005 of 0 or 1 the input is set to the end and reported as inside, e.g.
// 1.0000005 becomes 1. At 0.00001 past an end it is reported as outside and kept.
TEST(BornesParametre, ValuesNearTheEndsAreClamped) {
    const struct {
        Real6 t;
        bool dehors;
        Real6 borne;
    } cas[] = {
        {1.0000005, false, 1},
        {1.00001, true, 1.00001},
        {-0.0000005, false, 0},
        {-0.00001, true, -0.00001},
        {0.5, false, 0.5},
        {0, false, 0},
        {1, false, 1},
        {Arrondi(-1e-6), false, 0},
        {Arrondi(1.000001), false, 1},
    };
    for (auto c : cas) {
        // BorneParametre may write its argument, so a copy is passed and then compared with the
        // expected bound.
        Real6 t = c.t;
        EXPECT_EQ(BorneParametre(t), c.dehors) << c.t;
        EXPECT_EQ(t, c.borne);
    }
}

// File-scope counters that the plain function installed as PeekMessage can reach.
int appels = 0;
int restants = 0;
// Counts calls and checks that the filter range is exactly the one message number asked for, with
// removal. It answers true while restants was positive: from 3 it gives true, true, true, then
// false.
BOOL PeekFictif(HWND, UINT min, UINT max, UINT retrait) {
    ++appels;
    EXPECT_EQ(min, 271u);
    EXPECT_EQ(max, 271u);
    EXPECT_EQ(retrait, kPM_REMOVE);
    return restants-- > 0;
}

// With no host window nothing is asked. With a window, VideMessagesFigure asks until PeekMessage
// answers false: three queued messages plus the final refusal make 4 calls.
TEST_F(Pools, QueuedMessagesOfTheFigureWindowAreDropped) {
    Fenetres().PeekMessage = &PeekFictif;
    VideMessagesFigure(*f, 271);
    EXPECT_EQ(appels, 0) << "no window, nothing to do";
    HWND fenetre = reinterpret_cast<HWND>(0x10);
    f->FenetreHote = fenetre;
    restants = 3;
    VideMessagesFigure(*f, 271);
    EXPECT_EQ(appels, 4);
    f->FenetreHote = nullptr;
    // The window functions are cleared so later tests do not call PeekFictif.
    Fenetres() = {};
}

} // namespace
} // namespace kormila

namespace kormila::test {
namespace {

// The text fixture as it stands, for tests that build a figure through lines.
class PoolsParTexte : public TexteFigure {};

// Real numbers with long expressions until the text pool is full: the line
// that does not fit is refused with its message and every pool stays as the
// earlier lines left it.
TEST_F(PoolsParTexte, AFullTextPoolRefusesTheLineAndKeepsTheFigure) {
    // The sum grows by "+1" from "1" until it reaches 101 characters, which is 51 ones, so each
    // line's object is worth 51.
    std::string expression = "1";
    while (expression.size() < 100)
        expression += "+1";
    // Unlike Lire, this list also holds the object count, so a refused line must not leave a
    // half-made object.
    auto compteurs = [&] {
        return std::vector<int>{f->NombreObjets,         f->ValeursUtilisees,
                                f->ExpressionsUtilisees, f->AntecedentsUtilises,
                                f->NomsUtilises,         f->ConstantesUtilisees,
                                f->TexteUtilise,         f->ListesUtilisees};
    };
    std::uint16_t r = 0;
    std::vector<int> avant;
    // The snapshot is taken before each line, so after a refusal it holds the state the refused
    // line found.
    for (int n = 0; n < 120 && r == 0; ++n) {
        avant = compteurs();
        Boites().clear();
        // NomNumerote gives a different name for each n; the test later looks up the first two as
        // k0 and k1.
        r = Ligne(NomNumerote('k', n) + " = " + expression);
    }
    ASSERT_EQ(r, kStructureSaturee);
    ASSERT_FALSE(Boites().empty());
    EXPECT_EQ(Boites()[0].texte, Cp("Structure saturée"));
    EXPECT_EQ(compteurs(), avant);
    // The text pool is within 100 characters of its limit, less than one line's expression, so it
    // was text room that ran out.
    EXPECT_GT(f->TexteUtilise + 100, int(kLimiteTextes));
    // The objects already made still compute and can still go.
    const int premier = Objet("k0");
    ASSERT_NE(premier, 0);
    EXPECT_EQ(ValeurObjet1(*f, premier), 51);
    // With the pool near its limit, k0 can still be changed and k1 keeps its value of 51.
    EXPECT_EQ(Ligne("k0 = 2"), 0);
    EXPECT_EQ(ValeurObjet1(*f, Objet("k1")), 51);
}

} // namespace
} // namespace kormila::test
