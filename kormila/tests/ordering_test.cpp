/*
 * Tests for moving and reordering the numbered objects of a figure. DeplaceObjet shifts one object
 * to a new index and must renumber every place that names an object. OrdonneObjets puts each
 * object after its antecedents; it returns false on success, or true with an error code and the
 * names in ArgumentErreur1 and ArgumentErreur2 when a cycle or a self-definition blocks it. Each
 * object's value 1 is set to a chosen identity, so ReferencesDe can list references by identity
 * rather than by index. A sorted list taken before a renumbering and one taken after must then
 * match.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "accessors.h"
#include "error_report.h"
#include "figure_fixture.h"
#include "pools.h"

namespace kormila {
namespace {

// Every place of a figure that holds an object number, read as the
// identities (value 1) of the objects named there.
using Identites = std::vector<std::pair<std::string, int>>;

class Ordre : public ::testing::Test {
protected:
    test::FigureDeTest f;

    // An object whose value 1 is its identity, with antecedents and an
    // expression naming the objects of citees.
    int Objet(int id, std::initializer_list<int> antecedents,
              std::initializer_list<int> citees = {}) {
        // The name is o followed by the identity, which error messages report, as in o10 and o9.
        const int i = f.Ajoute(8, 89, "o" + std::to_string(id), {Real6(id)}, antecedents);
        // An empty citees list adds no expression at all.
        if (citees.size() != 0)
            f.AjouteExpression(i, citees);
        return i;
    }
    int Id(int i) { return IdDe(*f, i); }
    Identites References() { return ReferencesDe(*f); }

    static int IdDe(Figure& fig, int i) {
        // Indices below 9 hold no object here, so they come back negated (2 gives -2, 0 gives 0).
        // This keeps them apart from identities, which every test sets to 9 or more.
        return i < 9 ? -i : static_cast<int>(ValeurObjet1(fig, i));
    }

    static Identites ReferencesDe(Figure& fig) {
        Identites r;
        auto ajoute = [&](const std::string& lieu, int i) {
            // Each place name is paired with an identity, so a move that keeps every reference on
            // the same object yields an equal list.
            r.emplace_back(lieu, i == 0 ? 0 : IdDe(fig, i));
        };
        ajoute("pilote", fig.ObjetPilote);
        ajoute("modifie", fig.ObjetModifie);
        ajoute("unite", fig.UniteParDefaut);
        ajoute("repere", fig.RepereParDefaut);
        ajoute("impression", fig.CadreImpression);
        ajoute("copie", fig.CadreCopie);
        // A selection bit of 9 or more is recorded by the identity of that object; a lower bit x
        // is recorded as -x.
        for (int x = 0; x < 256; ++x)
            if (fig.SelectionTrace.test(x))
                ajoute("selection", x);
        for (int i = 9; i <= fig.NombreObjets; ++i) {
            // Places inside an object are labelled with the holder's identity, not its index, so
            // they survive the holder's own move.
            const std::string de = std::to_string(IdDe(fig, i));
            const auto& o = fig.ObjetsFigure[i];
            ajoute(de + " cadre", o.CadreLimite);
            ajoute(de + " unite", o.UniteObjet);
            ajoute(de + " colle", o.PointColle);
            for (int k = 1; k <= o.NombreAntecedents; ++k)
                ajoute(de + " antecedent", Antecedent(fig, i, k));
            for (int e = 1; e <= o.NombreExpressions; ++e) {
                const auto& x = fig.ExpressionsObjets[IndiceExpression(fig, i, e)];
                // The word after DebutListe counts the object numbers, which begin two words
                // later. Bytes past them are program and are not read as references.
                for (int k = 0; k < fig.PoolListes[x.DebutListe + 1]; ++k)
                    ajoute(de + " expression", fig.PoolListes[x.DebutListe + 3 + k]);
            }
        }
        // Sorting hides the order in which places were visited, since renumbering changes that
        // order.
        std::sort(r.begin(), r.end());
        return r;
    }
};

TEST_F(Ordre, MovingAnObjectRenumbersEveryReference) {
    for (int id = 9; id <= 13; ++id)
        Objet(id, {});
    f->ObjetsFigure[11].CadreLimite = 0;
    f->ObjetsFigure[13].CadreLimite = 12;
    f->ObjetsFigure[13].UniteObjet = 10;
    f->ObjetsFigure[13].PointColle = 11;
    f->PoolAntecedents[f->ObjetsFigure[13].DebutAntecedents] = 0;
    // Object 14 names 12, 10 and 9 as antecedents and 12 and 11 in its expression, so the move
    // must rewrite both pools.
    const int dependant = Objet(14, {12, 10, 9}, {12, 11});
    // Bits 2 and 5 lie below the object range; bit 12 selects an object that will move.
    f->SelectionTrace.set(2);
    f->SelectionTrace.set(5);
    f->SelectionTrace.set(12);
    f->ObjetPilote = 12;
    f->CadreCopie = 11;
    const auto avant = References();

    // Moving 12 to 10 shifts 10 and 11 up by one: 12 goes to 10, 10 to 11 and 11 to 12, while 9
    // and 13 onward keep their indices.
    DeplaceObjet(*f, 12, 10);
    EXPECT_EQ(Id(10), 12);
    EXPECT_EQ(Id(11), 10);
    EXPECT_EQ(Id(12), 11);
    EXPECT_EQ(Antecedent(*f, dependant, 1), 10);
    EXPECT_EQ(Antecedent(*f, dependant, 2), 11);
    EXPECT_EQ(Antecedent(*f, dependant, 3), 9);
    EXPECT_EQ(f->ObjetsFigure[11].CadreLimite, 0);
    // Low bit 2 is expected to be cleared and bit 5 kept, while bit 12 follows its object to 10.
    EXPECT_FALSE(f->SelectionTrace.test(2));
    EXPECT_TRUE(f->SelectionTrace.test(5));
    EXPECT_TRUE(f->SelectionTrace.test(10));
    auto apres = References();
    // Bit 2 appeared as (selection, -2) before the move, so it is added back; every other
    // reference must match by identity.
    apres.emplace_back("selection", -2);
    std::sort(apres.begin(), apres.end());
    EXPECT_EQ(apres, avant);
}

TEST_F(Ordre, TheSpecialCasesOfOrdering) {
    // 9 from 11, 10 from 9, 11 free: the order becomes 11, 9, 10.
    Objet(9, {11});
    Objet(10, {9});
    Objet(11, {});
    std::uint16_t erreur = 0;
    // Object 11 needs nothing and so goes first, then 9, which needs it, then 10, which needs 9.
    EXPECT_FALSE(OrdonneObjets(*f, erreur));
    EXPECT_EQ(erreur, 0);
    EXPECT_EQ(Id(9), 11);
    EXPECT_EQ(Id(10), 9);
    EXPECT_EQ(Id(11), 10);
    // Already in order: nothing moves.
    EXPECT_FALSE(OrdonneObjets(*f, erreur));
    EXPECT_EQ(Id(9), 11);
}

TEST_F(Ordre, CyclesAndSelfDefinitionsAreRefused) {
    Objet(9, {10});
    Objet(10, {9});
    std::uint16_t erreur = 0;
    // Object 9 needs 10 and 10 needs 9. The later antecedent o10 is named first and o9, which
    // cites it, second.
    EXPECT_TRUE(OrdonneObjets(*f, erreur));
    EXPECT_EQ(erreur, kDefinitionCirculaire);
    EXPECT_EQ(ArgumentErreur1.view(), "o10");
    EXPECT_EQ(ArgumentErreur2.view(), "o9");

    test::FigureDeTest g;
    g.Ajoute(8, 89, "k", {0});
    // Object 9's expression names 9 itself, alongside index 8, which lies below the object range.
    g.AjouteExpression(9, {9, 8});
    erreur = 0;
    EXPECT_TRUE(OrdonneObjets(*g, erreur));
    EXPECT_EQ(erreur, kDefiniParLuiMeme);
    EXPECT_EQ(ArgumentErreur1.view(), "k");

    // Vectors are named as they are written.
    test::FigureDeTest h;
    // w at 9 and v at 10 each take the other as antecedent. They are reported in the same order as
    // o10 and o9 above.
    h.Ajoute(14, 95, "w", {1, 2}, {10});
    h.Ajoute(14, 95, "v", {1, 2}, {9});
    erreur = 0;
    EXPECT_TRUE(OrdonneObjets(*h, erreur));
    EXPECT_EQ(erreur, kDefinitionCirculaire);
    EXPECT_EQ(ArgumentErreur1.view(), "vec(v)");
    EXPECT_EQ(ArgumentErreur2.view(), "vec(w)");
}

TEST_F(Ordre, MovesInEitherDirectionRenumberFieldsListsAndTheSelection) {
    for (int id = 9; id <= 13; ++id)
        Objet(id, {});
    auto& o13 = f->ObjetsFigure[13];
    o13.CadreLimite = 11;
    o13.UniteObjet = 10;
    o13.PointColle = 12;
    f->ObjetPilote = 12;
    f->ObjetModifie = 10;
    f->CadreImpression = 11;
    // The defaults are saved because the move must leave them as they were.
    const int u0 = f->UniteParDefaut, r0 = f->RepereParDefaut;
    // Bits 4 and 8 lie below index 9; the count check after the move shows that no bit is gained
    // or lost.
    f->SelectionTrace.set(4);
    f->SelectionTrace.set(8);
    // An expression naming 12 and 9, then program bytes that look like 12, and
    // one naming no object whose program holds 12.
    f.AjouteExpression(13, {12, 9});
    const auto& x = f->ExpressionsObjets[IndiceExpression(*f, 13, 1)];
    // This word is counted in LongueurListe but not in the count at DebutListe + 1, so it reads as
    // program, not as an object number.
    f->PoolListes[++f->ListesUtilisees] = 12;
    f->ExpressionsObjets[IndiceExpression(*f, 13, 1)].LongueurListe++;
    // Object 9's expression names no object; its only program byte is 12.
    f.AjouteExpression(9, {});
    f->PoolListes[++f->ListesUtilisees] = 12;
    f->ExpressionsObjets[IndiceExpression(*f, 9, 1)].LongueurListe++;
    const auto& y = f->ExpressionsObjets[IndiceExpression(*f, 9, 1)];

    DeplaceObjet(*f, 12, 10);
    // Object 13 does not move. Its frame 11 becomes 12, its unit 10 becomes 11 and its glued point
    // 12 becomes 10.
    EXPECT_EQ((std::vector{o13.CadreLimite, o13.UniteObjet, o13.PointColle}),
              (std::vector<std::uint8_t>{12, 11, 10}));
    EXPECT_EQ((std::vector<int>{f->ObjetPilote, f->ObjetModifie, f->CadreImpression,
                                f->UniteParDefaut, f->RepereParDefaut}),
              (std::vector<int>{10, 11, 12, u0, r0}));
    EXPECT_TRUE(f->SelectionTrace.test(4) && f->SelectionTrace.test(8));
    EXPECT_EQ(f->SelectionTrace.count(), 2u);
    EXPECT_EQ(f->PoolListes[x.DebutListe + 3], 10);
    EXPECT_EQ(f->PoolListes[x.DebutListe + 4], 9);
    EXPECT_EQ(f->PoolListes[x.DebutListe + 5], 12) << "program bytes are not numbers";
    // The object count stays 2, so the program byte was never taken for a number.
    EXPECT_EQ(f->PoolListes[x.DebutListe + 1], 2);
    EXPECT_EQ(f->PoolListes[y.DebutListe + 3], 12);

    // Back the other way: 10 goes to 12, 11 and 12 come down by one.
    DeplaceObjet(*f, 10, 12);
    EXPECT_EQ((std::vector{Id(10), Id(11), Id(12)}), (std::vector{10, 11, 12}));
    EXPECT_EQ((std::vector{o13.CadreLimite, o13.UniteObjet, o13.PointColle}),
              (std::vector<std::uint8_t>{11, 10, 12}));
    EXPECT_EQ(f->PoolListes[x.DebutListe + 3], 12);

    const auto avant = References();
    // Moving an object onto its own index changes nothing.
    DeplaceObjet(*f, 11, 11);
    EXPECT_EQ(References(), avant);
    EXPECT_EQ(Id(11), 11);
}

TEST_F(Ordre, EachOrderingCaseEndsInItsOrderOrItsMessage) {
    struct Cas {
        const char* quoi;
        std::vector<std::vector<int>> antecedents; // of objects 9, 10, ...
        bool echec;
        std::uint16_t erreur;
        std::vector<int> ordre; // identities of 9, 10, ... afterwards
        const char *argument1, *argument2;
    };
    std::vector<int> chaine;
    std::vector<std::vector<int>> arriere;
    // Object 9+k needs 10+k and the last object needs none. The only valid order is then a full
    // reversal, with identities 38 down to 9.
    for (int k = 0; k < 30; ++k) {
        arriere.push_back(k < 29 ? std::vector{10 + k} : std::vector<int>{});
        chaine.push_back(38 - k);
    }
    // In the second case 9 needs 12 and 11 needs 10, so 12 moves ahead of 9 and the rest shift
    // down: 12, 9, 10, 11. In the third case 9 needs 12 and 11, and both come before it as 11, 12.
    const Cas cas[] = {
        {"in order", {{}, {9}, {9, 10}}, false, 0, {9, 10, 11}, "", ""},
        {"smallest later antecedent first, then down",
         {{12}, {}, {10}, {}},
         false,
         0,
         {12, 9, 10, 11},
         "",
         ""},
        {"two later antecedents", {{12, 11}, {}, {}, {}}, false, 0, {11, 12, 9, 10}, "", ""},
        {"chain written backwards", arriere, false, 0, chaine, "", ""},
        {"three-cycle", {{11}, {9}, {10}}, true, kDefinitionCirculaire, {}, "o11", "o9"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.quoi);
        test::FigureDeTest g;
        for (std::size_t k = 0; k < c.antecedents.size(); ++k) {
            const int i = g.Ajoute(8, 89, "o" + std::to_string(9 + k), {Real6(9 + k)});
            auto& o = g->ObjetsFigure[i];
            // Antecedents are written straight into the pool after those already used. Each
            // object's list is contiguous and starts one past AntecedentsUtilises.
            o.DebutAntecedents = static_cast<std::uint16_t>(g->AntecedentsUtilises + 1);
            for (int a : c.antecedents[k])
                g->PoolAntecedents[++g->AntecedentsUtilises] = static_cast<std::uint8_t>(a);
            o.NombreAntecedents = static_cast<std::uint8_t>(c.antecedents[k].size());
        }
        std::uint16_t erreur = 0;
        // The names are cleared so that names left by an earlier case cannot pass for this case's;
        // successful cases expect them empty.
        ArgumentErreur1.clear();
        ArgumentErreur2.clear();
        EXPECT_EQ(OrdonneObjets(*g, erreur), c.echec);
        EXPECT_EQ(erreur, c.erreur);
        EXPECT_EQ(ArgumentErreur1.view(), c.argument1);
        EXPECT_EQ(ArgumentErreur2.view(), c.argument2);
        if (!c.echec) {
            std::vector<int> ordre;
            for (int i = 9; i <= g->NombreObjets; ++i)
                ordre.push_back(IdDe(*g, i));
            EXPECT_EQ(ordre, c.ordre);
        }
    }
}

TEST_F(Ordre, RandomFiguresAreOrderedWithEveryReferenceKept) {
    // The fixed seed builds the same twenty figures on every run.
    std::mt19937 alea(6);
    for (int essai = 0; essai < 20; ++essai) {
        test::FigureDeTest g;
        // A random acyclic figure, numbered in a shuffled order.
        const int n = 30;
        std::vector<int> rang(n);
        for (int k = 0; k < n; ++k)
            rang[k] = k;
        // rang is a random permutation. Rank rang[k] is stored at index 9 + k, so if rang[0] is 7,
        // rank 7 sits at index 9.
        std::shuffle(rang.begin(), rang.end(), alea);
        std::vector<int> numero(n);
        for (int k = 0; k < n; ++k)
            numero[rang[k]] = 9 + k;
        for (int k = 0; k < n; ++k) {
            const int id = rang[k];
            std::vector<int> ante;
            // Only lower ranks become antecedents, so the figure has no cycle. Their indices may
            // still lie after this object's index.
            for (int j = 0; j < id; ++j)
                if (alea() % 6 == 0)
                    ante.push_back(numero[j]);
            // Identity 100 + rank keeps identities distinct from indices and from each other.
            const int i = g.Ajoute(8, 89, "o", {Real6(100 + id)});
            for (int a : ante) {
                g->PoolAntecedents[++g->AntecedentsUtilises] = static_cast<std::uint8_t>(a);
                ++g->ObjetsFigure[i].NombreAntecedents;
                // This is reset on each pass; after the last pass it points at the first of this
                // object's antecedents.
                g->ObjetsFigure[i].DebutAntecedents =
                    static_cast<std::uint16_t>(g->AntecedentsUtilises - ante.size() + 1);
            }
            // Expressions and units likewise name only lower ranks, by index.
            if (id > 0 && alea() % 2 == 0)
                g.AjouteExpression(i, {numero[alea() % id]});
            if (id > 0 && alea() % 3 == 0)
                g->ObjetsFigure[i].UniteObjet = static_cast<std::uint8_t>(numero[alea() % id]);
            if (alea() % 4 == 0)
                g->SelectionTrace.set(i);
        }
        g->ObjetPilote = static_cast<std::uint8_t>(numero[alea() % n]);
        const auto avant = ReferencesDe(*g);
        std::uint16_t erreur = 0;
        EXPECT_FALSE(OrdonneObjets(*g, erreur));
        EXPECT_EQ(erreur, 0);
        // Every reference must still reach the same identity after reordering.
        EXPECT_EQ(ReferencesDe(*g), avant);
        for (int i = 9; i <= g->NombreObjets; ++i) {
            Ensemble ante;
            EnsembleAntecedents(*g, i, ante);
            // No antecedent may sit at or after the object's own index, which also rules out
            // self-reference.
            for (int j = i; j < 256; ++j)
                EXPECT_FALSE(ante.test(j)) << i << " after " << j;
        }
    }
}

} // namespace
} // namespace kormila
